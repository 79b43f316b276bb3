/*
 * Turns the contents of a drag or a copied selection into plain paths. localPathsOf takes its
 * addresses from urlsOf, which prefers the standard URL list and parses the GNOME format only when
 * there is none.
 */
#include "main/files/localurls.h"

#include "common/textfile.h"

#include <QMimeData>
#include <QUrl>

namespace quillmere {

namespace {

constexpr char GnomeCopiedFiles[] = "x-special/gnome-copied-files";

QList<QUrl> urlsOf(const QMimeData &mime)
{
    if (mime.hasUrls())
        return mime.urls();
    if (!mime.hasFormat(QLatin1String(GnomeCopiedFiles)))
        return {};
    QList<QUrl> urls;
    const QStringList lines = splitLines(QString::fromUtf8(mime.data(QLatin1String(GnomeCopiedFiles))));
    for (qsizetype i = 1; i < lines.size(); ++i) // the first line says "copy" or "cut"
        if (!lines.at(i).isEmpty())
            urls.append(QUrl(lines.at(i)));
    return urls;
}

} // namespace

QStringList localPathsOf(const QMimeData &mime)
{
    QStringList paths;
    const QList<QUrl> urls = urlsOf(mime);
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

} // namespace quillmere
