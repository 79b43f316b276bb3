#pragma once

// Reads CSV text as RFC 4180 describes it (quoted fields, doubled quotes, line breaks inside
// quotes, CR LF or LF between records): what a spreadsheet sees of the report and the preview's
// export. Kept apart from the writer so one cannot hide the other's mistakes.
#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

// Malformed input (a quote inside an unquoted field, text after a closing quote)
// sets *wellFormed to false and is read as literally as possible.
inline QList<QStringList> readCsv(const QString &text, bool *wellFormed = nullptr)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool fieldWasQuoted = false;
    bool ok = true;
    bool recordOpen = false;
    const auto endField = [&] {
        record << field;
        field.clear();
        fieldWasQuoted = false;
    };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (at + 1 < text.size() && text.at(at + 1) == QLatin1Char('"')) {
                    field += c;
                    ++at;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        recordOpen = true;
        if (c == QLatin1Char('"')) {
            if (!field.isEmpty() || fieldWasQuoted)
                ok = false;
            quoted = fieldWasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\n'))) {
            if (c == QLatin1Char('\r'))
                ++at;
            endField();
            records << record;
            record.clear();
            recordOpen = false;
        } else {
            if (fieldWasQuoted)
                ok = false;
            field += c;
        }
    }
    if (quoted)
        ok = false;
    if (recordOpen) {
        endField();
        records << record;
    }
    if (wellFormed)
        *wellFormed = ok;
    return records;
}

} // namespace testsupport
