#include "worker/engine/foldermerge.h"

#include "common/trailingslash.h"
#include "common/translation.h"
#include "platform/filecopy.h"
#include "worker/engine/sourcetree.h"

#include <QStringBuilder>

#include <algorithm>
#include <cerrno>
#include <set>

namespace quillmere::worker {

namespace {

// The path checks keep the wording of the system's own path errors, untranslated.
const QString PathTooLong = QStringLiteral("The specified path is too long");
const QString InvalidCharacters = QStringLiteral("Invalid characters in path");
const QString PathNotFound = QStringLiteral("The specified path was not found");
const QString SameFolder = QStringLiteral("The source directory is the same as the destination directory");

QString pathCheckError(const QByteArray &path)
{
    QByteArray absolute = path;
    if (const int error = platform::makeAbsolute(path, &absolute); error && error != ENOENT)
        return errorNumberText(error);
    if (platform::isPathTooLong(absolute))
        return PathTooLong;
    if (platform::hasInvalidPathCharacters(path))
        return InvalidCharacters;
    return {};
}

QString overlapError(const QByteArray &source, const MergeTarget &target)
{
    const platform::FileIdentity identity = platform::identityOf(source);
    const auto &chain = target.selfAndAncestors;
    const auto found = std::find(chain.begin(), chain.end(), identity);
    if (found == chain.end())
        return {};
    if (found == chain.begin())
        return SameFolder;
    return translateText("The target folder lies inside this folder");
}

// A tree moved out of a folder inside the target would be copied into the folder about to be
// trashed, or over itself; a flat merge or a copy leaves the source where it is and is safe.
QString nestingError(const MergeOptions &options, const QByteArray &source, const MergeTarget &target)
{
    if (!options.move || !options.preserveStructure || target.selfAndAncestors.empty())
        return {};
    const std::vector<platform::FileIdentity> chain = platform::selfAndAncestorIdentities(source);
    if (std::find(chain.begin() + (chain.empty() ? 0 : 1), chain.end(), target.selfAndAncestors.front()) == chain.end())
        return {};
    return translateText("This folder lies inside the target folder");
}

QString refusal(const MergeOptions &options, const QByteArray &source, const MergeTarget &target)
{
    if (QString error = pathCheckError(source); !error.isEmpty())
        return error;
    if (!platform::isFolder(source))
        return PathNotFound;
    if (options.preserveStructure) {
        if (QString error = pathCheckError(target.path); !error.isEmpty())
            return error;
    }
    if (QString error = overlapError(source, target); !error.isEmpty())
        return error;
    return nestingError(options, source, target);
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return withTrailingSlash(folder) + name;
}

// A name taken in the target gets " (2)", " (3)", ... Every candidate is claimed by linking the
// finished copy under it, which fails on a taken name, so no other writer is overwritten.
int publishNumbered(platform::StagedCopy &copy, const QByteArray &targetPath, NumberedNames &names,
                    QByteArray *published)
{
    int error = EEXIST;
    *published = targetPath;
    if (!names.knownTaken(targetPath)) {
        error = copy.publishNew(targetPath);
        if (error != EEXIST)
            return error;
    }
    int number = names.firstNumberFor(targetPath);
    while ((error = copy.publishNew(*published = numberedCandidate(targetPath, number))) == EEXIST)
        ++number;
    names.remember(targetPath, error ? number : number + 1);
    return error;
}

// published: the name the copy got; left empty when the kept original stands for the file.
int copyFlat(const MergeOptions &options, const QByteArray &sourcePath, const QByteArray &targetPath,
             MergeTarget &target, QByteArray *published)
{
    // The original is kept: no need to copy the data at all. Only a file counts as the original;
    // a folder or a dangling link at the name means the file did not arrive, so a move keeps it.
    if (options.preserveOriginal) {
        if (const int state = platform::originalFileState(targetPath); state != ENOENT)
            return state;
    }
    platform::StagedCopy copy;
    if (const int error = copy.stage(sourcePath, target.writePath))
        return error;
    if (options.preserveOriginal) {
        const int error = copy.publishNew(targetPath);
        if (error != EEXIST) {
            *published = targetPath;
            return error;
        }
        const int state = platform::originalFileState(targetPath); // it appeared meanwhile
        return state == ENOENT ? EEXIST : state;
    }
    if (options.numberedCopy)
        return publishNumbered(copy, targetPath, target.numberedNames, published);
    *published = targetPath;
    return copy.publishReplacing(targetPath);
}

void mergeFlat(const MergeOptions &options, const SourceTree &tree, MergeTarget &target, FolderResult &result)
{
    for (const SourceItem &item : tree.items) {
        if (item.folder)
            continue;
        const QByteArray sourcePath = tree.sourcePath(item);
        const QByteArray targetPath = joined(target.writePath, item.relativePath.mid(item.nameStart));
        QByteArray published;
        if (const int error = copyFlat(options, sourcePath, targetPath, target, &published))
            result.failures.add(error, sourcePath);
        else if (!published.isEmpty())
            result.arrived.push_back({sourcePath, published});
    }
}

// The source folder's own name is not a level in the target: its contents land in the target.
void copyTree(const SourceTree &tree, const MergeTarget &target, FolderResult &result)
{
    QByteArray foreignLink; // below the target: everything inside it fails, listed right after it
    for (const SourceItem &item : tree.items) {
        const QByteArray sourcePath = tree.sourcePath(item);
        const QByteArray targetPath = joined(target.writePath, item.relativePath);
        if (!foreignLink.isEmpty() && item.relativePath.startsWith(foreignLink)) {
            result.failures.add(LinkOfAnotherUser, sourcePath);
            continue;
        }
        if (item.folder && platform::isLinkOfAnotherUser(targetPath)) {
            foreignLink = item.relativePath + '/';
            result.failures.add(LinkOfAnotherUser, sourcePath);
            continue;
        }
        // A folder that cannot be made is counted too: its files would fail one by one anyway,
        // and a move must not drop an empty folder that never arrived.
        const int error =
            item.folder ? platform::createFolder(targetPath) : platform::copyFileExact(sourcePath, targetPath, true);
        if (error)
            result.failures.add(error, sourcePath);
        else if (!item.folder)
            result.arrived.push_back({sourcePath, targetPath});
    }
}

} // namespace

MergeTarget::MergeTarget(const QString &folder)
    : path(platform::nativePath(folder))
    , heldFolder(platform::holdFolder(path))
    , writePath(heldFolder >= 0 ? platform::heldFolderPath(heldFolder) : path)
    , selfAndAncestors(platform::selfAndAncestorIdentities(path))
{
}

MergeTarget::~MergeTarget()
{
    platform::releaseFolder(heldFolder);
}

FileFailures missingArrivals(const FolderResult &result)
{
    // A later file of the same name replaced an earlier one, as the existing-files policy asked;
    // only the last one is expected there.
    FileFailures missing;
    std::set<QByteArray> seen;
    for (auto file = result.arrived.rbegin(); file != result.arrived.rend(); ++file) {
        if (seen.insert(file->targetPath).second &&
            !platform::regularFileOfSize(file->targetPath, platform::fileSize(file->sourcePath)))
            missing.add(ENOENT, file->sourcePath);
    }
    return missing;
}

FolderResult mergeSourceFolder(const MergeOptions &options, const QString &sourceFolder, MergeTarget &target)
{
    FolderResult result;
    const QByteArray source = platform::nativePath(sourceFolder);
    result.errorText = refusal(options, source, target);
    if (!result.errorText.isEmpty())
        return result;

    const platform::FileIdentity targetIdentity =
        target.selfAndAncestors.empty() ? platform::FileIdentity() : target.selfAndAncestors.front();
    const SourceTree tree = listSourceTree(source, targetIdentity);
    if (tree.error) {
        result.errorText = tree.error == ENOENT ? PathNotFound : errorNumberText(tree.error);
        return result;
    }
    result.failures = tree.failures;
    if (options.preserveStructure) {
        platform::createFolderPath(target.writePath);
        copyTree(tree, target, result);
    } else {
        mergeFlat(options, tree, target, result);
    }
    return result;
}

} // namespace quillmere::worker
