#pragma once

#include "common/optionwords.h"

#include <QString>
#include <QStringList>

// The operation file (".tjob"): a whole job of the main window as text. The main window loads
// and saves it, and the command-line program runs it; both read it through this one parser.
namespace quillmere {

// The window's choices that an operation file stores.
struct OperationJob {
    bool noWarning = false;
    MergeMethod method = MergeMethod::Copy;
    MergeType mergeType = MergeType::IntoRoot;
    ExistingFiles existingFiles = ExistingFiles::CreateNumberedCopy;
    bool skipIdentical = false;
    QStringList sources; // the rows' captions, in list order
    QString target;      // the target field's text as it stands

    friend bool operator==(const OperationJob &, const OperationJob &) = default;
};

// The file's lines: "[SETTINGS]", "No Warning" when set, the method, the merge type, the
// existing-files keyword and "SkipIdentical" when set, "[SOURCE]", one line a source, "[TARGET]",
// the target (an empty line when it is empty). Without skipIdentical the file is line for line
// what older versions wrote, and older readers ignore the keyword they do not know.
QStringList operationFileLines(const OperationJob &job);

// Reads the lines over the window's current choices and returns the choices after loading.
// Lines are trimmed of blanks and control characters at both ends and skipped when nothing is
// left. "[SETTINGS]", "[SOURCE]" and "[TARGET]" (exact) open their sections; lines before the
// first section are ignored. Keywords match exactly, case-sensitively, and unknown ones are
// ignored, so choices the file does not mention keep their current value; the last of two
// conflicting keywords wins. "No Warning" sets noWarning and "SkipIdentical" sets skipIdentical;
// a file without them leaves both as they are. The sources
// are the file's own (the list is emptied first), duplicates included: addEntry drops those. The
// last target line wins; without one the current target stays.
OperationJob parseOperationFile(const QStringList &lines, const OperationJob &current);

// True when the path names an operation file: its extension is ".tjob" in any letter case.
bool isOperationFilePath(const QString &path);

} // namespace quillmere
