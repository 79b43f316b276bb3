// LanguageCodes.csv of any content, asked for the language ids the input begins with.
#include "common/translation.h"
#include "fuzzinput.h"

using namespace quillmere;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    unsigned id = 0;
    for (int i = 0; i < 4; ++i)
        id = id << 8 | data[i];
    const QString path = fuzzing::asFile(fuzzing::bytesOf(data + 4, size - 4));
    languageFileForId(path, id);
    languageFileForId(path, id & 0xffff);
    return 0;
}
