"""Writes small DXF drawings for the rasteriser tests.

usage: workimage_make_dxf.py KIND OUT.dxf
"""
import math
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
    elif kind.startswith("collapsed_"):
        # A line 100 long, and far from it a block reference that flattens its block.
        msp.add_line((0, 0), (100, 0))
        blk = doc.blocks.new("PART")
        blk.add_circle((0, 0), 5)
        blk.add_line((-5, -5), (5, 5))
        axis = kind[len("collapsed_"):]
        if axis == "nested":
            # Scales that are not zero, but whose product underflows to zero.
            outer = doc.blocks.new("OUTER")
            for ref in (outer.add_blockref("PART", (0, 0)), msp.add_blockref("OUTER", (500, 500))):
                for a in "xyz":
                    ref.dxf.unprotected_set(a + "scale", 1e-200)
        else:
            ref = msp.add_blockref("PART", (500, 500))
            ref.dxf.unprotected_set(axis + "scale", 0)  # ezdxf refuses a zero scale otherwise
    elif kind == "overflow_nested":
        # Three scales of 1e99 in a row, one of them turned, take the inner line's far end
        # beyond the doubles (inf - inf: not a number).
        msp.add_line((0, 0), (100, 0))
        inner = doc.blocks.new("INNER")
        inner.add_line((0, 0), (1e100, 1e100))
        mid = doc.blocks.new("MID")
        mid.add_blockref("INNER", (0, 0), dxfattribs={"xscale": 1e99, "yscale": 1e99})
        outer = doc.blocks.new("OUTER")
        outer.add_blockref("MID", (0, 0), dxfattribs={"xscale": 1e99, "yscale": 1e99})
        msp.add_blockref("OUTER", (50, 0), dxfattribs={"xscale": 1e99, "yscale": 1e99,
                                                        "rotation": 45})
    elif kind == "overflow_ellipse":
        # A circle scaled 1e99 by 1e98 becomes an ellipse whose axes square to infinity.
        msp.add_line((0, 0), (100, 0))
        blk = doc.blocks.new("ROUND")
        blk.add_circle((0, 0), 1e60)
        msp.add_blockref("ROUND", (50, 0), dxfattribs={"xscale": 1e99, "yscale": 1e98})
    elif kind in ("bulge_huge", "bulge_tiny"):
        b = 1e15 if kind == "bulge_huge" else 1e-300
        msp.add_lwpolyline([(0, 0, 0, 0, b), (100, 0), (100, 100)], format="xyseb")
    elif kind == "meshes":
        # A polygon mesh open in both directions, one closed in n (a tube seen from
        # above) and one closed in m; a polyface mesh with hidden edges; a mesh in a
        # rotated, scaled block.
        grid = msp.add_polymesh((4, 5))
        for m in range(4):
            for n in range(5):
                grid.set_mesh_vertex((m, n), (n * 10, m * 8 + (n % 2) * 2, 0))
        tube = msp.add_polymesh((3, 6))
        tube.dxf.flags |= 32  # closed in n
        for m in range(3):
            for n in range(6):
                a, r = math.radians(n * 60 + m * 10), 10 + m * 6
                tube.set_mesh_vertex((m, n), (80 + r * math.cos(a), 20 + r * math.sin(a), m))
        ring = msp.add_polymesh((4, 2))
        ring.dxf.flags |= 1  # closed in m
        for m, (x, y) in enumerate([(0, 60), (20, 50), (40, 60), (20, 80)]):
            ring.set_mesh_vertex((m, 0), (x, y, 0))
            ring.set_mesh_vertex((m, 1), (x + 3, y + 3, 5))
        face = msp.add_polyface()
        face.append_faces([[(60, 50), (90, 50), (90, 70), (60, 70)],
                           [(90, 50), (110, 60), (90, 70)]])
        # Hide the shared edge (90,50)-(90,70) of the quad and of the triangle, and the
        # quad's left edge: negative vertex numbers in the face records.
        records = [v for v in face.vertices if v.is_face_record]
        records[0].dxf.vtx1 = -abs(records[0].dxf.vtx1)
        records[0].dxf.vtx3 = -abs(records[0].dxf.vtx3)
        records[1].dxf.vtx2 = -abs(records[1].dxf.vtx2)
        blk = doc.blocks.new("MESHES")
        m = blk.add_polymesh((2, 3))
        for i in range(2):
            for j in range(3):
                m.set_mesh_vertex((i, j), (j * 5, i * 5, 0))
        msp.add_blockref("MESHES", (120, 10), dxfattribs={"rotation": 30, "xscale": 2,
                                                          "yscale": 2, "zscale": 2})
    elif kind == "circle_line":
        msp.add_circle((0, 0), 5)
        msp.add_line((0, -100), (0, 100))
    else:
        raise SystemExit("unknown kind " + kind)
    doc.saveas(out)


if __name__ == "__main__":
    main()
