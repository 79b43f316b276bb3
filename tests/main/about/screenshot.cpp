// Renders the about window into PNGs for the user guide: the panel over the rain, and the cat.
// Run it under a real X server (xvfb-run) so fonts and style are the desktop's:
//   xvfb-run -a -s "-screen 0 1024x768x24" build/tests/quillmere_about_screenshot docs/screenshot-about.png
#include "main/about/aboutwindow.h"
#include "support/fakes.h"

#include <QApplication>
#include <QFrame>
#include <QTimer>

using namespace quillmere;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        qWarning("usage: quillmere_about_screenshot <output.png> [cat]");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const bool cat = argc > 2 && qstrcmp(argv[2], "cat") == 0;

    FakeDialogs dialogs;
    FakeShell shell;
    const ProgramIdentity identity{QStringLiteral("KESTRIN"), QStringLiteral("Quillmere"),
                                   QStringLiteral("KESTRIN - Quillmere"), QStringLiteral("2.2")};
    AboutWindow window({identity, QString(), QIcon(QStringLiteral(QUILLMERE_SOURCE_DIR "/assets/icons/quillmere.png"))}, dialogs, shell);
    window.show();
    if (cat)
        window.uncoverCat();
    QTimer::singleShot(2500, &application, [&] {
        const bool saved = window.grab().save(output);
        QApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}
