// What shop users and newcomers trip on in the window: the wheel over the
// settings, a file named on the command line and the desktop entry, the zoom
// readout, the open dialog's filter, the menus and their keys, numbers with
// one decimal separator, 0 that means "the profile's", and a drawing that
// lies wholly at negative coordinates.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTextDocument>
#include <QToolButton>
#include <QWheelEvent>
#include <climits>

#include "app/param_labels.h"
#include "engine/format.h"
#include "preview/preview_widget.h"
#include "settings/param_table.h"
#include "testutil.h"
#include "window_test_util.h"

namespace {

using qvtest::JobWindow;

void wheel_on(QWidget* w, int dy) {
    const QPoint pos = w->rect().center();
    QWheelEvent ev(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&ev);
    QApplication::instance()->notify(w, &ev);
}

// Every value of the panel's rows, by the table.
std::vector<double> values(const qv::ControlPanel& p) {
    std::vector<double> v;
    const qv::VectorizeParams params = p.params();
    for (const qv::ParamRow& row : qv::param_table()) v.push_back(qv::param_value(params, row));
    return v;
}

// A window shown and active, lower than its panel so that the panel scrolls.
struct ActiveWindow {
    JobWindow w;
    explicit ActiveWindow(QSize size = QSize(1250, 600)) {
        w.window.setMinimumSize(0, 0);
        w.window.resize(size);
        w.window.show();
        QApplication::setActiveWindow(&w.window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w.window));
    }
};

// ---- the wheel over the panel ----

TEST(WindowWheel, ScrollsThePanelAndChangesOnlyAFocusedControl) {
    ActiveWindow a;
    JobWindow& w = a.w;
    w.current_view_img = qvtest::disc_image();  // so that a change would ask for a run
    QScrollBar* bar = w.scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QSignalSpy edited(w.panel, &qv::ControlPanel::edited);
    QSignalSpy output_edited(w.panel, &qv::ControlPanel::output_edited);
    w.btn_load->setFocus();  // as after a click on the import button
    const std::vector<double> before = values(*w.panel);
    // What the window keeps for the next run (and a saved preset takes).
    const auto stored = [&w] {
        QStringList kept;
        for (const QString& key : w.settings->allKeys())
            kept << key + QLatin1Char('=') + w.settings->value(key).toString();
        return kept;
    };
    const QStringList stored_before = stored();
    const auto spin_text = [](QDoubleSpinBox* s) { return s->findChild<QLineEdit*>(); };

    // Sliders, combo boxes and spin boxes of both sections; the wheel lands on
    // a spin box's text.
    const struct {
        const char* what;
        QWidget* control;
        QWidget* target;
    } controls[] = {
        {"path smoothing", w.sld_smooth, w.sld_smooth},
        {"colour method", w.combo_bw_method, w.combo_bw_method},
        {"width", w.spin_val, spin_text(w.spin_val)},
        {"profile", w.panel->combo("out_profile"), w.panel->combo("out_profile")},
        {"kerf", w.panel->spin("kerf_mm"), spin_text(w.panel->spin("kerf_mm"))},
        {"pen", w.panel->slider("plt_pen"), w.panel->slider("plt_pen")},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.target, nullptr);
        w.scroll->ensureWidgetVisible(c.control);
        QApplication::processEvents();
        const int at = bar->value();
        const int dy = at < bar->maximum() ? -120 : 120;
        wheel_on(c.target, dy);
        QApplication::processEvents();
        EXPECT_NE(bar->value(), at);  // the panel scrolled
        EXPECT_EQ(values(*w.panel), before);
    }
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(output_edited.count(), 0);
    EXPECT_FALSE(w.pause_running());
    EXPECT_EQ(stored(), stored_before);

    // Clicked first, a control takes the wheel and the panel stays put.
    for (const auto& c : controls) {
        SCOPED_TRACE(c.what);
        w.scroll->ensureWidgetVisible(c.control);
        QApplication::processEvents();
        c.control->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(c.control->hasFocus());
        const std::vector<double> was = values(*w.panel);
        const int at = bar->value();
        // Up raises a number; down takes a list's next item.
        wheel_on(c.target, qobject_cast<QComboBox*>(c.control) ? -120 : 120);
        QApplication::processEvents();
        EXPECT_NE(values(*w.panel), was);
        EXPECT_EQ(bar->value(), at);
        // Moving a slider by the wheel still asks for no run.
        if (c.control == w.sld_smooth) {
            EXPECT_FALSE(w.pause_running());
        }
    }
}

// ---- a file named on the command line ----

TEST(WindowCommandLine, OpensTheFileAsAnImportAndFailsInTheStatusBar) {
    qvtest::DialogWindow d;
    JobWindow& w = d.w;
    // A missing file: the import's failure, the window as it was.
    w.window.open_command_line({d.dir.filePath(QStringLiteral("missing.png"))});
    QTRY_VERIFY_WITH_TIMEOUT(!w.status().isEmpty(), 10000);
    EXPECT_EQ(w.status(), w.txt["err_load"] + QStringLiteral(": Plik nie istnieje: missing.png"));
    EXPECT_FALSE(w.current_view_img);

    // A picture: imported and traced as the import button does, no dialog asked.
    const QString logo = qvtest::sample(QStringLiteral("lineart_monogram_logo.png"));
    w.window.open_command_line({logo, qvtest::sample(QStringLiteral("splines_leaf_R2007.dxf"))});
    QTRY_VERIFY_WITH_TIMEOUT(w.current_view_img.has_value(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(w.started == 1 && w.idle(), 60000);
    EXPECT_EQ(w.current_view_img->cols, 240);
    EXPECT_TRUE(w.last_fit);
    EXPECT_TRUE(d.calls.empty());
    EXPECT_EQ(w.settings->value(QStringLiteral("last_import_dir")).toString(),
              QStringLiteral(QV_SAMPLES_DIR));
    // Of two files the first is opened, and the status says so.
    EXPECT_TRUE(w.status().contains(QStringLiteral("lineart_monogram_logo.png")))
        << w.status().toStdString();
    // Nothing named: nothing happens.
    w.window.open_command_line({});
    QApplication::processEvents();
    EXPECT_EQ(w.started, 1);
}

// The program itself: Qt takes its own options, the rest is the file.
TEST(WindowCommandLine, TheProgramOpensTheFileAfterQtsOptions) {
    QTemporaryDir home;
    const QString pictures = home.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    const QString picture = pictures + QStringLiteral("/logo.png");
    ASSERT_TRUE(QFile::copy(qvtest::sample(QStringLiteral("lineart_monogram_logo.png")), picture));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString stored = home.filePath(QStringLiteral("config/Tamsel/ORVA.conf"));
    const auto import_dir = [&] {
        return QSettings(stored, QSettings::IniFormat).value("last_import_dir").toString();
    };

    const struct {
        QStringList args;
        bool opens;
    } runs[] = {
        {{QStringLiteral("-style"), QStringLiteral("Fusion"), picture}, true},
        {{pictures + QStringLiteral("/missing.png")}, false},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.args.join(' ').toStdString());
        QFile::remove(stored);
        QProcess pro;
        pro.setProcessEnvironment(env);
        pro.start(QStringLiteral(QV_PRO_BIN), r.args);
        ASSERT_TRUE(pro.waitForStarted(10000));
        if (r.opens) {
            QTRY_COMPARE_WITH_TIMEOUT(import_dir(), pictures, 30000);
        } else {
            QTest::qWait(3000);
            EXPECT_EQ(import_dir(), QString());
        }
        // The window stays open either way.
        EXPECT_EQ(pro.state(), QProcess::Running) << pro.readAllStandardError().toStdString();
        pro.kill();
        pro.waitForFinished(10000);
    }
}

// The desktop entry hands the file over and names what the import reads.
TEST(WindowCommandLine, DesktopEntryOpensEveryImportedKind) {
    // Key=value lines (QSettings would take ';' for a comment and '%' for an escape).
    QHash<QString, QString> entry;
    for (const QByteArray& line : qvtest::read_all(QStringLiteral(QV_DESKTOP_FILE)).split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            entry.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    EXPECT_EQ(entry.value(QStringLiteral("Exec")), QStringLiteral("quorvane-pro %f"));
    const QStringList types =
        entry.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Each file kind the import reads, as the system's MIME database names it.
    const QMimeDatabase db;
    for (const char* ext :
         {"png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff", "webp", "avif", "pdf", "dxf"}) {
        SCOPED_TRACE(ext);
        const QMimeType t = db.mimeTypeForFile(QStringLiteral("a.") + QLatin1String(ext),
                                               QMimeDatabase::MatchExtension);
        ASSERT_TRUE(t.isValid() && !t.isDefault());
        EXPECT_TRUE(types.contains(t.name())) << t.name().toStdString();
    }
}

// ---- small things ----

// After an import the zoom readout gives the zoom the new picture is seen at.
TEST(WindowNewcomer, ZoomReadoutFollowsTheFitOfANewPicture) {
    qvtest::DialogWindow d;
    JobWindow& w = d.w;
    w.window.resize(1250, 850);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    for (const char* name : {"lineart_monogram_logo.png", "splines_leaf_R2007.dxf"}) {
        SCOPED_TRACE(name);
        d.import(qvtest::sample(QString::fromLatin1(name)));
        ASSERT_TRUE(w.idle());
        const QString zoom = qv::qfixed(w.preview->zoom() * 100.0, 0);
        EXPECT_TRUE(w.status().endsWith(QStringLiteral(": ") + zoom + QStringLiteral("%")))
            << w.status().toStdString() << " at zoom " << zoom.toStdString();
    }
}

TEST(WindowNewcomer, OpenDialogOffersEveryPictureKindGifIncluded) {
    qvtest::DialogWindow d;
    d.w.load_asset();  // cancelled
    ASSERT_EQ(d.calls.size(), 1u);
    const QStringList filters = d.calls[0].filter.split(QStringLiteral(";;"));
    for (const char* ext :
         {"pdf", "dxf", "jpg", "jpeg", "png", "bmp", "gif", "tiff", "tif", "webp", "avif"})
        EXPECT_TRUE(
            filters.front().contains(QStringLiteral("*.") + QLatin1String(ext) +
                                     QLatin1Char(' ')) ||
            filters.front().contains(QStringLiteral("*.") + QLatin1String(ext) + QLatin1Char(')')))
            << ext;
    EXPECT_TRUE(filters.contains(QStringLiteral("GIF (*.gif)")));
}

// Every key of the window is in its menus with its action, and Help lists
// them with what the mouse does.
TEST(WindowNewcomer, MenusShowEveryKeyAndHelpListsThem) {
    ActiveWindow a(QSize(1250, 850));
    JobWindow& w = a.w;
    QMenuBar* bar = w.window.menuBar();
    ASSERT_TRUE(bar->isVisible());
    QList<QAction*> in_menus;
    for (QAction* m : bar->actions())
        if (m->menu()) in_menus << m->menu()->actions();
    int keyed = 0;
    for (QAction* act : w.window.actions()) {
        if (act->shortcut().isEmpty()) continue;
        SCOPED_TRACE(act->shortcut().toString().toStdString());
        EXPECT_TRUE(in_menus.contains(act));
        EXPECT_FALSE(act->text().isEmpty());
        ++keyed;
    }
    EXPECT_GE(keyed, 9);  // open, 3 exports, quit, undo, redo, fit, help

    // F1 opens the overview beside the window, which stays usable.
    QTest::keyClick(&w.window, Qt::Key_F1);
    auto* box = w.window.findChild<QMessageBox*>(QStringLiteral("keys_overview_box"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isModal());
    QTextDocument doc;
    doc.setHtml(box->text());
    const QString text = doc.toPlainText();
    for (QAction* act : w.window.actions()) {
        if (act->shortcut().isEmpty()) continue;
        EXPECT_TRUE(text.contains(act->shortcut().toString(QKeySequence::NativeText)))
            << act->shortcut().toString().toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Ctrl+Shift+E")));
    box->close();
}

// Numbers in the boxes use a point, as every other number of the program,
// under a locale whose separator is a comma; a typed comma is taken as one.
TEST(WindowNewcomer, BoxesWriteAPointAndTakeACommaUnderAPolishLocale) {
    const QLocale was;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    {
        JobWindow w;
        EXPECT_EQ(w.spin_val->text(), QStringLiteral("500.00 mm"));
        EXPECT_EQ(w.panel->spin("arc_tol")->text(), QStringLiteral("0.010 mm"));
        QDoubleSpinBox* spin = w.spin_val;
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("12,5"));
        spin->interpretText();
        EXPECT_DOUBLE_EQ(spin->value(), 12.5);
        EXPECT_EQ(spin->text(), QStringLiteral("12.50 mm"));
    }
    QLocale::setDefault(was);
}

// A 0 that means "the profile's" says so instead of showing a number.
TEST(WindowNewcomer, ZeroThatMeansTheProfilesSaysProfile) {
    JobWindow w;
    const QString profile = QCoreApplication::translate("qv::ControlPanel", "profile");
    EXPECT_EQ(profile, QStringLiteral("z profilu"));
    EXPECT_EQ(w.panel->spin("svg_stroke_mm")->text(), profile);
    for (const char* slider : {"plt_pen", "layer_outer_color", "layer_holes_color"}) {
        SCOPED_TRACE(slider);
        QSlider* s = w.panel->slider(slider);
        QLabel* label = w.panel->label(slider);
        EXPECT_TRUE(label->text().endsWith(QStringLiteral(": ") + profile))
            << label->text().toStdString();
        s->setValue(3);
        EXPECT_TRUE(label->text().endsWith(QStringLiteral(": 3")));
        s->setValue(0);
        EXPECT_TRUE(label->text().endsWith(QStringLiteral(": ") + profile));
    }
    // A value of its own shows as a number; other zeros stay numbers.
    w.panel->spin("svg_stroke_mm")->setValue(0.1);
    EXPECT_EQ(w.panel->spin("svg_stroke_mm")->text(), QStringLiteral("0.1000 mm"));
    EXPECT_EQ(w.panel->spin("kerf_mm")->text(), QStringLiteral("0.00 mm"));
    EXPECT_TRUE(w.panel->label("blur")->text().endsWith(QStringLiteral(": 0")));
}

// The accents over the capitals of the side labels (SZEROKOŚĆ) are drawn whole.
TEST(WindowNewcomer, AccentsOverCapitalsAreNotClipped) {
    JobWindow w;
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    QLabel* label = nullptr;
    for (QLabel* l : w.panel->findChildren<QLabel*>())
        if (l->text() == w.txt["real_dim"]) label = l;
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->text().contains(QStringLiteral("Ś"))) << label->text().toStdString();
    // The first row of the label with ink in it.
    const auto top_ink = [label] {
        const QImage img = label->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 160) return y;
        return img.height();
    };
    const int accented = top_ink();
    const QString text = label->text();
    label->setText(QString(text)
                       .replace(QStringLiteral("Ś"), QStringLiteral("S"))
                       .replace(QStringLiteral("Ć"), QStringLiteral("C")));
    const int plain = top_ink();
    label->setText(text);
    // The accents rise above the plain capitals, inside the label.
    EXPECT_GT(accented, 0);
    EXPECT_LT(accented, plain);
}

// ---- drawings at negative coordinates ----

// The first run shows the output settings open, the profile first.
TEST(WindowOffPage, FirstRunShowsTheOutputSectionOpenWithItsProfileFirst) {
    {
        JobWindow w;
        w.window.show();
        qv::ControlPanel& p = *w.panel;
        EXPECT_TRUE(p.output_toggle()->isChecked());
        EXPECT_TRUE(p.output_section()->isVisible());
        EXPECT_EQ(p.output_toggle()->text(), QStringLiteral("Plik wynikowy"));
        // The profile is the section's first row.
        int first_y = INT_MAX;
        for (const qv::ParamRow& row : qv::param_table()) {
            if (row.section != qv::ParamSection::Output) continue;
            QWidget* label = p.label(row.name);
            QWidget* top = label ? label : static_cast<QWidget*>(p.check(row.name));
            if (top) first_y = std::min(first_y, top->mapTo(&p, QPoint(0, 0)).y());
        }
        EXPECT_EQ(p.label("out_profile")->mapTo(&p, QPoint(0, 0)).y(), first_y);
        EXPECT_TRUE(p.combo("out_profile")->isVisible());
        p.output_toggle()->click();  // closed by the user: remembered
    }
    JobWindow again(true);
    EXPECT_FALSE(again.panel->output_toggle()->isChecked());
}

TEST(WindowOffPage, ExportNamesWhatPutsTheDrawingOnThePage) {
    qvtest::DialogWindow d;
    JobWindow& w = d.w;
    w.window.resize(1600, 850);
    w.window.show();
    auto* note = w.window.findChild<QLabel*>(QStringLiteral("off_page_note"));
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisible());
    d.import(qvtest::sample(QStringLiteral("lineart_monogram_logo.png")));
    ASSERT_FALSE(w.processed_contours.empty());
    const QString laser =
        qv::param_text(qv::param_label(*qv::find_param("out_profile")).choices[1]);
    const QString plotter =
        qv::param_text(qv::param_label(*qv::find_param("out_profile")).choices[3]);
    const QString artwork =
        qv::param_text(qv::param_label(*qv::find_param("out_origin")).choices[5]);

    // The plain files: every X negative. The success message stays as it is;
    // the note stands beside it.
    const struct {
        void (JobWindow::*run)();
        const char* file;
        QString profile;  // the one the note names, besides the artwork origin
    } plain[] = {
        {&JobWindow::export_dxf, "a.dxf", laser},
        {&JobWindow::export_svg, "a.svg", QString()},
        {&JobWindow::export_plt, "a.plt", plotter},
    };
    for (const auto& e : plain) {
        SCOPED_TRACE(e.file);
        const QString path = d.dir.filePath(QString::fromLatin1(e.file));
        d.answers.push_back(path);
        (w.*e.run)();
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_TRUE(w.status().startsWith(QStringLiteral("✔  ")));
        EXPECT_TRUE(w.status().endsWith(path)) << w.status().toStdString();
        EXPECT_TRUE(note->isVisible());
        // Beside the message, which keeps its room.
        QApplication::processEvents();
        EXPECT_GT(note->x(), w.window.statusBar()->fontMetrics().horizontalAdvance(w.status()));
        EXPECT_TRUE(note->text().contains(QStringLiteral(" X ")) ||
                    note->text().contains(QStringLiteral(" X:")))
            << note->text().toStdString();
        EXPECT_TRUE(note->text().contains(artwork)) << note->text().toStdString();
        EXPECT_EQ(!e.profile.isEmpty() && note->text().contains(e.profile), !e.profile.isEmpty())
            << note->text().toStdString();
    }
    // A changed output setting retracts it; on the page, no note.
    w.panel->combo("out_profile")->setCurrentIndex(1);  // laser DXF: the artwork origin
    EXPECT_FALSE(note->isVisible());
    d.answers.push_back(d.dir.filePath(QStringLiteral("b.dxf")));
    w.export_dxf();
    EXPECT_TRUE(w.status().startsWith(QStringLiteral("✔  ")));
    EXPECT_FALSE(note->isVisible());
    // Below 0: the origin at the top left.
    w.panel->combo("out_origin")->setCurrentIndex(2);
    d.answers.push_back(d.dir.filePath(QStringLiteral("c.dxf")));
    w.export_dxf();
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral(" Y ")) ||
                note->text().contains(QStringLiteral(" Y:")))
        << note->text().toStdString();
    EXPECT_FALSE(note->text().contains(laser)) << note->text().toStdString();
}

}  // namespace
