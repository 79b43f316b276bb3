/*
 * Translates between language tags and numeric language identifiers through one constant table.
 * Tag lookups use a hash built from that table on first use, while the reverse lookup scans the
 * table itself, because its answer depends on the order of the rows. The UI-language functions
 * pass their candidate tags to the tag lookup and take the first nonzero result, so 0 has to stay
 * reserved for "not found" and must not be given to a row.
 */
#include "common/languageids.h"

#include <QHash>

namespace quillmere {

namespace {

// Several rows may share an identifier ("no", "nb" and "nb-no" all carry 1044), but a tag must
// appear once, since a later row would replace the earlier one in the hash.
struct TagId {
    const char *tag;
    unsigned id;
};

// Full language-REGION tags of the common locales, then bare languages mapped to
// their default sublanguage. Tags are compared in lower case with "-" separators.
// clang-format off
constexpr TagId KnownTags[] = {
    {"ar-sa", 1025}, {"bg-bg", 1026}, {"ca-es", 1027}, {"zh-tw", 1028}, {"cs-cz", 1029},
    {"da-dk", 1030}, {"de-de", 1031}, {"el-gr", 1032}, {"en-us", 1033}, {"fi-fi", 1035},
    {"fr-fr", 1036}, {"he-il", 1037}, {"hu-hu", 1038}, {"is-is", 1039}, {"it-it", 1040},
    {"ja-jp", 1041}, {"ko-kr", 1042}, {"nl-nl", 1043}, {"nb-no", 1044}, {"pl-pl", 1045},
    {"pt-br", 1046}, {"ro-ro", 1048}, {"ru-ru", 1049}, {"hr-hr", 1050}, {"sk-sk", 1051},
    {"sq-al", 1052}, {"sv-se", 1053}, {"th-th", 1054}, {"tr-tr", 1055}, {"ur-pk", 1056},
    {"id-id", 1057}, {"uk-ua", 1058}, {"be-by", 1059}, {"sl-si", 1060}, {"et-ee", 1061},
    {"lv-lv", 1062}, {"lt-lt", 1063}, {"fa-ir", 1065}, {"vi-vn", 1066}, {"hy-am", 1067},
    {"az-latn-az", 1068}, {"eu-es", 1069}, {"mk-mk", 1071}, {"af-za", 1078}, {"ka-ge", 1079},
    {"hi-in", 1081}, {"ms-my", 1086}, {"kk-kz", 1087}, {"sw-ke", 1089}, {"bn-in", 1093},
    {"ta-in", 1097}, {"mn-mn", 1104}, {"gl-es", 1110}, {"zh-cn", 2052}, {"de-ch", 2055},
    {"en-gb", 2057}, {"es-mx", 2058}, {"fr-be", 2060}, {"it-ch", 2064}, {"nl-be", 2067},
    {"nn-no", 2068}, {"pt-pt", 2070}, {"sr-latn-rs", 9242}, {"sv-fi", 2077}, {"zh-hk", 3076},
    {"de-at", 3079}, {"en-au", 3081}, {"es-es", 3082}, {"fr-ca", 3084}, {"sr-cyrl-rs", 10266},
    {"zh-sg", 4100}, {"de-lu", 4103}, {"en-ca", 4105}, {"fr-ch", 4108}, {"en-nz", 5129},
    {"en-ie", 6153}, {"en-za", 7177}, {"en-in", 16393}, {"es-ar", 11274}, {"es-co", 9226},
    {"es-cl", 13322}, {"es-us", 21514}, {"es-pe", 10250}, {"es-ve", 8202}, {"es-419", 22538},
    {"fr-lu", 5132}, {"de-li", 5127},
    // bare languages: their default sublanguage
    {"ar", 1025}, {"bg", 1026}, {"ca", 1027}, {"cs", 1029}, {"da", 1030}, {"de", 1031},
    {"el", 1032}, {"en", 1033}, {"es", 3082}, {"fi", 1035}, {"fr", 1036}, {"he", 1037},
    {"hu", 1038}, {"is", 1039}, {"it", 1040}, {"ja", 1041}, {"ko", 1042}, {"nl", 1043},
    {"nb", 1044}, {"no", 1044}, {"pl", 1045}, {"pt", 1046}, {"ro", 1048}, {"ru", 1049},
    {"hr", 1050}, {"sk", 1051}, {"sq", 1052}, {"sv", 1053}, {"th", 1054}, {"tr", 1055},
    {"ur", 1056}, {"id", 1057}, {"uk", 1058}, {"be", 1059}, {"sl", 1060}, {"et", 1061},
    {"lv", 1062}, {"lt", 1063}, {"fa", 1065}, {"vi", 1066}, {"hy", 1067}, {"az", 1068},
    {"eu", 1069}, {"mk", 1071}, {"af", 1078}, {"ka", 1079}, {"hi", 1081}, {"ms", 1086},
    {"kk", 1087}, {"sw", 1089}, {"bn", 1093}, {"ta", 1097}, {"mn", 1104}, {"gl", 1110},
    {"zh", 2052}, {"zh-hans", 2052}, {"zh-hant", 1028}, {"zh-hans-cn", 2052}, {"zh-hant-tw", 1028},
    {"nn", 2068}, {"sr", 10266},
};
// clang-format on

const QHash<QString, unsigned> &tagTable()
{
    // Filled once, on the first call; C++ makes concurrent first callers wait until the
    // initialization is done.
    static const QHash<QString, unsigned> table = [] {
        QHash<QString, unsigned> hash;
        for (const TagId &entry : KnownTags)
            hash.insert(QString::fromLatin1(entry.tag), entry.id);
        return hash;
    }();
    return table;
}

} // namespace

unsigned languageIdForTag(const QString &tag)
{
    // The table's keys are lower case with hyphens, so "de_DE.UTF-8" has to become "de-de" before
    // it can match 1031.
    QString normalized = tag.toLower();
    normalized.replace(QLatin1Char('_'), QLatin1Char('-'));
    const int dot = normalized.indexOf(QLatin1Char('.')); // "de_DE.UTF-8"
    if (dot >= 0)
        normalized.truncate(dot);
    // Both tagTable() calls refer to the same hash, which the iterator comparison needs; returning
    // the table by value would break it.
    if (const auto it = tagTable().constFind(normalized); it != tagTable().cend())
        return it.value();
    // "de-DE-x" or an unknown region of a known language: fall back to the language alone.
    const QString language = normalized.section(QLatin1Char('-'), 0, 0);
    // "fr-xx" is looked up again as "fr" and gives 1036; an empty tag or an unlisted language
    // gives 0.
    return tagTable().value(language, 0);
}

QString tagForLanguageId(unsigned id)
{
    // The full tags come first in the table, so the first match names a region too.
    for (const TagId &entry : KnownTags) {
        if (entry.id != id)
            continue;
        // Table tags are lower case, so the part from the last hyphen on is raised: 1033 finds
        // "en-us" and returns "en-US". In a three-part tag the script stays lower case: 9242
        // returns "sr-latn-RS".
        QString tag = QString::fromLatin1(entry.tag);
        const qsizetype dash = tag.lastIndexOf(QLatin1Char('-'));
        if (dash > 0)
            tag = tag.left(dash) + tag.mid(dash).toUpper();
        return tag;
    }
    return QString();
}

unsigned languageIdForUiLanguages(const QStringList &uiLanguages)
{
    // The list's order is the preference order: for "eo", "de-DE" the first gives 0 and is passed
    // over, and the second returns 1031.
    for (const QString &tag : uiLanguages)
        if (const unsigned id = languageIdForTag(tag))
            return id;
    return 0;
}

unsigned userDefaultUiLanguage()
{
    return languageIdForUiLanguages(QLocale::system().uiLanguages());
}

} // namespace quillmere
