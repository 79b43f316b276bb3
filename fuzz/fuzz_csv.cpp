// The CSV writer of the report and the preview export, read back by an independent reader:
// every field comes back as written (a formula-like start with its apostrophe).
#include "common/csv.h"
#include "fuzzinput.h"
#include "support/csvreader.h"

using namespace quillmere;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList fields;
    for (const QByteArray &part : fuzzing::bytesOf(data, size).split('\xff'))
        fields << QString::fromUtf8(part);
    if (fields.size() == 1 && fields[0].isEmpty())
        return 0; // an empty line is no record at all
    bool wellFormed = false;
    const QList<QStringList> records = testsupport::readCsv(csvRecord(fields), &wellFormed);
    fuzzing::require(wellFormed, "the writer writes well-formed CSV");
    fuzzing::require(records.size() == 1, "one record");
    QStringList expected;
    for (const QString &field : std::as_const(fields)) {
        const bool formula = !field.isEmpty() && QStringLiteral("=+-@\t\r").contains(field.front());
        expected << (formula ? QLatin1Char('\'') + field : field);
    }
    fuzzing::require(records[0] == expected, "every field reads back as written");
    return 0;
}
