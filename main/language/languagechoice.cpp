/*
 * Turns language file names into the chooser's sorted entries, and a picked entry back into its
 * file name, its flag and its translators. The entry text links these steps: languageEntries cuts
 * the suffix off a file name, languageFileSetting puts it back, and the flag table is keyed by the
 * same text. The functions keep no changing state, and translatorsOf is the one that reads a file.
 */
#include "main/language/languagechoice.h"

#include "common/texttrim.h"
#include "common/translation.h"

#include <QHash>

#include <algorithm>

namespace quillmere {

namespace {

const QString LanguageFileSuffix = QStringLiteral(".lang.txt");

// The exact comparison leaves only identical texts as ties, so repeats end up side by side, where
// std::unique can drop them. "German" and "german" fold equal and are then ordered by "G" before
// "g".
bool entryLessThan(const QString &a, const QString &b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

const QHash<QString, QString> &flagTable()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("English"), QStringLiteral("flag")},
        {QStringLiteral("German"), QStringLiteral("de")},
        {QStringLiteral("French"), QStringLiteral("fr")},
        {QStringLiteral("Turkish"), QStringLiteral("tr")},
        {QStringLiteral("Albanian"), QStringLiteral("al")},
        {QStringLiteral("Arabic"), QStringLiteral("sa")},
        {QStringLiteral("Bulgarian"), QStringLiteral("bg")},
        {QStringLiteral("ChineseSimplified"), QStringLiteral("cn")},
        {QStringLiteral("ChineseTraditional"), QStringLiteral("tw")},
        {QStringLiteral("Czech"), QStringLiteral("cz")},
        {QStringLiteral("Dutch"), QStringLiteral("nl")},
        {QStringLiteral("Finnish"), QStringLiteral("fi")},
        {QStringLiteral("Greek"), QStringLiteral("gr")},
        {QStringLiteral("Hebrew"), QStringLiteral("il")},
        {QStringLiteral("Hungarian"), QStringLiteral("hu")},
        {QStringLiteral("Italian"), QStringLiteral("it")},
        {QStringLiteral("Japanese"), QStringLiteral("jp")},
        {QStringLiteral("Korean"), QStringLiteral("kr")},
        {QStringLiteral("Persian"), QStringLiteral("ir")},
        {QStringLiteral("Polish"), QStringLiteral("pl")},
        {QStringLiteral("PortugueseBrazil"), QStringLiteral("br")},
        {QStringLiteral("PortuguesePortugal"), QStringLiteral("pt")},
        {QStringLiteral("Russian"), QStringLiteral("ru")},
        {QStringLiteral("Slovenian"), QStringLiteral("si")},
        {QStringLiteral("Spanish"), QStringLiteral("es")},
        {QStringLiteral("Swedish"), QStringLiteral("se")},
        {QStringLiteral("Ukrainian"), QStringLiteral("ua")},
        {QStringLiteral("Vietnamese"), QStringLiteral("vi")},
    };
    return table;
}

} // namespace

QStringList languageEntries(const QStringList &languageFileNames)
{
    QStringList entries{QString::fromLatin1(EnglishEntry)};
    for (const QString &fileName : languageFileNames) {
        // indexOf gives -1 without the suffix and 0 when nothing stands before it; both fail the
        // test below. "German.lang.txt" gives 6, so left(6) is "German".
        const qsizetype suffix = fileName.indexOf(LanguageFileSuffix);
        if (suffix > 0)
            entries << fileName.left(suffix);
    }
    std::sort(entries.begin(), entries.end(), entryLessThan);
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

// An empty language name, which stands for English, is not in a list made by languageEntries and
// so falls back to "English".
QString initialEntry(const QStringList &entries, const QString &languageName)
{
    return entries.contains(languageName) ? languageName : QString::fromLatin1(EnglishEntry);
}

QString flagName(const QString &entry)
{
    return flagTable().value(entry, QStringLiteral("xx"));
}

QString englishTranslators()
{
    return QStringLiteral("Kestrin");
}

QString translatorsOf(const QString &entry, const QString &languageFolder)
{
    // English is answered before any file access, so its translators do not depend on the language
    // folder.
    if (entry == QLatin1String(EnglishEntry))
        return englishTranslators();
    QStringList lines;
    if (!readLanguageFile(languageFolder + QLatin1Char('/') + languageFileSetting(entry), &lines))
        return QString();
    return lookupLanguageEntry(QStringLiteral("INFO:Translated By"), lines);
}

QStringList translatorLines(const QString &translators)
{
    // An empty text still splits into one empty part, so the result has at least one line.
    QStringList lines;
    for (const QString &part : translators.split(QLatin1Char(',')))
        lines << trimBlanksAndControls(part);
    return lines;
}

QString languageFileSetting(const QString &entry)
{
    return entry + LanguageFileSuffix;
}

OkAction okAction(const QString &selected, const QString &initial)
{
    return selected == initial ? OkAction::Close : OkAction::AskToRestart;
}

} // namespace quillmere
