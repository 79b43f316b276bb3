#pragma once

#include "engine/plan.h"
#include "engine/previewrows.h"

#include <QAbstractTableModel>
#include <QLocale>

#include <thread>
#include <vector>

namespace quillmere {

// The preview's rows: per source folder one row with its totals (or why it is refused), then
// its files in the order the run takes them. A tree's folders show only when they would fail.
// Folders arrive in batches, each announced to views as one insertion, so a million rows
// never hold up painting. Sorting orders the files within each source folder: the folders keep
// the job's order and each folder's row stays on top of its files, whichever way the column is
// sorted. A large list is sorted on a thread of its own, the window going on as it was until the
// rows take their new places at once. The filter "only clashes and failures" is the model's too,
// so a million rows are filtered without a proxy mapping each of them.
class PreviewModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The columns of engine::PreviewColumn, in its order.
    enum Column {
        SourceColumn,
        ActionColumn,
        TargetColumn,
        SizeColumn,
        ModifiedColumn,
        TargetSizeColumn, // the file the target has now, for overwrites and kept originals
        TargetModifiedColumn,
        ColumnCount
    };
    enum Role {
        ExportRole = Qt::UserRole, // the text a file for other programs holds: plain bytes, ISO times
        ClashOrFailureRole,        // bool: a clash or a failure, or a folder holding one
        IdenticalRole,             // bool: a file the target holds already, or a folder holding one
        FolderRowRole,             // bool: the row of a source folder
    };

    // Lists of up to this many rows are sorted at once, longer ones on a thread of their own.
    static constexpr qsizetype ForegroundSortRows = 20'000;

    explicit PreviewModel(QObject *parent = nullptr);
    ~PreviewModel() override; // stops a sort still running and waits for its thread
    Q_DISABLE_COPY_MOVE(PreviewModel)

    void setTarget(const engine::TargetPlan &target);
    bool hasTarget() const { return m_hasTarget; }
    const engine::TargetPlan &target() const { return m_target; }

    // A planned folder with what the model shows of it worked out beforehand, on any thread, so
    // that a folder of a million files reaches the window ready to show.
    struct PreparedFolder {
        engine::FolderPlan plan;
        engine::PreviewTotals totals;
        std::vector<int> shownFiles; // the files the preview shows, in the job's order
    };
    static PreparedFolder prepare(engine::FolderPlan plan);

    void appendFolders(std::vector<engine::FolderPlan> folders);
    void appendFolders(std::vector<PreparedFolder> folders);
    int folderCount() const { return int(m_folders.size()); }
    const engine::PreviewTotals &totals() const { return m_totals; }

    // "Only clashes and failures": a folder's row stays with its clashes and failures, a folder
    // without any goes. With it, identical files (which are skipped, neither clash nor failure)
    // may show too.
    void setOnlyClashesAndFailures(bool on);
    bool onlyClashesAndFailures() const { return m_onlyClashesAndFailures; }
    void setAlsoIdentical(bool on);

    // What the roles ClashOrFailureRole and IdenticalRole tell of a row, without a QVariant.
    enum class RowKind { ClashOrFailure, Identical };
    bool rowIs(int row, RowKind kind) const;

    // column -1: the job's order. Rows that arrive later take their places in the order chosen.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // A sort is running on its thread: the rows are still in the order before it.
    bool isSorting() const { return m_sorter.joinable(); }
    void setForegroundSortRows(qsizetype rows) { m_foregroundSortRows = rows; }

    // The files of one folder as a sort reads them: its rows do not change once the folder is in
    // the model, nor does their storage move, so a sort's thread may read them while the model grows.
    struct FolderFiles {
        int folder;
        const engine::PlannedFile *files;
        std::size_t count;
    };
    // The files of one folder in the order to show them, as a sort made them.
    struct SortedFolder {
        int folder;
        std::vector<int> files;
    };

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    // The target or the totals changed: the summary line is due for a refresh.
    void totalsChanged();
    // A sort began on its own thread, or ended (the rows then show in their new order).
    void sortingChanged(bool sorting);

private:
    struct RowRef {
        int folder;
        int file; // -1: the folder's own row
    };
    // Folders [first, end) in the order chosen: at once (true) when they have few rows, else on
    // the sort's own thread (false), whose end takeSorted() sees.
    bool sortFolders(int first);
    void startBackgroundSort(int first);
    void takeSorted(quint64 generation, std::vector<SortedFolder> sorted);
    void placeSorted(std::vector<SortedFolder> sorted);
    // The rows of folders [first, end) as the sort and the filter show them.
    std::vector<RowRef> shownRows(int first) const;
    bool isShown(const RowRef &ref) const;
    // The rows made again from the folders' orders and the filter, in one layout change that
    // carries the selection along.
    void relayout();
    // Folders [first, end): their files, and at most how many rows they have.
    std::vector<FolderFiles> filesOf(int first) const;
    qsizetype foldersRowCount(int first) const;

    bool rowIs(const RowRef &ref, RowKind kind) const;
    QVariant folderData(int folder, int column, int role) const;
    QVariant fileData(const engine::FolderPlan &folder, const engine::PlannedFile &file, int column, int role) const;
    engine::TargetPlan m_target;
    bool m_hasTarget = false;
    std::vector<engine::FolderPlan> m_folders;
    std::vector<engine::PreviewTotals> m_folderTotals;
    std::vector<RowRef> m_rows;
    std::vector<std::vector<int>> m_order; // by folder: the files it shows, in the order chosen
    bool m_onlyClashesAndFailures = false;
    bool m_alsoIdentical = false;
    engine::PreviewTotals m_totals;
    QLocale m_nameLocale;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    qsizetype m_foregroundSortRows = ForegroundSortRows;
    quint64 m_sortGeneration = 0; // a sort's result counts only while no other was asked for since
    int m_unsortedFrom = -1;      // folders from here on arrived while a sort ran; -1: none
    std::jthread m_sorter;
};

} // namespace quillmere
