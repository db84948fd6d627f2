// libFuzzer target: any argument vector (the bytes split at NUL bytes into
// words) either parses into options that hold only values the window could
// hold, or is refused with a UsageError; nothing is traced, read or written.
// Vectors that name a preset are skipped: reading files is the preset
// target's part.
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/cli_options.h"
#include "settings/param_table.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void check_options(const qv::cli::Options& o) {
    for (const qv::ParamRow& row : qv::param_table()) {
        if (row.kind == qv::ParamKind::Text) {
            const std::string text = qv::param_text_value(o.params, row);
            check(qv::check_param_text(row, text) == nullptr);
            continue;
        }
        const double v = qv::param_value(o.params, row);
        check(std::isfinite(v));
        check(v >= row.min && v <= row.max);
        if (row.kind != qv::ParamKind::Double) check(v == std::floor(v));
    }
    if (o.help || o.help_output || o.version) return;
    check(QStringList({"trace", "mask", "import", "convert-splines"}).contains(o.command));
    check(!o.inputs.isEmpty());
    check(!o.inputs.contains(qv::cli::kStdStream) || o.inputs.size() == 1);
    check(o.command == QLatin1String("trace") || o.inputs.size() == 1);
    check(!o.output.isEmpty() || o.command == QLatin1String("convert-splines"));
    check(!(o.output == qv::cli::kStdStream && o.report_json == qv::cli::kStdStream));
    check(o.jobs >= 0 && o.jobs <= 256);
    check(o.denoise >= 0 && o.denoise <= 1000);
    check(std::isfinite(o.spline_tolerance) && o.spline_tolerance > 0.0);
    if (o.crop) check(o.crop->x >= 0 && o.crop->y >= 0 && o.crop->w > 10 && o.crop->h > 10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    QStringList args;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\0') {
            args << QString::fromUtf8(bytes.data() + start, static_cast<qsizetype>(i - start));
            start = i + 1;
        }
    }
    if (args.size() > 64) return 0;
    for (const QString& a : args)
        if (a.contains(QLatin1String("preset"))) return 0;
    try {
        check_options(qv::cli::parse_arguments(args));
    } catch (const qv::cli::UsageError& e) {
        check(std::string_view(e.what()).size() > 0);
    }
    return 0;
}
