#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QString>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Builds a folder tree below `root` from lines such as
//   "A/a1/"            a folder (parents made as needed)
//   "A/file.txt"       a file
//   "linkToA -> A"     a symbolic link with that target
// Lines are bytes, so names that are no valid UTF-8 can be made.
inline bool makeTree(const QString &root, const QByteArrayList &lines)
{
    const QByteArray base = QFile::encodeName(root) + '/';
    const auto makeParents = [&base](const QByteArray &relative) {
        for (qsizetype slash = relative.indexOf('/'); slash >= 0; slash = relative.indexOf('/', slash + 1)) {
            if (::mkdir(QByteArray(base + relative.left(slash)).constData(), 0755) != 0 && errno != EEXIST)
                return false;
        }
        return true;
    };
    for (const QByteArray &line : lines) {
        const qsizetype arrow = line.indexOf(" -> ");
        if (arrow >= 0) {
            const QByteArray name = line.left(arrow);
            if (!makeParents(name) || ::symlink(line.mid(arrow + 4).constData(), QByteArray(base + name).constData()) != 0)
                return false;
        } else if (line.endsWith('/')) {
            if (!makeParents(line))
                return false;
        } else {
            if (!makeParents(line))
                return false;
            const int fd = ::open(QByteArray(base + line).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0)
                return false;
            ::close(fd);
        }
    }
    return true;
}

// The tree most scan cases share: nested and hidden folders, a file beside them, letter case that
// sorts differently by exact and by case-insensitive order, a link to a folder, a dangling link
// and a link to a file.
inline const QByteArrayList &baseTree()
{
    static const QByteArrayList tree{"A/a1/deep/", "A/.hidden/", "A/file.txt", "b/", "C/c1/", "file.txt",
                                     "linkToA -> A", "dangling -> nowhere", "fileLink -> file.txt"};
    return tree;
}

// Removes the tree by its bytes: QTemporaryDir goes through text paths and cannot reach a name
// that is no valid UTF-8.
inline void removeTree(const QString &root)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(root).toStdString()), ignored);
}
