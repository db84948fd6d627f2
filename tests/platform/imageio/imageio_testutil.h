#pragma once
// Helpers of the imageio tests: generated inputs and the Python references.
#include <QString>
#include <QStringList>
#include <opencv2/core.hpp>

namespace iotest {

// Directory with the inputs written by tests/oracles/imageio_fixtures.py
// (made once per test run).
QString fixture(const QString& name);
// A fresh private directory for files a test makes itself.
QString scratch_dir();

// Reads "W H\n" followed by RGB bytes (the oracles' output) as a BGR image.
cv::Mat read_raw_rgb(const QString& path);
// PIL's decoding of each picture (tests/oracles/imageio_pil_ref.py), as BGR.
std::vector<cv::Mat> pil_reference(const QStringList& pictures);

struct Diff {
    double max = 0;      // largest difference of one channel
    long differing = 0;  // pixels with any channel different
};
Diff compare(const cv::Mat& a, const cv::Mat& b);

void write_file(const QString& path, const QByteArray& bytes);
QByteArray read_file(const QString& path);

}  // namespace iotest
