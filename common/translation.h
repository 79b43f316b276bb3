#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace quillmere {

// The loaded language of this process. Filled once by loadLanguageFile, read-only afterwards,
// so lookups from any thread need no lock.
struct LanguageState {
    QString languageFolder;        // <executable folder>/Languages, no trailing slash
    QStringList languageFileNames; // every "*lang.txt" in that folder, sorted by name
    QString languageName;          // the loaded file's name up to ".lang.txt"
    QString languageFilePath;      // empty: no language loaded, lookups return their input
    QString localeName;            // "de-DE": the first language LanguageCodes.csv maps to the file
    QStringList translationLines;
    QHash<QString, QString> entries; // "{key}value" lines by key, the first of each key
};

const LanguageState &languageState();

// Picks and loads the language file named by the setting, or, when the setting is blank,
// the one LanguageCodes.csv maps the user's UI language to. executableFolder empty means
// the running program's folder; uiLanguageId 0 means the user's own.
void loadLanguageFile(const QString &setting, const QString &executableFolder = QString(), unsigned uiLanguageId = 0);

// Appends the names of the "*lang.txt" files (not folders) in the folder.
void listLanguageFiles(const QString &folder, QStringList &names);

// Larger language files are refused as unreadable: a real one stays far below this.
inline constexpr qint64 MaxLanguageFileBytes = qint64(1024) * 1024;

// The lines of a language file: a regular file of at most MaxLanguageFileBytes in UTF-8. Behind a
// UTF-8 mark an invalid sequence becomes U+FFFD in its line; without a mark the file must be valid
// UTF-8. False, and no lines, for anything else.
bool readLanguageFile(const QString &path, QStringList *lines);

// English source text in, translation out; the input itself without a language or an entry.
QString translateText(const QString &source);
inline QString translateText(const char *source)
{
    return translateText(QString::fromUtf8(source));
}

// The value of "{key}" in lines read from some language file; an empty value is returned
// as empty, and a missing entry returns the key itself.
QString lookupLanguageEntry(const QString &key, const QStringList &lines);

// The user's locale as language-REGION ("en-US"), or "xx" for the C locale or an unknown one.
QString currentLocaleName();

// Reads LanguageCodes.csv: the file name mapped to the language id, or empty.
QString languageFileForId(const QString &csvPath, unsigned languageId);

// Reads LanguageCodes.csv: the first language id mapped to the file name, or 0.
unsigned languageIdForFile(const QString &csvPath, const QString &fileName);

// Drops the loaded language (tests load several languages in one process).
void resetLanguageState();

} // namespace quillmere
