// libFuzzer target for the picture reader: any bytes, written to a file, either
// decode into a non-empty 8-bit BGR image or fail with qv::Error; read keeping
// grey or as luminance, they give a picture of the same size or fail too.
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/error.h"
#include "platform/imageio/imageio.h"

namespace {

std::unique_ptr<QTemporaryDir> dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The image readers' complaints about broken input are expected here.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = dir->filePath(QStringLiteral("input"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        if (f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
            std::abort();
        }
    }
    // Pictures that declare many pixels are legitimately slow to decode under the
    // sanitizers (up to 300 megapixels are accepted); the limits on declared
    // sizes have tests of their own. The fuzzing is about the decoding.
    {
        QImageReader probe(path);
        const QSize size = probe.size();
        if (size.isValid() && qint64(size.width()) * size.height() > 4'000'000) return 0;
    }
    cv::Mat bgr;
    try {
        bgr = qv::read_picture(path);
        if (bgr.empty() || bgr.type() != CV_8UC3) std::abort();
    } catch (const qv::Error&) {
    }
    // Kept grey, or as luminance: the same size, one channel or three, or the
    // same failure. (The pixels are compared by the unit tests: Qt's readers
    // leave some pixels of broken pictures unset, different from read to read.)
    for (const bool luminance : {false, true}) {
        try {
            const cv::Mat m = luminance ? qv::read_picture_as_luminance(path)
                                        : qv::read_picture_keeping_grey(path);
            if (bgr.empty() || m.size() != bgr.size()) std::abort();
            if (m.type() != CV_8UC1 && m.type() != CV_8UC3) std::abort();
        } catch (const qv::Error&) {
            if (!bgr.empty()) std::abort();
        }
    }
    return 0;
}
