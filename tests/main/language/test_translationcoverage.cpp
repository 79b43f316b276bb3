// Every text either program translates has an entry in every shipped language file, with the
// same placeholders and accelerator marks. The texts are read from the sources themselves, so a
// new text without translations fails here rather than showing up in English for a user.
#include "common/translation.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The lookup function whose literal arguments are the source texts.
const QString TranslateFunction = QStringLiteral("translateText");

// Folders whose sources are scanned, below the source tree.
const QStringList ScannedFolders = {QStringLiteral("common"), QStringLiteral("engine"), QStringLiteral("main"),
                                     QStringLiteral("worker"), QStringLiteral("cli")};

// Texts that reach the lookup in a way the scan cannot see (built at run time, read from a table
// file): list them here.
const QStringList ExtraTexts = {
    // quillmere-cli --help: each option's line is looked up through a helper.
    QStringLiteral("The target folder; created when missing"),
    QStringLiteral("Run the job of an operation file"),
    QStringLiteral("Take the source folders from a list file"),
    QStringLiteral("Move: each source folder goes to the trash once all its files are in the target"),
    QStringLiteral("Preserve folder structure"),
    QStringLiteral("What happens to files that already exist in the target"),
    QStringLiteral("How many files are copied at once"),
    QStringLiteral("Also write the run's report to this file"),
    QStringLiteral("Print the plan instead of copying"),
    QStringLiteral("How the plan is printed"),
    QStringLiteral("Print only what went wrong"),
    QStringLiteral("Show this help"),
    QStringLiteral("Show the version"),
    QStringLiteral("Take back the newest run, or the run of the report or journal given"),
    QStringLiteral("Every file was copied or moved"),
    QStringLiteral("A file or folder was not"),
    QStringLiteral("A bad job or option; nothing was done"),
    QStringLiteral("Interrupted; every source was kept"),
    // Put together from a table of errors.
    QStringLiteral("Unknown value for %1: %2"),
};

// The languages that ship, by file name in assets/Languages.
const QStringList ShippedLanguages = {
    QStringLiteral("German"),  QStringLiteral("French"),           QStringLiteral("Spanish"),
    QStringLiteral("Italian"), QStringLiteral("PortugueseBrazil"), QStringLiteral("Turkish"),
    QStringLiteral("Polish"),  QStringLiteral("Japanese"),
};

// Paths are built by appending a slash and a relative part, and translatedTexts() cuts this prefix
// and one slash off again to name a file in messages.
const QString SourceDir = QStringLiteral(QUILLMERE_SOURCE_DIR);

// Skips a string or character literal that starts at i; returns the index after it.
qsizetype skipLiteral(const QString &text, qsizetype i)
{
    const QChar quote = text[i];
    qsizetype j = i + 1;
    // A backslash takes the next character with it, so an escaped quote does not end the literal.
    // In "a\"b" the index goes 1, 2, 4, 5 and stops at the last quote, which gives 6.
    while (j < text.size() && text[j] != quote)
        j += text[j] == QLatin1Char('\\') ? 2 : 1;
    // For a literal that is never closed the result lies beyond the end of the text. The callers
    // test against size() before reading on, and mid() cuts at the end, so their scans just stop.
    return j + 1;
}

// The source without comments; literals stay as they are.
QString withoutComments(const QString &source)
{
    QString out;
    out.reserve(source.size());
    qsizetype i = 0;
    while (i < source.size()) {
        // Comments and literals are recognised in one pass because each can contain the marks of
        // the other: a literal is copied whole, so the slashes of a web address in it survive, and
        // a quote inside a comment opens nothing.
        if (source.mid(i, 2) == QLatin1String("//")) {
            const qsizetype end = source.indexOf(QLatin1Char('\n'), i);
            // The line end itself is kept and copied by the next round. definitionsIn() looks for
            // functions at line starts, so lines must not run together.
            i = end < 0 ? source.size() : end;
        } else if (source.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? source.size() : end + 2;
            out += QLatin1Char(' ');
        } else if (source[i] == QLatin1Char('"') || source[i] == QLatin1Char('\'')) {
            const qsizetype end = skipLiteral(source, i);
            out += source.mid(i, end - i);
            i = end;
        } else {
            out += source[i++];
        }
    }
    return out;
}

// The index of the bracket that closes the one at open, or -1.
qsizetype closingBracket(const QString &text, qsizetype open)
{
    // The character at open must itself be an opening bracket: it brings the depth to 1, and the
    // bracket that brings it back to 0 is the result. All three kinds share one count. For f(a[1],
    // ")") with open = 1 the depth goes 1, 2, 1, the quoted bracket is skipped, and 11 is
    // returned.
    int depth = 0;
    for (qsizetype j = open; j < text.size();) {
        const QChar c = text[j];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            j = skipLiteral(text, j);
            continue;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'))
            ++depth;
        else if ((c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) && --depth == 0)
            return j;
        ++j;
    }
    return -1;
}

// The top-level comma-separated parts of an argument list, trimmed.
QStringList splitArguments(const QString &list)
{
    // Commas split only outside brackets and literals: a, f(b, c), "x,y" gives the three parts a,
    // f(b, c) and "x,y".
    QStringList parts;
    QString current;
    int depth = 0;
    for (qsizetype j = 0; j < list.size();) {
        const QChar c = list[j];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = skipLiteral(list, j);
            current += list.mid(j, end - j);
            j = end;
            continue;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}'))
            --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            parts << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
        ++j;
    }
    // The last part has no comma after it. An empty list therefore gives one empty part, not an
    // empty result, which translatingFunctions() has to allow for.
    parts << current.trimmed();
    return parts;
}

// The argument lists of every call of the function in the source.
QList<QStringList> callsOf(const QString &source, const QString &function)
{
    QList<QStringList> calls;
    // The word boundary keeps out longer names that end in this one. Declarations and definitions
    // match too, as they look like calls; their parameter lists add a text only if they contain a
    // string literal.
    const QRegularExpression call(QStringLiteral("\\b%1\\s*\\(").arg(QRegularExpression::escape(function)));
    for (auto it = call.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The match ends with the opening bracket. The next search goes on right after it, so a
        // call nested in the arguments is found as well.
        const qsizetype open = match.capturedEnd() - 1;
        const qsizetype close = closingBracket(source, open);
        if (close > open)
            calls << splitArguments(source.mid(open + 1, close - open - 1));
    }
    return calls;
}

// The texts of the string literals in an expression; adjacent literals join as the compiler joins them.
QStringList literalsIn(const QString &expression)
{
    // The first pattern takes a whole run of neighbouring literals and the second takes the run
    // apart, because a repeated group keeps just its last capture. "Joined " "text" becomes one
    // text, while on ? "Hide" : "Show" gives two, as the colon separates them.
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)"(\s*"((?:[^"\\]|\\.)*)")*)re"));
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList texts;
    for (auto it = literal.globalMatch(expression); it.hasNext();) {
        QString text;
        for (auto parts = piece.globalMatch(it.next().captured(0)); parts.hasNext();)
            text += parts.next().captured(1);
        // Escaped quotes and backslashes are undone; other escapes, such as \n, stay as a
        // backslash and a letter.
        text.replace(QLatin1String("\\\""), QLatin1String("\""));
        text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
        texts << text;
    }
    return texts;
}

// What translatingFunctions() needs to follow a text through a helper. The parameters stand in
// declaration order, so the index of a name is also the index of its argument at a call. The name
// is kept without class qualifiers.
struct FunctionDefinition {
    QString name;
    QStringList parameters; // names only
    QString body;
};

// Functions defined at the start of a line: "Type name(parameters) const {".
QList<FunctionDefinition> definitionsIn(const QString &source)
{
    // A match has to begin in the first column, which keeps an indented statement from starting
    // one. The white space in the character class lets the return type stand on a line of its own.
    static const QRegularExpression head(QStringLiteral(R"(^[A-Za-z_][\w:<>,\s\*&]*?\b(\w+)\s*\()"),
                                         QRegularExpression::MultilineOption);
    // Tells a definition from a declaration: after the parameter list nothing but these words, in
    // this order, may come before the brace.
    static const QRegularExpression bodyStart(QStringLiteral(R"(^\s*(const)?\s*(override)?\s*(noexcept)?\s*\{)"));
    static const QRegularExpression defaultValue(QStringLiteral("=.*$"));
    static const QRegularExpression lastWord(QStringLiteral(R"((\w+)\s*$)"));
    QList<FunctionDefinition> definitions;
    for (auto it = head.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype open = match.capturedEnd() - 1;
        const qsizetype close = closingBracket(source, open);
        if (close < 0)
            continue;
        const QRegularExpressionMatch start = bodyStart.match(source.mid(close + 1, 60));
        if (!start.hasMatch())
            continue;
        const qsizetype bodyOpen = close + start.capturedEnd();
        const qsizetype bodyClose = closingBracket(source, bodyOpen - 1);
        if (bodyClose < 0)
            continue;
        FunctionDefinition definition{match.captured(1), {}, source.mid(bodyOpen, bodyClose - bodyOpen)};
        // Each part is a copy to be cut down to its name: "int size = 3" loses the default value
        // and then yields size. No part is dropped, so positions stay aligned with the arguments
        // of a call.
        for (QString parameter : splitArguments(source.mid(open + 1, close - open - 1))) {
            parameter.remove(defaultValue);
            definition.parameters << lastWord.match(parameter).captured(1);
        }
        definitions << definition;
    }
    return definitions;
}

using TranslatingArguments = QHash<QString, QSet<int>>; // function -> indexes of translated arguments

// Helpers that pass a parameter on to the lookup (directly or through another such helper)
// translate the texts given to them, so the windows' tables of captions count as well.
TranslatingArguments translatingFunctions(const QList<FunctionDefinition> &definitions)
{
    // Starts from the lookup itself and repeats until a round adds nothing. In the scan test,
    // label hands its parameter 1 to translateText, which enters label with {1}; boldLabel hands
    // its parameter 0 to that argument of label, which enters boldLabel with {0}. If boldLabel
    // comes first in the list, the second round finds it. The sets only grow and the parameters
    // are limited in number, so the loop ends.
    TranslatingArguments translating{{TranslateFunction, {0}}};
    for (bool changed = true; changed;) {
        changed = false;
        for (const FunctionDefinition &definition : definitions) {
            // The loops run over a copy because the body inserts into translating, and an
            // insertion may invalidate the iterators of a QHash.
            const TranslatingArguments known = translating;
            for (auto it = known.cbegin(); it != known.cend(); ++it) {
                for (const QStringList &arguments : callsOf(definition.body, it.key())) {
                    for (int index : it.value()) {
                        const int parameter = definition.parameters.indexOf(arguments.value(index));
                        // value() gives an empty string for an argument the call does not have,
                        // and a function without parameters has one empty name, so without the
                        // empty check the two would match at index 0. The contains check lets the
                        // outer loop come to an end.
                        if (parameter < 0 || arguments.value(index).isEmpty()
                            || translating[definition.name].contains(parameter))
                            continue;
                        translating[definition.name].insert(parameter);
                        changed = true;
                    }
                }
            }
        }
    }
    return translating;
}

QHash<QString, QString> sourceFiles()
{
    QHash<QString, QString> files;
    for (const QString &folder : ScannedFolders) {
        QDirIterator it(SourceDir + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                files.insert(file.fileName(), withoutComments(QString::fromUtf8(file.readAll())));
        }
    }
    return files;
}

// Every translated source text, with the file it was found in.
QHash<QString, QString> translatedTexts()
{
    const QHash<QString, QString> files = sourceFiles();
    // The definitions of all files are gathered before any call is looked at, because a helper may
    // be defined in one file and called in another.
    QList<FunctionDefinition> definitions;
    for (const QString &source : files)
        definitions << definitionsIn(source);
    const TranslatingArguments translating = translatingFunctions(definitions);
    QHash<QString, QString> texts;
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        for (auto function = translating.cbegin(); function != translating.cend(); ++function)
            for (const QStringList &arguments : callsOf(file.value(), function.key()))
                for (int index : function.value())
                    for (const QString &text : literalsIn(arguments.value(index)))
                        texts.insert(text, file.key().mid(SourceDir.size() + 1));
    // Added last, so a text that the scan finds as well is reported as coming from ExtraTexts.
    for (const QString &text : ExtraTexts)
        texts.insert(text, QStringLiteral("ExtraTexts"));
    return texts;
}

QStringList placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+|s|d)"));
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    // Sorting lets a translation change the order of its placeholders: "%2 in %1" matches "%1 of
    // %2". Repeats stay in the list, so a placeholder used twice must appear twice in both.
    found.sort();
    return found;
}

// Accelerator marks: "&" not doubled ("&&" shows one "&").
int acceleratorCount(const QString &text)
{
    QString rest = text;
    // Doubled marks go first, or each would count as two accelerators: "Save && &Quit" leaves one
    // mark.
    rest.remove(QLatin1String("&&"));
    return int(rest.count(QLatin1Char('&')));
}

QString languagePath(const QString &language)
{
    return SourceDir + QStringLiteral("/assets/Languages/") + language + QStringLiteral(".lang.txt");
}

} // namespace

class TestTranslationCoverage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scan_findsTextsOfCallsAndOfCaptionTables();
    void shippedFile_translatesEveryText_data();
    void shippedFile_translatesEveryText();
    void languageCodes_nameShippedFiles();
};

// The scan itself: direct calls, both sides of a choice, and helpers that pass their parameter on.
void TestTranslationCoverage::scan_findsTextsOfCallsAndOfCaptionTables()
{
    // The sample goes through the same steps as the real sources. replace() puts in the name held
    // by TranslateFunction, so the sample follows when that constant changes.
    const QString source = withoutComments(QStringLiteral(R"(
QString a() { return translateText("Direct"); } // translateText("In a comment")
QLabel *label(const char *objectName, const char *caption, int size = 3)
{
    return new QLabel(translateText(caption));
}
QLabel *boldLabel(const char *caption)
{
    return label("name", caption);
}
void b(bool on)
{
    label("NotTranslated", "Caption");
    boldLabel("Bold");
    setText(translateText(on ? "Hide" : "Show"));
    setText(translateText("Joined "
                          "text \"quoted\""));
}
)").replace(QLatin1String("translateText"), TranslateFunction));
    const TranslatingArguments translating = translatingFunctions(definitionsIn(source));
    // Index 1 is the caption. Index 0, the object name, must stay out, or "NotTranslated" would
    // turn up among the texts below.
    QCOMPARE(translating.value(QStringLiteral("label")), QSet<int>{1});
    QCOMPARE(translating.value(QStringLiteral("boldLabel")), QSet<int>{0});
    QStringList texts;
    for (auto function = translating.cbegin(); function != translating.cend(); ++function)
        for (const QStringList &arguments : callsOf(source, function.key()))
            for (int index : function.value())
                texts << literalsIn(arguments.value(index));
    texts.sort();
    QCOMPARE(texts, (QStringList{"Bold", "Caption", "Direct", "Hide", "Joined text \"quoted\"", "Show"}));

    // And on the real sources: texts from a direct call, a menu table and the worker.
    const QHash<QString, QString> real = translatedTexts();
    for (const char *text : {"Restart Application?", "Reset to Defaults", "Add Folders...", "Hide Details",
                             "Merge all files into the root of the target folder", "Cannot open file \"%s\"."})
        QVERIFY2(real.contains(QString::fromUtf8(text)), text);
}

void TestTranslationCoverage::shippedFile_translatesEveryText_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : ShippedLanguages)
        QTest::newRow(qPrintable(language)) << language;
}

void TestTranslationCoverage::shippedFile_translatesEveryText()
{
    QFETCH(QString, language);
    QStringList lines;
    QVERIFY2(quillmere::readLanguageFile(languagePath(language), &lines), "not readable as UTF-8");
    QCOMPARE(quillmere::lookupLanguageEntry(QStringLiteral("INFO:Translated By"), lines),
             QStringLiteral("The Quillmere team"));

    // Every key once: a repeated key would silently hide its second translation.
    QSet<QString> keys;
    QStringList repeated;
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1Char('{')) || !line.contains(QLatin1Char('}')))
            continue;
        const QString key = line.mid(1, line.indexOf(QLatin1Char('}')) - 1);
        if (keys.contains(key))
            repeated << key;
        keys.insert(key);
    }
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(QStringLiteral(" | "))));

    // Problems are collected, at most one for each text, so a single run lists them together
    // instead of stopping at the first.
    QStringList problems;
    const QHash<QString, QString> texts = translatedTexts();
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        const QString &source = it.key();
        const QString translation = quillmere::lookupLanguageEntry(source, lines);
        // A translation may equal its source, as some words are the same in both languages. The
        // text counts as missing only when the file has no key for it either.
        if (translation == source && !keys.contains(source))
            problems << QStringLiteral("missing {%1} (%2)").arg(source, it.value());
        else if (translation.trimmed().isEmpty())
            problems << QStringLiteral("empty {%1}").arg(source);
        else if (placeholders(translation) != placeholders(source))
            problems << QStringLiteral("placeholders differ in {%1}%2").arg(source, translation);
        else if (acceleratorCount(translation) != acceleratorCount(source))
            problems << QStringLiteral("\"&\" count differs in {%1}%2").arg(source, translation);
    }
    problems.sort();
    QVERIFY2(problems.isEmpty(), qPrintable(language + QStringLiteral(":\n") + problems.join(QLatin1Char('\n'))));
}

void TestTranslationCoverage::languageCodes_nameShippedFiles()
{
    QFile table(SourceDir + QStringLiteral("/assets/Languages/LanguageCodes.csv"));
    QVERIFY(table.open(QIODevice::ReadOnly));
    QSet<QString> named;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QString text = QString::fromLatin1(line).trimmed();
        if (text.isEmpty())
            continue;
        // Everything after the first comma is the file name. The blank-line test above passes over
        // the empty piece that split() leaves after a final line end.
        const QString file = text.section(QLatin1Char(','), 1).trimmed();
        QVERIFY2(QFile::exists(SourceDir + QStringLiteral("/assets/Languages/") + file), qPrintable(text));
        // Cutting the 9 characters of ".lang.txt" turns "German.lang.txt" into "German", the form
        // used in ShippedLanguages, so the loop below can check the other direction.
        named.insert(file.chopped(int(QStringLiteral(".lang.txt").size())));
    }
    for (const QString &language : ShippedLanguages)
        QVERIFY2(named.contains(language), qPrintable(language));
}

// A core application is enough, as nothing here opens a window, so the test runs without a
// display.
QTEST_GUILESS_MAIN(TestTranslationCoverage)
#include "test_translationcoverage.moc"
