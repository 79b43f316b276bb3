/*
 * Checks the e-mail address, composes the text, builds the form fields and judges the endpoint's
 * reply. The functions keep no changing state; the feedback window calls the first three before
 * its request and the last one after it.
 */
#include "main/online/feedbackrules.h"

#include "common/texttrim.h"

#include <QRegularExpression>

namespace quillmere {

bool isAcceptedEmail(const QString &address)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$")));
    const QRegularExpressionMatch match = pattern.match(address);
    return match.hasMatch() && match.capturedLength() > 0;
}

QString moodPrefix(const QString &english, const QString &caption)
{
    if (caption == english)
        return english;
    return english + QStringLiteral(" (") + caption + QLatin1Char(')');
}

QString composeFeedback(FeedbackMood mood, const QString &likeCaption, const QString &dislikeCaption,
                        const QString &text)
{
    switch (mood) {
    case FeedbackMood::Like:
        return moodPrefix(QStringLiteral("I like it!"), likeCaption) + QLatin1Char('\r') + text;
    case FeedbackMood::Dislike:
        return moodPrefix(QStringLiteral("I dislike it!"), dislikeCaption) + QLatin1Char('\r') + text;
    case FeedbackMood::None:
        break;
    }
    return text;
}

FormFields feedbackFields(const ProgramIdentity &identity, const QString &feedback, const QString &email)
{
    FormFields fields{
        {QStringLiteral("cmd"), QStringLiteral("feedback")},
        {QStringLiteral("appname"), identity.appTitle},
        {QStringLiteral("version"), identity.appVersion},
        {QStringLiteral("feedback"), feedback},
    };
    if (!email.isEmpty())
        fields.append({QStringLiteral("email"), email});
    return fields;
}

bool isFeedbackDelivered(const std::optional<QString> &reply)
{
    // A missing reply fails first, so the optional is read only when it holds a value. "OK\n"
    // passes, "ok" does not.
    return reply && trimBlanksAndControls(*reply) == QLatin1String("OK");
}

} // namespace quillmere
