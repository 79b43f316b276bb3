#pragma once

// A throwaway program folder (which is also the data folder, being writable) with the
// settings.ini and merge.txt a test asks for, and the main window created over it.

#include "fakes.h"
#include "main/window/mainwindow.h"
#include "main/window/mainwindowfeatures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace quillmere {

inline constexpr const char *FakeDesktop = "/home/someone/Desktop";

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
    std::unique_ptr<MainWindow> form;

    MainWindowFixture() { QDir().mkpath(folder); }

    QString path(const char *name) const { return folder + QLatin1String(name); }

    void writeFile(const char *name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QByteArray readFile(const char *name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A job file in the programs' own format (BOM, CR LF after every line).
    static QByteArray jobBytes(const QStringList &lines)
    {
        QByteArray bytes("\xEF\xBB\xBF");
        for (const QString &line : lines)
            bytes += line.toUtf8() + "\r\n";
        return bytes;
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

    MainWindow &create(MainWindowContext context = {})
    {
        context.programFolder = root.path() + QStringLiteral("/prog");
        context.desktopFolder = QString::fromLatin1(FakeDesktop);
        form = std::make_unique<MainWindow>(std::move(context), dialogs, shell);
        return *form;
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
