// The window's operations end to end through its dialog seam: import, crop,
// denoise, the three exports, spline conversion, and the command-line tool
// writing the same bytes as the window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <cmath>

#include "app/spline_options_dialog.h"
#include "export/spline_convert.h"
#include "preview/preview_widget.h"
#include "testutil.h"
#include "texts/strings.h"
#include "window_test_util.h"

namespace {

using qvtest::JobWindow;
using qvtest::ScriptedDialogs;

// Each fixture drives a dialog-scripted window with the real potrace. settings reads one key from
// the store that the window writes. read returns an empty array when the file cannot be opened, so
// a missing file and an empty file look the same.
struct Fixture : qvtest::DialogWindow {
    Fixture() { w._trace_options.potrace_program = QStringLiteral("potrace"); }  // the real tracer
    QString settings(const QString& key) const {
        return QSettings(QStringLiteral("Tamsel"), QStringLiteral("ORVA")).value(key).toString();
    }
    QByteArray read(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A first import opens the dialog with an empty start path and a ten-entry filter whose first
// entry lists every format. It then stores the sample directory. A broken file that follows must
// fail with the load error prefix, start its dialog in the stored directory and leave the image,
// contours and setting as they were.
TEST(WindowImport, PictureThenFailedImportKeepsEverything) {
    Fixture fx;
    fx.import(qvtest::sample("lineart_monogram_logo.png"));
    ASSERT_EQ(fx.calls.size(), 1u);
    EXPECT_EQ(fx.calls[0].caption, QStringLiteral("Otwórz plik"));
    EXPECT_EQ(fx.calls[0].path, QString());
    EXPECT_EQ(fx.calls[0].filter.split(";;").size(), 10);
    EXPECT_TRUE(
        fx.calls[0].filter.startsWith("Wszystkie obsługiwane (*.pdf *.dxf *.jpg *.jpeg "
                                      "*.png *.bmp *.gif *.tiff *.tif *.webp *.avif)"));
    ASSERT_TRUE(fx.w.current_view_img);
    EXPECT_EQ(fx.w.current_view_img->cols, 240);
    EXPECT_FALSE(fx.w.processed_contours.empty());
    EXPECT_TRUE(fx.w.preview->fitted());
    EXPECT_EQ(fx.settings("last_import_dir"), QStringLiteral(QV_SAMPLES_DIR));

    const qv::Contours contours = fx.w.processed_contours;
    const QString bad = fx.dir.filePath("broken.png");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only the PNG signature is valid, so the file is taken for a PNG but cannot be decoded.
    f.write("\x89PNG\r\n\x1a\nnot really");
    f.close();
    fx.import(bad);
    EXPECT_TRUE(fx.w.status().startsWith(fx.w.txt["err_load"] + ": "))
        << fx.w.status().toStdString();
    ASSERT_TRUE(fx.w.current_view_img);  // a failed import loses nothing
    EXPECT_EQ(fx.w.current_view_img->cols, 240);
    EXPECT_EQ(fx.w.processed_contours, contours);
    EXPECT_EQ(fx.calls.back().path, QStringLiteral(QV_SAMPLES_DIR));
    EXPECT_EQ(fx.settings("last_import_dir"), QStringLiteral(QV_SAMPLES_DIR));

    // An empty scripted answer stands for a cancelled dialog.
    fx.answers.push_back(QString());  // cancelled dialog: nothing happens
    fx.w.load_asset();
    EXPECT_EQ(fx.w.processed_contours, contours);
}

// Upper and mixed case endings still pick the DXF and PDF loaders. The DXF is drawn at 2048 ×
// 2048, and the PDF width is allowed to differ by one pixel.
TEST(WindowImport, EndingsDecideTheKindWithoutRegardToCase) {
    Fixture fx;
    const QString dxf = fx.dir.filePath("PLAN.DXF");
    const QString pdf = fx.dir.filePath("Scan.Pdf");
    ASSERT_TRUE(QFile::copy(qvtest::sample("arcs_R2007.dxf"), dxf));
    ASSERT_TRUE(QFile::copy(qvtest::sample("vector_single_page_A4.pdf"), pdf));
    fx.import(dxf);
    ASSERT_TRUE(fx.w.full_res_img);
    EXPECT_EQ(fx.w.full_res_img->size(), cv::Size(2048, 2048));
    fx.import(pdf);
    EXPECT_NEAR(fx.w.full_res_img->cols, 2481, 1);
    EXPECT_FALSE(fx.w.processed_contours.empty());
}

// Denoise without an image sets no status and schedules nothing. A crop given as x, y, width,
// height replaces the view with a 100 × 250 region and asks for a fitted run. A 10 × 50 crop is
// ignored. Denoise turns the view grey, keeps the full-resolution source and asks for an unfitted
// run.
TEST(WindowEdits, CropDenoiseAndTheirRequests) {
    Fixture fx;
    fx.w.apply_denoise();  // nothing imported: nothing happens
    EXPECT_TRUE(fx.w.status().isEmpty());
    EXPECT_FALSE(fx.w.pause_running());

    fx.import(qvtest::sample("photo_rocket_launch.jpg"));
    const cv::Mat source = fx.w.full_res_img->clone();
    fx.w._on_crop(100, 100, 100, 250);
    ASSERT_TRUE(fx.w.current_view_img);
    EXPECT_EQ(fx.w.current_view_img->size(), cv::Size(100, 250));
    EXPECT_FALSE(fx.w.preview->fitted());
    EXPECT_TRUE(fx.w.pause_running());
    QTRY_VERIFY_WITH_TIMEOUT(fx.w.idle(), 60000);
    EXPECT_TRUE(fx.w.last_fit);
    EXPECT_EQ(fx.w.preview->source_pixmap()->size(), QSize(100, 250));

    // A crop this small is rejected, so the 100 × 250 view from the earlier crop remains.
    fx.w._on_crop(0, 0, 10, 50);  // too small: ignored
    EXPECT_EQ(fx.w.current_view_img->size(), cv::Size(100, 250));

    fx.w.apply_denoise();
    EXPECT_EQ(fx.w.status(), QStringLiteral("✔  Szum usunięty"));
    std::vector<cv::Mat> ch;
    cv::split(*fx.w.current_view_img, ch);
    // A zero maximum difference between channel pairs means all three channels match at every
    // pixel, which makes the view grey.
    EXPECT_EQ(cv::norm(ch[0], ch[1], cv::NORM_INF), 0.0);
    EXPECT_EQ(cv::norm(ch[1], ch[2], cv::NORM_INF), 0.0);
    EXPECT_EQ(cv::norm(*fx.w.full_res_img, source, cv::NORM_INF),
              0.0);  // the source keeps its colour
    QTRY_VERIFY_WITH_TIMEOUT(fx.w.idle(), 60000);
    EXPECT_FALSE(fx.w.last_fit);
}

// Export with no contours opens no dialog. A cancelled dialog stores nothing, so the suggestion
// starts with "/" and the default name. Each successful export writes a non-empty file, reports
// its path and stores the directory, which the next suggestion then uses.
TEST(WindowExport, AllFormatsDialogsMessagesAndStoredDirectory) {
    Fixture fx;
    fx.w.export_dxf();  // nothing to export yet: no dialog
    EXPECT_TRUE(fx.calls.empty());

    fx.import(qvtest::sample("lineart_monogram_logo.png"));
    fx.calls.clear();
    fx.w.export_svg();  // cancelled
    ASSERT_EQ(fx.calls.size(), 1u);
    EXPECT_EQ(fx.calls[0].caption, QStringLiteral("Zapisz SVG"));
    EXPECT_EQ(fx.calls[0].path, QStringLiteral("/laser_export.svg"));
    EXPECT_EQ(fx.calls[0].filter, QStringLiteral("SVG (*.svg)"));
    EXPECT_TRUE(fx.settings("last_export_dir").isEmpty());

    const QString out = fx.dir.filePath("out");
    QDir().mkpath(out);
    const struct {
        // The export is held as a member-function pointer, so one loop can drive all three
        // formats.
        void (JobWindow::*op)();
        const char* name;
        QString message;
    } cases[] = {
        {&JobWindow::export_dxf, "a.dxf", "✔  " + fx.w.txt["ok_saved"] + ": "},
        {&JobWindow::export_svg, "a.svg", QStringLiteral("✔  SVG zapisany: ")},
        {&JobWindow::export_plt, "a.plt", QStringLiteral("✔  PLT zapisany: ")},
    };
    for (const auto& c : cases) {
        const QString path = out + "/" + c.name;
        fx.answers.push_back(path);
        (fx.w.*c.op)();
        EXPECT_EQ(fx.w.status(), c.message + path);
        EXPECT_FALSE(fx.read(path).isEmpty());
        EXPECT_EQ(fx.settings("last_export_dir"), out);
    }
    EXPECT_EQ(fx.calls.back().path, out + "/laser_export.plt");

    // A target that cannot be written: the message, the stored directory and
    // an existing file stay.
    const QString blocker = fx.dir.filePath("not-a-dir");
    QFile b(blocker);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("keep");
    b.close();
    fx.answers.push_back(blocker + "/x.dxf");
    fx.w.export_dxf();
    EXPECT_TRUE(fx.w.status().startsWith(fx.w.txt["err_export"] + ": "))
        << fx.w.status().toStdString();
    EXPECT_EQ(fx.settings("last_export_dir"), out);
    EXPECT_EQ(fx.read(blocker), QByteArray("keep"));
}

// Conversion asks for an input and then an output, reports 52 replaced splines and stores the
// input's directory as the import directory. A text file named .dxf must fail with the conversion
// error prefix, write no output and leave the preset import directory alone.
TEST(WindowConvert, SplinesToPolylinesWithTheProposedName) {
    Fixture fx;
    const QString in = fx.dir.filePath("leaf.dxf");
    ASSERT_TRUE(QFile::copy(qvtest::sample("splines_leaf_R2007.dxf"), in));
    const QString out = fx.dir.filePath("leaf_converted.dxf");
    fx.answers = {in, out};
    fx.w._convert_dxf_splines();
    ASSERT_EQ(fx.calls.size(), 2u);
    EXPECT_EQ(fx.calls[0].caption, QStringLiteral("Wybierz plik DXF do konwersji"));
    EXPECT_EQ(fx.calls[0].filter, QStringLiteral("DXF (*.dxf);;Wszystkie pliki (*.*)"));
    EXPECT_EQ(fx.calls[1].caption, QStringLiteral("Zapisz skonwertowany DXF"));
    EXPECT_EQ(fx.calls[1].path, out);
    EXPECT_EQ(
        fx.w.status(),
        QStringLiteral("Zapisano: leaf_converted.dxf — zamieniono 52 spline(ów) na LWPOLYLINE"));
    EXPECT_EQ(fx.settings("last_import_dir"), fx.dir.path());

    const QString text = fx.dir.filePath("notes.dxf");
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("hello\n");
    t.close();
    // The setting is preset so the test can show that a failed conversion does not overwrite it.
    QSettings(QStringLiteral("Tamsel"), QStringLiteral("ORVA"))
        .setValue("last_import_dir", "/keep");
    fx.answers = {text, fx.dir.filePath("notes_converted.dxf")};
    fx.w._convert_dxf_splines();
    EXPECT_TRUE(fx.w.status().startsWith(QStringLiteral("Błąd konwersji DXF: ")));
    EXPECT_EQ(fx.settings("last_import_dir"), QStringLiteral("/keep"));
    EXPECT_FALSE(QFile::exists(fx.dir.filePath("notes_converted.dxf")));
}

// Splines left as they were: how many and why follow the count in the status, in
// the interface language.
TEST(WindowConvert, SplinesLeftAreNamedInTheStatus) {
    Fixture fx;
    // This file yields one converted spline, two left because their knots decrease and one left
    // for another reason. Only the prefix is compared, so the last reason's text is not checked.
    const QString in = qvtest::data("dxf/degenerate_splines.dxf");
    fx.answers = {in, fx.dir.filePath("out.dxf")};
    fx.w._convert_dxf_splines();
    EXPECT_TRUE(fx.w.status().startsWith(
        QStringLiteral("Zapisano: out.dxf — zamieniono 1 spline(ów) na LWPOLYLINE; Pozostawiono 2 "
                       "spline(ów) bez zmian: Nieprawidłowy spline: węzły nie są niemalejące; "
                       "Pozostawiono 1 spline(ów) bez zmian: ")))
        << fx.w.status().toStdString();
    // English is installed just for this run. Polish is restored before the checks, so a failing
    // expectation cannot leave English active for later tests.
    ASSERT_TRUE(qv::install_translations(qv::Language::English));
    fx.answers = {in, fx.dir.filePath("out.dxf")};
    fx.w._convert_dxf_splines();
    const QString english = fx.w.status();
    qv::install_translations(qv::Language::Polish);
    EXPECT_TRUE(english.startsWith(
        QStringLiteral("Saved: out.dxf — 1 spline(s) replaced by LWPOLYLINE; 2 spline(s) left "
                       "unchanged: Invalid spline: the knots are not non-decreasing; 1 spline(s) "
                       "left unchanged: ")))
        << english.toStdString();
}

// The options dialog is asked once per conversion that gets past the input dialog. Its answer
// decides the output and becomes the starting point next time. A cancel stops before the save
// dialog, and a stored tolerance out of range falls back to the default.
TEST(WindowConvert, OptionsAskedRememberedAndUsed) {
    Fixture fx;
    const QString in = fx.dir.filePath("leaf.dxf");
    ASSERT_TRUE(QFile::copy(qvtest::sample("splines_leaf_R2007.dxf"), in));
    // Two option sets are compared on tolerance, arcs and close.
    const auto same = [](const qv::SplineConvertOptions& a, const qv::SplineConvertOptions& b) {
        return a.tolerance == b.tolerance && a.arcs == b.arcs && a.close == b.close;
    };

    // First time: today's conversion, byte for byte.
    fx.answers = {in, fx.dir.filePath("plain.dxf")};
    fx.w._convert_dxf_splines();
    ASSERT_EQ(fx.dialogs->options_asked.size(), 1u);
    // The first conversion offers default-constructed options, so its output must equal a direct
    // conversion with defaults.
    EXPECT_TRUE(same(fx.dialogs->options_asked[0], qv::SplineConvertOptions{}));
    qv::convert_dxf_file(in, fx.dir.filePath("plain_ref.dxf"));
    EXPECT_EQ(fx.read(fx.dir.filePath("plain.dxf")), fx.read(fx.dir.filePath("plain_ref.dxf")));

    // Options chosen: the conversion uses them, and the next one starts from them.
    const qv::SplineConvertOptions chosen{0.01, true, true};
    fx.dialogs->options = chosen;
    fx.answers = {in, fx.dir.filePath("arcs.dxf")};
    fx.w._convert_dxf_splines();
    qv::convert_dxf_file(in, fx.dir.filePath("arcs_ref.dxf"), chosen);
    const QByteArray arcs = fx.read(fx.dir.filePath("arcs.dxf"));
    EXPECT_EQ(arcs, fx.read(fx.dir.filePath("arcs_ref.dxf")));
    // A line holding group code 42 shows that bulges, and so arcs, were written.
    EXPECT_TRUE(arcs.contains("\n 42\n")) << "bulges";
    // After the reset the scripted dialog no longer forces an answer, so the third call reveals
    // what was offered.
    fx.dialogs->options.reset();
    fx.answers = {in, fx.dir.filePath("again.dxf")};
    fx.w._convert_dxf_splines();
    ASSERT_EQ(fx.dialogs->options_asked.size(), 3u);
    EXPECT_TRUE(same(fx.dialogs->options_asked[2], chosen));

    // Cancelled: no save dialog, nothing written, the options stay.
    const std::size_t calls = fx.calls.size();
    fx.dialogs->cancel_options = true;
    fx.answers = {in, fx.dir.filePath("never.dxf")};
    fx.w._convert_dxf_splines();
    // Only the input file dialog was opened; the cancelled options dialog stopped the save dialog.
    EXPECT_EQ(fx.calls.size(), calls + 1) << "only the input was asked for";
    EXPECT_FALSE(QFile::exists(fx.dir.filePath("never.dxf")));

    // A stored tolerance out of range gives the default.
    QSettings(QStringLiteral("Tamsel"), QStringLiteral("ORVA"))
        .setValue("spline_conversion/tolerance", -3);
    fx.dialogs->cancel_options = false;
    fx.answers = {in, fx.dir.filePath("again2.dxf")};
    fx.w._convert_dxf_splines();
    // A tolerance of -3 falls back to the default, while the remembered arcs choice is kept.
    EXPECT_EQ(fx.dialogs->options_asked.back().tolerance, qv::kSplineTol);
    EXPECT_TRUE(fx.dialogs->options_asked.back().arcs);
}

// The dialog shows the values it is built with and returns the edited ones after OK. A tolerance
// above the maximum is clamped to kMaxTolerance, and NaN becomes the default tolerance.
TEST(WindowConvert, OptionsDialogShowsAndReturnsItsValues) {
    qv::SplineOptionsDialog d(qv::SplineConvertOptions{0.5, true, false});
    EXPECT_DOUBLE_EQ(d.tolerance->value(), 0.5);
    EXPECT_TRUE(d.arcs->isChecked());
    EXPECT_FALSE(d.close->isChecked());
    d.tolerance->setValue(0.02);
    d.close->setChecked(true);
    d.arcs->setChecked(false);
    d.show();
    d.buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const qv::SplineConvertOptions o = d.options();
    EXPECT_DOUBLE_EQ(o.tolerance, 0.02);
    EXPECT_FALSE(o.arcs);
    EXPECT_TRUE(o.close);
    // Values from elsewhere are brought into the offered range.
    EXPECT_DOUBLE_EQ(
        qv::SplineOptionsDialog(qv::SplineConvertOptions{1e9, false, false}).tolerance->value(),
        qv::SplineOptionsDialog::kMaxTolerance);
    EXPECT_DOUBLE_EQ(qv::SplineOptionsDialog(qv::SplineConvertOptions{std::nan(""), false, false})
                         .tolerance->value(),
                     qv::kSplineTol);
}

// The command-line tool writes what the window writes for the same file and
// settings.
TEST(CliEquivalence, SameBytesAsTheWindow) {
    // Each case pairs a sample with command-line flags and a setter that puts the same values into
    // the window's widgets, e.g. --thresh 0 matches a threshold slider at 0.
    const struct {
        const char* sample;
        QStringList cli_args;
        std::function<void(JobWindow&)> set;
    } cases[] = {
        {"lineart_monogram_logo.png", {}, [](JobWindow&) {}},
        {"lineart_skull_grey_alpha.png",
         {"--thresh", "0", "--smooth", "40", "--epsilon", "30", "--width-mm", "250"},
         [](JobWindow& w) {
             w.sld_thresh->setValue(0);
             w.sld_smooth->setValue(40);
             w.sld_epsilon->setValue(30);
             w.spin_val->setValue(250.0);
         }},
        {"photo_rocket_launch.jpg",
         {"--adaptive", "--block", "9", "--invert", "--min-area", "30", "--bw-method", "2"},
         [](JobWindow& w) {
             w.chk_adaptive->setChecked(true);
             w.sld_block->setValue(9);
             w.chk_invert->setChecked(true);
             w.sld_min_area->setValue(30);
             w.combo_bw_method->setCurrentIndex(2);
         }},
        {"arcs_R2007.dxf",
         {"--canny", "--blur", "2"},
         [](JobWindow& w) {
             w.chk_canny->setChecked(true);
             w.sld_blur->setValue(2);
         }},
    };
    for (const auto& c : cases) {
        // A fresh window per case keeps widget values from carrying over between cases.
        Fixture fx;
        // The widgets are set before the import, so the import's trace already uses them.
        c.set(fx.w);
        fx.import(qvtest::sample(c.sample));
        ASSERT_FALSE(fx.w.processed_contours.empty()) << c.sample;
        for (const char* ext : {"dxf", "svg", "plt"}) {
            const QString win = fx.dir.filePath(QStringLiteral("win.") + ext);
            const QString cli = fx.dir.filePath(QStringLiteral("cli.") + ext);
            fx.answers.push_back(win);
            if (QString(ext) == "dxf") fx.w.export_dxf();
            if (QString(ext) == "svg") fx.w.export_svg();
            if (QString(ext) == "plt") fx.w.export_plt();
            // The tool traces the same sample with the case's flags and writes to its own path,
            // which is compared with the window's file.
            const auto r =
                qvtest::run(QStringLiteral(QV_BIN_DIR "/quorvane-cli"),
                            QStringList{"trace", qvtest::sample(c.sample), "-o", cli} + c.cli_args);
            ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
            const QByteArray a = fx.read(win), b = fx.read(cli);
            EXPECT_FALSE(a.isEmpty());
            if (QString(ext) == "dxf") {
                // Handles and the creation stamp aside, the drawings are the same: compare
                // the entity sections.
                const auto ents = [](const QByteArray& d) {
                    const int s = d.indexOf("ENTITIES"), e = d.indexOf("ENDSEC", s);
                    return d.mid(s, e - s);
                };
                EXPECT_TRUE(ents(a) == ents(b)) << c.sample << " " << ext;
            } else {
                EXPECT_TRUE(a == b) << c.sample << " " << ext;
            }
        }
    }
}

}  // namespace
