#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace quillmere::engine {

// The digest a journal line ends in: the first 32 hex digits of SHA-256 over the line before's
// digest, a line end, and this line's body. Uses the processor's SHA instructions where it has
// them (a run records a line a file, on the copy threads' path).
QByteArray chainDigest(QByteArrayView previous, QByteArrayView body);

} // namespace quillmere::engine
