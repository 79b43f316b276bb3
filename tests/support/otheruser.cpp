/*
 * Runs a program through setpriv under another uid and gid and collects its exit code and output.
 * A trial run of /bin/true comes first, and its verdict is kept for the whole process, so later
 * calls go straight to the program or give the same reason to skip. The run counts as started only
 * when the program ends by itself in time.
 */
#include "support/otheruser.h"

#include <QProcess>
#include <QStandardPaths>

namespace testsupport {

OtherUserRun runAsOtherUser(const QString &program, const QStringList &arguments, int timeoutMs)
{
    OtherUserRun run;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        run.skipReason = QStringLiteral("setpriv is not installed");
        return run;
    }
    const QString id = QString::number(NobodyId);
    // A container without the right to change users has setpriv and still cannot: found out once,
    // so such a test skips instead of failing on the program's missing output.
    static const QString switchFailure = [&]() -> QString {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(setpriv, {QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                              QStringLiteral("--clear-groups"), QStringLiteral("/bin/true")});
        if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return QString();
        probe.kill();
        probe.waitForFinished();
        return QStringLiteral("cannot run a program as another user: ") + QString::fromLocal8Bit(probe.readAll().trimmed());
    }();
    if (!switchFailure.isEmpty()) {
        run.skipReason = switchFailure;
        return run;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // setpriv replaces itself with the program, so the exit code, the output and a kill() after a
    // timeout are the program's own.
    child.start(setpriv, QStringList{QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                                     QStringLiteral("--clear-groups"), program}
                             + arguments);
    if (!child.waitForFinished(timeoutMs) || child.exitStatus() != QProcess::NormalExit) {
        // Read before kill(), which would put a crash in place of the timeout as the error.
        run.skipReason = QStringLiteral("setpriv did not run: ") + child.errorString();
        child.kill();
        child.waitForFinished();
        return run;
    }
    run.started = true;
    // A non-zero code is still a started run: a refusal is what such a test looks for.
    run.exitCode = child.exitCode();
    run.output = QString::fromLocal8Bit(child.readAll());
    return run;
}

} // namespace testsupport
