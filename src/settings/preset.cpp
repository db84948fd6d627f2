#include "settings/preset.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "engine/format.h"
#include "platform/fileio/atomic_write.h"
#include "settings/param_table.h"
#include "settings/param_value.h"

namespace qv {

namespace {

using Json = nlohmann::ordered_json;

// Far beyond any preset; keeps a wrong file (a picture, a log) from being read whole.
constexpr qint64 kMaxPresetBytes = 1 << 20;

// A preset is one object of plain values; arrays or objects nested deeper than
// this are refused while parsing, before anything walks them recursively.
constexpr int kMaxPresetDepth = 16;

// A value shown in a message is cut to this many bytes.
constexpr std::size_t kMaxShownBytes = 40;

QString tr(const char* text) {
    return QCoreApplication::translate("qv::Preset", text);
}

[[noreturn]] void fail(const QString& message) {
    throw PresetError(message.toStdString());
}

// The start of a text for a message: a whole megabyte of it helps nobody.
QString cut(std::string text) {
    if (text.size() <= kMaxShownBytes) return QString::fromStdString(text);
    std::size_t end = kMaxShownBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;  // not inside a UTF-8 sequence
    text.resize(end);
    return QString::fromStdString(text) + QStringLiteral("…");
}

QString shown(const Json& v) {
    return cut(v.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Thrown by the parser's callback at the first array or object too deep.
struct TooDeep {};

// The message of a value the row refuses: the key and what it takes.
[[noreturn]] void fail_value(const ParamRow& row, const ParamValue& read, const Json& v) {
    const QString key = QString::fromUtf8(row.name);
    switch (read.fault) {
        case ValueFault::NotFlag:
            fail(tr("\"%1\" takes true or false (got %2)").arg(key, shown(v)));
        case ValueFault::NotWhole:
            fail(tr("\"%1\" takes a whole number from %2 to %3 (got %4)")
                     .arg(key)
                     .arg(static_cast<int>(row.min))
                     .arg(static_cast<int>(row.max))
                     .arg(shown(v)));
        case ValueFault::NotNumber:
            fail(tr("\"%1\" takes a number from %2 to %3 (got %4)")
                     .arg(key, qfixed(row.min, row.decimals), qfixed(row.max, row.decimals),
                          shown(v)));
        case ValueFault::NotText:
            fail(tr("\"%1\" takes a text (got %2)").arg(key, shown(v)));
        case ValueFault::TextRefused:
        case ValueFault::None:
            break;
    }
    fail(tr("\"%1\": %2 (got %3)")
             .arg(key, QCoreApplication::translate("ParamTable", read.refusal), shown(v)));
}

}  // namespace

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
    const auto limit_depth = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= kMaxPresetDepth)
            throw TooDeep{};
        return true;
    };
    Json j;
    try {
        j = Json::parse(text.begin(), text.end(), limit_depth);
    } catch (const TooDeep&) {
        fail(tr("not a preset (arrays or objects nested more than %1 deep)").arg(kMaxPresetDepth));
    } catch (const Json::parse_error& e) {
        fail(tr("not a valid JSON file (error at byte %1)").arg(e.byte));
    } catch (const Json::exception&) {  // a number beyond the range of a double
        fail(tr("not a valid JSON file (a number out of range)"));
    }
    // The parser stops at a NUL byte as at the end of the text: what it read
    // was good, but whatever follows the NUL went unread.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        fail(tr("not a valid JSON file (error at byte %1)").arg(nul + 1));
    if (!j.is_object())
        fail(
            tr("a preset is a JSON object of setting names and values, as "
               "{\"blur\": 2, \"invert\": true}"));
    VectorizeParams out = p;
    for (const auto& [key, value] : j.items()) {
        const ParamRow* row = find_param(key);
        if (!row) fail(tr("unknown setting \"%1\"").arg(cut(key)));
        const ParamValue read = read_param_json(*row, value);
        if (!read.ok()) fail_value(*row, read, value);
        set_param(out, *row, read);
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
    const QByteArray bytes = f.read(kMaxPresetBytes + 1);
    if (bytes.size() > kMaxPresetBytes) fail(tr("too large for a preset"));
    apply_preset_text(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                      p);
}

}  // namespace qv
