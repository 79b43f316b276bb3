/*
 * Trims text by moving two indexes inward and copying what lies between them.
 */
#include "main/files/blanks.h"

namespace quillmere {

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    // Stopping at begin makes all-blank text come out empty.
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace quillmere
