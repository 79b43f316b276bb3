#pragma once

#include "common/textfile.h"

#include <QString>
#include <QStringList>

namespace quillmere {

// The language chooser's decisions, without a window: which entries it lists, which flag each
// shows, who translated a language, and what OK does.

// The entry that needs no language file and is always listed.
inline constexpr char EnglishEntry[] = "English";

// "English" plus the name before ".lang.txt" of every language file, sorted by name without
// regard to case (ties by exact text) and without repeats. A file whose name has nothing before
// ".lang.txt", or no ".lang.txt" at all, names no language one could pick and is left out.
QStringList languageEntries(const QStringList &languageFileNames);

// The entry to select when the window opens: the loaded language's, else "English".
QString initialEntry(const QStringList &entries, const QString &languageName);

// The flag picture of an entry, by its exact text ("de" for "German"); "xx" for any other.
QString flagName(const QString &entry);

// The maker, who wrote the English texts.
QString englishTranslators();

// The raw "INFO:Translated By" value of an entry: the maker for English; for another language
// the value in <languageFolder>/<entry>.lang.txt, "INFO:Translated By" itself when the file has
// no such line, and empty when the file cannot be read.
QString translatorsOf(const QString &entry, const QString &languageFolder);

// One line per name: split at every ",", each part trimmed of blanks and control characters,
// empty parts kept.
QStringList translatorLines(const QString &translators);

// The LanguageFile setting that selects an entry ("German" -> "German.lang.txt").
QString languageFileSetting(const QString &entry);

// What OK does: an unchanged choice only closes the window, another asks to restart.
enum class OkAction { Close, AskToRestart };
OkAction okAction(const QString &selected, const QString &initial);

} // namespace quillmere
