/*
 * Gathers the per-job cut reports of a ReportSet into one text and one JSON document and sends
 * each where the options ask. Both builders walk the jobs and set.reports in step by index, so the
 * set must hold one entry per job. write_reports sends text to standard output, or to standard
 * error when standard output already carries data, and JSON to standard output or an atomically
 * written file; its status is 1 when either cannot be written.
 */
#include "cli/report.h"

#include <QStringList>

#include "cli/console.h"
#include "export/text_file.h"
#include "texts/error_text.h"

namespace qv::cli {

namespace {

QString report_text(const std::vector<Job>& jobs, const ReportSet& set) {
    QString text;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        // A failed job has no entry in the text; only the JSON names its error.
        if (!set.reports[i]) continue;
        if (jobs.size() > 1) text += jobs[i].output + QStringLiteral(":\n");
        text += QString::fromStdString(cut_report_text(*set.reports[i]));
    }
    return text;
}

QString report_json(const std::vector<Job>& jobs, const ReportSet& set) {
    QStringList entries;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const QString names = QStringLiteral("\"input\":") +
                              json_string(shown_name(jobs[i].input)) +
                              QStringLiteral(",\"output\":") + json_string(jobs[i].output);
        if (set.reports[i]) {
            QString one = QString::fromStdString(cut_report_json(*set.reports[i]));
            // In a batch, the job's input and output names go in as the first members, right after
            // the object's opening brace.
            if (jobs.size() > 1) one.insert(1, names + QLatin1Char(','));
            entries << one;
        } else {
            entries << QLatin1Char('{') + names + QStringLiteral(",\"error\":") +
                           json_string(set.failures[i]) + QLatin1Char('}');
        }
    }
    // One job gives its object alone, several an array of objects in job order.
    QString json = jobs.size() > 1
                       ? QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']')
                       : entries.value(0);
    return json + QLatin1Char('\n');
}

// 1 when the text cannot be written to standard output, with the reason said.
int send_report(const QString& text) {
    if (const QString why = write_stdout(text); !why.isEmpty()) {
        print_err(tr("quorvane-cli: cannot write the report: %1\n").arg(why));
        return 1;
    }
    return 0;
}

}  // namespace

QString json_string(const QString& s) {
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

int write_reports(const Options& o, const std::vector<Job>& jobs, const ReportSet& set) {
    const bool data_on_stdout = o.output == kStdStream || o.report_json == kStdStream;
    int status = 0;
    if (o.report) {
        const QString text = report_text(jobs, set);
        if (data_on_stdout)
            print_err(text);
        else
            status = send_report(text);
    }
    if (o.report_json.isEmpty()) return status;
    const QString json = report_json(jobs, set);
    // A failing JSON write gives 1; otherwise the text report's status stands.
    if (o.report_json == kStdStream) return send_report(json) ? 1 : status;
    try {
        write_file_atomic(o.report_json, json.toStdString());
    } catch (const std::exception& e) {
        print_err(QStringLiteral("quorvane-cli: cannot write the report %1: %2\n")
                      .arg(o.report_json, error_text_or_what(e)));
        return 1;
    }
    return status;
}

}  // namespace qv::cli
