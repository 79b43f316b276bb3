/*
 * Turns the rows a model currently exposes into CSV records and writes them to a file. It reads
 * only through the QAbstractItemModel interface, so the model's present filter and sort order
 * carry over to the export.
 */
#include "main/preview/previewcsv.h"

#include "common/csv.h"
#include "common/translation.h"
#include "main/core/filedialogfilters.h"
#include "main/preview/previewmodel.h"

#include <QAbstractItemModel>

#include <algorithm>

namespace quillmere {

QStringList csvRecords(const QAbstractItemModel &model)
{
    const int columns = model.columnCount();
    QStringList records;
    records.reserve(model.rowCount() + 1);
    QStringList fields;
    for (int column = 0; column < columns; ++column)
        fields << model.headerData(column, Qt::Horizontal, PreviewModel::ExportRole).toString();
    // The captions are added before any row is read, so a model without rows still gives one
    // record.
    records << csvRecord(fields);
    for (int row = 0; row < model.rowCount(); ++row) {
        fields.clear();
        for (int column = 0; column < columns; ++column)
            fields << model.index(row, column).data(PreviewModel::ExportRole).toString();
        records << csvRecord(fields);
    }
    return records;
}

FileResult writeCsvFile(const QString &path, const QAbstractItemModel &model)
{
    return writeLinesOrError(path, csvRecords(model));
}

QString csvFileFilter()
{
    return fileDialogFilter(translateText("CSV File"), QStringLiteral("csv"), translateText("Any File"));
}

} // namespace quillmere
