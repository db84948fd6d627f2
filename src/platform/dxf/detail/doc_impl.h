#pragma once
// The document's state and the helpers shared by its parts.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dxf/detail/internal.h"
#include "platform/dxf/dxf.h"

namespace qv::dxf::detail {

struct BlockInfo {
    std::uint32_t section = 0;
    std::uint32_t block_record = 0;     // the BLOCK record
    std::uint32_t first = 0, last = 0;  // entity records [first, last)
    std::string name;                   // raw bytes
};

struct DocImpl : DocData {
    bool utf8 = false;
    int codepage = 1252;
    std::unordered_map<std::string, BlockInfo> blocks;  // by upper-case raw name
    std::vector<std::string> block_order;

    // Re-reads the encoding and the block index after a structural change.
    void refresh();
    int version_num() const;
    std::optional<std::string> header_value(std::string_view name) const;
    void set_header(std::string_view name, const std::vector<std::pair<int, std::string>>& values);
    const BlockInfo& block(std::string_view raw_name) const;
    Vec3 base_point(const BlockInfo& b) const;

    std::string decode(std::string_view raw) const;        // with \U+XXXX escapes resolved
    std::string decode_bytes(std::string_view raw) const;  // bytes to UTF-8 only
    static std::string encode(std::string_view utf8_text, bool to_utf8, int codepage);

    void check(EntityRef e) const;
    const Tag* find(EntityRef e, int code) const;
    std::string type_of(EntityRef e) const;
    std::string describe(EntityRef e) const;  // "LINE #2F at line 120", for messages
    std::vector<EntityRef> entities_in(std::uint32_t sec, std::uint32_t first, std::uint32_t last,
                                       bool skip_paper) const;
    std::uint64_t take_handle();
    static std::string hex(std::uint64_t h);
    std::string modelspace_owner() const;
    // The vertex groups of polylines that are made as the drawing is written.
    std::vector<std::shared_ptr<const Document::VertexSource>> deferred;
    using AddGroup = std::function<void(int code, std::string_view value)>;
    // Appends an LWPOLYLINE of `count` vertices to model space, its head groups, then
    // those `vertices` adds; checks the colour and the layer name (UTF-8).
    EntityRef add_lwpolyline_head(std::size_t count, bool closed, std::optional<int> color,
                                  std::string_view layer,
                                  const std::function<void(const AddGroup&)>& vertices);
    // Adds a LAYER table entry for `name` (raw bytes) when the drawing has none.
    void ensure_layer(const std::string& name);
    // The drawing as ASCII DXF, handed to `sink` in pieces.
    void write(const std::function<void(std::string_view)>& sink) const;
};

// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::u32string utf8_to_u32(std::string_view s);

// Parses bytes into a document and indexes it; throws qv::Error.
std::unique_ptr<DocImpl> load(std::string&& bytes);
// Rebuilds a pre-R2000 document as an R2000-style drawing (handles, owners, subclass
// markers, the tables and objects R12 lacks).
std::unique_ptr<DocImpl> upgrade_to_r2000(const DocImpl& d);
// The text of a new, empty R2000 drawing.
std::string new_r2000_text();

}  // namespace qv::dxf::detail
