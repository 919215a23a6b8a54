"""Writes the DXF fixtures made by another writer (ezdxf): ASCII R12, ASCII R2000 and
binary R12, each with layers, a line type, a style, a block with an attribute
definition, and LINE, POINT, CIRCLE, ARC, TEXT, INSERT (with attributes), POLYLINE and,
in R2000, LWPOLYLINE and XDATA; binary R2000 (a layout the reader does not take); and
ASCII R2010, whose texts are UTF-8 (Vietnamese, and a letter TCVN3 cannot hold); and
ASCII R2000 with entities of every kind in line types of their own and texts in a style;
and ASCII R12 with layers frozen, locked, off and frozen in new viewports.
Run: python3 make_foreign_fixtures.py <folder>"""
import os
import sys

import ezdxf


def fill(doc, modern):
    doc.layers.new("WALLS", dxfattribs={"color": 1})
    off = doc.layers.new("HIDDEN_OFF", dxfattribs={"color": 5})
    off.off()
    doc.linetypes.new("DASH2", dxfattribs={"description": "Dash __ __", "pattern": [0.75, 0.5, -0.25]})
    doc.styles.new("ROMAN", dxfattribs={"font": "romans.shx"})
    blk = doc.blocks.new("MARK", base_point=(1, 1))
    blk.add_circle((0, 0), 0.5)
    blk.add_attdef("NAME", (0.6, 0), dxfattribs={"height": 0.25, "prompt": "Point name"})
    msp = doc.modelspace()
    msp.add_line((0, 0, 0), (10, 5, 1), dxfattribs={"layer": "WALLS", "linetype": "DASH2"})
    msp.add_point((3, 4, 5), dxfattribs={"color": 3})
    msp.add_circle((1, 2), 3, dxfattribs={"layer": "HIDDEN_OFF"})
    msp.add_arc((0, 0), 10, 0, 90)
    msp.add_text("Hello", dxfattribs={"height": 2, "rotation": 45, "style": "ROMAN", "insert": (5, 6)})
    t = msp.add_text("Mid", dxfattribs={"height": 1, "halign": 1, "valign": 2})
    t.set_pos((7, 8), align="MIDDLE_CENTER")
    ref = msp.add_blockref("MARK", (20, 20), dxfattribs={"xscale": 2, "yscale": 3, "rotation": 30})
    ref.add_auto_attribs({"NAME": "P1"})
    msp.add_polyline2d([(0, 0), (5, 0), (5, 5)], close=True)
    if modern:
        msp.add_lwpolyline([(0, 0), (1, 0), (1, 1)], close=True)
        line = msp.add_line((1, 1), (2, 2))
        line.set_xdata("QUORVIL", [(1000, "note"), (1040, 2.5), (1070, 7), (1071, 123456)])
        doc.appids.new("QUORVIL")


def vietnamese(doc):
    doc.layers.new("Đường")
    msp = doc.modelspace()
    msp.add_text("Mốc GPS Ω", dxfattribs={"layer": "Đường", "insert": (1, 2)})


def linetypes(doc):
    """Layer A; lines, circles, arcs, points, texts and inserts in HIDDEN, DASHED and
    CONTINUOUS, colour 1; texts in style VN; a line type whose text element is in VN."""
    doc.layers.new("A", dxfattribs={"color": 3})
    doc.linetypes.new("HIDDEN", dxfattribs={"description": "Hidden __ __", "pattern": [0.375, 0.25, -0.125]})
    doc.linetypes.new("DASHED", dxfattribs={"description": "Dashed __  __", "pattern": [0.75, 0.5, -0.25]})
    doc.styles.new("VN", dxfattribs={"font": ".VnTime", "height": 0, "width": 0.8})
    doc.linetypes.new("GASVN", dxfattribs={"description": "Gas ----GAS----", "length": 0.95,
                                           "pattern": 'A,.5,-.2,["GAS",VN,S=.1,U=0.0,X=-0.1,Y=-.05],-.25'})
    blk = doc.blocks.new("B1", base_point=(0, 0))
    blk.add_line((0, 0), (1, 1))
    msp = doc.modelspace()
    for k, lt in enumerate(["HIDDEN", "DASHED", "CONTINUOUS"]):
        a = {"layer": "A", "linetype": lt, "color": 1}
        msp.add_line((k, 0), (k + 1, 1), dxfattribs=a)
        msp.add_circle((k, 5), 1, dxfattribs=a)
        msp.add_arc((k, 10), 2, 0, 90, dxfattribs=a)
        msp.add_point((k, 15), dxfattribs=a)
        msp.add_text("T%d" % k, dxfattribs=dict(a, style="VN", height=1, insert=(k, 20)))
        msp.add_blockref("B1", (k, 25), dxfattribs=a)
    msp.add_line((0, 30), (5, 30), dxfattribs={"layer": "A", "linetype": "GASVN", "color": 1})


def layer_states(doc):
    """Layers in the states group 70 and the colour's sign give: frozen in new viewports
    only (2), frozen (1), locked (4), all three and off, referenced (64); a line on each."""
    doc.layers.new("VP_FROZEN", dxfattribs={"color": 1, "flags": 2})
    doc.layers.new("FROZEN", dxfattribs={"color": 2}).freeze()
    doc.layers.new("LOCKED", dxfattribs={"color": 3}).lock()
    every = doc.layers.new("ALL_OFF", dxfattribs={"color": 4, "flags": 2})
    every.freeze()
    every.lock()
    every.off()
    doc.layers.new("REFERENCED", dxfattribs={"color": 5, "flags": 64})
    msp = doc.modelspace()
    for k, name in enumerate(["VP_FROZEN", "FROZEN", "LOCKED", "ALL_OFF", "REFERENCED"]):
        msp.add_line((k, 0), (k, 1), dxfattribs={"layer": name})


out = sys.argv[1]
for name, version, fmt in [("ezdxf_r12.dxf", "R12", "asc"), ("ezdxf_r2000.dxf", "R2000", "asc"),
                           ("ezdxf_r12_bin.dxf", "R12", "bin"), ("ezdxf_r2000_bin.dxf", "R2000", "bin")]:
    doc = ezdxf.new(version)
    fill(doc, version != "R12")
    doc.saveas(os.path.join(out, name), fmt=fmt)
doc = ezdxf.new("R2000")
linetypes(doc)
doc.saveas(os.path.join(out, "ezdxf_linetypes.dxf"))
doc = ezdxf.new("R2010")
vietnamese(doc)
doc.saveas(os.path.join(out, "ezdxf_r2010_utf8.dxf"))
doc = ezdxf.new("R12")
layer_states(doc)
doc.saveas(os.path.join(out, "ezdxf_layer_states.dxf"))
