"""Writes small DXF drawings for the rasteriser tests.

usage: workimage_make_dxf.py KIND OUT.dxf
"""
import sys

import ezdxf


def main():
    kind, out = sys.argv[1], sys.argv[2]
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    if kind == "mixed":
        msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (100, 0), (100, 60), (0, 60)], format="xyseb",
                           close=True)
        msp.add_circle((50, 30), 20)
        msp.add_arc((50, 30), 25, 200, 340)
        msp.add_ellipse((150, 30), major_axis=(30, 10), ratio=0.4, start_param=0, end_param=4)
        msp.add_spline([(0, 100), (40, 140), (80, 90), (120, 150)])
        blk = doc.blocks.new("PART")
        blk.add_circle((0, 0), 5)
        blk.add_line((-5, -5), (5, 5))
        msp.add_blockref("PART", (160, 100), dxfattribs={"xscale": 2, "yscale": 1, "rotation": 30})
        m = msp.add_blockref("PART", (20, 180), dxfattribs={"xscale": -1})
        msp.add_blockref("PART", (60, 180)).grid(size=(2, 3), spacing=(15, 20))
        msp.add_arc((150, 170), 10, 0, 90, dxfattribs={"extrusion": (0, 0, -1)})
    elif kind == "hline":
        msp.add_line((0, 0), (10, 0))
    elif kind == "text_only":
        msp.add_text("hello", dxfattribs={"height": 5})
    elif kind == "self_insert":
        blk = doc.blocks.new("LOOP")
        blk.add_line((0, 0), (1, 1))
        blk.add_blockref("LOOP", (2, 2))
        msp.add_line((0, 0), (10, 10))
        msp.add_blockref("LOOP", (5, 0))
    elif kind == "circle_line":
        msp.add_circle((0, 0), 5)
        msp.add_line((0, -100), (0, 100))
    else:
        raise SystemExit("unknown kind " + kind)
    doc.saveas(out)


if __name__ == "__main__":
    main()
