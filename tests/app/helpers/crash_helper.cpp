// Runs the crash hook in its own process for test_app.
//   crash_helper slots <logdir>     two clicks whose slot throws, then "ALIVE", exit 0
//   crash_helper startup <logdir>   the window factory throws during start-up
//   crash_helper terminate <logdir> an exception leaves a noexcept function
//   crash_helper noapp <logdir>     the hook runs before any Qt application exists
//   crash_helper segv <logdir>      an invalid memory access in native code
//   crash_helper abort <logdir>     std::abort()
// The message box is replaced by a line "BOX:<text>" on standard output.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "app/application.h"
#include "app/crash_hook.h"
#include "app/startup.h"
#include "platform/error.h"

namespace {

void say(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void post_click(QWidget* w) {
    const QPointF pos = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(pos);
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, pos, global,
                                                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, pos, global,
                                                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

}  // namespace

// Named (and exported) so that the test finds it in the logged stack trace.
extern "C" [[gnu::noinline]] void qv_helper_invalid_write(volatile int* where) {
    *where = 42;
}

namespace {

void raise_fatal() {
    throw std::logic_error("fatal in noexcept");
}
void thrower() noexcept {
    raise_fatal();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString log_dir = QString::fromLocal8Bit(argv[2]);
    qv::crash_hooks().log_dir = [log_dir] { return log_dir; };
    qv::crash_hooks().show_box = [](const QString& title, const QString& text) {
        say(QStringLiteral("BOX:") + title + QStringLiteral("|") + text);
    };

    if (mode == QLatin1String("slots")) {
        qv::install_crash_hook();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int qt_argc = 1;
        qv::CrashSafeApplication app(qt_argc, argv);
        QPushButton button(QStringLiteral("boom"));
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, [&clicks] {
            ++clicks;
            throw qv::Error("slot failure " + std::to_string(clicks));
        });
        button.resize(100, 30);
        button.show();
        // Posted events run in order: two clicks, then a queued call that
        // reports whether the loop is still alive.
        post_click(&button);
        post_click(&button);
        QMetaObject::invokeMethod(
            &app,
            [&clicks, &app] {
                say(QStringLiteral("ALIVE %1").arg(clicks));
                app.quit();
            },
            Qt::QueuedConnection);
        return app.exec();
    }
    if (mode == QLatin1String("startup")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int qt_argc = 1;
        return qv::run_program(qt_argc, argv, []() -> std::unique_ptr<QWidget> {
            throw std::runtime_error("window could not be built");
        });
    }
    if (mode == QLatin1String("terminate")) {
        qv::install_crash_hook();
        thrower();
        return 0;
    }
    if (mode == QLatin1String("segv")) {
        qv::install_crash_hook();
        volatile int* nowhere = nullptr;
        qv_helper_invalid_write(nowhere);
        say(QStringLiteral("STILL ALIVE"));
        return 0;
    }
    if (mode == QLatin1String("abort")) {
        qv::install_crash_hook();
        std::abort();
    }
    if (mode == QLatin1String("noapp")) {
        qv::_exception_handler(QStringLiteral("Kind"), QStringLiteral("before the application"),
                               QString());
        say(QStringLiteral("DONE"));
        return 0;
    }
    return 2;
}
