// A language file of any content: read, then looked up with keys from the input itself.
#include "common/translation.h"
#include "fuzzinput.h"

using namespace quillmere;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzzing::parts(fuzzing::bytesOf(data, size), 2);
    QStringList lines;
    if (!readLanguageFile(fuzzing::asFile(parts[1]), &lines))
        return 0;
    const QString key = QString::fromUtf8(parts[0]);
    lookupLanguageEntry(key, lines);
    for (const QString &line : std::as_const(lines))
        lookupLanguageEntry(line, lines);
    return 0;
}
