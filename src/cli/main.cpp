// quorvane-cli: the vectorisation engine without a window, for batch work and
// automation. Its outputs are byte for byte what the window writes for the same
// file and settings.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <opencv2/imgcodecs.hpp>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#define QV_ISATTY(f) _isatty(_fileno(f))
#else
#include <fcntl.h>
#include <unistd.h>
#define QV_ISATTY(f) isatty(fileno(f))
#endif

#include "app/strings.h"
#include "cli/cli_options.h"
#include "engine/preprocess.h"
#include "engine/vectorize.h"
#include "export/export_formats.h"
#include "export/export_paths.h"
#include "export/export_run.h"
#include "export/spline_convert.h"
#include "export/text_file.h"
#include "platform/error.h"
#include "workimage/asset.h"
#include "workimage/edits.h"

namespace {

using qv::cli::Options;

// Our own standard error. Image libraries print their diagnostics straight to
// the process's standard error ("libpng error: ..."); those would break the one
// line per failed file, so the process's stream goes to the null device and our
// lines go to a copy of the original (unless QV_CLI_DEBUG is set).
FILE* g_err = stderr;

void separate_library_diagnostics() {
    if (qEnvironmentVariableIsSet("QV_CLI_DEBUG")) return;
    std::fflush(stderr);
#if defined(_WIN32)
    const int saved = _dup(_fileno(stderr));
    const int null_fd = _open("NUL", _O_WRONLY);
    if (saved < 0 || null_fd < 0) return;
    _dup2(null_fd, _fileno(stderr));
    _close(null_fd);
    FILE* f = _fdopen(saved, "w");
#else
    const int saved = dup(fileno(stderr));
    const int null_fd = open("/dev/null", O_WRONLY);
    if (saved < 0 || null_fd < 0) return;
    dup2(null_fd, fileno(stderr));
    close(null_fd);
    FILE* f = fdopen(saved, "w");
#endif
    if (f) g_err = f;
}

void print_err(const QString& s) {
    const QByteArray b = s.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), g_err);
    std::fflush(g_err);
}

void print_out(const QString& s) {
    const QByteArray b = s.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout);
    std::fflush(stdout);
}

// A failure of one file, with the prefix the window shows for it.
struct FileError {
    QString message;
};

const qv::TextTable& texts() {
    static const qv::TextTable t = qv::get_strings();
    return t;
}

// The working image after the import and the edits the options ask for.
cv::Mat working_image(const QString& input, const Options& o) {
    cv::Mat img;
    try {
        img = qv::import_asset(input).image;
    } catch (const std::exception& e) {
        throw FileError{texts()["err_load"] + ": " + QString::fromUtf8(e.what())};
    }
    if (o.crop) {
        auto cropped = qv::crop_image(img, o.crop->x, o.crop->y, o.crop->w, o.crop->h);
        if (!cropped)
            throw FileError{QStringLiteral("--crop %1,%2,%3,%4 lies outside the %5×%6 image")
                                .arg(o.crop->x)
                                .arg(o.crop->y)
                                .arg(o.crop->w)
                                .arg(o.crop->h)
                                .arg(img.cols)
                                .arg(img.rows)};
        img = std::move(*cropped);
    }
    for (int i = 0; i < o.denoise; ++i) img = qv::denoise_image(img);
    return img;
}

struct Traced {
    qv::Contours contours;
    bool fallback = false;
};

Traced trace_image(const cv::Mat& img, const Options& o) {
    try {
        qv::VectorizeParams p = o.params;
        p.hide_bg = true;  // no background to show
        qv::VectorizeOptions opt;
        opt.use_potrace = !o.no_potrace;
        qv::VectorizeResult r = qv::vectorize(img, p, opt);
        return Traced{std::move(r.contours), r.fallback};
    } catch (const std::exception& e) {
        throw FileError{QStringLiteral("Błąd wektoryzacji: ") + QString::fromUtf8(e.what())};
    }
}

void write_output(const QString& format, const cv::Mat& img, const Traced& t, const Options& o,
                  const QString& out) {
    const qv::ExportFormat& f = *qv::find_export_format(format);  // checked by the parser
    const auto lookup = [](const QString& key) { return texts()[key]; };
    qv::ExportInput in;
    in.contours = &t.contours;
    in.img_w = img.cols;
    in.img_h = img.rows;
    in.total_width_mm = o.params.mm_width;
    in.fallback = t.fallback;
    bool written = false;
    try {
        written = f.write(in, out);
    } catch (const std::exception& e) {
        throw FileError{qv::export_failure_message(f, QString::fromUtf8(e.what()), lookup)};
    }
    if (!written)
        throw FileError{QStringLiteral("no contours: no %1 written")
                            .arg(QString::fromLatin1(f.key).toUpper())};
}

void write_image(const cv::Mat& img, const QString& out) {
    std::vector<uchar> buf;
    std::string ext = QFileInfo(out).suffix().toLower().toStdString();
    if (ext.empty()) ext = "png";
    try {
        if (!cv::imencode("." + ext, img, buf))
            throw qv::Error("cannot encode the image as ." + ext);
        qv::write_file_atomic(out, std::string(buf.begin(), buf.end()));
    } catch (const cv::Exception&) {
        throw FileError{
            QStringLiteral("unsupported output format .%1").arg(QString::fromStdString(ext))};
    } catch (const std::exception& e) {
        throw FileError{QString::fromUtf8(e.what())};
    }
}

// Progress on standard error while a batch runs, when it is a terminal.
class Progress {
  public:
    Progress(int total, bool enabled) : total_(total), enabled_(enabled) { timer_.start(); }

    void started(const QString& name) {
        std::lock_guard<std::mutex> lock(m_);
        current_ = name;
        draw();
    }
    void done(const QString& failure_line) {
        std::lock_guard<std::mutex> lock(m_);
        ++done_;
        if (!failure_line.isEmpty()) {
            ++failed_;
            if (enabled_) print_err(QStringLiteral("\r\033[K"));
            print_err(failure_line + '\n');
        }
        draw();
    }
    void finish(bool quiet) {
        std::lock_guard<std::mutex> lock(m_);
        if (enabled_) print_err(QStringLiteral("\r\033[K"));
        if (!quiet)
            print_err(QStringLiteral("%1 file(s): %2 done, %3 failed in %4 s\n")
                          .arg(total_)
                          .arg(done_ - failed_)
                          .arg(failed_)
                          .arg(QString::number(timer_.elapsed() / 1000.0, 'f', 1)));
    }
    int failed() const { return failed_; }

  private:
    void draw() {
        if (!enabled_) return;
        constexpr int kWidth = 30;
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

    std::mutex m_;
    QElapsedTimer timer_;
    int total_;
    int done_ = 0;
    int failed_ = 0;
    bool enabled_;
    QString current_;
};

QString format_of(const QString& path) {
    const qv::ExportFormat* f = qv::find_export_format(QFileInfo(path).suffix());
    return f ? QString::fromLatin1(f->key) : QString();
}

int run_trace(const Options& o) {
    struct Job {
        QString input, output, format;
    };
    std::vector<Job> jobs;
    const bool batch = o.inputs.size() > 1 || QFileInfo(o.output).isDir();
    if (!batch) {
        const QString fmt = o.format.isEmpty() ? format_of(o.output) : o.format;
        if (fmt.isEmpty())
            throw qv::cli::UsageError(
                QStringLiteral("the extension of OUT picks the format: %1")
                    .arg(qv::export_format_names(QStringLiteral(".")))
                    .toStdString());
        jobs.push_back({o.inputs[0], o.output, fmt});
    } else {
        const QString fmt =
            o.format.isEmpty() ? QString::fromLatin1(qv::export_formats().front().key) : o.format;
        if (!QDir().mkpath(o.output)) {
            print_err(
                QStringLiteral("quorvane-cli: cannot create the directory %1\n").arg(o.output));
            return 1;
        }
        QSet<QString> used;
        for (const QString& in : o.inputs) {
            const QFileInfo fi(in);
            QString name = fi.completeBaseName();
            if (used.contains(name.toLower())) name = fi.fileName().replace('.', '_');
            for (int k = 2; used.contains(name.toLower()); ++k)
                name = fi.completeBaseName() + QStringLiteral("_%1").arg(k);
            used.insert(name.toLower());
            jobs.push_back({in, QDir(o.output).filePath(name + '.' + fmt), fmt});
        }
    }

    const bool tty = !o.quiet && QV_ISATTY(g_err);
    Progress progress(static_cast<int>(jobs.size()), tty);
    std::atomic<std::size_t> next{0};
    auto worker = [&]() {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            const Job& j = jobs[i];
            const QString name = QFileInfo(j.input).fileName();
            progress.started(name);
            QString failure;
            try {
                const cv::Mat img = working_image(j.input, o);
                const Traced t = trace_image(img, o);
                write_output(j.format, img, t, o, j.output);
            } catch (const FileError& e) {
                failure = j.input + QStringLiteral(": ") + e.message;
            } catch (const std::exception& e) {
                failure = j.input + QStringLiteral(": ") + QString::fromUtf8(e.what());
            }
            progress.done(failure);
        }
    };
    int threads = o.jobs > 0 ? o.jobs : std::max(1, QThread::idealThreadCount());
    threads = std::min<int>(threads, static_cast<int>(jobs.size()));
    std::vector<std::unique_ptr<QThread>> pool;
    for (int k = 0; k < threads; ++k) {
        pool.emplace_back(QThread::create(worker));
        pool.back()->start();
    }
    for (auto& t : pool) t->wait();
    progress.finish(o.quiet || jobs.size() == 1);
    return progress.failed() ? 1 : 0;
}

int run_single(const Options& o) {
    const QString& input = o.inputs[0];
    try {
        if (o.command == QLatin1String("mask")) {
            const cv::Mat img = working_image(input, o);
            cv::Mat mask;
            try {
                mask = qv::make_mask(img, o.params);
            } catch (const std::exception& e) {
                throw FileError{QStringLiteral("Błąd wektoryzacji: ") +
                                QString::fromUtf8(e.what())};
            }
            write_image(mask, o.output);
        } else if (o.command == QLatin1String("import")) {
            write_image(working_image(input, o), o.output);
        } else {  // convert-splines
            const QString out = o.output.isEmpty() ? qv::converted_name_proposal(input) : o.output;
            try {
                const qv::ConversionResult r = qv::convert_dxf_file(input, out);
                if (!o.quiet) print_out(r.message + '\n');
            } catch (const std::exception& e) {
                throw FileError{QStringLiteral("Błąd konwersji DXF: ") +
                                QString::fromUtf8(e.what())};
            }
        }
    } catch (const FileError& e) {
        print_err(input + QStringLiteral(": ") + e.message + '\n');
        return 1;
    }
    return 0;
}

// Qt's own diagnostics (libpng warnings and the like) would break the one
// line per failed file on standard error; our messages say what failed.
void quiet_qt_messages(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtFatalMsg || type == QtCriticalMsg || qEnvironmentVariableIsSet("QV_CLI_DEBUG"))
        print_err(msg + '\n');
}

}  // namespace

int main(int argc, char** argv) {
    separate_library_diagnostics();
    qInstallMessageHandler(quiet_qt_messages);
    QCoreApplication app(argc, argv);
    Options o;
    try {
        o = qv::cli::parse_arguments(app.arguments().mid(1));
        if (o.help) {
            print_out(qv::cli::usage_text());
            return 0;
        }
        if (o.command == QLatin1String("trace")) return run_trace(o);
        return run_single(o);
    } catch (const qv::cli::UsageError& e) {
        print_err(QStringLiteral("quorvane-cli: %1\nTry 'quorvane-cli --help'.\n")
                      .arg(QString::fromUtf8(e.what())));
        return 2;
    } catch (const std::exception& e) {
        print_err(QStringLiteral("quorvane-cli: %1\n").arg(QString::fromUtf8(e.what())));
        return 1;
    }
}
