#!/usr/bin/env python3
"""Fails on an include of src/ that breaks the layers of src/README.md.

The subsystems, bottom to top, are the SUBSYSTEMS list of src/CMakeLists.txt.
An include points down or sideways within its subsystem: never up, never out
of browse/ into another subsystem, never from a core file into a ui/ folder,
and never round a loop of subsystems.

  scripts/check-layers.py              checks the tree
  scripts/check-layers.py --self-test  checks this script on planted includes
"""

import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ORDER = re.compile(r"^\s*set\(SUBSYSTEMS\s+([^)]*)\)", re.MULTILINE)
# Generic: it builds on store/ and base/ only, whatever the order says.
GENERIC = "browse"
BELOW_GENERIC = {"store", "base"}


def subsystem_order(src):
    with open(os.path.join(src, "CMakeLists.txt"), encoding="utf-8") as f:
        match = ORDER.search(f.read())
    if not match:
        raise SystemExit("check-layers: no set(SUBSYSTEMS ...) in src/CMakeLists.txt")
    return match.group(1).split()


def place(path):
    """(subsystem, in ui/) of a path relative to src/, or None outside one."""
    parts = path.split("/")
    if len(parts) < 2:
        return None
    return parts[0], len(parts) > 2 and parts[1] == "ui"


def source_files(src):
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                full = os.path.join(root, name)
                yield os.path.relpath(full, src).replace(os.sep, "/"), full


def loops(edges):
    """The loops of the subsystem graph, each as a list of subsystems."""
    found, state = [], {}

    def visit(node, path):
        state[node] = "open"
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                found.append(path[path.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt, path + [nxt])
        state[node] = "done"

    for node in sorted(edges):
        if node not in state:
            visit(node, [node])
    return found


def check(src):
    """The faults of the tree under `src`, one text each."""
    order = subsystem_order(src)
    rank = {name: i for i, name in enumerate(order)}
    faults, edges = [], {}
    for rel, full in source_files(src):
        here = place(rel)
        if here is None or here[0] not in rank:
            faults.append(f"{rel}: folder not in SUBSYSTEMS of src/CMakeLists.txt")
            continue
        sub, ui = here
        with open(full, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                there = place(target)
                if there is None or there[0] not in rank:
                    continue  # a file of its own folder or a library's
                to, to_ui = there
                where = f"{rel}:{number}: includes {target}"
                if to_ui and not ui:
                    faults.append(f"{where}: a core file includes a window (ui/)")
                if to == sub:
                    continue
                edges.setdefault(sub, set()).add(to)
                if sub == GENERIC and to not in BELOW_GENERIC:
                    faults.append(f"{where}: {GENERIC}/ stays generic, it includes no subsystem")
                elif rank[to] > rank[sub]:
                    faults.append(f"{where}: {to}/ is above {sub}/")
    for loop in loops(edges):
        faults.append("loop of subsystems: " + " -> ".join(loop))
    return faults


def self_test():
    """Plants each kind of fault in a small tree and sees it reported."""
    cases = {
        "clean": ({"base/ui/W.h": '#include "store/S.h"\n#include "base/B.h"\n'}, []),
        "upward": ({"base/B.cpp": '#include "receipts/R.h"\n'}, ["receipts/ is above base/"]),
        "out of browse": (
            {"browse/ui/P.cpp": '#include "referential/F.h"\n'},
            ["browse/ stays generic"],
        ),
        "core into ui": ({"receipts/R.cpp": '  # include "base/ui/M.h"\n'}, ["core file"]),
        "loop": (
            {"entries/E.h": '#include "receipts/R.h"\n', "receipts/R.h": '#include "entries/E.h"\n'},
            ["receipts/ is above entries/", "loop of subsystems: entries -> receipts -> entries"],
        ),
        "unknown folder": ({"extra/X.h": "\n"}, ["folder not in SUBSYSTEMS"]),
    }
    failed = 0
    for name, (files, expected) in cases.items():
        with tempfile.TemporaryDirectory() as src:
            with open(os.path.join(src, "CMakeLists.txt"), "w", encoding="utf-8") as f:
                f.write("set(SUBSYSTEMS store base browse referential entries receipts app)\n")
            for rel, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(src, rel)), exist_ok=True)
                with open(os.path.join(src, rel), "w", encoding="utf-8") as f:
                    f.write(text)
            faults = check(src)
        missing = [e for e in expected if not any(e in fault for fault in faults)]
        if missing or len(faults) != len(expected):
            failed += 1
            print(f"self-test {name}: expected {expected}, got {faults}")
    if failed:
        return 1
    print(f"Layers: the check finds what {len(cases)} planted trees hold")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    faults = check(os.path.normpath(src))
    for fault in faults:
        print(fault)
    if faults:
        print(f"Layers: {len(faults)} fault(s) against the layers of src/README.md")
        return 1
    print("Layers: every include of src/ points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
