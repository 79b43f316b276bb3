#pragma once

#include "engine/undo.h"

#include <QDialog>
#include <QString>

class QTreeWidget;

namespace quillmere {

// The list an undo shows: each step with what it will do (or, once carried out, what it did) and
// its path. Before the undo it asks for confirmation ("Undo" / "Cancel"); after it, it only
// reports ("Close"). Both programs show it: the worker after its run, the main window for a run
// picked from the recent ones.
class UndoStepsDialog final : public QDialog
{
    Q_OBJECT

public:
    enum class Stage { Confirm, Report };

    UndoStepsDialog(const engine::UndoPlan &undo, Stage stage, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(UndoStepsDialog)

    QTreeWidget *list() const { return m_list; }

private:
    QTreeWidget *m_list;
};

// The recent runs of a reports folder that can be undone, newest first (date, target, files); the
// path of the journal chosen, through selectedJournal() once accepted.
class RecentRunsDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit RecentRunsDialog(const QString &reportsFolder, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(RecentRunsDialog)

    bool isEmpty() const;
    QString selectedJournal() const;
    QTreeWidget *list() const { return m_list; }

private:
    QTreeWidget *m_list;
};

} // namespace quillmere
