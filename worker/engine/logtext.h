#pragma once

#include <QByteArray>
#include <QString>

namespace quillmere::worker {

// A system error as the log shows it: "Error No: 13. Permission denied", on one line, with
// "Error No:" translated.
QString errorNumberText(int code);

// FileFailures code of a file whose target folder is a link of another user, never followed.
inline constexpr int LinkOfAnotherUser = -2;

// Files (and folders below a source) that did not reach the target. Only the first failure's
// reason is kept: one log line per source folder has room for one.
struct FileFailures {
    int count = 0;
    int firstError = 0; // errno, platform::NotARegularFile or LinkOfAnotherUser
    QByteArray firstPath;

    void add(int error, const QByteArray &path);
    bool any() const { return count > 0; }
};

// Why one file did not reach the target, as the log words it: "Not a regular file", the link
// text, or errorNumberText for an errno value.
QString failureReasonText(int error);

// "3 file(s) could not be copied: Error No: 28. No space left on device (/src/big.iso)"
QString fileFailureText(const FileFailures &failures);

} // namespace quillmere::worker
