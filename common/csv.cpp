#include "common/csv.h"

#include <algorithm>

namespace quillmere {

namespace {

// All of them ASCII, so a UTF-8 byte stands for one of them only when it is that character.
constexpr QLatin1StringView FormulaStarts("=+-@\t\r");
constexpr QLatin1StringView Quoted(",\"\r\n");

} // namespace

bool isFormulaStart(QChar first)
{
    return FormulaStarts.contains(first);
}

bool csvFieldUnchanged(QByteArrayView utf8)
{
    // Every byte of a report's paths passes here: compared directly, not looked up in Quoted.
    const auto quoted = [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; };
    static_assert(Quoted.size() == 4);
    return utf8.isEmpty() ||
           (!isFormulaStart(QLatin1Char(utf8.front())) && std::none_of(utf8.cbegin(), utf8.cend(), quoted));
}

QString csvField(const QString &text)
{
    QString field = !text.isEmpty() && isFormulaStart(text.front()) ? QLatin1Char('\'') + text : text;
    if (std::none_of(field.cbegin(), field.cend(), [](QChar c) { return Quoted.contains(c); }))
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
