/*
 * Finds processes by the file that /proc says they execute, and uses that to end the workers a
 * test program leaves behind. RunningProgram holds one QProcess and a list of worker files; its
 * destructor stops the program first and then signals the workers.
 */
#include "support/programs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

QList<pid_t> processesOf(const QString &program)
{
    // /proc names the resolved file, so links in the given path are resolved too. A missing file
    // gives an empty path and must end here: the exe link of another user's process can also read
    // as empty, and the two would match.
    const QString wanted = QFileInfo(program).canonicalFilePath();
    QList<pid_t> found;
    if (wanted.isEmpty())
        return found;
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        const QString folder = processes.next();
        bool isNumber = false;
        // Entries such as "self" are not numbers; pid 0 is kept out because kill() would signal
        // the caller's whole process group.
        const pid_t pid = pid_t(QFileInfo(folder).fileName().toInt(&isNumber));
        if (isNumber && pid > 0 && QFileInfo(folder + QStringLiteral("/exe")).symLinkTarget() == wanted)
            found << pid;
    }
    return found;
}

void signalProcessesOf(const QString &program, int signal)
{
    for (pid_t pid : processesOf(program))
        ::kill(pid, signal);
}

QProcessEnvironment isolatedEnvironment(const QString &root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"runtime", "config", "home"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(name));
    // The runtime folder must be the user's alone, or Qt ignores it.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    environment.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

RunningProgram::RunningProgram(const QProcessEnvironment &environment, QProcess::ProcessChannelMode channels)
{
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(channels);
}

RunningProgram::~RunningProgram()
{
    // The program has to be gone before its workers are looked for, or it could start another one
    // after the search.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    for (const QString &worker : std::as_const(m_workers))
        signalProcessesOf(worker, SIGTERM);
}

bool RunningProgram::start(const QString &program, const QStringList &arguments)
{
    m_process.start(program, arguments);
    return m_process.waitForStarted(10000);
}

bool RunningProgram::terminate(int timeoutMs)
{
    m_process.terminate();
    return m_process.waitForFinished(timeoutMs);
}

} // namespace testsupport
