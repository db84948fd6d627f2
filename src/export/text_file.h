#pragma once
// Text files written by the program itself (SVG, PLT): lines joined by the
// platform's line end, no line end after the last line, written atomically.
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The one place that decides the line end of the text files we write.
#if defined(_WIN32)
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr std::string_view kLineEnd = "\n";
#endif

// The lines joined by kLineEnd, without a line end after the last one.
std::string join_lines(const std::vector<std::string>& lines);

// Creates or replaces the file at path with exactly bytes, through a temporary
// file that replaces the target only once it is written whole. On any failure
// throws qv::Error naming the path and the reason; an existing file at path is
// then left as it was.
void write_file_atomic(const QString& path, const std::string& bytes);

}  // namespace qv
