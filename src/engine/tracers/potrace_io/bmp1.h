#pragma once
// Writer of 1-bit BMP files (BITMAPINFOHEADER, two-colour palette: index 0
// black, index 1 white). Used to hand masks to the external tracer.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace qv {

// Encodes a width x height 8-bit image (rows of `stride` bytes, top row first)
// as a 1-bit BMP: a level of 0 becomes black, any other level white. Rows are
// stored bottom-up, each padded to a multiple of 4 bytes. Throws qv::Error when
// the size is not positive or too large for the format.
QByteArray encode_bmp1(const std::uint8_t* pixels, int width, int height, std::size_t stride);

// Encodes as above and writes the file whole (created or replaced). Throws
// qv::Error with the path when the file cannot be written.
void write_bmp1(const QString& path, const std::uint8_t* pixels, int width, int height,
                std::size_t stride);

}  // namespace qv
