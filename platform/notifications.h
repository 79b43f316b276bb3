#pragma once

#include <QObject>
#include <QString>

namespace quillmere::platform {

// One desktop notification: a summary line, a body and one action button.
struct Notification {
    QString appName;
    QString desktopEntry; // the launcher's id, so the desktop shows the right icon and groups it
    QString summary;
    QString body;
    QString actionLabel; // empty: no button
};

// Shows notifications on the desktop. Where the desktop has no notification service nothing is
// shown and nothing is reported: a notification is a courtesy, never needed to go on.
class Notifications : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void show(const Notification &notification) = 0;

Q_SIGNALS:
    // The user chose the action button of the last notification shown.
    void actionInvoked();
};

// org.freedesktop.Notifications on the session bus, called without waiting for its answer.
class DesktopNotifications final : public Notifications
{
    Q_OBJECT

public:
    explicit DesktopNotifications(QObject *parent = nullptr);

    void show(const Notification &notification) override;

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);

private:
    uint m_lastId = 0;
    bool m_listening = false;
};

} // namespace quillmere::platform
