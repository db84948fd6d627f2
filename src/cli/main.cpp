// quorvane-cli: the vectorisation engine without a window, for batch work and
// automation. Its outputs are byte for byte what the window writes for the same
// file and settings.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibrary>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#define QV_ISATTY(f) _isatty(_fileno(f))
#else
#include <fcntl.h>
#include <unistd.h>
#define QV_ISATTY(f) isatty(fileno(f))
#endif

#include "app/strings.h"
#include "cli/cli_options.h"
#include "cli/path_identity.h"
#include "cli/std_streams.h"
#include "cli/stderr_filter.h"
#include "cli/wildcards.h"
#include "engine/preprocess.h"
#include "engine/vectorize.h"
#include "export/dxf_writer.h"
#include "export/export_formats.h"
#include "export/export_paths.h"
#include "export/placement.h"
#include "export/shop_output.h"
#include "export/spline_convert.h"
#include "export/text_file.h"
#include "platform/allocator.h"
#include "platform/error.h"
#include "workimage/asset.h"
#include "workimage/edits.h"

namespace {

using qv::cli::Options;

// Our own messages go to the original standard error stream; the libraries'
// stream is filtered (see stderr_filter.h) unless QV_CLI_DEBUG is set.
FILE* g_err = stderr;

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

QString tr(const char* text) {
    return QCoreApplication::translate("quorvane-cli", text);
}

// The window's failure prefixes, in the interface language.
QString vectorization_error() {
    return QCoreApplication::translate("qv::QuorvanePro", "Vectorization error: ");
}
QString conversion_error() {
    return QCoreApplication::translate("qv::QuorvanePro", "DXF conversion error: ");
}

// The copy of standard input, shown as "-" in messages.
QString g_stdin_copy;

QString shown_name(const QString& input) {
    return !g_stdin_copy.isEmpty() && input == g_stdin_copy ? qv::cli::kStdStream : input;
}

// A message about one file: "quorvane-cli: FILE: reason".
QString file_line(const QString& input, const QString& reason) {
    return QStringLiteral("quorvane-cli: ") + shown_name(input) + QStringLiteral(": ") + reason;
}

// A failure of one file, with the prefix the window shows for it.
class FileError : public qv::Error {
  public:
    explicit FileError(const QString& message) : Error(message.toStdString()) {}
};

const qv::TextTable& texts() {
    static const qv::TextTable t = qv::get_strings();
    return t;
}

// Lines about a file that went through, but not quite as asked.
using Warn = std::function<void(const QString&)>;

// A pipe or a device given as input would block the import until someone
// writes to it; refuse it in the import's words. (Missing files and
// directories are named by the import itself.)
void check_regular_input(const QString& input) {
    const QFileInfo fi(input);
    if (!fi.exists() || fi.isDir() || fi.isFile()) return;
    throw FileError{texts()["err_load"] +
                    tr(": not a regular file (a pipe or a device): %1").arg(fi.fileName())};
}

// The working image after the import and the edits the options ask for.
// keep_grey: a grey picture may stay one channel when no edit needs three;
// a colour picture may then come as its luminance when the colour method
// makes nothing else of it.
cv::Mat working_image(const QString& input, const Options& o, const Warn& warn,
                      int* uncropped_w = nullptr, bool keep_grey = false) {
    cv::Mat img;
    check_regular_input(input);
    try {
        const bool luminance = o.params.bw_method == qv::BwMethod::Luminance ||
                               o.params.bw_method == qv::BwMethod::Threshold;
        qv::ImportedAsset asset =
            qv::import_asset(input, nullptr, keep_grey && o.denoise == 0, luminance);
        if (!asset.note.isEmpty()) warn(file_line(input, tr("warning: ") + asset.note));
        img = std::move(asset.image);
        if (uncropped_w) *uncropped_w = img.cols;
    } catch (const std::exception& e) {
        throw FileError{texts()["err_load"] + ": " + qv::localized(e.what())};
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
    qv::Curves curves;  // the tracer's curves, when asked for
    qv::Contours open_paths;
};

// Takes the image over: its pixels are let go once the grey image is made.
Traced trace_image(cv::Mat img, const Options& o) {
    try {
        qv::VectorizeParams p = o.params;
        p.hide_bg = true;  // no background to show
        qv::VectorizeOptions opt;
        opt.trace.tracer = o.no_potrace         ? qv::Tracer::Contours
                           : o.external_potrace ? qv::Tracer::PotraceProgram
                                                : qv::Tracer::Potrace;
        opt.grey_input = true;
        qv::VectorizeResult r = qv::vectorize(std::move(img), p, opt);
        return Traced{std::move(r.contours), r.fallback, std::move(r.curves),
                      std::move(r.open_paths)};
    } catch (const std::exception& e) {
        throw FileError{vectorization_error() + qv::localized(e.what())};
    }
}

// A drawing wholly at negative coordinates lands off the page in most
// programs and on plotters: say what places it on the page. count: how many
// drawings of a batch (0: the one file's).
QString off_page_warning(const qv::OffPage& off, int count = 0) {
    static const char* const kOrigins[] = {"bottom-left", "top-left", "bottom-right",
                                           "top-right",   "centre",   "artwork"};
    QString fix = QStringLiteral("--origin artwork");
    if (off.profile)
        fix += tr(" or --profile %1")
                   .arg(QString::fromStdString(qv::output_profile_names().at(*off.profile)));
    const QString axes = off.left && off.below ? tr("X and Y")
                         : off.left            ? QStringLiteral("X")
                                               : QStringLiteral("Y");
    const QString origin = QString::fromLatin1(kOrigins[std::clamp(off.origin, 0, 5)]);
    if (count > 0)
        return tr("warning: %1 drawing(s) lie entirely at negative %2 (origin %3), off the page "
                  "in most programs and on plotters; %4 puts them on the page")
            .arg(count)
            .arg(axes, origin, fix);
    return tr("warning: the drawing lies entirely at negative %1 (origin %2), off the page in "
              "most programs and on plotters; %3 puts it on the page")
        .arg(axes, origin, fix);
}

// Returns where the drawing written lies (off the page or not).
qv::OffPage write_output(const QString& format, cv::Size size, const Traced& t, const Options& o,
                         const QString& out, int uncropped_w = 0, qv::CutReport* report = nullptr) {
    const qv::ExportFormat& f = *qv::find_export_format(format);  // checked by the parser
    const auto lookup = [](const QString& key) { return texts()[key]; };
    qv::ExportInput in;
    in.contours = &t.contours;
    in.img_w = size.width;
    in.img_h = size.height;
    in.fallback = t.fallback;
    in.scale_ref_w = uncropped_w;
    in.report = report;
    qv::CurveExport curves;
    qv::set_export_params(in, o.params, &t.curves, curves);
    in.open_paths = &t.open_paths;
    bool written = false;
    try {
        written = f.write(in, out);
    } catch (const std::exception& e) {
        throw FileError{qv::export_failure_message(f, qv::localized(e.what()), lookup)};
    }
    if (!written)
        throw FileError{
            QStringLiteral("no contours: no %1 written").arg(QString::fromLatin1(f.key).toUpper())};
    return qv::off_page(in, f.kind);
}

// OpenCV's encoders, loaded on first use from the module
// (image_encoder_module.cpp): beside the executable (a build tree, Windows),
// else in the package's own folder of an installation.
using EncodeImage = int (*)(const char*, const cv::Mat*, std::vector<unsigned char>*);

QStringList image_encoder_dirs() {
    const QDir exe(QCoreApplication::applicationDirPath());
    return {exe.path(), QDir::cleanPath(exe.filePath(QStringLiteral(QV_MODULE_RELDIR)))};
}

EncodeImage image_encoder() {
    static const EncodeImage fn = []() -> EncodeImage {
        for (const QString& dir : image_encoder_dirs()) {
            // A QLibrary stays loaded when the object goes.
            QLibrary lib(QDir(dir).filePath(QStringLiteral("qv_image_encoder")));
            if (const auto f = reinterpret_cast<EncodeImage>(lib.resolve("qv_encode_image")))
                return f;
        }
        return nullptr;
    }();
    if (fn == nullptr) {
        const QStringList dirs = image_encoder_dirs();
        throw FileError{
            QStringLiteral("cannot load the image encoder (qv_image_encoder beside %1 or in %2)")
                .arg(QCoreApplication::applicationFilePath(), QDir::toNativeSeparators(dirs[1]))};
    }
    return fn;
}

// An input that traces to nothing fails alike in every format.
void refuse_empty(const QString& format, const Traced& t) {
    if (t.contours.empty() && t.open_paths.empty())
        throw FileError{tr("no contours: no %1 written").arg(format.toUpper())};
}

void write_image(const cv::Mat& img, const QString& out) {
    std::vector<uchar> buf;
    std::string ext = QFileInfo(out).suffix().toLower().toStdString();
    if (ext.empty()) ext = "png";
    const int encoded = image_encoder()(("." + ext).c_str(), &img, &buf);
    if (encoded < 0) {
        throw FileError{
            QStringLiteral("unsupported output format .%1").arg(QString::fromStdString(ext))};
    }
    try {
        if (encoded == 0) throw qv::Error("cannot encode the image as ." + ext);
        qv::write_file_atomic(out, std::string(buf.begin(), buf.end()));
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
    void warning(const QString& line) {
        std::lock_guard<std::mutex> lock(m_);
        if (enabled_) print_err(QStringLiteral("\r\033[K"));
        print_err(line + '\n');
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

// Identity (see path_identity) -> the path as the user gave it.
using PathIds = QHash<QString, QString>;

PathIds identities(const QStringList& paths) {
    PathIds ids;
    for (const QString& p : paths) ids.insert(qv::cli::path_identity(p), p);
    return ids;
}

// The same file under two names of one run (an output over an input, or two
// outputs on one file): the text that refuses it, empty when there is none.
QString overwrite_conflict(const QString& output, const PathIds& inputs,
                           const PathIds& other_outputs = {}) {
    const QString id = qv::cli::path_identity(output);
    if (const auto it = inputs.constFind(id); it != inputs.constEnd())
        return QStringLiteral("the output %1 would overwrite the input %2")
            .arg(QDir::toNativeSeparators(output), QDir::toNativeSeparators(it.value()));
    if (const auto it = other_outputs.constFind(id); it != other_outputs.constEnd())
        return QStringLiteral("the output %1 is also the output of %2")
            .arg(QDir::toNativeSeparators(output), QDir::toNativeSeparators(it.value()));
    return {};
}

void refuse_overwrite(const QString& output, const QStringList& inputs) {
    const QString conflict = overwrite_conflict(output, identities(inputs));
    if (!conflict.isEmpty())
        throw qv::cli::UsageError(
            (conflict + QStringLiteral("; choose another output")).toStdString());
}

struct Job {
    QString input, output, format;
    QString refused;  // why nothing is written for this input
};

QString json_string(const QString& s) {
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

// Whether standard output was closed when the program started; its number is
// then held by a read-only handle, so that no file we open takes it over and
// every write to it fails as it would on the closed stream.
bool g_stdout_closed = false;

void hold_closed_stdout() {
#if !defined(_WIN32)
    if (fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF) return;
    g_stdout_closed = true;
    const int fd = open("/dev/null", O_RDONLY);
    if (fd >= 0 && fd != STDOUT_FILENO) {
        dup2(fd, STDOUT_FILENO);
        close(fd);
    }
#endif
}

// Writes text to standard output; why it failed, or empty when it did not.
QString write_stdout(const QString& s) {
    const QByteArray b = s.toUtf8();
    errno = 0;
    const bool ok = std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout) ==
                        static_cast<size_t>(b.size()) &&
                    std::fflush(stdout) == 0;
    if (ok) return {};
    if (g_stdout_closed) return tr("standard output is closed");
    return errno != 0 ? QString::fromLocal8Bit(std::strerror(errno))
                      : tr("cannot write to standard output");
}

// The cut reports: as text on standard output (on standard error when standard
// output carries a file), as JSON into the file asked for ("-": standard
// output). Every input has its entry, a failed one with its error. 1 when a
// report cannot be written.
int write_reports(const Options& o, const std::vector<Job>& jobs,
                  const std::vector<std::optional<qv::CutReport>>& reports,
                  const std::vector<QString>& failures) {
    const bool data_on_stdout =
        o.output == qv::cli::kStdStream || o.report_json == qv::cli::kStdStream;
    int status = 0;
    if (o.report) {
        QString text;
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            if (!reports[i]) continue;
            if (jobs.size() > 1) text += jobs[i].output + QStringLiteral(":\n");
            text += QString::fromStdString(qv::cut_report_text(*reports[i]));
        }
        if (data_on_stdout) {
            print_err(text);
        } else if (const QString why = write_stdout(text); !why.isEmpty()) {
            print_err(tr("quorvane-cli: cannot write the report: %1\n").arg(why));
            status = 1;
        }
    }
    if (o.report_json.isEmpty()) return status;
    QStringList entries;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const QString names = QStringLiteral("\"input\":") +
                              json_string(shown_name(jobs[i].input)) +
                              QStringLiteral(",\"output\":") + json_string(jobs[i].output);
        if (reports[i]) {
            QString one = QString::fromStdString(qv::cut_report_json(*reports[i]));
            if (jobs.size() > 1) one.insert(1, names + QLatin1Char(','));
            entries << one;
        } else {
            entries << QLatin1Char('{') + names + QStringLiteral(",\"error\":") +
                           json_string(failures[i]) + QLatin1Char('}');
        }
    }
    QString json = jobs.size() > 1
                       ? QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']')
                       : entries.value(0);
    json += QLatin1Char('\n');
    if (o.report_json == qv::cli::kStdStream) {
        if (const QString why = write_stdout(json); !why.isEmpty()) {
            print_err(tr("quorvane-cli: cannot write the report: %1\n").arg(why));
            return 1;
        }
        return status;
    }
    try {
        qv::write_file_atomic(o.report_json, json.toStdString());
    } catch (const std::exception& e) {
        print_err(QStringLiteral("quorvane-cli: cannot write the report %1: %2\n")
                      .arg(o.report_json, QString::fromUtf8(e.what())));
        return 1;
    }
    return status;
}

// DXF layer names the chosen DXF version cannot hold are refused before any tracing.
void refuse_unwritable_layers(const QString& format, const Options& o) {
    if (format.compare(QLatin1String("dxf"), Qt::CaseInsensitive) != 0) return;
    const std::string why = qv::dxf_style_refusal(qv::dxf_style(qv::output_settings(o.params)));
    if (!why.empty()) throw qv::cli::UsageError(why);
}

int run_trace(const Options& o) {
    std::vector<Job> jobs;
    const bool batch =
        o.inputs.size() > 1 || (o.output != qv::cli::kStdStream && QFileInfo(o.output).isDir());
    if (!batch) {
        const QString fmt = o.format.isEmpty() ? format_of(o.output) : o.format;
        if (fmt.isEmpty())
            throw qv::cli::UsageError(QStringLiteral("the extension of OUT picks the format: %1")
                                          .arg(qv::export_format_names(QStringLiteral(".")))
                                          .toStdString());
        refuse_unwritable_layers(fmt, o);
        if (o.output != qv::cli::kStdStream) refuse_overwrite(o.output, o.inputs);
        jobs.push_back({o.inputs[0], o.output, fmt, {}});
    } else {
        const QString fmt =
            o.format.isEmpty() ? QString::fromLatin1(qv::export_formats().front().key) : o.format;
        refuse_unwritable_layers(fmt, o);
        if (!QDir().mkpath(o.output)) {
            print_err(file_line(o.output, tr("cannot create the directory")) + '\n');
            return 1;
        }
        QSet<QString> used;
        const PathIds inputs = identities(o.inputs);
        PathIds outputs;  // identity -> the input it is written for
        for (const QString& in : o.inputs) {
            const QFileInfo fi(in);
            QString name = fi.completeBaseName();
            if (used.contains(name.toLower())) name = fi.fileName().replace('.', '_');
            for (int k = 2; used.contains(name.toLower()); ++k)
                name = fi.completeBaseName() + QStringLiteral("_%1").arg(k);
            used.insert(name.toLower());
            const QString out = QDir(o.output).filePath(name + '.' + fmt);
            QString refused = overwrite_conflict(out, inputs, outputs);
            if (refused.isEmpty())
                outputs.insert(qv::cli::path_identity(out), in);
            else
                refused = QStringLiteral("not written: ") + refused;
            jobs.push_back({in, out, fmt, refused});
        }
    }

    // The cut reports, one per job, filled as the jobs finish.
    const bool want_report = o.report || !o.report_json.isEmpty();
    std::vector<std::optional<qv::CutReport>> reports(jobs.size());
    std::vector<QString> failures(jobs.size());  // why each failed input failed

    const bool tty = !o.quiet && QV_ISATTY(g_err);
    Progress progress(static_cast<int>(jobs.size()), tty);
    const Warn warn = [&progress](const QString& line) { progress.warning(line); };
    std::atomic<std::size_t> next{0};
    // The drawings of a batch that lie off the page, and the first of them.
    std::atomic<int> off_page_count{0};
    qv::OffPage first_off_page;
    auto worker = [&]() {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            const Job& j = jobs[i];
            const QString name = QFileInfo(shown_name(j.input)).fileName();
            progress.started(name);
            QString failure;
            try {
                if (!j.refused.isEmpty()) throw FileError{j.refused};
                int uncropped_w = 0;
                cv::Mat img = working_image(j.input, o, warn, &uncropped_w, true);
                const cv::Size size = img.size();
                const Traced t = trace_image(std::move(img), o);
                if (t.fallback && !o.no_potrace)
                    warn(file_line(j.input, tr("warning: potrace could not be used; traced "
                                               "with OpenCV contour following instead")));
                refuse_empty(j.format, t);
                qv::CutReport report;
                qv::CutReport* const wanted = want_report ? &report : nullptr;
                qv::OffPage off;
                if (j.output == qv::cli::kStdStream) {
                    const qv::cli::StdoutFile out(j.format);
                    off = write_output(j.format, size, t, o, out.path(), uncropped_w, wanted);
                    out.send();
                } else {
                    off = write_output(j.format, size, t, o, j.output, uncropped_w, wanted);
                }
                // A file alone says so at once; a batch once, at its end.
                if (off && !batch) warn(file_line(j.input, off_page_warning(off)));
                if (off && batch && off_page_count++ == 0) first_off_page = off;
                if (want_report) reports[i] = report;
            } catch (const std::exception& e) {
                failures[i] = QString::fromUtf8(e.what());
                failure = file_line(j.input, failures[i]);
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
    if (off_page_count > 0)
        progress.warning(QStringLiteral("quorvane-cli: ") +
                         off_page_warning(first_off_page, off_page_count));
    progress.finish(o.quiet || jobs.size() == 1);
    int status = progress.failed() ? 1 : 0;
    if (want_report) status = std::max(status, write_reports(o, jobs, reports, failures));
    return status;
}

int run_single(const Options& o) {
    const QString& input = o.inputs[0];
    const QString output = o.command == QLatin1String("convert-splines") && o.output.isEmpty()
                               ? qv::converted_name_proposal(input)
                               : o.output;
    const bool to_stdout = output == qv::cli::kStdStream;
    if (!to_stdout) refuse_overwrite(output, o.inputs);
    // Standard output: an image as PNG, a converted drawing as DXF.
    const std::unique_ptr<qv::cli::StdoutFile> piped =
        to_stdout
            ? std::make_unique<qv::cli::StdoutFile>(o.command == QLatin1String("convert-splines")
                                                        ? QStringLiteral("dxf")
                                                        : QStringLiteral("png"))
            : nullptr;
    const QString target = piped ? piped->path() : output;
    const Warn warn = [](const QString& line) { print_err(line + '\n'); };
    try {
        if (o.command == QLatin1String("mask")) {
            const cv::Mat img = working_image(input, o, warn);
            cv::Mat mask;
            try {
                mask = qv::make_mask(img, o.params);
            } catch (const std::exception& e) {
                throw FileError{vectorization_error() + qv::localized(e.what())};
            }
            write_image(mask, target);
        } else if (o.command == QLatin1String("import")) {
            write_image(working_image(input, o, warn), target);
        } else {  // convert-splines
            try {
                check_regular_input(input);
                qv::SplineConvertOptions so;
                so.tolerance = o.spline_tolerance;
                so.arcs = o.spline_arcs;
                so.close = o.spline_close;
                const qv::ConversionResult r = qv::convert_dxf_file(input, target, so);
                // With the drawing on standard output, its report goes to standard error.
                if (!o.quiet && piped)
                    print_err(r.message + '\n');
                else if (!o.quiet)
                    print_out(r.message + '\n');
                // Splines left as they were, and why.
                for (const QString& note : r.notes)
                    warn(file_line(input, tr("warning: ") + qv::localized(note)));
            } catch (const std::exception& e) {
                throw FileError{conversion_error() + qv::localized(e.what())};
            }
        }
        if (piped) {
            try {
                piped->send();
            } catch (const std::exception& e) {
                throw FileError{QString::fromUtf8(e.what())};
            }
        }
    } catch (const FileError& e) {
        print_err(file_line(input, QString::fromUtf8(e.what())) + '\n');
        return 1;
    }
    return 0;
}

// Qt's warnings (image plug-ins' complaints about the files they read) would
// break the one line per failed file on standard error; our messages say what
// failed. Critical and fatal messages always get through: Qt aborts right
// after a fatal one.
void quiet_qt_messages(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtFatalMsg || type == QtCriticalMsg || qEnvironmentVariableIsSet("QV_CLI_DEBUG"))
        print_err(msg + '\n');
}

}  // namespace

int main(int argc, char** argv) {
    qv::tune_allocator();
    hold_closed_stdout();
    if (!qEnvironmentVariableIsSet("QV_CLI_DEBUG")) g_err = qv::cli::filter_library_chatter();
    qInstallMessageHandler(quiet_qt_messages);
    QCoreApplication app(argc, argv);
    qv::install_translations(qv::system_language());
    qv::cli::remove_temporaries_on_signals();
    Options o;
    try {
        o = qv::cli::parse_arguments(app.arguments().mid(1));
        if (o.help) {
            print_out(qv::cli::usage_text());
            return 0;
        }
        if (o.help_output) {
            print_out(qv::cli::output_usage_text());
            return 0;
        }
        if (o.version) {
            print_out(qv::cli::version_text());
            return 0;
        }
#if defined(_WIN32)
        // The Windows shell leaves quoted and unquoted patterns alike to the program.
        o.inputs = qv::cli::expand_wildcards(o.inputs);
#endif
#if !defined(_WIN32)
        // A reader that stops early (head) is a failed write, not a killed process
        // that leaves its temporary files behind.
        if (o.output == qv::cli::kStdStream) std::signal(SIGPIPE, SIG_IGN);
#endif
        std::unique_ptr<qv::cli::StdinFile> piped_input;
        if (o.inputs.front() == qv::cli::kStdStream) {
            try {
                piped_input = std::make_unique<qv::cli::StdinFile>();
            } catch (const std::exception& e) {
                print_err(file_line(qv::cli::kStdStream, QString::fromUtf8(e.what())) + '\n');
                return 1;
            }
            g_stdin_copy = piped_input->path();
            o.inputs.front() = g_stdin_copy;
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
