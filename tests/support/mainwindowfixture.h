#pragma once

// A throwaway program folder (which is also the data folder, being writable) with the
// settings.ini and merge.txt a test asks for, and the main window created over it.

#include "support/fakes.h"
#include "support/files.h"
#include "support/jobbytes.h"
#include "main/window/mainwindow.h"
#include "main/window/mainwindowfeatures.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <utility>

namespace quillmere {

inline constexpr const char *FakeDesktop = "/home/someone/Desktop";

// The window's controls and menus, found by their object names as a person finds them by sight.
template <typename T>
T *child(const QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("the main window has no %s", name);
    return found;
}

inline MainWindowWidgets widgetsOf(const QWidget &window)
{
    MainWindowWidgets w;
    w.folderListView = child<QTableView>(window, "folderListView");
    w.listButtonRow = child<QWidget>(window, "listButtonRow");
    w.addButton = child<QPushButton>(window, "addButton");
    w.removeButton = child<QPushButton>(window, "removeButton");
    w.loadButton = child<QPushButton>(window, "loadButton");
    w.saveButton = child<QPushButton>(window, "saveButton");
    w.smallAddButton = child<QToolButton>(window, "smallAddButton");
    w.smallRemoveSelectedButton = child<QToolButton>(window, "smallRemoveSelectedButton");
    w.smallRemoveAllButton = child<QToolButton>(window, "smallRemoveAllButton");
    w.smallLoadButton = child<QToolButton>(window, "smallLoadButton");
    w.smallSaveAsButton = child<QToolButton>(window, "smallSaveAsButton");
    w.methodLabel = child<QLabel>(window, "methodLabel");
    w.copyRadio = child<QRadioButton>(window, "copyRadio");
    w.moveRadio = child<QRadioButton>(window, "moveRadio");
    w.mergeTypeLabel = child<QLabel>(window, "mergeTypeLabel");
    w.intoRootRadio = child<QRadioButton>(window, "intoRootRadio");
    w.preserveStructureRadio = child<QRadioButton>(window, "preserveStructureRadio");
    w.existingFilesLabel = child<QLabel>(window, "existingFilesLabel");
    w.numberedCopyRadio = child<QRadioButton>(window, "numberedCopyRadio");
    w.preserveOriginalRadio = child<QRadioButton>(window, "preserveOriginalRadio");
    w.overwriteRadio = child<QRadioButton>(window, "overwriteRadio");
    w.skipIdenticalCheck = child<QCheckBox>(window, "skipIdenticalCheck");
    w.targetFolderLabel = child<QLabel>(window, "targetFolderLabel");
    w.targetFolderEdit = child<QLineEdit>(window, "targetFolderEdit");
    w.openTargetButton = child<QToolButton>(window, "openTargetButton");
    w.browseButton = child<QPushButton>(window, "browseButton");
    w.mergeButton = child<QPushButton>(window, "mergeButton");
    w.previewButton = child<QPushButton>(window, "previewButton");
    return w;
}

inline MainWindowMenus menusOf(const QWidget &window)
{
    MainWindowMenus m;
    m.fileMenu = child<QMenu>(window, "fileMenu");
    m.clearAction = child<QAction>(window, "clearAction");
    m.loadListAction = child<QAction>(window, "loadListAction");
    m.saveListAsAction = child<QAction>(window, "saveListAsAction");
    m.loadOperationFileAction = child<QAction>(window, "loadOperationFileAction");
    m.saveOperationFileAction = child<QAction>(window, "saveOperationFileAction");
    m.saveOperationFileAsAction = child<QAction>(window, "saveOperationFileAsAction");
    m.previewAction = child<QAction>(window, "previewAction");
    m.undoMergeAction = child<QAction>(window, "undoMergeAction");
    m.exitAction = child<QAction>(window, "exitAction");
    m.mergeAction = child<QAction>(window, "mergeAction");
    m.settingsMenu = child<QMenu>(window, "settingsMenu");
    m.autoCloseAction = child<QAction>(window, "autoCloseAction");
    m.recognizeEnvironmentVariablesAction = child<QAction>(window, "recognizeEnvironmentVariablesAction");
    m.recognizeNetworkDrivesAction = child<QAction>(window, "recognizeNetworkDrivesAction");
    m.verifyAction = child<QAction>(window, "verifyAction");
    m.smallButtonsAction = child<QAction>(window, "smallButtonsAction");
    m.stayOnTopAction = child<QAction>(window, "stayOnTopAction");
    m.keepReplacedFilesAction = child<QAction>(window, "keepReplacedFilesAction");
    m.rememberSettingsAction = child<QAction>(window, "rememberSettingsAction");
    m.resetToDefaultsAction = child<QAction>(window, "resetToDefaultsAction");
    m.helpMenu = child<QMenu>(window, "helpMenu");
    m.onlineHelpAction = child<QAction>(window, "onlineHelpAction");
    m.updateNotificationsAction = child<QAction>(window, "updateNotificationsAction");
    m.languageAction = child<QAction>(window, "languageAction");
    m.sendFeedbackAction = child<QAction>(window, "sendFeedbackAction");
    m.aboutAction = child<QAction>(window, "aboutAction");
    m.listContextMenu = child<QMenu>(window, "listContextMenu");
    m.openFolderLocationAction = child<QAction>(window, "openFolderLocationAction");
    m.copyAllAction = child<QAction>(window, "copyAllAction");
    m.pasteAction = child<QAction>(window, "pasteAction");
    m.addMenu = child<QMenu>(window, "addMenu");
    m.addFoldersAction = child<QAction>(window, "addFoldersAction");
    m.addSubfoldersAction = child<QAction>(window, "addSubfoldersAction");
    m.addRecursiveSubfoldersAction = child<QAction>(window, "addRecursiveSubfoldersAction");
    m.environmentVariablesMenu = child<QMenu>(window, "environmentVariablesMenu");
    m.removeMenu = child<QMenu>(window, "removeMenu");
    m.removeSelectedAction = child<QAction>(window, "removeSelectedAction");
    m.removeAllAction = child<QAction>(window, "removeAllAction");
    return m;
}

// The rows of the folder list as the list shows them.
inline QStringList entriesOf(const QWidget &window)
{
    const QAbstractItemModel *model = child<QTableView>(window, "folderListView")->model();
    QStringList entries;
    for (int row = 0; row < model->rowCount(); ++row)
        entries << model->index(row, 0).data().toString();
    return entries;
}

// The window as the program builds it (recognitions, environment submenu), except that the
// command line is left alone: this test's own arguments are no job.
inline MainWindowContext featureContext(PopupReclickGuard::TickSource popupTicks = {})
{
    MainWindowContext context = withFolderListFeatures({});
    context.commandLineHandler = nullptr;
    context.popupTicks = std::move(popupTicks);
    return context;
}

struct MainWindowFixture {
    QTemporaryDir root;
    QString folder = root.path() + QStringLiteral("/prog/");
    FakeDialogs dialogs;
    FakeShell shell;
    std::unique_ptr<MainWindow> window;

    MainWindowFixture() { QDir().mkpath(folder); }

    QString path(const char *name) const { return folder + QLatin1String(name); }

    void writeFile(const char *name, const QByteArray &bytes) const
    {
        QVERIFY(testsupport::writeFile(path(name), bytes));
    }

    QByteArray readFile(const char *name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A runnable "merge" beside the program, so the start-up check stays quiet.
    void placeWorker() const
    {
        writeFile("merge", "#!/bin/sh\n");
        QFile(path("merge")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
    }

    // The value of a key of section [Settings] as the file holds it now (empty: absent).
    QString setting(const char *key, bool *present = nullptr) const
    {
        const QByteArray prefix = QByteArray(key).append('=');
        bool inSection = false;
        if (present)
            *present = false;
        for (const QByteArray &raw : readFile("settings.ini").split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line.startsWith('[')) {
                inSection = line == "[Settings]";
            } else if (inSection && line.startsWith(prefix)) {
                if (present)
                    *present = true;
                return QString::fromUtf8(line.mid(prefix.size()));
            }
        }
        return {};
    }
    bool hasSetting(const char *key) const
    {
        bool present = false;
        setting(key, &present);
        return present;
    }

    // Adds the entries as a person would, one by one through "Load..." of a list file; like
    // every load, this rewrites merge.txt. The file dialog it answers is not recorded.
    void addEntries(QWidget &window, const QStringList &entries)
    {
        const QString list = root.path() + QStringLiteral("/added entries.txt");
        QVERIFY(testsupport::writeFile(list, testsupport::textFileBytes(entries)));
        dialogs.fileAnswers.prepend(list);
        menusOf(window).loadListAction->trigger();
        dialogs.openRequests.removeLast();
    }

    // Loads an operation file of these bytes through "Load Operation File...".
    void loadOperationFile(QWidget &window, const QByteArray &bytes)
    {
        const QString job = root.path() + QStringLiteral("/loaded.tjob");
        QVERIFY(testsupport::writeFile(job, bytes));
        dialogs.fileAnswers.prepend(job);
        menusOf(window).loadOperationFileAction->trigger();
        dialogs.openRequests.removeLast();
    }

    // Where the next folder picker starts, as a cancelled "Add Folders..." picker shows it
    // (which rewrites merge.txt, as every cancelled pick does). The probe is not recorded.
    QString lastFolder(QWidget &window)
    {
        const auto onPick = std::exchange(dialogs.onFolderPick, nullptr);
        const auto answers = std::exchange(dialogs.folderAnswers, {});
        menusOf(window).addFoldersAction->trigger();
        dialogs.onFolderPick = onPick;
        dialogs.folderAnswers = answers;
        return dialogs.folderRequests.takeLast().startFolder;
    }

    // Makes the folder the last one picked, through "Add Folders..." (which adds it to the list).
    void setLastFolder(QWidget &window, const QString &folder)
    {
        dialogs.folderAnswers.prepend({folder});
        menusOf(window).addFoldersAction->trigger();
        dialogs.folderRequests.removeLast();
    }

    // The operation file "Save Operation File..." writes to without asking: expected when the
    // command wrote it (its bytes are then the current job), empty when it asked for a name.
    QString operationFileName(QWidget &window, const QString &expected)
    {
        const qsizetype asked = dialogs.saveRequests.size();
        const QByteArray marker("not written by the window");
        if (!expected.isEmpty()) {
            QFile file(expected);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return QStringLiteral("<unwritable>");
            file.write(marker);
        }
        const auto answers = std::exchange(dialogs.fileAnswers, {});
        menusOf(window).saveOperationFileAction->trigger();
        dialogs.fileAnswers = answers;
        if (dialogs.saveRequests.size() > asked) {
            dialogs.saveRequests.removeLast();
            return QString();
        }
        QFile file(expected);
        return !expected.isEmpty() && file.open(QIODevice::ReadOnly) && file.readAll() != marker
                   ? expected
                   : QStringLiteral("<another file>");
    }

    MainWindow &create(MainWindowContext context = {})
    {
        context.programFolder = root.path() + QStringLiteral("/prog");
        context.desktopFolder = QString::fromLatin1(FakeDesktop);
        window = std::make_unique<MainWindow>(std::move(context), dialogs, shell);
        return *window;
    }

    // Lets the window's 1 ms start-up check run.
    void settle() const
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
    }
};

} // namespace quillmere
