/*
 * Runs an undo as a chain that alternates between a worker thread and this object's thread:
 * prepare, confirm, execute, report. Each piece of work ends by queueing the next member function,
 * which joins the worker before it touches m_plan or m_errorText, so the threads use these in turn
 * without a lock. m_busy spans the whole chain, and its ways out go through end().
 */
#include "ui/undocommand.h"

#include "common/translation.h"
#include "ui/undodialogs.h"

#include <QPointer>

namespace quillmere {

UndoCommand::UndoCommand(Dialogs &dialogs, QWidget *window, QObject *parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_window(window)
{
}

UndoCommand::~UndoCommand()
{
    // The work takes no stop token, so this waits until a preparation or an undo under way has
    // finished.
    if (m_thread.joinable())
        m_thread.join();
}

void UndoCommand::undo(const QString &journalPath)
{
    if (m_busy)
        return;
    m_busy = true;
    m_journalPath = journalPath;
    runOffThread([this] { m_plan = engine::UndoPlan::prepare(m_journalPath, &m_errorText); }, &UndoCommand::prepared);
}

void UndoCommand::runOffThread(std::function<void()> work, void (UndoCommand::*then)())
{
    if (m_thread.joinable())
        m_thread.join();
    // The follow-up is queued, not called, so that it runs on this object's thread, where dialogs
    // may be shown.
    m_thread = std::jthread([this, work = std::move(work), then] {
        work();
        QMetaObject::invokeMethod(this, then, Qt::QueuedConnection);
    });
}

void UndoCommand::prepared()
{
    m_thread.join();
    if (!m_plan) {
        m_dialogs.showMessage(m_window, {m_errorText, MessageKind::Warning, {DialogButton::OK}, {}, {}});
        end(UndoEnd::Refused);
        return;
    }
    UndoStepsDialog confirmation(*m_plan, UndoStepsDialog::Stage::Confirm, m_window);
    if (m_dialogs.runModal(confirmation) != QDialog::Accepted) {
        m_plan.reset(); // lets go of the journal: the run can be undone later
        end(UndoEnd::Cancelled);
        return;
    }
    runOffThread([this] { m_plan->execute(); }, &UndoCommand::executed);
}

void UndoCommand::executed()
{
    m_thread.join();
    UndoStepsDialog report(*m_plan, UndoStepsDialog::Stage::Report, m_window);
    m_dialogs.runModal(report);
    const int left = m_plan->notTakenBack();
    if (left > 0)
        m_dialogs.showMessage(m_window, {translateText("%1 item(s) could not be taken back.").arg(left),
                                         MessageKind::Warning,
                                         {DialogButton::OK},
                                         {},
                                         {}});
    m_plan.reset();
    end(UndoEnd::Undone);
}

void UndoCommand::end(UndoEnd how)
{
    // Cleared before the signal, so a slot connected to it can start the next undo at once.
    m_busy = false;
    Q_EMIT finished(how);
}

} // namespace quillmere
