#pragma once

#include <QString>
#include <QUrl>

namespace quillmere {

// The maker's web host: every web address the programs use (help, translation, home,
// acknowledgements, uninstall, the update and feedback endpoints) is made from it.
// Set at build time (QUILLMERE_WEB_HOST); the environment variable of the same name, a host or
// host:port, overrides it at run time so tests and mirrors point everything at their own server.
// A run-time value that is not a plain host[:port] is ignored.
QString makerWebHost();

// scheme ("https" or "http") + "://" + makerWebHost() + path; path starts with "/".
QUrl makerAddress(const QString &scheme, const QString &path);

// True for a host or host:port made only of letters, digits, ".", "-" and one ":port".
bool isPlainHostAndPort(const QString &text);

} // namespace quillmere
