/*
 * Copies ASCII text between UTF-16 and bytes, in blocks where SSE2 is available and one by one
 * elsewhere. NarrowAscii gives up at a character that is not ASCII, while WidenAscii tells how far
 * it got so that its caller can go on from there.
 */
#include "store/AsciiRuns.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pv::detail {

bool NarrowAscii(const char16_t* from, qsizetype n, char* to)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight at a time, the last eight overlapping those before.
    if (n >= 8) {
        // The mask keeps bits 7 to 15, so a masked character is zero exactly when it is below
        // 0x80.
        const __m128i nonAscii = _mm_set1_epi16(short(0xff80));
        for (;; i += 8) {
            // For n = 10 the blocks start at 0 and 2: characters 2 to 7 are written twice, with
            // the same bytes.
            if (i + 8 > n)
                i = n - 8;
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            const __m128i high = _mm_and_si128(v, nonAscii);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xffff)
                return false;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(v, v));
            if (i + 8 == n)
                return true;
        }
    }
#endif
    for (; i < n; ++i) {
        if (from[i] >= 0x80)
            return false;
        to[i] = char(from[i]);
    }
    return true;
}

qsizetype WidenAscii(const char* from, qsizetype n, char16_t* to)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    // Sixteen at a time.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        // The loop below then finds the exact place: with byte 18 of 20 not ASCII, it copies 16
        // and 17 and returns 18.
        if (_mm_movemask_epi8(v) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    for (; i < n && static_cast<unsigned char>(from[i]) < 0x80; ++i)
        to[i] = char16_t(from[i]);
    return i;
}

} // namespace pv::detail
