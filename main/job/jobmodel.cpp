/*
 * Holds the choices of the merge job and announces their changes. The setters share one pattern:
 * return on an equal value, store, then signal, so a slot that reads the model back sees the new
 * value.
 */
#include "main/job/jobmodel.h"

namespace quillmere {

JobModel::JobModel(QObject *parent)
    : QObject(parent)
{
}

void JobModel::setTarget(const QString &target)
{
    // This test ends the loop between a control and the model: the echo of a change arrives with
    // an equal value and stops here.
    if (target == m_target)
        return;
    m_target = target;
    Q_EMIT targetChanged(m_target);
}

void JobModel::setMethod(MergeMethod method)
{
    if (method == m_method)
        return;
    m_method = method;
    Q_EMIT methodChanged(m_method);
}

void JobModel::setMergeType(MergeType type)
{
    if (type == m_mergeType)
        return;
    m_mergeType = type;
    Q_EMIT mergeTypeChanged(m_mergeType);
}

void JobModel::setExistingFiles(ExistingFiles choice)
{
    if (choice == m_existingFiles)
        return;
    m_existingFiles = choice;
    Q_EMIT existingFilesChanged(m_existingFiles);
}

void JobModel::setSkipIdentical(bool on)
{
    if (on == m_skipIdentical)
        return;
    m_skipIdentical = on;
    Q_EMIT skipIdenticalChanged(m_skipIdentical);
}

void JobModel::silenceWarnings()
{
    if (m_noWarning)
        return;
    m_noWarning = true;
    Q_EMIT warningsSilenced();
}

LaunchOptions JobModel::launchOptions() const
{
    // Target, sources and the silenced state are not copied; options not set here keep their
    // defaults.
    LaunchOptions options;
    options.method = m_method;
    options.mergeType = m_mergeType;
    options.existingFiles = m_existingFiles;
    options.skipIdentical = m_skipIdentical;
    return options;
}

} // namespace quillmere
