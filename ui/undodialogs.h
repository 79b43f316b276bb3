#pragma once

#include "engine/undo.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <thread>

class QLabel;
class QPushButton;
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
// path of the journal chosen, through selectedJournal() once accepted. The journals are read on a
// thread of the dialog's own (a large run's journal is many megabytes), each run showing as soon
// as it is read.
class RecentRunsDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit RecentRunsDialog(const QString &reportsFolder, QWidget *parent = nullptr);
    ~RecentRunsDialog() override; // stops reading and waits for its thread
    Q_DISABLE_COPY_MOVE(RecentRunsDialog)

    // No journal at all; known at once, before any is read.
    bool isEmpty() const;
    // The journals are still being read.
    bool isReading() const { return m_reader.joinable(); }
    QString selectedJournal() const;
    QTreeWidget *list() const { return m_list; }

private:
    void addRun(const QString &journal, const QString &started, const QString &target, qint64 files);
    void finishReading();

    QStringList m_journals;
    QTreeWidget *m_list;
    QLabel *m_nothing;
    QPushButton *m_undoButton;
    std::jthread m_reader;
};

} // namespace quillmere
