# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's floors call only downward: each floor's sources include the
floors below it and never one above, the core includes no Qt, and no header
includes itself back through others.

usage: layers_test.py --root SOURCE-TREE [CASE]... (or --list)"""
import pathlib
import re
import unittest

import cases

# Each floor with the floors it may reach into.
FLOORS = {
    "base": set(),
    "calc": {"base"},
    "assets": {"base"},
    "print": {"base"},
    "ui": {"base", "calc", "assets", "print"},
    "app": {"base", "calc", "assets", "print", "ui"},
}
PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)


def sources():
    root = pathlib.Path(cases.options.root)
    for floor in FLOORS:
        for path in sorted((root / floor).glob("*")):
            if path.suffix in (".h", ".cpp"):
                yield floor, path.relative_to(root).as_posix(), path.read_text(encoding="utf-8")


class Layers(unittest.TestCase):
    def test_each_floor_includes_only_the_floors_below_it(self):
        for floor, name, text in sources():
            for included in PROJECT_INCLUDE.findall(text):
                target = included.split("/")[0]
                with self.subTest(file=name, include=included):
                    self.assertIn("/", included, "an include names its floor")
                    self.assertIn(target, FLOORS)
                    if target != floor:
                        self.assertIn(target, FLOORS[floor])

    def test_the_core_and_the_base_use_no_qt(self):
        for floor, name, text in sources():
            if floor in ("calc", "base") and not name.endswith("Latin1.h"):
                for included in SYSTEM_INCLUDE.findall(text):
                    with self.subTest(file=name):
                        self.assertFalse(included.startswith("Q"), included)

    def test_the_program_starts_no_thread_of_its_own(self):
        # One GUI thread: no floor includes a threading facility. (Qt's own
        # threads, for the display's events and the session bus, are Qt's.)
        threading = {"thread", "future", "pthread.h", "QThread", "QThreadPool", "QtConcurrent"}
        for floor, name, text in sources():
            for included in SYSTEM_INCLUDE.findall(text):
                with self.subTest(file=name):
                    self.assertNotIn(included.split("/")[0], threading, included)

    def test_no_include_circle(self):
        graph = {name: {i for i in PROJECT_INCLUDE.findall(text)} for _, name, text in sources()}
        done, on_path = set(), []

        def visit(node):
            if node in on_path:
                self.fail("include circle: " + " -> ".join(on_path[on_path.index(node):] + [node]))
            if node in done or node not in graph:
                return
            on_path.append(node)
            for nxt in sorted(graph[node]):
                visit(nxt)
            on_path.pop()
            done.add(node)

        for node in sorted(graph):
            visit(node)


if __name__ == "__main__":
    cases.main("root")
