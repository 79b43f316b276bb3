// The `quillmere` program: one main window in which a merge job is put together.
#include "common/helprequest.h"
#include "common/identity.h"
#include "main/window/mainwindow.h"
#include "main/window/mainwindowfeatures.h"
#include "ui/desktopshell.h"
#include "ui/dialogs.h"

#include "common/versioninfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QStringList>

#include <cstdio>

namespace {

// --help and --version answer on standard output before any window exists, so they work
// without a display (a QApplication would abort there). -1: not asked.
int answerHelpRequest(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const quillmere::HelpRequest request = quillmere::helpRequestOf(arguments);
    if (request == quillmere::HelpRequest::None)
        return -1;
    QCoreApplication core(argc, argv);
    const QByteArray text = quillmere::helpRequestText(request, quillmere::Program::Main).toLocal8Bit();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int answered = answerHelpRequest(argc, argv); answered >= 0)
        return answered;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(quillmere::ApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral(QUILLMERE_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/" QUILLMERE_APP_ID ".svg")));

    quillmere::QtDialogs dialogs;
    quillmere::DesktopShell shell;
    quillmere::MainWindow window(quillmere::withUpdateCheck(quillmere::withFolderListFeatures({})), dialogs, shell);
    window.show();
    return QApplication::exec();
}
