#include "main/files/clipboardtext.h"

#include "common/textfile.h"
#include "main/files/localurls.h"
#include "main/folderlist/folderlistmodel.h"

#include <QMimeData>

namespace quillmere {

namespace {

// Clipboards name plain text "text/plain" or "text/plain;charset=utf-8". QMimeData::hasText()
// is no use here: it also answers true for a bare URL list and then invents text from it.
bool holdsPlainText(const QMimeData &mime)
{
    const QStringList formats = mime.formats();
    for (const QString &format : formats)
        if (format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;")))
            return true;
    return false;
}

} // namespace

QString copyAllText(const QStringList &entries)
{
    QString text;
    for (const QString &entry : entries)
        text += entry + QLatin1String("\r\n");
    return text;
}

std::unique_ptr<QMimeData> copyAllMimeData(const QStringList &entries)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setText(copyAllText(entries));
    return mime;
}

QStringList pastedEntries(const QMimeData &mime)
{
    // A copied file list comes first: file managers put the same files there as text too,
    // often as "file://" addresses that are no paths.
    QStringList paths = localPathsOf(mime);
    if (!paths.isEmpty())
        return paths;
    if (holdsPlainText(mime)) {
        const QString text = mime.text();
        if (!text.isEmpty())
            return splitLines(text);
    }
    return {};
}

int pasteEntries(FolderListModel &model, const QMimeData &mime)
{
    return model.addEntries(pastedEntries(mime));
}

} // namespace quillmere
