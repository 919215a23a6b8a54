"""Opens a DXF file with ezdxf, audits it and prints the audit's error count and the
number of model-space entities of each kind, one "KIND count" line each."""
import sys

import ezdxf
from ezdxf import recover

doc, auditor = recover.readfile(sys.argv[1])
auditor = doc.audit()
print("ERRORS", len(auditor.errors))
for e in auditor.errors:
    print("#", e.code, e.message, file=sys.stderr)
counts = {}
for e in doc.modelspace():
    counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
for kind in sorted(counts):
    print(kind, counts[kind])
