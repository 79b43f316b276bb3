/*
 * Writes log lines, messages and one progress line to a single stream that several threads may
 * share. A text going out above the progress line erases it, writes itself and draws it again, all
 * under one lock, so that lines never mix. The progress text is remembered for that redraw until
 * it is replaced or cleared. Off a terminal only the plain lines are written.
 */
#include "cli/console.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace quillmere::cli {

namespace {

const QByteArray EraseLine = "\r\x1b[K";
const QByteArray ResetColor = "\x1b[0m";

QByteArray colorCode(engine::LogColor color)
{
    switch (color) {
    case engine::LogColor::Red:
        return "\x1b[31m";
    case engine::LogColor::Yellow:
        return "\x1b[33m";
    case engine::LogColor::Lime:
        // Lime shares the return after the switch, so the function has a result for every value.
        break;
    }
    return "\x1b[32m";
}

// A progress line longer than the terminal would wrap, and "\r" would then redraw only its
// last part.
int terminalColumns(std::FILE *stream)
{
    winsize size{};
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

Console::Console(std::FILE *stream, Kind kind)
    : m_stream(stream)
    , m_kind(kind)
{
}

Console::Kind Console::kindOf(std::FILE *stream)
{
    // A terminal that cannot even move the cursor back gets what a log file gets.
    const char *term = ::getenv("TERM");
    // An unset TERM does not count as dumb; isatty then decides alone.
    const bool dumb = term && qstrcmp(term, "dumb") == 0;
    return ::isatty(::fileno(stream)) && !dumb ? Kind::Terminal : Kind::Plain;
}

void Console::logLine(const QString &text, engine::LogColor color)
{
    const std::lock_guard lock(m_mutex);
    eraseProgressLocked();
    if (isTerminal())
        write(colorCode(color) + text.toLocal8Bit() + ResetColor + '\n');
    else
        write(text.toLocal8Bit() + '\n');
    drawProgressLocked();
}

void Console::message(const QString &text)
{
    const std::lock_guard lock(m_mutex);
    eraseProgressLocked();
    write(text.toLocal8Bit() + '\n');
    drawProgressLocked();
}

void Console::progress(const QString &text)
{
    if (!isTerminal())
        return;
    const std::lock_guard lock(m_mutex);
    // One column stays free: in 80 columns a text is cut to 79 UTF-16 units before it is encoded.
    const int room = terminalColumns(m_stream) - 1;
    m_progress = (text.size() > room ? text.left(std::max(room, 0)) : text).toLocal8Bit();
    drawProgressLocked();
}

void Console::clearProgress()
{
    const std::lock_guard lock(m_mutex);
    eraseProgressLocked();
    m_progress.clear();
}

void Console::write(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_stream);
    std::fflush(m_stream);
}

// The caller holds m_mutex, which is not recursive, so locking here would deadlock. m_progress is
// kept for the redraw.
void Console::eraseProgressLocked()
{
    if (isTerminal() && !m_progress.isEmpty())
        write(EraseLine);
}

// Erasing first keeps the tail of a longer earlier text from showing behind a shorter one.
void Console::drawProgressLocked()
{
    if (isTerminal() && !m_progress.isEmpty())
        write(EraseLine + m_progress);
}

} // namespace quillmere::cli
