#pragma once
// Single-byte Windows code pages used by DXF files before UTF-8 became their encoding.

namespace qv::dxf::detail {

// The Unicode code points of bytes 0x80..0xFF for Windows code page `cp` (874, 1250..1258),
// or nullptr when the code page is not a known single-byte one.
const char16_t* codepage_table(int cp);

}  // namespace qv::dxf::detail
