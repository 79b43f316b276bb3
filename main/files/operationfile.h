#pragma once

#include "common/optionwords.h" // MergeMethod, MergeType, ExistingFiles: one set for the launch and the files
#include "main/files/fileresult.h"

#include <QString>
#include <QStringList>

namespace quillmere {

class FolderListModel;
class JobModel;

// The window's choices that an operation file stores.
struct OperationJob {
    bool noWarning = false;
    MergeMethod method = MergeMethod::Copy;
    MergeType mergeType = MergeType::IntoRoot;
    ExistingFiles existingFiles = ExistingFiles::CreateNumberedCopy;
    QStringList sources; // the rows' captions, in list order
    QString target;      // the target field's text as it stands

    friend bool operator==(const OperationJob &, const OperationJob &) = default;
};

// The file's lines: "[SETTINGS]", "No Warning" when set, the method, the merge type and the
// existing-files keyword, "[SOURCE]", one line a source, "[TARGET]", the target (an empty
// line when it is empty).
QStringList operationFileLines(const OperationJob &job);

// Reads the lines over the window's current choices and returns the choices after loading.
// Lines are trimmed of blanks and control characters at both ends and skipped when nothing is
// left. "[SETTINGS]", "[SOURCE]" and "[TARGET]" (exact) open their sections; lines before the
// first section are ignored. Keywords match exactly, case-sensitively, and unknown ones are
// ignored, so choices the file does not mention keep their current value; the last of two
// conflicting keywords wins. "No Warning" sets noWarning and nothing clears it. The sources
// are the file's own (the list is emptied first), duplicates included: addEntry drops those. The
// last target line wins; without one the current target stays.
OperationJob parseOperationFile(const QStringList &lines, const OperationJob &current);

struct OperationFileRead {
    bool ok = false;
    QString errorText;
    OperationJob job; // the choices after loading; the current ones when reading failed
};

// Reads an operation file; the window's state is only to be changed when ok.
OperationFileRead readOperationFile(const QString &path, const OperationJob &current);

// Loads an operation file into the window: when it can be read, the list is emptied and
// filled with its sources through addEntry, and the caller applies the returned choices (method,
// merge type, existing files, target, noWarning) and sets operationFileName to path. When it
// cannot be read, nothing has changed. The job file is not rewritten.
OperationFileRead loadOperationFile(FolderListModel &model, const QString &path, const OperationJob &current);

// Writes the job as an operation file. A failed write leaves any earlier file as it was.
FileResult saveOperationFile(const QString &path, const OperationJob &job);

// The model's job as an operation file stores it.
OperationJob operationJobOf(const JobModel &model);
// Sets the model's choices (method, merge type, existing files, target) to the job's and
// silences warnings when the job asks for it. The sources are left alone: a load replaces them
// through addEntry.
void applyOperationJob(JobModel &model, const OperationJob &job);
// loadOperationFile into the model: when the file can be read its sources replace the list and
// its choices are applied; when it cannot, nothing has changed.
FileResult loadOperationFile(JobModel &model, const QString &path);

} // namespace quillmere
