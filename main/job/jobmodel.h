#pragma once

#include "common/optionwords.h"
#include "main/folderlist/folderlistmodel.h"

#include <QObject>
#include <QString>

namespace quillmere {

// The merge job as the main window shows it: target folder, method, merge type, what happens to
// existing files, the source folders and whether warnings are silenced. The window's controls
// bind to it both ways; everything that reads or changes the job (the launch, the preview,
// operation files, the command line) goes through it, never through the controls. Each setter
// signals only a real change, so a control and the model can follow each other without looping.
class JobModel final : public QObject
{
    Q_OBJECT

public:
    explicit JobModel(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(JobModel)

    QString target() const { return m_target; }
    void setTarget(const QString &target);

    MergeMethod method() const { return m_method; }
    void setMethod(MergeMethod method);

    MergeType mergeType() const { return m_mergeType; }
    void setMergeType(MergeType type);

    // Kept while the merge type preserves the folder structure: the launch still passes it.
    ExistingFiles existingFiles() const { return m_existingFiles; }
    void setExistingFiles(ExistingFiles choice);

    // Files whose name the target has are compared first, and the same bytes are not copied.
    // Applies to both merge types.
    bool skipIdentical() const { return m_skipIdentical; }
    void setSkipIdentical(bool on);

    // Set by an operation file that asks for no warnings. Nothing clears it: once silenced, the
    // window stays silent for its life.
    bool noWarning() const { return m_noWarning; }
    void silenceWarnings();

    FolderListModel &folderList() { return m_folderList; }
    const FolderListModel &folderList() const { return m_folderList; }

    // The choices that travel to the worker; autoClose is a setting of the program, not of the job.
    LaunchOptions launchOptions() const;

Q_SIGNALS:
    void targetChanged(const QString &target);
    void methodChanged(quillmere::MergeMethod method);
    void mergeTypeChanged(quillmere::MergeType type);
    void existingFilesChanged(quillmere::ExistingFiles choice);
    void skipIdenticalChanged(bool on);
    void warningsSilenced();

private:
    FolderListModel m_folderList;
    QString m_target;
    MergeMethod m_method = MergeMethod::Copy;
    MergeType m_mergeType = MergeType::IntoRoot;
    ExistingFiles m_existingFiles = ExistingFiles::CreateNumberedCopy;
    bool m_skipIdentical = false;
    bool m_noWarning = false;
};

} // namespace quillmere
