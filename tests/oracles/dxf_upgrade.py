"""Old-version drawings with dimensions, and the check of their upgraded copies.

usage: dxf_upgrade.py make OUT.dxf
         an R12 drawing: linear, rotated, aligned, radial, diametric, two angular
         and ordinate dimensions (in three dimension styles, one of them missing
         from the table), a 3DLINE and a plain LINE.
       dxf_upgrade.py check IN.dxf OUT.dxf
         prints JSON: read error, audit errors and fixes of OUT, and for IN and OUT the
         dimensions (type, layer, dimension style, the LINE end points and TEXT
         insertion points of their blocks, rounded) and the model-space LINEs."""
import json
import sys

import ezdxf


def r(p):
    return [round(v, 6) for v in p]


def block_geometry(doc, name):
    lines, texts = [], []
    if name in doc.blocks:
        for e in doc.blocks[name]:
            if e.dxftype() == "LINE":
                lines.append(sorted([r(e.dxf.start), r(e.dxf.end)]))
            elif e.dxftype() in ("TEXT", "MTEXT"):
                texts.append(r(e.dxf.insert))
    return sorted(lines), sorted(texts)


def summary(doc):
    msp = doc.modelspace()
    dims = []
    for d in msp.query("DIMENSION"):
        lines, texts = block_geometry(doc, d.dxf.geometry)
        dims.append({"type": d.dimtype, "layer": d.dxf.layer,
                     "dimstyle": d.dxf.get("dimstyle", "Standard"),
                     "lines": lines, "texts": texts})
    dims.sort(key=lambda x: (x["type"], x["lines"]))
    lines = sorted(sorted([r(e.dxf.start), r(e.dxf.end)]) for e in msp.query("LINE"))
    return {"dims": dims, "lines": lines, "types": sorted(e.dxftype() for e in msp)}


def make(path):
    doc = ezdxf.new("R12", setup=True)
    doc.layers.add("DIMS", color=1)
    ds = doc.dimstyles.duplicate_entry("EZDXF", "WIDE")
    ds.dxf.dimtxt = 0.5
    doc.dimstyles.duplicate_entry("EZDXF", "LOST")
    msp = doc.modelspace()
    at = {"layer": "DIMS"}
    msp.add_linear_dim(base=(0, 3), p1=(0, 0), p2=(5, 0), dimstyle="EZDXF",
                       dxfattribs=at).render()
    msp.add_linear_dim(base=(10, 6), p1=(8, 0), p2=(12, 4), angle=30,
                       dimstyle="EZDXF").render()
    aligned = msp.add_aligned_dim(p1=(0, 10), p2=(4, 13), distance=1, dimstyle="WIDE")
    aligned.render()
    aligned.dimension.dxf.dimtype = 1 | 32  # ezdxf stores it as a rotated one
    msp.add_ordinate_x_dim(feature_location=(60, 2), offset=(2, 3), origin=(58, 0),
                           dimstyle="EZDXF").render()
    msp.add_radius_dim(center=(20, 0), radius=3, angle=45, dimstyle="EZDXF").render()
    msp.add_diameter_dim(center=(30, 0), radius=2, angle=30, dimstyle="LOST",
                         dxfattribs=at).render()
    msp.add_angular_dim_2l(base=(45, 5), line1=((40, 0), (48, 0)),
                           line2=((40, 0), (46, 6)), dimstyle="EZDXF").render()
    msp.add_angular_dim_3p(base=(55, 6), center=(50, 0), p1=(56, 0), p2=(50, 6),
                           dimstyle="EZDXF").render()
    msp.add_line((0, -5), (9, -5))
    doc.saveas(path)
    # ezdxf writes no 3DLINE; add one by hand before the end of the entities. And one
    # dimension names a style the drawing lacks.
    with open(path, "r", encoding="cp1252") as f:
        text = f.read()
    assert text.count("\n  3\nLOST\n") == 1
    text = text.replace("\n  3\nLOST\n", "\n  3\nGONE\n")
    extra = "0\n3DLINE\n8\nDIMS\n10\n1.0\n20\n2.0\n30\n3.0\n11\n4.0\n21\n5.0\n31\n6.0\n"
    at_end = text.rindex("0\nENDSEC")
    text = text[:at_end] + extra + text[at_end:]
    with open(path, "w", encoding="cp1252") as f:
        f.write(text)


def check(src, dst):
    out = {"in": summary(ezdxf.readfile(src))}
    try:
        doc = ezdxf.readfile(dst)
    except Exception as ex:  # noqa: BLE001
        print(json.dumps({"read_error": f"{type(ex).__name__}: {ex}"}))
        return 0
    out["out"] = summary(doc)  # before the audit, which could repair or remove
    auditor = doc.audit()
    out["audit_errors"] = [f"{e.code}: {e.message}" for e in auditor.errors]
    out["audit_fixes"] = [f"{e.code}: {e.message}" for e in auditor.fixes]
    out["version"] = doc.dxfversion
    print(json.dumps(out))
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        sys.exit(check(sys.argv[2], sys.argv[3]))
