#!/usr/bin/env python3
"""Checks that no source file includes a header of a folder above its own.

Usage: check_layers.py [source-root]

Every `#include "..."` is resolved to the project header it names (beside the
including file first, then by its name anywhere in the tree) and the header's
folder must be the file's own or one the file's folder may stand on. The
headless folders include no Qt header either. A folder's tests/ belong to the
folder; a tools/ folder inside any folder is a tool and stands on top.
Inside common/save the files stand on one another too (SAVE_ORDER): a file
there may include the headers of its own rank or below, and one the order does
not name fails; its tests/ may include any of them.
Exits 1 and lists every broken include, 0 when all hold.
"""
import os
import re
import sys

# Each folder and the folders below it that it may include, floor by floor.
BELOW = {
    "common": set(),
    "common/save": {"common"},
    "geolib": set(),
    "engine": {"common", "common/save", "geolib"},
    "transform": {"common", "common/save", "geolib", "engine"},
    "drawing/db": {"common", "common/save"},
    "drawing/commands": {"common", "common/save", "drawing/db"},
    "drawing/io": {"common", "common/save", "drawing/db"},
    "deformation": {"common", "common/save", "geolib", "engine", "drawing/db"},
    "wordconv": {"common", "common/save"},
    "desktop": {"common", "common/save"},
    "drawing/ui": {"common", "common/save", "drawing/db", "drawing/commands", "drawing/io", "desktop"},
    "wordconv/app": {"common", "common/save", "wordconv", "desktop"},
    "shell": {"common", "common/save", "geolib", "engine", "transform", "drawing/db", "drawing/commands",
              "drawing/io", "deformation", "wordconv", "desktop", "drawing/ui"},
}
TOP = {"tools", "bench"}  # may include anything
# The files of common/save by their name without its ending, lowest first: why
# a save is refused, who may write what, the walk to a file's folder, the new
# text's files, how a file takes a name, the copies of earlier text, the job,
# and its reading of its data through the folders it holds.
SAVE = "common/save"
SAVE_ORDER = ["savereason", "fileaccess", "savewalk", "newtext", "putname", "earliercopy", "savejob",
              "jobinput", "knownfile"]
HEADLESS = {"common", "common/save", "geolib", "engine", "transform", "drawing/db", "drawing/commands",
            "drawing/io", "deformation", "wordconv"}
FOLDERS = sorted(set(BELOW) | TOP, key=len, reverse=True)
SOURCES = (".h", ".hpp", ".c", ".cc", ".cpp")
SKIP = {"build", "cmake", "scripts"}

QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
QT = re.compile(r"^\s*#\s*include\s*<(Q[A-Za-z]*|Qt[A-Za-z]*/[^>]*)>")


def floor_of(rel):
    """The floor a file (path relative to the root) stands on, or None."""
    parts = rel.split("/")
    if "tools" in parts[:-1]:
        return "tools"
    path = "/".join(parts[:-1])
    for folder in FOLDERS:
        if path == folder or path.startswith(folder + "/"):
            return folder
    return None


def save_rank(rel):
    """The rank of a file standing right in common/save (not its tests/), or
    None for any other file; -1 for one the order does not name."""
    folder, name = os.path.split(rel)
    if folder != SAVE:
        return None
    stem = os.path.splitext(name)[0]
    return SAVE_ORDER.index(stem) if stem in SAVE_ORDER else -1


def sources(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        dirnames[:] = [d for d in dirnames
                       if not d.startswith(".") and not d.startswith("build")
                       and not (rel_dir == "." and d in SKIP)]
        for name in filenames:
            if name.endswith(SOURCES):
                yield os.path.normpath(os.path.join(rel_dir, name)).replace(os.sep, "/")


def check(root):
    files = sorted(sources(root))
    by_name = {}
    for rel in files:
        by_name.setdefault(os.path.basename(rel), []).append(rel)
    faults = []
    for rel in files:
        floor = floor_of(rel)
        if floor is None:
            faults.append(f"{rel}: stands in no known folder")
            continue
        rank = save_rank(rel)
        if rank == -1:
            faults.append(f"{rel}: has no place in the order of {SAVE}/ (SAVE_ORDER)")
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            where = f"{rel}:{number}"
            if floor in HEADLESS and QT.match(line):
                faults.append(f"{where}: {floor}/ has no Qt: {line.strip()}")
                continue
            m = QUOTED.match(line)
            if not m:
                continue
            name = m.group(1)
            beside = os.path.normpath(os.path.join(os.path.dirname(rel), name)).replace(os.sep, "/")
            if os.path.isfile(os.path.join(root, beside)):
                targets = [beside]
            else:
                targets = by_name.get(os.path.basename(name), [])
            for target in targets:
                other = floor_of(target)
                below = save_rank(target)
                if rank is not None and rank >= 0 and below is not None and below > rank:
                    faults.append(f"{where}: {rel} must not include {target}, which stands above it in "
                                  f"{SAVE}/")
                    continue
                if other == floor or floor in TOP or other in BELOW.get(floor, set()):
                    continue
                faults.append(f"{where}: {floor}/ must not include {target} ({other}/)")
    return faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) reach across the floors")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
