#include "engine/cross_morph.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define QV_MORPH_SSE2 1
#endif

namespace qv {

namespace {

// Erosion takes the minimum (the margin counts as white), dilation the
// maximum (the margin counts as black).
template <bool kErode>
struct Extreme {
    static constexpr std::uint8_t kNeutral = kErode ? 255 : 0;
    static std::uint8_t of(std::uint8_t a, std::uint8_t b) {
        return kErode ? std::min(a, b) : std::max(a, b);
    }
#ifdef QV_MORPH_SSE2
    static __m128i of(__m128i a, __m128i b) {
        return kErode ? _mm_min_epu8(a, b) : _mm_max_epu8(a, b);
    }
#endif
};
using Min = Extreme<true>;
using Max = Extreme<false>;

// Each pixel becomes Op of itself and its four neighbours (erosion: Min,
// dilation: Max), written over the image row by row: the rows above and at
// the pixel are read from copies made before they were written.
template <class Op>
void cross(cv::Mat& img) {
    const int w = img.cols, h = img.rows;
    // Copies of the row above and the current row, with a neutral pixel at
    // either end, and a neutral row for the missing row above the first.
    std::vector<std::uint8_t> above(static_cast<std::size_t>(w) + 2, Op::kNeutral);
    std::vector<std::uint8_t> here(static_cast<std::size_t>(w) + 2, Op::kNeutral);
    const std::vector<std::uint8_t> none(static_cast<std::size_t>(w), Op::kNeutral);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = img.ptr<std::uint8_t>(y);
        std::memcpy(here.data() + 1, row, static_cast<std::size_t>(w));
        const std::uint8_t* up = y > 0 ? above.data() + 1 : none.data();
        const std::uint8_t* down = y + 1 < h ? img.ptr<std::uint8_t>(y + 1) : none.data();
        const std::uint8_t* mid = here.data() + 1;
        int x = 0;
#ifdef QV_MORPH_SSE2
        const auto load = [](const std::uint8_t* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        };
        for (; x + 16 <= w; x += 16) {
            const __m128i v = Op::of(Op::of(Op::of(load(mid + x - 1), load(mid + x)),
                                            Op::of(load(mid + x + 1), load(up + x))),
                                     load(down + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
        }
#endif
        for (; x < w; ++x)
            row[x] = Op::of(Op::of(Op::of(mid[x - 1], mid[x]), Op::of(mid[x + 1], up[x])), down[x]);
        std::swap(above, here);
    }
}

}  // namespace

void close_cross3(cv::Mat& img) {
    CV_Assert(img.type() == CV_8UC1);
    cross<Max>(img);
    cross<Min>(img);
}

void open_cross3(cv::Mat& img) {
    CV_Assert(img.type() == CV_8UC1);
    cross<Min>(img);
    cross<Max>(img);
}

}  // namespace qv
