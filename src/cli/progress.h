#pragma once
// Progress on standard error while a batch runs: a bar when it is a terminal,
// the failed files' lines and the warnings between its redraws, and the
// summary line at the end.
#include <QElapsedTimer>
#include <QString>
#include <mutex>

namespace qv::cli {

class Progress {
  public:
    // bar: draw the bar (standard error is a terminal and not --quiet).
    Progress(int total, bool bar);

    void started(const QString& name);
    void warning(const QString& line);
    // failure_line: the file's failure, empty when it went through.
    void done(const QString& failure_line);
    void finish(bool quiet);
    int failed() const { return failed_; }

  private:
    void clear_line();
    void draw();

    std::mutex mutex_;
    QElapsedTimer timer_;
    int total_;
    int done_ = 0;
    int failed_ = 0;
    bool bar_;
    QString current_;
};

}  // namespace qv::cli
