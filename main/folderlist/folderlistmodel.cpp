/*
 * Keeps the folder list's rows together with a count per caption, and tells attached views of each
 * change. addEntry and addEntries filter the input and appendUnchecked does not, but both ways end
 * in appendRows, which updates rows and counts together. Removal goes through forget for the same
 * reason: the count of a caption must equal the number of rows holding it, or the duplicate check
 * gives wrong answers.
 */
#include "main/folderlist/folderlistmodel.h"

#include "platform/trailingslash.h"

#include <algorithm>

namespace quillmere {

FolderListModel::FolderListModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_columnCaption(QStringLiteral("Folders"))
{
}

bool FolderListModel::addEntry(const QString &entry)
{
    return addEntries({entry}) == 1;
}

bool holdsLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

int FolderListModel::addEntries(const QStringList &entries)
{
    QStringList accepted;
    for (const QString &entry : entries) {
        // The job file holds one entry a line: a folder named "x<LF>Documents" would reach the
        // worker as "x" and a relative "Documents", which it would copy or move instead.
        if (holdsLineBreak(entry))
            continue;
        const QString caption = withoutOneTrailingSlash(entry);
        // Compared after the slash is dropped, so "/a/" followed by "/a" gives a single row.
        if (m_counts.contains(caption))
            continue;
        // Present from here on, so duplicates inside this batch stay out; appendRows counts the row.
        m_counts.insert(caption, 0);
        accepted.append(caption);
    }
    if (accepted.isEmpty())
        return 0;
    appendRows(accepted);
    return int(accepted.size());
}

void FolderListModel::appendUnchecked(const QStringList &entries)
{
    // An empty insertion has no valid row range to announce, so it must not reach appendRows.
    if (!entries.isEmpty())
        appendRows(entries);
}

void FolderListModel::appendRows(const QStringList &captions)
{
    const int first = count();
    // The last row is inclusive: 2 captions added to 3 rows are announced as rows 3 to 4.
    beginInsertRows(QModelIndex(), first, first + int(captions.size()) - 1);
    m_entries.reserve(m_entries.size() + size_t(captions.size()));
    for (const QString &caption : captions) {
        m_entries.push_back(caption);
        ++m_counts[caption];
    }
    endInsertRows();
}

void FolderListModel::forget(const QString &caption)
{
    // A caption restored twice has count 2: removing one row leaves 1 and still blocks addEntry,
    // and removing the other erases the key so that it can be added again.
    const auto it = m_counts.find(caption);
    if (it != m_counts.end() && --it.value() <= 0)
        m_counts.erase(it);
}

void FolderListModel::removeRowsAt(QList<int> rows)
{
    // Sorted, distinct and in range is what the single pass below relies on, and it keeps the size
    // subtraction in reserve from wrapping. With 5 rows, {4, 1, 1, 9} becomes {1, 4}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int row) { return row < 0 || row >= count(); }),
               rows.end());
    if (rows.isEmpty())
        return;
    // Many scattered rows: one reset is far cheaper than a removal signal per range.
    beginResetModel();
    std::vector<QString> kept;
    kept.reserve(m_entries.size() - size_t(rows.size()));
    // Index of the next row to drop; it advances only on a match, so rows and m_entries are walked
    // in step.
    qsizetype next = 0;
    for (size_t row = 0; row < m_entries.size(); ++row) {
        if (next < rows.size() && rows[next] == int(row)) {
            // The caption is read before anything is moved out of this slot.
            forget(m_entries[row]);
            ++next;
        } else {
            kept.push_back(std::move(m_entries[row]));
        }
    }
    m_entries = std::move(kept);
    endResetModel();
}

void FolderListModel::clear()
{
    beginResetModel();
    m_entries.clear();
    m_counts.clear();
    endResetModel();
}

QStringList FolderListModel::entries() const
{
    QStringList list;
    list.reserve(qsizetype(m_entries.size()));
    for (const QString &entry : m_entries)
        list.append(entry);
    return list;
}

void FolderListModel::setColumnCaption(const QString &caption)
{
    m_columnCaption = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 0);
}

int FolderListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells in a table have no children.
    return parent.isValid() ? 0 : count();
}

int FolderListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant FolderListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || index.column() != 0)
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
        return entryAt(index.row());
    return {};
}

QVariant FolderListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return m_columnCaption;
    return {};
}

} // namespace quillmere
