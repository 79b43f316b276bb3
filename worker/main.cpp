#include "common/datafolder.h"
#include "common/helprequest.h"
#include "common/identity.h"
#include "platform/folder.h"
#include "worker/workerwindow.h"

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
    const QByteArray text = quillmere::helpRequestText(request, quillmere::Program::Worker).toLocal8Bit();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int answered = answerHelpRequest(argc, argv); answered >= 0)
        return answered;
    // A run holds each source folder open while it copies; deep trees need more than the default.
    quillmere::platform::raiseOpenFileLimit();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(quillmere::ApplicationTitle));
    // Lets the desktop (and the taskbar progress) tie the window to the launcher of quillmere.
    QApplication::setDesktopFileName(QStringLiteral(QUILLMERE_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/" QUILLMERE_APP_ID ".svg")));

    quillmere::worker::WorkerWindow workerWindow(quillmere::programFolder(), QApplication::arguments().mid(1));
    if (!workerWindow.prepare())
        return 0;
    workerWindow.show();
    const int status = QApplication::exec();
    return status != 0 ? status : workerWindow.exitCode();
}
