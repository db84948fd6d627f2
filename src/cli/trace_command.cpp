// The trace command: every input traced and written in the format asked for,
// the inputs of a batch in parallel.
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>

#include "cli/batch_plan.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "cli/std_streams.h"
#include "cli/working_image.h"
#include "engine/vectorize.h"
#include "export/export_formats.h"
#include "export/placement.h"
#include "export/shop_output.h"
#include "settings/export_input.h"
#include "texts/error_text.h"

namespace qv::cli {

namespace {

// The tracer's result for one image; fallback is set when the requested tracer could not be used
// and contour following traced it instead.
struct Traced {
    Contours contours;
    bool fallback = false;
    Curves curves;  // the tracer's curves, when asked for
    Contours open_paths;
};

// Takes the image over: its pixels are let go once the grey image is made.
Traced trace_image(cv::Mat img, const Options& o) {
    try {
        VectorizeOptions opt;
        // --no-potrace picks contour following and wins over --external-potrace; otherwise the
        // potrace program when external_potrace is set, else Tracer::Potrace.
        opt.trace.tracer = o.no_potrace         ? Tracer::Contours
                           : o.external_potrace ? Tracer::PotraceProgram
                                                : Tracer::Potrace;
        opt.grey_input = true;
        opt.keep_grey = false;  // no background to show
        VectorizeResult r = vectorize(std::move(img), o.params, opt);
        return Traced{std::move(r.contours), r.fallback, std::move(r.curves),
                      std::move(r.open_paths)};
    } catch (const std::exception& e) {
        // Any tracing failure becomes a FileError with the vectorisation prefix, reported as this
        // file's failure.
        throw FileError{vectorization_error() + error_text(e)};
    }
}

// A drawing wholly at negative coordinates lands off the page in most
// programs and on plotters: say what places it on the page. count: how many
// drawings of a batch (0: the one file's).
QString off_page_warning(const OffPage& off, int count = 0) {
    static const char* const kOrigins[] = {"bottom-left", "top-left", "bottom-right",
                                           "top-right",   "centre",   "artwork"};
    QString fix = QStringLiteral("--origin artwork");
    if (off.profile)
        fix += tr(" or --profile %1")
                   .arg(QString::fromStdString(output_profile_names().at(*off.profile)));
    const QString axes = off.left && off.below ? tr("X and Y")
                         : off.left            ? QStringLiteral("X")
                                               : QStringLiteral("Y");
    // An origin outside the table is clamped to its nearest end, so the index never leaves the six
    // names.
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
OffPage write_output(const QString& format, cv::Size size, const Traced& t, const Options& o,
                     const QString& out, int uncropped_w, CutReport* report) {
    const ExportFormat& f = *find_export_format(format);  // checked by the parser
    const auto lookup = [](const QString& key) { return texts()[key]; };
    const TracedOutlines traced{.contours = &t.contours,
                                .open_paths = &t.open_paths,
                                .curves = &t.curves,
                                .img_w = size.width,
                                .img_h = size.height,
                                .scale_ref_w = uncropped_w,
                                .fallback = t.fallback};
    CurveExport curves;
    ExportInput in = export_input(traced, o.params, curves);
    in.report = report;
    bool written = false;
    try {
        written = f.write(in, out);
    } catch (const std::exception& e) {
        throw FileError{export_failure_message(f, error_text(e), lookup)};
    }
    // A writer may also decline with false when it finds nothing to write; that becomes the same
    // kind of no-contours failure.
    if (!written)
        throw FileError{
            QStringLiteral("no contours: no %1 written").arg(QString::fromLatin1(f.key).toUpper())};
    return off_page(in, f.kind);
}

// An input that traces to nothing fails alike in every format.
void refuse_empty(const QString& format, const Traced& t) {
    // Checked before any writer runs, so an empty trace starts no output file in any format.
    if (t.contours.empty() && t.open_paths.empty())
        throw FileError{tr("no contours: no %1 written").arg(format.toUpper())};
}

// What the jobs of one run share while they run on the pool's threads.
class TraceRun {
  public:
    // Progress draws its bar only on a terminal and without --quiet; reports and failures are
    // sized to the job count here, before any thread starts, and never resized, so each worker
    // writes only its own slot.
    TraceRun(const Options& o, const BatchPlan& plan)
        : o_(o),
          plan_(plan),
          want_report_(o.report || !o.report_json.isEmpty()),
          progress_(static_cast<int>(plan.jobs.size()), !o.quiet && error_stream_is_terminal()) {
        reports_.reports.resize(plan.jobs.size());
        reports_.failures.resize(plan.jobs.size());
    }

    void run_pool();
    int finish();

  private:
    void trace_job(std::size_t i);
    void write_job(const Job& j, std::size_t i, const cv::Size& size, const Traced& t,
                   int uncropped_w);
    void warning(const QString& line) { progress_.warning(line); }

    const Options& o_;
    const BatchPlan& plan_;
    const bool want_report_;
    Progress progress_;
    ReportSet reports_;
    // Next job index to claim; each worker's fetch-and-increment hands every index to exactly one
    // thread.
    std::atomic<std::size_t> next_{0};
    // The drawings of a batch that lie off the page, and the first of them.
    std::atomic<int> off_page_count_{0};
    OffPage first_off_page_;
};

void TraceRun::trace_job(std::size_t i) {
    const Job& j = plan_.jobs[i];
    progress_.started(QFileInfo(shown_name(j.input)).fileName());
    QString failure;
    try {
        // A job refused while planning fails through the same path, so it is counted and reported
        // like any other failure.
        if (!j.refused.isEmpty()) throw FileError{j.refused};
        int uncropped_w = 0;
        const Warn warn = [this](const QString& line) { warning(line); };
        cv::Mat img = working_image(j.input, o_, warn, &uncropped_w, true);
        const cv::Size size = img.size();
        const Traced t = trace_image(std::move(img), o_);
        // With --no-potrace contour following was chosen, so its use is no news and gets no
        // warning.
        if (t.fallback && !o_.no_potrace)
            warn(file_line(j.input, tr("warning: potrace could not be used; traced "
                                       "with OpenCV contour following instead")));
        refuse_empty(j.format, t);
        write_job(j, i, size, t, uncropped_w);
    } catch (const std::exception& e) {
        // The bare reason goes to the JSON report; the line on standard error carries the file's
        // name too.
        reports_.failures[i] = error_text_or_what(e);
        failure = file_line(j.input, reports_.failures[i]);
    }
    progress_.done(failure);
}

void TraceRun::write_job(const Job& j, std::size_t i, const cv::Size& size, const Traced& t,
                         int uncropped_w) {
    CutReport report;
    CutReport* const wanted = want_report_ ? &report : nullptr;
    OffPage off;
    if (j.output == kStdStream) {
        // The writer needs a path: it writes into a temporary file whose contents send copies to
        // standard output; the folder goes when out leaves this block.
        const StdoutFile out(j.format);
        off = write_output(j.format, size, t, o_, out.path(), uncropped_w, wanted);
        out.send();
    } else {
        off = write_output(j.format, size, t, o_, j.output, uncropped_w, wanted);
    }
    // A file alone says so at once; a batch once, at its end.
    if (off && !plan_.batch) warning(file_line(j.input, off_page_warning(off)));
    // Only the thread whose increment found zero stores the first off-page drawing; finish reads
    // it after all threads have been joined.
    if (off && plan_.batch && off_page_count_++ == 0) first_off_page_ = off;
    // Stored only after a successful write; a failed job leaves its slot empty, and its error
    // stands in for it.
    if (want_report_) reports_.reports[i] = report;
}

void TraceRun::run_pool() {
    const auto worker = [this]() {
        // Each worker claims indices until they run past the end, so the jobs spread over the
        // threads as they finish.
        for (std::size_t i = next_++; i < plan_.jobs.size(); i = next_++) trace_job(i);
    };
    int threads = o_.jobs > 0 ? o_.jobs : std::max(1, QThread::idealThreadCount());
    // No more threads than jobs: with jobs unset (0) on an 8-thread machine and 3 inputs, 3
    // threads start.
    threads = std::min<int>(threads, static_cast<int>(plan_.jobs.size()));
    std::vector<std::unique_ptr<QThread>> pool;
    for (int k = 0; k < threads; ++k) {
        pool.emplace_back(QThread::create(worker));
        pool.back()->start();
    }
    // All threads are joined before returning, so finish sees every count, report and failure.
    for (auto& t : pool) t->wait();
}

int TraceRun::finish() {
    // The warning names the count and the first off-page drawing's axes and origin, with the
    // tool's name in front since it belongs to no file.
    if (off_page_count_ > 0)
        progress_.warning(QStringLiteral("quorvane-cli: ") +
                          off_page_warning(first_off_page_, off_page_count_));
    // No summary line for a single file: its failure line, if any, already said it all.
    progress_.finish(o_.quiet || plan_.jobs.size() == 1);
    int status = progress_.failed() ? 1 : 0;
    // A report that cannot be written also turns the status to 1, even when every file went
    // through.
    if (want_report_) status = std::max(status, write_reports(o_, plan_.jobs, reports_));
    return status;
}

}  // namespace

int run_trace(const Options& o) {
    const BatchPlan plan = plan_trace(o);
    // A plan that fails as a whole stops before any thread starts.
    if (!plan.failure.isEmpty()) {
        print_err(plan.failure + '\n');
        return 1;
    }
    TraceRun run(o, plan);
    run.run_pool();
    return run.finish();
}

}  // namespace qv::cli
