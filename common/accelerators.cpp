/*
 * Marks one letter in each caption of a group with "&", going through the captions in order and
 * remembering the letters taken. Earlier captions therefore choose first: "Copy" and "Cut" become
 * "&Copy" and "C&ut".
 */
#include "common/accelerators.h"

#include <QSet>

namespace quillmere {

namespace {

bool isWordStart(const QString &caption, qsizetype i)
{
    return i == 0 || !caption.at(i - 1).isLetterOrNumber();
}

qsizetype pickAccelerator(const QString &caption, const QSet<QChar> &used)
{
    // The first pass accepts word starts only, the second any free letter or digit.
    for (int pass = 0; pass < 2; ++pass) {
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar c = caption.at(i);
            if (!c.isLetterOrNumber() || used.contains(c.toLower()))
                continue;
            if (pass == 1 || isWordStart(caption, i))
                return i;
        }
    }
    return -1;
}

} // namespace

QStringList withAccelerators(const QStringList &captions)
{
    QSet<QChar> used;
    QStringList marked;
    marked.reserve(captions.size());
    for (const QString &caption : captions) {
        const qsizetype at = pickAccelerator(caption, used);
        QString text;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            // The index counts in the unmarked caption, so the mark goes in before doubled
            // ampersands can shift anything.
            if (i == at)
                text += QLatin1Char('&');
            text += caption.at(i);
            if (caption.at(i) == QLatin1Char('&'))
                text += QLatin1Char('&');
        }
        // Stored in lower case, as the lookup expects, so "S" and "s" count as one letter.
        if (at >= 0)
            used.insert(caption.at(at).toLower());
        marked << text;
    }
    return marked;
}

} // namespace quillmere
