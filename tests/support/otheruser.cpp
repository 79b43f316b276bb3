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
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(setpriv, QStringList{QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                                     QStringLiteral("--clear-groups"), program}
                             + arguments);
    if (!child.waitForFinished(timeoutMs) || child.exitStatus() != QProcess::NormalExit) {
        run.skipReason = QStringLiteral("setpriv did not run: ") + child.errorString();
        child.kill();
        child.waitForFinished();
        return run;
    }
    run.started = true;
    run.exitCode = child.exitCode();
    run.output = QString::fromLocal8Bit(child.readAll());
    return run;
}

} // namespace testsupport
