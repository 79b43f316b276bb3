/*
 * Shows warnings over the main window and puts together the text of those about one file or
 * program.
 */
#include "main/window/windowservices.h"

#include "common/translation.h"
#include "ui/dialogs.h"

namespace quillmere {

void WindowServices::warn(const QString &message) const
{
    // The answer is dropped because OK is the only button.
    plainDialogs.showMessage(
        &window, {message, MessageKind::Warning, {DialogButton::OK}, translateText("Warning"), {translateText("OK")}});
}

QString problemMessage(const char *sentence, const QString &subject)
{
    // Only the sentence is translated; the subject is appended as it is.
    return translateText(sentence) + QStringLiteral("\n\n") + subject;
}

QString problemMessage(const char *sentence, const QString &subject, const QString &reason)
{
    return problemMessage(sentence, subject) + QStringLiteral("\n\n") + reason;
}

} // namespace quillmere
