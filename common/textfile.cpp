#include "common/textfile.h"

#include "platform/filesystem.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <array>

namespace quillmere {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five bytes that code page
// leaves undefined map to the C1 control of the same value, as Windows itself does.
constexpr std::array<char16_t, 32> Cp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool startsWith(const QByteArray &bytes, std::initializer_list<unsigned char> prefix)
{
    if (bytes.size() < qsizetype(prefix.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char c : prefix)
        if (static_cast<unsigned char>(bytes[i++]) != c)
            return false;
    return true;
}

// Qt's UTF-16 decoder passes a surrogate without its partner through; such a text would not
// survive being written as UTF-8 (a path from it would name a different folder once the job
// file is written again), so it becomes U+FFFD, as a bad byte does in UTF-8.
QString decodeWith(QStringConverter::Encoding encoding, const QByteArray &bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte <= 0x9F) ? QChar(Cp1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

bool hasUtf8Mark(const QByteArray &bytes)
{
    return startsWith(bytes, {0xEF, 0xBB, 0xBF});
}

QString decodeMarkedUtf8(const QByteArray &bytes)
{
    // Line by line with a fresh decoder each: a broken sequence at a line's end can then never
    // take the line break, or the next line's first characters, into its replacement.
    const QByteArrayView body = QByteArrayView(bytes).sliced(hasUtf8Mark(bytes) ? 3 : 0);
    QString text;
    text.reserve(body.size());
    qsizetype start = 0;
    while (start < body.size()) {
        qsizetype end = start;
        while (end < body.size() && body[end] != '\r' && body[end] != '\n')
            ++end;
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text += decoder.decode(body.sliced(start, end - start));
        // CR and LF never occur inside a UTF-8 sequence, so they are copied as they are.
        while (end < body.size() && (body[end] == '\r' || body[end] == '\n'))
            text += QLatin1Char(body[end++]);
        start = end;
    }
    return text;
}

bool decodeUtf8Only(const QByteArray &bytes, QString *text)
{
    if (hasUtf8Mark(bytes)) {
        *text = decodeMarkedUtf8(bytes);
        return true;
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    *text = std::move(decoded);
    return true;
}

QString decodeText(const QByteArray &bytes)
{
    if (startsWith(bytes, {0xFF, 0xFE}))
        return decodeWith(QStringConverter::Utf16LE, bytes.mid(2));
    if (startsWith(bytes, {0xFE, 0xFF}))
        return decodeWith(QStringConverter::Utf16BE, bytes.mid(2));
    // A UTF-8 mark was written on purpose: one bad byte (a truncated copy, a stray edit) is a
    // damaged character, not a sign that the whole file is in another code page.
    QString text;
    if (decodeUtf8Only(bytes, &text))
        return text;
    return decodeWindows1252(bytes);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

TextLines readTextLines(const QString &path)
{
    TextLines result;
    const platform::RegularFileRead read = platform::readRegularFile(path);
    switch (read.status) {
    case platform::RegularFileStatus::Ok:
        result.status = ReadStatus::Ok;
        result.lines = splitLines(decodeText(read.bytes));
        break;
    case platform::RegularFileStatus::Missing:
        result.status = ReadStatus::Missing;
        break;
    default:
        // A FIFO or device in the file's place is unreadable, never waited on.
        result.status = ReadStatus::Unreadable;
        result.errorText = platform::systemErrorText(read.error);
        break;
    }
    return result;
}

QByteArray encodeTextLines(const QStringList &lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

platform::Status writeTextLines(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return platform::Failure{0, file.errorString()};
    const QByteArray bytes = encodeTextLines(lines);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return platform::Failure{0, reason};
    }
    return {};
}

} // namespace quillmere
