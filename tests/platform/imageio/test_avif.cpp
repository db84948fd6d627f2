// AVIF pictures (libavif): PIL cannot read AVIF here, so the checks are a
// lossless file made with libavif's own encoder against PIL's compositing of
// the same pixels, and the sample against the same photo in JPEG.
#include <avif/avif.h>
#include <gtest/gtest.h>

#include <QDir>
#include <memory>
#include <opencv2/imgproc.hpp>

#include "imageio_testutil.h"
#include "platform/error.h"
#include "platform/imageio/imageio.h"
#include "testutil.h"

namespace {

// Encodes the pixels of rgba_all_pairs.png (row = alpha, column = value)
// losslessly: identity matrix, 4:4:4, quantizer 0 for colour and alpha.
QByteArray lossless_avif_of_all_pairs() {
    std::unique_ptr<avifImage, decltype(&avifImageDestroy)> image(
        avifImageCreate(256, 256, 8, AVIF_PIXEL_FORMAT_YUV444), avifImageDestroy);
    image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_IDENTITY;
    image->yuvRange = AVIF_RANGE_FULL;
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image.get());
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    std::vector<uint8_t> px(256 * 256 * 4);
    for (int a = 0; a < 256; ++a) {
        for (int v = 0; v < 256; ++v) {
            uint8_t* p = &px[size_t(a * 256 + v) * 4];
            p[0] = uint8_t(v);
            p[1] = uint8_t(255 - v);
            p[2] = uint8_t((v * 7) % 256);
            p[3] = uint8_t(a);
        }
    }
    rgb.pixels = px.data();
    rgb.rowBytes = 256 * 4;
    if (avifImageRGBToYUV(image.get(), &rgb) != AVIF_RESULT_OK) return {};
    std::unique_ptr<avifEncoder, decltype(&avifEncoderDestroy)> enc(avifEncoderCreate(),
                                                                    avifEncoderDestroy);
    enc->minQuantizer = enc->maxQuantizer = AVIF_QUANTIZER_LOSSLESS;
    enc->minQuantizerAlpha = enc->maxQuantizerAlpha = AVIF_QUANTIZER_LOSSLESS;
    enc->speed = AVIF_SPEED_FASTEST;
    avifRWData out = AVIF_DATA_EMPTY;
    if (avifEncoderWrite(enc.get(), image.get(), &out) != AVIF_RESULT_OK) return {};
    QByteArray bytes(reinterpret_cast<const char*>(out.data), qsizetype(out.size));
    avifRWDataFree(&out);
    return bytes;
}

TEST(ReadAvif, LosslessAlphaCompositedLikePil) {
    if (avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_ENCODE) == nullptr) {
        GTEST_SKIP() << "libavif has no encoder here";
    }
    const QByteArray avif = lossless_avif_of_all_pairs();
    ASSERT_FALSE(avif.isEmpty());
    const QDir dir(iotest::scratch_dir());
    iotest::write_file(dir.filePath("pairs.avif"), avif);
    // The content decides, not the name.
    iotest::write_file(dir.filePath("pairs_named.png"), avif);

    const cv::Mat ref = iotest::pil_reference({iotest::fixture("rgba_all_pairs.png")})[0];
    for (const char* name : {"pairs.avif", "pairs_named.png"}) {
        SCOPED_TRACE(name);
        const cv::Mat ours = qv::read_picture(dir.filePath(name));
        const iotest::Diff d = iotest::compare(ours, ref);
        EXPECT_EQ(d.max, 0) << d.differing << " pixels differ";
    }
}

TEST(ReadAvif, SampleLooksLikeTheSamePhotoInJpeg) {
    const QString sample = qvtest::sample("photo_small.avif");
    const cv::Mat avif = qv::read_picture(sample);
    ASSERT_EQ(avif.size(), cv::Size(128, 128));
    ASSERT_EQ(avif.type(), CV_8UC3);
    // The JPEG sample stores the same photo turned a quarter; PIL reads it
    // and we turn it upright.
    cv::Mat jpeg = iotest::pil_reference({qvtest::sample("photo_exif_orientation6.jpg")})[0];
    cv::rotate(jpeg, jpeg, cv::ROTATE_90_CLOCKWISE);
    cv::Mat swapped;
    cv::cvtColor(avif, swapped, cv::COLOR_BGR2RGB);
    const double good = cv::norm(avif, jpeg, cv::NORM_L1) / avif.total() / 3;
    const double wrong_order = cv::norm(swapped, jpeg, cv::NORM_L1) / avif.total() / 3;
    EXPECT_LT(good, 8.0);  // two lossy encodings of one photo (about 5.3)
    EXPECT_GT(wrong_order, 3 * good);

    // Major brand mif1 with avif among the compatible ones.
    QByteArray bytes = iotest::read_file(sample);
    ASSERT_EQ(bytes.mid(8, 4), "avif");
    bytes.replace(8, 4, "mif1");
    const QString mif1 = QDir(iotest::scratch_dir()).filePath("mif1.avif");
    iotest::write_file(mif1, bytes);
    EXPECT_EQ(iotest::compare(qv::read_picture(mif1), avif).max, 0);
}

}  // namespace
