"""Opens a DXF file with ezdxf and prints what a drawing keeps of it, one line each:
the audit's error count; the text styles (font, height, width factor, flags); the
line types with the style of each text element; the layers (colour, line type, and
whether on, frozen and locked as ezdxf tells from the colour's sign and group 70); the
blocks' and model space's entities in order (kind, layer, line type, colour, a
text's style, an insert's block, columns, rows and spacings).
Run: python3 ezdxf_dump.py <file>"""
import sys

from ezdxf import recover


def number(v):
    return "%.9g" % v


def entity(e):
    d = e.dxf
    s = "%s layer=%s ltype=%s colour=%s" % (e.dxftype(), d.layer, d.get("linetype", "BYLAYER"),
                                            d.get("color", 256))
    if e.dxftype() == "TEXT":
        s += " style=%s text=%s" % (d.get("style", "STANDARD"), d.text)
    elif e.dxftype() == "INSERT":
        s += " block=%s columns=%s rows=%s spacing=%s,%s" % (
            d.name, d.get("column_count", 1), d.get("row_count", 1),
            number(d.get("column_spacing", 0)), number(d.get("row_spacing", 0)))
    return s


doc, auditor = recover.readfile(sys.argv[1])
auditor = doc.audit()
print("ERRORS", len(auditor.errors))
for s in doc.styles:
    d = s.dxf
    print("STYLE %s font=%s height=%s width=%s flags=%s" % (
        d.name.upper(), d.font, number(d.height), number(d.width), d.flags))
for lt in doc.linetypes:
    styles = []
    for tag in lt.pattern_tags.tags if lt.pattern_tags else []:
        if tag.code == 340:
            style = doc.entitydb.get(tag.value)
            styles.append(style.dxf.name.upper() if style is not None else "?")
    print("LTYPE %s text-styles=%s" % (lt.dxf.name, ",".join(styles)))
for layer in doc.layers:
    print("LAYER %s colour=%s ltype=%s on=%d frozen=%d locked=%d" % (
        layer.dxf.name, layer.dxf.color, layer.dxf.linetype, layer.is_on(), layer.is_frozen(),
        layer.is_locked()))
# By name: ezdxf adds blocks of its own (arrow heads) in an order of its own.
for block in sorted(doc.blocks, key=lambda b: b.name):
    if block.name.startswith("*"):
        continue
    print("BLOCK", block.name)
    for e in block:
        print(" ", entity(e))
print("MODEL")
for e in doc.modelspace():
    print(" ", entity(e))
