#!/usr/bin/python3
"""Prints the body of a .docx as lines that a test can read without an XML parser.

  P|<align>|<text>                    a paragraph of the body (outside tables)
  T|<rows>|<cols>                     a table starts
  S|<r1>|<c1>|<r2>|<c2>               a merged block of more than one grid cell
  C|<r>|<c>|<align>|<bold>|<text>     the top-left grid cell of each cell
  B|<r>|<c>|<top>|<bottom>|<left>|<right>   the border styles a cell sets itself
  W|<c>|<twips>                       the width of grid column c as its first cell gives it
  E                                   the table ends

Rows and columns count from 1. Alignment: 0 left, 1 centred, 2 right, - unset.
Texts: TAB as \\t, line breaks inside one cell or paragraph as \\n.
Exit status 3 when python-docx is missing, so the caller can skip.
"""
import sys

try:
    import docx
    from docx.oxml.ns import qn
except ImportError:
    sys.stderr.write("python-docx is not installed\n")
    sys.exit(3)

ALIGN = {"left": "0", "start": "0", "center": "1", "right": "2", "end": "2", "both": "0"}


def esc(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "").replace("\n", "\\n")


def p_align(p):
    jc = p._p.find(qn("w:pPr") + "/" + qn("w:jc"))
    return ALIGN.get(jc.get(qn("w:val")), "?") if jc is not None else "-"


def p_text(p):
    # Run texts with their TABs and breaks, in order.
    out = []
    for r in p._p.iter(qn("w:r")):
        for child in r:
            if child.tag == qn("w:t"):
                out.append(child.text or "")
            elif child.tag == qn("w:tab"):
                out.append("\t")
            elif child.tag in (qn("w:br"), qn("w:cr")):
                out.append("\n")
    return "".join(out)


def bold(p):
    runs = list(p._p.iter(qn("w:r")))
    if not runs:
        return "-"
    for r in runs:
        b = r.find(qn("w:rPr") + "/" + qn("w:b"))
        if b is None or b.get(qn("w:val")) in ("0", "false"):
            return "0"
    return "1"


def cell_lines(table):
    cells = table._cells
    cols = table._column_count
    rows = len(cells) // cols if cols else 0
    out = ["T|%d|%d" % (rows, cols)]
    blocks = {}
    for i, cell in enumerate(cells):
        r, c = divmod(i, cols)
        b = blocks.setdefault(id(cell._tc), [r, c, r, c, cell])
        b[2], b[3] = max(b[2], r), max(b[3], c)
    for r1, c1, r2, c2, _ in sorted(blocks.values(), key=lambda b: (b[0], b[1])):
        if (r1, c1) != (r2, c2):
            out.append("S|%d|%d|%d|%d" % (r1 + 1, c1 + 1, r2 + 1, c2 + 1))
    for r1, c1, r2, c2, cell in sorted(blocks.values(), key=lambda b: (b[0], b[1])):
        paras = cell.paragraphs
        text = "\n".join(p_text(p) for p in paras)
        out.append("C|%d|%d|%s|%s|%s" % (r1 + 1, c1 + 1, p_align(paras[0]) if paras else "-",
                                          bold(paras[0]) if paras else "-", esc(text)))
        borders = cell._tc.find(qn("w:tcPr") + "/" + qn("w:tcBorders"))
        if borders is not None:
            vals = []
            for side in ("top", "bottom", "left", "right"):
                e = borders.find(qn("w:" + side))
                if e is None:
                    e = borders.find(qn("w:" + {"left": "start", "right": "end"}.get(side, side)))
                vals.append(e.get(qn("w:val")) if e is not None else "-")
            out.append("B|%d|%d|%s" % (r1 + 1, c1 + 1, "|".join(vals)))
    seen = set()
    for i, cell in enumerate(cells):
        c = i % cols
        if c in seen:
            continue
        tcw = cell._tc.find(qn("w:tcPr") + "/" + qn("w:tcW"))
        if tcw is not None and tcw.get(qn("w:type")) in (None, "dxa") and cell._tc.grid_span == 1:
            seen.add(c)
            out.append("W|%d|%s" % (c + 1, tcw.get(qn("w:w"))))
    out.append("E")
    return out


def main():
    document = docx.Document(sys.argv[1])
    body = document.element.body
    lines = []
    tables = iter(document.tables)
    paragraphs = iter(document.paragraphs)
    for child in body:
        if child.tag == qn("w:p"):
            p = next(paragraphs)
            lines.append("P|%s|%s" % (p_align(p), esc(p_text(p))))
        elif child.tag == qn("w:tbl"):
            lines.extend(cell_lines(next(tables)))
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
