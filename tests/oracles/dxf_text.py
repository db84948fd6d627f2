"""Drawings with text outside ASCII, made and read back by ezdxf.

usage:
  dxf_text.py make OUT.dxf VERSION CODEPAGE EOL NAMES_JSON
        A drawing of VERSION (R12, R2000, R2007, ...) with $DWGCODEPAGE = CODEPAGE and
        line ends EOL ("lf" or "crlf"). NAMES_JSON is a list of names; for each name N
        at index i: a layer N, a TEXT N on it, a block N (holding a line) inserted on
        layer N; and, from R2000 on, a SPLINE on layer N.
  dxf_text.py names IN.dxf
        Prints JSON: version, strict_error (what ezdxf's plain reader says, or null),
        codepage, audit_errors, layers, texts, blocks (without the
        *-blocks), insert_blocks, entity_layers (model space, in order), types and the
        raw bytes of the file as latin-1 text ("raw") for byte checks.
"""
import json
import sys

import ezdxf
from ezdxf import recover
from ezdxf.tools.codepage import toencoding


def make(out, version, codepage, eol, names):
    doc = ezdxf.new(version)
    doc.encoding = toencoding(codepage)  # also written as $DWGCODEPAGE
    msp = doc.modelspace()
    for i, name in enumerate(names):
        doc.layers.add(name)
        msp.add_text(name, dxfattribs={"layer": name, "insert": (0, 10 * i)})
        blk = doc.blocks.new(name)
        blk.add_line((0, 0), (1, 1))
        msp.add_blockref(name, (20, 10 * i), dxfattribs={"layer": name})
        if version != "R12":
            msp.add_spline(
                [(0, 10 * i), (5, 10 * i + 4), (10, 10 * i - 3), (15, 10 * i)],
                dxfattribs={"layer": name},
            )
    doc.saveas(out)
    if eol == "crlf":
        with open(out, "rb") as f:
            data = f.read()
        data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        with open(out, "wb") as f:
            f.write(data)


def names(path):
    # ezdxf's plain reader leaves \U+XXXX escapes as they are (and then rejects them in
    # symbol names); its recovering reader decodes them as CAD programs do.
    strict_error = None
    try:
        ezdxf.readfile(path)
    except Exception as ex:  # noqa: BLE001
        strict_error = f"{type(ex).__name__}: {ex}"
    doc, aud = recover.readfile(path)
    msp = doc.modelspace()
    with open(path, "rb") as f:
        raw = f.read()
    return {
        "version": doc.dxfversion,
        "strict_error": strict_error,
        "codepage": doc.header.get("$DWGCODEPAGE", ""),
        "audit_errors": [f"{e.code}: {e.message}" for e in aud.errors],
        "layers": [layer.dxf.name for layer in doc.layers],
        "texts": [e.dxf.text for e in msp.query("TEXT")],
        "blocks": [b.name for b in doc.blocks if not b.name.startswith("*")],
        "insert_blocks": [e.dxf.name for e in msp.query("INSERT")],
        "entity_layers": [e.dxf.layer for e in msp],
        "types": [e.dxftype() for e in msp],
        "raw": raw.decode("latin-1"),
    }


def main():
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], json.loads(sys.argv[6]))
        return 0
    if sys.argv[1] == "names":
        try:
            print(json.dumps(names(sys.argv[2])))
        except Exception as ex:  # noqa: BLE001
            print(json.dumps({"read_error": f"{type(ex).__name__}: {ex}"}))
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main())
