/*
 * Keeps the last progress and state, and broadcasts both on the session bus at each change. The
 * values are stored before sending, so the getters are right even without a bus.
 */
#include "platform/taskbarprogress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>

namespace quillmere::platform {

LauncherEntryProgress::LauncherEntryProgress(const QString &desktopFileName)
    : m_appUri(QStringLiteral("application://") + desktopFileName)
{
}

void LauncherEntryProgress::setProgress(int value, State state)
{
    m_value = std::clamp(value, 0, 100);
    m_state = state;
    publish();
}

void LauncherEntryProgress::publish() const
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return; // no desktop session to show it: nothing to do
    QDBusMessage signal =
        QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/quillmere"),
                                   QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    // 45 is sent as 0.45. The state None still sends the number, but marks it as not visible.
    const QVariantMap properties{
        {QStringLiteral("progress"), m_value / 100.0},
        {QStringLiteral("progress-visible"), m_state == State::Normal},
    };
    // The order is part of the signal: first the application's address, then the properties.
    signal << m_appUri << properties;
    bus.send(signal);
}

} // namespace quillmere::platform
