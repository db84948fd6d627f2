#include "cli/batch_plan.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "cli/console.h"
#include "cli/path_identity.h"
#include "export/dxf_writer.h"
#include "export/export_formats.h"
#include "export/shop_output.h"

namespace qv::cli {

namespace {

QString format_of(const QString& path) {
    const ExportFormat* f = find_export_format(QFileInfo(path).suffix());
    return f ? QString::fromLatin1(f->key) : QString();
}

// Identity (see path_identity) -> the path as the user gave it.
using PathIds = QHash<QString, QString>;

PathIds identities(const QStringList& paths) {
    PathIds ids;
    for (const QString& p : paths) ids.insert(path_identity(p), p);
    return ids;
}

// The same file under two names of one run (an output over an input, or two
// outputs on one file): the text that refuses it, empty when there is none.
QString overwrite_conflict(const QString& output, const PathIds& inputs,
                           const PathIds& other_outputs = {}) {
    const QString id = path_identity(output);
    if (const auto it = inputs.constFind(id); it != inputs.constEnd())
        return QStringLiteral("the output %1 would overwrite the input %2")
            .arg(QDir::toNativeSeparators(output), QDir::toNativeSeparators(it.value()));
    if (const auto it = other_outputs.constFind(id); it != other_outputs.constEnd())
        return QStringLiteral("the output %1 is also the output of %2")
            .arg(QDir::toNativeSeparators(output), QDir::toNativeSeparators(it.value()));
    return {};
}

// DXF layer names the chosen DXF version cannot hold are refused before any tracing.
void refuse_unwritable_layers(const QString& format, const Options& o) {
    if (format.compare(QLatin1String("dxf"), Qt::CaseInsensitive) != 0) return;
    const std::string why = dxf_style_refusal(dxf_style(output_settings(o.params)));
    if (!why.empty()) throw UsageError(why);
}

BatchPlan plan_single(const Options& o) {
    const QString fmt = o.format.isEmpty() ? format_of(o.output) : o.format;
    if (fmt.isEmpty())
        throw UsageError(QStringLiteral("the extension of OUT picks the format: %1")
                             .arg(export_format_names(QStringLiteral(".")))
                             .toStdString());
    refuse_unwritable_layers(fmt, o);
    if (o.output != kStdStream) refuse_overwrite(o.output, o.inputs);
    BatchPlan plan;
    plan.jobs.push_back({o.inputs[0], o.output, fmt, {}});
    return plan;
}

// The output's name in the folder: the input's base name, told apart from
// the names already taken (case-insensitively).
QString unique_name(const QFileInfo& fi, QSet<QString>& used) {
    QString name = fi.completeBaseName();
    if (used.contains(name.toLower())) name = fi.fileName().replace('.', '_');
    for (int k = 2; used.contains(name.toLower()); ++k)
        name = fi.completeBaseName() + QStringLiteral("_%1").arg(k);
    used.insert(name.toLower());
    return name;
}

BatchPlan plan_batch(const Options& o) {
    BatchPlan plan;
    plan.batch = true;
    const QString fmt =
        o.format.isEmpty() ? QString::fromLatin1(export_formats().front().key) : o.format;
    refuse_unwritable_layers(fmt, o);
    if (!QDir().mkpath(o.output)) {
        plan.failure = file_line(o.output, tr("cannot create the directory"));
        return plan;
    }
    QSet<QString> used;
    const PathIds inputs = identities(o.inputs);
    PathIds outputs;  // identity -> the input it is written for
    for (const QString& in : o.inputs) {
        const QString out = QDir(o.output).filePath(unique_name(QFileInfo(in), used) + '.' + fmt);
        QString refused = overwrite_conflict(out, inputs, outputs);
        if (refused.isEmpty())
            outputs.insert(path_identity(out), in);
        else
            refused = QStringLiteral("not written: ") + refused;
        plan.jobs.push_back({in, out, fmt, refused});
    }
    return plan;
}

}  // namespace

BatchPlan plan_trace(const Options& o) {
    const bool batch =
        o.inputs.size() > 1 || (o.output != kStdStream && QFileInfo(o.output).isDir());
    return batch ? plan_batch(o) : plan_single(o);
}

void refuse_overwrite(const QString& output, const QStringList& inputs) {
    const QString conflict = overwrite_conflict(output, identities(inputs));
    if (!conflict.isEmpty())
        throw UsageError((conflict + QStringLiteral("; choose another output")).toStdString());
}

}  // namespace qv::cli
