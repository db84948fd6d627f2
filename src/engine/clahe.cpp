#include "engine/clahe.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define QV_CLAHE_SSE2 1
#endif

namespace qv {

namespace {

// The tiles cover the image padded at the right and bottom (by mirroring
// without repeating the edge) up to whole tiles: a full tile more even in the
// direction that already fits, unless both fit.
struct Grid {
    int tiles_x = 0, tiles_y = 0;
    int tile_w = 0, tile_h = 0;
    std::vector<int> col, row;  // padded column and row -> the image's
};

Grid make_grid(cv::Size size, cv::Size tiles) {
    Grid g;
    g.tiles_x = tiles.width;
    g.tiles_y = tiles.height;
    int pad_x = 0, pad_y = 0;
    if (size.width % tiles.width != 0 || size.height % tiles.height != 0) {
        pad_x = tiles.width - size.width % tiles.width;
        pad_y = tiles.height - size.height % tiles.height;
    }
    g.tile_w = (size.width + pad_x) / tiles.width;
    g.tile_h = (size.height + pad_y) / tiles.height;
    g.col.resize(static_cast<std::size_t>(size.width + pad_x));
    g.row.resize(static_cast<std::size_t>(size.height + pad_y));
    for (int x = 0; x < size.width + pad_x; ++x)
        g.col[static_cast<std::size_t>(x)] =
            x < size.width ? x : cv::borderInterpolate(x, size.width, cv::BORDER_REFLECT_101);
    for (int y = 0; y < size.height + pad_y; ++y)
        g.row[static_cast<std::size_t>(y)] =
            y < size.height ? y : cv::borderInterpolate(y, size.height, cv::BORDER_REFLECT_101);
    return g;
}

using Hist = std::array<int, 256>;

// Counts p[0, n) into h, runs of 16 equal pixels at a time.
void count_run(const std::uint8_t* p, int n, Hist& h) {
    int x = 0;
#ifdef QV_CLAHE_SSE2
    for (; x + 16 <= n; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
        const __m128i first = _mm_set1_epi8(static_cast<char>(p[x]));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, first)) == 0xFFFF) {
            h[p[x]] += 16;
            continue;
        }
        for (int k = 0; k < 16; ++k) ++h[p[x + k]];
    }
#endif
    for (; x < n; ++x) ++h[p[x]];
}

// The histogram of one tile.
void tile_histogram(const cv::Mat& src, const Grid& g, int tx, int ty, Hist& h) {
    h.fill(0);
    const int x0 = tx * g.tile_w, x1 = x0 + g.tile_w;
    const int inside = std::clamp(src.cols - x0, 0, g.tile_w);  // columns within the image
    for (int y = ty * g.tile_h; y < (ty + 1) * g.tile_h; ++y) {
        const std::uint8_t* r = src.ptr<std::uint8_t>(g.row[static_cast<std::size_t>(y)]);
        if (inside > 0) count_run(r + x0, inside, h);
        for (int x = x0 + inside; x < x1; ++x) ++h[r[g.col[static_cast<std::size_t>(x)]]];
    }
}

// The tile's table: the histogram clipped, the excess spread over all
// levels (the remainder over every step-th level from the lowest), summed up
// and scaled to 0..255.
void tile_table(Hist& h, int clip, float scale, std::uint8_t* lut) {
    if (clip > 0) {
        int clipped = 0;
        for (int& c : h) {
            if (c > clip) {
                clipped += c - clip;
                c = clip;
            }
        }
        const int batch = clipped / 256;
        int residual = clipped - batch * 256;
        for (int& c : h) c += batch;
        if (residual != 0) {
            const int step = std::max(256 / residual, 1);
            for (int i = 0; i < 256 && residual > 0; i += step, residual--)
                ++h[static_cast<std::size_t>(i)];
        }
    }
    int sum = 0;
    for (int i = 0; i < 256; ++i) {
        sum += h[static_cast<std::size_t>(i)];
        lut[i] = cv::saturate_cast<std::uint8_t>(static_cast<float>(sum) * scale);
    }
}

// Where each column lies between the centres of the tiles left and right of
// it: their tables' offsets and the weights of the two.
struct Columns {
    std::vector<int> ind1, ind2;
    std::vector<float> xa, xa1;
};

Columns make_columns(int cols, const Grid& g) {
    Columns c;
    c.ind1.resize(static_cast<std::size_t>(cols));
    c.ind2.resize(static_cast<std::size_t>(cols));
    c.xa.resize(static_cast<std::size_t>(cols));
    c.xa1.resize(static_cast<std::size_t>(cols));
    const float inv = 1.0f / static_cast<float>(g.tile_w);
    for (int x = 0; x < cols; ++x) {
        const auto i = static_cast<std::size_t>(x);
        const float txf = static_cast<float>(x) * inv - 0.5f;
        const int tx1 = cvFloor(txf);
        c.xa[i] = txf - static_cast<float>(tx1);
        c.xa1[i] = 1.0f - c.xa[i];
        c.ind1[i] = std::max(tx1, 0) * 256;
        c.ind2[i] = std::min(tx1 + 1, g.tiles_x - 1) * 256;
    }
    return c;
}

// One row: each pixel through the tables of the four tiles around it,
// weighted by where it lies between their centres.
void interpolate_row(const std::uint8_t* s, std::uint8_t* d, int cols, const Columns& c,
                     const std::uint8_t* plane1, const std::uint8_t* plane2, float ya, float ya1) {
    int x = 0;
#ifdef QV_CLAHE_SSE2
    const __m128 vya = _mm_set1_ps(ya), vya1 = _mm_set1_ps(ya1);
    // Four pixels from the four tables' levels of each: the same steps, in
    // the same order, as the one-pixel loop below.
    const auto four = [&](__m128 l1a, __m128 l1b, __m128 l2a, __m128 l2b, std::size_t at) {
        const __m128 xa = _mm_loadu_ps(&c.xa[at]), xa1 = _mm_loadu_ps(&c.xa1[at]);
        const __m128 top = _mm_add_ps(_mm_mul_ps(l1a, xa1), _mm_mul_ps(l1b, xa));
        const __m128 bottom = _mm_add_ps(_mm_mul_ps(l2a, xa1), _mm_mul_ps(l2b, xa));
        const __m128 res = _mm_add_ps(_mm_mul_ps(top, vya1), _mm_mul_ps(bottom, vya));
        return _mm_cvtps_epi32(res);  // to nearest, ties to even, as cvRound
    };
    // The level of pixel k of the table row `plane` through the offsets `ind`.
    const auto level = [&](const std::uint8_t* plane, const std::vector<int>& ind, std::size_t k) {
        return static_cast<float>(plane[ind[k] + s[k]]);
    };
    // Four pixels from k, their levels built in registers (a vector loaded
    // from values just stored would wait for the stores).
    const auto gathered = [&](std::size_t k) {
        const auto lv = [&](const std::uint8_t* plane, const std::vector<int>& ind) {
            return _mm_set_ps(level(plane, ind, k + 3), level(plane, ind, k + 2),
                              level(plane, ind, k + 1), level(plane, ind, k));
        };
        return four(lv(plane1, c.ind1), lv(plane1, c.ind2), lv(plane2, c.ind1), lv(plane2, c.ind2),
                    k);
    };
    for (; x + 8 <= cols; x += 8) {
        const auto i0 = static_cast<std::size_t>(x), i7 = i0 + 7;
        std::uint64_t eight = 0;
        std::memcpy(&eight, s + x, 8);
        const int v0 = s[x];
        __m128i lo, hi;
        if (eight == 0x0101010101010101ull * static_cast<std::uint64_t>(v0) &&
            c.ind1[i0] == c.ind1[i7] && c.ind2[i0] == c.ind2[i7]) {
            // One level between the same two tiles: line art is mostly such runs.
            const __m128 l1a = _mm_set1_ps(plane1[c.ind1[i0] + v0]);
            const __m128 l1b = _mm_set1_ps(plane1[c.ind2[i0] + v0]);
            const __m128 l2a = _mm_set1_ps(plane2[c.ind1[i0] + v0]);
            const __m128 l2b = _mm_set1_ps(plane2[c.ind2[i0] + v0]);
            lo = four(l1a, l1b, l2a, l2b, i0);
            hi = four(l1a, l1b, l2a, l2b, i0 + 4);
        } else {
            lo = gathered(i0);
            hi = gathered(i0 + 4);
        }
        const __m128i words = _mm_packs_epi32(lo, hi);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(words, words));
    }
#endif
    for (; x < cols; ++x) {
        const auto i = static_cast<std::size_t>(x);
        const int v = s[x];
        const float res =
            (plane1[c.ind1[i] + v] * c.xa1[i] + plane1[c.ind2[i] + v] * c.xa[i]) * ya1 +
            (plane2[c.ind1[i] + v] * c.xa1[i] + plane2[c.ind2[i] + v] * c.xa[i]) * ya;
        d[x] = cv::saturate_cast<std::uint8_t>(res);
    }
}

}  // namespace

void equalize_clahe(const cv::Mat& src, cv::Mat& dst, double clip_limit, cv::Size tiles) {
    CV_Assert(src.type() == CV_8UC1 && !src.empty() && tiles.width > 0 && tiles.height > 0);
    const Grid g = make_grid(src.size(), tiles);
    const int area = g.tile_w * g.tile_h;
    const float scale = 255.0f / static_cast<float>(area);
    int clip = 0;
    if (clip_limit > 0.0) clip = std::max(static_cast<int>(clip_limit * area / 256), 1);

    // All tables before any pixel is written: dst may be src.
    std::vector<std::uint8_t> luts(static_cast<std::size_t>(g.tiles_x * g.tiles_y) * 256);
    cv::parallel_for_(cv::Range(0, g.tiles_x * g.tiles_y), [&](const cv::Range& r) {
        Hist h;
        for (int k = r.start; k < r.end; ++k) {
            tile_histogram(src, g, k % g.tiles_x, k / g.tiles_x, h);
            tile_table(h, clip, scale, luts.data() + static_cast<std::size_t>(k) * 256);
        }
    });

    const cv::Mat in = src;  // held while dst is (re)made
    dst.create(in.size(), CV_8UC1);
    const Columns c = make_columns(in.cols, g);
    const float inv_th = 1.0f / static_cast<float>(g.tile_h);
    cv::parallel_for_(cv::Range(0, in.rows), [&](const cv::Range& r) {
        for (int y = r.start; y < r.end; ++y) {
            const float tyf = static_cast<float>(y) * inv_th - 0.5f;
            const int ty1 = cvFloor(tyf);
            const float ya = tyf - static_cast<float>(ty1), ya1 = 1.0f - ya;
            const std::uint8_t* plane1 =
                luts.data() + static_cast<std::size_t>(std::max(ty1, 0) * g.tiles_x) * 256;
            const std::uint8_t* plane2 =
                luts.data() +
                static_cast<std::size_t>(std::min(ty1 + 1, g.tiles_y - 1) * g.tiles_x) * 256;
            interpolate_row(in.ptr<std::uint8_t>(y), dst.ptr<std::uint8_t>(y), in.cols, c, plane1,
                            plane2, ya, ya1);
        }
    });
}

}  // namespace qv
