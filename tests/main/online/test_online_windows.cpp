// The update popup, the main window's update-check wiring and the feedback window, offscreen,
// against a local HTTP server.
#include "common/identity.h"
#include "common/translation.h"
#include "main/online/feedbackrules.h"
#include "main/online/feedbackwindow.h"
#include "main/online/updatenotifier.h"
#include "main/online/updatepopup.h"
#include "support/keyboardwalk.h"
#include "main/online/updatestore.h"
#include "support/fakes.h"
#include "onlinetestmain.h"
#include "testserver.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

using namespace quillmere;

namespace {

// Tests UpdatePopup, UpdateNotifier and FeedbackWindow without a real browser, message box or
// remote host. Requests go to a TestServer made anew for each test, while a fake shell and fake
// dialogs record opened pages, beeps and messages. A typical test registers the server's answer,
// builds the object, drives it by mouse, keys or direct calls, and then reads those records. init
// resets the records, the settings store and the language, so no test depends on an earlier one.
constexpr const char *CheckPath = "/php/check2.php";
constexpr const char *FeedbackPath = "/php/feedback.php";

// Long enough that only the test's own calls move the countdown.
const UpdatePopupTimings ManualCountdown{3600 * 1000, 11, 10};

// Taken from the main program's version strings, which is where the "KESTRIN - Quillmere" and
// "2.2" expected in the requests come from.
ProgramIdentity identity()
{
    return identityOf(readVersionStrings(Program::Main));
}

// Clears the whole store before writing. An invalid QVariant, as in storeShowUpdate({}), therefore
// leaves no ShowUpdate entry at all, which is a different case from a stored 0.
void storeShowUpdate(const QVariant &value)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "KESTRIN", "Quillmere");
    settings.clear();
    if (value.isValid())
        settings.setValue("Settings/ShowUpdate", value);
    settings.sync();
}

// A language folder with one file that translates the feedback window's mood captions.
void loadTranslation(const QTemporaryDir &folder)
{
    QDir(folder.path()).mkpath("Languages");
    QFile file(folder.path() + "/Languages/Test.lang.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A title line and a blank line come first, then one {English}translation pair on each line.
    file.write("Quillmere - Test\r\n\r\n{I like it!}Gefällt mir!\r\n{I dislike it!}Gefällt mir nicht!\r\n");
    // Closing flushes the text to disk before the loader opens the file by name.
    file.close();
    loadLanguageFile("Test.lang.txt", folder.path());
    QCOMPARE(translateText("I like it!"), QString("Gefällt mir!"));
}

} // namespace

// The fakes are members and the windows under test are locals, so a window never outlives the
// shell or dialogs it was given.
class OnlineWindowsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestServer> server;
    // Records the pages to open and counts beeps; nothing reaches a real desktop.
    FakeShell shell;
    // Records each message and lets the test go on, where a real modal box would wait for a user.
    FakeDialogs dialogs;

    // The page that the popup falls back to when its download address is unusable. It carries the
    // test server's address because QUILLMERE_WEB_HOST replaces the usual host.
    QString homePage() const { return "https://" + QString::fromLatin1(server->hostAndPort()) + "/"; }

    // Gives an empty list when nothing was sent. Callers that read it with value(n) then get an
    // empty pair and a failed comparison, not an out-of-range access.
    QList<QPair<QString, QString>> lastFields() const
    {
        return server->requests.isEmpty() ? QList<QPair<QString, QString>>() : server->requests.last().fields();
    }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<TestServer>();
        QVERIFY(server->isListening());
        // Must come before a test builds a notifier or window, so that its requests go to this
        // server.
        qputenv("QUILLMERE_WEB_HOST", server->hostAndPort());
        storeShowUpdate({});
        shell.webPages.clear();
        shell.beeps = 0;
        dialogs.messages.clear();
        dialogs.onMessage = nullptr;
        // Without this, the captions loaded by a translated row would still be in force in the
        // next row.
        resetLanguageState();
    }
    void cleanup() { server.reset(); }

    // ---- the popup ----

    void popup_unfoldsTopRightWithoutFocus()
    {
        // Another window is made active first. Only then can the test notice a popup that takes
        // the focus.
        QWidget mainWindow;
        mainWindow.resize(300, 200);
        mainWindow.show();
        mainWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));

        UpdatePopup popup("Quillmere", "3.0", "https://example.org/get", shell, ManualCountdown);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The popup is 320 by 68 and keeps 5 pixels from the top and right edges. On a screen 1000
        // wide that starts at 0, its left edge is 1000 - 320 - 5 = 675.
        QCOMPARE(popup.homeGeometry(),
                 QRect(screen.x() + screen.width() - 320 - 5, screen.y() + 5, 320, 68));
        QTRY_VERIFY(popup.isVisible());
        // The popup unfolds over time, so its geometry is polled until it reaches the final place.
        QTRY_COMPARE(popup.geometry(), popup.homeGeometry());
        const Qt::WindowFlags flags = popup.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        // The window type is a value spread over several bits, not a single flag, so it is masked
        // out and compared whole.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        // Gives a late activation time to happen before the active window is checked.
        QTest::qWait(50);
        QTRY_COMPARE(QApplication::activeWindow(), &mainWindow);
        QCOMPARE(popup.findChild<QLabel *>("titleLabel")->text(), QString("UPDATE AVAILABLE"));
        QCOMPARE(popup.linkLabel()->text(), QString("Click to download Quillmere 3.0"));
    }

    // The count starts at 11: ten calls bring it to 1 with the popup still open, and the eleventh
    // brings it to 0 and starts the fold.
    void popup_foldsOnEleventhTick()
    {
        UpdatePopup popup("Quillmere", "3.0", "", shell, ManualCountdown);
        QTRY_VERIFY(popup.isVisible());
        for (int tick = 1; tick <= 10; ++tick)
            popup.countDown();
        // Folding takes time, so a fold begun too early would only show after a short wait.
        QTest::qWait(50);
        QVERIFY(popup.isVisible());
        popup.countDown();
        QCOMPARE(popup.countdown(), 0);
        QTRY_VERIFY(!popup.isVisible());
        // One more call at zero must neither take the count below 0 nor bring the popup back.
        popup.countDown();
        QCOMPARE(popup.countdown(), 0);
        QVERIFY(!popup.isVisible());
        QVERIFY(shell.webPages.isEmpty());
    }

    void popup_closesByItself()
    {
        // Here the real timer does the counting: 11 ticks of 20 ms come to about 220 ms, well
        // within the default limit of QTRY_VERIFY.
        UpdatePopup popup("Quillmere", "3.0", "", shell, {20, 11, 10});
        QTRY_VERIFY(popup.isVisible());
        QTRY_VERIFY(!popup.isVisible());
        QCOMPARE(popup.countdown(), 0);
    }

    // An address is opened as given only if it is a valid http or https URL with a host. The other
    // rows must lead to the home page.
    void popup_link_data()
    {
        QTest::addColumn<QString>("downloadUrl");
        QTest::addColumn<bool>("opensItself");
        QTest::newRow("https") << "https://example.org/get/quillmere-3.0.tar.gz" << true;
        // QUrl puts the scheme and host in lower case, so this row still compares equal to the
        // page recorded by the shell.
        QTest::newRow("http in capitals") << "HTTP://EXAMPLE.ORG/get" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("no scheme") << "example.org/get" << false;
        // The scheme alone is not enough: this one is https but names no host.
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("blank inside") << "https://exa mple.org/" << false;
    }
    void popup_link()
    {
        QFETCH(QString, downloadUrl);
        QFETCH(bool, opensItself);
        UpdatePopup popup("Quillmere", "3.0", downloadUrl, shell, ManualCountdown);
        QTRY_VERIFY(popup.isVisible());
        // A click before the window is exposed can be lost on a busy machine.
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QTest::mouseClick(popup.linkLabel(), Qt::LeftButton);
        // Exactly one page opens in either case. A refused address is replaced by the home page
        // and not silently dropped.
        QCOMPARE(shell.webPages.size(), 1);
        QCOMPARE(shell.webPages[0], opensItself ? QUrl(downloadUrl) : QUrl(homePage()));
        QVERIFY(!popup.isVisible());
    }

    void popup_closeButton()
    {
        // The address is a usable one, so the empty page list at the end shows that closing is not
        // taken for a click on the link.
        UpdatePopup popup("Quillmere", "3.0", "https://example.org/", shell, ManualCountdown);
        QTRY_VERIFY(popup.isVisible());
        // It shows only a cross, so a screen reader needs its name.
        QCOMPARE(QAccessible::queryAccessibleInterface(popup.closeButton())->text(QAccessible::Name), QString("Close"));
        QTest::mouseClick(popup.closeButton(), Qt::LeftButton);
        QVERIFY(!popup.isVisible());
        QVERIFY(shell.webPages.isEmpty());
    }

    void popup_drag()
    {
        UpdatePopup popup("Quillmere", "3.0", "", shell, ManualCountdown);
        QTRY_VERIFY(popup.isVisible());
        // The drag may start only after the unfolding is over; otherwise the animation's own moves
        // would be mixed into the measured distance.
        QTRY_COMPARE(popup.geometry(), popup.homeGeometry());
        auto *title = popup.findChild<QLabel *>("titleLabel");
        const QPoint start = popup.pos();
        QTest::mousePress(title, Qt::LeftButton, {}, QPoint(5, 5));
        // Positions are relative to the label. Going from (5, 5) to (-35, 35) is a move of (-40,
        // 30), and the popup must shift by just that.
        QTest::mouseMove(title, QPoint(5 - 40, 5 + 30));
        QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(5 - 40, 5 + 30));
        QTRY_COMPARE(popup.pos(), start + QPoint(-40, 30));
        QCOMPARE(popup.size(), QSize(320, 68));

        // The right button starts no drag, and the link is no handle.
        const QPoint moved = popup.pos();
        QTest::mousePress(title, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseMove(title, QPoint(60, 20));
        QTest::mouseRelease(title, Qt::RightButton, {}, QPoint(60, 20));
        // Left unreleased, so that no click is completed: this looks only at whether pressing and
        // moving on the link drags the popup.
        QTest::mousePress(popup.linkLabel(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(popup.linkLabel(), QPoint(60, 20));
        // Lets a delayed move arrive before the position is compared.
        QTest::qWait(20);
        QCOMPARE(popup.pos(), moved);
    }

    // ---- the main window's wiring ----

    void notifier_showsPopupAndFreesTheItem()
    {
        server->answer(CheckPath, Answer::text("<version>3.0</version>\r\n<url>https://example.org/new</url>\r\n"
                                               "\r\n<result>1</result>\r\n"));
        // Declared before the notifier, which is given a pointer to it, and so destroyed after it.
        QAction item;
        item.setCheckable(true);
        UpdateNotifier notifier(updateCheckRequest(identity()), &item, "Quillmere", shell, nullptr, 20,
                                ManualCountdown);
        // Checked with no event loop in between: the constructor itself ticks the item and
        // disables it.
        QVERIFY(item.isChecked());
        QVERIFY(!item.isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!notifier.isWatching(), 10000);
        QVERIFY(item.isEnabled());
        QVERIFY(item.isChecked());
        QVERIFY(notifier.popup());
        QTRY_VERIFY(notifier.popup()->isVisible());
        // The link is the address from the reply's url line, not the fallback page.
        QCOMPARE(notifier.popup()->linkAddress(), QUrl("https://example.org/new"));
        QCOMPARE(server->requests.size(), 1);
    }

    // Each row ends without a popup, but for its own reason: no check is made, a check is made and
    // its newer version not announced, or the check fails.
    void notifier_storedValues_data()
    {
        QTest::addColumn<QVariant>("showUpdate");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("checked");
        const QByteArray newer = "<version>3.0</version>\n<url></url>\n\n<result>1</result>\n";
        // A stored 0 switches the check off: no request goes out, and the item ends up unticked.
        QTest::newRow("ShowUpdate 0") << QVariant(0) << newer << 0 << false;
        // A stored 2 counts as switched on for the request and the tick, yet the newer version in
        // the reply brings no popup.
        QTest::newRow("ShowUpdate 2") << QVariant(2) << newer << 1 << true;
        // With nothing stored the check runs. Its failure stays silent and leaves the item ticked.
        QTest::newRow("failed check") << QVariant() << QByteArray("ERROR") << 1 << true;
    }
    void notifier_storedValues()
    {
        QFETCH(QVariant, showUpdate);
        QFETCH(QByteArray, reply);
        QFETCH(int, requests);
        QFETCH(bool, checked);
        storeShowUpdate(showUpdate);
        server->answer(CheckPath, Answer::text(reply));
        QAction item;
        item.setCheckable(true);
        UpdateNotifier notifier(updateCheckRequest(identity()), &item, "Quillmere", shell, nullptr, 20,
                                ManualCountdown);
        // isWatching also turns false when no check is made, so the same wait serves all rows.
        QTRY_VERIFY_WITH_TIMEOUT(!notifier.isWatching(), 10000);
        QCOMPARE(server->requests.size(), requests);
        // The item must be usable again however the check ended, or the user could no longer
        // change the setting.
        QVERIFY(item.isEnabled());
        QCOMPARE(item.isChecked(), checked);
        QVERIFY(!notifier.popup());
    }

    // init has emptied the store, so both the 0 and the 1 read back here come from these calls.
    void notifier_menuWritesShowUpdate()
    {
        storeUpdateNotifications(false);
        QCOMPARE(UpdateStore().showUpdate(), 0);
        storeUpdateNotifications(true);
        QCOMPARE(UpdateStore().showUpdate(), 1);
    }

    // ---- the feedback window ----

    void feedback_blankMemoBeeps()
    {
        FeedbackWindow window(identity(), dialogs, shell, nullptr, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // A click on the panel's picture chooses the panel too.
        QTest::mouseClick(window.likePanel()->findChild<QLabel *>(), Qt::LeftButton);
        QVERIFY(window.likePanel()->isChosen());
        // The focus starts in the e-mail field, so finding it in the memo afterwards proves that
        // sending moved it there.
        window.emailEdit()->setFocus();
        // Line ends, blanks and a tab count as nothing. The mood chosen above does not make up for
        // a missing text.
        window.feedbackEdit()->setPlainText(" \r\n\t \n");
        QTest::mouseClick(window.sendButton(), Qt::LeftButton);
        // A beep is the only response: there is no request and no message, and the window stays
        // open.
        QCOMPARE(shell.beeps, 1);
        QVERIFY(server->requests.isEmpty());
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(window.feedbackEdit()->hasFocus());
        QVERIFY(window.isVisible());
    }

    // Accepted rows cover what is trimmed, what is sent and when the field is left out. For
    // refused rows the "sent" column is not used, because the test returns before it gets there.
    void feedback_email_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("sent"); // the email field's value; empty: no field
        QTest::newRow("shortest") << "a@b.c" << true << "a@b.c";
        // The part after the at sign may hold several dots, even two in a row, as long as it does
        // not end in one.
        QTest::newRow("two dots after the first") << "first.last+tag@mail.example..org" << true
                                                  << "first.last+tag@mail.example..org";
        QTest::newRow("blanks around") << "  a@b.c \t" << true << "a@b.c";
        QTest::newRow("empty") << "" << true << "";
        // Blanks are trimmed before the check, so this is the same as an empty field: the address
        // is optional and no email field is sent.
        QTest::newRow("only blanks") << "    " << true << "";
        QTest::newRow("no dot after the at sign") << "a@bc" << false << "";
        QTest::newRow("ends in a dot") << "a@b.c." << false << "";
        QTest::newRow("blank inside") << "a b@c.d" << false << "";
        QTest::newRow("underscore after the at sign") << "a@b_c.d" << false << "";
        QTest::newRow("two at signs") << "a@b@c.d" << false << "";
        // A valid address followed by a line end and more text must fail, so the check has to
        // cover the whole string.
        QTest::newRow("line end after") << "a@b.c\nx" << false << "";
        QTest::newRow("non-ASCII") << "ü@b.c" << false << "";
    }
    // Each row gives exactly one message, either the refusal of the address or the success after
    // sending.
    void feedback_email()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, sent);
        server->answer(FeedbackPath, Answer::text("OK"));
        FeedbackWindow window(identity(), dialogs, shell, nullptr, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.feedbackEdit()->setPlainText("Nice program.");
        window.emailEdit()->setText(typed);
        QTest::mouseClick(window.sendButton(), Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        // A bad address is caught before anything is sent. The window stays open with the focus on
        // the field to correct.
        if (!accepted) {
            QCOMPARE(dialogs.messages[0].title, QString("Failure"));
            QCOMPARE(dialogs.messages[0].message, QString("Invalid e-mail address!"));
            QCOMPARE(dialogs.messages[0].kind, MessageKind::Error);
            QVERIFY(server->requests.isEmpty());
            QVERIFY(window.isVisible());
            QVERIFY(window.emailEdit()->hasFocus());
            return;
        }
        QCOMPARE(dialogs.messages[0].title, QString("Success"));
        QCOMPARE(server->requests.size(), 1);
        const auto fields = lastFields();
        QStringList names;
        for (const auto &field : fields)
            names << field.first;
        // The order counts as well as the names. The e-mail comes last and is left out, not sent
        // empty, when there is none.
        QStringList expected{"cmd", "appname", "version", "feedback"};
        if (!sent.isEmpty())
            expected << "email";
        // This comparison also guards the access below: if the names differ the test ends here, so
        // fields[4] exists when it is read.
        QCOMPARE(names, expected);
        if (!sent.isEmpty())
            QCOMPARE(fields[4].second, sent);
        QVERIFY(isAcceptedEmail("a@b.c"));
    }

    // Checks that the whole window can be used without a mouse: Tab reaches each control and comes
    // back round, each control has a name for screen readers, and Space chooses a mood.
    void feedback_keyboardReachesAndChoosesMoods()
    {
        FeedbackWindow window(identity(), dialogs, shell, nullptr, 1000);
        const testsupport::TabWalk walk = testsupport::walkTabChain(&window);
        QVERIFY2(walk.cameBack && walk.unreached.isEmpty(), qPrintable(walk.unreached.join(", ")));
        QVERIFY(walk.visited.contains("likePanel") && walk.visited.contains("dislikePanel"));
        const QStringList unnamed = testsupport::unnamedControls(&window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));

        auto *dislike = window.findChild<MoodPanel *>("dislikePanel");
        dislike->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dislike, Qt::Key_Space);
        // The moods exclude each other, so both panels are checked.
        QVERIFY(dislike->isChosen() && !window.likePanel()->isChosen());
        // The choice shows by more than colour: a mark beside the chosen mood only.
        QVERIFY(dislike->findChild<QLabel *>("chosenMark")->isVisible());
        // isVisible is true only while the parent windows are shown too, so the marks can be told
        // apart only in a shown window.
        QVERIFY(!window.likePanel()->findChild<QLabel *>("chosenMark")->isVisible());
    }

    // The mood goes in front of the text, separated by a single carriage return. It is given in
    // English whatever the language, with the translated caption added in brackets if there is
    // one.
    void feedback_moodPrefix_data()
    {
        QTest::addColumn<bool>("translated");
        QTest::addColumn<QStringList>("clicks"); // panels in click order
        QTest::addColumn<QString>("feedback");
        QTest::newRow("like, English") << false << QStringList{"likePanel"} << "I like it!\rGreat tool";
        QTest::newRow("dislike, English") << false << QStringList{"dislikePanel"} << "I dislike it!\rGreat tool";
        // The later click wins: the message carries one mood, not both.
        QTest::newRow("like then dislike") << false << QStringList{"likePanel", "dislikePanel"} << "I dislike it!\rGreat tool";
        // A second click on the chosen panel keeps the choice; it does not switch it off.
        QTest::newRow("like twice") << false << QStringList{"likePanel", "likePanel"} << "I like it!\rGreat tool";
        QTest::newRow("none") << false << QStringList{} << "Great tool";
        QTest::newRow("like, translated") << true << QStringList{"likePanel"} << "I like it! (Gefällt mir!)\rGreat tool";
        QTest::newRow("dislike, translated") << true << QStringList{"likePanel", "dislikePanel"}
                                             << "I dislike it! (Gefällt mir nicht!)\rGreat tool";
    }
    void feedback_moodPrefix()
    {
        QFETCH(bool, translated);
        QFETCH(QStringList, clicks);
        QFETCH(QString, feedback);
        QTemporaryDir languages;
        // The language is loaded before the window is built, so that the window is made with the
        // translated captions.
        if (translated)
            loadTranslation(languages);
        server->answer(FeedbackPath, Answer::text("OK"));
        FeedbackWindow window(identity(), dialogs, shell, nullptr, 1000);
        window.show();
        for (const QString &panel : clicks)
            QTest::mouseClick(window.findChild<MoodPanel *>(panel), Qt::LeftButton);
        // The blanks and line ends around the text are trimmed on sending, which leaves "Great
        // tool" as in the expected values.
        window.feedbackEdit()->setPlainText("\n  Great tool \r\n");
        QTest::mouseClick(window.sendButton(), Qt::LeftButton);
        QCOMPARE(server->requests.size(), 1);
        QCOMPARE(lastFields().value(3), (QPair<QString, QString>("feedback", feedback)));
    }

    // Only a reply that is exactly "OK" after trimming counts as delivered. Case matters and extra
    // characters are refused, so "ok" and "OK." are both failures.
    void feedback_reply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("OK") << QByteArray("OK") << true;
        QTest::newRow("OK and a line end") << QByteArray("OK\r\n") << true;
        QTest::newRow("blanks around") << QByteArray(" \tOK \n") << true;
        QTest::newRow("lower case") << QByteArray("ok") << false;
        QTest::newRow("full stop") << QByteArray("OK.") << false;
        QTest::newRow("ERROR") << QByteArray("ERROR: no") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void feedback_reply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, delivered);
        server->answer(FeedbackPath, Answer::text(reply));
        FeedbackWindow window(identity(), dialogs, shell, nullptr, 1000);
        window.show();
        // The mood, the text and the address are all filled in, so that the failure rows can show
        // that each of them is kept.
        QTest::mouseClick(window.dislikePanel(), Qt::LeftButton);
        window.feedbackEdit()->setPlainText("Too many clicks.");
        window.emailEdit()->setText("me@example.org");
        QTest::mouseClick(window.sendButton(), Qt::LeftButton);
        // https fails against the plain server, http carries the request.
        QCOMPARE(server->tlsAttempts, 1);
        QCOMPARE(server->requests.size(), 1);
        QCOMPARE(dialogs.messages.size(), 1);
        const MessageRequest &message = dialogs.messages[0];
        if (delivered) {
            QCOMPARE(message.title, QString("Success"));
            QCOMPARE(message.kind, MessageKind::Information);
            QCOMPARE(message.message, QString("Your feedback is received.\n\nThank you!"));
            QVERIFY(!window.isVisible());
            // The dialog closes as accepted on success, which sets it apart from a window closed
            // with Escape.
            QCOMPARE(window.result(), int(QDialog::Accepted));
            return;
        }
        QCOMPARE(message.title, QString("Failure"));
        QCOMPARE(message.kind, MessageKind::Error);
        QCOMPARE(message.message, QString("Something went wrong. Your feedback could not be delivered.\n\n"
                                          "Please try again later."));
        // Everything entered stays for another try.
        QVERIFY(window.isVisible());
        QCOMPARE(window.feedbackEdit()->toPlainText(), QString("Too many clicks."));
        QCOMPARE(window.emailEdit()->text(), QString("me@example.org"));
        QVERIFY(window.dislikePanel()->isChosen());
        QVERIFY(!window.likePanel()->isChosen());
    }

    void feedback_unreachableKeepsPainting()
    {
        // The endpoint never answers: the window reports the failure after the time limits and
        // keeps painting meanwhile.
        server->answer(FeedbackPath, Answer::none());
        FeedbackWindow window(identity(), dialogs, shell, nullptr, 500);
        window.show();
        window.feedbackEdit()->setPlainText("Hello");
        // The mouse click below returns only when sending is over. The counter can therefore rise
        // only if the event loop keeps running while the window waits for the server.
        int paints = 0;
        QTimer repaint;
        QObject::connect(&repaint, &QTimer::timeout, &window, [&] {
            // repaint paints at once, whereas update would only queue a request to paint.
            window.feedbackEdit()->viewport()->repaint();
            ++paints;
        });
        repaint.start(50);
        QTest::mouseClick(window.sendButton(), Qt::LeftButton);
        QVERIFY(paints > 0);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].title, QString("Failure"));
        // No override cursor may be left behind after the failure, or the whole application would
        // go on showing it.
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void feedback_longTextIntact()
    {
        server->answer(FeedbackPath, Answer::text("OK"));
        QString text;
        // Mixes several scripts, emoji that take two UTF-16 units each, and characters with a
        // special meaning in form data, to catch any loss in encoding.
        const QString pieces[] = {"Ünïcödé ", "漢字かな ", "Кириллица ", "العربية ", "🙂🙃 ", "a+b&c=d%20 "};
        for (int i = 0; text.size() < 10000; ++i)
            text += pieces[i % 6];
        // The loop adds whole pieces and may overshoot, so the text is cut to exactly 10000 UTF-16
        // units.
        text.truncate(10000);
        if (text.back().isHighSurrogate())
            text.back() = QLatin1Char('z');
        // Ends the text in a visible character. Several pieces end in a blank, which sending would
        // trim, and the comparison with the sent text would then fail.
        text.back() = QLatin1Char('!');
        FeedbackWindow window(identity(), dialogs, shell, nullptr, 1000);
        // 10008 units go in and the memo must cut them down to its limit.
        window.feedbackEdit()->setPlainText(text + "overflow");
        QCOMPARE(window.feedbackEdit()->toPlainText().size(), FeedbackMaxLength);
        // Replaces the cut text with one of 10000 units, which must pass through unshortened.
        window.feedbackEdit()->setPlainText(text);
        // Calls send directly, so the window need not be shown or clicked.
        window.send();
        QCOMPARE(server->requests.size(), 1);
        QCOMPARE(lastFields().value(3).second, text);
        QCOMPARE(lastFields().value(1).second, QString("KESTRIN - Quillmere"));
        QCOMPARE(lastFields().value(2).second, QString("2.2"));
    }

    // init has reset the language, so the captions appear in English.
    void feedback_captions()
    {
        FeedbackWindow window(identity(), dialogs, shell);
        QCOMPARE(window.windowTitle(), QString("Quillmere feedback"));
        QCOMPARE(window.sendButton()->text(), QString("Send"));
        QVERIFY(!window.sendButton()->icon().isNull());
        QCOMPARE(window.likePanel()->text(), QString("I like it!"));
        QCOMPARE(window.size(), QSize(525, 326));
        QCOMPARE(window.emailEdit()->maxLength(), FeedbackEmailMaxLength);
    }

    void feedback_keys()
    {
        // With this answer in place, a send set off by mistake would go through and show up as a
        // request and a message.
        server->answer(FeedbackPath, Answer::text("OK"));
        FeedbackWindow window(identity(), dialogs, shell);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.feedbackEdit()->setPlainText("Hello");
        window.emailEdit()->setFocus();
        // Enter in the e-mail field sends nothing; Escape closes the window.
        QTest::keyClick(window.emailEdit(), Qt::Key_Return);
        QVERIFY(window.isVisible());
        QVERIFY(server->requests.isEmpty());
        // The key goes to the memo, so this also shows that the text field does not keep Escape
        // from closing the window.
        QTest::keyClick(window.feedbackEdit(), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QVERIFY(dialogs.messages.isEmpty());
    }
};

// The macro stands where main would be. The moc output is included after it because a Q_OBJECT
// class declared in a source file needs its generated code in the same translation unit.
QUILLMERE_ONLINE_TEST_MAIN(OnlineWindowsTest)
#include "test_online_windows.moc"
