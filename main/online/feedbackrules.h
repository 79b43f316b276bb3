#pragma once

#include "common/identity.h"
#include "main/online/webclient.h"

#include <QString>

#include <optional>

namespace quillmere {

// The feedback endpoint's path on the maker's host, and the time limits of each of its requests.
inline constexpr const char *FeedbackEndpointPath = "/php/feedback.php";
inline constexpr int FeedbackTimeoutMs = 3000;
inline constexpr int FeedbackMaxLength = 10000;
inline constexpr int FeedbackEmailMaxLength = 100;

enum class FeedbackMood { None, Like, Dislike };

// The whole text is an e-mail address of the form the endpoint accepts.
bool isAcceptedEmail(const QString &address);

// The English mark, followed by " (" caption ")" when the panel shows it translated.
QString moodPrefix(const QString &english, const QString &caption);

// What is sent: the chosen panel's prefix and a CR, then the memo (already trimmed).
QString composeFeedback(FeedbackMood mood, const QString &likeCaption, const QString &dislikeCaption,
                        const QString &text);

// cmd=feedback, appname, version, feedback and, when the address is not empty, email.
FormFields feedbackFields(const ProgramIdentity &identity, const QString &feedback, const QString &email);

// Delivered: the reply, with everything up to U+0020 trimmed from both ends, is exactly "OK".
bool isFeedbackDelivered(const std::optional<QString> &reply);

} // namespace quillmere
