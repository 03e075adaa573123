// Area averaging as Qt's smooth shrink does it, in the same integer steps, so that the
// preview strips keep their pixels. Qt spreads each shrink over its thread pool and
// takes every output pixel the long way; a zoom line is mostly blank paper, whose
// average is white without any arithmetic, and the rest is done two pixels at a time.

#include "page/strip_shrink.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "base/debug_assert.h"
#include "draw/speed_measures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZELMOR_SHRINK_X86 1
#endif

namespace zelmor {
namespace {

constexpr int kUnit = 1 << 14;  // the weights of one output pixel add up to this

// Where the output pixels of one side take their source pixels and with what weights:
// the first source pixel at the weight left of its share, whole shares for the pixels
// inside, and what remains of the unit for the last one.
struct Axis {
    int source = 0, size = 0;
    std::vector<int> first, offset, count, weights;
    int maxIndex = 0;  // the last source index any output pixel reads
};

Axis makeAxis(int s, int d) {
    Axis a;
    a.source = s, a.size = d;
    const std::int64_t inc = (std::int64_t(s) << 16) / d;
    const int share = static_cast<int>(((std::int64_t(d) << 14) + s - 1) / s);
    std::int64_t val = 0;
    for (int i = 0; i < d; ++i, val += inc) {
        const int first = static_cast<int>(std::max<std::int64_t>(0, val >> 16));
        a.first.push_back(first);
        a.offset.push_back(static_cast<int>(a.weights.size()));
        const int head = static_cast<int>(((0x10000 - (val & 0xffff)) * share) >> 16);
        a.weights.push_back(head);
        int rest = kUnit - head;
        for (; rest > share; rest -= share) a.weights.push_back(share);
        a.weights.push_back(rest);
        a.count.push_back(static_cast<int>(a.weights.size()) - a.offset.back());
        a.maxIndex = std::max(a.maxIndex, first + a.count.back() - 1);
    }
    return a;
}

const Axis& cachedAxis(int which, int s, int d) {
    thread_local Axis axes[2];
    Axis& a = axes[which];
    if (a.source != s || a.size != d || !drawingSpeedMeasuresOn()) a = makeAxis(s, d);
    return a;
}

inline const QRgb* sourceRow(const uchar* bits, qsizetype stride, int y) {
    return reinterpret_cast<const QRgb*>(bits + y * stride);
}

// One output pixel the long way. Unsigned sums: the vertical total of a white pixel
// needs all 32 bits.
QRgb averageAt(const uchar* bits, qsizetype stride, const Axis& ax, int x, const Axis& ay, int y) {
    std::uint32_t r = 0, g = 0, b = 0;
    const int* wx = &ax.weights[static_cast<std::size_t>(ax.offset[static_cast<std::size_t>(x)])];
    const int nx = ax.count[static_cast<std::size_t>(x)];
    const int* wy = &ay.weights[static_cast<std::size_t>(ay.offset[static_cast<std::size_t>(y)])];
    const int ny = ay.count[static_cast<std::size_t>(y)];
    for (int m = 0; m < ny; ++m) {
        const QRgb* p = sourceRow(bits, stride, ay.first[static_cast<std::size_t>(y)] + m) +
                        ax.first[static_cast<std::size_t>(x)];
        std::uint32_t hr = 0, hg = 0, hb = 0;
        for (int k = 0; k < nx; ++k) {
            hr += static_cast<std::uint32_t>(qRed(p[k]) * wx[k]);
            hg += static_cast<std::uint32_t>(qGreen(p[k]) * wx[k]);
            hb += static_cast<std::uint32_t>(qBlue(p[k]) * wx[k]);
        }
        const auto w = static_cast<std::uint32_t>(wy[m]);
        r += (hr >> 4) * w, g += (hg >> 4) * w, b += (hb >> 4) * w;
    }
    return 0xff000000u | ((r >> 24) << 16) | ((g >> 24) << 8) | (b >> 24);
}

void shrinkRowPlain(const uchar* bits, qsizetype stride, const Axis& ax, const Axis& ay, int y, QRgb* out,
                    int width) {
    for (int x = 0; x < width; ++x) out[x] = averageAt(bits, stride, ax, x, ay, y);
}

#ifdef ZELMOR_SHRINK_X86
// Weights of an output pixel that reads at most four source pixels, laid out for the
// 16-bit multiply-add below: lo[x] = [w0 w1] × 4 and hi[x] = [w2 w3] × 4, so that two
// neighbouring pixels' weights load as one 256-bit vector.
struct PairWeights {
    int source = 0, size = 0;  // the axis they were made for
    std::vector<std::array<std::int16_t, 8>> lo, hi;
    // Pixels [0, wide) read at most four source pixels each and four can be loaded
    // without leaving the row: all but the last few, or none for a shrink that deep.
    int wide = 0;
};

PairWeights pairWeights(const Axis& ax) {
    PairWeights out;
    out.source = ax.source, out.size = ax.size;
    out.lo.resize(static_cast<std::size_t>(ax.size) + 1);
    out.hi.resize(static_cast<std::size_t>(ax.size) + 1);
    for (int x = 0; x < ax.size; ++x) {
        int w[4] = {0, 0, 0, 0};
        const int n = std::min(4, ax.count[static_cast<std::size_t>(x)]);
        for (int k = 0; k < n; ++k)
            w[k] = ax.weights[static_cast<std::size_t>(ax.offset[static_cast<std::size_t>(x)] + k)];
        auto& lo = out.lo[static_cast<std::size_t>(x)];
        auto& hi = out.hi[static_cast<std::size_t>(x)];
        for (int i = 0; i < 4; ++i) {
            lo[2 * i] = static_cast<std::int16_t>(w[0]), lo[2 * i + 1] = static_cast<std::int16_t>(w[1]);
            hi[2 * i] = static_cast<std::int16_t>(w[2]), hi[2 * i + 1] = static_cast<std::int16_t>(w[3]);
        }
    }
    int wide = ax.size;
    while (wide > 0 && (ax.count[static_cast<std::size_t>(wide - 1)] > 4 ||
                        ax.first[static_cast<std::size_t>(wide - 1)] + 3 >= ax.source))
        --wide;
    for (int x = 0; x < wide; ++x)
        if (ax.count[static_cast<std::size_t>(x)] > 4) wide = 0;
    out.wide = wide;
    return out;
}

// Whether source pixels [lo, hi] (at least eight) of all NY rows are white, the
// paper's colour and by far the commonest run: the rows are ANDed together, eight
// pixels at a time.
template <int NY>
__attribute__((target("avx2"), always_inline)) inline bool allWhite(const QRgb* const* rows, int lo, int hi) {
    __m256i acc = _mm256_set1_epi32(-1);
    int i = lo;
    for (; i + 8 <= hi + 1; i += 8)
        for (int m = 0; m < NY; ++m)
            acc = _mm256_and_si256(acc, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[m] + i)));
    if (i <= hi)
        for (int m = 0; m < NY; ++m)
            acc =
                _mm256_and_si256(acc, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[m] + hi - 7)));
    return _mm256_testc_si256(acc, _mm256_set1_epi32(-1));
}

// Two neighbouring output pixels, x in the low half and x + 1 in the high half, each
// from four source pixels of every row: the bytes are paired channel by channel
// (b0 b1 g0 g1 r0 r1 a0 a1 | b2 b3 ...) so that one multiply-add takes two pixels of a
// channel. Every product and sum fits: a channel is at most 255, a weight at most 2^14.
template <int NY>
__attribute__((target("avx2"), always_inline)) inline void averagePair(const QRgb* const* rows,
                                                                       const __m256i* wy, int first0,
                                                                       int first1, const std::int16_t* wlo,
                                                                       const std::int16_t* whi, QRgb* out) {
    const __m256i pairs = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5,
                                           2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wlo));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(whi));
    const __m256i zero = _mm256_setzero_si256();
    __m256i acc = zero;
    for (int m = 0; m < NY; ++m) {
        const __m256i px =
            _mm256_shuffle_epi8(_mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(rows[m] + first1),
                                                    reinterpret_cast<const __m128i*>(rows[m] + first0)),
                                pairs);
        const __m256i h = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(px, zero), lo),
                                           _mm256_madd_epi16(_mm256_unpackhi_epi8(px, zero), hi));
        acc = _mm256_add_epi32(acc, _mm256_mullo_epi32(_mm256_srli_epi32(h, 4), wy[m]));
    }
    __m256i c = _mm256_srli_epi32(acc, 24);
    c = _mm256_packus_epi16(_mm256_packus_epi32(c, c), zero);
    const __m128i both =
        _mm_or_si128(_mm_unpacklo_epi32(_mm256_castsi256_si128(c), _mm256_extracti128_si256(c, 1)),
                     _mm_set1_epi32(static_cast<int>(0xff000000u)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), both);
}

constexpr int kGroup = 8;  // output pixels tried together for blank paper

// One output row whose pixels each take NY source rows.
template <int NY>
__attribute__((target("avx2"))) void shrinkRowAvx2(const uchar* bits, qsizetype stride, const Axis& ax,
                                                   const PairWeights& pw, const Axis& ay, int y, QRgb* out,
                                                   int width) {
    constexpr int ny = NY;
    const QRgb* rows[4];
    __m256i wy[4];
    for (int m = 0; m < ny; ++m) {
        rows[m] = sourceRow(bits, stride, ay.first[static_cast<std::size_t>(y)] + m);
        wy[m] = _mm256_set1_epi32(
            ay.weights[static_cast<std::size_t>(ay.offset[static_cast<std::size_t>(y)] + m)]);
    }
    const int* first = ax.first.data();
    const int* count = ax.count.data();
    const int wide = std::min(width, pw.wide);
    // Pixels [x0, x1) within the four-wide ones, two at a time.
#define ZELMOR_SHRINK_RUN(x0, x1)                                                                        \
    do {                                                                                                 \
        int i = (x0);                                                                                    \
        for (; i + 2 <= (x1); i += 2)                                                                    \
            averagePair<NY>(rows, wy, first[i], first[i + 1], pw.lo[static_cast<std::size_t>(i)].data(), \
                            pw.hi[static_cast<std::size_t>(i)].data(), out + i);                         \
        if (i < (x1)) out[i] = averageAt(bits, stride, ax, i, ay, y);                                    \
    } while (false)
    int x = 0;
    for (; x + kGroup <= wide; x += kGroup) {
        const int last = x + kGroup - 1;
        const int lo = first[x], hi = first[last] + count[last] - 1;
        if (hi - lo >= 7 && allWhite<NY>(rows, lo, hi)) {
            std::fill(out + x, out + x + kGroup, 0xffffffffu);
            continue;
        }
        ZELMOR_SHRINK_RUN(x, x + kGroup);
    }
    ZELMOR_SHRINK_RUN(x, wide);
#undef ZELMOR_SHRINK_RUN
    for (x = wide; x < width; ++x) out[x] = averageAt(bits, stride, ax, x, ay, y);
}

__attribute__((target("avx2"))) void shrinkRowAvx2(const uchar* bits, qsizetype stride, const Axis& ax,
                                                   const PairWeights& pw, const Axis& ay, int y, QRgb* out,
                                                   int width) {
    switch (ay.count[static_cast<std::size_t>(y)]) {
        case 1:
            return shrinkRowAvx2<1>(bits, stride, ax, pw, ay, y, out, width);
        case 2:
            return shrinkRowAvx2<2>(bits, stride, ax, pw, ay, y, out, width);
        case 3:
            return shrinkRowAvx2<3>(bits, stride, ax, pw, ay, y, out, width);
        case 4:
            return shrinkRowAvx2<4>(bits, stride, ax, pw, ay, y, out, width);
        default:
            return shrinkRowPlain(bits, stride, ax, ay, y, out, width);
    }
}

bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

// True when shrinkInto takes the area-averaging path for these sizes (both sides shrink
// to less than half; the source is RGB32); otherwise it leaves the work to Qt.
bool shrinkIsAreaAverage(const QImage& source, int width, int height) {
    if (source.isNull() || source.format() != QImage::Format_RGB32 || width <= 0 || height <= 0) return false;
    if (2 * width >= source.width() || 2 * height >= source.height()) return false;
    // Every pixel read stays inside the image.
    return cachedAxis(0, source.width(), width).maxIndex < source.width() &&
           cachedAxis(1, source.height(), height).maxIndex < source.height();
}

}  // namespace

void shrinkInto(const QImage& source, int width, int height, QImage& dest, int top, bool plainOnly) {
    const int y0 = std::max(0, -top), y1 = std::min(height, dest.height() - top);
    const int w = std::min(width, dest.width());
    if (y0 >= y1 || w <= 0) return;
    // The strip's rows are cut to the picture it goes into, whose rows are written as RGB32.
    ZELMOR_ASSERT(top + y0 >= 0 && top + y1 <= dest.height() && dest.depth() == 32);
    if (!shrinkIsAreaAverage(source, width, height)) {
        const QImage shrunk = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_RGB32);
        for (int y = y0; y < y1; ++y) {
            const auto* s = reinterpret_cast<const QRgb*>(shrunk.constScanLine(y));
            auto* d = reinterpret_cast<QRgb*>(dest.scanLine(top + y));
            for (int x = 0; x < w; ++x) d[x] = s[x] | 0xff000000u;
        }
        return;
    }
    const Axis& ax = cachedAxis(0, source.width(), width);
    const Axis& ay = cachedAxis(1, source.height(), height);
    const uchar* bits = source.constBits();
    const qsizetype stride = source.bytesPerLine();
    uchar* destBits = dest.bits();
    const qsizetype destStride = dest.bytesPerLine();
#ifdef ZELMOR_SHRINK_X86
    if (haveAvx2() && !plainOnly) {
        thread_local PairWeights pw;
        if (pw.source != ax.source || pw.size != ax.size || !drawingSpeedMeasuresOn()) pw = pairWeights(ax);
        for (int y = y0; y < y1; ++y)
            shrinkRowAvx2(bits, stride, ax, pw, ay, y,
                          reinterpret_cast<QRgb*>(destBits + (top + y) * destStride), w);
        return;
    }
#else
    (void)plainOnly;
#endif
    for (int y = y0; y < y1; ++y)
        shrinkRowPlain(bits, stride, ax, ay, y, reinterpret_cast<QRgb*>(destBits + (top + y) * destStride),
                       w);
}

}  // namespace zelmor
