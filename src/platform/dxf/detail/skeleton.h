#pragma once
// The skeleton of a new R2000 drawing, shared by new drawings and the rebuild of older
// ones: a "code value" text with marks where ready-made parts go.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/dxf/detail/internal.h"

namespace qv::dxf::detail {

// Builds DXF text group by group.
class Out {
  public:
    void tag(int code, std::string_view value) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%3d\n", code);
        s_ += buf;
        s_.append(value);
        s_ += '\n';
    }
    void tag(int code, double v) { tag(code, format_double(v)); }
    // Groups written as "code value" lines ("1 " is group 1 with an empty value).
    void lines(std::string_view text) {
        lines(text, [](int) { return true; });
    }
    // Only the groups whose code `keep` accepts.
    template <class Keep>
    void lines(std::string_view text, Keep keep) {
        while (!text.empty()) {
            const auto nl = text.find('\n');
            std::string_view line = text.substr(0, nl);
            text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
            line = trim(line);
            if (line.empty()) continue;
            const auto sp = line.find(' ');
            const std::string_view code = line.substr(0, sp);
            const std::string_view value =
                sp == std::string_view::npos ? std::string_view() : line.substr(sp + 1);
            const int c = static_cast<int>(*parse_int(code));
            if (keep(c)) tag(c, value);
        }
    }
    std::string take() { return std::move(s_); }

  private:
    std::string s_;
};

// Fixed handles of the skeleton; new objects start at kFirstFree.
constexpr std::uint64_t kFirstFree = 0x30;

// The groups a viewport table entry has from R2000 on beyond those of older versions,
// with the values of a plain top view.
constexpr std::string_view kViewportExtras =
    "110 0.0\n120 0.0\n130 0.0\n111 1.0\n121 0.0\n131 0.0\n112 0.0\n122 1.0\n132 0.0\n79 0\n"
    "146 0.0\n";

struct Parts {
    std::string codepage = "ANSI_1252";
    std::string extra_header, ltypes, layers, styles, appids, dimstyles, block_records, blocks,
        entities;
    // Viewport, view and UCS table entries; no viewports: the skeleton's *Active one.
    std::string vports, views, ucss;
    int nltype = 3, nlayer = 1, nstyle = 1, nappid = 1, ndimstyle = 1, nblockrec = 2;
    int nvport = 0, nview = 0, nucs = 0;
    int layer0_color = 7;
    std::uint64_t handseed = kFirstFree;
};

// The drawing's DXF text: the skeleton with `p` filled in. Throws qv::Error when the
// built-in skeleton cannot be read.
std::string fill(const Parts& p);

}  // namespace qv::dxf::detail
