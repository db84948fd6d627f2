#pragma once
// The one way the program writes a whole file: through a temporary file next to
// the target that replaces it only once every byte is on disk. Every writer
// (DXF, SVG, PLT, JSON, PNG masks, the tracer's bitmap) goes through here, so a
// full disk or a vanished directory reads the same everywhere and never leaves
// a truncated file in place of the user's one.
#include <QString>
#include <functional>
#include <optional>
#include <string_view>

namespace qv {

// Hands the bytes of the file to the writer, in as many pieces as it likes.
using ChunkSink = std::function<void(std::string_view)>;

// Creates or replaces the file at path with what produce hands to its sink.
// Returns nothing on success, otherwise the system's reason ("No space left on
// device", "Permission denied", ...); an existing file at path is then left as
// it was. Exceptions thrown by produce pass through, also leaving the target
// untouched.
//
// Outside Windows, a path that names a named pipe, a device or a socket (or a
// link to one) is written in place, streamed, as a shell redirection would
// write it: it stays what it is (a failure there may leave part of the bytes
// written). A folder is refused ("Is a directory").
[[nodiscard]] std::optional<QString> write_file_atomically(
    const QString& path, const std::function<void(const ChunkSink&)>& produce);

// The same for bytes already in memory.
[[nodiscard]] std::optional<QString> write_file_atomically(const QString& path,
                                                           std::string_view bytes);

}  // namespace qv
