#pragma once

#include <QtGlobal>

#include <atomic>
#include <stop_token>
#include <thread>

namespace quillmere::cli {

// Turns the flag a signal handler sets (the one thing a handler may safely touch) into a stop
// request the engine understands: a thread looks at the flag until the watch goes.
class InterruptWatch final
{
public:
    explicit InterruptWatch(const std::atomic<bool> &interrupted);
    Q_DISABLE_COPY_MOVE(InterruptWatch)

    std::stop_token token() const { return m_stop.get_token(); }

private:
    std::stop_source m_stop;
    std::jthread m_watch; // last: joined before the stop source goes
};

} // namespace quillmere::cli
