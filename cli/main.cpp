// The `quillmere-cli` program: a merge from a terminal or a script, without a window.
#include "cli/cliapp.h"
#include "common/datafolder.h"
#include "common/identity.h"
#include "platform/folder.h"

#include <QCoreApplication>
#include <QDir>

#include <atomic>
#include <csignal>

namespace {

// Set by SIGINT and SIGTERM: the run starts no further file, finishes the ones in flight and
// keeps every source. A second signal ends the program at once (the handler resets itself);
// staged copies never carry a final name, so even that leaves no half-written file behind.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onStopSignal(int)
{
    interrupted.store(true);
}

void installStopHandlers()
{
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    installStopHandlers();
    // A run holds each source folder open while it copies; deep trees need more than the default.
    quillmere::platform::raiseOpenFileLimit();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmere-cli"));
    quillmere::cli::CliEnvironment environment;
    environment.programFolder = quillmere::programFolder();
    environment.currentFolder = QDir::currentPath();
    return quillmere::cli::runCli(QCoreApplication::arguments().mid(1), environment, interrupted);
}
