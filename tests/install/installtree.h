#pragma once

// Helpers of the installation tests: running the build's own tools, listing an installed tree,
// and starting a program as a user who does not own the installation (as an installed
// Quillmere runs on a desktop).

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <unistd.h>

namespace quillmere::installtest {

// The user a root test runs the installed programs as (nobody on Debian).
inline constexpr uid_t OtherUser = 65534;

struct ToolRun {
    bool started = false;
    int exitCode = -1;
    QByteArray output; // stdout and stderr together
};

inline ToolRun runTool(const QString &program, const QStringList &arguments,
                       const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                       int timeoutMs = 240000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun run;
    run.started = process.waitForStarted(10000);
    if (!run.started)
        return run;
    if (!process.waitForFinished(timeoutMs))
        process.kill();
    process.waitForFinished(10000);
    run.output = process.readAll();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

inline bool isRoot()
{
    return ::geteuid() == 0;
}

// Every entry below root (relative paths, links not followed), with size and mode, so a
// comparison shows any file written, removed or changed in an installed tree.
inline QStringList treeListing(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QDir(root).relativeFilePath(info.filePath()) + QLatin1Char(' ') +
                       QString::number(info.isSymLink() ? 0 : info.size()) + QLatin1Char(' ') +
                       QString::number(int(info.permissions()), 16);
    }
    entries.sort();
    return entries;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hands the folder (and everything below it) to the other user, so a program run as that user
// can use it as its home or working folder. Nothing to do when the test is not root.
inline bool giveToOtherUser(const QString &folder)
{
    if (!isRoot())
        return true;
    const QString id = QString::number(OtherUser);
    return runTool(QStringLiteral("chown"), {QStringLiteral("-R"), id + QLatin1Char(':') + id, folder}).exitCode == 0;
}

// program and arguments, run as the other user when the test is root (through setpriv), else
// as they are. Empty when root and setpriv is missing or may not change users here (a container
// without the capability), found out once with a program that does nothing.
inline QStringList asOtherUser(const QString &program, const QStringList &arguments)
{
    if (!isRoot())
        return QStringList{program} + arguments;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        return {};
    const QString id = QString::number(OtherUser);
    const QStringList prefix{setpriv, QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                             QStringLiteral("--clear-groups")};
    static const bool switches =
        runTool(setpriv, prefix.mid(1) + QStringList{QStringLiteral("/bin/true")}, QProcessEnvironment::systemEnvironment(),
                10000)
            .exitCode == 0;
    if (!switches)
        return {};
    return prefix + QStringList{program} + arguments;
}

// program and arguments, run in a mount namespace of their own in which folder is a read-only
// bind mount of itself; the mount ends with the last process in it. Empty when unshare is missing.
inline QStringList withReadOnlyFolder(const QString &folder, const QString &program, const QStringList &arguments)
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        return {};
    const QString script = QStringLiteral("mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" \"$1\" "
                                          "&& shift && exec \"$@\"");
    return QStringList{unshare, QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                       QStringLiteral("/bin/sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), folder, program} +
           arguments;
}

// Why no read-only bind mount can be made in a mount namespace of its own here; empty when it can.
// unshare may exist and still fail: in a chroot whose root is no mount point ("cannot change root
// filesystem propagation") or in a container without the capability. The case then skips at once
// instead of waiting for a job that never starts.
inline QString readOnlyFolderUnavailable(const QString &folder)
{
    const QStringList probe = withReadOnlyFolder(folder, QStringLiteral("/bin/true"), {});
    if (probe.isEmpty())
        return QStringLiteral("unshare is not installed");
    const ToolRun run = runTool(probe.first(), probe.mid(1), QProcessEnvironment::systemEnvironment(), 10000);
    if (run.exitCode != 0)
        return QStringLiteral("no read-only mount in a namespace of its own: ") +
               QString::fromLocal8Bit(run.output.trimmed());
    return QString();
}

} // namespace quillmere::installtest
