/*
 * Presents planned folders as a flat table, each folder row followed by its files, and keeps it
 * sorted and filtered. m_folders holds the plans in order of arrival, m_order the file order
 * within each folder, and m_rows the visible rows that shownRows derives from them. A sort
 * replaces entries of m_order, a filter changes a flag, and relayout then rebuilds m_rows. Long
 * sorts run on a std::jthread and return through takeSorted on the model's thread, where a
 * generation number tells whether the result is still wanted.
 */
#include "main/preview/previewmodel.h"

#include "common/sizetext.h"
#include "common/translation.h"
#include "platform/filesystem.h"

#include <QCollator>
#include <QFile>
#include <QFont>

#include <algorithm>
#include <memory>
#include <optional>

namespace quillmere {

using engine::FileAction;
using engine::FolderPlan;
using engine::PlannedFile;
using engine::PreviewColumn;

namespace {

engine::CellForm formOf(int role)
{
    // Every role but ExportRole, tool tips included, gets the display form.
    return role == PreviewModel::ExportRole ? engine::CellForm::Export : engine::CellForm::Display;
}

template <typename T>
int compare(const T &left, const T &right)
{
    // Needs only operator<: compare(3, 5) gives -1, compare(5, 3) gives 1 and compare(5, 5) gives
    // 0.
    return left < right ? -1 : (right < left ? 1 : 0);
}

// Column numbers are cast straight to PreviewColumn, so both enumerations must keep the same
// order. These checks pin the count and the position of one column.
static_assert(PreviewModel::ColumnCount == engine::PreviewColumnCount);
static_assert(int(PreviewColumn::TargetModified) == PreviewModel::TargetModifiedColumn);

using FolderFiles = PreviewModel::FolderFiles;

// Two files of one folder by a column's value, equal values by the target name (names in the
// window language's order, runs of digits compared as numbers). Once the sort is no longer
// wanted every pair compares equal, which ends it at once.
class FileOrder final
{
public:
    // Keeps a pointer and references instead of copies, so the folder's files, the collator and
    // the stop token must outlive the sort.
    FileOrder(const FolderFiles &folder, int column, Qt::SortOrder order, const QCollator &names,
              const std::stop_token &stop)
        : m_files(folder.files)
        , m_column(column)
        , m_descending(order == Qt::DescendingOrder)
        , m_names(names)
        , m_stop(stop)
    {
    }

    bool operator()(int left, int right) const
    {
        if (m_stop.stop_requested())
            return false;
        const int order = compareFiles(m_files[left], m_files[right]);
        // Descending order flips the tie-break by target name as well. Files that still compare
        // equal keep the job's order both ways, because the sort is stable.
        return m_descending ? order > 0 : order < 0;
    }

private:
    int compareFiles(const PlannedFile &a, const PlannedFile &b) const
    {
        int order = 0;
        switch (m_column) {
        case PreviewModel::SourceColumn:
            order = compareNames(a.sourcePath, b.sourcePath);
            break;
        case PreviewModel::ActionColumn:
            // Actions sort by their enumeration value, not by the text shown for them.
            order = compare(int(a.action), int(b.action));
            break;
        case PreviewModel::SizeColumn:
            // A folder entry counts as -1, so in ascending order it comes before an empty file,
            // whose size is 0.
            order = compare(a.isFolder ? -1 : a.size, b.isFolder ? -1 : b.size);
            break;
        case PreviewModel::ModifiedColumn:
            order = compare(a.modifiedMs(), b.modifiedMs());
            break;
        case PreviewModel::TargetSizeColumn:
            // Where no file exists at the target, -1 stands in for the size, which keeps such rows
            // apart from an existing file of 0 bytes.
            order = compare(engine::hasExistingFile(a) ? a.existingSize : -1,
                            engine::hasExistingFile(b) ? b.existingSize : -1);
            break;
        case PreviewModel::TargetModifiedColumn:
            order = compare(engine::hasExistingFile(a) ? a.existingModified : -1,
                            engine::hasExistingFile(b) ? b.existingModified : -1);
            break;
        default:
            break; // the target name decides below
        }
        return order != 0 ? order : compareNames(a.targetPath, b.targetPath);
    }

    int compareNames(const QByteArray &left, const QByteArray &right) const
    {
        // Names the collator holds equal still need one order.
        const int order = m_names.compare(QFile::decodeName(left), QFile::decodeName(right));
        return order != 0 ? order : compare(left, right);
    }

    const PlannedFile *m_files;
    const int m_column;
    const bool m_descending;
    const QCollator &m_names;
    const std::stop_token &m_stop;
};

// Each folder's shown files in the order asked for (column -1: the job's order). Runs on any
// thread: it reads only the rows given.
std::vector<PreviewModel::SortedFolder> sortedFolders(const std::vector<FolderFiles> &folders, int column,
                                                      Qt::SortOrder order, const QLocale &locale,
                                                      const std::stop_token &stop)
{
    // The job's order compares nothing: no collator is made for it.
    std::optional<QCollator> names;
    if (column >= 0) {
        names.emplace(locale);
        // With numeric mode "file2" sorts before "file10"; by plain characters it would come
        // after.
        names->setNumericMode(true);
    }
    std::vector<PreviewModel::SortedFolder> sorted;
    sorted.reserve(folders.size());
    for (const FolderFiles &folder : folders) {
        // A stopped sort returns fewer folders than it was given, so its caller must test the
        // token before using the result. A default-made token never asks for a stop, and
        // foreground callers get one entry for each folder.
        if (stop.stop_requested())
            break;
        PreviewModel::SortedFolder each{folder.folder, {}};
        // The list holds indexes into the plan's files, not copies. If the second of three files
        // is no preview row, it starts as 0, 2.
        for (std::size_t file = 0; file < folder.count; ++file) {
            if (engine::isPreviewRow(folder.files[file]))
                each.files.push_back(int(file));
        }
        // Each folder is sorted by itself, so files stay under their folder and the folders keep
        // the job's order.
        if (names)
            std::stable_sort(each.files.begin(), each.files.end(), FileOrder(folder, column, order, *names, stop));
        sorted.push_back(std::move(each));
    }
    return sorted;
}

} // namespace

PreviewModel::PreviewModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_nameLocale(languageLocale())
{
}

PreviewModel::~PreviewModel() = default;

void PreviewModel::setTarget(const engine::TargetPlan &target)
{
    m_target = target;
    m_hasTarget = true;
    Q_EMIT totalsChanged();
}

// Works from the plan alone and touches no member of the model. The folder index 0 is a
// placeholder, since only the file list of the result is kept.
PreviewModel::PreparedFolder PreviewModel::prepare(FolderPlan plan)
{
    PreparedFolder prepared;
    prepared.totals = engine::totalsOf(plan);
    const FolderFiles files{0, plan.files.data(), plan.files.size()};
    prepared.shownFiles =
        std::move(sortedFolders({files}, -1, Qt::AscendingOrder, QLocale(), std::stop_token()).front().files);
    // The plan is moved last: the totals and the file pointer above read it while it is still in
    // place.
    prepared.plan = std::move(plan);
    return prepared;
}

void PreviewModel::appendFolders(std::vector<FolderPlan> folders)
{
    std::vector<PreparedFolder> prepared;
    prepared.reserve(folders.size());
    for (FolderPlan &folder : folders)
        prepared.push_back(prepare(std::move(folder)));
    appendFolders(std::move(prepared));
}

void PreviewModel::appendFolders(std::vector<PreparedFolder> folders)
{
    if (folders.empty())
        return;
    // One index serves m_folders, m_folderTotals and m_order, so all three must grow together.
    // With three folders present and two arriving, first is 3 and the new ones become 3 and 4.
    const int first = int(m_folders.size());
    std::vector<SortedFolder> order;
    order.reserve(folders.size());
    for (PreparedFolder &folder : folders) {
        order.push_back({int(m_folders.size()), std::move(folder.shownFiles)});
        m_folderTotals.push_back(folder.totals);
        m_totals.add(folder.totals);
        m_folders.push_back(std::move(folder.plan));
    }
    // Folders arriving in a sorted list come in sorted when that is quick; else they show in the
    // job's order until their sort is done.
    const bool sorted = m_sortColumn >= 0;
    const bool sortNow = sorted && !isSorting() && foldersRowCount(first) <= m_foregroundSortRows;
    if (sortNow)
        order = sortedFolders(filesOf(first), m_sortColumn, m_sortOrder, m_nameLocale, std::stop_token());
    for (SortedFolder &folder : order)
        m_order.push_back(std::move(folder.files));
    const std::vector<RowRef> rows = shownRows(first);
    // The filter may hide all the new rows. Nothing is announced then, because beginInsertRows
    // needs a last row that is not before the first.
    if (!rows.empty()) {
        const int firstRow = int(m_rows.size());
        // Both ends are inclusive: four rows added to ten are announced as 10 to 13.
        beginInsertRows(QModelIndex(), firstRow, firstRow + int(rows.size()) - 1);
        m_rows.insert(m_rows.end(), rows.begin(), rows.end());
        endInsertRows();
        // Columns sized to their contents look at the new rows.
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    }
    if (sorted && !sortNow) {
        if (isSorting()) {
            // The running sort does not know these folders, so the earliest waiting index is
            // remembered and later batches must not raise it. Batches starting at 5 and 8 leave 5,
            // and the follow-up sort covers everything from there.
            m_unsortedFrom = m_unsortedFrom < 0 ? first : m_unsortedFrom;
        } else {
            // The folders before first are in order already, so only the new ones go to the
            // thread.
            startBackgroundSort(first);
            Q_EMIT sortingChanged(true);
        }
    }
    Q_EMIT totalsChanged();
}

void PreviewModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column < 0 ? -1 : column;
    m_sortOrder = order;
    // A sort still running was for another column: its rows are not wanted.
    ++m_sortGeneration;
    // The sort below starts at folder 0 and so takes in the folders that were waiting.
    m_unsortedFrom = -1;
    const bool wasSorting = isSorting();
    // After the stop request comparisons return at once, which keeps the join short. A result the
    // thread has already posted cannot be called back; takeSorted drops it because its generation
    // is older.
    if (wasSorting) {
        m_sorter.request_stop();
        m_sorter.join();
    }
    const bool sorting = !sortFolders(0);
    // Signalled only on a change: one long sort replacing another leaves the busy state as it is.
    if (sorting != wasSorting)
        Q_EMIT sortingChanged(sorting);
}

// Returns true when the rows are in place, false when a background sort was started and takeSorted
// will place them later.
bool PreviewModel::sortFolders(int first)
{
    // The job's order is the rows' own, found without comparing.
    if (m_sortColumn >= 0 && foldersRowCount(first) > m_foregroundSortRows) {
        startBackgroundSort(first);
        return false;
    }
    placeSorted(sortedFolders(filesOf(first), m_sortColumn, m_sortOrder, m_nameLocale, std::stop_token()));
    return true;
}

std::vector<PreviewModel::FolderFiles> PreviewModel::filesOf(int first) const
{
    std::vector<FolderFiles> folders;
    for (int folder = first; folder < int(m_folders.size()); ++folder) {
        const std::vector<PlannedFile> &files = m_folders[std::size_t(folder)].files;
        // Only a pointer to the files is handed out. While a sort thread uses it, the plan's file
        // list must not be changed or reallocated, even when m_folders grows and moves its plans.
        folders.push_back({folder, files.data(), files.size()});
    }
    return folders;
}

qsizetype PreviewModel::foldersRowCount(int first) const
{
    // Counts one row for each folder plus all its files, whatever the filter or isPreviewRow
    // leaves out, so it is an upper bound found without looking at any file.
    qsizetype rows = 0;
    for (int folder = first; folder < int(m_folders.size()); ++folder)
        rows += qsizetype(m_folders[std::size_t(folder)].files.size()) + 1;
    return rows;
}

void PreviewModel::startBackgroundSort(int first)
{
    const quint64 generation = m_sortGeneration;
    // Column, order, locale and generation are captured by value, so the members may change while
    // the thread runs.
    m_sorter = std::jthread([this, generation, folders = filesOf(first), column = m_sortColumn, order = m_sortOrder,
                             locale = m_nameLocale](const std::stop_token &stop) {
        // The shared pointer lets the queued call carry the result to the model's thread without
        // copying the lists.
        auto sorted = std::make_shared<std::vector<SortedFolder>>(sortedFolders(folders, column, order, locale, stop));
        if (stop.stop_requested())
            return;
        // Delivered on the model's thread; dropped with the model if that is gone first.
        QMetaObject::invokeMethod(
            this, [this, generation, sorted] { takeSorted(generation, std::move(*sorted)); }, Qt::QueuedConnection);
    });
}

void PreviewModel::takeSorted(quint64 generation, std::vector<SortedFolder> sorted)
{
    // If a sort of generation 4 posts its result and the user then picks another column, the
    // number is 5 when the result arrives, and it is dropped.
    if (generation != m_sortGeneration)
        return; // another sort was asked for since
    // Posting was the thread's last step, so this wait is brief. It comes before sortFolders,
    // which may put a new thread into m_sorter.
    m_sorter.join();
    placeSorted(std::move(sorted));
    // Folders that arrived meanwhile are sorted now; a long list of them keeps the sort going.
    if (m_unsortedFrom >= 0 && !sortFolders(std::exchange(m_unsortedFrom, -1)))
        return;
    // Reached only when no follow-up sort was started, so a chain of sorts appears as one busy
    // period.
    Q_EMIT sortingChanged(false);
}

void PreviewModel::placeSorted(std::vector<SortedFolder> sorted)
{
    if (sorted.empty())
        return;
    // Each entry names its folder, so a result that covers only the later folders leaves the
    // earlier ones as they were.
    for (SortedFolder &folder : sorted)
        m_order[std::size_t(folder.folder)] = std::move(folder.files);
    relayout();
}

std::vector<PreviewModel::RowRef> PreviewModel::shownRows(int first) const
{
    std::vector<RowRef> rows;
    std::size_t count = 0;
    for (std::size_t folder = std::size_t(first); folder < m_order.size(); ++folder)
        count += m_order[folder].size() + 1;
    rows.reserve(count);
    for (int folder = first; folder < int(m_order.size()); ++folder) {
        // File -1 marks the folder's own row, which goes ahead of its files and is judged by the
        // folder's totals.
        if (isShown({folder, -1}))
            rows.push_back({folder, -1});
        for (const int file : m_order[std::size_t(folder)]) {
            if (isShown({folder, file}))
                rows.push_back({folder, file});
        }
    }
    return rows;
}

bool PreviewModel::isShown(const RowRef &ref) const
{
    // With the filter off everything shows and m_alsoIdentical has no effect.
    return !m_onlyClashesAndFailures || rowIs(ref, RowKind::ClashOrFailure) ||
           (m_alsoIdentical && rowIs(ref, RowKind::Identical));
}

void PreviewModel::relayout()
{
    if (m_folders.empty())
        return; // nothing to lay out
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken after the signal above, because views may create persistent indexes while they handle
    // it.
    const QModelIndexList before = persistentIndexList();
    // Where each row with a persistent index (the selection, the current row) goes: one pass over
    // the new rows, however many there are.
    const auto key = [](const RowRef &ref) { return (quint64(quint32(ref.folder)) << 32) | quint32(ref.file); };
    // The folder fills the upper 32 bits of a key and the file the lower: folder 2, file 5 gives
    // 0x200000005. A folder row's -1 becomes 0xFFFFFFFF there without spilling into the folder's
    // half.
    QHash<quint64, int> placed;
    std::vector<quint64> keys;
    keys.reserve(std::size_t(before.size()));
    for (const QModelIndex &index : before) {
        // The keys come from the old m_rows, so this loop must run before the rows are replaced.
        // Indexes in several columns of one row share a single entry.
        keys.push_back(key(m_rows[std::size_t(index.row())]));
        placed.insert(keys.back(), -1);
    }
    m_rows = shownRows(0);
    if (!placed.isEmpty()) {
        for (std::size_t row = 0; row < m_rows.size(); ++row) {
            if (const auto found = placed.find(key(m_rows[row])); found != placed.end())
                *found = int(row);
        }
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        // A row the filter now hides still has -1 and gets an invalid index, which drops it from
        // the selection.
        const int row = placed.value(keys[std::size_t(i)], -1);
        after << (row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void PreviewModel::setOnlyClashesAndFailures(bool on)
{
    if (on == m_onlyClashesAndFailures)
        return;
    m_onlyClashesAndFailures = on;
    relayout();
}

void PreviewModel::setAlsoIdentical(bool on)
{
    if (on == m_alsoIdentical)
        return;
    m_alsoIdentical = on;
    // Without the filter the flag changes no row, so the rebuild is left until the filter is
    // turned on.
    if (m_onlyClashesAndFailures)
        relayout();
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
    // These flags hold for the whole row, so they are answered before the column is looked at.
    if (role == FolderRowRole)
        return ref.file < 0;
    if (role == ClashOrFailureRole)
        return rowIs(ref, RowKind::ClashOrFailure);
    if (role == IdenticalRole)
        return rowIs(ref, RowKind::Identical);
    if (ref.file < 0)
        return folderData(ref.folder, index.column(), role);
    const FolderPlan &folder = m_folders[size_t(ref.folder)];
    return fileData(folder, folder.files[size_t(ref.file)], index.column(), role);
}

QVariant PreviewModel::folderData(int folder, int column, int role) const
{
    const FolderPlan &plan = m_folders[size_t(folder)];
    const engine::PreviewTotals &totals = m_folderTotals[size_t(folder)];
    // Only folder rows answer the font role; file rows return nothing for it and keep the view's
    // font.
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
    if (role != Qt::DisplayRole && role != ExportRole && role != Qt::ToolTipRole)
        return {};
    return engine::fileCell(folder, file, PreviewColumn(column), formOf(role));
}

bool PreviewModel::rowIs(int row, RowKind kind) const
{
    return rowIs(m_rows[size_t(row)], kind);
}

bool PreviewModel::rowIs(const RowRef &ref, RowKind kind) const
{
    // A folder matches when at least one of its files was counted for the kind, so it can match
    // both: one failure and two identical files satisfy either test.
    if (ref.file < 0) {
        const engine::PreviewTotals &totals = m_folderTotals[size_t(ref.folder)];
        return kind == RowKind::ClashOrFailure ? totals.clashes > 0 || totals.failures > 0 : totals.identical > 0;
    }
    const FileAction action = m_folders[size_t(ref.folder)].files[size_t(ref.file)].action;
    return kind == RowKind::ClashOrFailure ? engine::isClash(action) || action == FileAction::Fail
                                           : action == FileAction::Identical;
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // ExportRole gets the same captions as the display; csvRecords builds its first record from
    // them.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount ||
        (role != Qt::DisplayRole && role != ExportRole))
        return {};
    return engine::previewColumnCaption(PreviewColumn(section));
}

} // namespace quillmere
