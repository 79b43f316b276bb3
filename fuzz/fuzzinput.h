#pragma once

// What every fuzz target shares: the input as a file (the parsers read files, and their reading
// code is part of what is fuzzed), the input cut into parts, and a check that stops the run.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fuzzing {

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A scratch file of this process holding the bytes; rewritten for every input.
inline QString asFile(const QByteArray &bytes, const char *name = "input")
{
    const QString path =
        QDir::tempPath() + QStringLiteral("/quillmere-fuzz-%1-%2").arg(::getpid()).arg(QLatin1String(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

// The input cut at each 0xFF byte (never part of UTF-8): several texts from one input.
inline QList<QByteArray> parts(const QByteArray &bytes, int atMost)
{
    QList<QByteArray> result = bytes.split('\xff');
    while (result.size() > atMost) {
        result[atMost - 1] += '\xff' + result.takeLast();
    }
    while (result.size() < atMost)
        result << QByteArray();
    return result;
}

// A property that must hold; a failure is a finding, reported as a crash.
inline void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

} // namespace fuzzing
