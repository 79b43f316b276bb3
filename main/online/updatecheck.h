#pragma once

#include "common/identity.h"
#include "main/online/webclient.h"

#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace quillmere {

// The update endpoint's path on the maker's host, and the time limits of each of its requests.
inline constexpr const char *UpdateEndpointPath = "/php/check2.php";
inline constexpr int UpdateCheckTimeoutMs = 10000;

// What one check sends and compares with.
struct UpdateCheckRequest {
    FormFields fields;  // cmd, appname, version, os, local (updateCheckFields)
    QString appVersion; // the running program's "major.minor"
    QString today;      // today's date text (todayDateText)
    int timeoutMs = UpdateCheckTimeoutMs;
};

// What the window learns when the check has ended.
struct UpdateCheckResult {
    bool updateAvailable = false;
    QString newVersion;
    QString downloadUrl;
    int showUpdate = 1; // the ShowUpdate value the check read at its start
    bool failed = false;
};

// cmd=check, appname, version, os (the system's one-line description), local (the user's locale).
FormFields updateCheckFields(const ProgramIdentity &identity);

// The whole check, synchronously on the calling thread: reads the per-user store, asks the
// endpoint (https, then http) unless notifications are off or today's checks are used up,
// counts a valid reply and decides whether the popup is due. Never reports anything to the user.
UpdateCheckResult runUpdateCheck(const UpdateCheckRequest &request);

// runUpdateCheck on a thread of its own. The result is published with release order once the
// check has ended; isFinished() reads it with acquire order, after which result() may be read.
class BackgroundUpdateCheck final
{
public:
    explicit BackgroundUpdateCheck(UpdateCheckRequest request);
    // Asks a running check to give up and waits for its thread (a post notices within 50 ms).
    ~BackgroundUpdateCheck();
    Q_DISABLE_COPY_MOVE(BackgroundUpdateCheck)

    void start();
    bool isStarted() const { return m_thread != nullptr; }
    bool isFinished() const { return m_finished.load(std::memory_order_acquire); }
    const UpdateCheckResult &result() const { return m_result; }

private:
    UpdateCheckRequest m_request;
    UpdateCheckResult m_result;
    std::atomic<bool> m_finished{false};
    // A QThread rather than a std::jthread: the check's network manager, reply and timers live on
    // this thread and run its event loop, and postForm gives up on the thread's interruption.
    std::unique_ptr<QThread> m_thread;
};

} // namespace quillmere
