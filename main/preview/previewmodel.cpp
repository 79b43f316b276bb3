#include "main/preview/previewmodel.h"

#include "common/sizetext.h"
#include "common/translation.h"
#include "platform/filesystem.h"

#include <QFile>
#include <QFont>

namespace quillmere {

using engine::FileAction;
using engine::FolderPlan;
using engine::PlannedFile;
using engine::PreviewColumn;

namespace {

engine::CellForm formOf(int role)
{
    return role == PreviewModel::ExportRole ? engine::CellForm::Export : engine::CellForm::Display;
}

template <typename T>
int compare(const T &left, const T &right)
{
    return left < right ? -1 : (right < left ? 1 : 0);
}

static_assert(PreviewModel::ColumnCount == engine::PreviewColumnCount);
static_assert(int(PreviewColumn::TargetModified) == PreviewModel::TargetModifiedColumn);

} // namespace

PreviewModel::PreviewModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_nameOrder(languageLocale())
{
    m_nameOrder.setNumericMode(true);
}

void PreviewModel::setTarget(const engine::TargetPlan &target)
{
    m_target = target;
    m_hasTarget = true;
    Q_EMIT totalsChanged();
}

void PreviewModel::appendFolders(std::vector<FolderPlan> folders)
{
    if (folders.empty())
        return;
    std::vector<RowRef> rows;
    for (size_t i = 0; i < folders.size(); ++i) {
        const int folder = int(m_folders.size() + i);
        rows.push_back({folder, -1});
        const std::vector<PlannedFile> &files = folders[i].files;
        for (size_t file = 0; file < files.size(); ++file) {
            if (engine::isPreviewRow(files[file]))
                rows.push_back({folder, int(file)});
        }
    }
    const int first = int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    for (FolderPlan &folder : folders) {
        m_folderTotals.push_back(engine::totalsOf(folder));
        m_totals.add(m_folderTotals.back());
        m_folders.push_back(std::move(folder));
    }
    m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    endInsertRows();
    Q_EMIT totalsChanged();
}

bool PreviewModel::lessThan(int left, int right, int column) const
{
    const RowRef &l = m_rows[size_t(left)];
    const RowRef &r = m_rows[size_t(right)];
    if (l.file < 0 || r.file < 0) // folder rows: by the job's order
        return l.folder < r.folder;
    const PlannedFile &a = m_folders[size_t(l.folder)].files[size_t(l.file)];
    const PlannedFile &b = m_folders[size_t(r.folder)].files[size_t(r.file)];
    int order = 0;
    switch (column) {
    case SourceColumn:
        // A source folder's files together, in the job's order of its folders.
        order = l.folder == r.folder ? compareNames(a.sourcePath, b.sourcePath) : compare(l.folder, r.folder);
        break;
    case ActionColumn:
        order = compare(int(a.action), int(b.action));
        break;
    case TargetColumn:
        break; // the target name decides below
    case SizeColumn:
        order = compare(a.isFolder ? -1 : a.size, b.isFolder ? -1 : b.size);
        break;
    case ModifiedColumn:
        order = compare(a.modified, b.modified);
        break;
    case TargetSizeColumn:
        order =
            compare(engine::hasExistingFile(a) ? a.existingSize : -1, engine::hasExistingFile(b) ? b.existingSize : -1);
        break;
    case TargetModifiedColumn:
        order = compare(engine::hasExistingFile(a) ? a.existingModified : -1,
                        engine::hasExistingFile(b) ? b.existingModified : -1);
        break;
    default:
        break;
    }
    if (order == 0)
        order = compareNames(a.targetPath, b.targetPath);
    return order < 0;
}

int PreviewModel::compareNames(const QByteArray &left, const QByteArray &right) const
{
    // People count file2 before file10; names the collator holds equal still need one order.
    const int order = m_nameOrder.compare(QFile::decodeName(left), QFile::decodeName(right));
    return order != 0 ? order : compare(left, right);
}

int PreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const RowRef &ref = m_rows[size_t(index.row())];
    if (role == FolderRowRole)
        return ref.file < 0;
    if (ref.file < 0)
        return folderData(ref.folder, index.column(), role);
    const FolderPlan &folder = m_folders[size_t(ref.folder)];
    return fileData(folder, folder.files[size_t(ref.file)], index.column(), role);
}

QVariant PreviewModel::folderData(int folder, int column, int role) const
{
    const FolderPlan &plan = m_folders[size_t(folder)];
    const engine::PreviewTotals &totals = m_folderTotals[size_t(folder)];
    if (role == ClashOrFailureRole)
        return totals.clashes > 0 || totals.failures > 0;
    if (role == IdenticalRole)
        return totals.identical > 0;
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role != Qt::DisplayRole && role != ExportRole && role != Qt::ToolTipRole)
        return {};
    return engine::folderCell(plan, totals, PreviewColumn(column), formOf(role));
}

QVariant PreviewModel::fileData(const FolderPlan &folder, const PlannedFile &file, int column, int role) const
{
    if (role == ClashOrFailureRole)
        return engine::isClash(file.action) || file.action == FileAction::Fail;
    if (role == IdenticalRole)
        return file.action == FileAction::Identical;
    if (role != Qt::DisplayRole && role != ExportRole && role != Qt::ToolTipRole)
        return {};
    return engine::fileCell(folder, file, PreviewColumn(column), formOf(role));
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount ||
        (role != Qt::DisplayRole && role != ExportRole))
        return {};
    return engine::previewColumnCaption(PreviewColumn(section));
}

PreviewFilterModel::PreviewFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void PreviewFilterModel::setSourceModel(QAbstractItemModel *model)
{
    m_preview = qobject_cast<const PreviewModel *>(model);
    Q_ASSERT(m_preview || !model);
    QSortFilterProxyModel::setSourceModel(model);
}

void PreviewFilterModel::setOnlyClashesAndFailures(bool on)
{
    if (on == m_onlyClashesAndFailures)
        return;
    m_onlyClashesAndFailures = on;
    invalidateRowsFilter();
}

void PreviewFilterModel::setAlsoIdentical(bool on)
{
    if (on == m_alsoIdentical)
        return;
    m_alsoIdentical = on;
    if (m_onlyClashesAndFailures)
        invalidateRowsFilter();
}

bool PreviewFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_onlyClashesAndFailures)
        return true;
    const QModelIndex row = m_preview->index(sourceRow, 0, sourceParent);
    return row.data(PreviewModel::ClashOrFailureRole).toBool() ||
           (m_alsoIdentical && row.data(PreviewModel::IdenticalRole).toBool());
}

bool PreviewFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // A descending sort asks lessThan(right, left): the folder order is turned round here so
    // that it comes out as the job's order both ways.
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    const int leftFolder = m_preview->folderOf(left.row());
    const int rightFolder = m_preview->folderOf(right.row());
    if (leftFolder != rightFolder)
        return ascending ? leftFolder < rightFolder : leftFolder > rightFolder;
    const bool leftIsFolder = m_preview->isFolderRow(left.row());
    const bool rightIsFolder = m_preview->isFolderRow(right.row());
    if (leftIsFolder != rightIsFolder)
        return ascending ? leftIsFolder : rightIsFolder;
    return m_preview->lessThan(left.row(), right.row(), left.column());
}

} // namespace quillmere
