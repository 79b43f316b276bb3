#pragma once

// Root passes every permission check, so a test that needs a refusal runs a program as another
// user (nobody) through setpriv.
#include <QString>
#include <QStringList>

namespace testsupport {

struct OtherUserRun {
    bool started = false;   // false: no setpriv, or it could not run; skip the test then
    int exitCode = -1;
    QString output;         // standard output and error together
    QString skipReason;     // why it did not start
};

// The uid and gid the program runs with.
inline constexpr unsigned NobodyId = 65534;

// Runs program with arguments as NobodyId (no supplementary groups), waits up to timeoutMs.
OtherUserRun runAsOtherUser(const QString &program, const QStringList &arguments, int timeoutMs = 30000);

} // namespace testsupport
