/*
 * Expands each argument whose last path element holds `*`, `?` or `[`. That element becomes an
 * anchored, case-insensitive regular expression, matched against the files of the directory part,
 * or of the current directory when there is none. An argument without a wildcard, or one that
 * matches nothing, passes through unchanged.
 */
#include "cli/wildcards.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace qv::cli {

namespace {

bool has_wildcard(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')) ||
           name.contains(QLatin1Char('['));
}

}  // namespace

QStringList expand_wildcards(const QStringList& args) {
    QStringList out;
    for (const QString& arg : args) {
        const QString native = QDir::fromNativeSeparators(arg);
        const qsizetype slash = native.lastIndexOf(QLatin1Char('/'));
        const QString dir_part = slash < 0 ? QString() : native.left(slash + 1);
        const QString pattern = native.mid(slash + 1);
        if (!has_wildcard(pattern)) {
            out << arg;
            continue;
        }
        const QRegularExpression anchored(QRegularExpression::wildcardToRegularExpression(pattern),
                                          QRegularExpression::CaseInsensitiveOption);
        const QDir dir(dir_part.isEmpty() ? QStringLiteral(".") : dir_part);
        QStringList matches;
        for (const QString& name :
             dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
            // Hidden files only when the pattern asks for a leading dot.
            if (name.startsWith(QLatin1Char('.')) && !pattern.startsWith(QLatin1Char('.')))
                continue;
            // Each match keeps the directory part with forward slashes, whatever separators the
            // argument used.
            if (anchored.match(name).hasMatch()) matches << dir_part + name;
        }
        if (matches.isEmpty())
            out << arg;
        else
            out << matches;
    }
    return out;
}

}  // namespace qv::cli
