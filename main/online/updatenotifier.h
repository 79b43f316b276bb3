#pragma once

#include "main/online/updatecheck.h"
#include "main/online/updatepopup.h"

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QAction;

namespace quillmere {

// "quillmere.update": the check's end and the popup's appearance, at info level (off unless
// QT_LOGGING_RULES asks for it), so a test can watch the real program.
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)

class Shell;

// The main window's side of the update check: a one-second timer whose first tick starts the
// check on its own thread and whose later ticks look whether it has ended. Then the "Update
// Notifications" item becomes usable (unchecked when notifications were off) and, when a new
// version was reported, the popup appears. Made by the main window at start, a child of it.
class UpdateNotifier final : public QObject
{
    Q_OBJECT

public:
    // The item is kept checked and disabled until the check has ended.
    UpdateNotifier(UpdateCheckRequest request, QAction *menuItem, const QString &productName, Shell &shell,
                   QObject *parent, int tickMs = 1000, UpdatePopupTimings popupTimings = {});
    ~UpdateNotifier() override;
    Q_DISABLE_COPY_MOVE(UpdateNotifier)

    bool isWatching() const { return m_timer.isActive(); }
    const BackgroundUpdateCheck &check() const { return m_check; }
    UpdatePopup *popup() const { return m_popup.get(); }

private:
    void tick();

    BackgroundUpdateCheck m_check;
    QPointer<QAction> m_menuItem;
    QString m_productName;
    Shell &m_shell;
    UpdatePopupTimings m_popupTimings;
    QTimer m_timer;
    std::unique_ptr<UpdatePopup> m_popup;
};

// The request of this run's check: the program's fields, its version and today's date text.
UpdateCheckRequest updateCheckRequest(const ProgramIdentity &identity);

// "Update Notifications" was clicked: its new check state is written to ShowUpdate for later runs.
void storeUpdateNotifications(bool on);

} // namespace quillmere
