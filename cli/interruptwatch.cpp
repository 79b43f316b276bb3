#include "cli/interruptwatch.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quillmere::cli {

namespace {
// Often enough that a stop feels immediate, seldom enough to cost nothing.
constexpr std::chrono::milliseconds PollInterval{50};
} // namespace

InterruptWatch::InterruptWatch(const std::atomic<bool> &interrupted)
    : m_watch([this, &interrupted](const std::stop_token &ended) {
        // A signal handler cannot wake a thread, so the flag is looked at between waits; the
        // watch's own end wakes it at once, and the command does not wait out a poll to exit.
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        while (!wake.wait_for(lock, ended, PollInterval, [&interrupted] { return interrupted.load(); })) {
            if (ended.stop_requested())
                return;
        }
        m_stop.request_stop();
    })
{
}

} // namespace quillmere::cli
