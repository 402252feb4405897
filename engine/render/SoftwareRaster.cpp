/*
 * Records drawing calls as commands and paints them later in software, into a buffer of 0x00RRGGBB
 * pixels. The recording methods check their input, store vertices, slices and circles in shared
 * arrays, and note which pixel rows a command touches. Neighbouring commands under one clip form a
 * run, and runs are listed in the horizontal bands they reach, in drawing order. Flush lets the
 * calling thread and its helpers take bands one by one; RunBand cuts a run's clip to its band and
 * Exec sends the commands to the pixel loops. Those end in span functions with AVX2, SSE2 and
 * scalar forms that give the same colours. Begin and End calls come in pairs, and Discard empties
 * the recording while keeping most of its storage.
 */
#include "engine/render/SoftwareRaster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Needs GCC or Clang on x86-64: the target attribute and the processor check are theirs. AVX2 is
// enabled function by function, so the rest of the code still runs on a processor without it.
#define RASTER_AVX2 1
#endif

namespace engine {

namespace {

// round(a × b / 255) for bytes.
inline uint32_t Mul8(uint32_t a, uint32_t b) {
    // Adding 128 rounds, and folding t >> 8 back in turns a division by 256 into one by 255. 255 ×
    // 255 gives t = 65153, then (65153 + 254) >> 8 = 255, so full times full stays full.
    const uint32_t t = a * b + 128u;
    return (t + (t >> 8)) >> 8;
}

inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// `src` over `dst` (both 0x00RRGGBB) with alpha 0..255; red and blue share one multiply.
inline uint32_t Blend(uint32_t src, uint32_t dst, uint32_t alpha) {
    // Stretches 255 to 256 so that the shift by 8 returns `src` unchanged at full alpha; 0 stays
    // 0, 127 stays 127 and 128 becomes 129.
    const uint32_t k = alpha + (alpha >> 7);   // 0..256
    // The two weights add up to 256, so blue reaches at most 255 × 256 = 65280 and cannot carry
    // into red, which starts at bit 16.
    const uint32_t rb = (((src & 0xFF00FFu) * k + (dst & 0xFF00FFu) * (256u - k)) >> 8) & 0xFF00FFu;
    const uint32_t g = (((src & 0x00FF00u) * k + (dst & 0x00FF00u) * (256u - k)) >> 8) & 0x00FF00u;
    return rb | g;
}

// A premultiplied texel over `dst`: no channel can carry, since colour never exceeds alpha.
inline uint32_t Over(uint32_t texel, uint32_t dst) {
    const uint32_t a = texel >> 24;
    // What is kept of the target: 256 under a clear texel, 0 under an opaque one, 127 at alpha
    // 128.
    const uint32_t k = 256u - (a + (a >> 7));
    const uint32_t rb = (((dst & 0xFF00FFu) * k) >> 8) & 0xFF00FFu;
    const uint32_t g = (((dst & 0x00FF00u) * k) >> 8) & 0x00FF00u;
    // With alpha 128 over a white pixel, 255 × 127 >> 8 = 126 is kept and at most 128 added,
    // giving 254. A texel whose colour exceeded its alpha could spill into the next channel here.
    return (rb | g) + (texel & 0xFFFFFFu);
}

// A premultiplied texel times factors of 0..256 per channel.
inline uint32_t Scale(uint32_t texel, uint32_t fa, uint32_t fr, uint32_t fg, uint32_t fb) {
    // A factor of 256 leaves the channel as it is; 129 turns 255 into 128. The result rounds down,
    // and it stays premultiplied as long as no colour factor is larger than the alpha factor.
    const uint32_t a = ((texel >> 24) * fa) >> 8;
    const uint32_t r = (((texel >> 16) & 255u) * fr) >> 8;
    const uint32_t g = (((texel >> 8) & 255u) * fg) >> 8;
    const uint32_t b = ((texel & 255u) * fb) >> 8;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Byte to factor: 0 gives 0, 127 gives 127, 128 gives 129 and 255 gives 256, so a full byte
// multiplies by exactly one after the shift by 8.
inline uint32_t Factor(uint32_t byte) { return byte + (byte >> 7); }

// Factors of 0..256 for each channel of a texel.
struct Factors {
    uint32_t a = 256, r = 256, g = 256, b = 256;
    // Lets the span loops leave out the multiply when it would change nothing.
    bool one() const { return a == 256 && r == 256 && g == 256 && b == 256; }
};

#if defined(__SSE2__)
// Four pixels at a time in 16-bit lanes, exactly as the scalar Over and Scale compute them.
inline __m128i Over4(__m128i texels, __m128i dst, __m128i factors, bool scale) {
    const __m128i zero = _mm_setzero_si128();
    // Bytes widen to 16-bit lanes in the order blue, green, red, alpha from the lowest, so
    // `factors` must hold alpha in the top lane of each pixel. 255 × 256 = 65280 still fits a
    // lane, as the shifts are unsigned.
    __m128i lo = _mm_unpacklo_epi8(texels, zero);
    __m128i hi = _mm_unpackhi_epi8(texels, zero);
    if (scale) {
        lo = _mm_srli_epi16(_mm_mullo_epi16(lo, factors), 8);
        hi = _mm_srli_epi16(_mm_mullo_epi16(hi, factors), 8);
    }
    const __m128i full = _mm_set1_epi16(256);
    // Copies each pixel's alpha lane over its four lanes and makes 256 - (a + (a >> 7)) of it. It
    // must run after the scaling, because the tint may have lowered alpha.
    auto keep = [&](__m128i t) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        return _mm_sub_epi16(full, _mm_add_epi16(a, _mm_srli_epi16(a, 7)));
    };
    const __m128i dlo = _mm_unpacklo_epi8(dst, zero);
    const __m128i dhi = _mm_unpackhi_epi8(dst, zero);
    lo = _mm_add_epi16(lo, _mm_srli_epi16(_mm_mullo_epi16(dlo, keep(lo)), 8));
    hi = _mm_add_epi16(hi, _mm_srli_epi16(_mm_mullo_epi16(dhi, keep(hi)), 8));
    return _mm_packus_epi16(lo, hi);
}
#endif

#if defined(RASTER_AVX2)
// The span loops eight pixels at a time where the processor has AVX2 (checked once), the last
// few through masked loads and stores; the same 16-bit sums as the four-pixel ones. Each returns
// how many pixels it drew: all of them.
#define RASTER_AVX2_TARGET __attribute__((target("avx2")))

bool HasAvx2() {
    // A local static is set up once even when several drawing threads arrive together; later calls
    // just read it.
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}

RASTER_AVX2_TARGET inline __m256i Channels8(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    // The casts keep the low 16 bits. BlendSpan8 passes products up to 65280, which look negative
    // as int16_t but are the same bits to the unsigned shifts that follow.
    const auto sa = static_cast<int16_t>(a), sr = static_cast<int16_t>(r), sg = static_cast<int16_t>(g);
    const auto sb = static_cast<int16_t>(b);
    return _mm256_set_epi16(sa, sr, sg, sb, sa, sr, sg, sb, sa, sr, sg, sb, sa, sr, sg, sb);
}

// Lanes [0, n) of eight set, for the last few pixels of a span (masked loads and stores).
RASTER_AVX2_TARGET inline __m256i TailMask8(int n) {
    // Lane i is set where n > i: n = 3 sets lanes 0, 1 and 2.
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

RASTER_AVX2_TARGET inline __m256i Keep8(__m256i t) {
    // Spreads each pixel's alpha over its four lanes; the shuffles work inside each 128-bit half,
    // which holds two whole pixels.
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(t, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    return _mm256_sub_epi16(_mm256_set1_epi16(256), _mm256_add_epi16(a, _mm256_srli_epi16(a, 7)));
}

RASTER_AVX2_TARGET inline __m256i Over8(__m256i texels, __m256i dst, __m256i factors, bool scale) {
    const __m256i zero = _mm256_setzero_si256();
    // Unpacking works per 128-bit half, so `lo` holds pixels 0, 1, 4, 5 and `hi` 2, 3, 6, 7. The
    // pack at the end works by halves too and restores the order, so no permute is needed.
    __m256i lo = _mm256_unpacklo_epi8(texels, zero);
    __m256i hi = _mm256_unpackhi_epi8(texels, zero);
    if (scale) {
        lo = _mm256_srli_epi16(_mm256_mullo_epi16(lo, factors), 8);
        hi = _mm256_srli_epi16(_mm256_mullo_epi16(hi, factors), 8);
    }
    const __m256i dlo = _mm256_unpacklo_epi8(dst, zero);
    const __m256i dhi = _mm256_unpackhi_epi8(dst, zero);
    lo = _mm256_add_epi16(lo, _mm256_srli_epi16(_mm256_mullo_epi16(dlo, Keep8(lo)), 8));
    hi = _mm256_add_epi16(hi, _mm256_srli_epi16(_mm256_mullo_epi16(dhi, Keep8(hi)), 8));
    return _mm256_packus_epi16(lo, hi);
}

RASTER_AVX2_TARGET int OverSpan8(uint32_t* out, const uint32_t* in, int count, const Factors& f) {
    const bool scale = !f.one();
    const __m256i factors = Channels8(f.a, f.r, f.g, f.b);
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const bool keepsAlpha = f.a == 256;
    // The byte mask has one bit per byte, and alpha is the fourth byte of a pixel, hence one bit
    // in every four. The colour bytes were cleared before the comparison, and their bits are
    // ignored.
    constexpr unsigned ALPHAS = 0x88888888u;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        auto* target = reinterpret_cast<__m256i*>(out + i);
        const __m256i alpha = _mm256_and_si256(texels, alphaBytes);
        const auto opaque = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(alpha, alphaBytes))) & ALPHAS;
        const auto clear =
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(alpha, _mm256_setzero_si256()))) & ALPHAS;
        // Premultiplied texels with zero alpha have zero colour and would add nothing, so the
        // target is neither read nor written.
        if (clear == ALPHAS) continue;
        // Opaque texels that stay opaque keep nothing of the target, so it need not be loaded;
        // blending over zero leaves just the tinted texels.
        if (opaque == ALPHAS && keepsAlpha) {
            _mm256_storeu_si256(target, scale ? Over8(texels, _mm256_setzero_si256(), factors, true) : texels);
            continue;
        }
        _mm256_storeu_si256(target, Over8(texels, _mm256_loadu_si256(target), factors, scale));
    }
    if (i < count) {
        // The masked load and store stay within the span. Whole vectors could write beyond the
        // clip, or past the end of the row into the next one, which may belong to a band another
        // thread is drawing.
        const __m256i mask = TailMask8(count - i);
        const __m256i texels = _mm256_maskload_epi32(reinterpret_cast<const int*>(in + i), mask);
        auto* target = reinterpret_cast<int*>(out + i);
        _mm256_maskstore_epi32(target, mask, Over8(texels, _mm256_maskload_epi32(target, mask), factors, scale));
    }
    // Reporting the whole count makes the narrower loops in the caller run zero times.
    return count;
}

// colour + dst × keep / 256 per channel (a translucent texel over pixels).
RASTER_AVX2_TARGET inline __m256i FillOver8(__m256i d, __m256i colour, __m256i keep) {
    const __m256i zero = _mm256_setzero_si256();
    // Shifts the target's share before adding, as Over does. BlendOver8 shifts the sum instead and
    // can differ by one: white at alpha 128 over white gives 128 + 126 = 254 here but 255 there,
    // so the two are not interchangeable.
    const __m256i lo = _mm256_add_epi16(colour, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keep), 8));
    const __m256i hi = _mm256_add_epi16(colour, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keep), 8));
    return _mm256_packus_epi16(lo, hi);
}

// (colour + dst × keep) / 256 per channel, the colour already times its alpha.
RASTER_AVX2_TARGET inline __m256i BlendOver8(__m256i d, __m256i colour, __m256i keep) {
    const __m256i zero = _mm256_setzero_si256();
    // The colour comes in as channel × k, at most 65280 together with the target's share, so the
    // sum fits an unsigned 16-bit lane before the shift.
    const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(colour, _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keep)), 8);
    const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(colour, _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keep)), 8);
    return _mm256_packus_epi16(lo, hi);
}

RASTER_AVX2_TARGET inline __m256i Scale8(__m256i t, __m256i factors) {
    const __m256i zero = _mm256_setzero_si256();
    // Alpha is scaled along with the colours, which keeps the texels premultiplied for the
    // OverSpan call that follows.
    const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t, zero), factors), 8);
    const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(t, zero), factors), 8);
    return _mm256_packus_epi16(lo, hi);
}

RASTER_AVX2_TARGET int FillSpan8(uint32_t* out, uint32_t texel, int count) {
    const uint32_t a = texel >> 24;
    const __m256i colour = Channels8(a, (texel >> 16) & 255u, (texel >> 8) & 255u, texel & 255u);
    // One texel covers the span, so its keep factor is worked out once: alpha 64 gives 192, and a
    // quarter of the target gives way.
    const __m256i keep = _mm256_set1_epi16(static_cast<int16_t>(256u - (a + (a >> 7))));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* target = reinterpret_cast<__m256i*>(out + i);
        _mm256_storeu_si256(target, FillOver8(_mm256_loadu_si256(target), colour, keep));
    }
    if (i < count) {
        const __m256i mask = TailMask8(count - i);
        auto* target = reinterpret_cast<int*>(out + i);
        _mm256_maskstore_epi32(target, mask, FillOver8(_mm256_maskload_epi32(target, mask), colour, keep));
    }
    return count;
}

RASTER_AVX2_TARGET int ScaleSpan8(uint32_t* texels, int count, const Factors& f) {
    const __m256i factors = Channels8(f.a, f.r, f.g, f.b);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        // Reads and writes the same eight texels before moving on, so working in place loses
        // nothing.
        auto* at = reinterpret_cast<__m256i*>(texels + i);
        _mm256_storeu_si256(at, Scale8(_mm256_loadu_si256(at), factors));
    }
    if (i < count) {
        const __m256i mask = TailMask8(count - i);
        auto* at = reinterpret_cast<int*>(texels + i);
        _mm256_maskstore_epi32(at, mask, Scale8(_mm256_maskload_epi32(at, mask), factors));
    }
    return count;
}

RASTER_AVX2_TARGET int BlendSpan8(uint32_t* out, uint32_t rgb, uint32_t alpha, int count) {
    const uint32_t k = alpha + (alpha >> 7);
    // The colour lanes already hold channel × k and the alpha lane 0. With a keep of 0 in that
    // lane as well, the unused top byte of the pixel comes out as 0, as in Blend.
    const __m256i colour = Channels8(0, ((rgb >> 16) & 255u) * k, ((rgb >> 8) & 255u) * k, (rgb & 255u) * k);
    const __m256i keep = Channels8(0, 256u - k, 256u - k, 256u - k);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* target = reinterpret_cast<__m256i*>(out + i);
        _mm256_storeu_si256(target, BlendOver8(_mm256_loadu_si256(target), colour, keep));
    }
    if (i < count) {
        const __m256i mask = TailMask8(count - i);
        auto* target = reinterpret_cast<int*>(out + i);
        _mm256_maskstore_epi32(target, mask, BlendOver8(_mm256_maskload_epi32(target, mask), colour, keep));
    }
    return count;
}
#endif

// Texels over a row of pixels. The byte above the colour is left holding alpha: the target has none.
void OverSpan(uint32_t* out, const uint32_t* in, int count, const Factors& f) {
    const bool scale = !f.one();
    int i = 0;
#if defined(RASTER_AVX2)
    // Once the AVX2 form has drawn the span, i equals count and the loops below fall through.
    // Without it they do fours, then the last one to three pixels.
    if (HasAvx2()) i = OverSpan8(out, in, count, f);
#endif
#if defined(__SSE2__)
    const __m128i factors = _mm_set_epi16(static_cast<int16_t>(f.a), static_cast<int16_t>(f.r), static_cast<int16_t>(f.g),
                                          static_cast<int16_t>(f.b), static_cast<int16_t>(f.a), static_cast<int16_t>(f.r),
                                          static_cast<int16_t>(f.g), static_cast<int16_t>(f.b));
    // Opaque groups need no blending and clear ones no writing; a tint keeps alpha only at 256.
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // With f.a below 256 an opaque texel turns translucent and has to be blended, so the shortcut
    // for opaque groups is ruled out.
    const bool keepsAlpha = f.a == 256;
    for (; i + 4 <= count; i += 4) {
        const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        __m128i* target = reinterpret_cast<__m128i*>(out + i);
        // Bits 3, 7, 11 and 15 are the alpha bytes of the four pixels; all four must be set for
        // the group to count as opaque.
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(texels, alphaBytes), alphaBytes)) & 0x8888;
        const int clear = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(texels, alphaBytes), _mm_setzero_si128())) & 0x8888;
        if (clear == 0x8888) continue;
        if (opaque == 0x8888 && keepsAlpha) {
            _mm_storeu_si128(target, scale ? Over4(texels, _mm_setzero_si128(), factors, true) : texels);
            continue;
        }
        _mm_storeu_si128(target, Over4(texels, _mm_loadu_si128(target), factors, scale));
    }
#endif
    // Clear texels go through here too, and leave the colour of the pixel as it was.
    for (; i < count; ++i) out[i] = Over(scale ? Scale(in[i], f.a, f.r, f.g, f.b) : in[i], out[i]);
}

// One translucent premultiplied texel over a row of pixels (the same sums as OverSpan).
void FillSpan(uint32_t* out, uint32_t texel, int count) {
    int i = 0;
#if defined(RASTER_AVX2)
    if (HasAvx2()) i = FillSpan8(out, texel, count);
#endif
#if defined(__SSE2__)
    const uint32_t a = texel >> 24;
    const auto channel = [&](int shift) { return static_cast<int16_t>((texel >> shift) & 255u); };
    const __m128i colour = _mm_set_epi16(channel(24), channel(16), channel(8), channel(0), channel(24), channel(16),
                                         channel(8), channel(0));
    // The texel must already be premultiplied: its colour is added in full, and only the target is
    // weighted.
    const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(256u - (a + (a >> 7))));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        __m128i* target = reinterpret_cast<__m128i*>(out + i);
        const __m128i d = _mm_loadu_si128(target);
        const __m128i lo = _mm_add_epi16(colour, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep), 8));
        const __m128i hi = _mm_add_epi16(colour, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep), 8));
        _mm_storeu_si128(target, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i) out[i] = Over(texel, out[i]);
}

// Texels times the factors, in place (the same sums as Scale).
void ScaleSpan(uint32_t* texels, int count, const Factors& f) {
    int i = 0;
#if defined(RASTER_AVX2)
    if (HasAvx2()) i = ScaleSpan8(texels, count, f);
#endif
#if defined(__SSE2__)
    const __m128i factors = _mm_set_epi16(static_cast<int16_t>(f.a), static_cast<int16_t>(f.r), static_cast<int16_t>(f.g),
                                          static_cast<int16_t>(f.b), static_cast<int16_t>(f.a), static_cast<int16_t>(f.r),
                                          static_cast<int16_t>(f.g), static_cast<int16_t>(f.b));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(texels + i);
        const __m128i t = _mm_loadu_si128(at);
        // Widens to 16 bits, multiplies and takes the high byte, which is what Scale does channel
        // by channel.
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), factors), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), factors), 8);
        _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i) texels[i] = Scale(texels[i], f.a, f.r, f.g, f.b);
}

// One colour (0x00RRGGBB) blended over a row of pixels with alpha 0..255 (the same sums as Blend).
void BlendSpan(uint32_t* out, uint32_t rgb, uint32_t alpha, int count) {
    int i = 0;
#if defined(RASTER_AVX2)
    if (HasAvx2()) i = BlendSpan8(out, rgb, alpha, count);
#endif
#if defined(__SSE2__)
    // Each channel's src × k + dst × (256 − k) stays below 65536, so 16-bit lanes hold it.
    const uint32_t k = alpha + (alpha >> 7);
    // The product can pass 32767; the cast only changes how the bits are read, and the unsigned
    // shift below reads them as 0..65280 again.
    const auto channel = [&](int shift) { return static_cast<int16_t>(((rgb >> shift) & 255u) * k); };
    const __m128i colour = _mm_set_epi16(0, channel(16), channel(8), channel(0), 0, channel(16), channel(8), channel(0));
    // The two zero lanes are the top bytes of the pixels, which this blend leaves as 0.
    const __m128i keep = _mm_set_epi16(0, static_cast<int16_t>(256u - k), static_cast<int16_t>(256u - k),
                                       static_cast<int16_t>(256u - k), 0, static_cast<int16_t>(256u - k),
                                       static_cast<int16_t>(256u - k), static_cast<int16_t>(256u - k));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        __m128i* target = reinterpret_cast<__m128i*>(out + i);
        const __m128i d = _mm_loadu_si128(target);
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(colour, _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(colour, _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep)), 8);
        _mm_storeu_si128(target, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i) out[i] = Blend(rgb, out[i], alpha);
}

constexpr int MAX_THREADS = 6;                        // bands drawn at once on a large target (of about 30)
constexpr int MAX_RUN_BANDS = 2;                      // a run spans this many bands at most: each band
                                                      // looks at every call of the runs listed in it
constexpr size_t PARALLEL_MIN_PIXELS = 512 * 512;     // smaller pictures are not worth the threads

// Rounds to the nearest byte, halves up: 126.5 gives 127. The limits are tested before the cast,
// so interpolated colours that run slightly past 0 or 255 are held.
inline uint32_t ToByte(float v) {
    if (v <= 0.0f) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint32_t>(v + 0.5f);
}

// floor(v) held to [0, limit] (a whole number); NaN gives 0.
inline int FloorWithin(float v, float limit) {
    // A comparison with NaN is false, so it takes the 0. Both limits are applied before the cast,
    // because converting a float outside the int range is undefined.
    v = v > 0.0f ? v : 0.0f;
    v = v < limit ? v : limit;
    return static_cast<int>(v);
}

// First pixel whose centre is at or after `edge`.
inline int FirstCentre(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

}  // namespace

// Threads that wait for a frame's bands: each Run hands every helper the same task and returns
// once all of them have finished it.
class SoftwareRaster::Helpers {
public:
    using Task = void (*)(void* context, int helper);

    // The threads start in the body, when the mutex, the conditions and the counters declared
    // after threads_ exist; a thread may enter Loop before the constructor has returned.
    explicit Helpers(int count) {
        threads_.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) threads_.emplace_back([this, i] { Loop(i); });
    }
    // Must not run during a round: a helper that finds quit_ set leaves without doing a task it
    // has not yet picked up. Joining comes after the lock is released, since the helpers need it
    // to wake.
    ~Helpers() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    int count() const { return static_cast<int>(threads_.size()); }

    // Hands one task to all helpers. The previous round must have been waited for, since busy_ is
    // set anew, and `context` must stay alive until Wait returns.
    void Start(Task task, void* context) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            task_ = task;
            context_ = context;
            busy_ = count();
            // The new number is how a helper tells a fresh round from one it has done. It changes
            // under the lock together with the task, so a helper sees both or neither.
            ++round_;
        }
        wake_.notify_all();
    }
    // Returns when the last helper has counted itself out. Taking the same mutex also makes the
    // pixels they wrote visible to the caller.
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
    }

private:
    void Loop(int helper) {
        // Rounds count from 1, so a helper that reaches its first wait after Start was called
        // still finds round_ different from 0 and takes part.
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            // The condition is tested before sleeping and after each wake, so an early
            // notification is not missed and a spurious one does no work.
            wake_.wait(lock, [&] { return quit_ || round_ != seen; });
            if (quit_) return;
            seen = round_;
            const Task task = task_;
            void* context = context_;
            // The task runs unlocked, otherwise the helpers would draw one after another. Task and
            // context were copied first, while the lock still guarded them.
            lock.unlock();
            task(context, helper);
            lock.lock();
            if (--busy_ == 0) done_.notify_one();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    Task task_ = nullptr;
    void* context_ = nullptr;
    uint64_t round_ = 0;
    int busy_ = 0;
    bool quit_ = false;
};

// Negative sizes become 0, giving an empty picture with no bands. Height is divided rounding up,
// so a last band shorter than BAND_ROWS still gets its list. Pixels start as 0, which is black.
SoftwareRaster::SoftwareRaster(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u),
      bandRuns_(static_cast<size_t>((height_ + BAND_ROWS - 1) / BAND_ROWS)) {
    ResetClip();
}

// Defined here, where Helpers is a complete type and can be destroyed.
SoftwareRaster::~SoftwareRaster() = default;

void SoftwareRaster::ToTexels(const Color32* pixels, size_t count, bool grey, uint32_t* out) {
    for (size_t i = 0; i < count; ++i) {
        Color32 c = pixels[i];
        if (grey) {
            // The weights add up to 256, so white stays 255 and grey levels keep their value. It
            // is done before the colour is multiplied by alpha.
            const auto l = static_cast<uint8_t>((c.r * 77 + c.g * 150 + c.b * 29) >> 8);
            c = {l, l, l, c.a};
        }
        // Mul8 never gives more than its alpha, which is the rule Over relies on: red 200 at alpha
        // 128 is stored as 100.
        out[i] = (static_cast<uint32_t>(c.a) << 24) | Pack(Mul8(c.r, c.a), Mul8(c.g, c.a), Mul8(c.b, c.a));
    }
}

void SoftwareRaster::SetClip(int x0, int y0, int x1, int y1) {
    const int clip[4] = {std::clamp(x0, 0, width_), std::clamp(y0, 0, height_), 0, 0};
    // The far corner is held to at least the near one, so reversed corners give an empty clip: x
    // from 50 to 20 becomes 50 to 50.
    const int x1c = std::clamp(x1, clip[0], width_), y1c = std::clamp(y1, clip[1], height_);
    // Setting the same clip again leaves the run open, so callers can repeat it without splitting
    // their commands into many runs.
    if (clip[0] == recordClip_[0] && clip[1] == recordClip_[1] && x1c == recordClip_[2] && y1c == recordClip_[3]) return;
    recordClip_[0] = clip[0];
    recordClip_[1] = clip[1];
    recordClip_[2] = x1c;
    recordClip_[3] = y1c;
    // A run carries the one clip copied when it was opened; later commands under a new clip must
    // start another.
    CloseRun();
}

// Lists command `index` in bands bandMin to bandMax, both included and within the picture. It
// either extends the open run or starts a new one; a run is the range first to end, so commands
// must arrive in recording order.
void SoftwareRaster::ListInBands(uint32_t index, int bandMin, int bandMax) {
    if (runOpen_) {
        Run& run = runs_[runCount_ - 1];
        const int lo = std::min(bandMin, run.bandMin), hi = std::max(bandMax, run.bandMax);
        // Joins only while the run spans at most MAX_RUN_BANDS bands. With 2, a run in band 4
        // takes a command in band 3, since 4 - 3 < 2, but a command in band 6 opens a new run.
        if (hi - lo < MAX_RUN_BANDS) {
            // The run is the newest, so it goes last in the bands it reaches now.
            const auto runIndex = static_cast<uint32_t>(runCount_ - 1);
            // Only bands the run did not reach before are added. A second entry in the same band
            // would draw its commands twice, which shows wherever they are translucent.
            for (int band = lo; band < run.bandMin; ++band) bandRuns_[static_cast<size_t>(band)].push_back(runIndex);
            for (int band = run.bandMax + 1; band <= hi; ++band) bandRuns_[static_cast<size_t>(band)].push_back(runIndex);
            run.bandMin = openBandMin_ = lo;
            run.bandMax = openBandMax_ = hi;
            run.end = index + 1;
            return;
        }
    }
    // Entries beyond runCount_ are left from earlier frames and are overwritten, so a steady scene
    // needs no new storage.
    if (runCount_ == runs_.size()) runs_.emplace_back();
    const auto runIndex = static_cast<uint32_t>(runCount_++);
    Run& run = runs_[runIndex];
    std::copy(recordClip_, recordClip_ + 4, run.clip);
    run.first = index;
    run.end = index + 1;
    run.bandMin = openBandMin_ = bandMin;
    run.bandMax = openBandMax_ = bandMax;
    for (int band = bandMin; band <= bandMax; ++band) bandRuns_[static_cast<size_t>(band)].push_back(runIndex);
    runOpen_ = true;
}

void SoftwareRaster::Flush() {
    // Done once before any thread starts, since one quad can reach several bands and they all read
    // the same entry.
    for (size_t i = 0; i < slicedQuadCount_; ++i) PrepareSlicedQuad(slicedQuads_[i]);
    const int bands = (height_ + BAND_ROWS - 1) / BAND_ROWS;
    int threads = 1;
    // 1920 × 1080 is 2,073,600 pixels, above the limit of 262,144, and uses threads; 640 × 360 is
    // 230,400 and stays on the caller. hardware_concurrency may report 0, which the clamp raises
    // to 1.
    if (static_cast<size_t>(width_) * static_cast<size_t>(height_) >= PARALLEL_MIN_PIXELS) {
        threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(MAX_THREADS, bands));
    }
    // Sized before the helpers start, because they hold references into it. Workers outlive the
    // frame, so their row buffers are reused.
    if (workers_.size() < static_cast<size_t>(threads)) workers_.resize(static_cast<size_t>(threads));
    // Bands never share a pixel, so whichever thread takes one, the picture is the same.
    struct Shared {
        SoftwareRaster* raster;
        int bands;
        std::atomic<int> next{0};
        void Work(Worker& w) {
            // The atomic counter gives out each band once, and a thread that gets cheap bands
            // simply takes more of them.
            for (int band = next++; band < bands; band = next++) raster->RunBand(w, band);
        }
    } shared{this, bands};
    if (threads > 1) {
        // The caller draws too, so one helper fewer than the thread count is needed. The threads
        // stay asleep between flushes and are replaced only when that number changes.
        if (!helpers_ || helpers_->count() != threads - 1) helpers_ = std::make_unique<Helpers>(threads - 1);
        helpers_->Start(
            [](void* context, int helper) {
                auto* work = static_cast<Shared*>(context);
                // Worker 0 belongs to the calling thread, so helper 0 uses worker 1 and no two
                // threads share a row buffer.
                work->Work(work->raster->workers_[static_cast<size_t>(helper) + 1]);
            },
            &shared);
    }
    shared.Work(workers_[0]);
    // `shared` lives on this stack frame and the helpers read the recorded commands, so both must
    // stay untouched until the last helper is done; only then may Discard run.
    if (threads > 1) helpers_->Wait();
    Discard();
}

// Forgets the recording but not the clip. Lists with a counter keep their elements for the next
// frame, so only the counter goes back to 0.
void SoftwareRaster::Discard() {
    commandCount_ = 0;
    runCount_ = 0;
    // With no runs left the open one must be closed too, or ListInBands would look for entry
    // runCount_ - 1 of an empty list.
    CloseRun();
    vertexCount_ = 0;
    indices_.clear();
    circles_.clear();
    sliceCount_ = 0;
    gridCount_ = 0;
    slicedQuadCount_ = 0;
    for (std::vector<uint32_t>& list : bandRuns_) list.clear();
}

void SoftwareRaster::RunBand(Worker& w, int band) {
    const int top = band * BAND_ROWS;
    const int bottom = std::min(top + BAND_ROWS, height_);
    for (const uint32_t index : bandRuns_[static_cast<size_t>(band)]) {
        const Run& run = runs_[index];
        w.clipX0 = run.clip[0];
        w.clipX1 = run.clip[2];
        // Cutting the clip to the band's rows is what keeps threads apart: the drawing code stays
        // inside this worker's clip, and so inside its band.
        w.clipY0 = std::max(run.clip[1], top);
        w.clipY1 = std::min(run.clip[3], bottom);
        if (w.clipX0 >= w.clipX1 || w.clipY0 >= w.clipY1) continue;
        for (uint32_t i = run.first; i < run.end; ++i) {
            const Command& c = commands_[i];
            // A run is listed in each band that some command of it touches, so others in it may
            // lie elsewhere. rowMin counts as covered and rowMax does not.
            if (c.rowMin < bottom && c.rowMax > top) Exec(w, c);
        }
    }
}

void SoftwareRaster::Exec(Worker& w, const Command& c) {
    switch (c.kind) {
        case Command::Kind::Clear:
            // Alpha is forced to 255, so a clear replaces the picture even when given a
            // translucent colour.
            ExecFill(w, 0, 0, width_, height_, {c.color.r, c.color.g, c.color.b, 255});
            break;
        case Command::Kind::Fill:
            ExecFill(w, c.rect[0], c.rect[1], c.rect[2], c.rect[3], c.color);
            break;
        case Command::Kind::Copy:
            ExecCopy(w, c.texture, c.source[0], c.source[1], c.source[2], c.source[3], c.rect[0], c.rect[1], c.rect[2],
                     c.rect[3], c.flipX, c.flipY, c.color);
            break;
        case Command::Kind::Sliced: {
            const std::array<SliceAxis, 2>& axes = slices_[static_cast<size_t>(c.source[0])];
            ExecSliceAxes(w, c.texture, axes[0], axes[1], c.color);
            break;
        }
        case Command::Kind::Quads: {
            const RasterTexture* texture = c.textured ? &c.texture : nullptr;
            // Commands hold offsets, since vertices_ may move as it grows during recording. While
            // bands are drawn nothing is recorded, so a pointer is fine here.
            const RasterVertex* v = vertices_.data() + c.source[0];
            for (int q = 0; q < c.source[1]; ++q, v += 4) {
                // Corners go round the quad: triangles 0-1-2 and 0-2-3 share the diagonal from 0
                // to 2.
                Triangle(w, texture, v[0], v[1], v[2]);
                Triangle(w, texture, v[0], v[2], v[3]);
            }
            break;
        }
        case Command::Kind::SliceGrid:
            ExecSliceGrid(w, c.texture, grids_[static_cast<size_t>(c.source[0])], c.color);
            break;
        case Command::Kind::SlicedQuad:
            ExecSlicedQuad(w, c.texture, c.color, slicedQuads_[static_cast<size_t>(c.source[0])]);
            break;
        case Command::Kind::Triangles: {
            const RasterTexture* texture = c.textured ? &c.texture : nullptr;
            const RasterVertex* v = vertices_.data() + c.source[0];
            const int* idx = indices_.data() + c.source[1];
            const auto indexCount = static_cast<size_t>(c.source[2]);
            // Indices count from this command's own first vertex. They are not checked here,
            // because Triangles dropped the bad ones when recording.
            for (size_t i = 0; i + 2 < indexCount; i += 3) Triangle(w, texture, v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]);
            break;
        }
        case Command::Kind::Darkness: {
            const std::array<float, 4>& circle = circles_[static_cast<size_t>(c.source[0])];
            ExecDarkness(w, circle[0], circle[1], circle[2], circle[3], c.color);
            break;
        }
    }
}

void SoftwareRaster::Clear(Color32 color) {
    // Whatever was recorded before is painted over.
    Discard();
    const int x0 = recordClip_[0], y0 = recordClip_[1], x1 = recordClip_[2], y1 = recordClip_[3];
    // Drawing is always cut to the clip of its run, so the clip is opened to the whole picture
    // while the clear is recorded, then put back.
    ResetClip();
    Record(Command::Kind::Clear, 0, height_).color = color;
    SetClip(x0, y0, x1, y1);
}

void SoftwareRaster::FillRect(int x0, int y0, int x1, int y1, Color32 color) {
    // Rejects what would draw nothing. Parts outside the picture are allowed and are cut off in
    // ExecFill.
    if (x0 >= x1 || y0 >= y1 || color.a == 0) return;
    Command& c = Record(Command::Kind::Fill, y0, y1);
    c.color = color;
    c.rect[0] = x0;
    c.rect[1] = y0;
    c.rect[2] = x1;
    c.rect[3] = y1;
}

void SoftwareRaster::SlicedCopy(const RasterTexture& texture, const SliceAxis& columns, const SliceAxis& rows,
                                Color32 tint) {
    std::array<SliceAxis, 2>& axes = BeginSliced();
    axes[0] = columns;
    axes[1] = rows;
    EndSliced(texture, tint);
}

// Hands out the next free slot for the caller to fill in place. It counts as used only after
// EndSliced accepts it, so a rejected or abandoned slot is handed out again with its old contents,
// and the caller must set all it needs.
std::array<SliceAxis, 2>& SoftwareRaster::BeginSliced() {
    if (slices_.size() == sliceCount_) slices_.emplace_back();
    return slices_[sliceCount_];
}

void SoftwareRaster::EndSliced(const RasterTexture& texture, Color32 tint) {
    if (texture.texels == nullptr || tint.a == 0) return;
    const SliceAxis& columns = slices_[sliceCount_][0];
    const SliceAxis& rows = slices_[sliceCount_][1];
    // The rows the drawn pieces cover; a piece with no pixels is not drawn, as CopyRect would not.
    int rowMin = 0, rowMax = 0;
    bool anyRow = false, anyColumn = false;
    for (int k = 0; k < 3; ++k) {
        if (columns.drawn[k] && columns.from[k] < columns.to[k]) anyColumn = true;
        if (!rows.drawn[k] || rows.from[k] >= rows.to[k]) continue;
        // The first drawn piece sets the range and later ones widen it: pieces at rows 0 to 4 and
        // 20 to 24 give 0 to 24.
        rowMin = anyRow ? std::min(rowMin, rows.from[k]) : rows.from[k];
        rowMax = anyRow ? std::max(rowMax, rows.to[k]) : rows.to[k];
        anyRow = true;
    }
    if (!anyRow || !anyColumn) return;
    Command& c = Record(Command::Kind::Sliced, rowMin, rowMax);
    c.texture = texture;
    c.color = tint;
    c.source[0] = static_cast<int>(sliceCount_++);
}

// Returns room for four vertices per quad. The pointer holds until vertices_ grows again, and the
// space is taken only by EndQuads, which must not be given more quads than were asked for here.
RasterVertex* SoftwareRaster::BeginQuads(size_t quadCount) {
    const size_t needed = vertexCount_ + quadCount * 4;
    // At least doubles, so many small requests cause few moves: with 100 vertices held and 104
    // needed it grows to 200.
    if (vertices_.size() < needed) vertices_.resize(std::max(needed, vertices_.size() * 2));
    return vertices_.data() + vertexCount_;
}

void SoftwareRaster::EndQuads(const RasterTexture* texture, size_t quadCount) {
    if (texture != nullptr && (texture->texels == nullptr || texture->width <= 0 || texture->height <= 0)) return;
    if (quadCount == 0) return;
    const RasterVertex* v = vertices_.data() + vertexCount_;
    // The corners of a quad in lanes of their own, folded at the end: std::min and max over them
    // in turn give the same (a NaN first corner wins, any other NaN is passed over).
    float top0 = v[0].y, top1 = std::min(v[0].y, v[1].y), top2 = std::min(v[0].y, v[2].y);
    float top3 = std::min(v[0].y, v[3].y);
    float bottom0 = v[0].y, bottom1 = std::max(v[0].y, v[1].y), bottom2 = std::max(v[0].y, v[2].y);
    float bottom3 = std::max(v[0].y, v[3].y);
    for (size_t q = 1; q < quadCount; ++q) {
        const RasterVertex* p = v + 4 * q;
        top0 = std::min(top0, p[0].y);
        top1 = std::min(top1, p[1].y);
        top2 = std::min(top2, p[2].y);
        top3 = std::min(top3, p[3].y);
        bottom0 = std::max(bottom0, p[0].y);
        bottom1 = std::max(bottom1, p[1].y);
        bottom2 = std::max(bottom2, p[2].y);
        bottom3 = std::max(bottom3, p[3].y);
    }
    const float top = std::min(std::min(std::min(top0, top1), top2), top3);
    const float bottom = std::max(std::max(std::max(bottom0, bottom1), bottom2), bottom3);
    // Rows 10.2 to 19.6 are recorded as 10 up to but not including 21. The spare row costs a
    // little work and draws nothing, since Triangle finds its own rows.
    Command& c = Record(Command::Kind::Quads, static_cast<int>(std::floor(top)), static_cast<int>(std::ceil(bottom)) + 1);
    c.textured = texture != nullptr;
    if (texture != nullptr) c.texture = *texture;
    c.source[0] = static_cast<int>(vertexCount_);
    c.source[1] = static_cast<int>(quadCount);
    vertexCount_ += quadCount * 4;
}

SliceGrid& SoftwareRaster::BeginSliceGrid() {
    if (grids_.size() == gridCount_) grids_.emplace_back();
    return grids_[gridCount_];
}

void SoftwareRaster::EndSliceGrid(const RasterTexture& texture, Color32 tint) {
    if (texture.texels == nullptr || texture.width <= 0 || texture.height <= 0 || tint.a == 0) return;
    const SliceGrid& g = grids_[gridCount_];
    bool anyColumn = false, anyRow = false;
    for (int k = 0; k < 3; ++k) {
        anyColumn = anyColumn || g.columnDrawn[k];
        anyRow = anyRow || g.rowDrawn[k];
    }
    if (!anyColumn || !anyRow) return;
    // A NaN or infinite coordinate fails the comparison as well, so such a grid is dropped whole.
    // The limit also keeps the rows below within the range of an int.
    constexpr float FAR = 1e9f;
    bool near = true;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) near = near && std::fabs(g.x[j][i]) <= FAR && std::fabs(g.y[j][i]) <= FAR;
    }
    if (!near) return;
    // Rows of every point, drawn or not: more than the pieces need covers the same pixels.
    float top = g.y[0][0], bottom = g.y[0][0];
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            top = std::min(top, g.y[j][i]);
            bottom = std::max(bottom, g.y[j][i]);
        }
    }
    Command& c = Record(Command::Kind::SliceGrid, static_cast<int>(std::floor(top)), static_cast<int>(std::ceil(bottom)) + 1);
    c.texture = texture;
    c.color = tint;
    // Raising the count here is what takes the slot; until then BeginSliceGrid would return it
    // again.
    c.source[0] = static_cast<int>(gridCount_++);
}

SlicedQuad& SoftwareRaster::BeginSlicedQuad() {
    if (slicedQuads_.size() == slicedQuadCount_) slicedQuads_.emplace_back();
    return slicedQuads_[slicedQuadCount_];
}

void SoftwareRaster::EndSlicedQuad(const RasterTexture& texture, Color32 tint, int rowMin, int rowMax) {
    if (texture.texels == nullptr || texture.width <= 0 || texture.height <= 0 || tint.a == 0) return;
    Command& c = Record(Command::Kind::SlicedQuad, rowMin, rowMax);
    // When Record hands back scratch_ the slot is not taken: the count stays, Flush does not
    // prepare the quad, and the next BeginSlicedQuad reuses it.
    if (&c == &scratch_) return;
    c.texture = texture;
    c.color = tint;
    SlicedQuad& q = slicedQuads_[slicedQuadCount_];
    // The size goes into the quad itself because Flush prepares quads from their own list, without
    // the command that holds the texture.
    q.textureWidth = texture.width;
    q.textureHeight = texture.height;
    c.source[0] = static_cast<int>(slicedQuadCount_++);
}

void SoftwareRaster::Triangles(const RasterTexture* texture, const RasterVertex* vertices, size_t vertexCount,
                               const int* indices, size_t indexCount) {
    if (texture != nullptr && (texture->texels == nullptr || texture->width <= 0 || texture->height <= 0)) return;
    if (vertexCount == 0) return;
    const size_t firstVertex = vertexCount_, firstIndex = indices_.size();
    float top = vertices[0].y, bottom = vertices[0].y;
    // All vertices count, even ones no index uses; that can only widen the rows, not lose any.
    for (size_t i = 0; i < vertexCount; ++i) {
        top = std::min(top, vertices[i].y);
        bottom = std::max(bottom, vertices[i].y);
    }
    if (vertices_.size() < firstVertex + vertexCount) {
        vertices_.resize(std::max(firstVertex + vertexCount, vertices_.size() * 2));
    }
    // Copied, so the caller's arrays may change or go away before Flush.
    std::copy(vertices, vertices + vertexCount, vertices_.data() + firstVertex);
    const auto n = static_cast<int>(vertexCount);
    for (size_t i = 0; i + 2 < indexCount; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // One bad index drops its triangle and the others stay. Incomplete triples at the end are
        // ignored too: 7 indices make 2 triangles.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        indices_.insert(indices_.end(), {a, b, c});
    }
    // Nothing survived, and vertexCount_ has not moved yet, so the copied vertices are simply
    // overwritten by the next call.
    if (indices_.size() == firstIndex) return;
    vertexCount_ = firstVertex + vertexCount;
    Command& c = Record(Command::Kind::Triangles, static_cast<int>(std::floor(top)), static_cast<int>(std::ceil(bottom)) + 1);
    c.textured = texture != nullptr;
    if (texture != nullptr) c.texture = *texture;
    c.source[0] = static_cast<int>(firstVertex);
    c.source[1] = static_cast<int>(firstIndex);
    c.source[2] = static_cast<int>(indices_.size() - firstIndex);
}

void SoftwareRaster::Darkness(float centerX, float centerY, float radius, float edge, Color32 dark) {
    if (dark.a == 0) return;
    // Recorded for the full height, because the dark covers all that lies outside the circle.
    Command& c = Record(Command::Kind::Darkness, 0, height_);
    c.color = dark;
    c.source[0] = static_cast<int>(circles_.size());
    circles_.push_back({centerX, centerY, radius, edge});
}

void SoftwareRaster::ExecFill(Worker& w, int x0, int y0, int x1, int y1, Color32 color) {
    x0 = std::max(x0, w.clipX0);
    y0 = std::max(y0, w.clipY0);
    x1 = std::min(x1, w.clipX1);
    y1 = std::min(y1, w.clipY1);
    if (x0 >= x1 || y0 >= y1 || color.a == 0) return;
    const uint32_t opaque = Pack(color.r, color.g, color.b);
    // The translucent form is premultiplied once here, so FillSpan only weights the target. The
    // opaque form carries no alpha, as pixels are stored without it.
    const uint32_t texel = (static_cast<uint32_t>(color.a) << 24) |
                           Pack(Mul8(color.r, color.a), Mul8(color.g, color.a), Mul8(color.b, color.a));
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
        if (color.a == 255) {
            std::fill(row + x0, row + x1, opaque);
        } else {
            FillSpan(row + x0, texel, x1 - x0);
        }
    }
}

void SoftwareRaster::ExecCopy(Worker& w, const RasterTexture& texture, int sx, int sy, int sw, int sh, int x0, int y0, int x1, int y1,
                              bool flipX, bool flipY, Color32 tint) {
    // Keep the source inside the texture.
    const int sx1 = std::min(sx + sw, texture.width), sy1 = std::min(sy + sh, texture.height);
    // The far ends were taken before the start moves, so the overhang is really cut: start -4 with
    // width 10 ends at 6 and leaves 6 columns. The target rectangle keeps its size, so those
    // columns stretch over it.
    sx = std::max(sx, 0);
    sy = std::max(sy, 0);
    sw = sx1 - sx;
    sh = sy1 - sy;
    const int dw = x1 - x0, dh = y1 - y0;
    if (texture.texels == nullptr || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || tint.a == 0) return;
    const int cx0 = std::max(x0, w.clipX0), cx1 = std::min(x1, w.clipX1);
    const int cy0 = std::max(y0, w.clipY0), cy1 = std::min(y1, w.clipY1);
    if (cx0 >= cx1 || cy0 >= cy1) return;

    // Texel columns of the covered pixels, sampled at pixel centres (16.16 fixed point); an
    // unscaled, unmirrored copy reads its rows straight.
    const int64_t stepX = (static_cast<int64_t>(sw) << 16) / dw;
    const int64_t stepY = (static_cast<int64_t>(sh) << 16) / dh;
    const int count = cx1 - cx0;
    // Concerns columns only: a copy stretched or mirrored from top to bottom still reads its rows
    // straight, as the row is chosen per line below.
    const bool straight = dw == sw && !flipX;
    if (!straight) {
        if (w.columns.size() < static_cast<size_t>(count)) w.columns.resize(static_cast<size_t>(count));
        for (int x = cx0; x < cx1; ++x) {
            // Measured from x0, not from the clipped start, so a pixel shows the same texel
            // whatever the clip or band.
            const int tx = std::min(static_cast<int>((static_cast<int64_t>(x - x0) * stepX + stepX / 2) >> 16), sw - 1);
            w.columns[static_cast<size_t>(x - cx0)] = sx + (flipX ? sw - 1 - tx : tx);
        }
        if (w.row.size() < static_cast<size_t>(count)) w.row.resize(static_cast<size_t>(count));
    }
    Factors f;
    // The tint's colour is multiplied by its alpha, so no colour factor exceeds the alpha factor
    // and texels stay premultiplied. A tint of (255, 128, 0) at alpha 128 gives 129 for alpha,
    // then 129, 64 and 0.
    f.a = Factor(tint.a);
    f.r = Factor(Mul8(tint.r, tint.a));
    f.g = Factor(Mul8(tint.g, tint.a));
    f.b = Factor(Mul8(tint.b, tint.a));
    const Factors one;
    // A gathered row is tinted once and drawn as often as its texel row repeats: skipped when
    // clear, copied when opaque.
    enum class RowKind { Clear, Opaque, Mixed };
    RowKind kind = RowKind::Mixed;
    // Matches no texel row, so the first line always gathers.
    int gatheredRow = -1;
    for (int y = cy0; y < cy1; ++y) {
        const int ty = std::min(static_cast<int>((static_cast<int64_t>(y - y0) * stepY + stepY / 2) >> 16), sh - 1);
        const uint32_t* src = texture.texels + static_cast<size_t>(sy + (flipY ? sh - 1 - ty : ty)) * texture.width;
        uint32_t* out = pixels_.data() + static_cast<size_t>(y) * width_ + cx0;
        if (straight) {
            OverSpan(out, src + sx + (cx0 - x0), count, f);
            continue;
        }
        if (ty != gatheredRow) {
            uint32_t* row = w.row.data();
            const int* columns = w.columns.data();
            // `all` has alpha 255 only if every texel does, and `any` has alpha 0 only if every
            // texel does, so one pass settles both questions.
            uint32_t all = 0xFFFFFFFFu, any = 0;
            for (int i = 0; i < count; ++i) row[i] = src[columns[i]];
            for (int i = 0; i < count; ++i) {   // apart from the loads, so it runs four or eight at a time
                all &= row[i];
                any |= row[i];
            }
            if ((any >> 24) == 0) {
                kind = RowKind::Clear;
            } else {
                // A full alpha factor is required because a tint would otherwise make the row
                // translucent. Judging before ScaleSpan is fine, as a factor of 256 leaves alpha
                // at 255.
                kind = (all >> 24) == 255 && f.a == 256 ? RowKind::Opaque : RowKind::Mixed;
                if (!f.one()) ScaleSpan(row, count, f);
            }
            gatheredRow = ty;
        }
        if (kind == RowKind::Opaque) {
            std::memcpy(out, w.row.data(), static_cast<size_t>(count) * sizeof(uint32_t));
        } else if (kind == RowKind::Mixed) {
            // The row has been tinted already; passing f again would apply the tint twice.
            OverSpan(out, w.row.data(), count, one);
        }
    }
}

void SoftwareRaster::Triangle(Worker& w, const RasterTexture* texture, const RasterVertex& a, const RasterVertex& b,
                              const RasterVertex& c) {
    // Twice the signed area. Its sign depends on the winding, and dividing by it below cancels
    // that, so both windings are drawn. Slivers near zero are skipped, as the division would blow
    // up.
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (std::fabs(area) < 1e-8f) return;
    // Each attribute is a plane over the triangle: f(x, y) = f(a) + dx (x - a.x) + dy (y - a.y).
    struct Plane {
        float at, dx, dy;
    };
    auto plane = [&](float fa, float fb, float fc) {
        // For a (0, 0), b (10, 0), c (0, 10) with values 0, 1, 0 the area is 100, dx = (1 × 10 -
        // 0) / 100 = 0.1 and dy = 0: the value grows by a tenth per pixel to the right.
        return Plane{fa, ((fb - fa) * (c.y - a.y) - (fc - fa) * (b.y - a.y)) / area,
                     ((fc - fa) * (b.x - a.x) - (fb - fa) * (c.x - a.x)) / area};
    };
    const bool flat = a.color == b.color && a.color == c.color;
    Plane pr{}, pg{}, pb{}, pa{}, pu{}, pv{};
    if (!flat) {
        pr = plane(a.color.r, b.color.r, c.color.r);
        pg = plane(a.color.g, b.color.g, c.color.g);
        pb = plane(a.color.b, b.color.b, c.color.b);
        pa = plane(a.color.a, b.color.a, c.color.a);
    }
    if (texture != nullptr) {
        pu = plane(a.u, b.u, c.u);
        pv = plane(a.v, b.v, c.v);
    }

    // Top to bottom; vertices at the same height keep their order.
    const RasterVertex* v[3] = {&a, &b, &c};
    if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
    if (v[2]->y < v[1]->y) {
        std::swap(v[1], v[2]);
        if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
    }
    auto edgeX = [](const RasterVertex* p, const RasterVertex* q, float y) {
        // Divides by the edge's height. Rows start at or after the top vertex and end before the
        // bottom one, and the choice at v[1] picks the edge that spans the row, so a level edge is
        // not used.
        return p->x + (y - p->y) * (q->x - p->x) / (q->y - p->y);
    };
    // The top is included and the bottom is not: heights 2.5 to 7.5 draw rows 2 to 6. Row 7 is
    // left to a neighbour starting at 7.5, so translucent neighbours do not overlap.
    const int y0 = std::max(FirstCentre(v[0]->y), w.clipY0);
    const int y1 = std::min(FirstCentre(v[2]->y), w.clipY1);
    const uint32_t flatRgb = Pack(a.color.r, a.color.g, a.color.b);
    // One colour over the whole triangle: its factors hold for every pixel.
    Factors flatFactors;
    flatFactors.a = Factor(a.color.a);
    flatFactors.r = Factor(Mul8(a.color.r, a.color.a));
    flatFactors.g = Factor(Mul8(a.color.g, a.color.a));
    flatFactors.b = Factor(Mul8(a.color.b, a.color.a));
    const float texWidth = texture != nullptr ? static_cast<float>(texture->width) : 0.0f;
    const float texHeight = texture != nullptr ? static_cast<float>(texture->height) : 0.0f;
    // Coordinates past the edge repeat the last texel: u = 1 on a texture 16 wide gives 16, held
    // to 15.
    const float lastColumn = texWidth - 1.0f, lastRow = texHeight - 1.0f;
    for (int y = y0; y < y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        const float xLong = edgeX(v[0], v[2], cy);
        // The long edge runs from top to bottom vertex; the other side is the upper short edge
        // until the middle vertex, then the lower one.
        const float xShort = cy < v[1]->y ? edgeX(v[0], v[1], cy) : edgeX(v[1], v[2], cy);
        // The middle vertex may lie on either side of the long edge, hence min and max. The right
        // end is left out, as with the rows.
        const int x0 = std::max(FirstCentre(std::min(xLong, xShort)), w.clipX0);
        const int x1 = std::min(FirstCentre(std::max(xLong, xShort)), w.clipX1);
        if (x0 >= x1) continue;
        uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
        // Distance from vertex a, where the planes start, to the first pixel left after clipping,
        // so a clip or band edge does not shift colours or texture.
        const float fx = static_cast<float>(x0) + 0.5f - a.x, fy = cy - a.y;
        if (flat && texture == nullptr) {
            if (a.color.a == 255) {
                std::fill(row + x0, row + x1, flatRgb);
            } else {
                // BlendSpan takes the plain colour and weights it by alpha itself, unlike the
                // premultiplied texels used below.
                BlendSpan(row + x0, flatRgb, a.color.a, x1 - x0);
            }
            continue;
        }
        float u = pu.at + pu.dx * fx + pu.dy * fy, tv = pv.at + pv.dx * fx + pv.dy * fy;
        if (flat) {
            // Texels of the span gathered first, then blended like a copy's row.
            const int count = x1 - x0;
            if (w.row.size() < static_cast<size_t>(count)) w.row.resize(static_cast<size_t>(count));
            uint32_t* texels = w.row.data();
            const uint32_t* source = texture->texels;
            const auto stride = static_cast<size_t>(texture->width);
            for (int i = 0; i < count; ++i) {
                // Stepping by pu.dx along the row saves evaluating the plane per pixel; small
                // drift past the edge is caught by the clamp.
                const int tx = FloorWithin(u * texWidth, lastColumn);
                const int ty = FloorWithin(tv * texHeight, lastRow);
                texels[i] = source[static_cast<size_t>(ty) * stride + static_cast<size_t>(tx)];
                u += pu.dx;
                tv += pv.dx;
            }
            OverSpan(row + x0, texels, count, flatFactors);
            continue;
        }
        float r = pr.at + pr.dx * fx + pr.dy * fy, g = pg.at + pg.dx * fx + pg.dy * fy;
        float bl = pb.at + pb.dx * fx + pb.dy * fy, al = pa.at + pa.dx * fx + pa.dy * fy;
        for (int x = x0; x < x1; ++x) {
            const uint32_t ca = ToByte(al);
            // Colour is multiplied by the alpha already rounded for this pixel, so its factor
            // cannot exceed the alpha factor and Over cannot carry.
            const uint32_t fa = Factor(ca), fr = Factor(Mul8(ToByte(r), ca)), fg = Factor(Mul8(ToByte(g), ca));
            const uint32_t fb = Factor(Mul8(ToByte(bl), ca));
            // Without a texture an opaque white texel stands in, and Scale turns it into the
            // vertex colour alone.
            uint32_t texel = 0xFFFFFFFFu;
            if (texture != nullptr) {
                const int tx = FloorWithin(u * texWidth, lastColumn);
                const int ty = FloorWithin(tv * texHeight, lastRow);
                texel = texture->texels[static_cast<size_t>(ty) * texture->width + tx];
            }
            row[x] = Over(Scale(texel, fa, fr, fg, fb), row[x]);
            r += pr.dx;
            g += pg.dx;
            bl += pb.dx;
            al += pa.dx;
            u += pu.dx;
            tv += pv.dx;
        }
    }
}

void SoftwareRaster::ExecDarkness(Worker& w, float centerX, float centerY, float radius, float edge, Color32 dark) {
    radius = std::max(radius, 0.0f);
    // The radius is made non-negative first, since clamp needs its upper limit not below the lower
    // one. An edge wider than the radius fades from the centre.
    edge = std::clamp(edge, 0.0f, radius);
    const float inner = radius - edge;
    const float inner2 = inner * inner, outer2 = radius * radius;
    const uint32_t rgb = Pack(dark.r, dark.g, dark.b);
    for (int y = w.clipY0; y < w.clipY1; ++y) {
        uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
        const float dy = static_cast<float>(y) + 0.5f - centerY;
        for (int x = w.clipX0; x < w.clipX1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - centerX;
            const float d2 = dx * dx + dy * dy;
            // Compares squares, so the root is taken only in the fading ring. Pixels within the
            // inner circle keep their colour.
            if (d2 <= inner2) continue;
            uint32_t a = dark.a;
            // Radius 100 with edge 20 has an inner radius of 80; at distance 90 a dark alpha of
            // 200 becomes 200 × 10 / 20 = 100. With no edge the test avoids a division by zero and
            // the full alpha applies right outside the circle.
            if (d2 < outer2 && edge > 0.0f) a = ToByte(static_cast<float>(dark.a) * (std::sqrt(d2) - inner) / edge);
            if (a != 0) row[x] = a == 255 ? rgb : Blend(rgb, row[x], a);
        }
    }
}

}  // namespace engine
