#pragma once

#include <QString>

namespace quillmere {

// Removes blanks and control characters (everything up to U+0020) at both ends, the way the
// target folder field, the job file's target and the settings' texts are cleaned. Unlike QString::trimmed() it leaves
// other Unicode spaces alone, so a folder name that really ends in one keeps it.
QString trimBlanksAndControls(const QString &text);

// The first line that is not blank, as it stands (a text without line breaks is returned
// unchanged): what a single-line field keeps of a pasted text of several lines.
QString firstNonBlankLine(const QString &text);

} // namespace quillmere
