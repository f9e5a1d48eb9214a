#!/usr/bin/python3
"""Writes the DXF import fixtures of this folder with Debian's ezdxf.

Run once with the system interpreter (/usr/bin/python3, package
python3-ezdxf) when a fixture has to change; the files are kept in the
repository, so the tests do not need ezdxf. Every file is small and holds
one situation of the import; the expected geometry is in the tests.
"""
import math
import os

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def save(doc, name):
    doc.saveas(os.path.join(HERE, name))


def new(version="R2010"):
    doc = ezdxf.new(version)
    return doc, doc.modelspace()


def square_lines():
    # A 10 x 10 square of four LINEs in shuffled order and direction; the
    # corners miss by 0.005 (half the default linking distance of 0.01).
    doc, msp = new()
    g = 0.005
    msp.add_line((10, 10 + g), (10, 0))      # right side, downwards
    msp.add_line((0, 0), (10 - g, 0))        # bottom
    msp.add_line((0, 10), (0, g))            # left side, downwards
    msp.add_line((10, 10), (0 + g, 10))      # top, leftwards
    save(doc, "square_lines.dxf")
    # The same square with a gap of 0.02 (twice the linking distance) at
    # one corner.
    doc, msp = new()
    msp.add_line((10, 10), (10, 0))
    msp.add_line((0, 0), (10, 0))
    msp.add_line((0, 10), (0, 0.02))
    msp.add_line((10, 10), (0, 10))
    save(doc, "square_gap.dxf")


def arcs():
    # Two ARCs of 180 degrees on one circle (centre 5, 5; radius 5).
    doc, msp = new()
    msp.add_arc((5, 5), 5, 0, 180)
    msp.add_arc((5, 5), 5, 180, 360)
    save(doc, "two_arcs.dxf")


def full_turn_arc():
    # A 100 x 100 plate with a hole drawn as one ARC whose start and end
    # angles are equal: a full circle (centre 50, 50; radius 10).
    doc, msp = new()
    msp.add_lwpolyline([(0, 0), (100, 0), (100, 100), (0, 100)], close=True)
    msp.add_arc((50, 50), 10, 30, 30)
    save(doc, "full_turn_arc.dxf")


def closed_polyline_repeating_first_vertex():
    doc, msp = new()
    msp.add_lwpolyline([(0, 0), (20, 0), (20, 10), (0, 10), (0, 0)], close=True)
    save(doc, "closed_polyline_repeat.dxf")


def open_polyline_joined_to_lines():
    # A slot: an open LWPOLYLINE (a straight edge and a half circle) joined
    # at both ends by LINEs. The LINE comes first in the file, so the chain
    # starts with it and takes the polyline reversed.
    doc, msp = new()
    msp.add_line((0, 10), (0, 0))
    msp.add_lwpolyline([(0, 0, 0), (20, 0, 1), (20, 10, 0)], format="xyb")
    msp.add_line((20, 10), (0, 10))
    save(doc, "open_polyline_arc.dxf")


def inserts():
    # Block "K": a closed 10 x 5 rectangle whose right side is a half circle
    # bulging outwards, drawn from the block's origin.
    doc, msp = new()
    k = doc.blocks.new("K")
    k.add_lwpolyline([(0, 0, 0), (10, 0, 1), (10, 5, 0), (0, 5, 0)], format="xyb", close=True)
    msp.add_blockref("K", (100, 50), dxfattribs={"rotation": 90, "layer": "rotated"})
    msp.add_blockref("K", (200, 0), dxfattribs={"xscale": 2, "yscale": 2, "layer": "scaled"})
    msp.add_blockref("K", (300, 0), dxfattribs={"xscale": -1, "layer": "mirrored"})
    # Same block with base point (5, 5).
    b = doc.blocks.new("B", base_point=(5, 5))
    b.add_lwpolyline([(0, 0), (10, 0), (10, 5), (0, 5)], close=True)
    msp.add_blockref("B", (400, 0), dxfattribs={"layer": "based"})
    save(doc, "inserts.dxf")


def nested_and_self_inserting_blocks():
    doc, msp = new()
    inner = doc.blocks.new("INNER")
    inner.add_circle((0, 0), 1)
    outer = doc.blocks.new("OUTER")
    outer.add_blockref("INNER", (10, 0), dxfattribs={"xscale": 3, "yscale": 3})
    outer.add_lwpolyline([(0, -5), (20, -5), (20, 5), (0, 5)], close=True)
    msp.add_blockref("OUTER", (100, 100), dxfattribs={"rotation": 90})
    # A block that inserts itself.
    loop = doc.blocks.new("LOOP")
    loop.add_circle((0, 0), 2)
    loop.add_blockref("LOOP", (1, 1))
    msp.add_blockref("LOOP", (-50, 0))
    save(doc, "nested_blocks.dxf")


def extrusion():
    # Seen from below: x is mirrored. A CIRCLE at OCS (10, 5) lies at world
    # (-10, 5); an ARC from 0 to 180 degrees about OCS (30, 0) closed by a
    # LINE in world coordinates makes a half disc at world x -25 to -35.
    doc, msp = new()
    down = {"extrusion": (0, 0, -1)}
    msp.add_circle((10, 5), 2, dxfattribs=down)
    msp.add_arc((30, 0), 5, 0, 180, dxfattribs=down)
    msp.add_line((-25, 0), (-35, 0))
    save(doc, "extrusion.dxf")


def splines():
    doc, msp = new()
    # A closed cubic spline through the corners of a square, as a B-spline
    # with a closed control polygon (periodic knots).
    points = [(0, 0), (10, 0), (10, 10), (0, 10)]
    closed = msp.add_spline(dxfattribs={"degree": 3})
    closed.control_points = points + points[:3]
    closed.knots = list(range(len(points) + 3 + 4))
    closed.closed = True
    # An open cubic spline whose ends are joined by a LINE.
    msp.add_open_spline([(100, 0), (110, 10), (120, 10), (130, 0)], degree=3)
    msp.add_line((100, 0), (130, 0))
    # A spline defined by fit points only: left out with a warning.
    s = msp.add_spline(fit_points=[(200, 0), (210, 5), (220, 0)])
    s.control_points = []
    s.knots = []
    save(doc, "splines.dxf")


def nested_squares():
    # Squares 1 to 20, each inside the next, centred on the origin: the
    # outer one is a shape whose hole holds the next shape, and so on.
    doc, msp = new()
    for i in range(1, 21):
        h = i * 5
        msp.add_lwpolyline([(-h, -h), (h, -h), (h, h), (-h, h)], close=True)
    save(doc, "nested_squares.dxf")


def arc_circles():
    # Circles made of arcs: two identical ones and one rotated by 45
    # degrees, all on one circle, plus a smaller one inside. Nesting must
    # end and make one shape per circle that nothing holds.
    doc, msp = new()
    for start in (0, 0, 45):
        msp.add_arc((0, 0), 10, start, start + 180)
        msp.add_arc((0, 0), 10, start + 180, start + 360)
    msp.add_arc((0, 0), 4, 90, 270)
    msp.add_arc((0, 0), 4, 270, 90)
    save(doc, "arc_circles.dxf")


def strip_and_circle():
    # A 100 x 4 strip and a circle of radius 5 at its centre: no vertex of
    # the strip is within 5 of the centre, yet the circle sticks out.
    # Also a square holding a circle holding a smaller square (an island).
    doc, msp = new()
    msp.add_lwpolyline([(0, 0), (100, 0), (100, 4), (0, 4)], close=True)
    msp.add_circle((50, 2), 5)
    msp.add_lwpolyline([(200, 0), (240, 0), (240, 40), (200, 40)], close=True)
    msp.add_circle((220, 20), 15)
    msp.add_lwpolyline([(215, 15), (225, 15), (225, 25), (215, 25)], close=True)
    save(doc, "containment.dxf")


def layers():
    # Entities keep their own layer; a square on "outer" and a smaller one
    # inside it on "inner".
    doc, msp = new()
    doc.layers.add("outer")
    doc.layers.add("inner")
    doc.layers.add("Ebene ä")
    msp.add_lwpolyline([(0, 0), (50, 0), (50, 50), (0, 50)], close=True, dxfattribs={"layer": "outer"})
    msp.add_lwpolyline([(10, 10), (20, 10), (20, 20), (10, 20)], close=True, dxfattribs={"layer": "inner"})
    msp.add_circle((100, 0), 3, dxfattribs={"layer": "Ebene ä"})
    save(doc, "layers.dxf")


def r12_without_layer_table():
    # A minimal R12 file: only an ENTITIES section, no tables at all.
    lines = ["0", "SECTION", "2", "ENTITIES"]
    for (x1, y1, x2, y2) in [(0, 0, 10, 0), (10, 0, 10, 10), (10, 10, 0, 10), (0, 10, 0, 0)]:
        lines += ["0", "LINE", "8", "0", "10", str(x1), "20", str(y1), "30", "0",
                  "11", str(x2), "21", str(y2), "31", "0"]
    lines += ["0", "ENDSEC", "0", "EOF"]
    with open(os.path.join(HERE, "r12_no_layers.dxf"), "w") as f:
        f.write("\n".join(lines) + "\n")


def hostile():
    folder = os.path.join(HERE, "hostile")
    # An LWPOLYLINE claiming 1073741825 vertices: 4 times that overflows an
    # int inside dxflib, which then writes past its array.
    text = ["0", "SECTION", "2", "ENTITIES", "0", "LWPOLYLINE", "8", "0", "90", "1073741825",
            "70", "1", "10", "0", "20", "0", "0"]
    with open(os.path.join(folder, "vertex_count.dxf"), "w") as f:
        f.write("\n".join(text) + "\n")
    # A SPLINE claiming 1073741825 knots and control points.
    text = ["0", "SECTION", "2", "ENTITIES", "0", "SPLINE", "8", "0", "70", "8", "71", "3",
            "72", "1073741825", "73", "1073741825", "74", "0", "0", "ENDSEC", "0", "EOF"]
    with open(os.path.join(folder, "spline_count.dxf"), "w") as f:
        f.write("\n".join(text) + "\n")
    # A LINE at 1e999 (dxflib reads it as the largest double).
    text = ["0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "0", "10", "1e999", "20", "0",
            "11", "10", "21", "0", "0", "ENDSEC", "0", "EOF"]
    with open(os.path.join(folder, "huge_number.dxf"), "w") as f:
        f.write("\n".join(text) + "\n")
    # An INSERT of a block holding one LINE, as an array of a million by a
    # million copies.
    text = ["0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "E", "70", "0", "10", "0", "20", "0",
            "0", "LINE", "8", "0", "10", "0", "20", "0", "11", "1", "21", "0", "0", "ENDBLK", "0", "ENDSEC",
            "0", "SECTION", "2", "ENTITIES", "0", "INSERT", "8", "0", "2", "E", "10", "0", "20", "0",
            "70", "1000000", "71", "1000000", "44", "1", "45", "1", "0", "ENDSEC", "0", "EOF"]
    with open(os.path.join(folder, "insert_array.dxf"), "w") as f:
        f.write("\n".join(text) + "\n")
    # The start of a binary DXF.
    with open(os.path.join(folder, "binary.dxf"), "wb") as f:
        f.write(b"AutoCAD Binary DXF\r\n\x1a\x00" + bytes(range(256)))


if __name__ == "__main__":
    square_lines()
    arcs()
    full_turn_arc()
    closed_polyline_repeating_first_vertex()
    open_polyline_joined_to_lines()
    inserts()
    nested_and_self_inserting_blocks()
    extrusion()
    splines()
    nested_squares()
    arc_circles()
    strip_and_circle()
    layers()
    r12_without_layer_table()
    hostile()
