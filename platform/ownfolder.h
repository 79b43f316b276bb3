#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtGlobal>

#include <memory>

namespace quillmere::platform {

// A folder the program keeps for itself inside its data folder (the run reports). It is held by
// its descriptor and is never reached through a link: a run as root whose data folder holds a
// link in its place, or a folder of another user, would otherwise write and remove files
// wherever that link points. Everything in it is made, listed and removed relative to the
// descriptor.
class OwnFolder final
{
public:
    ~OwnFolder();
    Q_DISABLE_COPY_MOVE(OwnFolder)

    // Opens the folder at path, making it (and the folders above it) when absent. The last name
    // is never followed as a link, and the folder must belong to the running user. nullptr with
    // *error: ELOOP for a link, ENOTDIR for a file in its place, EPERM for another owner, or the
    // system's error.
    static std::unique_ptr<OwnFolder> open(const QByteArray &path, int *error);

    // A file without a name in the folder, open for reading and writing, that goes away when it
    // is closed; nullptr with *error set when the folder takes no new file.
    std::unique_ptr<QFile> createUnnamedFile(int *error) const;

    // The names of the regular files directly in it (links not included).
    QList<QByteArray> fileNames() const;

    // Removes one regular file of the folder: 0 or the system's error.
    int removeFile(const QByteArray &name) const;

    int descriptor() const { return m_fd; }
    const QByteArray &path() const { return m_path; }

private:
    OwnFolder(int fd, QByteArray path);

    int m_fd = -1;
    QByteArray m_path;
};

// A new file in an OwnFolder that gets its name only when it is complete and never takes the name
// of a file already there. Until then it has no name (or, where the file system cannot make
// unnamed files, a hidden one), so a failed or killed write leaves no half-written file under a
// final name.
class NewFile final
{
public:
    explicit NewFile(const OwnFolder &folder);
    ~NewFile();
    Q_DISABLE_COPY_MOVE(NewFile)

    // 0 or the system's error.
    int open();
    int write(const char *data, qint64 size);
    // Names the file: 0, EEXIST (the file stays unnamed, so another name can be tried) or the
    // system's error.
    int publish(const QByteArray &name);

private:
    void discard();

    const OwnFolder &m_folder;
    int m_fd = -1;
    QByteArray m_tempName; // empty while the data has no name
};

} // namespace quillmere::platform
