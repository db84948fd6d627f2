/*
 * Shows batch progress on standard error for jobs on several threads; every public call holds the
 * one mutex, so messages and redraws never interleave. A message first erases the bar's line,
 * prints itself with its newline and redraws the bar below, so messages scroll up while the bar
 * stays last. finish erases the bar and prints the summary after the last done.
 */
#include "cli/progress.h"

#include "cli/console.h"

namespace qv::cli {

Progress::Progress(int total, bool bar) : total_(total), bar_(bar) {
    timer_.start();
}

void Progress::started(const QString& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = name;
    draw();
}

void Progress::warning(const QString& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    clear_line();
    print_err(line + '\n');
    draw();
}

void Progress::done(const QString& failure_line) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
    if (!failure_line.isEmpty()) {
        ++failed_;
        clear_line();
        print_err(failure_line + '\n');
    }
    draw();
}

void Progress::finish(bool quiet) {
    std::lock_guard<std::mutex> lock(mutex_);
    clear_line();
    if (!quiet)
        print_err(QStringLiteral("%1 file(s): %2 done, %3 failed in %4 s\n")
                      .arg(total_)
                      .arg(done_ - failed_)
                      .arg(failed_)
                      .arg(QString::number(timer_.elapsed() / 1000.0, 'f', 1)));
}

void Progress::clear_line() {
    if (bar_) print_err(QStringLiteral("\r\033[K"));
}

void Progress::draw() {
    if (!bar_) return;
    constexpr int kWidth = 30;
    // Bar cells done so far: 3 of 10 files gives 3 * 30 / 10 = 9 hashes and 21 dashes; an empty
    // batch shows a full bar instead of dividing by zero.
    const int filled = total_ ? done_ * kWidth / total_ : kWidth;
    const qint64 s = timer_.elapsed() / 1000;
    print_err(
        QStringLiteral("\r\033[K[%1%2] %3/%4  %5:%6  %7")
            .arg(QString(filled, QLatin1Char('#')), QString(kWidth - filled, QLatin1Char('-')))
            .arg(done_)
            .arg(total_)
            .arg(s / 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'))
            .arg(current_));
}

}  // namespace qv::cli
