// Area averaging as Qt's smooth shrink does it, in the same integer steps, so that the
// preview strips keep their pixels. Qt spreads each shrink over its thread pool and
// takes every output pixel the long way; a zoom line is mostly blank paper and staff
// lines, where runs of one colour average to that colour and need no arithmetic.

#include "page/strip_shrink.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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
    if (a.source != s || a.size != d) a = makeAxis(s, d);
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
// 16-bit multiply-add below: [w0 w1] × 4 and [w2 w3] × 4.
struct PairWeights {
    alignas(16) std::int16_t lo[8], hi[8];
};

std::vector<PairWeights> pairWeights(const Axis& ax) {
    std::vector<PairWeights> out(static_cast<std::size_t>(ax.size));
    for (int x = 0; x < ax.size; ++x) {
        int w[4] = {0, 0, 0, 0};
        const int n = std::min(4, ax.count[static_cast<std::size_t>(x)]);
        for (int k = 0; k < n; ++k)
            w[k] = ax.weights[static_cast<std::size_t>(ax.offset[static_cast<std::size_t>(x)] + k)];
        PairWeights& p = out[static_cast<std::size_t>(x)];
        for (int i = 0; i < 4; ++i) {
            p.lo[2 * i] = static_cast<std::int16_t>(w[0]), p.lo[2 * i + 1] = static_cast<std::int16_t>(w[1]);
            p.hi[2 * i] = static_cast<std::int16_t>(w[2]), p.hi[2 * i + 1] = static_cast<std::int16_t>(w[3]);
        }
    }
    return out;
}

// Four source pixels of each row at once: the bytes are paired channel by channel
// (b0 b1 g0 g1 r0 r1 a0 a1 | b2 b3 ...) so that one multiply-add takes two pixels of a
// channel. Every product and sum fits: a channel is at most 255, a weight at most 2^14.
__attribute__((target("sse4.1"))) inline QRgb averageAt4(const QRgb* const* rows, const std::uint32_t* wy,
                                                         int ny, int first, const PairWeights& pw) {
    const __m128i pairs = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m128i wlo = _mm_load_si128(reinterpret_cast<const __m128i*>(pw.lo));
    const __m128i whi = _mm_load_si128(reinterpret_cast<const __m128i*>(pw.hi));
    __m128i acc = _mm_setzero_si128();
    for (int m = 0; m < ny; ++m) {
        const __m128i v =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[m] + first)), pairs);
        const __m128i lo = _mm_cvtepu8_epi16(v);
        const __m128i hi = _mm_unpackhi_epi8(v, _mm_setzero_si128());
        const __m128i h = _mm_add_epi32(_mm_madd_epi16(lo, wlo), _mm_madd_epi16(hi, whi));
        acc = _mm_add_epi32(acc,
                            _mm_mullo_epi32(_mm_srli_epi32(h, 4), _mm_set1_epi32(static_cast<int>(wy[m]))));
    }
    __m128i c = _mm_srli_epi32(acc, 24);
    c = _mm_packus_epi16(_mm_packus_epi32(c, c), c);
    return static_cast<QRgb>(_mm_cvtsi128_si32(c)) | 0xff000000u;
}

// Whether source pixels [lo, hi] of every row equal `c`.
__attribute__((target("sse4.1"))) inline bool allEqual(const QRgb* const* rows, int ny, int lo, int hi,
                                                       QRgb c) {
    const __m128i v = _mm_set1_epi32(static_cast<int>(c));
    __m128i same = _mm_set1_epi32(-1);
    for (int m = 0; m < ny; ++m) {
        const QRgb* p = rows[m];
        int i = lo;
        for (; i + 4 <= hi + 1; i += 4)
            same = _mm_and_si128(
                same, _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), v));
        if (i <= hi)
            same = _mm_and_si128(
                same, _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + hi - 3)), v));
    }
    return _mm_movemask_epi8(same) == 0xffff;
}

constexpr int kGroup = 8;  // output pixels tried together for one colour

__attribute__((target("sse4.1"))) void shrinkRowSse41(const uchar* bits, qsizetype stride, const Axis& ax,
                                                      const std::vector<PairWeights>& pw, const Axis& ay,
                                                      int y, QRgb* out, int width) {
    const int ny = ay.count[static_cast<std::size_t>(y)];
    if (ny > 4) return shrinkRowPlain(bits, stride, ax, ay, y, out, width);
    const QRgb* rows[4];
    std::uint32_t wy[4];
    for (int m = 0; m < ny; ++m) {
        rows[m] = sourceRow(bits, stride, ay.first[static_cast<std::size_t>(y)] + m);
        wy[m] = static_cast<std::uint32_t>(
            ay.weights[static_cast<std::size_t>(ay.offset[static_cast<std::size_t>(y)] + m)]);
    }
    // A pixel takes the four-wide way when it reads at most four pixels and four can
    // be loaded without leaving the row.
    auto fourWide = [&](int x) {
        return ax.count[static_cast<std::size_t>(x)] <= 4 &&
               ax.first[static_cast<std::size_t>(x)] + 3 < ax.source;
    };
    auto one = [&](int x) {
        out[x] = fourWide(x) ? averageAt4(rows, wy, ny, ax.first[static_cast<std::size_t>(x)],
                                          pw[static_cast<std::size_t>(x)])
                             : averageAt(bits, stride, ax, x, ay, y);
    };
    int x = 0;
    for (; x + kGroup <= width; x += kGroup) {
        const int last = x + kGroup - 1;
        const int lo = ax.first[static_cast<std::size_t>(x)];
        const int hi =
            ax.first[static_cast<std::size_t>(last)] + ax.count[static_cast<std::size_t>(last)] - 1;
        const QRgb c = rows[0][lo];
        if (hi - lo >= 3 && allEqual(rows, ny, lo, hi, c)) {
            std::fill(out + x, out + x + kGroup, c | 0xff000000u);
            continue;
        }
        for (int i = x; i <= last; ++i) one(i);
    }
    for (; x < width; ++x) one(x);
}

bool haveSse41() {
    static const bool have = __builtin_cpu_supports("sse4.1");
    return have;
}
#endif

}  // namespace

bool shrinkIsAreaAverage(const QImage& source, int width, int height) {
    if (source.isNull() || source.format() != QImage::Format_RGB32 || width <= 0 || height <= 0) return false;
    if (2 * width >= source.width() || 2 * height >= source.height()) return false;
    // Every pixel read stays inside the image.
    return cachedAxis(0, source.width(), width).maxIndex < source.width() &&
           cachedAxis(1, source.height(), height).maxIndex < source.height();
}

void shrinkInto(const QImage& source, int width, int height, QImage& dest, int top) {
    const int y0 = std::max(0, -top), y1 = std::min(height, dest.height() - top);
    const int w = std::min(width, dest.width());
    if (y0 >= y1 || w <= 0) return;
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
    if (haveSse41()) {
        thread_local std::vector<PairWeights> pw;
        thread_local int pwSource = 0, pwSize = 0;
        if (pwSource != ax.source || pwSize != ax.size)
            pw = pairWeights(ax), pwSource = ax.source, pwSize = ax.size;
        for (int y = y0; y < y1; ++y)
            shrinkRowSse41(bits, stride, ax, pw, ay, y,
                           reinterpret_cast<QRgb*>(destBits + (top + y) * destStride), w);
        return;
    }
#endif
    for (int y = y0; y < y1; ++y)
        shrinkRowPlain(bits, stride, ax, ay, y, reinterpret_cast<QRgb*>(destBits + (top + y) * destStride),
                       w);
}

}  // namespace zelmor
