#pragma once

#include "engine/undo.h"
#include "ui/dialogs.h"

#include <QObject>
#include <QString>

#include <memory>
#include <thread>

class QWidget;

namespace quillmere {

enum class UndoEnd { Refused, Cancelled, Undone };

// Takes back one run for a window: the steps are worked out and carried out on a thread of their
// own (each looks at files on the disk), the window shows the list in between for confirmation
// and afterwards with what became of each step. Everything a person sees goes through Dialogs.
class UndoCommand final : public QObject
{
    Q_OBJECT

public:
    UndoCommand(Dialogs &dialogs, QWidget *window, QObject *parent = nullptr);
    ~UndoCommand() override;
    Q_DISABLE_COPY_MOVE(UndoCommand)

    // Does nothing while an undo is under way.
    void undo(const QString &journalPath);
    bool isBusy() const { return m_busy; }

Q_SIGNALS:
    // The undo has ended: refused, cancelled, or carried out (the run can no longer be undone).
    void finished(quillmere::UndoEnd end);

private:
    void runOffThread(std::function<void()> work, void (UndoCommand::*then)());
    void prepared();
    void executed();
    void end(UndoEnd how);

    Dialogs &m_dialogs;
    QWidget *m_window;
    bool m_busy = false;
    QString m_journalPath;
    QString m_errorText;
    std::unique_ptr<engine::UndoPlan> m_plan;
    std::jthread m_thread; // last: joined before what it uses goes
};

} // namespace quillmere
