// Renders the main window with a sample job into a PNG for the user guide. Run it under a
// real X server (xvfb-run) so fonts and style are the desktop's:
//   xvfb-run -a -s "-screen 0 1024x768x24" build/tests/quillmere_screenshot docs/screenshot-main.png
#include "support/fakes.h"
#include "main/window/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace quillmere;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        qWarning("usage: quillmere_screenshot <output.png> [small]");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const bool small = argc > 2 && qstrcmp(argv[2], "small") == 0;

    QTemporaryDir folder;
    QFile worker(folder.path() + QStringLiteral("/merge"));
    worker.open(QIODevice::WriteOnly);
    worker.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    worker.close();

    // The sample job as the window restores it at start from its data folder (the program folder).
    const auto writeFile = [&folder](const char *name, const QByteArray &bytes) {
        QFile file(folder.path() + QLatin1Char('/') + QLatin1String(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    };
    writeFile("settings.ini", QByteArray("[Settings]\nOutputFolder=/home/anna/Pictures/All photos\n") +
                                  (small ? "SmallButtons=1\n" : ""));
    writeFile("merge.txt", "OutputFolder:/home/anna/Pictures/All photos\r\n"
                           "/home/anna/Pictures/2023 Holiday\r\n"
                           "/home/anna/Pictures/2024 Garden\r\n"
                           "/media/anna/CAMERA/DCIM/100CANON\r\n"
                           "/media/anna/PHONE/DCIM/Camera\r\n");

    FakeDialogs dialogs;
    FakeShell shell;
    MainWindowContext context;
    context.programFolder = folder.path();
    MainWindow mainWindow(context, dialogs, shell);
    mainWindow.move(0, 0);
    mainWindow.show();
    QTimer::singleShot(800, &application, [&] {
        const bool saved = mainWindow.grab().save(output);
        QApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}
