#pragma once

#include "engine/mergerun.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <mutex>

namespace quillmere::cli {

// Standard error as the run reports on it, from any thread. On a terminal the progress line is
// redrawn in place under the log lines, and the lines are coloured as in the worker's log;
// elsewhere (a file, a pipe, a script's log) there is no progress line and no colour, one log
// line per folder.
class Console final
{
public:
    enum class Kind { Terminal, Plain };

    Console(std::FILE *stream, Kind kind);
    Q_DISABLE_COPY_MOVE(Console)

    static Kind kindOf(std::FILE *stream);
    bool isTerminal() const { return m_kind == Kind::Terminal; }

    void logLine(const QString &text, engine::LogColor color);
    void message(const QString &text); // a line without colour
    // Replaces the progress line; does nothing off a terminal.
    void progress(const QString &text);
    void clearProgress();

private:
    void write(const QByteArray &bytes);
    void eraseProgressLocked();
    void drawProgressLocked();

    std::FILE *m_stream;
    Kind m_kind;
    std::mutex m_mutex;
    QByteArray m_progress; // the line shown now, empty for none
};

} // namespace quillmere::cli
