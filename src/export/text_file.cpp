/*
 * Joins lines into file text and writes it through write_file_atomically, turning any reason it
 * reports into qv::Error.
 */
#include "export/text_file.h"

#include <QDir>

#include "platform/error.h"
#include "platform/fileio/atomic_write.h"

namespace qv {

std::string join_lines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    // Reserves one line end per line, one more than is written.
    for (const std::string& line : lines) size += line.size() + kLineEnd.size();
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != 0) out += kLineEnd;
        out += lines[i];
    }
    return out;
}

void write_file_atomic(const QString& path, const std::string& bytes) {
    const auto fail = [&](Message reason) {
        throw Error(ErrorCode::FileWrite,
                    {QDir::toNativeSeparators(path).toStdString(), std::move(reason)});
    };
    // An empty path fails before anything is written.
    if (path.isEmpty()) fail(ErrorCode::EmptyPath);
    if (const auto why = write_file_atomically(path, bytes)) fail(why->toStdString());
}

}  // namespace qv
