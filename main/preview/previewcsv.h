#pragma once

#include "main/files/fileresult.h"

#include <QString>
#include <QStringList>

class QAbstractItemModel;

// The preview's rows as a CSV file (RFC 4180): one record a row, fields separated by commas,
// a field quoted when it holds a comma, a quote or a line break, quotes inside doubled.
namespace quillmere {

QString csvField(const QString &text);
QString csvRecord(const QStringList &fields);

// The column captions, then every row the model shows, in its order, each cell as the model's
// PreviewModel::ExportRole gives it (plain byte counts and ISO 8601 times).
QStringList csvRecords(const QAbstractItemModel &model);

// Writes the records in the programs' own text format (UTF-8, CR LF after every record),
// replacing the file only once all of it was written.
FileResult writeCsvFile(const QString &path, const QAbstractItemModel &model);

// "CSV File (*.csv);;Any File (*)", translated.
QString csvFileFilter();

} // namespace quillmere
