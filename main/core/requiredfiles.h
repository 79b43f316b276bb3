#pragma once

#include <QString>
#include <QStringList>

namespace quillmere {

// The programs that must lie beside the main program: the worker it starts.
QStringList requiredFileNames();

// The required names that are missing from the folder (or are not runnable files there).
QStringList missingRequiredFiles(const QString &programFolder);

// The warning for missing files: the translated sentence for one or several names, a blank
// line, the names one a line, a blank line, the translated request to reinstall.
QString requiredFilesMessage(const QStringList &missing);

} // namespace quillmere
