// QuorvanePro: the control values saved to and loaded from a preset file.
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStatusBar>

#include "app/control_panel.h"
#include "app/quorvane_pro.h"
#include "engine/preset.h"
#include "texts/error_text.h"

namespace qv {

namespace {

// Marked for translation under the qv::QuorvanePro context without translating it here; tr()
// translates it at each use.
const char* const kPresetFilter = QT_TRANSLATE_NOOP("qv::QuorvanePro", "Preset (*.json)");

// Presets live beside the exports they were tuned for.
QString preset_dir(const QSettings& settings) {
    return settings.value(QStringLiteral("last_export_dir"), QString()).toString();
}

}  // namespace

void QuorvanePro::_save_preset() {
    // With no stored folder the proposal is just "/preset.json", because the empty folder string
    // adds nothing before the slash.
    const QString start = preset_dir(*settings) + QStringLiteral("/preset.json");
    const QString path = _dialogs->save_file(this, tr("Save preset"), start, tr(kPresetFilter));
    if (path.isEmpty()) return;
    try {
        save_preset_file(path, panel->params());
        statusBar()->showMessage(tr("✔  Preset saved: %1").arg(path), 5000);
    } catch (const std::exception& e) {
        statusBar()->showMessage(tr("Preset error: %1").arg(error_text(e)), 7000);
    }
}

void QuorvanePro::_load_preset() {
    const QString path =
        _dialogs->open_file(this, tr("Load preset"), preset_dir(*settings), tr(kPresetFilter));
    if (path.isEmpty()) return;
    // The preset is applied to a copy of the current panel values. The panel is set only if the
    // whole file applied without throwing, so a bad file leaves the controls as they were.
    VectorizeParams p = panel->params();
    try {
        apply_preset_file(path, p);
    } catch (const std::exception& e) {
        statusBar()->showMessage(
            tr("Preset error: %1: %2").arg(QFileInfo(path).fileName(), error_text(e)), 7000);
        return;
    }
    panel->set_params(p);
    statusBar()->showMessage(tr("✔  Preset loaded: %1").arg(path), 3000);
}

}  // namespace qv
