#pragma once
// Image libraries print their own diagnostics on standard error ("libpng
// error: Read Error", libtiff's "TIFFReadDirectory: ..."). Our one line per
// failed file already says what failed, so those lines are dropped; every other
// byte (sanitizer reports, "terminate called ...", assertion failures) still
// reaches standard error at once.
#include <cstdio>
#include <string_view>

namespace qv::cli {

enum class Chatter { No, Maybe, Yes };

// Whether a line that starts with `head` is library chatter: Yes and No are
// final, Maybe needs more of the line.
Chatter classify_line_start(std::string_view head);

// Puts a filter in front of the C library's standard error stream (where the
// platform allows it) and returns the original stream for our own messages.
FILE* filter_library_chatter();

}  // namespace qv::cli
