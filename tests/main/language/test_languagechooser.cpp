// The language chooser window under the offscreen platform, over real language files and a real
// settings.ini in temporary folders; the person and the desktop are stand-ins.
#include "support/keyboardwalk.h"
#include "common/makerweb.h"
#include "common/settingsfile.h"
#include "common/translation.h"
#include "main/language/flagcombobox.h"
#include "main/language/languagechoice.h"
#include "main/language/languagechooser.h"
#include "support/mainwindowfixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace quillmere;

namespace {

// A program folder with its Languages folder, a data folder, and the chooser over them.
struct ChooserFixture {
    // The order of the members matters. The folder comes first because the paths below are built
    // from it, and it is removed last. The chooser comes last so that it is destroyed before the
    // settings, dialogs and shell it was given.
    QTemporaryDir root;
    QString languages = root.path() + "/Languages";
    // Ends in a slash because file names are appended to it directly, as in data + "settings.ini".
    QString data = root.path() + "/data/";
    FakeDialogs dialogs;
    FakeShell shell;
    std::unique_ptr<SettingsFile> settings;
    std::unique_ptr<LanguageChooser> chooser;

    // Makes the folders before the settings are opened over the data folder. Opening them writes
    // nothing: several tests rely on settings.ini being absent until a choice is stored.
    ChooserFixture()
    {
        QDir().mkpath(languages);
        QDir().mkpath(data);
        settings = std::make_unique<SettingsFile>(data);
    }

    // Call this before open(), which takes the list of languages from the folder at that moment.
    // The file is flushed and closed when it goes out of scope. A failed QVERIFY returns from this
    // helper only, though it still marks the test as failed.
    void writeLanguage(const QString &name, const QByteArray &bytes) const
    {
        QFile file(languages + "/" + name + ".lang.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Lists the folder afresh and builds a new chooser, replacing an earlier one. An empty
    // language name leads to English. The window is shown with show() and not run modally, so the
    // test goes on while it is open. The program path ends up in start.sh; no file needs to exist
    // there.
    LanguageChooser &open(const QString &languageName = QString())
    {
        QStringList names;
        listLanguageFiles(languages, names);
        chooser = std::make_unique<LanguageChooser>(
            LanguageChooserContext{languages, names, languageName, data, root.path() + "/quillmere"}, *settings,
            dialogs, shell);
        chooser->show();
        return *chooser;
    }

    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < chooser->languageBox()->count(); ++i)
            texts << chooser->languageBox()->itemText(i);
        return texts;
    }

    QString translators() const { return chooser->translatorBox()->toPlainText(); }

    // The entry must be in the list: findText() gives -1 for an unknown text, and setting that
    // index would clear the selection. Choosing the entry that is already current changes nothing,
    // so the box would send no signal either.
    void choose(const QString &entry) const
    {
        chooser->languageBox()->setCurrentIndex(chooser->languageBox()->findText(entry, Qt::MatchExactly));
    }

    // A file that is missing and one that is empty both give an empty array; tests that care about
    // the difference ask QFile::exists().
    QByteArray readData(const char *name) const
    {
        QFile file(data + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Reads through the same settings object that the chooser writes to.
    QString storedLanguageFile() const { return settings->readString(SettingKey::LanguageFile); }
};

// One entry of the drop-down list as its delegate paints it.
QImage paintedEntry(LanguageChooser &chooser, int row)
{
    // Calls the delegate directly, so the drop-down list does not have to be opened and no scroll
    // position or frame gets into the picture.
    QAbstractItemView *view = chooser.languageBox()->view();
    QImage image(200, FlagComboBox::entryHeight(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    // Takes font, palette and state from the view. It also sets the view's own rectangle, so the
    // entry's rectangle has to be assigned after it.
    option.initFrom(view);
    option.rect = image.rect();
    option.widget = view;
    // A selected entry would be painted on the highlight colour, and the tests take every pixel
    // that is not white for flag or text.
    option.state &= ~QStyle::State_Selected;
    chooser.languageBox()->itemDelegate()->paint(&painter, option, chooser.languageBox()->model()->index(row, 0));
    return image;
}

} // namespace

class TestLanguageChooser final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The captions test loads French into state shared by the whole process; without the reset,
    // later windows would not have the English captions they are checked for.
    void cleanup() { resetLanguageState(); }
    void window_fixedSizeWithItsCaptions();
    void emptyFolder_onlyEnglishByTheMaker();
    void entries_sortedEachWithItsFlag();
    void flags_everyTableRowHasAPictureDrawnSharp();
    void translators_oneLinePerNameOrTheKeyOrNothing();
    void initialSelection_theLoadedLanguage();
    void ok_unchangedOnlyCloses();
    void ok_noKeepsTheWindowOpenAndAsksAgain();
    void ok_englishChosenStoresItAndRestarts();
    void ok_unwritableScriptWarnsAndKeepsRunning();
    void cancel_writesNothing();
    void contributeLink_opensTheTranslationPage();
    void captions_translatedInTheLoadedLanguage();
    void mainWindow_languageItemOpensTheChooser();
    void mainWindow_restartLeavesWorkersRunning();
};

void TestLanguageChooser::window_fixedSizeWithItsCaptions()
{
    ChooserFixture fx;
    LanguageChooser &chooser = fx.open();
    QCOMPARE(chooser.windowTitle(), QString("Language"));
    // Equal minimum and maximum sizes are what keeps the window from being resized.
    QCOMPARE(chooser.minimumSize(), QSize(622, 227));
    QCOMPARE(chooser.maximumSize(), QSize(622, 227));
    QCOMPARE(chooser.okButton()->text(), QString("OK"));
    QVERIFY(chooser.okButton()->isDefault());
    QCOMPARE(chooser.cancelButton()->text(), QString("Cancel"));
    QCOMPARE(chooser.okButton()->size(), QSize(165, 33));
    QVERIFY(chooser.contributeLink()->text().contains("Contribute to Translation"));
    QVERIFY(chooser.translatorBox()->isReadOnly());
    QCOMPARE(chooser.translatorBox()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(!chooser.languageBox()->isEditable());
    // These two labels are found by their text among all labels of the window, so their order and
    // position do not matter here.
    QStringList labels;
    for (QLabel *label : chooser.findChildren<QLabel *>())
        labels << label->text();
    QVERIFY(labels.contains("User Interface Language:"));
    QVERIFY(labels.contains("Translated by:"));

    // The keyboard reaches every control and comes back; each has a name to announce.
    const testsupport::TabWalk walk = testsupport::walkTabChain(&chooser);
    // On failure the message lists the controls that the Tab key did not reach.
    QVERIFY2(walk.cameBack && walk.unreached.isEmpty(), qPrintable(walk.unreached.join(", ")));
    const QStringList unnamed = testsupport::unnamedControls(&chooser);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
}

void TestLanguageChooser::emptyFolder_onlyEnglishByTheMaker()
{
    ChooserFixture fx;
    fx.open();
    QCOMPARE(fx.entries(), QStringList{"English"});
    QCOMPARE(fx.chooser->languageBox()->currentText(), QString("English"));
    QCOMPARE(fx.translators(), QString("Kestrin"));
    // No language name was passed in, yet the initial language is "English" and not empty. OK
    // compares with this value, so leaving the window unchanged asks nothing.
    QCOMPARE(fx.chooser->initialLanguage(), QString("English"));
}

void TestLanguageChooser::entries_sortedEachWithItsFlag()
{
    ChooserFixture fx;
    fx.writeLanguage("German", "{INFO:Translated By}A\n");
    fx.writeLanguage("French", "{INFO:Translated By}B\n");
    // No flag belongs to this name, so its row shows the "xx" picture, whose colour is the last in
    // the list below.
    fx.writeLanguage("Klingon", "{INFO:Translated By}C\n");
    LanguageChooser &chooser = fx.open();
    QCOMPARE(fx.entries(), (QStringList{"English", "French", "German", "Klingon"}));
    // The flag sits at the entry's top-left: a pixel on each flag shows its colours.
    const QList<QRgb> flagColours = {qRgb(0x6b, 0x4f, 0x2a), qRgb(0x00, 0x23, 0x95), qRgb(0xdd, 0x00, 0x00),
                                     qRgb(0xe8, 0xe8, 0xe8)};
    for (int row = 0; row < 4; ++row) {
        const QImage entry = paintedEntry(chooser, row);
        // This point lies inside every flag. The picture is opaque from the white fill on, so
        // whole pixel values, alpha included, can be compared.
        QCOMPARE(entry.pixel(3, 8), flagColours[row]);
        // Text begins one icon width to the right: nothing is painted under the flag or beside it.
        QCOMPARE(entry.pixel(3, FlagComboBox::entryHeight() - 1), qRgb(255, 255, 255));
        // Covers the strip between the flag's right edge and the start of the text, from the
        // flag's width up to but not including the icon width, over the full height.
        for (int x = FlagComboBox::flagSize().width(); x < FlagComboBox::iconWidth(); ++x)
            for (int y = 0; y < entry.height(); ++y)
                QVERIFY2(entry.pixel(x, y) == qRgb(255, 255, 255),
                         qPrintable(QString("row %1 at %2,%3").arg(row).arg(x).arg(y)));
        // One pixel that is not white is enough, and both loops stop at it. The shape of the text
        // depends on the font and is not compared.
        bool textPainted = false;
        for (int x = FlagComboBox::iconWidth(); x < entry.width() && !textPainted; ++x)
            for (int y = 0; y < entry.height() && !textPainted; ++y)
                textPainted = entry.pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY(textPainted);
    }
}

void TestLanguageChooser::flags_everyTableRowHasAPictureDrawnSharp()
{
    // This list is kept by hand beside the table behind flagName(): a language added there is
    // covered only once it is named here too.
    const QStringList tableEntries = {
        "English", "German", "French", "Turkish", "Albanian", "Arabic", "Bulgarian", "ChineseSimplified",
        "ChineseTraditional", "Czech", "Dutch", "Finnish", "Greek", "Hebrew", "Hungarian", "Italian", "Japanese",
        "Korean", "Persian", "Polish", "PortugueseBrazil", "PortuguesePortugal", "Russian", "Slovenian", "Spanish",
        "Swedish", "Ukrainian", "Vietnamese"};
    QSet<QString> flags;
    for (const QString &entry : tableEntries) {
        QVERIFY2(flagName(entry) != "xx", qPrintable(entry));
        QVERIFY2(hasFlagPicture(flagName(entry)), qPrintable(entry));
        flags.insert(flagName(entry));
    }
    // 28 entries must give 28 different flags, so a name copied to two rows of the table is
    // noticed.
    QCOMPARE(flags.size(), tableEntries.size());
    // The fallback needs a picture as well, because every unknown language is drawn with it.
    QVERIFY(hasFlagPicture("xx"));

    // Drawn from the vector picture at the screen's resolution: at any scale the white and red
    // halves of the Polish flag meet without a blurred row between them.
    for (qreal scale : {1.0, 1.5, 2.0, 4.0}) {
        // The picture gets the size in device pixels, and the pixel ratio lets the painter go on
        // in logical units. The same rectangle therefore fills the whole picture at every scale.
        const QSize size = (QSizeF(FlagComboBox::flagSize()) * scale).toSize();
        QImage image(size, QImage::Format_ARGB32);
        image.setDevicePixelRatio(scale);
        // Black occurs in neither half of the flag, so an unpainted spot cannot pass for white or
        // red.
        image.fill(Qt::black);
        QPainter painter(&image);
        paintFlagEntry(&painter, QRect(QPoint(0, 0), FlagComboBox::flagSize()), "Polish");
        painter.end();
        // The middle row is the first of the lower half. In a picture 24 rows high it is row 12,
        // so row 11 must be pure white and row 12 pure red; a blended edge would fail one of the
        // two.
        const int middle = size.height() / 2;
        QCOMPARE(image.pixel(size.width() / 2, middle - 1), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(size.width() / 2, middle), qRgb(0xdc, 0x14, 0x3c));
    }
}

void TestLanguageChooser::translators_oneLinePerNameOrTheKeyOrNothing()
{
    ChooserFixture fx;
    // Starts with a byte-order mark and a title line, and has blanks around the names. All of that
    // must be gone from the box, which shows one name per line.
    fx.writeLanguage("German", "\xEF\xBB\xBFGerman\r\n{INFO:Translated By} Ann Smith ,Bob\r\n");
    fx.writeLanguage("French", "{OK}OK\r\n");
    fx.writeLanguage("Italian", "{INFO:Translated By}Gianni\xE0\r\n"); // Latin-1, not UTF-8
    // The valid line takes 24 bytes and the padding a full 1 MiB, so the file is 24 bytes over the
    // limit and gives nothing, although the names stand at its start.
    fx.writeLanguage("Spanish", QByteArray("{INFO:Translated By}Ana\n").append(QByteArray(1024 * 1024, 'x')));
    fx.open();
    fx.choose("German");
    QCOMPARE(fx.translators(), QString("Ann Smith\nBob"));
    fx.choose("French");
    QCOMPARE(fx.translators(), QString("INFO:Translated By"));
    fx.choose("Italian");
    QCOMPARE(fx.translators(), QString());
    fx.choose("Spanish");
    QCOMPARE(fx.translators(), QString());
    fx.choose("English");
    QCOMPARE(fx.translators(), QString("Kestrin"));
    // A file that went away meanwhile reads as nothing too.
    QVERIFY(QFile::remove(fx.languages + "/German.lang.txt"));
    fx.choose("German");
    QCOMPARE(fx.translators(), QString());
}

void TestLanguageChooser::initialSelection_theLoadedLanguage()
{
    ChooserFixture fx;
    fx.writeLanguage("German", "{INFO:Translated By}The Quillmere team\n");
    fx.writeLanguage("French", "{INFO:Translated By}B\n");
    // No entry is chosen afterwards, so the translators checked below were filled in when the
    // window was built.
    fx.open("German");
    QCOMPARE(fx.chooser->languageBox()->currentText(), QString("German"));
    QCOMPARE(fx.chooser->initialLanguage(), QString("German"));
    QCOMPARE(fx.translators(), QString("The Quillmere team"));
}

void TestLanguageChooser::ok_unchangedOnlyCloses()
{
    ChooserFixture fx;
    fx.writeLanguage("German", "{INFO:Translated By}A\n");
    LanguageChooser &chooser = fx.open("German");
    // What counts is the entry selected when OK is pressed, compared with the one at the start.
    // Having switched in between must not lead to a question.
    fx.choose("English");
    fx.choose("German"); // back where it started
    QTest::mouseClick(chooser.okButton(), Qt::LeftButton);
    QVERIFY(!chooser.isVisible());
    QCOMPARE(chooser.result(), int(QDialog::Accepted));
    QVERIFY(fx.dialogs.messages.isEmpty());
    // Nothing at all is written, not even the same language again: a stored name would replace an
    // automatic choice by a fixed one.
    QVERIFY(!QFile::exists(fx.data + "settings.ini"));
    QVERIFY(!QFile::exists(fx.data + "start.sh"));
    QVERIFY(fx.shell.restartScripts.isEmpty());
    QCOMPARE(fx.shell.endRequests, 0);
}

void TestLanguageChooser::ok_noKeepsTheWindowOpenAndAsksAgain()
{
    ChooserFixture fx;
    fx.writeLanguage("French", "{INFO:Translated By}B\n");
    LanguageChooser &chooser = fx.open();
    fx.choose("French");
    // One answer for each of the two questions; both are laid out before the first click because
    // the question is answered while the click is still being handled.
    fx.dialogs.messageAnswers << DialogButton::No << DialogButton::No;
    QTest::mouseClick(chooser.okButton(), Qt::LeftButton);
    QVERIFY(chooser.isVisible());
    QCOMPARE(chooser.languageBox()->currentText(), QString("French"));
    QCOMPARE(fx.dialogs.messages.size(), 1);
    // A reference into the recorded list. The second click adds to that list and may move its
    // elements, so everything about the first question is checked before it.
    const MessageRequest &question = fx.dialogs.messages[0];
    QCOMPARE(question.message, QString("Restart Application?"));
    QCOMPARE(question.title, QString("Confirmation"));
    QCOMPARE(question.kind, MessageKind::Confirmation);
    QCOMPARE(question.buttons, (QList<DialogButton>{DialogButton::Yes, DialogButton::No}));
    QCOMPARE(question.captions, (QStringList{"Yes", "No"}));
    QTest::mouseClick(chooser.okButton(), Qt::LeftButton);
    QCOMPARE(fx.dialogs.messages.size(), 2);
    QVERIFY(chooser.isVisible());
    // The language is stored only after a Yes. Had it been stored before the question, a No would
    // still change the language at the next start.
    QVERIFY(!QFile::exists(fx.data + "settings.ini"));
    QVERIFY(!QFile::exists(fx.data + "start.sh"));
    QCOMPARE(fx.shell.endRequests, 0);
}

void TestLanguageChooser::ok_englishChosenStoresItAndRestarts()
{
    ChooserFixture fx;
    fx.writeLanguage("German", "{INFO:Translated By}A\n");
    LanguageChooser &chooser = fx.open("German");
    fx.choose("English");
    fx.dialogs.messageAnswers << DialogButton::Yes;
    QTest::mouseClick(chooser.okButton(), Qt::LeftButton);
    QCOMPARE(fx.storedLanguageFile(), QString("English.lang.txt"));
    QCOMPARE(fx.readData("start.sh"), "#!/bin/sh\nsleep 1\n'" + fx.root.path().toUtf8() + "/quillmere'\n");
    QCOMPARE(fx.shell.restartScripts, QStringList{fx.data + "start.sh"});
    // The script goes through the shell's own restart call and is not started like an ordinary
    // program.
    QVERIFY(fx.shell.starts.isEmpty());
    QCOMPARE(fx.shell.endRequests, 1);
    QVERIFY(!chooser.isVisible());
}

void TestLanguageChooser::ok_unwritableScriptWarnsAndKeepsRunning()
{
    ChooserFixture fx;
    fx.writeLanguage("German", "{INFO:Translated By}A\n");
    // A folder cannot be opened for writing by any user, so this fails reliably even where file
    // permissions would not stop the test.
    QVERIFY(QDir().mkpath(fx.data + "start.sh")); // a folder where the script belongs
    LanguageChooser &chooser = fx.open();
    fx.choose("German");
    // The second answer is for the warning that follows the question.
    fx.dialogs.messageAnswers << DialogButton::Yes << DialogButton::OK;
    QTest::mouseClick(chooser.okButton(), Qt::LeftButton);
    // The setting is stored although the script failed, so the choice does not depend on whether
    // the restart works.
    QCOMPARE(fx.storedLanguageFile(), QString("German.lang.txt"));
    QCOMPARE(fx.dialogs.messages.size(), 2);
    const MessageRequest &warning = fx.dialogs.messages[1];
    QCOMPARE(warning.kind, MessageKind::Warning);
    QCOMPARE(warning.title, QString("Warning"));
    // Only the first sentence is compared; the rest of the message is left open.
    QVERIFY(warning.message.startsWith("Cannot create file \"" + fx.data + "start.sh\"."));
    QVERIFY(fx.shell.restartScripts.isEmpty());
    QVERIFY(fx.shell.starts.isEmpty());
    // Without a script nothing would start the program again, so it must not be asked to end.
    QCOMPARE(fx.shell.endRequests, 0);
    QVERIFY(!chooser.isVisible()); // the choice is stored; it takes effect at the next start
}

void TestLanguageChooser::cancel_writesNothing()
{
    ChooserFixture fx;
    fx.writeLanguage("German", "{INFO:Translated By}A\n");
    LanguageChooser &chooser = fx.open();
    // The selection is changed first; with it unchanged, OK would not ask or store anything
    // either, and the test would show nothing about Cancel.
    fx.choose("German");
    QTest::mouseClick(chooser.cancelButton(), Qt::LeftButton);
    QVERIFY(!chooser.isVisible());
    QCOMPARE(chooser.result(), int(QDialog::Rejected));
    QVERIFY(fx.dialogs.messages.isEmpty());
    QVERIFY(!QFile::exists(fx.data + "settings.ini"));
}

void TestLanguageChooser::contributeLink_opensTheTranslationPage()
{
    ChooserFixture fx;
    LanguageChooser &chooser = fx.open();
    // The address comes from the same function the program uses, so the test fixes its scheme and
    // path but not the host.
    const QUrl page = makerAddress("https", "/translation/");
    QVERIFY(page.toString().startsWith("https://"));
    QVERIFY(page.toString().endsWith("/translation/"));
    QCOMPARE(chooser.contributeLink()->toolTip(), page.toString());
    // Sends the label's signal directly, as a click on the link would, so the test need not find
    // where the link is drawn.
    Q_EMIT chooser.contributeLink()->linkActivated(page.toString());
    QCOMPARE(fx.shell.webPages, QList<QUrl>{page});
    QVERIFY(chooser.isVisible());
}

void TestLanguageChooser::captions_translatedInTheLoadedLanguage()
{
    ChooserFixture fx;
    QVERIFY(QFile::copy(QUILLMERE_SOURCE_DIR "/assets/Languages/French.lang.txt", fx.languages + "/French.lang.txt"));
    // Has to come before open(), because the captions are checked on a window that is built after
    // the language was loaded. The name passed on then comes from the loaded state, not from the
    // setting.
    loadLanguageFile("French.lang.txt", fx.root.path());
    LanguageChooser &chooser = fx.open(languageState().languageName);
    QCOMPARE(chooser.windowTitle(), QString("Langue"));
    QCOMPARE(chooser.cancelButton()->text(), QString("Annuler"));
    QVERIFY(chooser.contributeLink()->text().contains("Contribuer à la traduction"));
    QCOMPARE(fx.chooser->languageBox()->currentText(), QString("French"));
    QCOMPARE(fx.translators(), QString("The Quillmere team"));
    fx.choose("English");
    fx.dialogs.messageAnswers << DialogButton::No;
    QTest::mouseClick(chooser.okButton(), Qt::LeftButton);
    // French puts a no-break space before the question mark, and an ordinary one would not compare
    // equal. value(0) gives an empty request if no question was asked, so the test then fails on
    // the text instead of reading past the end of the list.
    QCOMPARE(fx.dialogs.messages.value(0).message, QString("Redémarrer l'application\u00a0?"));
    QCOMPARE(fx.dialogs.messages.value(0).captions, (QStringList{"Oui", "Non"}));
}

// Help > "Language..." opens the chooser modally with Stay on Top suspended, and restores it.
void TestLanguageChooser::mainWindow_languageItemOpensTheChooser()
{
    MainWindowFixture fx;
    fx.placeWorker();
    // Written before the window is created, so that it starts out on top and there is something to
    // suspend.
    fx.writeFile("settings.ini", "[Settings]\nStayOnTop=1\n");
    MainWindow &mainWindow = fx.create(featureContext());
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    bool seen = false;
    bool topmostWhileOpen = true;
    // Looks for the chooser until it is open, then answers it with Cancel; gives up after a while.
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    // trigger() does not return until the modal chooser is closed, so the answer has to come from
    // inside its event loop. The timer is therefore set up and started before the menu item is
    // triggered.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *chooser = qobject_cast<LanguageChooser *>(QApplication::activeModalWidget());
        if (!chooser && waited.elapsed() < 10000)
            return;
        poll.stop();
        seen = chooser != nullptr;
        // Read while the chooser is still open; after reject() the flag is put back and would tell
        // nothing about the time in between.
        topmostWhileOpen = mainWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (chooser)
            chooser->reject();
        else if (QWidget *other = QApplication::activeModalWidget())
            other->close();
    });
    poll.start(10);
    menusOf(mainWindow).languageAction->trigger();
    QVERIFY(seen);
    QVERIFY(!topmostWhileOpen);
    QVERIFY(mainWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Cancel leaves the setting absent, not merely empty.
    QVERIFY(!fx.hasSetting("LanguageFile"));
    mainWindow.close();
    QCOMPARE(fx.shell.closeRequests, 1); // a user's close reaches the open workers
}

// A restart chosen in the chooser ends the program as Exit does: open workers keep running.
void TestLanguageChooser::mainWindow_restartLeavesWorkersRunning()
{
    MainWindowFixture fx;
    fx.placeWorker();
    QVERIFY(QDir().mkpath(fx.path("Languages")));
    QVERIFY(QFile::copy(QUILLMERE_SOURCE_DIR "/assets/Languages/German.lang.txt",
                        fx.path("Languages/German.lang.txt")));
    MainWindow &mainWindow = fx.create(featureContext());
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *chooser = qobject_cast<LanguageChooser *>(QApplication::activeModalWidget());
        if (!chooser && waited.elapsed() < 10000)
            return;
        poll.stop();
        if (!chooser)
            return;
        // The real German file was copied into the program's Languages folder before the window
        // was created, so this entry can be found.
        chooser->languageBox()->setCurrentIndex(chooser->languageBox()->findText("German"));
        chooser->okButton()->click(); // the stand-in person answers Yes
    });
    poll.start(10);
    menusOf(mainWindow).languageAction->trigger();
    QCOMPARE(fx.shell.endRequests, 1);
    QCOMPARE(fx.setting("LanguageFile"), QString("German.lang.txt"));
    QCOMPARE(fx.shell.restartScripts, QStringList{fx.path("start.sh")});
    // Only the last line is compared here: the quoted path of the program that belongs to this
    // fixture.
    QVERIFY(fx.readFile("start.sh").endsWith(QByteArray("'" + fx.path("quillmere").toUtf8() + "'\n")));
    mainWindow.close();
    QCOMPARE(fx.shell.closeRequests, 0);
}

// The windows need a full QApplication, unlike the chooser's decisions, which are tested without
// one.
QTEST_MAIN(TestLanguageChooser)
#include "test_languagechooser.moc"
