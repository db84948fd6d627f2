// Presets from the window: saved from its controls, they drive quorvane-cli to
// the very bytes of the same options, and load back into the controls.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>

#include "app/control_panel.h"
#include "settings/param_table.h"
#include "settings/preset.h"
#include "testutil.h"
#include "window_test_util.h"

namespace {

using qv::ControlPanel;
using qvtest::JobWindow;
using qvtest::ScriptedDialogs;

struct PresetWindow {
    std::deque<QString> answers;
    std::vector<ScriptedDialogs::Call> calls;
    JobWindow w;
    PresetWindow() { w.set_file_dialogs(std::make_unique<ScriptedDialogs>(&answers, &calls)); }
    void click(ControlPanel::Button b, const QString& answer) {
        answers.push_back(answer);
        w.panel->button(b)->click();
    }
    QString status() const { return w.status(); }
};

qvtest::ProcResult cli(const QStringList& args) {
    return qvtest::run(QStringLiteral(QV_BIN_DIR "/quorvane-cli"), args, 300000);
}

TEST(WindowPresets, SavedPresetGivesTheCliTheBytesOfTheSameOptions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PresetWindow win;
    win.w.sld_thresh->setValue(0);
    win.w.sld_smooth->setValue(40);
    win.w.sld_blur->setValue(2);
    win.w.chk_invert->setChecked(true);
    win.w.combo_bw_method->setCurrentIndex(2);
    win.w.spin_val->setValue(123.45);
    const QString preset = dir.filePath("tuned.json");
    win.click(ControlPanel::Button::SavePreset, preset);
    ASSERT_TRUE(QFile::exists(preset)) << win.status().toStdString();
    EXPECT_TRUE(win.status().contains(preset)) << win.status().toStdString();
    EXPECT_EQ(win.calls.back().kind, "save");

    const QString input = qvtest::sample("lineart_skull_grey_alpha.png");
    const QStringList options{"--thresh", "0",           "--smooth", "40",         "--blur", "2",
                              "--invert", "--bw-method", "2",        "--width-mm", "123.45"};
    for (const char* ext : {"dxf", "svg", "plt", "json"}) {
        SCOPED_TRACE(ext);
        const QString by_preset = dir.filePath(QStringLiteral("preset.") + ext);
        const QString by_options = dir.filePath(QStringLiteral("options.") + ext);
        const QString by_default = dir.filePath(QStringLiteral("default.") + ext);
        ASSERT_EQ(cli({"trace", input, "-o", by_preset, "--preset", preset}).exit_code, 0);
        ASSERT_EQ(cli(QStringList{"trace", input, "-o", by_options} + options).exit_code, 0);
        ASSERT_EQ(cli({"trace", input, "-o", by_default}).exit_code, 0);
        const QByteArray a = qvtest::read_all(by_preset);
        EXPECT_FALSE(a.isEmpty());
        EXPECT_TRUE(a == qvtest::read_all(by_options));
        EXPECT_FALSE(a == qvtest::read_all(by_default));  // the preset did change something
    }
    // Options beside the preset win over it.
    const QString over = dir.filePath("over.svg"), plain = dir.filePath("plain.svg");
    ASSERT_EQ(cli({"trace", input, "-o", over, "--blur", "0", "--preset", preset, "--invert=no"})
                  .exit_code,
              0);
    ASSERT_EQ(cli({"trace", input, "-o", plain, "--thresh", "0", "--smooth", "40", "--bw-method",
                   "2", "--width-mm", "123.45"})
                  .exit_code,
              0);
    EXPECT_TRUE(qvtest::read_all(over) == qvtest::read_all(plain));

    // Loaded into a fresh window, the controls show the saved values.
    PresetWindow other;
    other.click(ControlPanel::Button::LoadPreset, preset);
    EXPECT_EQ(qv::preset_text(other.w.panel->params()), qv::preset_text(win.w.panel->params()));
    EXPECT_EQ(other.w.sld_blur->value(), 2);
    EXPECT_TRUE(other.w.chk_invert->isChecked());
    EXPECT_EQ(other.w.combo_bw_method->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(other.w.spin_val->value(), 123.45);
    // The threshold row of colour method 1 stays hidden: method 2 was loaded.
    EXPECT_FALSE(other.w.panel->slider("bw_thresh")->isVisibleTo(other.w.panel));
}

TEST(WindowPresets, ABadPresetNamesTheKeyAndChangesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        QByteArray text;
        const char* expect;
    } cases[] = {
        {R"({"blur": 3, "bluur": 2})", "unknown setting \"bluur\""},
        {R"({"blur": 16})", "\"blur\" takes a whole number from 0 to 15 (got 16)"},
        {R"({"mm_width": "wide"})", "\"mm_width\" takes a number from 0.1 to 99999.0"},
        {R"([1, 2])", "JSON object"},
        {"{\"blur\": 3", "not a valid JSON file"},
        // The parser would stop at the NUL byte and never see the rest.
        {QByteArray("{\"blur\": 3}\0{\"blur\": 16}", 24),
         "not a valid JSON file (error at byte 12)"},
        // Nested far enough to overflow the stack of anything walking it recursively.
        {"{\"blur\": " + QByteArray(70000, '[') + QByteArray(70000, ']') + "}",
         "not a preset (arrays or objects nested more than 16 deep)"},
        // Long values and keys are shown by their start only.
        {"{\"blur\": \"" + QByteArray(100000, 'x') + "\"}",
         "(got \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…)"},
        {"{\"" + QByteArray(100000, 'k') + "\": 1}",
         "unknown setting \"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk…\""},
        {"{\"blur\": [[[[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16]]]]}",
         "(got [[[[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,…)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        const QString path = dir.filePath("bad.json");
        ASSERT_TRUE(qvtest::write_raw(path, c.text));
        PresetWindow win;
        const std::string before = qv::preset_text(win.w.panel->params());
        win.click(ControlPanel::Button::LoadPreset, path);
        EXPECT_TRUE(win.status().contains(c.expect)) << win.status().toStdString();
        EXPECT_TRUE(win.status().contains("bad.json")) << win.status().toStdString();
        EXPECT_EQ(qv::preset_text(win.w.panel->params()), before);
        // quorvane-cli refuses it as a usage error naming the file and the key.
        const auto r = cli({"trace", "in.png", "-o", "out.dxf", "--preset", path});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_TRUE(r.err.startsWith(("quorvane-cli: " + path + ": ").toUtf8()))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.expect)) << r.err.toStdString();
        // A short message, however large the file.
        EXPECT_LT(win.status().size(), 300);
        EXPECT_LT(r.err.size(), 300 + path.size());
    }
}

// Text rows: the value is kept trimmed; a preset round-trips it, non-ASCII
// included, and refuses a bad one naming the key.
TEST(Presets, TextRowsRoundTrip) {
    const qv::ParamRow* outer = qv::find_param("layer_outer");
    const qv::ParamRow* holes = qv::find_param_flag("--layer-holes");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(holes, nullptr);
    EXPECT_EQ(outer->kind, qv::ParamKind::Text);
    qv::VectorizeParams p;
    qv::set_param_text(p, *outer, "  Obrys zewnętrzny ");
    qv::set_param_text(p, *holes, "Otwory");
    EXPECT_EQ(p.layer_outer, "Obrys zewnętrzny");
    p.layer_holes_color = 140;
    const std::string text = qv::preset_text(p);
    qv::VectorizeParams back;
    qv::apply_preset_text(text, back);
    EXPECT_EQ(qv::preset_text(back), text);
    EXPECT_EQ(back.layer_outer, "Obrys zewnętrzny");
    EXPECT_EQ(back.layer_holes, "Otwory");
    EXPECT_EQ(back.layer_holes_color, 140);
    // Empty: the default, the profile's name.
    qv::apply_preset_text(R"({"layer_outer": ""})", back);
    EXPECT_EQ(back.layer_outer, "");

    // A bad name gives the name check's reason, in the interface's language.
    const auto reason = [](const char* name) {
        return "\"layer_holes\": " +
               QCoreApplication::translate("ParamTable", qv::check_layer_name(name)).toStdString();
    };
    const struct {
        const char* json;
        std::string expect;
    } bad[] = {
        {R"({"layer_holes": "a|b"})", reason("a|b")},
        {R"({"layer_holes": "a\u0007b"})", reason("a\ab")},
        {R"({"layer_holes": 3})", "\"layer_holes\" takes a text (got 3)"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.json);
        try {
            qv::apply_preset_text(c.json, back);
            ADD_FAILURE() << "accepted";
        } catch (const qv::PresetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
        EXPECT_EQ(back.layer_holes, "Otwory");
    }
}

}  // namespace
