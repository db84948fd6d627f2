// Rasterises one DXF file in a process of its own, so that a test can bound the time and
// memory a hostile drawing takes: exit 0 and the PNG written, or exit 1 and the message on
// standard error.
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <opencv2/imgcodecs.hpp>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

#include "workimage/dxf_raster.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: qv_dxf_raster_helper IN.dxf [OUT.png] [MEMORY_MB]\n", stderr);
        return 2;
    }
#ifdef Q_OS_LINUX
    // A cap on the address space turns a runaway allocation into a failure instead of
    // taking the machine's memory (not available on Windows, where the guard is the timeout).
    if (argc > 3) {
        const rlim_t bytes = static_cast<rlim_t>(std::atoll(argv[3])) * 1024 * 1024;
        const rlimit lim{bytes, bytes};
        setrlimit(RLIMIT_AS, &lim);
    }
#endif
    try {
        const cv::Mat img = qv::load_dxf_as_image(QString::fromLocal8Bit(argv[1]));
        if (argc > 2 && argv[2][0] != '\0' && !cv::imwrite(argv[2], img)) return 3;
        return 0;
    } catch (const std::exception& e) {
        std::fputs(e.what(), stderr);
        std::fputc('\n', stderr);
        return 1;
    }
}
