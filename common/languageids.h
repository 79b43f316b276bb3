#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace quillmere {

// Windows language identifiers (LANGID) for BCP 47 tags such as "de-DE" or "de",
// so LanguageCodes.csv keeps the same numbers on every system. 0 when unknown.
unsigned languageIdForTag(const QString &tag);

// The language-REGION tag ("de-DE") of a LANGID; empty when unknown.
QString tagForLanguageId(unsigned id);

// The first of the user's UI languages that has a LANGID; 0 when none has.
unsigned languageIdForUiLanguages(const QStringList &uiLanguages);

// The user's interface language as its LANGID, from QLocale::system().
unsigned userDefaultUiLanguage();

} // namespace quillmere
