#pragma once

// Doubles for what the worker reaches outside the process: the trash, the taskbar progress and
// the close-request listener.
#include "platform/closerequest.h"
#include "platform/taskbarprogress.h"
#include "platform/trash.h"

#include <QByteArrayList>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace testsupport {

// Refuses every item (or takes none away when `refuse` is off: it only records). Called from
// the run's thread; read it once the run has finished.
class FakeTrash final : public quillmere::platform::Trash
{
public:
    quillmere::platform::TrashResult moveToTrash(const QByteArray &path) override
    {
        const QMutexLocker lock(&m_mutex);
        m_asked << path;
        if (refuse)
            return quillmere::platform::Failure{0, errorText};
        return quillmere::platform::TrashEntry();
    }

    QByteArrayList asked() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_asked;
    }

    bool refuse = true;
    QString errorText; // what the refusal says; may be empty

private:
    mutable QMutex m_mutex;
    QByteArrayList m_asked;
};

class FakeTaskbar final : public quillmere::platform::TaskbarProgress
{
public:
    int value() const override { return m_value; }
    State state() const override { return m_state; }
    void setProgress(int value, State state) override
    {
        m_value = std::clamp(value, 0, 100);
        m_state = state;
    }

private:
    int m_value = 0;
    State m_state = State::None;
};

// Requests arrive when the test calls requestClose(); listen() answers `listening`.
class FakeCloseRequests final : public quillmere::platform::CloseRequestSource
{
public:
    bool listen() override
    {
        ++listenCalls;
        return listening;
    }
    void requestClose() { Q_EMIT closeRequested(); }

    bool listening = true;
    int listenCalls = 0;
};

} // namespace testsupport
