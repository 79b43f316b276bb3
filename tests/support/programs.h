#pragma once

// The real programs, started by a test: the processes of a program file, an environment that
// keeps a started program away from the user's desktop, and a program that is ended, together
// with the workers it started, however the test ends.
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/types.h>

namespace testsupport {

// The ids of the processes running this program file (compared by the file they execute, so a
// copy in another folder is another program).
QList<pid_t> processesOf(const QString &program);

// Sends the signal to every process of the program file.
void signalProcessesOf(const QString &program, int signal = SIGTERM);

// The environment of a program started by a test: offscreen, and runtime, configuration and
// home folders of the test's own below root (created here), so nothing of the user's desktop is
// touched or reached.
QProcessEnvironment isolatedEnvironment(const QString &root);

// A program started by a test. When it goes out of scope (also after a failed check) it is
// killed, and so is every process of the worker program files it was told of: a worker it
// started must not outlive the test.
class RunningProgram final
{
public:
    explicit RunningProgram(const QProcessEnvironment &environment,
                            QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel);
    ~RunningProgram();
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    // The workers to end with the program: every process of this program file.
    void endsWithWorkersOf(const QString &workerProgram) { m_workers << workerProgram; }
    // True once the program runs; see errorString() otherwise.
    bool start(const QString &program, const QStringList &arguments = {});
    // Asks the program to end (SIGTERM) and waits for it; false when it did not end in time.
    bool terminate(int timeoutMs = 10000);

    QProcess &process() { return m_process; }
    QProcess::ProcessState state() const { return m_process.state(); }
    QString errorString() const { return m_process.errorString(); }

private:
    QProcess m_process;
    QStringList m_workers;
};

} // namespace testsupport
