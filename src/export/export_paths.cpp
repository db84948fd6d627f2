#include "export/export_paths.h"

#include <algorithm>

namespace qv {
namespace {

bool is_separator(QChar c) {
#if defined(_WIN32)
    return c == u'/' || c == u'\\';
#else
    return c == u'/';
#endif
}

// Index of the last separator, or -1.
qsizetype last_separator(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (is_separator(path[i])) return i;
    }
    return -1;
}

// Length of a drive prefix such as "C:" (0 when there is none).
qsizetype drive_length(const QString& path) {
    if (path.size() >= 2 && path[1] == u':' && path[0].isLetter() && path[0].unicode() < 128) {
        return 2;
    }
    return 0;
}

}  // namespace

QString converted_name_proposal(const QString& input_path) {
    static const QString kSuffix = QStringLiteral("_converted");
    const qsizetype name_start = std::max(last_separator(input_path) + 1, drive_length(input_path));
    qsizetype stem_start = name_start;
    while (stem_start < input_path.size() && input_path[stem_start] == u'.') ++stem_start;
    const qsizetype dot = input_path.lastIndexOf(u'.');
    if (dot < stem_start) return input_path + kSuffix;
    QString out = input_path;
    out.insert(dot, kSuffix);
    return out;
}

QString parent_dir_for_settings(const QString& path) {
    const qsizetype drive = drive_length(path);
    const qsizetype sep = last_separator(path);
    if (sep < drive) return path.left(drive);  // "x.dxf" -> "", "C:x.dxf" -> "C:"
    QString head = path.left(sep + 1);
    // Strip the trailing separators unless nothing but separators is left
    // after the drive: then the head is a root and keeps them.
    qsizetype end = head.size();
    while (end > drive && is_separator(head[end - 1])) --end;
    if (end == drive) return head;
    head.truncate(end);
    return head;
}

QString file_name_of(const QString& path) {
    return path.mid(std::max(last_separator(path) + 1, drive_length(path)));
}

}  // namespace qv
