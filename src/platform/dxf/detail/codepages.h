#pragma once
// Windows code pages used by DXF files before UTF-8 became their encoding: the
// single-byte ones from tables, the double-byte ones (Japanese, Chinese, Korean)
// through the platform's converters.
#include <string>
#include <string_view>

namespace qv::dxf::detail {

// The Unicode code points of bytes 0x80..0xFF for Windows code page `cp` (874, 1250..1258),
// or nullptr when the code page is not a known single-byte one.
const char16_t* codepage_table(int cp);

// Whether `cp` is a double-byte code page (932, 936, 949, 950) that can be converted here.
bool multibyte_codepage(int cp);
// Bytes in double-byte code page `cp` as UTF-8; bytes that form no character become U+FFFD.
std::string multibyte_to_utf8(std::string_view bytes, int cp);
// UTF-32 text in double-byte code page `cp`; characters the code page cannot hold are
// written as \U+XXXX escapes.
std::string multibyte_from_utf32(std::u32string_view text, int cp);

// Appends the DXF escape \U+XXXX of `c`.
void append_unicode_escape(std::string& out, char32_t c);

}  // namespace qv::dxf::detail
