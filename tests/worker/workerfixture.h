/*
 * Builds a disposable folder tree for one worker test and offers helpers to fill it and read it
 * back. Paths all derive from one temporary root, so the tree disappears with the fixture. Tests
 * write settings and job before the window reads them, then inspect the same files afterwards.
 */
#pragma once

#include "support/files.h"
#include "support/jobbytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// A throwaway installation of the worker: a program folder holding settings.ini and merge.txt
// (which makes it the worker's data folder), source folders, a target, a private socket
// folder and a home for the trash.
class WorkerFixture
{
public:
    WorkerFixture()
    {
        // The target folder is not made here, so a run begins without one.
        for (const char *folder : {"prog", "runtime", "home", "config"})
            QDir().mkpath(path(QLatin1String(folder)));
        // Owner-only access is what XDG_RUNTIME_DIR calls for, and Qt checks it.
        QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const QString &relative) const { return m_root.path() + QLatin1Char('/') + relative; }
    QString programFolder() const { return path(QStringLiteral("prog")); }
    QString runtimeFolder() const { return path(QStringLiteral("runtime")); }
    QString targetFolder() const { return path(QStringLiteral("target")); }
    QString settingsPath() const { return programFolder() + QStringLiteral("/settings.ini"); }
    QString jobPath() const { return programFolder() + QStringLiteral("/merge.txt"); }

    // Adds the section header, so callers pass just key lines, each ending in "\r\n".
    void writeSettings(const QByteArray &lines) const { writeFile(settingsPath(), "[Settings]\r\n" + lines); }

    // Source folders src0, src1, ... each holding one file "file<n>.txt".
    QStringList makeSources(int count) const
    {
        QStringList sources;
        for (int n = 0; n < count; ++n) {
            const QString folder = path(QStringLiteral("src%1").arg(n));
            QDir().mkpath(folder);
            // makeSources(2) gives src0/file0.txt holding "0" and src1/file1.txt holding "1"; the
            // distinct names cannot collide in the target.
            writeFile(folder + QStringLiteral("/file%1.txt").arg(n), QByteArray::number(n));
            sources << folder;
        }
        return sources;
    }

    void writeJob(const QStringList &sources) const
    {
        testsupport::writeFile(jobPath(), testsupport::jobBytes(targetFolder(), sources));
    }

    void installLanguage(const QString &fileName) const
    {
        const QString languages = programFolder() + QStringLiteral("/Languages");
        QDir().mkpath(languages);
        QFile::copy(QStringLiteral(QUILLMERE_SOURCE_DIR "/assets/Languages/") + fileName,
                    languages + QLatin1Char('/') + fileName);
    }

    static QByteArray readFile(const QString &path) { return testsupport::readFile(path); }
    static void writeFile(const QString &path, const QByteArray &bytes) { testsupport::writeFile(path, bytes); }

    QByteArray actionLine() const
    {
        // Splitting at "\n" leaves a trailing "\r", which trimmed() removes: "Action=0\r" becomes
        // "Action=0". The first match wins, and no match gives an empty array.
        for (const QByteArray &line : readFile(settingsPath()).split('\n'))
            if (line.startsWith("Action="))
                return line.trimmed();
        return {};
    }

private:
    QTemporaryDir m_root;
};
