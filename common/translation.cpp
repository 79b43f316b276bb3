/*
 * Finds a language file, reads it into one process-wide state and answers text lookups from that
 * state. loadLanguageFile builds a fresh state, taking the file from the setting or, through the
 * code table, from the UI language, and then replaces the shared one. translateText reads only
 * that shared state, so loading has to come before the first lookup; until then texts come back as
 * they went in. Lookups go through a hash of keys, with a scan of the raw lines for keys the hash
 * cannot hold.
 */
#include "common/translation.h"

#include "platform/regularfile.h"

#include "common/datafolder.h"
#include "common/languageids.h"
#include "common/textfile.h"
#include "common/texttrim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>

#include <optional>

namespace quillmere {

namespace {

// Off unless asked for (QT_LOGGING_RULES="quillmere.language.info=true"): which file a start loaded.
Q_LOGGING_CATEGORY(lcLanguage, "quillmere.language", QtWarningMsg)

LanguageState &mutableState()
{
    // Built on the first call, so use during the start of other static objects is safe from
    // initialization order.
    static LanguageState state;
    return state;
}

// Folds A to Z alone, 'A' (65) becoming 'a' (97), so the result does not depend on the locale and
// other letters must match exactly.
QString asciiLower(const QString &text)
{
    QString lowered = text;
    for (QChar &c : lowered)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return lowered;
}

// The first line starting with "{source}"; its rest after the key, or nullopt when none matches.
std::optional<QString> findEntry(const QString &source, const QStringList &lines)
{
    // The closing brace is part of the prefix, so "Save" does not match a line "{Save as}...".
    const QString key = QLatin1Char('{') + source + QLatin1Char('}');
    for (const QString &line : lines)
        if (line.startsWith(key))
            return line.mid(key.size());
    return std::nullopt;
}

// The lines' keys, for texts without a closing brace of their own: findEntry's first match is
// the first line of that key.
QHash<QString, QString> indexEntries(const QStringList &lines)
{
    QHash<QString, QString> entries;
    entries.reserve(lines.size());
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1Char('{')))
            continue;
        // The key ends at the first closing brace: "{a}b}c" gives key "a" and value "b}c". A key
        // with its own brace is therefore cut short here, and translateText sends such texts to
        // findEntry.
        const qsizetype close = line.indexOf(QLatin1Char('}'), 1);
        if (close < 0)
            continue;
        const QString key = line.mid(1, close - 1);
        if (!entries.contains(key))
            entries.insert(key, line.mid(close + 1));
    }
    return entries;
}

std::optional<QString> indexedEntry(const QString &source, const LanguageState &state)
{
    const auto found = state.entries.constFind(source);
    if (found == state.entries.cend())
        return std::nullopt;
    return *found;
}

QString chooseAutomatically(const LanguageState &state, unsigned uiLanguageId)
{
    const QString csvPath = state.languageFolder + QStringLiteral("/LanguageCodes.csv");
    if (!QFileInfo(csvPath).isFile())
        return QString();
    const QString wanted =
        asciiLower(languageFileForId(csvPath, uiLanguageId ? uiLanguageId : userDefaultUiLanguage()));
    if (wanted.isEmpty())
        return QString();
    // Returns the name as the folder listing spells it, not as the table does, because the path
    // built from it must also work where file names are case-sensitive.
    for (const QString &name : state.languageFileNames)
        if (asciiLower(name) == wanted)
            return name;
    return QString();
}

} // namespace

const LanguageState &languageState()
{
    return mutableState();
}

void resetLanguageState()
{
    mutableState() = LanguageState();
}

QString languageFileForId(const QString &csvPath, unsigned languageId)
{
    const TextLines table = readTextLines(csvPath);
    // The id is compared as text: 7 matches " 7 " but not "007", while languageIdForFile parses
    // the number.
    const QString wantedCode = QString::number(languageId);
    for (const QString &line : table.lines) {
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma < 0)
            continue;
        if (trimBlanksAndControls(line.left(comma)) == wantedCode)
            return trimBlanksAndControls(line.mid(comma + 1));
    }
    return QString();
}

unsigned languageIdForFile(const QString &csvPath, const QString &fileName)
{
    const TextLines table = readTextLines(csvPath);
    for (const QString &line : table.lines) {
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma < 0 || asciiLower(trimBlanksAndControls(line.mid(comma + 1))) != asciiLower(fileName))
            continue;
        bool ok = false;
        const unsigned id = trimBlanksAndControls(line.left(comma)).toUInt(&ok);
        // A row whose id is not a number is passed over, and a later row for the same file can
        // still answer.
        if (ok)
            return id;
    }
    return 0;
}

bool readLanguageFile(const QString &path, QStringList *lines)
{
    // Cleared before anything can fail, so a failed read does not leave the caller with lines of
    // an earlier file.
    lines->clear();
    // Only a regular file is read: a FIFO in its place would hold the program before its window.
    const platform::RegularFileRead read = platform::readRegularFile(path, MaxLanguageFileBytes);
    QString text;
    if (read.status != platform::RegularFileStatus::Ok || !decodeUtf8Only(read.bytes, &text))
        return false;
    *lines = splitLines(text);
    return true;
}

void listLanguageFiles(const QString &folder, QStringList &names)
{
    const QDir dir(folder);
    const QStringList found =
        dir.entryList({QStringLiteral("*lang.txt")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    names.append(found);
}

void loadLanguageFile(const QString &setting, const QString &executableFolder, unsigned uiLanguageId)
{
    LanguageState state;
    const QString folder = executableFolder.isEmpty() ? programFolder() : executableFolder;
    state.languageFolder = withTrailingSlash(folder) + QStringLiteral("Languages");
    if (!QFileInfo(state.languageFolder).isDir()) {
        // Even without a language folder the state is replaced, which drops a language loaded
        // before.
        mutableState() = state;
        return;
    }
    listLanguageFiles(state.languageFolder, state.languageFileNames);

    QString chosen = setting;
    // Trimming serves only this test; a setting with any other text is used as it stands.
    if (trimBlanksAndControls(chosen).isEmpty())
        chosen = chooseAutomatically(state, uiLanguageId);

    const QString path = state.languageFolder + QLatin1Char('/') + chosen;
    // A setting that names a missing file ends here with no language and no automatic choice, but
    // the listed file names are kept.
    if (chosen.isEmpty() || !QFileInfo(path).isFile()) {
        mutableState() = state;
        return;
    }
    // "german.lang.txt" gives "german"; "mylang.txt" passes the listing's pattern but has no
    // ".lang.txt", so its name stays empty.
    const qsizetype suffix = chosen.indexOf(QStringLiteral(".lang.txt"));
    state.languageName = suffix >= 0 ? chosen.left(suffix) : QString();
    state.languageFilePath = path;
    state.localeName =
        tagForLanguageId(languageIdForFile(state.languageFolder + QStringLiteral("/LanguageCodes.csv"), chosen));

    // A file that cannot be read stays without lines, so English shows.
    if (readLanguageFile(path, &state.translationLines)) {
        // Built from the same lines that stay in the state, since findEntry still needs them
        // whole.
        state.entries = indexEntries(state.translationLines);
        qCInfo(lcLanguage, "Language \"%s\" loaded from %s", qUtf8Printable(state.languageName), qUtf8Printable(path));
    } else {
        qCWarning(lcLanguage, "Language file could not be read: %s", qUtf8Printable(path));
    }
    mutableState() = state;
}

QString translateText(const QString &source)
{
    const LanguageState &state = mutableState();
    if (state.languageFilePath.isEmpty())
        return source;
    // Looked up once per report row and log line, so by key; a text with a brace of its own is
    // matched against the lines as they are.
    const std::optional<QString> entry =
        source.contains(QLatin1Char('}')) ? findEntry(source, state.translationLines) : indexedEntry(source, state);
    // An entry with an empty value counts as untranslated and shows the source, whereas
    // lookupLanguageEntry returns the empty value.
    return entry && !entry->isEmpty() ? *entry : source;
}

QString lookupLanguageEntry(const QString &key, const QStringList &lines)
{
    return findEntry(key, lines).value_or(key);
}

QString currentLocaleName()
{
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage ||
        locale.territory() == QLocale::AnyTerritory)
        return QStringLiteral("xx");
    QString name = locale.name(); // "en_US"
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    // A name without a region part has no hyphen after the replacement and is reported as unknown.
    return name.contains(QLatin1Char('-')) ? name : QStringLiteral("xx");
}

} // namespace quillmere
