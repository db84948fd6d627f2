// The commands that write one file from one input: the mask, the imported
// image, and a DXF drawing with its splines converted.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <functional>
#include <memory>
#include <vector>

#include "cli/batch_plan.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/std_streams.h"
#include "cli/working_image.h"
#include "engine/preprocess.h"
#include "export/export_paths.h"
#include "export/spline_convert.h"
#include "export/text_file.h"
#include "texts/error_text.h"

namespace qv::cli {

namespace {

// OpenCV's encoders, loaded on first use from the module
// (image_encoder_module.cpp): beside the executable (a build tree, Windows),
// else in the package's own folder of an installation.
using EncodeImage = int (*)(const char*, const cv::Mat*, std::vector<unsigned char>*);

QStringList image_encoder_dirs() {
    const QDir exe(QCoreApplication::applicationDirPath());
    return {exe.path(), QDir::cleanPath(exe.filePath(QStringLiteral(QV_MODULE_RELDIR)))};
}

EncodeImage image_encoder() {
    static const EncodeImage fn = []() -> EncodeImage {
        for (const QString& dir : image_encoder_dirs()) {
            // A QLibrary stays loaded when the object goes.
            QLibrary lib(QDir(dir).filePath(QStringLiteral("qv_image_encoder")));
            if (const auto f = reinterpret_cast<EncodeImage>(lib.resolve("qv_encode_image")))
                return f;
        }
        return nullptr;
    }();
    if (fn == nullptr) {
        const QStringList dirs = image_encoder_dirs();
        throw FileError{
            QStringLiteral("cannot load the image encoder (qv_image_encoder beside %1 or in %2)")
                .arg(QCoreApplication::applicationFilePath(), QDir::toNativeSeparators(dirs[1]))};
    }
    return fn;
}

void write_image(const cv::Mat& img, const QString& out) {
    std::vector<uchar> buf;
    std::string ext = QFileInfo(out).suffix().toLower().toStdString();
    if (ext.empty()) ext = "png";
    const int encoded = image_encoder()(("." + ext).c_str(), &img, &buf);
    if (encoded < 0) {
        throw FileError{
            QStringLiteral("unsupported output format .%1").arg(QString::fromStdString(ext))};
    }
    try {
        if (encoded == 0) throw Error("cannot encode the image as ." + ext);
        write_file_atomic(out, std::string(buf.begin(), buf.end()));
    } catch (const std::exception& e) {
        throw FileError{error_text_or_what(e)};
    }
}

void print_warning(const QString& line) {
    print_err(line + '\n');
}

// Where a one-file command writes and how its work is told.
struct Target {
    QString input;
    QString path;  // the file to write (a temporary one for standard output)
    bool piped;    // the file goes to standard output
};

// Runs `work` on the command's input and output: the output refused when it
// is the input, standard output (`piped_ext`: the format it takes there)
// through a temporary file, and a failure reported as the file's line.
int run_one_file(const Options& o, const QString& output, const QString& piped_ext,
                 const std::function<void(const Target&)>& work) {
    const QString& input = o.inputs[0];
    const bool to_stdout = output == kStdStream;
    if (!to_stdout) refuse_overwrite(output, o.inputs);
    const std::unique_ptr<StdoutFile> piped =
        to_stdout ? std::make_unique<StdoutFile>(piped_ext) : nullptr;
    try {
        work(Target{input, piped ? piped->path() : output, piped != nullptr});
        if (piped) {
            try {
                piped->send();
            } catch (const std::exception& e) {
                throw FileError{error_text_or_what(e)};
            }
        }
    } catch (const FileError& e) {
        print_err(file_line(input, error_text_or_what(e)) + '\n');
        return 1;
    }
    return 0;
}

void convert_splines(const Options& o, const Target& t) {
    try {
        check_regular_input(t.input);
        SplineConvertOptions so;
        so.tolerance = o.spline_tolerance;
        so.arcs = o.spline_arcs;
        so.close = o.spline_close;
        const ConversionResult r = convert_dxf_file(t.input, t.path, so);
        // With the drawing on standard output, its report goes to standard error.
        if (!o.quiet && t.piped)
            print_err(r.message + '\n');
        else if (!o.quiet)
            print_out(r.message + '\n');
        // Splines left as they were, and why.
        for (const QString& note : r.notes)
            print_warning(file_line(t.input, tr("warning: ") + localized(note)));
    } catch (const std::exception& e) {
        throw FileError{conversion_error() + error_text(e)};
    }
}

}  // namespace

int run_mask(const Options& o) {
    return run_one_file(o, o.output, QStringLiteral("png"), [&o](const Target& t) {
        const cv::Mat img = working_image(t.input, o, print_warning);
        cv::Mat mask;
        try {
            mask = make_mask(img, o.params);
        } catch (const std::exception& e) {
            throw FileError{vectorization_error() + error_text(e)};
        }
        write_image(mask, t.path);
    });
}

int run_import(const Options& o) {
    return run_one_file(o, o.output, QStringLiteral("png"), [&o](const Target& t) {
        write_image(working_image(t.input, o, print_warning), t.path);
    });
}

int run_convert_splines(const Options& o) {
    const QString output = o.output.isEmpty() ? converted_name_proposal(o.inputs[0]) : o.output;
    return run_one_file(o, output, QStringLiteral("dxf"),
                        [&o](const Target& t) { convert_splines(o, t); });
}

const Command* find_command(const QString& name) {
    static constexpr Command kCommands[] = {
        {"trace", run_trace},
        {"mask", run_mask},
        {"import", run_import},
        {"convert-splines", run_convert_splines},
    };
    for (const Command& c : kCommands)
        if (name == QLatin1String(c.name)) return &c;
    return nullptr;
}

}  // namespace qv::cli
