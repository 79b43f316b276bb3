// The about window under the offscreen platform: captions and a translation, the Info menu and the
// link through the shell double, the licence, the cat's slide, closing, dragging and the rain.
#include "support/keyboardwalk.h"
#include "main/about/aboutpictures.h"
#include "main/about/aboutwindow.h"
#include "main/about/rainview.h"
#include "support/fakes.h"
#include "support/otheruser.h"

#include "common/makerweb.h"
#include "common/translation.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace quillmere;

namespace {

// Opens an about window on a temporary program folder, with doubles standing in for dialogs and
// shell, so that the tests can send it input and then read the widgets and what the doubles
// recorded. The window is declared last and is therefore destroyed first, while the doubles and
// the folder it was given still exist. Tests about the licence put their file or folder in place
// before create(). The mouse helper and the two pixel scans below serve the drag, picture and rain
// checks. The last two tests drive a RainView on its own, without this fixture.
struct AboutFixture {
    QTemporaryDir programFolder;
    FakeDialogs dialogs;
    FakeShell shell;
    std::unique_ptr<AboutWindow> window;

    // The reference stays valid as long as the fixture lives, or until another create() replaces
    // the window. A timeout while waiting for exposure is not reported here; it can only show in
    // the checks of the calling test.
    AboutWindow &create()
    {
        ProgramIdentity identity{QStringLiteral("KESTRIN"), QStringLiteral("Quillmere"),
                                 QStringLiteral("KESTRIN - Quillmere"), QStringLiteral("2.2")};
        QPixmap icon(32, 32);
        icon.fill(Qt::red);
        window =
            std::make_unique<AboutWindow>(AboutContext{identity, programFolder.path(), QIcon(icon)}, dialogs, shell);
        window->show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(window.get());
        return *window;
    }

    QString licensePath() const { return programFolder.filePath(QStringLiteral("license.txt")); }
};

// Builds the event by hand so that a test can choose the global position independently of the
// local one. By Qt's convention a move names no button and lists the held ones in buttons, while a
// release names its button but no longer lists it as held. sendEvent() delivers at once, so the
// effect can be checked on the next line.
void sendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, QPoint local, QPoint global)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(local), QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The mask drops alpha, so black counts as no colour whether it is opaque or transparent:
// 0xff000000 gives 0, while 0xff00ff00 leaves 0x00ff00 and returns true. A null image has no rows
// and gives false.
bool hasColour(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0)
                return true;
    return false;
}

// Any alpha above 0 is enough, so a half-transparent pixel counts as well. A picture that stayed
// fully transparent, or a null one, gives false.
bool hasOpaquePixels(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

} // namespace

class TestAboutWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, so the German captions loaded
    // by one test do not carry over into those that expect English.
    void cleanup() { resetLanguageState(); }

    void captionsAndLayout()
    {
        AboutFixture fx;
        AboutWindow &window = fx.create();
        const AboutWidgets &w = window.widgets();
        QCOMPARE(window.windowTitle(), QStringLiteral("About Quillmere"));
        QCOMPARE(window.size(), QSize(446, 374));
        QCOMPARE(w.product->text(), QStringLiteral("Quillmere 2.2"));
        QCOMPARE(w.okButton->text(), QStringLiteral("OK"));
        QCOMPARE(w.infoButton->text(), QStringLiteral("Info"));
        QVERIFY(!w.infoButton->icon().isNull());
        QCOMPARE(w.infoMenu->actions().size(), 3);
        QCOMPARE(w.infoMenu->actions().at(0)->text(), QStringLiteral("Acknowledgements..."));
        QCOMPARE(w.infoMenu->actions().at(1)->text(), QStringLiteral("How to uninstall..."));
        QCOMPARE(w.infoMenu->actions().at(2)->text(), QStringLiteral("License..."));
        QCOMPARE(w.hostLink->text(), makerWebHost());
        QCOMPARE(w.hostLink->toolTip(), makerAddress("https", "/").toString());
        // Both panels sit centred across the 446 pixels of the window: (446 - 350) / 2 = 48 here
        // and (446 - 324) / 2 = 61 for the cat, which is centred in height too, (374 - 220) / 2 =
        // 77.
        QCOMPARE(w.infoPanel->geometry(), QRect(48, 42, 350, 291));
        QVERIFY(w.catPanel->isHidden());
        QCOMPARE(w.catPanel->geometry(), QRect(61, 77, 324, 220));
        // The pictures are rendered for the window's ratio; the rain runs from the start.
        const qreal ratio = window.devicePixelRatioF();
        // The label's pixmap is measured in device pixels: at a ratio of 1.5 the logo has to be
        // 516 x 158, with 157.5 rounded up.
        QCOMPARE(w.logo->pixmap().size(), (QSizeF(344, 105) * ratio).toSize());
        QVERIFY(hasOpaquePixels(w.logo->pixmap().toImage()));
        QVERIFY(hasOpaquePixels(w.cat->pixmap().toImage()));
        QVERIFY(!w.icon->pixmap().isNull());
        // These labels show pictures and no text, so a screen reader depends on the accessible
        // name.
        for (QLabel *picture : {w.logo, w.icon, w.cat})
            QVERIFY(!QAccessible::queryAccessibleInterface(picture)->text(QAccessible::Name).isEmpty());
        QVERIFY(w.rain->timer().isActive());
        QCOMPARE(w.rain->timer().interval(), 50);
        // Integer division: 55 whole columns of 8 pixels, and the 6 pixels left over get none.
        QCOMPARE(w.rain->field().columns(), 446 / 8);
        // Drawing happens on the timer, so this waits for a tick that has left something other
        // than black on the canvas.
        QTRY_VERIFY(w.rain->field().tickCount() > 0 && hasColour(w.rain->canvas()));

        // The keyboard reaches every control and comes back; each has a name to announce.
        const testsupport::TabWalk walk = testsupport::walkTabChain(&window);
        QVERIFY2(walk.cameBack && walk.unreached.isEmpty(), qPrintable(walk.unreached.join(", ")));
        const QStringList unnamed = testsupport::unnamedControls(&window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }

    void picturesFollowTheRatio()
    {
        // The size is given in logical pixels: 320 x 214 at ratio 2 makes 640 x 428 device pixels.
        // The ratio stored in the pixmap lets it still take up 320 x 214 in a layout.
        const QPixmap sharp = renderAboutPicture(QStringLiteral("cat.svg"), QSize(320, 214), 2.0);
        QCOMPARE(sharp.size(), QSize(640, 428));
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
        QVERIFY(hasOpaquePixels(sharp.toImage()));
        QVERIFY(hasOpaquePixels(renderAboutPicture(QStringLiteral("arrow.svg"), QSize(16, 16), 1.5).toImage()));
    }

    void germanCaptions()
    {
        QTemporaryDir program;
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("Languages")));
        QFile file(program.filePath(QStringLiteral("Languages/German.lang.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The UTF-8 byte order mark goes first. After the heading line, each entry pairs the
        // English caption in braces with its translation, and %s stands where the product name is
        // filled in.
        file.write("\xef\xbb\xbf");
        file.write("Quillmere - German\r\n{About %s}Über %s\r\n{OK}OK\r\n{Info}Info\r\n"
                   "{Acknowledgements...}Danksagungen...\r\n{How to uninstall...}Deinstallation...\r\n"
                   "{License...}Lizenz...\r\n{License}Lizenz\r\n{File not found!}Datei nicht gefunden!\r\n");
        file.close();
        // The language has to be loaded before create(), because the checks look at the captions
        // the new window starts with.
        loadLanguageFile(QStringLiteral("German.lang.txt"), program.path());

        AboutFixture fx;
        AboutWindow &window = fx.create();
        const AboutWidgets &w = window.widgets();
        QCOMPARE(window.windowTitle(), QString::fromUtf8("Über Quillmere"));
        QCOMPARE(w.product->text(), QStringLiteral("Quillmere 2.2"));
        QCOMPARE(w.acknowledgements->text(), QStringLiteral("Danksagungen..."));
        QCOMPARE(w.uninstall->text(), QStringLiteral("Deinstallation..."));
        QCOMPARE(w.license->text(), QStringLiteral("Lizenz..."));
        // The fixture's own folder holds no licence file, so this takes the error path and brings
        // up two more translated texts, the title and the message.
        w.license->trigger();
        QCOMPARE(fx.dialogs.messages.size(), 1);
        QCOMPARE(fx.dialogs.messages[0].title, QStringLiteral("Lizenz"));
        QCOMPARE(fx.dialogs.messages[0].message, QStringLiteral("Datei nicht gefunden!"));
    }

    void webPagesGoThroughTheShell()
    {
        AboutFixture fx;
        AboutWindow &window = fx.create();
        const AboutWidgets &w = window.widgets();
        w.acknowledgements->trigger();
        w.uninstall->trigger();
        QTest::mouseClick(w.hostLink, Qt::LeftButton);
        // Comparing whole lists also checks the order of the three calls and that none of them
        // opened a page twice.
        QCOMPARE(fx.shell.webPages,
                 QList<QUrl>({QUrl("https://" + makerWebHost() + "/blog/credits-and-acknowledgements/"),
                              QUrl("http://" + makerWebHost() + "/blog/how-to-uninstall-kestrin-software/"),
                              QUrl("https://" + makerWebHost() + "/")}));
        QVERIFY(fx.shell.viewedFiles.isEmpty());
        QVERIFY(window.isVisible());
    }

    void infoButtonDropsTheMenuDown()
    {
        AboutFixture fx;
        AboutWindow &window = fx.create();
        const AboutWidgets &w = window.widgets();
        QPoint shownAt;
        // Queued before the click, because shownAt must be filled in by the time the click
        // returns: the test relies on the click blocking until the menu has closed.
        QTimer::singleShot(50, &window, [&] {
            shownAt = w.infoMenu->pos();
            QVERIFY(w.infoMenu->isVisible());
            w.infoMenu->close();
        });
        QTest::mouseClick(w.infoButton, Qt::LeftButton);
        // The point (0, height) lies just below the button's left edge, so the menu's top left
        // corner must meet the button's bottom left one.
        QCOMPARE(shownAt, w.infoButton->mapToGlobal(QPoint(0, w.infoButton->height())));
    }

    void license_data()
    {
        QTest::addColumn<QString>("kind"); // "file", "missing", "folder"
        QTest::addColumn<bool>("opened");
        QTest::newRow("beside the program") << "file" << true;
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("a folder of that name") << "folder" << false;
    }

    // The row decides what lies at the licence path: a file, nothing, or a folder. A folder does
    // exist under that name but cannot be viewed as a file, so it must lead to the same error
    // message as a missing licence. In every case the about window stays open and no web page is
    // opened.
    void license()
    {
        QFETCH(QString, kind);
        QFETCH(bool, opened);
        AboutFixture fx;
        if (kind == "file") {
            QFile file(fx.licensePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("MIT License\n");
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(fx.licensePath()));
        }
        AboutWindow &window = fx.create();
        window.widgets().license->trigger();
        if (opened) {
            QCOMPARE(fx.shell.viewedFiles, QStringList(fx.licensePath()));
            QVERIFY(fx.dialogs.messages.isEmpty());
        } else {
            QVERIFY(fx.shell.viewedFiles.isEmpty());
            QCOMPARE(fx.dialogs.messages.size(), 1);
            const MessageRequest &message = fx.dialogs.messages[0];
            QCOMPARE(message.message, QStringLiteral("File not found!"));
            QCOMPARE(message.title, QStringLiteral("License"));
            QCOMPARE(message.kind, MessageKind::Error);
            QCOMPARE(message.buttons, QList<DialogButton>({DialogButton::OK}));
        }
        QVERIFY(fx.shell.webPages.isEmpty());
        QVERIFY(window.isVisible());
    }

    // A file nobody may read counts as missing. Root reads every file, so as root this test runs
    // itself again as another user.
    void unreadableLicense()
    {
        if (::geteuid() == 0) {
            const testsupport::OtherUserRun run =
                testsupport::runAsOtherUser(QCoreApplication::applicationFilePath(), {"unreadableLicense"}, 60000);
            // If the other user's run cannot be started, nothing has been learnt about the window,
            // so the test is skipped rather than failed.
            if (!run.started)
                QSKIP(qPrintable("root reads every file, and the test cannot run as another user: " + run.skipReason));
            // Qt Test's exit code counts the failed tests, so 0 means the child, which ran this
            // function alone, had no failure.
            QVERIFY2(run.exitCode == 0, qPrintable(run.output));
            return;
        }
        AboutFixture fx;
        QFile file(fx.licensePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // An empty permission set removes every access bit, even the owner's. The file still
        // exists, so a mere check for existence would not be enough to pass.
        QVERIFY(file.setPermissions(QFileDevice::Permissions()));
        AboutWindow &window = fx.create();
        window.widgets().license->trigger();
        QVERIFY(fx.shell.viewedFiles.isEmpty());
        QCOMPARE(fx.dialogs.messages.size(), 1);
    }

    void catSlidesOutAndComesBack()
    {
        AboutFixture fx;
        AboutWindow &window = fx.create();
        const AboutWidgets &w = window.widgets();
        // The cat panel must be visible as soon as the slide begins, since the info panel uncovers
        // it while moving to the right.
        QTest::mouseDClick(w.icon, Qt::LeftButton);
        QVERIFY(window.isSliding());
        QVERIFY(w.catPanel->isVisible());
        // Double-clicks during the slide change nothing.
        QTRY_VERIFY(w.infoPanel->x() > 48 + 20);
        QTest::mouseDClick(w.cat, Qt::LeftButton);
        QVERIFY(w.catPanel->isVisible());
        QVERIFY(w.infoPanel->x() > 48 + 20);
        const int before = w.infoPanel->x();
        QTest::mouseDClick(w.icon, Qt::LeftButton);
        // The slide may go on while the click is handled, so a larger x is fine; only a move
        // backwards means the slide was started again.
        QVERIFY(w.infoPanel->x() >= before);

        QTRY_VERIFY_WITH_TIMEOUT(!window.isSliding(), 10000);
        // The panel moves in whole steps from 48 and stops at the first position past the right
        // edge, so it overshoots by at most one step. If the step were 4, it would pass 444 and
        // stop at 448, which is 100 steps from 48.
        QVERIFY(w.infoPanel->x() > window.width());
        QVERIFY(w.infoPanel->x() <= window.width() + AboutWindow::SlideStep);
        QCOMPARE((w.infoPanel->x() - 48) % AboutWindow::SlideStep, 0);
        QCOMPARE(w.infoPanel->y(), 42);

        // The way back has no slide: the cat is hidden and the panel is home as soon as the
        // double-click has been handled, so these checks do not wait.
        QTest::mouseDClick(w.cat, Qt::LeftButton);
        QVERIFY(w.catPanel->isHidden());
        QCOMPARE(w.infoPanel->pos(), QPoint((446 - 350) / 2, 42));
        QVERIFY(!window.isSliding());
    }

    void okAndEscapeClose_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("onInfo");
        QTest::newRow("OK") << false << false;
        QTest::newRow("Escape on OK") << true << false;
        QTest::newRow("Escape on Info") << true << true;
    }

    void okAndEscapeClose()
    {
        QFETCH(bool, escape);
        QFETCH(bool, onInfo);
        AboutFixture fx;
        AboutWindow &window = fx.create();
        QPushButton *button = onInfo ? window.widgets().infoButton : window.widgets().okButton;
        // Escape is sent to a button and not to the window. A key event that a widget ignores
        // travels up to its parent, so the window must close whichever button has the focus.
        if (escape)
            QTest::keyClick(button, Qt::Key_Escape);
        else
            QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QVERIFY(fx.shell.webPages.isEmpty());
    }

    // The labels and the panel lie above the rain and receive the press first, so their rows show
    // that a drag started there still moves the window. The link is the exception, because a press
    // on it belongs to its click.
    void dragMovesTheWindow_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("moves");
        QTest::newRow("body, left") << "body" << int(Qt::LeftButton) << true;
        QTest::newRow("body, middle") << "body" << int(Qt::MiddleButton) << true;
        QTest::newRow("body, right") << "body" << int(Qt::RightButton) << false;
        QTest::newRow("panel") << "panel" << int(Qt::LeftButton) << true;
        QTest::newRow("logo") << "logo" << int(Qt::LeftButton) << true;
        QTest::newRow("product") << "product" << int(Qt::LeftButton) << true;
        QTest::newRow("icon") << "icon" << int(Qt::LeftButton) << true;
        QTest::newRow("link") << "link" << int(Qt::LeftButton) << false;
    }

    void dragMovesTheWindow()
    {
        QFETCH(QString, source);
        QFETCH(int, button);
        QFETCH(bool, moves);
        AboutFixture fx;
        AboutWindow &window = fx.create();
        const AboutWidgets &w = window.widgets();
        // The casts give all branches the common type QWidget *, which the conditional operator
        // needs. The last branch takes every source not named above, here "link".
        QWidget *widget = source == "body"      ? static_cast<QWidget *>(w.rain)
                          : source == "panel"   ? static_cast<QWidget *>(w.infoPanel)
                          : source == "logo"    ? static_cast<QWidget *>(w.logo)
                          : source == "product" ? static_cast<QWidget *>(w.product)
                          : source == "icon"    ? static_cast<QWidget *>(w.icon)
                                                : static_cast<QWidget *>(w.hostLink);
        const QPoint start = window.pos();
        const QPoint local(2, 2);
        const QPoint global = widget->mapToGlobal(local);
        const auto mouseButton = Qt::MouseButton(button);
        sendMouse(widget, QEvent::MouseButtonPress, mouseButton, local, global);
        // The two moves tell ways of tracking apart. The window must end at the pointer's global
        // distance from the press, (25, 27); adding up both offsets would give (55, 47), and
        // following the local position, left unchanged in the second move, would give (30, 20).
        sendMouse(widget, QEvent::MouseMove, mouseButton, local + QPoint(30, 20), global + QPoint(30, 20));
        sendMouse(widget, QEvent::MouseMove, mouseButton, local + QPoint(30, 20), global + QPoint(25, 27));
        sendMouse(widget, QEvent::MouseButtonRelease, mouseButton, local, global + QPoint(25, 27));
        // After the release moves do nothing.
        sendMouse(widget, QEvent::MouseMove, Qt::NoButton, local, global + QPoint(90, 90));
        QCOMPARE(window.pos(), moves ? start + QPoint(25, 27) : start);
        QCOMPARE(window.size(), QSize(446, 374));
    }

    void narrowRainDrawsNothing()
    {
        RainView view;
        // One pixel short of a column: 7 / 8 is 0 columns and so no drops. The canvas must still
        // have the view's full size, and ticking over an empty field must leave it black.
        view.resize(7, 200);
        view.start();
        for (int i = 0; i < 5; ++i)
            view.tick();
        QVERIFY(view.field().drops().empty());
        QCOMPARE(view.canvas().size(), QSize(7, 200) * view.devicePixelRatioF());
        QVERIFY(!hasColour(view.canvas()));
    }

    // A resize clears the canvas and seeds the drops again on the grid measured at the start.
    void resizeReseeds()
    {
        RainView view;
        view.resize(446, 374);
        view.start();
        // Qt holds back resize events for a hidden widget until it is shown, so the view has to be
        // visible for the later resize() calls to reach it.
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (int i = 0; i < 10; ++i)
            view.tick();
        QVERIFY(hasColour(view.canvas()));
        view.resize(120, 60);
        QTRY_COMPARE(view.canvas().deviceIndependentSize().toSize(), QSize(120, 60));
        QCOMPARE(view.field().tickCount(), 0);
        QCOMPARE(view.field().columns(), 446 / 8);
        // Two drops for each of the 55 columns, 110 in all. A grid measured again at the new width
        // would have only 120 / 8 = 15 columns.
        QCOMPARE(int(view.field().drops().size()), 2 * (446 / 8));
        QVERIFY(!hasColour(view.canvas()));
        for (int i = 0; i < 10; ++i)
            view.tick();
        // Smaller than a single cell, while the field keeps its 55 columns, so nearly all of them
        // lie outside the canvas. No check follows the tick and the repaint: the test passes by
        // getting through them without a crash.
        view.resize(3, 3);
        QTRY_COMPARE(view.canvas().deviceIndependentSize().toSize(), QSize(3, 3));
        view.tick();
        view.repaint();
    }
};

QTEST_MAIN(TestAboutWindow)
#include "test_aboutwindow.moc"
