// First page of a PDF rendered with MuPDF.
//
// MuPDF reports failures by longjmp out of fz_try blocks. Every MuPDF call
// here runs inside mupdf_call(), whose block holds no C++ object that needs
// destruction; the failure is turned into a qv::Error after the block. The
// handles are released by small owners, on every path. One context per call
// keeps this usable from any thread.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/error.h"
#include "platform/fileio/regular_file.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/imageio_internal.h"

namespace qv {
namespace {

constexpr double kFullDpi = 300.0;

struct Failure {
    bool failed = false;
    bool out_of_memory = false;
    std::string message;
};

// Runs fn(ctx) inside fz_try. fn must only call MuPDF and assign plain values.
template <typename Fn>
Failure mupdf_call(fz_context* ctx, Fn&& fn) {
    Failure f;
    fz_try(ctx) {
        fn(ctx);
    }
    fz_catch(ctx) {
        f.failed = true;
        f.out_of_memory = fz_caught(ctx) == FZ_ERROR_MEMORY;
        const char* m = fz_caught_message(ctx);
        f.message = m != nullptr ? m : "";
    }
    return f;
}

[[noreturn]] void throw_failure(const char* what, const Failure& f) {
    if (f.out_of_memory) throw Error("Za mało pamięci do odczytu pliku PDF");
    QString msg = QString::fromUtf8(what);
    if (!f.message.empty()) msg += QStringLiteral(" (%1)").arg(QString::fromStdString(f.message));
    throw Error(msg.toStdString());
}

struct ContextOwner {
    fz_context* ctx = nullptr;
    ~ContextOwner() {
        if (ctx != nullptr) fz_drop_context(ctx);
    }
};

template <typename T, void (*Drop)(fz_context*, T*)>
struct Owner {
    fz_context* ctx;
    T* ptr = nullptr;
    explicit Owner(fz_context* c) : ctx(c) {}
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    ~Owner() {
        if (ptr != nullptr) Drop(ctx, ptr);
    }
};

using StreamOwner = Owner<fz_stream, fz_drop_stream>;
using DocumentOwner = Owner<fz_document, fz_drop_document>;
using PageOwner = Owner<fz_page, fz_drop_page>;
using PixmapOwner = Owner<fz_pixmap, fz_drop_pixmap>;
using DeviceOwner = Owner<fz_device, fz_drop_device>;

// MuPDF prints warnings and errors on stderr; they are not the user's concern
// (a failure reaches the user as the exception's message).
void quiet(void*, const char*) {}

// Pixel rectangle of the page at the given resolution, as MuPDF sizes the pixmap.
fz_irect raster_box(fz_rect bounds, double dpi) {
    const float s = static_cast<float>(dpi / 72.0);
    return fz_round_rect(fz_transform_rect(bounds, fz_scale(s, s)));
}

qint64 pixel_count(const fz_irect& box) {
    const qint64 w = static_cast<qint64>(box.x1) - box.x0;
    const qint64 h = static_cast<qint64>(box.y1) - box.y0;
    return (w <= 0 || h <= 0) ? 0 : w * h;
}

// Highest resolution (to 0.01 dpi) at which the page stays within MAX_PIXELS.
double fitting_dpi(fz_rect bounds) {
    const qint64 full = pixel_count(raster_box(bounds, kFullDpi));
    if (full <= MAX_PIXELS) return kFullDpi;
    double dpi =
        std::floor(kFullDpi * std::sqrt(static_cast<double>(MAX_PIXELS) / full) * 100.0) / 100.0;
    // Rounding to whole pixels can add a row and a column; step down until it fits.
    for (int i = 0; i < 100000 && dpi > 0.01; ++i) {
        if (pixel_count(raster_box(bounds, dpi)) <= MAX_PIXELS) return dpi;
        dpi = i < 1000 ? dpi - 0.01 : dpi * 0.99;
    }
    throw Error("Strona PDF jest za duża");
}

// Stops a rendering through its MuPDF cookie once the time limit has passed
// or the caller's cancel flag is set, from a thread of its own: MuPDF checks
// the cookie between the operators of the page, while the rendering thread
// is inside MuPDF. The cookie is MuPDF's unsynchronised channel for this.
class Watchdog {
  public:
    Watchdog(fz_cookie& cookie, std::chrono::milliseconds limit, const std::atomic<bool>* cancel)
        : cookie_(cookie), deadline_(std::chrono::steady_clock::now() + limit), cancel_(cancel) {
        thread_ = std::thread([this] { watch(); });
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    bool timed_out() const { return timed_out_.load(); }
    bool cancelled() const { return cancelled_.load(); }

  private:
    void watch() {
        using namespace std::chrono_literals;
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            if (cancel_ != nullptr && cancel_->load()) {
                cancelled_ = true;
                break;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline_) {
                timed_out_ = true;
                break;
            }
            // The cancel flag is polled; the deadline is waited for.
            const auto until = cancel_ != nullptr ? std::min(deadline_, now + 20ms) : deadline_;
            wake_.wait_until(lock, until);
        }
        if (timed_out_ || cancelled_) std::atomic_ref<int>(cookie_.abort).store(1);
    }

    fz_cookie& cookie_;
    const std::chrono::steady_clock::time_point deadline_;
    const std::atomic<bool>* const cancel_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> timed_out_{false};
    std::atomic<bool> cancelled_{false};
    std::thread thread_;
};

[[noreturn]] void throw_cancelled() {
    throw Error("Wczytywanie pliku PDF przerwano");
}

void check_cancel(const PdfRenderControl& control) {
    if (control.cancel != nullptr && control.cancel->load()) throw_cancelled();
}

QString seconds_text(std::chrono::milliseconds limit) {
    const double s = static_cast<double>(limit.count()) / 1000.0;
    return limit.count() % 1000 == 0 ? QString::number(limit.count() / 1000)
                                     : QString::number(s, 'f', 1);
}

// Opens the PDF at `utf8_path` into `stream` and `doc` and checks that it can be read
// and has pages.
void open_pdf(fz_context* ctx, const QByteArray& utf8_path, StreamOwner& stream,
              DocumentOwner& doc) {
    Failure f = mupdf_call(ctx, [&](fz_context* c) {
        fz_register_document_handlers(c);
        stream.ptr = fz_open_file(c, utf8_path.constData());
        doc.ptr = fz_open_document_with_stream(c, "application/pdf", stream.ptr);
    });
    if (f.failed) throw_failure("Nie można otworzyć pliku PDF", f);

    int needs_password = 0;
    f = mupdf_call(ctx, [&](fz_context* c) { needs_password = fz_needs_password(c, doc.ptr); });
    if (f.failed) throw_failure("Nie można odczytać pliku PDF", f);
    if (needs_password) throw Error("PDF jest zaszyfrowany i wymaga hasła");

    int pages = 0;
    int repaired = 0;
    f = mupdf_call(ctx, [&](fz_context* c) {
        pages = fz_count_pages(c, doc.ptr);
        if (pdf_document* pdf = pdf_specifics(c, doc.ptr)) repaired = pdf_was_repaired(c, pdf);
    });
    if (f.failed) throw_failure("Nie można odczytać stron pliku PDF", f);
    if (pages <= 0) {
        throw Error(repaired ? "PDF jest uszkodzony i nie zawiera stron do wczytania"
                             : "PDF nie zawiera stron");
    }
}

// Draws `page` into `result.bgr` at `result.dpi` within the time limit.
void draw_page(fz_context* ctx, const PageOwner& page, const fz_rect& bounds,
               const PdfRenderControl& control, PdfPage& result) {
    // MuPDF draws straight into the result (red-green-blue, no alpha, on
    // white), sized as MuPDF sizes a page's pixmap; the channels are then
    // swapped in place. One raster in memory instead of two.
    const fz_irect box = raster_box(bounds, result.dpi);
    result.bgr.create(box.y1 - box.y0, box.x1 - box.x0, CV_8UC3);
    PixmapOwner pixmap(ctx);
    DeviceOwner device(ctx);
    const float scale = static_cast<float>(result.dpi / 72.0);
    fz_cookie cookie{};
    bool timed_out = false;
    bool cancelled = false;
    Failure f;
    {
        const Watchdog watchdog(cookie, control.time_limit, control.cancel);
        f = mupdf_call(ctx, [&](fz_context* c) {
            pixmap.ptr = fz_new_pixmap_with_bbox_and_data(c, fz_device_rgb(c), box, nullptr, 0,
                                                          result.bgr.data);
            fz_clear_pixmap_with_value(c, pixmap.ptr, 0xFF);
            device.ptr = fz_new_draw_device(c, fz_scale(scale, scale), pixmap.ptr);
            fz_run_page(c, page.ptr, device.ptr, fz_identity, &cookie);
            fz_close_device(c, device.ptr);
        });
        timed_out = watchdog.timed_out();
        cancelled = watchdog.cancelled();
    }
    if (cancelled) throw_cancelled();
    if (timed_out) {
        throw Error(QStringLiteral("Strona PDF jest zbyt złożona: renderowanie przerwano po %1 s")
                        .arg(seconds_text(control.time_limit))
                        .toStdString());
    }
    if (f.failed) throw_failure("Nie można wyrenderować strony PDF", f);
}

PdfPage render_first_page(const QString& path, const PdfRenderControl& control) {
    const QFileInfo info = regular_file_info(path);
    if (info.size() == 0) throw Error("Plik jest pusty");
    check_cancel(control);

    ContextOwner context;
    context.ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (context.ctx == nullptr) throw Error("Nie można uruchomić czytnika PDF");
    fz_context* ctx = context.ctx;
    fz_set_warning_callback(ctx, quiet, nullptr);
    fz_set_error_callback(ctx, quiet, nullptr);

    const QByteArray utf8_path = path.toUtf8();  // MuPDF takes UTF-8 paths on every platform
    StreamOwner stream(ctx);
    DocumentOwner doc(ctx);
    open_pdf(ctx, utf8_path, stream, doc);

    PageOwner page(ctx);
    fz_rect bounds{};
    const Failure f = mupdf_call(ctx, [&](fz_context* c) {
        page.ptr = fz_load_page(c, doc.ptr, 0);
        bounds = fz_bound_page(c, page.ptr);
    });
    if (f.failed) throw_failure("Nie można wczytać pierwszej strony PDF", f);
    check_cancel(control);
    if (fz_is_infinite_rect(bounds) || pixel_count(raster_box(bounds, kFullDpi)) == 0) {
        throw Error("Pierwsza strona PDF ma zerowy rozmiar");
    }

    PdfPage result;
    result.dpi = fitting_dpi(bounds);
    result.reduced = result.dpi < kFullDpi;
    draw_page(ctx, page, bounds, control, result);
    for (int y = 0; y < result.bgr.rows; ++y) {
        std::uint8_t* p = result.bgr.ptr<std::uint8_t>(y);
        for (int x = 0; x < result.bgr.cols; ++x, p += 3) std::swap(p[0], p[2]);
    }
    return result;
}

}  // namespace

PdfPage read_pdf_first_page(const QString& path, const PdfRenderControl& control) {
    return imageio_detail::with_memory_guard([&] { return render_first_page(path, control); });
}

}  // namespace qv
