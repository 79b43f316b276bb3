#include "main/preview/previewcsv.h"

#include "common/translation.h"
#include "main/core/filedialogfilters.h"
#include "main/preview/previewmodel.h"

#include <QAbstractItemModel>

#include <algorithm>

namespace quillmere {

QString csvField(const QString &text)
{
    static const QString Special = QStringLiteral(",\"\r\n");
    const bool quoted = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return Special.contains(c); });
    if (!quoted)
        return text;
    QString field = text;
    field.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

QString csvRecord(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &field : fields)
        quoted << csvField(field);
    return quoted.join(QLatin1Char(','));
}

QStringList csvRecords(const QAbstractItemModel &model)
{
    const int columns = model.columnCount();
    QStringList records;
    records.reserve(model.rowCount() + 1);
    QStringList fields;
    for (int column = 0; column < columns; ++column)
        fields << model.headerData(column, Qt::Horizontal, PreviewModel::ExportRole).toString();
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
