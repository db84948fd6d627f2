#include "cli/cli_options.h"

#include <cmath>
#include <functional>
#include <vector>

namespace qv::cli {

namespace {

struct IntOption {
    const char* name;
    int min, max;
    std::function<void(Options&, int)> set;
};

const std::vector<IntOption>& int_options() {
    static const std::vector<IntOption> table = {
        {"--blur", 0, 15, [](Options& o, int v) { o.params.blur = v; }},
        {"--thresh", 0, 255, [](Options& o, int v) { o.params.thresh = v; }},
        {"--block", 5, 100, [](Options& o, int v) { o.params.block = v; }},
        {"--canny-lo", 0, 255, [](Options& o, int v) { o.params.canny_lo = v; }},
        {"--canny-hi", 0, 255, [](Options& o, int v) { o.params.canny_hi = v; }},
        {"--smooth", 0, 100, [](Options& o, int v) { o.params.smooth = v; }},
        {"--epsilon", 0, 100, [](Options& o, int v) { o.params.epsilon = v; }},
        {"--min-area", 0, 2000, [](Options& o, int v) { o.params.min_area = v; }},
        {"--bw-method", 0, 4, [](Options& o, int v) { o.params.bw_method = v; }},
        {"--bw-thresh", 0, 255, [](Options& o, int v) { o.params.bw_thresh = v; }},
        {"--brightness", -100, 100, [](Options& o, int v) { o.params.brightness = v; }},
        {"--contrast", -100, 100, [](Options& o, int v) { o.params.contrast = v; }},
        {"--denoise", 0, 1000, [](Options& o, int v) { o.denoise = v; }},
        {"--jobs", 1, 256, [](Options& o, int v) { o.jobs = v; }},
    };
    return table;
}

struct FlagOption {
    const char* name;
    std::function<void(Options&)> set;
};

const std::vector<FlagOption>& flag_options() {
    static const std::vector<FlagOption> table = {
        {"--adaptive", [](Options& o) { o.params.adaptive = true; }},
        {"--canny", [](Options& o) { o.params.canny = true; }},
        {"--invert", [](Options& o) { o.params.invert = true; }},
        {"--no-potrace", [](Options& o) { o.no_potrace = true; }},
        {"--quiet", [](Options& o) { o.quiet = true; }},
        {"-q", [](Options& o) { o.quiet = true; }},
    };
    return table;
}

int parse_int(const QString& opt, const QString& text, int min, int max) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max)
        throw UsageError(QStringLiteral("%1 takes a whole number from %2 to %3 (got \"%4\")")
                             .arg(opt)
                             .arg(min)
                             .arg(max)
                             .arg(text)
                             .toStdString());
    return v;
}

double parse_width(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok);  // C locale: a point as decimal separator
    if (!ok || !std::isfinite(v) || v < 0.1 || v > 99999.0)
        throw UsageError(
            QStringLiteral("--width-mm takes a number from 0.1 to 99999.0 (got \"%1\")")
                .arg(text)
                .toStdString());
    return v;
}

CropRect parse_crop(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    const char* msg = "--crop takes X,Y,W,H in working-image pixels, W and H greater than 10";
    if (parts.size() != 4) throw UsageError(msg);
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || v[i] < 0) throw UsageError(msg);
    }
    if (v[2] <= 10 || v[3] <= 10) throw UsageError(msg);
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace

Options parse_arguments(const QStringList& args) {
    Options o;
    if (args.isEmpty()) throw UsageError("missing command (trace, mask, import, convert-splines)");
    int i = 0;
    if (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        o.help = true;
        return o;
    }
    o.command = args[i++];
    const QStringList commands = {"trace", "mask", "import", "convert-splines"};
    if (!commands.contains(o.command))
        throw UsageError(QStringLiteral("unknown command \"%1\"").arg(o.command).toStdString());

    auto value_of = [&](const QString& opt) -> QString {
        if (i >= args.size())
            throw UsageError(QStringLiteral("%1 needs a value").arg(opt).toStdString());
        return args[i++];
    };

    bool only_inputs = false;
    while (i < args.size()) {
        const QString a = args[i++];
        if (only_inputs || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
            o.inputs << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            only_inputs = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            o.output = value_of(a);
        } else if (a == QLatin1String("--format")) {
            o.format = value_of(a).toLower();
            if (!QStringList{"dxf", "svg", "plt", "json"}.contains(o.format))
                throw UsageError("--format takes dxf, svg, plt or json");
        } else if (a == QLatin1String("--width-mm")) {
            o.params.mm_width = parse_width(value_of(a));
        } else if (a == QLatin1String("--crop")) {
            o.crop = parse_crop(value_of(a));
        } else {
            bool known = false;
            for (const auto& f : flag_options()) {
                if (a == QLatin1String(f.name)) {
                    f.set(o);
                    known = true;
                }
            }
            for (const auto& n : int_options()) {
                if (!known && a == QLatin1String(n.name)) {
                    n.set(o, parse_int(a, value_of(a), n.min, n.max));
                    known = true;
                }
            }
            if (!known)
                throw UsageError(QStringLiteral("unknown option \"%1\"").arg(a).toStdString());
        }
    }
    if (o.help) return o;
    if (o.inputs.isEmpty()) throw UsageError("no input file given");
    if (o.command != QLatin1String("trace") && o.inputs.size() > 1)
        throw UsageError(
            QStringLiteral("%1 takes exactly one input file").arg(o.command).toStdString());
    if (o.output.isEmpty() && o.command != QLatin1String("convert-splines"))
        throw UsageError("-o OUT is required");
    return o;
}

QString usage_text() {
    return QStringLiteral(
        "Usage:\n"
        "  quorvane-cli trace INPUT... -o OUT [options]\n"
        "      Vectorise pictures (JPEG, PNG, BMP, GIF, TIFF, WebP, AVIF), the first page of a\n"
        "      PDF or a DXF drawing into closed outlines in millimetres.\n"
        "      OUT is a file whose extension picks the format (.dxf .svg .plt .json); with\n"
        "      several inputs OUT is a directory and --format picks the format (default dxf);\n"
        "      each output is named after its input.\n"
        "  quorvane-cli mask INPUT -o MASK.png [preprocessing options]\n"
        "      Write the black-and-white mask (0/255) that tracing works on.\n"
        "  quorvane-cli import INPUT -o SOURCE.png\n"
        "      Write the source image as the window imports it (PDF page at 300 dpi,\n"
        "      DXF rasterised to 2048x2048).\n"
        "  quorvane-cli convert-splines INPUT.dxf [-o OUT.dxf]\n"
        "      Replace the splines of the model space by polylines (tolerance 0.1 drawing\n"
        "      units); default output: INPUT_converted.dxf.\n"
        "\n"
        "Options (defaults are the window's):\n"
        "  --width-mm F      total width of the image in mm, 0.1..99999.0 (500.0)\n"
        "  --blur N          edge smoothing (Gaussian blur radius), 0..15 (0)\n"
        "  --thresh N        threshold, 0..255, 0 = Otsu (86)\n"
        "  --adaptive        adaptive threshold\n"
        "  --block N         adaptive block radius, 5..100 (17)\n"
        "  --canny           edge mode (Canny); wins over --adaptive\n"
        "  --canny-lo N      lower Canny threshold, 0..255 (50)\n"
        "  --canny-hi N      upper Canny threshold, 0..255 (150)\n"
        "  --smooth N        path smoothing, 0..100 (3)\n"
        "  --epsilon N       edge accuracy, 0..100 (0)\n"
        "  --min-area N      filter small details, 0..2000 (0)\n"
        "  --bw-method N     colour to B&W: 0 luminance, 1 threshold, 2 red, 3 green,\n"
        "                    4 blue (0)\n"
        "  --bw-thresh N     threshold of method 1, 0..255 (128)\n"
        "  --brightness N    -100..100 (0)\n"
        "  --contrast N      -100..100 (0)\n"
        "  --invert          invert the colours\n"
        "  --denoise N       remove noise N times (after --crop), 0..1000 (0)\n"
        "  --crop X,Y,W,H    crop the imported image first (pixels; W, H > 10)\n"
        "  --no-potrace      trace with the OpenCV contour tracer instead of potrace\n"
        "  --format F        dxf, svg, plt or json, for several inputs (dxf)\n"
        "  --jobs N          files traced in parallel, 1..256 (number of cores)\n"
        "  --quiet, -q       no progress bar and no summary\n"
        "  --help, -h        this text\n"
        "\n"
        "JSON output: {\"width\":W,\"height\":H,\"tracer\":\"potrace\"|\"fallback\",\n"
        "              \"contours\":[[[x,y],...],...]} in working-image pixels.\n"
        "Exit status: 0 success, 1 when any input failed, 2 on a usage error.\n");
}

}  // namespace qv::cli
