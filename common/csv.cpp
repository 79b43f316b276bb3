#include "common/csv.h"

#include <algorithm>

namespace quillmere {

namespace {

bool startsLikeFormula(const QString &text)
{
    static const QString FormulaStarts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && FormulaStarts.contains(text.front());
}

} // namespace

QString csvField(const QString &text)
{
    QString field = startsLikeFormula(text) ? QLatin1Char('\'') + text : text;
    static const QString Special = QStringLiteral(",\"\r\n");
    if (std::none_of(field.cbegin(), field.cend(), [](QChar c) { return Special.contains(c); }))
        return field;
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

} // namespace quillmere
