#pragma once

#include "platform/folder.h"

#include <QByteArray>
#include <QString>

namespace quillmere::engine {

// A system error as the log shows it: "Error No: 13. Permission denied", on one line, with
// "Error No:" translated.
QString errorNumberText(int code);

// Why one file did not reach the target, on one line: the system's words for an errno value,
// or the run's own for a special file, a link of another user and a file changed under its copy.
QString fileErrorText(int code);

// FileFailures code of a file whose target folder is a link of another user, never followed.
using platform::LinkOfAnotherUser;

// Files (and folders below a source) that did not reach the target. Only the first failure's
// reason is kept: one log line per source folder has room for one.
struct FileFailures {
    int count = 0;
    int firstError = 0; // errno or one of platform's own codes (NotARegularFile, ...)
    QByteArray firstPath;

    void add(int error, const QByteArray &path);
    bool any() const { return count > 0; }
};

// "3 file(s) could not be copied: Error No: 28. No space left on device (/src/big.iso)"
QString fileFailureText(const FileFailures &failures);

} // namespace quillmere::engine
