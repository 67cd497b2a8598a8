# SPDX-License-Identifier: GPL-3.0-or-later
"""The table of the default entries and of what a calculation from them
writes in each entry mode (default-results.tsv), as the C++ tests read it."""


class DefaultResults:
    def __init__(self, path):
        self.entries = {}  # control -> text, in the order the calculation reads them
        self.writes = {0: {}, 1: {}, 2: {}}  # mode -> control -> text, in the order they are written
        with open(path, encoding="utf-8") as table:
            for number, line in enumerate(table, 1):
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                columns = line.split("\t")
                if len(columns) != 3:
                    raise ValueError(f"{path}:{number}: not three columns")
                kind, control, text = columns
                if kind == "entry":
                    self.entries[control] = text
                elif kind in ("0", "1", "2"):
                    self.writes[int(kind)][control] = text
                else:
                    raise ValueError(f"{path}:{number}: unknown kind {kind}")
        # An empty table would let every comparison with it pass.
        if len(self.entries) != 7 or not all(self.writes.values()):
            raise ValueError(f"{path}: seven entries and the writes of three modes expected")
