"""Reads every DXF file in the folder with ezdxf and audits it.

Passes when there is at least one file and every file reads, its audit finds
no error and mends nothing, its handles are unique and below $HANDSEED, and every polyline's
bulges are finite and at most 1 in size (arcs of more than half a circle are
written as two halves), and the header's $EXTMIN and $EXTMAX hold every
polyline and circle.
"""
import math
import pathlib
import sys

import ezdxf
import ezdxf.bbox


def file_handles(path):
    """The handles the file gives (groups 5 and 105), as written; ezdxf
    adds objects of its own once it has read a file."""
    lines = path.read_text(encoding="utf-8").split("\n")
    pairs = list(zip(lines[0::2], lines[1::2]))
    handles = []
    for k, (code, value) in enumerate(pairs):
        if code.strip() in ("5", "105") and not (k > 0 and pairs[k - 1] == ("9", "$HANDSEED")):
            handles.append(value.strip())
    return handles


def check(path):
    problems = []
    doc = ezdxf.readfile(path)
    seed = int(doc.header["$HANDSEED"], 16)
    seen = set()
    for handle in file_handles(path):
        if handle in seen:
            problems.append("handle %s used twice" % handle)
        seen.add(handle)
        if int(handle, 16) >= seed:
            problems.append("handle %s not below $HANDSEED %x" % (handle, seed))
    auditor = doc.audit()
    problems += ["audit: %s" % e.message for e in auditor.errors]
    problems += ["audit had to mend: %s" % f.message for f in auditor.fixes]
    if not 0 <= doc.header.get("$INSUNITS", 0) <= 6:
        problems.append("$INSUNITS %s" % doc.header["$INSUNITS"])
    for polyline in doc.modelspace().query("LWPOLYLINE"):
        for x, y, bulge in polyline.get_points("xyb"):
            if not all(math.isfinite(v) for v in (x, y, bulge)) or abs(bulge) > 1 + 1e-9:
                problems.append("polyline %s: vertex (%s, %s) bulge %s" % (polyline.dxf.handle, x, y, bulge))
    problems += extents_problems(doc)
    return problems


def extents_problems(doc):
    """The header's extents must hold the drawn outlines, and be no larger
    than what the file holds (texts aside, whose size a reader guesses)."""
    drawn = ezdxf.bbox.extents(doc.modelspace().query("LWPOLYLINE CIRCLE"))
    if not drawn.has_data:
        return []
    low = doc.header["$EXTMIN"]
    high = doc.header["$EXTMAX"]
    tolerance = 1e-6 + 1e-4 * max(drawn.size.x, drawn.size.y)
    inside = all(low[k] <= drawn.extmin[k] + tolerance and drawn.extmax[k] <= high[k] + tolerance for k in (0, 1))
    if not inside:
        return ["extents (%s) .. (%s) do not hold the drawing's box %s .. %s" % (low, high, drawn.extmin, drawn.extmax)]
    if not doc.modelspace().query("TEXT"):
        if not all(abs(low[k] - drawn.extmin[k]) <= tolerance and abs(high[k] - drawn.extmax[k]) <= tolerance
                   for k in (0, 1)):
            return ["extents (%s) .. (%s) are not the drawing's box %s .. %s" % (low, high, drawn.extmin, drawn.extmax)]
    return []


def main():
    folder = pathlib.Path(sys.argv[1])
    files = sorted(folder.glob("*.dxf")) if folder.is_dir() else []
    if not files:
        print("no DXF files in %s" % folder)
        return 1
    failed = 0
    for path in files:
        problems = check(path)
        print("%s: %s" % (path.name, "ok" if not problems else "FAILED"))
        for p in problems:
            print("   ", p)
        failed += bool(problems)
    print("%d files, %d failed (ezdxf %s)" % (len(files), failed, ezdxf.__version__))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
