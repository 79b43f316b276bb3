/*
 * Drives a background check from a timer and turns its result into a menu state and, when due, a
 * popup. The first tick starts the worker and later ones poll it; the tick that finds it finished
 * stops the timer, so the result is handled once. The worker touches no widget, since the menu
 * item and popup are handled here.
 */
#include "main/online/updatenotifier.h"

#include "main/online/updatestore.h"

#include <QAction>

namespace quillmere {

Q_LOGGING_CATEGORY(lcUpdate, "quillmere.update", QtWarningMsg)

UpdateNotifier::UpdateNotifier(UpdateCheckRequest request, QAction *menuItem, const QString &productName, Shell &shell,
                               QObject *parent, int tickMs, UpdatePopupTimings popupTimings)
    : QObject(parent)
    , m_check(std::move(request))
    , m_menuItem(menuItem)
    , m_productName(productName)
    , m_shell(shell)
    , m_popupTimings(popupTimings)
{
    if (m_menuItem) {
        m_menuItem->setChecked(true);
        m_menuItem->setEnabled(false);
    }
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &UpdateNotifier::tick);
    m_timer.start();
}

// The popup goes first, the check's thread is stopped and joined by BackgroundUpdateCheck.
UpdateNotifier::~UpdateNotifier() = default;

void UpdateNotifier::tick()
{
    if (!m_check.isStarted()) {
        m_check.start();
        return;
    }
    if (!m_check.isFinished())
        return;
    m_timer.stop();
    const UpdateCheckResult &result = m_check.result();
    // The QPointer reads null if the menu item was destroyed while the check ran.
    if (m_menuItem) {
        m_menuItem->setEnabled(true);
        // Only a stored 0 removes the check mark set by the constructor; other values leave it.
        if (result.showUpdate == 0)
            m_menuItem->setChecked(false);
    }
    qCInfo(lcUpdate) << "update check ended:" << (result.failed ? "failed" : "answered") << "version"
                     << result.newVersion << "popup" << result.updateAvailable;
    if (!result.updateAvailable)
        return;
    m_popup =
        std::make_unique<UpdatePopup>(m_productName, result.newVersion, result.downloadUrl, m_shell, m_popupTimings);
    // Connecting after construction is early enough, because the popup unfolds from a timer once
    // the event loop runs again.
    connect(m_popup.get(), &UpdatePopup::unfolded, this,
            [this] { qCInfo(lcUpdate) << "update popup shown at" << m_popup->geometry(); });
}

UpdateCheckRequest updateCheckRequest(const ProgramIdentity &identity)
{
    // The values follow the member order of UpdateCheckRequest. Version and date are both QString,
    // so swapping them would still compile.
    return {updateCheckFields(identity), identity.appVersion, todayDateText(), UpdateCheckTimeoutMs};
}

void storeUpdateNotifications(bool on)
{
    UpdateStore().writeShowUpdate(on);
}

} // namespace quillmere
