/*
 * Hashes two byte views with a line end between them and gives the first half of the SHA-256
 * digest as lowercase hex. On x86-64 the processor is asked once whether it has the needed
 * instructions; if so the local hasher does the work, otherwise QCryptographicHash does. Both
 * routes take the same three pieces in the same order, so the result does not depend on the
 * machine.
 */
#include "engine/chaindigest.h"

#include <QCryptographicHash>

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace quillmere::engine {

namespace {

constexpr qsizetype ShownHexDigits = 32;

#if defined(__x86_64__)

// compress() reads these four at a time with an aligned load, which faults on an address that is
// not a multiple of 16.
alignas(16) constexpr std::array<std::uint32_t, 64> RoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

bool hasShaInstructions()
{
    static const bool has = [] {
        unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
        // EBX must be tested before the second query, which overwrites the same four variables.
        if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0 || (ebx & bit_SHA) == 0)
            return false;
        return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_SSE4_1) != 0 && (ecx & bit_SSSE3) != 0;
    }();
    return has;
}

// SHA-256 a 64-byte block at a time, the rounds on the processor's SHA instructions. The state
// is kept as the instructions want it: ABEF and CDGH.
class Sha256 final
{
public:
    // The target attribute allows these instructions in this function alone, so the rest of the
    // file still runs on any x86-64 processor. Create an object only after hasShaInstructions()
    // returned true.
    __attribute__((target("sha,sse4.1,ssse3"))) Sha256()
    {
        const __m128i dcba = _mm_set_epi32(int(0xa54ff53a), int(0x3c6ef372), int(0xbb67ae85), int(0x6a09e667));
        const __m128i hgfe = _mm_set_epi32(int(0x5be0cd19), int(0x1f83d9ab), int(0x9b05688c), int(0x510e527f));
        const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
        const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
        // Names list the lanes from high to low: the low half of cdab (a, b) lands above the high
        // half of efgh (e, f).
        m_abef = _mm_alignr_epi8(cdab, efgh, 8);
        m_cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    }

    void add(QByteArrayView bytes)
    {
        // An empty view may have no data at all, and memcpy takes no null pointer even for no bytes.
        if (bytes.isEmpty())
            return;
        const char *data = bytes.data();
        qsizetype left = bytes.size();
        m_length += quint64(left);
        if (m_buffered > 0) {
            // With 40 bytes buffered and 100 arriving, 24 complete the block, 64 are compressed
            // straight from the input and 12 stay buffered.
            const qsizetype taken = std::min<qsizetype>(left, 64 - m_buffered);
            std::memcpy(m_buffer.data() + m_buffered, data, size_t(taken));
            m_buffered += taken;
            data += taken;
            left -= taken;
            if (m_buffered < 64)
                return;
            compress(m_buffer.data());
            m_buffered = 0;
        }
        for (; left >= 64; data += 64, left -= 64)
            compress(data);
        std::memcpy(m_buffer.data(), data, size_t(left));
        m_buffered = left;
    }

    // Ends the message by adding the padding to the state itself, so it can be called once per
    // object.
    __attribute__((target("sha,sse4.1,ssse3"))) std::array<unsigned char, 32> result()
    {
        // Taken before the padding, because add() counts padding bytes into m_length too.
        const quint64 bits = m_length * 8;
        const char one = char(0x80);
        add(QByteArrayView(&one, 1));
        const std::array<char, 64> zeros{};
        // The length needs the last 8 bytes of a block. With 60 bytes buffered after the marker,
        // 60 zeros follow: 4 finish this block and 56 start the next. At most 63 are ever needed,
        // so the 64 zeros suffice.
        add(QByteArrayView(zeros.data(), (m_buffered <= 56 ? 56 : 120) - m_buffered));
        std::array<char, 8> length{};
        for (int i = 0; i < 8; ++i)
            length[size_t(i)] = char(bits >> (56 - 8 * i));
        add(QByteArrayView(length.data(), 8));

        const __m128i feba = _mm_shuffle_epi32(m_abef, 0x1B);
        const __m128i dchg = _mm_shuffle_epi32(m_cdgh, 0xB1);
        const __m128i dcba = _mm_blend_epi16(feba, dchg, 0xF0);
        const __m128i hgfe = _mm_alignr_epi8(dchg, feba, 8);
        // The words big-endian, as the digest's bytes are.
        const __m128i swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
        std::array<unsigned char, 32> digest{};
        _mm_storeu_si128(reinterpret_cast<__m128i *>(digest.data()), _mm_shuffle_epi8(dcba, swap));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(digest.data() + 16), _mm_shuffle_epi8(hgfe, swap));
        return digest;
    }

private:
    __attribute__((target("sha,sse4.1,ssse3"))) void compress(const char *block)
    {
        // Reverses the bytes within each word, as SHA-256 reads words big-endian: 61 62 63 80
        // becomes 0x61626380.
        const __m128i swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
        __m128i abef = m_abef;
        __m128i cdgh = m_cdgh;
        // The message schedule four words at a time: w0 the group's own, w1..w3 the three after.
        __m128i w0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block)), swap);
        __m128i w1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16)), swap);
        __m128i w2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 32)), swap);
        __m128i w3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 48)), swap);
        for (int group = 0; group < 16; ++group) {
            const __m128i message =
                _mm_add_epi32(w0, _mm_load_si128(reinterpret_cast<const __m128i *>(RoundConstants.data() + 4 * group)));
            // Each instruction does two rounds and yields the new ABEF, while the old ABEF serves
            // as CDGH. After the second one, fed the upper two message words, both variables hold
            // what their names say again.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(message, 0x0E));
            // In group 0 this makes words 16 to 19; the alignr supplies words 9 to 12, the ones
            // seven places back.
            const __m128i next =
                _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(w0, w1), _mm_alignr_epi8(w3, w2, 4)), w3);
            w0 = w1;
            w1 = w2;
            w2 = w3;
            w3 = next;
        }
        m_abef = _mm_add_epi32(m_abef, abef);
        m_cdgh = _mm_add_epi32(m_cdgh, cdgh);
    }

    __m128i m_abef;
    __m128i m_cdgh;
    std::array<char, 64> m_buffer{};
    // Between calls to add() this stays within 0 to 63, since a full block is compressed at once.
    qsizetype m_buffered = 0;
    quint64 m_length = 0;
};

#endif

// Reads only the first 16 bytes of the digest, two digits a byte, high half first: 0xa7 gives
// "a7".
QByteArray hexDigits(const unsigned char *digest)
{
    static constexpr char Digits[] = "0123456789abcdef";
    QByteArray hex(ShownHexDigits, Qt::Uninitialized);
    for (qsizetype i = 0; i < ShownHexDigits / 2; ++i) {
        hex[2 * i] = Digits[digest[i] >> 4];
        hex[2 * i + 1] = Digits[digest[i] & 0xF];
    }
    return hex;
}

} // namespace

QByteArray chainDigest(QByteArrayView previous, QByteArrayView body)
{
#if defined(__x86_64__)
    if (hasShaInstructions()) {
        Sha256 sha;
        sha.add(previous);
        sha.add("\n");
        sha.add(body);
        return hexDigits(sha.result().data());
    }
#endif
    QCryptographicHash sha(QCryptographicHash::Sha256);
    sha.addData(previous);
    sha.addData("\n");
    sha.addData(body);
    return hexDigits(reinterpret_cast<const unsigned char *>(sha.resultView().data()));
}

} // namespace quillmere::engine
