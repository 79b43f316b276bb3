#pragma once

#include "common/csv.h"
#include "main/files/fileresult.h"

#include <QString>
#include <QStringList>

class QAbstractItemModel;

// The preview's rows as a CSV file (common/csv.h): one record a row.
namespace quillmere {

// The column captions, then every row the model shows, in its order, each cell as the model's
// PreviewModel::ExportRole gives it (plain byte counts and ISO 8601 times).
QStringList csvRecords(const QAbstractItemModel &model);

// Writes the records in the programs' own text format (UTF-8, CR LF after every record),
// replacing the file only once all of it was written.
FileResult writeCsvFile(const QString &path, const QAbstractItemModel &model);

// "CSV File (*.csv);;Any File (*)", translated.
QString csvFileFilter();

} // namespace quillmere
