#pragma once
// Shared pieces of the window tests: fake potrace programs, a window that
// counts the jobs it starts (the test peer), and dialogs answered by the test.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <opencv2/imgproc.hpp>
#include <optional>

#include "window_test_peer.h"

namespace qvtest {

inline cv::Mat disc_image(int w = 160, int h = 120) {
    cv::Mat img(h, w, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::circle(img, {w / 2, h / 2}, std::min(w, h) / 4, cv::Scalar(0, 0, 0), cv::FILLED);
    cv::rectangle(img, {5, 5}, {25, 20}, cv::Scalar(0, 0, 0), cv::FILLED);
    return img;
}

// A shell script standing in for potrace.
inline QString write_script(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
}

using JobWindow = qv::MainWindowTestPeer;

// Answers the file dialogs from a queue and records what they were asked.
class ScriptedDialogs : public qv::FileDialogs {
  public:
    struct Call {
        QString kind, caption, path, filter;
    };
    std::deque<QString>* answers;
    std::vector<Call>* calls;
    ScriptedDialogs(std::deque<QString>* a, std::vector<Call>* c) : answers(a), calls(c) {}
    QString open_file(QWidget*, const QString& caption, const QString& dir,
                      const QString& filter) override {
        calls->push_back({"open", caption, dir, filter});
        return next();
    }
    QString save_file(QWidget*, const QString& caption, const QString& path,
                      const QString& filter) override {
        calls->push_back({"save", caption, path, filter});
        return next();
    }
    // The spline conversion's options: asked with the remembered ones
    // (recorded), answered with `options` when set, else taken as asked;
    // cancelled with cancel_options.
    std::vector<qv::SplineConvertOptions> options_asked;
    std::optional<qv::SplineConvertOptions> options;
    bool cancel_options = false;
    std::optional<qv::SplineConvertOptions> conversion_options(
        QWidget*, const qv::SplineConvertOptions& start) override {
        options_asked.push_back(start);
        if (cancel_options) return std::nullopt;
        return options ? *options : start;
    }

  private:
    QString next() {
        if (answers->empty()) return {};
        QString a = answers->front();
        answers->pop_front();
        return a;
    }
};

// A window whose file dialogs answer from `answers` (recording the `calls`),
// with a scratch folder.
struct DialogWindow {
    QTemporaryDir dir;
    std::deque<QString> answers;
    std::vector<ScriptedDialogs::Call> calls;
    JobWindow w;
    ScriptedDialogs* dialogs = nullptr;  // owned by the window

    DialogWindow() {
        auto d = std::make_unique<ScriptedDialogs>(&answers, &calls);
        dialogs = d.get();
        w.set_file_dialogs(std::move(d));
    }

    // Imports a file through the dialog and waits for the result it starts.
    void import(const QString& path) {
        answers.push_back(path);
        const int before = w.started;
        w.load_asset();
        if (w.current_view_img && w.pause_running())
            QTRY_VERIFY_WITH_TIMEOUT(w.started == before + 1 && w.idle(), 60000);
    }
};

}  // namespace qvtest
