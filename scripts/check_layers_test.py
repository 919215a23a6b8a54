#!/usr/bin/env python3
"""Checks that check_layers.py fails a tree with one include across the order,
or with a file of common/save that the order does not name.

Usage: check_layers_test.py [source-root]

Copies the sources of the tree to a temporary folder, checks that the copy
passes as it is, then puts in one bad include at a time, and then one file of
common/save the order leaves out: each must fail the check, naming the file.
Exits 1 when one does not.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_layers  # noqa: E402

# A file and a header it must not include: one above it in common/save.
BAD = [
    ("common/save/fileaccess.cpp", "savejob.h"),
    ("common/save/savewalk.cpp", "earliercopy.h"),
]
# A file of common/save that the order does not name, including one it does.
STRAY = ("common/save/stray.cpp", '#include "savereason.h"\n')


def run(root):
    done = subprocess.run([sys.executable, os.path.join(HERE, "check_layers.py"), root],
                          capture_output=True, text=True)
    return done.returncode, done.stdout


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, ".."))
    wrong = []
    with tempfile.TemporaryDirectory(prefix="qv_layers_") as copy:
        for rel in check_layers.sources(root):
            os.makedirs(os.path.join(copy, os.path.dirname(rel)), exist_ok=True)
            shutil.copyfile(os.path.join(root, rel), os.path.join(copy, rel))
        code, out = run(copy)
        if code != 0:
            print(f"the copy as it is fails the check:\n{out}")
            return 1
        for rel, header in BAD:
            path = os.path.join(copy, rel)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            with open(path, "w", encoding="utf-8") as f:
                f.write(f'#include "{header}"\n' + text)
            code, out = run(copy)
            if code == 0 or f"{rel}:1:" not in out:
                wrong.append(f'{rel} including "{header}" passed the check (exit {code}):\n{out}')
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        rel, text = STRAY
        with open(os.path.join(copy, rel), "w", encoding="utf-8") as f:
            f.write(text)
        code, out = run(copy)
        if code == 0 or f"{rel}: has no place in the order" not in out:
            wrong.append(f"{rel}, which the order does not name, passed the check (exit {code}):\n{out}")
        os.remove(os.path.join(copy, rel))
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
