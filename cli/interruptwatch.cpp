#include "cli/interruptwatch.h"

#include <chrono>

namespace quillmere::cli {

namespace {
// Often enough that a stop feels immediate, seldom enough to cost nothing.
constexpr std::chrono::milliseconds PollInterval{50};
} // namespace

InterruptWatch::InterruptWatch(const std::atomic<bool> &interrupted)
    : m_watch([this, &interrupted](const std::stop_token &ended) {
        while (!ended.stop_requested()) {
            if (interrupted.load()) {
                m_stop.request_stop();
                return;
            }
            std::this_thread::sleep_for(PollInterval);
        }
    })
{
}

} // namespace quillmere::cli
