#pragma once

#include <QList>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillmere {

// One "name=value" pair of a form post.
struct FormField {
    QString name;
    QString value;
};
using FormFields = QList<FormField>;

// A reply body larger than this is no reply: the endpoints answer with a few short lines.
inline constexpr qint64 MaxReplyBytes = 1024 * 1024;

// The fields as application/x-www-form-urlencoded bytes, in their order: UTF-8, every byte other
// than A-Z a-z 0-9 - . _ ~ percent-encoded, pairs joined with "&".
QByteArray encodeFormFields(const FormFields &fields);

// The request postForm sends: form content type, no redirects, no cache or cookies, HTTP/1.1, and
// "Connection: close" when the address begins with "https://" (in any case).
QNetworkRequest formPostRequest(const QUrl &address);

// Posts the fields to an http or https address and waits for the reply body (decoded as UTF-8).
// Connecting and sending may take timeoutMs, the reply another timeoutMs; redirects are not
// followed; a reply over MaxReplyBytes, a status other than 2xx or any error is a failure
// (nullopt). An address beginning with "https://" carries "Connection: close".
// Runs its own event loop on the calling thread (user input is held back meanwhile, so a window
// keeps painting but takes no clicks); it gives up at once when the calling QThread is asked to
// stop (QThread::requestInterruption).
std::optional<QString> postForm(const QUrl &address, const FormFields &fields, int timeoutMs);

// Posts to the maker's endpoint at path (starting with "/") over https, and over http when that fails.
struct MakerPostResult {
    std::optional<QString> reply; // the reply of the attempt that succeeded; nullopt when both failed
    bool httpsFailed = false;
};
MakerPostResult postToMaker(const QString &path, const FormFields &fields, int timeoutMs);

} // namespace quillmere
