/*
 * Sends a desktop notification as an asynchronous D-Bus call and turns a click on its button into
 * a Qt signal. show() subscribes to the service's action signal before it sends; the reply arrives
 * later through the event loop and leaves its id in m_lastId, against which onActionInvoked()
 * checks incoming actions.
 */
#include "platform/notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace quillmere::platform {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString ActionKey = QStringLiteral("show");
constexpr int ServerDefaultTimeout = -1;

} // namespace

DesktopNotifications::DesktopNotifications(QObject *parent)
    : Notifications(parent)
{
}

void DesktopNotifications::show(const Notification &notification)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (!m_listening) {
        // A failed subscription leaves m_listening false, so the next show() tries again; once it
        // holds, it is not repeated.
        m_listening = bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                                  SLOT(onActionInvoked(uint, QString)));
    }
    QStringList actions;
    // Keys and labels alternate in this list: the label "Open" gives {"show", "Open"}, and "show"
    // is what comes back on a click.
    if (!notification.actionLabel.isEmpty())
        actions << ActionKey << notification.actionLabel;
    QVariantMap hints;
    if (!notification.desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), notification.desktopEntry);
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    call << notification.appName << uint(0) << QString() << notification.summary << notification.body << actions
         << hints << ServerDefaultTimeout;
    // Without a service the call fails (or times out) later, quietly: nothing waits for it.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        const QDBusPendingReply<uint> reply = *finished;
        if (!reply.isError())
            m_lastId = reply.value();
        finished->deleteLater();
    });
}

void DesktopNotifications::onActionInvoked(uint id, const QString &actionKey)
{
    // The service's signal also reports other programs' notifications, so the id has to match; 0
    // means no reply has arrived yet.
    if (id != 0 && id == m_lastId && actionKey == ActionKey)
        Q_EMIT actionInvoked();
}

} // namespace quillmere::platform
