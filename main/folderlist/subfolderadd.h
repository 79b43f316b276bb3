#pragma once

#include "main/folderlist/folderscan.h"

#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <thread>

namespace quillmere {

class FolderListModel;

// The scanned folders that the add step passes to addEntry: all except the chosen folder itself
// (compared with a trailing "/" ensured on both sides).
QStringList foldersToAdd(const QStringList &scannedFolders, const QString &chosenFolder);

// The subfolders of `folder` down to `depth` go to the model's addEntry, in scan order;
// `scannedFolders` is cleared and then holds what the scan collected. A blank `folder` does
// nothing. This runs the scan to the end before it returns; SubfolderAdder does the same work
// without blocking. Returns the number of rows added.
int addSubfolders(FolderListModel &model, const QString &folder, ScanDepth depth, QStringList &scannedFolders);

// Runs the subfolder adds on a worker thread and hands the folders to the model in batches on
// the thread that owns this object, so the window keeps painting (and its other commands keep
// working) during a long recursive scan, and each batch reaches the view as one insertion.
// Requests made while one runs wait their turn and run in order.
class SubfolderAdder final : public QObject
{
    Q_OBJECT

public:
    using Depth = ScanDepth;

    // `model` must outlive this object.
    explicit SubfolderAdder(FolderListModel &model, QObject *parent = nullptr);
    ~SubfolderAdder() override; // stops a running scan and waits for its thread
    Q_DISABLE_COPY_MOVE(SubfolderAdder)

    // Queues the request; false (and nothing happens) when `folder` is blank.
    bool add(const QString &folder, Depth depth);
    // Ends the running request and drops the waiting ones; rows already added stay.
    void cancel();
    bool isBusy() const { return m_thread.joinable(); }
    // What the running (or the last) scan collected so far, the chosen folder included.
    const QStringList &scannedFolders() const { return m_scannedFolders; }

    // How long the worker collects before it hands over a batch.
    void setBatchInterval(int milliseconds) { m_batchIntervalMs = milliseconds; }

Q_SIGNALS:
    // A recursive request starts (true) or ends (false): the window shows the busy cursor meanwhile.
    void busyChanged(bool busy);
    void rowsAdded(int rows);
    // One per request, also a cancelled one: the place to rewrite the job file.
    void finished(const QString &folder, int rowsAdded, bool cancelled);

private:
    struct Request {
        QString folder;
        Depth depth;
    };

    void startNext();
    void deliver(quint64 generation, const QStringList &batch);
    void scanEnded(quint64 generation);

    FolderListModel &m_model;
    QQueue<Request> m_waiting;
    Request m_current;
    QStringList m_scannedFolders;
    int m_rowsAdded = 0;
    bool m_cancelled = false; // the running (or the last) request was cancelled
    quint64 m_generation = 0;
    int m_batchIntervalMs = 40;
    std::jthread m_thread; // the running request's scan; its stop is the cancel
};

} // namespace quillmere
