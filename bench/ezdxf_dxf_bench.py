"""Reads and writes a DXF file with ezdxf and prints MB/s each way (the comparison
figures of the drawing-file benchmark). Usage: ezdxf_dxf_bench.py <file.dxf>"""
import os
import sys
import tempfile
import time

import ezdxf

path = sys.argv[1]
size_mb = os.path.getsize(path) / 1e6
t0 = time.perf_counter()
doc = ezdxf.readfile(path)
t1 = time.perf_counter()
count = len(doc.modelspace())
with tempfile.TemporaryDirectory() as tmp:
    out = os.path.join(tmp, "out.dxf")
    t2 = time.perf_counter()
    doc.saveas(out)
    t3 = time.perf_counter()
    out_mb = os.path.getsize(out) / 1e6
print(f"ezdxf {ezdxf.__version__}: {count} model-space entities")
print(f"ezdxf read : {size_mb:8.1f} MB in {t1 - t0:7.2f} s = {size_mb / (t1 - t0):7.2f} MB/s")
print(f"ezdxf write: {out_mb:8.1f} MB in {t3 - t2:7.2f} s = {out_mb / (t3 - t2):7.2f} MB/s")
