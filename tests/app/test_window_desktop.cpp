// The window's desktop conventions: files dropped on it, keyboard shortcuts,
// undo and redo of the working image, control values kept between runs.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "preview/preview_widget.h"
#include "testutil.h"
#include "window_test_util.h"

namespace {

using qvtest::JobWindow;
using qvtest::ScriptedDialogs;

struct Fixture : qvtest::DialogWindow {
    void settle() {
        if (!w.idle()) QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

QMimeData* files_mime(const QStringList& paths) {
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    mime->setUrls(urls);
    return mime;
}

// Sends a drag entering the window and, when it was accepted, the drop;
// returns whether the drag was accepted.
bool drop_on(QWidget* window, QMimeData* mime) {
    const std::unique_ptr<QMimeData> owner(mime);
    const QPointF pos(window->width() / 2.0, window->height() / 2.0);
    QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

TEST(WindowDrop, FilesAreImportedAsTheImportButtonDoes) {
    Fixture fx;
    // A picture: imported, traced, fitted; no dialog asked anything.
    const QString logo = qvtest::sample(QStringLiteral("lineart_monogram_logo.png"));
    ASSERT_TRUE(drop_on(&fx.w.window, files_mime({logo})));
    fx.settle();
    ASSERT_TRUE(fx.w.current_view_img);
    EXPECT_EQ(fx.w.current_view_img->cols, 240);
    EXPECT_FALSE(fx.w.processed_contours.empty());
    EXPECT_TRUE(fx.calls.empty());
    EXPECT_EQ(fx.w.settings->value(QStringLiteral("last_import_dir")).toString(),
              QStringLiteral(QV_SAMPLES_DIR));

    // A broken file fails with the import's message and loses nothing.
    const qv::Contours before = fx.w.processed_contours;
    const QString broken = fx.write(QStringLiteral("broken.png"), "\x89PNG\r\n\x1a\nnot really");
    ASSERT_TRUE(drop_on(&fx.w.window, files_mime({broken})));
    EXPECT_TRUE(fx.w.status().startsWith(fx.w.txt["err_load"] + ": "))
        << fx.w.status().toStdString();
    EXPECT_EQ(fx.w.current_view_img->cols, 240);
    EXPECT_EQ(fx.w.processed_contours, before);

    // Several files: the first is imported and the status says so.
    const QString dxf = qvtest::sample(QStringLiteral("splines_leaf_R2007.dxf"));
    ASSERT_TRUE(drop_on(&fx.w.window, files_mime({dxf, logo, broken})));
    fx.settle();
    EXPECT_EQ(fx.w.current_view_img->cols, 2048);  // the DXF canvas
    EXPECT_TRUE(fx.w.status().contains(QStringLiteral("splines_leaf_R2007.dxf")))
        << fx.w.status().toStdString();
    EXPECT_TRUE(fx.w.status().contains(QStringLiteral("3"))) << fx.w.status().toStdString();

    // Several files whose first fails: the failure, then the note.
    ASSERT_TRUE(drop_on(&fx.w.window, files_mime({broken, logo})));
    EXPECT_TRUE(fx.w.status().startsWith(fx.w.txt["err_load"] + ": "));
    EXPECT_TRUE(fx.w.status().contains(QStringLiteral("broken.png")));
    EXPECT_EQ(fx.w.current_view_img->cols, 2048);
}

TEST(WindowDrop, DragsWithoutLocalFilesOrDuringARunAreRefused) {
    Fixture fx;
    auto* text = new QMimeData;
    text->setText(QStringLiteral("hello"));
    EXPECT_FALSE(drop_on(&fx.w.window, text));
    auto* remote = new QMimeData;
    remote->setUrls({QUrl(QStringLiteral("https://example.com/a.png"))});
    EXPECT_FALSE(drop_on(&fx.w.window, remote));
    // While a job runs the import button is disabled, and so is dropping.
    fx.w._set_controls_enabled(false);
    EXPECT_FALSE(drop_on(
        &fx.w.window, files_mime({qvtest::sample(QStringLiteral("lineart_monogram_logo.png"))})));
    EXPECT_FALSE(fx.w.current_view_img);
    fx.w._set_controls_enabled(true);
}

// ---- shortcuts ----

TEST(WindowShortcuts, StandardKeysExportsAndFitWithTheirTooltips) {
    Fixture fx;
    fx.w.window.resize(1250, 850);
    fx.w.window.show();
    QApplication::setActiveWindow(&fx.w.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fx.w.window));
    QWidget* target = &fx.w.window;

    // Open: the import dialog.
    fx.answers.push_back(qvtest::sample(QStringLiteral("lineart_monogram_logo.png")));
    QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(fx.calls.size(), 1u);
    EXPECT_EQ(fx.calls[0].caption, QStringLiteral("Otwórz plik"));
    fx.settle();
    ASSERT_FALSE(fx.w.processed_contours.empty());

    // The exports, each to its own dialog.
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        const char* caption;
    } exports[] = {{Qt::Key_E, Qt::ControlModifier, "Zapisz DXF"},
                   {Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier, "Zapisz SVG"},
                   {Qt::Key_P, Qt::ControlModifier, "Zapisz PLT (HPGL)"}};
    for (const auto& e : exports) {
        fx.answers.push_back(QString());  // cancelled
        QTest::keyClick(target, static_cast<Qt::Key>(e.key), e.mods);
        EXPECT_EQ(fx.calls.back().caption, QString::fromUtf8(e.caption));
    }
    EXPECT_EQ(fx.calls.size(), 4u);

    // Fit to window after a zoom.
    fx.w.preview->set_view(7.0, QPointF(3, 4));
    QTest::keyClick(target, Qt::Key_0, Qt::ControlModifier);
    EXPECT_LT(fx.w.preview->zoom(), 7.0);
    EXPECT_TRUE(fx.w.preview->fitted());

    // While a job runs the keys do nothing, as the buttons do nothing.
    fx.w._set_controls_enabled(false);
    QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(fx.calls.size(), 4u);
    fx.w._set_controls_enabled(true);

    // The tool tips name the keys.
    const QString open = QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText);
    EXPECT_TRUE(fx.w.btn_load->toolTip().contains(open)) << fx.w.btn_load->toolTip().toStdString();
    EXPECT_EQ(fx.w.btn_export->toolTip(),
              QStringLiteral("Eksportuj jako DXF (laser CO2/fiber, CNC)\nCtrl+E"));
    EXPECT_TRUE(fx.w.btn_export_svg->toolTip().endsWith(QStringLiteral("\nCtrl+Shift+E")));
    EXPECT_TRUE(fx.w.btn_export_plt->toolTip().endsWith(QStringLiteral("\nCtrl+P")));
    EXPECT_TRUE(fx.w.preview->toolTip().contains(QStringLiteral("Ctrl+0")));

    // Quit closes the window.
    QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(fx.w.window.isVisible());
}

// ---- undo and redo ----

TEST(WindowUndo, ImportCropAndDenoiseStepBackAndForth) {
    Fixture fx;
    const QString logo = qvtest::sample(QStringLiteral("lineart_monogram_logo.png"));
    fx.answers.push_back(logo);
    fx.w.load_asset();
    fx.settle();
    ASSERT_TRUE(fx.w.current_view_img);
    const cv::Mat imported = fx.w.current_view_img->clone();

    // Crop, then denoise.
    const QSize bg = fx.w.preview->source_pixmap()->size();
    fx.w._on_crop(0, 0, bg.width() / 2, bg.height() / 2);
    fx.settle();
    const cv::Mat cropped = fx.w.current_view_img->clone();
    ASSERT_LT(cropped.cols, imported.cols);
    fx.w.apply_denoise();
    fx.settle();
    const cv::Mat denoised = fx.w.current_view_img->clone();
    const auto same = [](const cv::Mat& a, const cv::Mat& b) {
        return a.size() == b.size() && cv::norm(a, b, cv::NORM_INF) == 0;
    };
    ASSERT_FALSE(same(denoised, cropped));
    EXPECT_EQ(fx.w.history().undo_steps(), 3u);

    // Undo: denoise, crop, import; each step traces again.
    fx.w.undo();
    fx.settle();
    EXPECT_TRUE(same(*fx.w.current_view_img, cropped));
    fx.w.undo();
    fx.settle();
    EXPECT_TRUE(same(*fx.w.current_view_img, imported));
    EXPECT_TRUE(fx.w.preview->fitted());
    EXPECT_FALSE(fx.w.processed_contours.empty());
    fx.w.undo();
    EXPECT_FALSE(fx.w.current_view_img);
    EXPECT_FALSE(fx.w.full_res_img);
    EXPECT_TRUE(fx.w.processed_contours.empty());
    fx.w.undo();  // nothing left: nothing happens
    EXPECT_FALSE(fx.w.current_view_img);

    // Redo all three.
    fx.w.redo();
    fx.settle();
    EXPECT_TRUE(same(*fx.w.current_view_img, imported));
    fx.w.redo();
    fx.settle();
    EXPECT_TRUE(same(*fx.w.current_view_img, cropped));
    fx.w.redo();
    fx.settle();
    EXPECT_TRUE(same(*fx.w.current_view_img, denoised));
    EXPECT_FALSE(fx.w.history().can_redo());

    // A new edit after an undo drops the redo steps; a failed import records nothing.
    fx.w.undo();
    fx.settle();
    fx.w.apply_denoise();
    fx.settle();
    EXPECT_FALSE(fx.w.history().can_redo());
    const std::size_t steps = fx.w.history().undo_steps();
    fx.answers.push_back(fx.dir.filePath(QStringLiteral("missing.png")));
    fx.w.load_asset();
    EXPECT_EQ(fx.w.history().undo_steps(), steps);

    // The keys.
    fx.w.window.show();
    QApplication::setActiveWindow(&fx.w.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fx.w.window));
    QTest::keySequence(&fx.w.window, QKeySequence::Undo);
    fx.settle();
    EXPECT_TRUE(same(*fx.w.current_view_img, cropped));
    QTest::keySequence(&fx.w.window, QKeySequence::Redo);
    fx.settle();
    EXPECT_FALSE(same(*fx.w.current_view_img, cropped));
}

TEST(EditHistory, BoundedByStepsAndByMemory) {
    const auto image = [](int v, int side = 100) {
        return std::optional<cv::Mat>(cv::Mat(side, side, CV_8UC3, cv::Scalar::all(v)));
    };
    qv::EditHistory steps(10, std::size_t{1} << 30);
    for (int i = 0; i < 15; ++i) steps.record({image(i), image(i)});
    EXPECT_EQ(steps.undo_steps(), 10u);
    // The oldest went: the first undo gives step 14, the tenth step 5.
    std::optional<qv::WorkImages> s;
    for (int i = 0; i < 10; ++i) s = steps.undo({image(99), image(99)});
    ASSERT_TRUE(s && s->working);
    EXPECT_EQ(s->working->at<cv::Vec3b>(0, 0)[0], 5);
    EXPECT_FALSE(steps.undo({}));

    // 30000 bytes a step; a cap of 100000 keeps three steps (a shared buffer counts once).
    qv::EditHistory memory(10, 100000);
    for (int i = 0; i < 6; ++i) {
        const auto shared = image(i);
        memory.record({shared, shared});
        EXPECT_LE(memory.bytes(), 100000u);
    }
    EXPECT_EQ(memory.undo_steps(), 3u);
    // A step larger than the cap alone is not kept.
    memory.record({image(1, 1000), {}});
    EXPECT_EQ(memory.undo_steps(), 0u);
}

}  // namespace

namespace {

// ---- control values kept between runs ----

TEST(WindowSettings, ControlValuesAreKeptBetweenRuns) {
    {
        JobWindow first;
        EXPECT_EQ(first.sld_thresh->value(), static_cast<int>(qv::VectorizeParams{}.thresh));
        first.sld_thresh->setValue(100);
        first.spin_val->setValue(123.4);
        first.chk_canny->setChecked(true);
        first.combo_bw_method->setCurrentIndex(1);
        first.sld_bw_thresh->setValue(77);
        first.window.close();
    }
    JobWindow second(/*keep_settings=*/true);
    EXPECT_EQ(second.sld_thresh->value(), 100);
    EXPECT_DOUBLE_EQ(second.spin_val->value(), 123.4);
    EXPECT_TRUE(second.chk_canny->isChecked());
    EXPECT_FALSE(second.chk_adaptive->isChecked());
    EXPECT_FALSE(second.sld_canny_lo->isHidden());  // the rows follow their mode
    EXPECT_EQ(second.combo_bw_method->currentIndex(), 1);
    EXPECT_FALSE(second.sld_bw_thresh->isHidden());
    EXPECT_EQ(second.sld_bw_thresh->value(), 77);
    const qv::VectorizeParams p = second._collect_params();
    EXPECT_EQ(p.thresh, 100);
    EXPECT_TRUE(p.canny);
}

TEST(WindowSettings, DamagedStoredValuesFallBackToTheDefaults) {
    {
        JobWindow clear;  // clears the store
    }
    QSettings store(QStringLiteral("Tamsel"), QStringLiteral("ORVA"));
    store.setValue(QStringLiteral("controls/thresh"), 999);  // out of range
    store.setValue(QStringLiteral("controls/smooth"), QStringLiteral("abc"));
    store.setValue(QStringLiteral("controls/mm_width"), QStringLiteral("nan"));
    store.setValue(QStringLiteral("controls/blur"), 4);  // fine
    store.sync();
    JobWindow w(/*keep_settings=*/true);
    const qv::VectorizeParams defaults;
    EXPECT_EQ(w.sld_thresh->value(), defaults.thresh);
    EXPECT_EQ(w.sld_smooth->value(), defaults.smooth);
    EXPECT_DOUBLE_EQ(w.spin_val->value(), defaults.mm_width);
    EXPECT_EQ(w.sld_blur->value(), 4);
}

}  // namespace

namespace {

// ---- small screens, disabled looks, focus ----

TEST(WindowFit, DisabledButtonsLookDisabledAndKeepTheFocusOutOfTheWidthBox) {
    Fixture fx;
    fx.w.window.show();
    QApplication::setActiveWindow(&fx.w.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fx.w.window));
    for (QPushButton* b : {fx.w.btn_load, fx.w.btn_denoise, fx.w.btn_export})
        EXPECT_TRUE(b->styleSheet().contains(QStringLiteral(":disabled")))
            << b->text().toStdString();
    fx.w.btn_denoise->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), fx.w.btn_denoise);
    fx.w._set_controls_enabled(false);  // what a starting job does
    EXPECT_NE(QApplication::focusWidget(), fx.w.spin_val);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
    EXPECT_DOUBLE_EQ(fx.w.spin_val->value(), qv::VectorizeParams{}.mm_width);
    fx.w._set_controls_enabled(true);
}

}  // namespace
