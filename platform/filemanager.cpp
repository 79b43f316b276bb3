#include "platform/filemanager.h"

#include "platform/shell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace quillmere::platform {

namespace {

// Starting a file manager through D-Bus activation can take a while on a cold desktop.
constexpr int ShowItemsTimeoutMs = 10000;

void finish(const QString &path, bool shown, const std::function<void(bool)> &done)
{
    if (!shown)
        openFolder(QFileInfo(path).absolutePath());
    if (done)
        done(shown);
}

} // namespace

void showItemInFileManager(const QString &path, const std::function<void(bool shownByFileManager)> &done)
{
    const QString item = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); // no trailing "/", no "."
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        finish(item, false, done);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    const QString uri = QUrl::fromLocalFile(item).toString(QUrl::FullyEncoded);
    call << QStringList{uri} << QString(); // no startup id
    // Asynchronous, so a slow or hung file manager never freezes the window.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, ShowItemsTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [item, done](QDBusPendingCallWatcher *finished) {
                         finished->deleteLater();
                         finish(item, !finished->isError(), done);
                     });
}

} // namespace quillmere::platform
