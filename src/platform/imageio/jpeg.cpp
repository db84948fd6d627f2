// JPEG pictures through libjpeg, with damaged data treated as a failure.
//
// Qt's JPEG reader hands libjpeg's warnings to the log and keeps going: a file
// whose scan ends early (cut short, an end marker appended, or a header that
// claims more pixels than the data holds) comes out with its missing part
// filled in grey. Here a warning that means lost picture data stops the
// decode. The pixels are those Qt's reader gives for a sound file.
//
// libjpeg reports failures by longjmp. The functions that call setjmp hold no
// C++ object that needs destruction, and nothing between them and libjpeg's
// callbacks does either; the failure becomes a qv::Error after they return.
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>
// After jpeglib.h: which messages exist depends on its configuration.
#include <jerror.h>

#include <QString>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/error.h"
#include "platform/imageio/imageio_internal.h"

namespace qv::imageio_detail {
namespace {

struct ErrorManager {
    jpeg_error_mgr pub;  // first: libjpeg sees a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool corrupt_data;  // a warning about missing or damaged picture data
};

ErrorManager& manager_of(j_common_ptr cinfo) {
    return *reinterpret_cast<ErrorManager*>(cinfo->err);
}

extern "C" void on_error(j_common_ptr cinfo) {
    ErrorManager& m = manager_of(cinfo);
    (*cinfo->err->format_message)(cinfo, m.message);
    std::longjmp(m.jump, 1);
}

// Warnings after which part of the picture would be made up.
bool loses_picture_data(int code) {
    switch (code) {
        case JWRN_HIT_MARKER:     // premature end of data segment
        case JWRN_JPEG_EOF:       // premature end of file
        case JWRN_HUFF_BAD_CODE:  // damaged entropy-coded data
#ifdef D_ARITH_CODING_SUPPORTED
        case JWRN_ARITH_BAD_CODE:  // the same, arithmetic coding
#endif
        case JWRN_MUST_RESYNC:        // a restart interval lost
        case JWRN_BOGUS_PROGRESSION:  // progressive scans missing or out of order
            return true;
        default:  // extraneous bytes, unknown JFIF or Adobe versions, a bad ICC marker
            return false;
    }
}

extern "C" void on_message(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace output
    if (!loses_picture_data(cinfo->err->msg_code)) {
        ++cinfo->err->num_warnings;
        return;
    }
    ErrorManager& m = manager_of(cinfo);
    m.corrupt_data = true;
    (*cinfo->err->format_message)(cinfo, m.message);
    std::longjmp(m.jump, 1);
}

struct Header {
    int width = 0;
    int height = 0;
    int components = 0;        // of the output: 3 (BGR) or 4 (CMYK), 0 when unsupported
    unsigned long blocks = 0;  // 8 × 8 blocks of all components
    bool huffman = true;       // false for arithmetic coding
};

bool read_header(jpeg_decompress_struct* cinfo, ErrorManager* err, const uchar* data,
                 unsigned long size, Header* h) {
    if (setjmp(err->jump)) return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, size);
    jpeg_read_header(cinfo, TRUE);
    switch (cinfo->jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB:
            cinfo->out_color_space = JCS_EXT_BGR;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            cinfo->out_color_space = JCS_CMYK;
            break;
        default:  // two or more than four components: no colour model
            break;
    }
    jpeg_calc_output_dimensions(cinfo);
    h->width = static_cast<int>(cinfo->output_width);
    h->height = static_cast<int>(cinfo->output_height);
    h->components =
        cinfo->out_color_space == cinfo->jpeg_color_space && cinfo->jpeg_color_space == JCS_UNKNOWN
            ? 0
            : cinfo->output_components;
    h->huffman = !cinfo->arith_code;
    for (int i = 0; i < cinfo->num_components; ++i) {
        const jpeg_component_info& c = cinfo->comp_info[i];
        h->blocks += static_cast<unsigned long>(c.width_in_blocks) * c.height_in_blocks;
    }
    return true;
}

// Decodes into out (rows of 3 bytes per pixel); row holds one CMYK row when
// the output is CMYK. CMYK becomes RGB as in Qt's reader: each of C, M, Y
// scaled by K.
bool decode(jpeg_decompress_struct* cinfo, ErrorManager* err, cv::Mat* out, JSAMPLE* row) {
    if (setjmp(err->jump)) return false;
    jpeg_start_decompress(cinfo);
    const bool cmyk = cinfo->output_components == 4;
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = static_cast<int>(cinfo->output_scanline);
        JSAMPLE* dst = out->ptr<JSAMPLE>(y);
        JSAMPROW target = cmyk ? row : dst;
        if (jpeg_read_scanlines(cinfo, &target, 1) != 1) return false;
        if (cmyk) {
            const JSAMPLE* s = row;
            for (int x = 0; x < out->cols; ++x, s += 4, dst += 3) {
                const unsigned k = s[3];
                dst[0] = static_cast<JSAMPLE>(k * s[2] / 255);
                dst[1] = static_cast<JSAMPLE>(k * s[1] / 255);
                dst[2] = static_cast<JSAMPLE>(k * s[0] / 255);
            }
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

struct Decompressor {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    Decompressor() {
        cinfo.err = jpeg_std_error(&err.pub);
        err.pub.error_exit = on_error;
        err.pub.emit_message = on_message;
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
};

[[noreturn]] void fail(const ErrorManager& err) {
    const QString detail = QString::fromLocal8Bit(err.message);
    throw Error(
        QStringLiteral("Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny (%1)")
            .arg(detail)
            .toStdString());
}

}  // namespace

cv::Mat read_jpeg(const uchar* data, qint64 size) {
    if (size <= 0 || static_cast<quint64>(size) > ULONG_MAX) {
        throw Error("Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny");
    }
    Decompressor d;
    Header h;
    if (!read_header(&d.cinfo, &d.err, data, static_cast<unsigned long>(size), &h)) fail(d.err);
    check_pixel_count(h.width, h.height);
    if (h.components != 3 && h.components != 4) {
        throw Error("Nieobsługiwany układ kolorów obrazu JPEG");
    }
    // With Huffman coding every block of every component costs at least one
    // bit (its DC difference), so a file smaller than that cannot hold the
    // picture its header declares. Refused before the raster is allocated.
    if (h.huffman && static_cast<quint64>(size) * 8 < h.blocks) {
        throw Error(
            QStringLiteral("Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny "
                           "(za mało danych na %1 × %2 pikseli)")
                .arg(h.width)
                .arg(h.height)
                .toStdString());
    }
    cv::Mat out(h.height, h.width, CV_8UC3);
    std::vector<JSAMPLE> row(h.components == 4 ? static_cast<size_t>(h.width) * 4 : 0);
    if (!decode(&d.cinfo, &d.err, &out, row.data())) {
        if (d.err.message[0] == '\0') {
            throw Error("Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny");
        }
        fail(d.err);
    }
    return out;
}

}  // namespace qv::imageio_detail
