// Reading ASCII DXF into tags: two lines per group, with the line ends each file uses.
#include <algorithm>
#include <cstring>

#include "platform/dxf/detail/internal.h"
#include "platform/dxf/detail/section_builder.h"
#include "platform/error.h"

namespace qv::dxf::detail {

namespace {

constexpr std::size_t kMaxTagBytes = 0xFFFFFFFFu;

class AsciiParser {
  public:
    AsciiParser(DocData& d, const char* data, std::size_t n) : d_(d), data_(data), n_(n) {
        // A byte order mark is kept as part of the first group's text.
        bom_ = n >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0;
        if (bom_) pos_ = 3;
    }

    void run() {
        d_.origin = data_;
        d_.origin_len = n_;
        Builder b(d_);
        std::size_t total_lines = static_cast<std::size_t>(std::count(data_, data_ + n_, '\n'));
        if (total_lines == 0)
            total_lines = static_cast<std::size_t>(std::count(data_, data_ + n_, '\r'));
        while (pos_ < n_ && !b.done()) {
            b.remaining_tags_ = total_lines > line_ ? (total_lines - line_) / 2 + 2 : 2;
            Tag t;
            std::size_t code_line = 0;
            if (!next_tag(t, code_line)) break;
            b.add(t, [&] { return "line " + std::to_string(code_line); });
        }
        b.finish("line " + std::to_string(line_));
        if (!eol_seen_.empty()) d_.eol = std::string(eol_seen_);
        if (pos_ < n_) d_.tail.assign(data_ + pos_, n_ - pos_);
    }

  private:
    // Reads one line starting at `p`; returns the end of its content (line end excluded)
    // and moves `p` past the line end. `had_eol` tells whether a line end was found.
    // LF, CR LF and a lone CR each end a line; so does CR CR LF, which a faulty writer
    // once produced for CR LF files and which is read back as one line end.
    std::size_t read_line(std::size_t& p, bool& had_eol) {
        const char* s = data_ + p;
        const void* nl = std::memchr(s, '\n', n_ - p);
        std::size_t e = nl ? static_cast<const char*>(nl) - data_ : n_;
        // A lone CR also ends a line: look for one before the LF.
        const void* cr = std::memchr(s, '\r', e - p);
        if (cr) {
            const std::size_t c = static_cast<const char*>(cr) - data_;
            if (nl && (c + 1 == e || (c + 2 == e && data_[c + 1] == '\r'))) {
                if (eol_seen_.empty()) eol_seen_ = "\r\n";
                p = e + 1;
            } else {
                if (eol_seen_.empty()) eol_seen_ = "\r";
                p = c + 1;
            }
            had_eol = true;
            return c;
        }
        if (nl) {
            if (eol_seen_.empty()) eol_seen_ = "\n";
            p = e + 1;
            had_eol = true;
        } else {
            p = n_;
            had_eol = false;
        }
        return e;
    }

    [[noreturn]] static void fail_truncated(std::size_t code_line) {
        throw Error("DXF: the file ends after the group code at line " + std::to_string(code_line) +
                    " (truncated?)");
    }

    // Reads the group at the current position into `t`; false when only blanks without
    // a line end are left (they stay in the file's tail).
    bool next_tag(Tag& t, std::size_t& code_line) {
        const std::size_t tag_start = (bom_ && pos_ == 3) ? 0 : pos_;
        code_line = line_;
        if (code_line / 1024 != last_mark_) {
            last_mark_ = code_line / 1024;
            d_.line_marks.emplace_back(tag_start, code_line);
        }
        bool eol1 = false, eol2 = false;
        const std::size_t code_begin = pos_;
        const std::size_t code_end = read_line(pos_, eol1);
        std::string_view code_text = trim({data_ + code_begin, code_end - code_begin});
        if (!eol1) {
            if (code_text.empty()) {  // trailing blanks without a line end
                pos_ = code_begin;
                return false;
            }
            fail_truncated(code_line);
        }
        ++line_;
        if (pos_ >= n_) {
            if (code_text.empty()) {
                pos_ = code_begin;
                return false;
            }
            fail_truncated(code_line);
        }
        const std::size_t val_begin = pos_;
        const std::size_t val_end = read_line(pos_, eol2);
        if (eol2) ++line_;
        make_tag(t, code_text, code_line, tag_start, val_begin, val_end);
        return true;
    }

    // The group from the code line's text and where its bytes lie, checked.
    void make_tag(Tag& t, std::string_view code_text, std::size_t code_line, std::size_t tag_start,
                  std::size_t val_begin, std::size_t val_end) const {
        auto code = parse_int(code_text);
        if (!code || code_text.find('.') != std::string_view::npos || *code < 0 || *code > 1071)
            throw Error("DXF: invalid group code '" + Builder::shown(code_text) + "' at line " +
                        std::to_string(code_line));
        if (pos_ - tag_start > kMaxTagBytes)
            throw Error("DXF: line too long at line " + std::to_string(code_line));
        t.raw = data_ + tag_start;
        t.raw_len = static_cast<std::uint32_t>(pos_ - tag_start);
        if (val_begin - tag_start > Tag::kMaxValOff)
            throw Error("DXF: line too long at line " + std::to_string(code_line));
        t.val_off = static_cast<std::uint16_t>(val_begin - tag_start);
        t.val_eol = static_cast<std::uint16_t>(pos_ - val_end) & 3;
        t.code = static_cast<std::uint16_t>(*code) & 0xFFF;
        if (is_float_code(t.code) && !parse_double(t.value()))
            throw Error("DXF: invalid number '" + Builder::shown(t.value()) + "' for group code " +
                        std::to_string(t.code) + " at line " + std::to_string(code_line + 1));
    }

    DocData& d_;
    const char* data_;
    std::size_t n_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    bool bom_ = false;
    // The first line end seen becomes the one for new groups (set once parsing is done).
    std::string_view eol_seen_;
    std::size_t last_mark_ = 0;
};

}  // namespace

void parse_ascii(DocData& d, const char* data, std::size_t n) {
    AsciiParser(d, data, n).run();
}

}  // namespace qv::dxf::detail
