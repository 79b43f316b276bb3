/*
 * Strips the ends of a text by character code and finds the first line that still holds something
 * after that.
 */
#include "common/texttrim.h"

#include "common/textfile.h"

namespace quillmere {

namespace {

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

} // namespace

QString trimBlanksAndControls(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlankOrControl(text.at(first)))
        ++first;
    // In a text of blanks alone first has reached last, so this loop never runs.
    while (last > first && isBlankOrControl(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

QString firstNonBlankLine(const QString &text)
{
    const QStringList lines = splitLines(text);
    for (const QString &line : lines) {
        if (!trimBlanksAndControls(line).isEmpty())
            return line;
    }
    return QString();
}

} // namespace quillmere
