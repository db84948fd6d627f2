/*
 * Helpers for the imageio tests. Each temporary directory lives until the process exits. A shared
 * fixture directory is filled once by a Python script, and PIL reference decodings come back
 * through raw "W H\n"+RGB files read as BGR. File access failures throw std::runtime_error, and
 * compare reports the largest channel difference and how many pixels differ.
 */
#include "imageio_testutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "testutil.h"

namespace iotest {
namespace {

std::vector<std::unique_ptr<QTemporaryDir>>& dirs() {
    // The static list owns every QTemporaryDir, so each directory and its files survive until
    // program exit and the returned paths stay valid.
    static std::vector<std::unique_ptr<QTemporaryDir>> d;
    return d;
}

QString new_dir() {
    dirs().push_back(std::make_unique<QTemporaryDir>());
    if (!dirs().back()->isValid()) throw std::runtime_error("cannot create a temporary directory");
    return dirs().back()->path();
}

}  // namespace

QString fixture(const QString& name) {
    // The fixture script runs once, on the first call. If it fails, the failure is recorded but
    // the path is still returned, so later reads of the missing files fail instead.
    static const QString dir = [] {
        const QString d = new_dir();
        const auto r = qvtest::python_oracle("imageio_fixtures.py", {d});
        if (r.exit_code != 0) {
            ADD_FAILURE() << "imageio_fixtures.py failed: " << r.err.toStdString();
        }
        return d;
    }();
    return QDir(dir).filePath(name);
}

QString scratch_dir() {
    return new_dir();
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A short write counts as a failure just like a failed open.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

QByteArray read_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

cv::Mat read_raw_rgb(const QString& path) {
    const QByteArray all = read_file(path);
    const qsizetype eol = all.indexOf('\n');
    const QList<QByteArray> wh = all.left(eol).split(' ');
    // When there is no newline, eol is -1 and the error is thrown here before the sizes are used.
    if (eol < 0 || wh.size() != 2)
        throw std::runtime_error("bad raw header in " + path.toStdString());
    const int w = wh[0].toInt();
    const int h = wh[1].toInt();
    // Example: the header "3 2\n" requires exactly 3*2*3 = 18 bytes after the newline.
    if (all.size() - eol - 1 != qsizetype(w) * h * 3) {
        throw std::runtime_error("bad raw size in " + path.toStdString());
    }
    // rgb wraps the QByteArray's bytes without copying, so it is valid only while all lives. That
    // is why the pixels are copied into bgr, which owns its data, before returning.
    cv::Mat rgb(h, w, CV_8UC3, const_cast<char*>(all.constData() + eol + 1));
    cv::Mat bgr(h, w, CV_8UC3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto p = rgb.at<cv::Vec3b>(y, x);
            bgr.at<cv::Vec3b>(y, x) = {p[2], p[1], p[0]};
        }
    }
    return bgr;
}

std::vector<cv::Mat> pil_reference(const QStringList& pictures) {
    const QDir out(new_dir());
    QStringList args;
    // Outputs are named by index, so the i-th reference matches the i-th picture.
    for (int i = 0; i < pictures.size(); ++i) {
        args << pictures[i] << out.filePath(QString::number(i) + ".rgb");
    }
    const auto r = qvtest::python_oracle("imageio_pil_ref.py", args);
    if (r.exit_code != 0) throw std::runtime_error("PIL reference failed: " + r.err.toStdString());
    std::vector<cv::Mat> refs;
    for (int i = 0; i < pictures.size(); ++i) {
        refs.push_back(read_raw_rgb(out.filePath(QString::number(i) + ".rgb")));
    }
    return refs;
}

Diff compare(const cv::Mat& a, const cv::Mat& b) {
    Diff d;
    if (a.size() != b.size() || a.type() != b.type()) {
        // A size or type mismatch is reported as max 1e9 with differing left at 0.
        d.max = 1e9;
        return d;
    }
    cv::Mat diff;
    cv::absdiff(a, b, diff);
    // reshape(1) views the difference as one channel, so the maximum covers every channel.
    cv::minMaxLoc(diff.reshape(1), nullptr, &d.max);
    cv::Mat any;
    // Summing the channels gives one value per pixel that is non-zero exactly when any channel
    // differs.
    cv::transform(diff, any, cv::Matx13f(1, 1, 1));
    d.differing = cv::countNonZero(any);
    return d;
}

}  // namespace iotest
