#!/usr/bin/env python3
"""Walks the accessible tree of one process through AT-SPI, as a screen reader reads it.

Prints one JSON object: "nodes", every showing element in document order with its depth,
role name, name, description and states; and "tables", each table's size. Exit status 2
when the process has no application on the bus within the time given.
"""
import json
import sys
import time

import pyatspi


def states_of(node):
    names = {pyatspi.STATE_FOCUSED: "focused", pyatspi.STATE_SELECTED: "selected",
             pyatspi.STATE_SHOWING: "showing"}
    s = node.getState()
    return [n for k, n in names.items() if s.contains(k)]


def walk(node, depth, out, tables):
    states = states_of(node)
    if depth > 1 and "showing" not in states:
        return
    role = node.getRoleName()
    out.append({"depth": depth, "role": role, "name": node.name or "",
                "description": node.description or "", "states": states})
    if role == "table":
        try:
            t = node.queryTable()
            tables.append({"name": node.name or "", "rows": t.nRows, "columns": t.nColumns,
                           "first": t.getAccessibleAt(0, 0).name if t.nRows and t.nColumns else ""})
        except NotImplementedError:
            tables.append({"name": node.name or "", "rows": -1, "columns": -1, "first": ""})
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out, tables)


def main():
    pid = int(sys.argv[1])
    deadline = time.monotonic() + float(sys.argv[2]) if len(sys.argv) > 2 else 10
    while True:
        apps = [a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.get_process_id() == pid]
        if apps or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    if not apps:
        print(json.dumps({"error": "no application of process %d on the accessibility bus" % pid}))
        return 2
    nodes, tables = [], []
    walk(apps[0], 0, nodes, tables)
    print(json.dumps({"nodes": nodes, "tables": tables}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
