#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillmere {

// True when the text holds a CR or LF, which no line of the job, list or operation files can.
bool holdsLineBreak(const QString &text);

// The rows of the folder list: one column, one text a row, in the order they were added.
// A plain vector with a count per caption beside it, so the duplicate check of addEntry stays
// cheap at 100,000 rows and duplicates restored from the job file are counted correctly.
class FolderListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit FolderListModel(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(FolderListModel)

    // Adds the entry (less one trailing separator) unless an equal caption is present
    // (exact, case-sensitive) or it holds a line break. Returns true when a row was added.
    bool addEntry(const QString &entry);
    // addEntry for many entries at once, announced to views as one insertion. Returns how many were added.
    int addEntries(const QStringList &entries);
    // Rows restored from the job file enter as they are, without the duplicate check.
    void appendUnchecked(const QStringList &entries);

    void removeRowsAt(QList<int> rows);
    void clear();

    int count() const { return int(m_entries.size()); }
    const QString &entryAt(int row) const { return m_entries[size_t(row)]; }
    QStringList entries() const;

    void setColumnCaption(const QString &caption);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void appendRows(const QStringList &captions);
    void forget(const QString &caption);

    std::vector<QString> m_entries;
    QHash<QString, int> m_counts; // caption -> number of rows holding it
    QString m_columnCaption;
};

} // namespace quillmere
