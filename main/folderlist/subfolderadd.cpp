/*
 * Adds the folders below a chosen one to the list, either at once (addSubfolders) or through a
 * worker thread (SubfolderAdder). The adder runs one request at a time: add queues it, startNext
 * launches the scan, deliver takes its batches and scanEnded joins the thread and starts the next.
 * A joinable m_thread is the mark of a running request, so it stays joinable until scanEnded has
 * run, even when the scan itself is over. Members are changed on the owner's thread only.
 */
#include "main/folderlist/subfolderadd.h"

#include "main/folderlist/folderlistmodel.h"
#include "main/folderlist/folderscan.h"

#include "common/datafolder.h"
#include "main/folderlist/folderlistlog.h"

#include <QElapsedTimer>

namespace quillmere {

QStringList foldersToAdd(const QStringList &scannedFolders, const QString &chosenFolder)
{
    const QString chosen = withTrailingSlash(chosenFolder);
    QStringList folders;
    folders.reserve(scannedFolders.size());
    for (const QString &folder : scannedFolders) {
        // Both sides get the slash, so a chosen "/a" also matches the scanned "/a/".
        if (withTrailingSlash(folder) != chosen)
            folders.append(folder);
    }
    return folders;
}

int addSubfolders(FolderListModel &model, const QString &folder, ScanDepth depth, QStringList &scannedFolders)
{
    if (folder.trimmed().isEmpty())
        return 0;
    scannedFolders.clear();
    scanFolders(folder, depth, scannedFolders);
    return model.addEntries(foldersToAdd(scannedFolders, folder));
}

SubfolderAdder::SubfolderAdder(FolderListModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
}

SubfolderAdder::~SubfolderAdder()
{
    if (m_thread.joinable()) {
        // The worker looks at the stop request between slices, so the join can last until the
        // current scanSome returns.
        m_thread.request_stop();
        m_thread.join();
    }
}

bool SubfolderAdder::add(const QString &folder, Depth depth)
{
    if (folder.trimmed().isEmpty())
        return false;
    m_waiting.enqueue({folder, depth});
    // When a request is running, scanEnded picks this one up later.
    if (!m_thread.joinable())
        startNext();
    return true;
}

void SubfolderAdder::cancel()
{
    m_waiting.clear();
    if (m_thread.joinable()) {
        // The flag makes deliver drop batches that are already queued; the stop request ends the
        // scan. The thread is not joined here, so finished still comes through scanEnded.
        m_cancelled = true;
        m_thread.request_stop();
    }
}

void SubfolderAdder::startNext()
{
    m_current = m_waiting.dequeue();
    m_scannedFolders.clear();
    m_rowsAdded = 0;
    m_cancelled = false;
    // Calls posted by the worker carry this number, and those whose number is no longer current
    // are ignored.
    const quint64 generation = ++m_generation;
    const QString folder = m_current.folder;
    const ScanDepth depth = m_current.depth;
    qCDebug(lcFolderList) << "scan of" << folder << "started, depth" << int(depth);
    const int intervalMs = m_batchIntervalMs;

    // The worker touches nothing of this object: it only posts calls that run on this
    // object's thread, and those are dropped if the object is gone by then.
    if (m_current.depth == Depth::AllLevels)
        Q_EMIT busyChanged(true);
    // Folder, depth and interval are captured as copies, so the worker need not read members that
    // the owner's thread may change.
    m_thread = std::jthread([this, generation, folder, depth, intervalMs](const std::stop_token &stop) {
        FolderScanner scanner(folder, depth);
        QStringList batch;
        QElapsedTimer sinceHandOver;
        sinceHandOver.start();
        bool more = true;
        while (more && !stop.stop_requested()) {
            more = scanner.scanSome(batch, 64);
            // The last batch goes out whatever the time: with an interval of 40 ms, a scan that
            // ends 10 ms after a hand-over would otherwise lose its final folders.
            if (!batch.isEmpty() && (!more || sinceHandOver.elapsed() >= intervalMs)) {
                // The call gets its own copy of the batch, so the worker can clear and refill its
                // list at once.
                QMetaObject::invokeMethod(
                    this, [this, generation, batch] { deliver(generation, batch); }, Qt::QueuedConnection);
                batch.clear();
                sinceHandOver.restart();
            }
        }
        // Posted after the batches, and calls queued for one object run in order, so the rows are
        // in before scanEnded reports them.
        QMetaObject::invokeMethod(
            this, [this, generation] { scanEnded(generation); }, Qt::QueuedConnection);
    });
}

void SubfolderAdder::deliver(quint64 generation, const QStringList &batch)
{
    if (generation != m_generation || m_cancelled)
        return; // cancelled: what the worker collected after that is not wanted
    m_scannedFolders.append(batch);
    const int added = m_model.addEntries(foldersToAdd(batch, m_current.folder));
    m_rowsAdded += added;
    if (added > 0)
        Q_EMIT rowsAdded(added);
}

void SubfolderAdder::scanEnded(quint64 generation)
{
    if (generation != m_generation || !m_thread.joinable())
        return;
    // Posting this call was the worker's last step, so the wait is short. Afterwards m_thread is
    // no longer joinable, which lets a new scan start.
    m_thread.join();
    const Request ended = m_current;
    qCDebug(lcFolderList) << "scan of" << ended.folder << "ended:" << m_scannedFolders.size() << "folders,"
                          << m_rowsAdded << "rows added, cancelled" << m_cancelled;
    if (ended.depth == Depth::AllLevels)
        Q_EMIT busyChanged(false);
    Q_EMIT finished(ended.folder, m_rowsAdded, m_cancelled);
    // A slot connected to finished may have called add and started the next request already; the
    // second test prevents starting another over it.
    if (!m_waiting.isEmpty() && !m_thread.joinable())
        startNext();
}

} // namespace quillmere
