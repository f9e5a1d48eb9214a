"""Draws a DXF file as a PNG picture with ezdxf's drawing add-on:
render_dxf.py <file.dxf> <picture.png>. The picture shows what a reader
other than the program's own makes of the file."""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import ezdxf  # noqa: E402
from ezdxf.addons.drawing import Frontend, RenderContext  # noqa: E402
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend  # noqa: E402


def main():
    doc = ezdxf.readfile(sys.argv[1])
    figure = plt.figure(figsize=(12, 8))
    axes = figure.add_axes([0, 0, 1, 1])
    Frontend(RenderContext(doc), MatplotlibBackend(axes)).draw_layout(doc.modelspace(), finalize=True)
    figure.savefig(sys.argv[2], dpi=100)
    return 0


if __name__ == "__main__":
    sys.exit(main())
