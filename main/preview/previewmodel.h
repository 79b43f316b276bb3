#pragma once

#include "engine/plan.h"
#include "engine/previewrows.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QSortFilterProxyModel>

#include <vector>

namespace quillmere {

// The preview's rows: per source folder one row with its totals (or why it is refused), then
// its files in the order the run takes them. A tree's folders show only when they would fail.
// Folders arrive in batches, each announced to views as one insertion, so a million rows
// never hold up painting.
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

    explicit PreviewModel(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(PreviewModel)

    void setTarget(const engine::TargetPlan &target);
    bool hasTarget() const { return m_hasTarget; }
    const engine::TargetPlan &target() const { return m_target; }

    void appendFolders(std::vector<engine::FolderPlan> folders);
    int folderCount() const { return int(m_folders.size()); }
    const engine::PreviewTotals &totals() const { return m_totals; }

    // For sorting without a detour through texts: the source folder a row belongs to, whether it
    // is that folder's own row, and the order of two file rows by a column's value.
    int folderOf(int row) const { return m_rows[size_t(row)].folder; }
    bool isFolderRow(int row) const { return m_rows[size_t(row)].file < 0; }
    bool lessThan(int left, int right, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    // The target or the totals changed: the summary line is due for a refresh.
    void totalsChanged();

private:
    struct RowRef {
        int folder;
        int file; // -1: the folder's own row
    };

    QVariant folderData(int folder, int column, int role) const;
    QVariant fileData(const engine::FolderPlan &folder, const engine::PlannedFile &file, int column, int role) const;
    // Names in the window language's order, with runs of digits compared as numbers.
    int compareNames(const QByteArray &left, const QByteArray &right) const;

    engine::TargetPlan m_target;
    bool m_hasTarget = false;
    std::vector<engine::FolderPlan> m_folders;
    std::vector<engine::PreviewTotals> m_folderTotals;
    std::vector<RowRef> m_rows;
    engine::PreviewTotals m_totals;
    QCollator m_nameOrder;
};

// Sorting and the filter "only clashes and failures" over the preview's rows. Sorting orders the
// files within each source folder: the folders keep the job's order and each folder's row stays
// on top of its files, whichever way the column is sorted.
class PreviewFilterModel final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit PreviewFilterModel(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(PreviewFilterModel)

    void setSourceModel(QAbstractItemModel *model) override; // a PreviewModel
    void setOnlyClashesAndFailures(bool on);
    bool onlyClashesAndFailures() const { return m_onlyClashesAndFailures; }
    // With only clashes and failures shown, identical files (which are skipped, neither clash nor
    // failure) are shown too.
    void setAlsoIdentical(bool on);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    const PreviewModel *m_preview = nullptr;
    bool m_onlyClashesAndFailures = false;
    bool m_alsoIdentical = false;
};

} // namespace quillmere
