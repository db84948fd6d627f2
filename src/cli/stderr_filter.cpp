#include "cli/stderr_filter.h"

#include <array>
#include <cstring>
#include <string>

#if defined(__GLIBC__)
#include <unistd.h>

#include <cerrno>
#endif

namespace qv::cli {

namespace {

// Whole prefixes (libpng's default handlers).
constexpr std::array<std::string_view, 2> kPrefixes = {"libpng warning: ", "libpng error: "};
// libtiff's default handlers print "<module>: <message>."; its modules are
// named after the library's functions and codecs, or the name Qt opens the
// file under.
constexpr std::array<std::string_view, 20> kModuleStarts = {
    "TIFF",     "_TIFF",    "Fax3",    "Fax4",   "LZW",       "ZIP",  "OJPEG",
    "JPEG",     "PackBits", "Thunder", "NeXT",   "LZMA",      "ZSTD", "WebP",
    "DumpMode", "PixarLog", "LogLuv",  "SGILog", "Predictor", "LERC"};
constexpr std::array<std::string_view, 1> kModuleNames = {"foo"};

bool is_ident(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

Chatter classify_module(std::string_view head) {
    std::size_t n = 0;
    while (n < head.size() && is_ident(head[n])) ++n;
    const std::string_view id = head.substr(0, n);
    bool may_grow = false;  // id is still a possible start of a module name
    bool known = false;
    for (std::string_view m : kModuleStarts) {
        if (id.starts_with(m)) known = true;
        if (m.starts_with(id)) may_grow = true;
    }
    for (std::string_view m : kModuleNames) {
        if (id == m) known = true;
        if (m.starts_with(id)) may_grow = true;
    }
    if (n == head.size()) return known || may_grow ? Chatter::Maybe : Chatter::No;
    if (!known || n == 0) return Chatter::No;
    const std::string_view rest = head.substr(n);
    if (rest == ":") return Chatter::Maybe;
    return rest.starts_with(": ") ? Chatter::Yes : Chatter::No;
}

}  // namespace

Chatter classify_line_start(std::string_view head) {
    for (std::string_view p : kPrefixes) {
        if (head.starts_with(p)) return Chatter::Yes;
    }
    bool maybe = false;
    for (std::string_view p : kPrefixes) {
        if (p.starts_with(head)) maybe = true;
    }
    const Chatter module = classify_module(head);
    if (module == Chatter::Yes) return Chatter::Yes;
    return maybe || module == Chatter::Maybe ? Chatter::Maybe : Chatter::No;
}

#if defined(__GLIBC__)

namespace {

void write_fd(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t w = ::write(STDERR_FILENO, data, size);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        data += w;
        size -= static_cast<std::size_t>(w);
    }
}

// The line being written, per thread: the stream's lock covers one call, and
// a message may take several calls ("TIFFReadDirectory: " then the text).
struct LineState {
    enum { Start, Undecided, Passing, Dropping } mode = Start;
    std::string head;
};
thread_local LineState t_line;

ssize_t filtered_write(void*, const char* buf, size_t size) {
    LineState& s = t_line;
    std::size_t i = 0;
    while (i < size) {
        const char* nl = static_cast<const char*>(std::memchr(buf + i, '\n', size - i));
        const std::size_t end = nl ? static_cast<std::size_t>(nl - buf) + 1 : size;
        const std::string_view piece(buf + i, end - i);
        if (s.mode == LineState::Start || s.mode == LineState::Undecided) {
            s.head.append(piece);
            switch (classify_line_start(s.head)) {
                case Chatter::Yes:
                    s.mode = LineState::Dropping;
                    break;
                case Chatter::No:
                    s.mode = LineState::Passing;
                    write_fd(s.head.data(), s.head.size());
                    break;
                case Chatter::Maybe:
                    s.mode = LineState::Undecided;
                    // A whole line that never became chatter is passed on.
                    if (nl) {
                        s.mode = LineState::Passing;
                        write_fd(s.head.data(), s.head.size());
                    }
                    break;
            }
            if (s.mode != LineState::Undecided) s.head.clear();
        } else if (s.mode == LineState::Passing) {
            write_fd(piece.data(), piece.size());
        }
        if (nl) {
            s.mode = LineState::Start;
            s.head.clear();
        }
        i = end;
    }
    return static_cast<ssize_t>(size);
}

}  // namespace

FILE* filter_library_chatter() {
    FILE* original = stderr;
    cookie_io_functions_t io{};
    io.write = &filtered_write;
    FILE* filtered = fopencookie(nullptr, "w", io);
    if (filtered == nullptr) return original;
    std::setvbuf(filtered, nullptr, _IONBF, 0);
    // glibc's standard streams are plain variables that a program may set; the
    // libraries write through this one.
    stderr = filtered;
    return original;
}

#else

// Elsewhere the libraries' lines stay: better a stray line than a lost report.
FILE* filter_library_chatter() {
    return stderr;
}

#endif

}  // namespace qv::cli
