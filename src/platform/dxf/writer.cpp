// New drawings, version changes and the rebuild of pre-R2000 drawings.
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "platform/dxf/doc_impl.h"
#include "platform/dxf/dxf.h"
#include "platform/error.h"

namespace qv::dxf {

using detail::DocImpl;
using detail::iequals;
using detail::Record;
using detail::Section;
using detail::Tag;
using detail::trim;

namespace detail {

namespace {

// Builds DXF text group by group.
class Out {
  public:
    // Writes the group code right-aligned in three columns with "%3d", then the value on its own
    // line, so code 8 with value "0" becomes "  8\n0\n". A wider code simply prints wider, and the
    // 16-byte buffer holds any int.
    void tag(int code, std::string_view value) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%3d\n", code);
        s_ += buf;
        s_.append(value);
        s_ += '\n';
    }
    // Reals go through format_double, so every real a caller writes, points included, gets the
    // same text form.
    void tag(int code, double v) { tag(code, format_double(v)); }
    // Writes x, y and z under code, code + 10 and code + 20; for example point(10, p) gives groups
    // 10, 20 and 30.
    void point(int code, const Vec3& p) {
        tag(code, p.x);
        tag(code + 10, p.y);
        tag(code + 20, p.z);
    }
    // Groups written as "code value" lines ("1 " is group 1 with an empty value).
    void lines(std::string_view text) {
        // Each non-blank line is one group. Everything after the first space is the value, so "3
        // ObjectDBX Classes" keeps its inner spaces. The text before that space must be an integer
        // code, because the parsed code is dereferenced without a check.
        while (!text.empty()) {
            const auto nl = text.find('\n');
            std::string_view line = text.substr(0, nl);
            text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
            // Trimming skips the blank lines around raw-string literals. It also removes the
            // trailing space of a line like "3 ", which leaves no space to split on and gives an
            // empty value.
            line = trim(line);
            if (line.empty()) continue;
            const auto sp = line.find(' ');
            const std::string_view code = line.substr(0, sp);
            const std::string_view value =
                sp == std::string_view::npos ? std::string_view() : line.substr(sp + 1);
            tag(static_cast<int>(*parse_int(code)), value);
        }
    }
    // Hands the accumulated text to the caller by move; fill keeps calling take on the same Out
    // after each converted piece.
    std::string take() { return std::move(s_); }

  private:
    std::string s_;
};

// Fixed handles of the skeleton; new objects start at kFirstFree.
constexpr const char* kHdr = R"(
0 SECTION
2 HEADER
9 $ACADVER
1 AC1015
9 $ACADMAINTVER
70 6
9 $DWGCODEPAGE
3 %CODEPAGE%
9 $INSBASE
10 0.0
20 0.0
30 0.0
9 $EXTMIN
10 1e+20
20 1e+20
30 1e+20
9 $EXTMAX
10 -1e+20
20 -1e+20
30 -1e+20
9 $LIMMIN
10 0.0
20 0.0
9 $LIMMAX
10 420.0
20 297.0
9 $LTSCALE
40 1.0
9 $TEXTSIZE
40 2.5
9 $CLAYER
8 0
9 $CELTYPE
6 ByLayer
9 $CECOLOR
62 256
9 $TEXTSTYLE
7 Standard
9 $DIMSTYLE
2 Standard
9 $MEASUREMENT
70 1
9 $INSUNITS
70 0
9 $PSTYLEMODE
290 1
9 $HANDSEED
5 %HANDSEED%
%EXTRAHEADER%0 ENDSEC
0 SECTION
2 CLASSES
0 CLASS
1 ACDBDICTIONARYWDFLT
2 AcDbDictionaryWithDefault
3 ObjectDBX Classes
90 0
280 0
281 0
0 CLASS
1 ACDBPLACEHOLDER
2 AcDbPlaceHolder
3 ObjectDBX Classes
90 0
280 0
281 0
0 CLASS
1 LAYOUT
2 AcDbLayout
3 ObjectDBX Classes
90 0
280 0
281 0
0 ENDSEC
0 SECTION
2 TABLES
0 TABLE
2 VPORT
5 8
330 0
100 AcDbSymbolTable
70 %NVPORT%
%VPORTS%0 ENDTAB
0 TABLE
2 LTYPE
5 5
330 0
100 AcDbSymbolTable
70 %NLTYPE%
0 LTYPE
5 14
330 5
100 AcDbSymbolTableRecord
100 AcDbLinetypeTableRecord
2 ByBlock
70 0
3 
72 65
73 0
40 0.0
0 LTYPE
5 15
330 5
100 AcDbSymbolTableRecord
100 AcDbLinetypeTableRecord
2 ByLayer
70 0
3 
72 65
73 0
40 0.0
0 LTYPE
5 16
330 5
100 AcDbSymbolTableRecord
100 AcDbLinetypeTableRecord
2 Continuous
70 0
3 Solid line
72 65
73 0
40 0.0
%LTYPES%0 ENDTAB
0 TABLE
2 LAYER
5 2
330 0
100 AcDbSymbolTable
70 %NLAYER%
0 LAYER
5 10
330 2
100 AcDbSymbolTableRecord
100 AcDbLayerTableRecord
2 0
70 0
62 %LAYER0COLOR%
6 Continuous
390 F
%LAYERS%0 ENDTAB
0 TABLE
2 STYLE
5 3
330 0
100 AcDbSymbolTable
70 %NSTYLE%
0 STYLE
5 11
330 3
100 AcDbSymbolTableRecord
100 AcDbTextStyleTableRecord
2 Standard
70 0
40 0.0
41 1.0
50 0.0
71 0
42 2.5
3 txt
4 
%STYLES%0 ENDTAB
0 TABLE
2 VIEW
5 6
330 0
100 AcDbSymbolTable
70 %NVIEW%
%VIEWS%0 ENDTAB
0 TABLE
2 UCS
5 7
330 0
100 AcDbSymbolTable
70 %NUCS%
%UCSS%0 ENDTAB
0 TABLE
2 APPID
5 9
330 0
100 AcDbSymbolTable
70 %NAPPID%
0 APPID
5 12
330 9
100 AcDbSymbolTableRecord
100 AcDbRegAppTableRecord
2 ACAD
70 0
%APPIDS%0 ENDTAB
0 TABLE
2 DIMSTYLE
5 A
330 0
100 AcDbSymbolTable
70 %NDIMSTYLE%
100 AcDbDimStyleTable
71 0
0 DIMSTYLE
105 27
330 A
100 AcDbSymbolTableRecord
100 AcDbDimStyleTableRecord
2 Standard
70 0
340 11
%DIMSTYLES%0 ENDTAB
0 TABLE
2 BLOCK_RECORD
5 1
330 0
100 AcDbSymbolTable
70 %NBLOCKREC%
0 BLOCK_RECORD
5 1F
330 1
100 AcDbSymbolTableRecord
100 AcDbBlockTableRecord
2 *Model_Space
340 22
0 BLOCK_RECORD
5 1B
330 1
100 AcDbSymbolTableRecord
100 AcDbBlockTableRecord
2 *Paper_Space
340 1E
%BLOCKRECORDS%0 ENDTAB
0 ENDSEC
0 SECTION
2 BLOCKS
0 BLOCK
5 20
330 1F
100 AcDbEntity
8 0
100 AcDbBlockBegin
2 *Model_Space
70 0
10 0.0
20 0.0
30 0.0
3 *Model_Space
1 
0 ENDBLK
5 21
330 1F
100 AcDbEntity
8 0
100 AcDbBlockEnd
0 BLOCK
5 1C
330 1B
100 AcDbEntity
67 1
8 0
100 AcDbBlockBegin
2 *Paper_Space
70 0
10 0.0
20 0.0
30 0.0
3 *Paper_Space
1 
0 ENDBLK
5 1D
330 1B
100 AcDbEntity
67 1
8 0
100 AcDbBlockEnd
%BLOCKS%0 ENDSEC
0 SECTION
2 ENTITIES
%ENTITIES%0 ENDSEC
0 SECTION
2 OBJECTS
0 DICTIONARY
5 C
330 0
100 AcDbDictionary
281 1
3 ACAD_GROUP
350 D
3 ACAD_LAYOUT
350 1A
3 ACAD_MLINESTYLE
350 17
3 ACAD_PLOTSETTINGS
350 19
3 ACAD_PLOTSTYLENAME
350 E
0 DICTIONARY
5 D
330 C
100 AcDbDictionary
281 1
0 DICTIONARY
5 1A
330 C
100 AcDbDictionary
281 1
3 Layout1
350 1E
3 Model
350 22
0 DICTIONARY
5 17
330 C
100 AcDbDictionary
281 1
3 Standard
350 18
0 DICTIONARY
5 19
330 C
100 AcDbDictionary
281 1
0 ACDBDICTIONARYWDFLT
5 E
330 C
100 AcDbDictionary
281 1
3 Normal
350 F
100 AcDbDictionaryWithDefault
340 F
0 ACDBPLACEHOLDER
5 F
330 E
0 MLINESTYLE
5 18
330 17
100 AcDbMlineStyle
2 Standard
70 0
3 
62 256
51 90.0
52 90.0
71 2
49 0.5
62 256
6 BYLAYER
49 -0.5
62 256
6 BYLAYER
0 LAYOUT
5 22
330 1A
100 AcDbPlotSettings
1 
2 none_device
4 
6 
40 0.0
41 0.0
42 0.0
43 0.0
44 0.0
45 0.0
46 0.0
47 0.0
48 0.0
49 0.0
140 0.0
141 0.0
142 1.0
143 1.0
70 1712
72 0
73 0
74 5
7 
75 16
147 1.0
148 0.0
149 0.0
100 AcDbLayout
1 Model
70 1
71 0
10 0.0
20 0.0
11 420.0
21 297.0
12 0.0
22 0.0
32 0.0
14 1e+20
24 1e+20
34 1e+20
15 -1e+20
25 -1e+20
35 -1e+20
146 0.0
13 0.0
23 0.0
33 0.0
16 1.0
26 0.0
36 0.0
17 0.0
27 1.0
37 0.0
76 0
330 1F
0 LAYOUT
5 1E
330 1A
100 AcDbPlotSettings
1 
2 none_device
4 
6 
40 0.0
41 0.0
42 0.0
43 0.0
44 0.0
45 0.0
46 0.0
47 0.0
48 0.0
49 0.0
140 0.0
141 0.0
142 1.0
143 1.0
70 688
72 0
73 0
74 5
7 
75 16
147 1.0
148 0.0
149 0.0
100 AcDbLayout
1 Layout1
70 1
71 1
10 0.0
20 0.0
11 420.0
21 297.0
12 0.0
22 0.0
32 0.0
14 1e+20
24 1e+20
34 1e+20
15 -1e+20
25 -1e+20
35 -1e+20
146 0.0
13 0.0
23 0.0
33 0.0
16 1.0
26 0.0
36 0.0
17 0.0
27 1.0
37 0.0
76 0
330 1B
0 ENDSEC
0 EOF
)";

// The default viewport-table entry, used by fill when no viewport entries were supplied. Its
// handle 29 is below kFirstFree, and its 330 group names handle 8, which is the VPORT table in
// kHdr.
constexpr const char* kActiveVport = R"(
0 VPORT
5 29
330 8
100 AcDbSymbolTableRecord
100 AcDbViewportTableRecord
2 *Active
70 0
10 0.0
20 0.0
11 1.0
21 1.0
12 210.0
22 148.5
13 0.0
23 0.0
14 0.5
24 0.5
15 0.5
25 0.5
16 0.0
26 0.0
36 1.0
17 0.0
27 0.0
37 0.0
40 297.0
41 1.414
42 50.0
43 0.0
44 0.0
50 0.0
51 0.0
71 0
72 1000
73 1
74 3
75 0
76 0
77 0
78 0
281 0
65 1
110 0.0
120 0.0
130 0.0
111 1.0
121 0.0
131 0.0
112 0.0
122 1.0
132 0.0
79 0
146 0.0
)";

// Rebuilder hands out handles from here upward, and a new drawing gets it as its $HANDSEED. It
// lies above every fixed handle in kHdr and kActiveVport, the highest of which is 29 hex.
constexpr std::uint64_t kFirstFree = 0x30;

// Holds what fill puts in place of the skeleton's % marks. The string members are finished DXF
// text made with Out and are spliced in unchanged. Each count starts at the number of entries the
// skeleton already holds for that table: three linetypes, layer 0, Standard and two block records.
struct Parts {
    std::string codepage = "ANSI_1252";
    std::string extra_header, ltypes, layers, styles, appids, dimstyles, block_records, blocks,
        entities;
    // Viewport, view and UCS table entries; no viewports: the skeleton's *Active one.
    std::string vports, views, ucss;
    int nltype = 3, nlayer = 1, nstyle = 1, nappid = 1, ndimstyle = 1, nblockrec = 2;
    // A viewport count of 0 makes fill use kActiveVport, and the table's count is then written as
    // 1.
    int nvport = 0, nview = 0, nucs = 0;
    // Written as group 62 of the skeleton's layer 0; Rebuilder replaces it with the old drawing's
    // colour for layer 0.
    int layer0_color = 7;
    // Ends up as $HANDSEED. Rebuilder sets it to its next unused handle, so it is one past the
    // last handle written.
    std::uint64_t handseed = kFirstFree;
};

// Works in two stages. Scalar placeholders are first replaced as plain text inside the skeleton.
// The skeleton is then converted from "code value" lines to DXF with Out, and the ready-made
// section texts are spliced in at their marks. The ready-made texts must not go through
// Out::lines, since they are already "code\nvalue\n" pairs.
std::string fill(const Parts& p) {
    std::string t = kHdr;
    auto rep = [&](std::string_view key, const std::string& v) {
        const auto at = t.find(key);
        // Replaces only the first occurrence, which is enough because each key appears once in
        // kHdr. A key that is not found leaves the text unchanged.
        if (at != std::string::npos) t.replace(at, key.size(), v);
    };
    // Sections built with Out are complete DXF text; the skeleton is "code value" lines.
    Out o;
    std::string result;
    // A copy is needed because the default viewport may replace an empty entry list.
    std::string vports = p.vports;
    if (p.nvport == 0) {
        Out active;
        active.lines(kActiveVport);
        vports = active.take();
    }
    // marks and vals are parallel arrays: marks[i] is replaced by *vals[i]. The scalar keys have
    // already been replaced, so these are the only % marks left to find.
    const std::string marks[] = {"%EXTRAHEADER%", "%VPORTS%",       "%LTYPES%", "%LAYERS%",
                                 "%STYLES%",      "%VIEWS%",        "%UCSS%",   "%APPIDS%",
                                 "%DIMSTYLES%",   "%BLOCKRECORDS%", "%BLOCKS%", "%ENTITIES%"};
    const std::string* vals[] = {&p.extra_header, &vports,          &p.ltypes, &p.layers,
                                 &p.styles,       &p.views,         &p.ucss,   &p.appids,
                                 &p.dimstyles,    &p.block_records, &p.blocks, &p.entities};
    rep("%CODEPAGE%", p.codepage);
    rep("%HANDSEED%", DocImpl::hex(p.handseed));
    // The table always holds at least one entry, the supplied ones or the default *Active
    // viewport, so the count is never written as 0.
    rep("%NVPORT%", std::to_string(std::max(p.nvport, 1)));
    rep("%NVIEW%", std::to_string(p.nview));
    rep("%NUCS%", std::to_string(p.nucs));
    rep("%NLTYPE%", std::to_string(p.nltype));
    rep("%NLAYER%", std::to_string(p.nlayer));
    rep("%NSTYLE%", std::to_string(p.nstyle));
    rep("%NAPPID%", std::to_string(p.nappid));
    rep("%NDIMSTYLE%", std::to_string(p.ndimstyle));
    rep("%NBLOCKREC%", std::to_string(p.nblockrec));
    rep("%LAYER0COLOR%", std::to_string(p.layer0_color));
    // Convert the skeleton piecewise, splicing in the ready-made parts.
    std::size_t pos = 0;
    // Each pass looks for the earliest remaining mark at or after pos. It converts the skeleton
    // text before that mark, appends the mark's ready-made text, and resumes just after the mark.
    // Because each mark sits at the start of a line, directly followed by the next "0 ..." group,
    // an empty part adds nothing and the following line still parses.
    while (true) {
        std::size_t best = std::string::npos;
        int which = -1;
        for (int i = 0; i < static_cast<int>(std::size(marks)); ++i) {
            const auto at = t.find(marks[i], pos);
            // A mark that is not found yields npos, which is never less than best, so only found
            // marks compete and the earliest position wins.
            if (at < best) best = at, which = i;
        }
        // When no mark remains, the whole rest of the skeleton, through "0 EOF", is converted. The
        // loop then stops at the check below.
        o.lines(std::string_view(t).substr(pos, best == std::string::npos ? t.npos : best - pos));
        result += o.take();
        if (which < 0) break;
        result += *vals[which];
        pos = best + marks[which].size();
    }
    return result;
}

}  // namespace

// Uses every Parts default: no entities, the *Active viewport, layer 0 in colour 7 and handle seed
// 0x30.
std::string new_r2000_text() {
    return fill(Parts{});
}

// The text is moved into the parser. refresh runs once parsing is done, before the document is
// returned.
std::unique_ptr<DocImpl> load(std::string&& bytes) {
    auto d = std::make_unique<DocImpl>();
    parse(*d, std::move(bytes));
    d->refresh();
    return d;
}

// ---- Rebuild of pre-R2000 drawings -------------------------------------------------------

namespace {

// Where each group of an old-style entity goes: 0 = AcDbEntity, 1.. = the subclasses
// named by `markers`, -1 = dropped.
struct Layout {
    // Written as 100 groups in this order, each followed by the groups that place sends to it.
    std::vector<std::string> markers;
    // Returns the 1-based index of the marker a group belongs to. A group whose index matches no
    // marker, such as 0, -1 or a number past the list, is never written under a subclass.
    std::function<int(int code)> place;
    // Only 3DLINE sets it; it is then written as LINE.
    std::string rename = {};  // the type written, when it differs
};

// The groups of the dimension's common part; the rest belong to its subtype.
bool dimension_common_code(int c) {
    // These groups go under AcDbDimension, which is marker 1 in every layout from
    // dimension_layout. All other groups go to a subtype marker.
    switch (c) {
        case 1:
        case 2:
        case 3:
        case 10:
        case 20:
        case 30:
        case 11:
        case 21:
        case 31:
        case 41:
        case 42:
        case 51:
        case 53:
        case 70:
        case 71:
        case 72:
        case 210:
        case 220:
        case 230:
        case 280:
            return true;
        default:
            return false;
    }
}

// Chooses a layout from the low three bits of group 70, so flags 33 gives 33 & 7 = 1 and the
// aligned layout.
Layout dimension_layout(long long flags) {
    const auto common = [](int c) { return dimension_common_code(c); };
    switch (flags & 7) {
        // Groups 50 and 52 go to the third marker; every other non-common group goes to
        // AcDbAlignedDimension.
        case 0:  // rotated, horizontal or vertical
            return Layout{{"AcDbDimension", "AcDbAlignedDimension", "AcDbRotatedDimension"},
                          [common](int c) { return common(c)              ? 1
                                                   : (c == 50 || c == 52) ? 3
                                                                          : 2; }};
        case 1:
            return Layout{{"AcDbDimension", "AcDbAlignedDimension"},
                          [common](int c) { return common(c) ? 1 : 2; }};
        default: {
            // Entries 0 and 1 are never read, because those values return in the cases above.
            static const char* const sub[] = {"",
                                              "",
                                              "AcDb2LineAngularDimension",
                                              "AcDbDiametricDimension",
                                              "AcDbRadialDimension",
                                              "AcDb3PointAngularDimension",
                                              "AcDbOrdinateDimension",
                                              "AcDbOrdinateDimension"};
            // The insertion point for clones only exists for aligned dimensions.
            return Layout{{"AcDbDimension", sub[flags & 7]}, [common](int c) {
                              return common(c) ? 1 : (c == 12 || c == 22 || c == 32) ? -1 : 2;
                          }};
        }
    }
}

// These groups are copied right after "100 AcDbEntity". entities() leaves them out of every
// subclass part, so each is written once.
bool common_code(int c) {
    return c == 8 || c == 6 || c == 62 || c == 67 || c == 48 || c == 60 || c == 370 || c == 420 ||
           c == 430 || c == 440;
}

// The type is compared exactly, so only upper-case names match. For any other type this returns
// nullopt, and entities() then leaves the record out. entities() passes groups 70 and 71 for
// INSERT, 0 and group 70 for VERTEX, and group 70 and 0 for other types.
std::optional<Layout> layout_for(const std::string& type, long long flags, long long vflags) {
    // A single marker that receives every non-common group.
    auto one = [](std::string m) { return Layout{{std::move(m)}, [](int) { return 1; }}; };
    if (type == "LINE") return one("AcDbLine");
    if (type == "3DLINE") return Layout{{"AcDbLine"}, [](int) { return 1; }, "LINE"};
    if (type == "DIMENSION") return dimension_layout(flags);
    if (type == "POINT") return one("AcDbPoint");
    if (type == "CIRCLE") return one("AcDbCircle");
    if (type == "SOLID" || type == "TRACE") return one("AcDbTrace");
    if (type == "3DFACE") return one("AcDbFace");
    if (type == "SHAPE") return one("AcDbShape");
    if (type == "LWPOLYLINE") return one("AcDbPolyline");
    if (type == "ELLIPSE") return one("AcDbEllipse");
    if (type == "SPLINE") return one("AcDbSpline");
    if (type == "ARC")
        return Layout{{"AcDbCircle", "AcDbArc"}, [](int c) { return c == 50 || c == 51 ? 2 : 1; }};
    if (type == "TEXT")
        return Layout{{"AcDbText", "AcDbText"}, [](int c) { return c == 73 ? 2 : 1; }};
    if (type == "ATTRIB")
        return Layout{{"AcDbText", "AcDbAttribute"},
                      [](int c) { return c == 2 || c == 70 || c == 73 || c == 74 ? 2 : 1; }};
    if (type == "ATTDEF")
        return Layout{{"AcDbText", "AcDbAttributeDefinition"}, [](int c) {
                          return c == 3 || c == 2 || c == 70 || c == 73 || c == 74 ? 2 : 1;
                      }};
    if (type == "INSERT")
        return one(flags > 1 || vflags > 1 ? "AcDbMInsertBlock" : "AcDbBlockReference");
    if (type == "POLYLINE")
        return one((flags & 8)    ? "AcDb3dPolyline"
                   : (flags & 16) ? "AcDbPolygonMesh"
                   : (flags & 64) ? "AcDbPolyFaceMesh"
                                  : "AcDb2dPolyline");
    if (type == "VERTEX") {
        // Bit 128 without bit 64 gives a face record with a single marker. Otherwise the first of
        // bits 32, 128, 64 that is set chooses the subclass; for example 192 gives
        // AcDbPolyFaceMeshVertex.
        if ((vflags & 128) && !(vflags & 64))
            return Layout{{"AcDbFaceRecord"}, [](int) { return 1; }};
        std::string sub = (vflags & 32)    ? "AcDb3dPolylineVertex"
                          : (vflags & 128) ? "AcDbPolyFaceMeshVertex"
                          : (vflags & 64)  ? "AcDbPolygonMeshVertex"
                                           : "AcDb2dVertex";
        // Every non-common group is placed under the subtype, so nothing follows the AcDbVertex
        // marker.
        return Layout{{"AcDbVertex", sub}, [](int) { return 2; }};
    }
    // No markers: a SEQEND keeps only AcDbEntity and its common groups.
    if (type == "SEQEND") return Layout{{}, [](int) { return 0; }};
    return std::nullopt;
}

// Reads an old drawing and fills a Parts for fill. The order in run matters. Linetypes are read
// before layers, because a layer's linetype is checked against those already written. Tables come
// before blocks and entities, because DIMENSION style names and viewport frozen layers are
// resolved against what the tables wrote. Handles are handed out in the order the text is written.
class Rebuilder {
  public:
    explicit Rebuilder(const DocImpl& d) : d_(d) {}

    std::string run() {
        // A missing $DWGCODEPAGE leaves the Parts default.
        if (auto cp = d_.header_value("$DWGCODEPAGE")) p_.codepage = *cp;
        header();
        tables();
        blocks();
        const int es = d_.find_section("ENTITIES");
        if (es >= 0) {
            const Section& s = d_.sections[es];
            Out o;
            // Records of the whole ENTITIES section. 1F and 1B are the model-space and paper-space
            // block records of the skeleton, and paper_owner is used for entities with 67 set to
            // 1.
            entities(s, 0, static_cast<std::uint32_t>(s.records.size()), "1F", "1B", o);
            p_.entities = o.take();
        }
        p_.handseed = next_;
        return fill(p_);
    }

  private:
    // Post-increment: returns the current handle and moves on, so no handle is handed out twice.
    std::string h() { return DocImpl::hex(next_++); }

    // Only the listed variables are carried over. Those the skeleton already has are not written
    // here; their name and tag index are saved in overrides_, and upgrade_to_r2000 applies them
    // after loading. For example $PDMODE is copied into the extra header, while $EXTMIN becomes an
    // override.
    void header() {
        static const char* keep[] = {"$INSBASE",     "$EXTMIN",   "$EXTMAX",   "$LIMMIN",
                                     "$LIMMAX",      "$LTSCALE",  "$TEXTSIZE", "$CLAYER",
                                     "$MEASUREMENT", "$INSUNITS", "$PDMODE",   "$PDSIZE",
                                     "$ANGBASE",     "$ANGDIR",   "$LUNITS",   "$LUPREC"};
        const int hs = d_.find_section("HEADER");
        if (hs < 0) return;
        const Section& s = d_.sections[hs];
        // Values replace the skeleton's by being written after them: readers keep the last.
        // Simpler and safer: only add variables the skeleton lacks.
        static const std::set<std::string> in_skeleton = {
            "$INSBASE", "$EXTMIN",   "$EXTMAX", "$LIMMIN",      "$LIMMAX",
            "$LTSCALE", "$TEXTSIZE", "$CLAYER", "$MEASUREMENT", "$INSUNITS"};
        Out o;
        for (std::size_t i = 0; i < s.tags.size(); ++i) {
            if (s.tags[i].code != 9) continue;
            // Matching is exact after trimming, so a variable name in another case is not kept.
            const std::string name(trim(s.tags[i].value()));
            if (std::find(std::begin(keep), std::end(keep), name) == std::end(keep)) continue;
            if (in_skeleton.count(name)) {
                overrides_.emplace_back(name, i);
                continue;
            }
            o.tag(9, name);
            // A variable's values are every tag up to the next group 9.
            for (std::size_t k = i + 1; k < s.tags.size() && s.tags[k].code != 9; ++k)
                o.tag(s.tags[k].code, s.tags[k].value());
        }
        p_.extra_header = o.take();
    }

    template <class F>
    void each_entry(std::string_view table, F&& f) {
        const int ts = d_.find_section("TABLES");
        if (ts < 0) return;
        const Section& s = d_.sections[ts];
        bool in = false;
        for (const Record& r : s.records) {
            const Tag& t0 = s.tags[r.begin];
            if (t0.code != 0) continue;
            const auto type = trim(t0.value());
            if (type == "TABLE") {
                in = false;
                for (std::uint32_t i = r.begin; i < r.end; ++i)
                    if (s.tags[i].code == 2) in = iequals(trim(s.tags[i].value()), table);
                continue;
            }
            if (type == "ENDTAB") {
                in = false;
                continue;
            }
            if (in && !r.deleted && iequals(type, table)) f(s, r);
        }
    }

    static std::string_view val(const Section& s, const Record& r, int code,
                                std::string_view def = {}) {
        for (std::uint32_t i = r.begin; i < r.end; ++i)
            if (s.tags[i].code == code) return trim(s.tags[i].value());
        return def;
    }

    // Groups that later versions have in these entries, with the values for an old one.
    static constexpr const char* kVportExtras = R"(
281 0
65 1
110 0.0
120 0.0
130 0.0
111 1.0
121 0.0
131 0.0
112 0.0
122 1.0
132 0.0
79 0
146 0.0
)";
    static constexpr const char* kViewExtras = R"(
281 0
72 0
)";
    static constexpr const char* kUcsExtras = R"(
79 0
)";

    // Copies the entries of a viewport, view or UCS table: name and flags, then the values
    // (the old entry's id and status groups, which later versions lack, left out), then
    // the groups of later versions the entry does not have.
    void symbol_entries(std::string_view table, const char* table_handle, const char* marker,
                        std::string_view extras, std::string& text, int& count) {
        // seen is local to this call, so duplicate names are caught only within one table. The
        // first entry with a given upper-case name is kept; later ones and entries without a name
        // are dropped.
        Out o;
        std::set<std::string> seen;
        each_entry(table, [&](const Section& s, const Record& r) {
            const auto name = val(s, r, 2);
            if (name.empty() || !seen.insert(upper(name)).second) return;
            o.tag(0, table);
            o.tag(5, h());
            o.tag(330, table_handle);
            o.tag(100, "AcDbSymbolTableRecord");
            o.tag(100, marker);
            o.tag(2, name);
            // Group 70 is written here with default "0", so the copy loop below skips it.
            o.tag(70, val(s, r, 70, "0"));
            std::set<int> codes;
            // Extended data (1000 and up) is dropped together with the listed groups; codes
            // records every group that is copied.
            for (std::uint32_t i = r.begin + 1; i < r.end; ++i) {
                const Tag& t = s.tags[i];
                const int c = t.code;
                if (c == 2 || c == 5 || c == 70 || c == 68 || c == 69 || c == 100 || c == 102 ||
                    c == 105 || c == 330 || c == 360 || c >= 1000)
                    continue;
                codes.insert(c);
                o.tag(c, trim(t.value()));
            }
            Out extra;
            extra.lines(extras);
            const std::string more = extra.take();
            // `more` is "code\nvalue\n" pairs: keep those whose code is not there yet.
            std::string_view rest = more;
            // a is the end of the code line and b the end of the value line, so each pass handles
            // one pair. For "281\n0\n", a = 3 and b = 5; the value is substr(4, 1) = "0", and
            // remove_prefix(6) moves to the next pair.
            while (!rest.empty()) {
                const auto a = rest.find('\n');
                const auto b = rest.find('\n', a + 1);
                const int c = static_cast<int>(parse_int(rest.substr(0, a)).value_or(-1));
                if (!codes.count(c)) o.tag(c, rest.substr(a + 1, b - a - 1));
                rest.remove_prefix(b + 1);
            }
            // count refers to the Parts counter, so the table header gets the number of entries
            // written.
            ++count;
        });
        text = o.take();
    }

    void tables() {
        Out lt, la, st, ap, ds;
        each_entry("LTYPE", [&](const Section& s, const Record& r) {
            const auto name = val(s, r, 2);
            // ByBlock, ByLayer and Continuous are already in the skeleton and are counted in
            // nltype's starting 3, so copying them would duplicate them.
            if (name.empty() || iequals(name, "BYBLOCK") || iequals(name, "BYLAYER") ||
                iequals(name, "CONTINUOUS") || !seen_ltypes_.insert(upper(name)).second)
                return;
            lt.tag(0, "LTYPE");
            lt.tag(5, h());
            lt.tag(330, "5");
            lt.tag(100, "AcDbSymbolTableRecord");
            lt.tag(100, "AcDbLinetypeTableRecord");
            lt.tag(2, name);
            lt.tag(70, val(s, r, 70, "0"));
            lt.tag(3, val(s, r, 3));
            lt.tag(72, val(s, r, 72, "65"));
            // Group 73 is the number of 49 groups found, and each dash is followed by a 74 of "0".
            // For example, two dashes give 73 "2", then 49, 74, 49, 74.
            std::vector<std::string_view> dashes;
            for (std::uint32_t i = r.begin; i < r.end; ++i)
                if (s.tags[i].code == 49) dashes.push_back(trim(s.tags[i].value()));
            lt.tag(73, std::to_string(dashes.size()));
            lt.tag(40, val(s, r, 40, "0.0"));
            for (auto dsh : dashes) {
                lt.tag(49, dsh);
                lt.tag(74, "0");
            }
            ++p_.nltype;
        });
        each_entry("LAYER", [&](const Section& s, const Record& r) {
            const auto name = val(s, r, 2);
            // The name goes into seen_layers_ before the layer-0 check, so repeated entries for
            // layer 0 are also ignored after the first.
            if (name.empty() || !seen_layers_.insert(upper(name)).second) return;
            const auto color = val(s, r, 62, "7");
            // Layer 0 is in the skeleton: only its colour is taken. It falls back to 7 when group
            // 62 is missing or does not parse.
            if (name == "0") {
                if (auto c = parse_int(color)) p_.layer0_color = static_cast<int>(*c);
                return;
            }
            la.tag(0, "LAYER");
            const std::string handle = h();
            // The handle is recorded under the upper-case name so that viewport frozen-layer lists
            // can refer to the layer by handle.
            layer_handles_[upper(name)] = handle;
            la.tag(5, handle);
            la.tag(330, "2");
            la.tag(100, "AcDbSymbolTableRecord");
            la.tag(100, "AcDbLayerTableRecord");
            la.tag(2, name);
            la.tag(70, val(s, r, 70, "0"));
            la.tag(62, color);
            auto ltype = val(s, r, 6, "Continuous");
            // A linetype neither written above nor built into the skeleton becomes Continuous, so
            // a layer only names linetypes present in the rebuilt table.
            if (!seen_ltypes_.count(upper(ltype)) && !iequals(ltype, "CONTINUOUS") &&
                !iequals(ltype, "BYLAYER") && !iequals(ltype, "BYBLOCK"))
                ltype = "Continuous";
            la.tag(6, ltype);
            // F is the skeleton's ACDBPLACEHOLDER object.
            la.tag(390, "F");
            ++p_.nlayer;
        });
        seen_layers_.insert("0");
        each_entry("STYLE", [&](const Section& s, const Record& r) {
            const auto name = val(s, r, 2);
            // The skeleton already has a Standard text style.
            if (name.empty() || iequals(name, "STANDARD") ||
                !seen_styles_.insert(upper(name)).second)
                return;
            st.tag(0, "STYLE");
            st.tag(5, h());
            st.tag(330, "3");
            st.tag(100, "AcDbSymbolTableRecord");
            st.tag(100, "AcDbTextStyleTableRecord");
            st.tag(2, name);
            st.tag(70, val(s, r, 70, "0"));
            st.tag(40, val(s, r, 40, "0.0"));
            st.tag(41, val(s, r, 41, "1.0"));
            st.tag(50, val(s, r, 50, "0.0"));
            st.tag(71, val(s, r, 71, "0"));
            st.tag(42, val(s, r, 42, "2.5"));
            st.tag(3, val(s, r, 3, "txt"));
            st.tag(4, val(s, r, 4));
            ++p_.nstyle;
        });
        each_entry("APPID", [&](const Section& s, const Record& r) {
            const auto name = val(s, r, 2);
            // The skeleton already has ACAD; group 70 is always written as "0".
            if (name.empty() || iequals(name, "ACAD") || !seen_appids_.insert(upper(name)).second)
                return;
            ap.tag(0, "APPID");
            ap.tag(5, h());
            ap.tag(330, "9");
            ap.tag(100, "AcDbSymbolTableRecord");
            ap.tag(100, "AcDbRegAppTableRecord");
            ap.tag(2, name);
            ap.tag(70, "0");
            ++p_.nappid;
        });
        each_entry("DIMSTYLE", [&](const Section& s, const Record& r) {
            const auto name = val(s, r, 2);
            // seen_dimstyles_ starts with STANDARD, so an old Standard entry is dropped in favour
            // of the skeleton's. The names that remain are what DIMENSION group 3 is checked
            // against.
            if (name.empty() || !seen_dimstyles_.insert(upper(name)).second) return;
            ds.tag(0, "DIMSTYLE");
            // The handle goes in group 105, as in the skeleton's Standard dimension style.
            ds.tag(105, h());
            ds.tag(330, "A");
            ds.tag(100, "AcDbSymbolTableRecord");
            ds.tag(100, "AcDbDimStyleTableRecord");
            ds.tag(2, name);
            ds.tag(70, val(s, r, 70, "0"));
            // The values; the arrow block names (5, 6, 7) became handles and are left out,
            // as is a text style, which falls back to Standard.
            for (std::uint32_t i = r.begin + 1; i < r.end; ++i) {
                const int c = s.tags[i].code;
                if (c == 3 || c == 4 || (c >= 40 && c <= 49) || (c >= 71 && c <= 78) ||
                    (c >= 140 && c <= 147) || (c >= 170 && c <= 178) || (c >= 270 && c <= 289))
                    ds.tag(c, s.tags[i].value());
            }
            ++p_.ndimstyle;
        });
        // Zero viewport entries leaves nvport at 0, which makes fill use the default *Active
        // viewport.
        symbol_entries("VPORT", "8", "AcDbViewportTableRecord", kVportExtras, p_.vports, p_.nvport);
        symbol_entries("VIEW", "6", "AcDbViewTableRecord", kViewExtras, p_.views, p_.nview);
        symbol_entries("UCS", "7", "AcDbUCSTableRecord", kUcsExtras, p_.ucss, p_.nucs);
        p_.ltypes = lt.take();
        p_.dimstyles = ds.take();
        p_.layers = la.take();
        p_.styles = st.take();
        p_.appids = ap.take();
    }

    void blocks() {
        Out br, bl;
        // The order of block_order is kept. Model and paper space, in either spelling, are skipped
        // because the skeleton has their block records and blocks, and blocks without a name are
        // skipped too.
        for (const std::string& key : d_.block_order) {
            const BlockInfo& b = d_.blocks.at(key);
            if (key == "*MODEL_SPACE" || key == "*PAPER_SPACE" || key == "$MODEL_SPACE" ||
                key == "$PAPER_SPACE" || b.name.empty())
                continue;
            const Section& s = d_.sections[b.section];
            const Record& begin = s.records[b.block_record];
            // Handles are taken in this order: block record, BLOCK, the block's entities, ENDBLK.
            const std::string rec = h();
            br.tag(0, "BLOCK_RECORD");
            br.tag(5, rec);
            br.tag(330, "1");
            br.tag(100, "AcDbSymbolTableRecord");
            br.tag(100, "AcDbBlockTableRecord");
            br.tag(2, b.name);
            ++p_.nblockrec;
            // The BLOCK's layer is repeated on the ENDBLK.
            const std::string layer(val(s, begin, 8, "0"));
            bl.tag(0, "BLOCK");
            bl.tag(5, h());
            bl.tag(330, rec);
            bl.tag(100, "AcDbEntity");
            bl.tag(8, layer);
            bl.tag(100, "AcDbBlockBegin");
            bl.tag(2, b.name);
            bl.tag(70, val(s, begin, 70, "0"));
            bl.tag(10, val(s, begin, 10, "0.0"));
            bl.tag(20, val(s, begin, 20, "0.0"));
            bl.tag(30, val(s, begin, 30, "0.0"));
            bl.tag(3, b.name);
            bl.tag(1, val(s, begin, 1));
            // Both owners are the block record, so group 67 cannot move an entity out of its
            // block.
            entities(s, b.first, b.last, rec, rec, bl);
            bl.tag(0, "ENDBLK");
            bl.tag(5, h());
            bl.tag(330, rec);
            bl.tag(100, "AcDbEntity");
            bl.tag(8, layer);
            bl.tag(100, "AcDbBlockEnd");
        }
        p_.block_records = br.take();
        p_.blocks = bl.take();
    }

    // Copies the records in [first, last), bounded by the section's size. VERTEX, SEQEND and
    // ATTRIB are followers: they are owned by the most recent non-follower, such as a POLYLINE or
    // INSERT. Records that already have 100 groups are copied with new handles. Others are rebuilt
    // through their Layout, and a type without one is dropped along with its followers.
    void entities(const Section& s, std::uint32_t first, std::uint32_t last,
                  const std::string& owner, const std::string& paper_owner, Out& o) {
        std::string parent;  // handle of the POLYLINE or INSERT that followers belong to
        bool skipping = false;
        for (std::uint32_t r = first; r < last && r < s.records.size(); ++r) {
            const Record& rec = s.records[r];
            if (rec.deleted) continue;
            const Tag& t0 = s.tags[rec.begin];
            if (t0.code != 0) continue;
            const std::string type(trim(t0.value()));
            const bool follower = type == "VERTEX" || type == "SEQEND" || type == "ATTRIB";
            // Followers of a dropped record are dropped too; the next non-follower ends the
            // skipping.
            if (follower && skipping) continue;
            skipping = false;
            bool paper = false, has_markers = false;
            long long f70 = 0, f71 = 0;
            for (std::uint32_t i = rec.begin; i < rec.end; ++i) {
                const Tag& t = s.tags[i];
                // For group 67 the last occurrence wins.
                if (t.code == 67) paper = trim(t.value()) == "1";
                if (t.code == 100) has_markers = true;
                // `!f70` keeps reading until a non-zero value is found, so the first non-zero 70
                // (and 71) is used; a value that does not parse counts as 0.
                if (t.code == 70 && !f70) f70 = parse_int(t.value()).value_or(0);
                if (t.code == 71 && !f71) f71 = parse_int(t.value()).value_or(0);
            }
            // An old-style VIEWPORT also becomes the parent, so followers after it are owned by
            // it.
            if (!has_markers && type == "VIEWPORT") {
                const std::string handle = h();
                parent = handle;
                viewport(s, rec, handle, paper ? paper_owner : owner, o);
                continue;
            }
            std::optional<Layout> lay;
            if (!has_markers) {
                lay = type == "INSERT"   ? layout_for(type, f70, f71)
                      : type == "VERTEX" ? layout_for(type, 0, f70)
                                         : layout_for(type, f70, 0);
                if (!lay) {  // a type this rebuild does not know: left out
                    skipping = true;
                    continue;
                }
            }
            const std::string handle = h();
            // For example, after a POLYLINE given handle 3A, its VERTEX and SEQEND records get 330
            // 3A. A follower before any parent gets the section owner instead.
            const std::string own =
                follower ? (parent.empty() ? owner : parent) : (paper ? paper_owner : owner);
            if (!follower) parent = handle;
            // Records that already have markers have no Layout, so they keep their type.
            o.tag(0, lay && !lay->rename.empty() ? lay->rename : type);
            o.tag(5, handle);
            o.tag(330, own);
            if (has_markers) {
                bool in_app = false;
                for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i) {
                    const Tag& t = s.tags[i];
                    // The first 102 starting with "{" opens an application group and the next 102
                    // closes it. Everything in between is dropped, as are the old handle and owner
                    // groups, since new ones were written above.
                    if (t.code == 102) {
                        in_app = !in_app && trim(t.value()).starts_with("{");
                        continue;
                    }
                    if (in_app || t.code == 5 || t.code == 330 || t.code == 360) continue;
                    o.tag(t.code, t.value());
                }
                continue;
            }
            o.tag(100, "AcDbEntity");
            for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i)
                if (common_code(s.tags[i].code)) o.tag(s.tags[i].code, s.tags[i].value());
            for (std::size_t k = 0; k < lay->markers.size(); ++k) {
                o.tag(100, lay->markers[k]);
                for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i) {
                    const Tag& t = s.tags[i];
                    // These are excluded from every subclass part. Group 66 is kept only for
                    // INSERT and POLYLINE.
                    if (common_code(t.code) || t.code == 5 || t.code >= 1000 || t.code == 38 ||
                        (t.code == 66 && type != "INSERT" && type != "POLYLINE"))
                        continue;
                    if (lay->place(t.code) != static_cast<int>(k + 1)) continue;
                    // A dimension style not written to the table (or Standard) is replaced with
                    // "Standard".
                    if (type == "DIMENSION" && t.code == 3)
                        o.tag(3, seen_dimstyles_.count(upper(trim(t.value()))) ? t.value()
                                                                               : "Standard");
                    else
                        o.tag(t.code, t.value());
                }
            }
            // Extended data comes last, in its original order, after all subclass parts.
            for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i)
                if (s.tags[i].code >= 1000) o.tag(s.tags[i].code, s.tags[i].value());
        }
    }

    // A viewport of an old drawing's paper space keeps its view in the ACAD application's
    // MVIEW extended data; later versions give it groups of its own.
    void viewport(const Section& s, const Record& rec, const std::string& handle,
                  const std::string& owner, Out& o) {
        // The MVIEW list, in order: its points, reals, integers and frozen layer names.
        std::vector<std::array<std::string_view, 3>> pts;
        // reals and ints are read by position, so a short list leaves later positions to the
        // defaults below.
        std::vector<std::string_view> reals, ints;
        std::vector<std::string_view> frozen;
        // With no MVIEW list both stay at rec.end, and all extended data is copied at the end.
        std::uint32_t mview_begin = rec.end, mview_end = rec.end;
        for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i) {
            if (s.tags[i].code != 1001) continue;
            const bool acad = iequals(trim(s.tags[i].value()), "ACAD");
            std::uint32_t k = i + 1;
            while (k < rec.end && s.tags[k].code != 1001) ++k;
            // Only an ACAD block whose first item is a 1000 of "MVIEW" is read; other
            // applications' blocks are skipped whole.
            if (acad && i + 1 < k && s.tags[i + 1].code == 1000 &&
                iequals(trim(s.tags[i + 1].value()), "MVIEW")) {
                mview_begin = i;
                mview_end = k;
                for (std::uint32_t j = i + 2; j < k; ++j) {
                    const Tag& t = s.tags[j];
                    const auto v = trim(t.value());
                    // A 1010 starts a new point with y and z at "0.0"; the 1020 and 1030 that
                    // follow fill in the most recent point.
                    if (t.code == 1010) pts.push_back({v, "0.0", "0.0"});
                    if (t.code == 1020 && !pts.empty()) pts.back()[1] = v;
                    if (t.code == 1030 && !pts.empty()) pts.back()[2] = v;
                    if (t.code == 1040) reals.push_back(v);
                    if (t.code == 1070) ints.push_back(v);
                    if (t.code == 1003) frozen.push_back(v);
                }
            }
            // The loop's ++i then lands on k, the next 1001 or the end.
            i = k - 1;
        }
        // Returns the k-th real of the list, or def when the list is shorter.
        auto real = [&](std::size_t k, std::string_view def) {
            return k < reals.size() ? reals[k] : def;
        };
        // ints[0] is the version of the list.
        auto flag = [&](std::size_t k) {
            // Returns the k-th integer, or 0 when it is missing or does not parse.
            return k < ints.size() ? parse_int(ints[k]).value_or(0) : 0;
        };
        auto point = [&](std::size_t k, std::array<std::string_view, 3> def) {
            return k < pts.size() ? pts[k] : def;
        };
        // The entity's own 41 is also the fallback for group 45 when the list has no second real.
        const auto height = val(s, rec, 41, "1.0");

        o.tag(0, "VIEWPORT");
        o.tag(5, handle);
        o.tag(330, owner);
        o.tag(100, "AcDbEntity");
        for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i)
            if (common_code(s.tags[i].code)) o.tag(s.tags[i].code, s.tags[i].value());
        o.tag(100, "AcDbViewport");
        o.tag(10, val(s, rec, 10, "0.0"));
        o.tag(20, val(s, rec, 20, "0.0"));
        o.tag(30, val(s, rec, 30, "0.0"));
        o.tag(40, val(s, rec, 40, "1.0"));
        o.tag(41, height);
        o.tag(68, val(s, rec, 68, "1"));
        o.tag(69, val(s, rec, 69, "2"));
        // Each group takes a fixed position in the reals: positions 2 and 3 go to 12 and 22, 8 to
        // 13 go to 13 through 25, and later groups take 4, 5, 6, 1, 7 and 0.
        o.tag(12, real(2, "0.0"));
        o.tag(22, real(3, "0.0"));
        o.tag(13, real(8, "0.0"));
        o.tag(23, real(9, "0.0"));
        o.tag(14, real(10, "10.0"));
        o.tag(24, real(11, "10.0"));
        o.tag(15, real(12, "10.0"));
        o.tag(25, real(13, "10.0"));
        // The second point of the list becomes groups 16, 26, 36 and the first becomes 17, 27, 37.
        const auto dir = point(1, {"0.0", "0.0", "1.0"}), target = point(0, {"0.0", "0.0", "0.0"});
        o.tag(16, dir[0]);
        o.tag(26, dir[1]);
        o.tag(36, dir[2]);
        o.tag(17, target[0]);
        o.tag(27, target[1]);
        o.tag(37, target[2]);
        o.tag(42, real(4, "50.0"));
        o.tag(43, real(5, "0.0"));
        o.tag(44, real(6, "0.0"));
        o.tag(45, real(1, height));
        o.tag(50, real(7, "0.0"));
        o.tag(51, real(0, "0.0"));
        // The third integer, or "100" when the list has fewer than three.
        o.tag(72, ints.size() > 2 ? ints[2] : std::string_view("100"));
        // Frozen layers are written by the handles the LAYER pass recorded; layer 0 maps to the
        // skeleton's 10. Names without a rebuilt layer are left out.
        for (auto name : frozen) {
            auto it = layer_handles_.find(upper(name));
            if (it != layer_handles_.end()) o.tag(331, it->second);
        }
        // Status bits: the view mode (perspective, clipping, UCS follow) as it is, then
        // UCS icon, fast zoom, snap, grid, isometric snap, hidden in plots, isometric plane.
        const long long ucsicon = flag(4);
        // For example, ints {v, 3, x, 1, 3} with the rest 0 give 3 | 32 | 64 | 128 = 227. A ninth
        // integer of 1 or 2 adds 4096 or 8192.
        long long bits = (flag(1) & 31) | ((ucsicon & 1) ? 32 : 0) | ((ucsicon & 2) ? 64 : 0) |
                         (flag(3) ? 128 : 0) | (flag(5) ? 256 : 0) | (flag(6) ? 512 : 0) |
                         (flag(7) ? 1024 : 0) | (flag(9) ? 2048 : 0);
        if (flag(8) == 1) bits |= 4096;
        if (flag(8) == 2) bits |= 8192;
        o.tag(90, std::to_string(bits));
        o.tag(1, "");
        o.tag(281, "0");
        o.tag(71, "1");
        o.tag(74, std::to_string(ucsicon));
        o.lines(
            "110 0.0\n120 0.0\n130 0.0\n111 1.0\n121 0.0\n131 0.0\n112 0.0\n122 1.0\n"
            "132 0.0\n79 0\n146 0.0\n170 0");
        // Other applications' data stays.
        for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i)
            if (s.tags[i].code >= 1000 && (i < mview_begin || i >= mview_end))
                o.tag(s.tags[i].code, s.tags[i].value());
    }

    // All seen_* sets and layer_handles_ use these upper-case keys, so names match regardless of
    // case.
    static std::string upper(std::string_view s) {
        std::string r(s);
        for (char& c : r) c = ascii_upper(c);
        return r;
    }

  public:
    // Public so that upgrade_to_r2000 can read it after run. Each pair is a header variable's name
    // and the index of its group 9 tag in the old HEADER section.
    std::vector<std::pair<std::string, std::size_t>> overrides_;

  private:
    const DocImpl& d_;
    Parts p_;
    // Each h() call takes the current value and advances it; run writes the final value as
    // $HANDSEED.
    std::uint64_t next_ = kFirstFree;
    // The upper-case names written so far. Dimension styles start with STANDARD because the
    // skeleton already has it.
    std::set<std::string> seen_ltypes_, seen_layers_, seen_styles_, seen_appids_,
        seen_dimstyles_{"STANDARD"};
    // Starts with layer 0 mapped to 10, its handle in the skeleton.
    std::map<std::string, std::string> layer_handles_{{"0", "10"}};  // upper-case name -> handle
};

}  // namespace

// The rebuilt text is loaded like any file. The old values of skeleton header variables are then
// set on the new document, followed by a final refresh.
std::unique_ptr<DocImpl> upgrade_to_r2000(const DocImpl& d) {
    Rebuilder rb(d);
    std::string text = rb.run();
    auto out = load(std::move(text));
    // Header values the old drawing had for variables of the skeleton.
    const int hs = d.find_section("HEADER");
    // overrides_ is filled only when the old drawing has a HEADER section, so hs is valid whenever
    // the loop runs.
    for (const auto& [name, at] : rb.overrides_) {
        const Section& s = d.sections[hs];
        std::vector<std::pair<int, std::string>> values;
        // As in header(), a variable's values run up to the next group 9.
        for (std::size_t k = at + 1; k < s.tags.size() && s.tags[k].code != 9; ++k)
            values.emplace_back(s.tags[k].code, std::string(s.tags[k].value()));
        out->set_header(name, values);
    }
    out->refresh();
    return out;
}

}  // namespace detail

// ---- Document ------------------------------------------------------------------------

Document Document::new_drawing_r2000() {
    Document doc(detail::load(detail::new_r2000_text()));
    // Empty: extents at the origin rather than the "nothing yet" values, which readers
    // that scale to the extents would take literally.
    doc.set_extents({0, 0, 0}, {0, 0, 0});
    return doc;
}

// The version must be exactly six characters, "AC" followed by a listed number: "AC1015" gives
// 1015, while "AC1016" or "R2000" throws. For example, AC1012 to AC1024 first rebuilds the drawing
// as AC1015 and then re-encodes its text for AC1021 and later.
void Document::set_acadver(std::string_view ver) {
    static const int known[] = {1009, 1012, 1014, 1015, 1018, 1021, 1024, 1027, 1032};
    ver = trim(ver);
    int target = 0;
    if (ver.size() == 6 && ver.substr(0, 2) == "AC")
        target = detail::parse_int(ver.substr(2)).value_or(0);
    if (std::find(std::begin(known), std::end(known), target) == std::end(known))
        throw Error("DXF: unknown version '" + std::string(ver) + "'");
    int cur = d_->version_num();
    // Versions from AC1015 up can be changed among themselves, but never taken below AC1015.
    if (target < 1015 && cur >= 1015)
        throw Error("DXF: cannot save an R2000 or later drawing as an older version");
    if (cur < 1015 && target >= 1015) {
        // The old document is replaced by the rebuilt one, which is R2000, so the encoding check
        // below starts from 1015.
        d_ = detail::upgrade_to_r2000(*d_);
        cur = 1015;
    }
    // Only a change across AC1021 in either direction re-encodes text; a change such as AC1015 to
    // AC1018 leaves every tag as it is.
    if ((cur >= 1021) != (target >= 1021)) {
        // The text encoding changes: UTF-8 from AC1021 on, the code page before.
        const bool to_utf8 = target >= 1021;
        for (Section& s : d_->sections) {
            for (Tag& t : s.tags) {
                const auto v = t.value();
                // Tags without a byte at or above 0x80 are left as they are, since ASCII reads the
                // same in both encodings.
                if (std::none_of(v.begin(), v.end(), [](char c) { return (c & 0x80) != 0; }))
                    continue;
                // The tags are rewritten before $ACADVER changes, while the header still names the
                // old version.
                const std::string text = d_->decode_bytes(v);
                t = d_->make_tag(t.code, DocImpl::encode(text, to_utf8, d_->codepage));
            }
        }
    }
    // $ACADVER is written last, after any rebuild and re-encoding, and refresh runs once at the
    // end.
    d_->set_header("$ACADVER", {{1, std::string(ver)}});
    d_->refresh();
}

}  // namespace qv::dxf
