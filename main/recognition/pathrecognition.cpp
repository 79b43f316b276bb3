/*
 * Rewrites lines by replacing "%NAME%" references with folders and mapped drives with network
 * paths; each list function returns one line per input line, in the same order.
 * variableWithLineBreak() walks the variables just as expandEnvironmentVariables() does, so a
 * change to order or case matching belongs in both. For drives, networkMapped() takes the prefix
 * from drivePart() and has expandRoot() ask the resolver.
 */
#include "main/recognition/pathrecognition.h"

#include "common/jobfile.h"

namespace quillmere {

namespace {

const QChar Backslash(QLatin1Char('\\'));

// "Z:" when the second character is a colon; "\\server\share" (up to the backslash after the
// share name) for a network path; otherwise empty.
QString drivePart(const QString &line)
{
    if (line.size() >= 2 && line.at(1) == QLatin1Char(':'))
        return line.left(2);
    if (!line.startsWith(QStringLiteral("\\\\")))
        return {};
    const qsizetype afterServer = line.indexOf(Backslash, 2);
    if (afterServer < 0)
        return line;
    // For "\\server\share\a" the search from 2 skips the leading pair and finds the end of
    // "server"; this one finds the end of "share".
    const qsizetype afterShare = line.indexOf(Backslash, afterServer + 1);
    return afterShare < 0 ? line : line.left(afterShare);
}

bool beginsWithDriveLetter(const QString &path)
{
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter() && path.at(0).unicode() < 0x80;
}

QString expandRoot(const QString &root, const platform::NetworkNameResolver &resolver)
{
    const QString full = resolver.fullPath(root);
    // The resolver's full path is tested, not the root passed in; a lettered drive without a
    // network name falls through and keeps its full path.
    if (beginsWithDriveLetter(full)) {
        if (const std::optional<QString> universal = resolver.universalName(full))
            return *universal;
    }
    return full;
}

QString withoutTrailingBackslash(const QString &path)
{
    // The rest of a line such as "Z:\Photos" brings its own backslash, so one left on the root
    // would be doubled.
    return path.endsWith(Backslash) ? path.left(path.size() - 1) : path;
}

QString networkMapped(const QString &line, const platform::NetworkNameResolver &resolver)
{
    const QString drive = drivePart(line);
    if (drive.isEmpty())
        return line;
    const QString root = drive + Backslash;
    const QString expanded = expandRoot(root, resolver);
    if (expanded == root)
        return line;
    return withoutTrailingBackslash(expanded) + line.mid(2);
}

} // namespace

QStringList expandEnvironmentVariables(const QStringList &input, const EnvironmentFolders &variables)
{
    QStringList patterns;
    patterns.reserve(variables.count());
    for (const QString &name : variables.names)
        patterns.append(QLatin1Char('%') + name + QLatin1Char('%'));

    QStringList output;
    output.reserve(input.size());
    // Taken by value, so the replacing leaves the input list as it was.
    for (QString line : input) {
        // Most lines hold no reference at all; this keeps a long list cheap.
        if (line.contains(QLatin1Char('%'))) {
            for (qsizetype k = 0; k < patterns.size(); ++k)
                line.replace(patterns.at(k), variables.values.at(k), Qt::CaseInsensitive);
        }
        output.append(line);
    }
    return output;
}

QString variableWithLineBreak(const QString &line, const EnvironmentFolders &variables)
{
    // Expanded in the same order as the job file is, so a reference brought in by an earlier
    // value counts too.
    QString expanded = line;
    // With A = "/x/%B%" held before B, whose value has a line break, "%A%" becomes "/x/%B%" and
    // "%B%" is returned. With B held first the result is empty, since the expansion would leave
    // "%B%" standing.
    for (qsizetype k = 0; k < variables.count(); ++k) {
        const QString pattern = QLatin1Char('%') + variables.names.at(k) + QLatin1Char('%');
        if (!expanded.contains(pattern, Qt::CaseInsensitive))
            continue;
        if (hasLineBreak(variables.values.at(k)))
            return pattern;
        expanded.replace(pattern, variables.values.at(k), Qt::CaseInsensitive);
    }
    return {};
}

QStringList resolveNetworkDrives(const QStringList &input, const platform::NetworkNameResolver &resolver)
{
    QStringList output;
    output.reserve(input.size());
    for (const QString &line : input)
        output.append(networkMapped(line, resolver));
    return output;
}

} // namespace quillmere
