/*
 * Reads and writes presets, which are JSON objects mapping names from the parameter table to
 * values. preset_text writes every row by its kind. apply_preset_text checks each key and value
 * against its row and applies them all or none. The file functions wrap these in an atomic write
 * and a size-limited read. Each check that fails throws PresetError with a translated message
 * quoting the offending value as JSON.
 */
#include "engine/preset.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/format.h"
#include "engine/param_table.h"
#include "platform/fileio/atomic_write.h"

namespace qv {

namespace {

using Json = nlohmann::ordered_json;

// Far beyond any preset; keeps a wrong file (a picture, a log) from being read whole.
constexpr qint64 kMaxPresetBytes = 1 << 20;

QString tr(const char* text) {
    return QCoreApplication::translate("qv::Preset", text);
}

// Never returns, so a case in the switches below that ends in fail does not fall into the next
// case.
[[noreturn]] void fail(const QString& message) {
    throw PresetError(message.toStdString());
}

// The value as compact JSON, so a text keeps its quotes and a number its digits, for example "abc"
// or 2.5.
QString shown(const Json& v) {
    return QString::fromStdString(v.dump());
}

// The value of a non-text row as a double, or a throw naming the accepted form. Bool takes true,
// false, or exactly 0 or 1. Int takes a whole number within the row's range, so 2.0 gives 2 but
// 2.5 fails. Double takes any finite number in range.
double checked_value(const ParamRow& row, const Json& v) {
    const QString key = QString::fromUtf8(row.name);
    switch (row.kind) {
        case ParamKind::Bool:
            if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
            if (v.is_number() && (v.get<double>() == 0.0 || v.get<double>() == 1.0))
                return v.get<double>();
            fail(tr("\"%1\" takes true or false (got %2)").arg(key, shown(v)));
        // A choice may be given by its name or by its index; an unknown name falls through to the
        // number check and fails with the whole-number message.
        case ParamKind::Choice:
            if (v.is_string()) {
                if (const int i = find_choice(row, v.get<std::string>()); i >= 0)
                    return static_cast<double>(i);
            }
            [[fallthrough]];
        case ParamKind::Int:
            if (v.is_number()) {
                const double d = v.get<double>();
                if (d == std::floor(d) && d >= row.min && d <= row.max) return d;
            }
            fail(tr("\"%1\" takes a whole number from %2 to %3 (got %4)")
                     .arg(key)
                     .arg(static_cast<int>(row.min))
                     .arg(static_cast<int>(row.max))
                     .arg(shown(v)));
        case ParamKind::Double:
            if (v.is_number()) {
                const double d = v.get<double>();
                if (std::isfinite(d) && d >= row.min && d <= row.max) return d;
            }
            fail(tr("\"%1\" takes a number from %2 to %3 (got %4)")
                     .arg(key, qfixed(row.min, row.decimals), qfixed(row.max, row.decimals),
                          shown(v)));
        case ParamKind::Text:
            break;  // set_checked_text
    }
    return 0.0;
}

// For a text row, the value must be a JSON string that check_param_text accepts; its reason for
// refusing is translated in the ParamTable context.
void set_checked_text(VectorizeParams& p, const ParamRow& row, const Json& v) {
    const QString key = QString::fromUtf8(row.name);
    if (!v.is_string()) fail(tr("\"%1\" takes a text (got %2)").arg(key, shown(v)));
    const std::string text = v.get<std::string>();
    if (const char* why = check_param_text(row, text))
        fail(tr("\"%1\": %2 (got %3)")
                 .arg(key, QCoreApplication::translate("ParamTable", why), shown(v)));
    set_param_text(p, row, text);
}

}  // namespace

// Rows are written in table order, indented by two spaces, with a final newline; a choice is
// stored as its index, which checked_value reads back.
std::string preset_text(const VectorizeParams& p) {
    Json j = Json::object();
    for (const ParamRow& row : param_table()) {
        const double v = param_value(p, row);
        switch (row.kind) {
            case ParamKind::Bool:
                j[row.name] = v != 0.0;
                break;
            case ParamKind::Int:
            case ParamKind::Choice:
                j[row.name] = static_cast<int>(v);
                break;
            case ParamKind::Double:
                j[row.name] = v;
                break;
            case ParamKind::Text:
                j[row.name] = param_text_value(p, row);
                break;
        }
    }
    return j.dump(2) + '\n';
}

void apply_preset_text(std::string_view text, VectorizeParams& p) {
    Json j;
    try {
        j = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        fail(tr("not a valid JSON file (error at byte %1)").arg(e.byte));
    } catch (const Json::exception&) {  // a number beyond the range of a double
        fail(tr("not a valid JSON file (a number out of range)"));
    }
    if (!j.is_object())
        fail(
            tr("a preset is a JSON object of setting names and values, as "
               "{\"blur\": 2, \"invert\": true}"));
    // Changes go into a copy that is assigned to p only after every key has passed, so a preset
    // that fails part-way leaves p as it was; keys it omits keep p's values.
    VectorizeParams out = p;
    for (const auto& [key, value] : j.items()) {
        const ParamRow* row = find_param(key);
        if (!row) fail(tr("unknown setting \"%1\"").arg(QString::fromStdString(key)));
        if (row->kind == ParamKind::Text)
            set_checked_text(out, *row, value);
        else
            set_param_value(out, *row, checked_value(*row, value));
    }
    p = out;
}

void save_preset_file(const QString& path, const VectorizeParams& p) {
    if (const auto error = write_file_atomically(path, preset_text(p)))
        fail(tr("cannot write the preset: %1").arg(*error));
}

void apply_preset_file(const QString& path, VectorizeParams& p) {
    const QFileInfo info(path);
    if (!info.exists()) fail(tr("no such file"));
    if (!info.isFile()) fail(tr("not a regular file"));
    if (info.size() > kMaxPresetBytes) fail(tr("too large for a preset"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fail(tr("cannot read it: %1").arg(f.errorString()));
    // Reading one byte past the limit catches a file that grew after the size check.
    const QByteArray bytes = f.read(kMaxPresetBytes + 1);
    if (bytes.size() > kMaxPresetBytes) fail(tr("too large for a preset"));
    apply_preset_text(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                      p);
}

}  // namespace qv
