// Closes the main window while a job is still tracing with a slow potrace, as a
// user would, and lets the process end normally. Prints how long the close took.
// usage: qv_close_helper FAKE_POTRACE
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <opencv2/imgproc.hpp>

#include "../window_test_peer.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    qint64 close_ms = -1;
    {
        qv::MainWindowTestPeer peer;
        qv::MainWindow& window = peer.window;
        peer._trace_options.potrace_program = QString::fromLocal8Bit(argv[1]);
        cv::Mat img(120, 160, CV_8UC3, cv::Scalar(255, 255, 255));
        cv::circle(img, {80, 60}, 30, cv::Scalar(0, 0, 0), cv::FILLED);
        peer.current_view_img = img;
        window.show();
        peer.process_image(0, true);
        QTimer::singleShot(1500, &window, [&] {
            QElapsedTimer t;
            t.start();
            window.close();
            close_ms = t.elapsed();
        });
        app.exec();
    }
    std::printf("closed-in-ms %lld\n", static_cast<long long>(close_ms));
    return 0;
}
