// Path recognition: "%VAR%" references and network names in lines of any content, with
// variables and mapped drives taken from the input too.
#include "common/jobfile.h"
#include "fuzzinput.h"
#include "main/recognition/pathrecognition.h"

using namespace quillmere;

namespace {

// Drives named by the input: root -> network path, both decoded from it.
class InputDrives final : public platform::NetworkNameResolver
{
public:
    // "X:|a|Y:|b" gives two drives. A last piece without a partner is ignored, and a root named
    // twice keeps its later name.
    explicit InputDrives(const QString &table)
    {
        const QStringList pairs = table.split(QLatin1Char('|'));
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
            m_names.insert(pairs[i], pairs[i + 1]);
    }
    // Returned unchanged, so the result depends on the input alone and not on the machine's
    // folders.
    QString fullPath(const QString &root) const override { return root; }
    std::optional<QString> universalName(const QString &root) const override
    {
        // A root not in the table gives nullopt, which differs from a root listed with an empty
        // name.
        const auto found = m_names.constFind(root);
        return found == m_names.cend() ? std::nullopt : std::optional<QString>(*found);
    }

private:
    QHash<QString, QString> m_names;
};

} // namespace

// The first two 0xFF bytes cut the input into variables, drives and lines; a part that is not
// there is empty. An empty third part still makes one empty line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzzing::parts(fuzzing::bytesOf(data, size), 3);
    EnvironmentFolders variables;
    const QStringList pairs = QString::fromUtf8(parts[0]).split(QLatin1Char('='));
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        variables.names << pairs[i];
        variables.values << pairs[i + 1];
    }
    const QStringList lines = QString::fromUtf8(parts[2]).split(QLatin1Char('\n'));
    const QStringList expanded = expandEnvironmentVariables(lines, variables);
    fuzzing::require(expanded.size() == lines.size(), "one line out for each line in");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The property is asked only of lines where neither the line nor a variable it names
        // brings a break.
        if (!hasLineBreak(lines[i]) && variableWithLineBreak(lines[i], variables).isEmpty())
            fuzzing::require(!hasLineBreak(expanded[i]), "a line break comes only from a variable that is named");
    }
    const InputDrives drives(QString::fromUtf8(parts[1]));
    // The drives are resolved in the expanded lines, so a variable's value can supply the drive.
    fuzzing::require(resolveNetworkDrives(expanded, drives).size() == expanded.size(), "one line out for each line in");
    return 0;
}
