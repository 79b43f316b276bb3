/*
 * Accepts every text, after replacing one that has line breaks with its first non-blank line, so
 * typing is never refused.
 */
#include "main/window/singlelinevalidator.h"

#include "common/jobfile.h"
#include "common/texttrim.h"

namespace quillmere {

SingleLineValidator::SingleLineValidator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State SingleLineValidator::validate(QString &input, int &position) const
{
    if (hasLineBreak(input)) {
        input = firstNonBlankLine(input);
        // Keeps the cursor inside the shortened text: position 12 in a text cut to 5 characters
        // becomes 5.
        position = std::min(position, int(input.size()));
    }
    return Acceptable;
}

} // namespace quillmere
