# SPDX-License-Identifier: GPL-3.0-or-later
"""The probe's line protocol, spoken through its standard input and output.

usage: probe_test.py --probe PROBE --results DEFAULT-RESULTS [CASE]... (or --list)"""
import subprocess
import unittest

import cases
from default_results import DefaultResults

# The entries in the order the probe's calc request takes them.
LINE_LIMIT = 16 << 20  # the longest line the probe answers, in bytes
ENTRY_ORDER = ["EditLargeurHaut", "EditLargeurBas", "EditHauteurPravolin", "EdithauteurBarreau",
               "EditEpaisseurTraverse", "EditEpaisseurBarre", "EditAngle"]


def hexa(text: bytes) -> str:
    return text.hex().upper() if text else "-"


class Probe:
    def __init__(self):
        self.process = subprocess.Popen(
            [cases.options.probe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)

    def ask(self, line: str, ending: str = "\n") -> str:
        self.process.stdin.write((line + ending).encode("ascii"))
        self.process.stdin.flush()
        return self.process.stdout.readline().decode("ascii").rstrip("\n")

    def peak_memory(self) -> int:
        """The most resident memory the probe has held, in bytes (VmHWM)."""
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024
        raise AssertionError("no VmHWM for the probe")

    def close(self):
        self.process.stdin.close()
        code = self.process.wait(timeout=10)
        self.process.stdout.close()
        return code


class ProbeProtocol(unittest.TestCase):
    def setUp(self):
        self.probe = Probe()
        self.assertEqual(self.probe.ask("sep 2E"), "ok")

    def tearDown(self):
        self.assertEqual(self.probe.close(), 0)

    def test_read_answers_the_extended_value_or_the_refusal(self):
        self.assertEqual(self.probe.ask("read " + hexa(b"1")), "value 3FFF8000000000000000")
        self.assertEqual(self.probe.ask("read " + hexa(b"-2.5")), "value C000A000000000000000")
        self.assertEqual(self.probe.ask("read " + hexa(b"-0")), "value 80000000000000000000")
        message = b"'12,5' n'est pas une valeur en virgule flottante correcte"
        self.assertEqual(self.probe.ask("read " + hexa(b"12,5")), "refused " + hexa(message))
        self.assertEqual(self.probe.ask("read -"), "refused " + hexa(b"'' n'est pas une valeur en virgule flottante correcte"))
        self.assertEqual(self.probe.ask("read 2c35"), "refused " + hexa(b"',5' n'est pas une valeur en virgule flottante correcte"))

    def test_separator_changes_both_conversions(self):
        self.assertEqual(self.probe.ask("sep 2C"), "ok")
        self.assertEqual(self.probe.ask("read " + hexa(b",5")), "value 3FFE8000000000000000")
        self.assertEqual(self.probe.ask("write 4001A000000000000000 5 1"), "text " + hexa(b"5,0"))

    def test_write_follows_the_decimal_rules(self):
        cases = [
            ("3FFF8000000000000000", 5, 1, b"1.0"),
            ("7FFF8000000000000000", 5, 1, b"INF"),
            ("FFFF8000000000000000", 3, 1, b"-INF"),
            ("FFFFC000000000000000", 3, 1, b"NAN"),
            ("80000000000000000000", 5, 1, b"0.0"),
            ("400FF120000000000000", 5, 1, b"1.2346E5"),  # 123456
            # not a number the processor accepts (an unnormal): no crash
            ("3FFF0000000000000001", 5, 1, b"NAN"),
        ]
        for value, precision, digits, text in cases:
            self.assertEqual(self.probe.ask(f"write {value} {precision} {digits}"), "text " + hexa(text), value)

    def test_key_and_pick(self):
        self.assertEqual(self.probe.ask("key 2C"), "key 2E")
        self.assertEqual(self.probe.ask("key 3b"), "key 3B")
        self.assertEqual(self.probe.ask("pick 2C"), "ok 2C")
        self.assertEqual(self.probe.ask("pick -"), "ok 2E")
        self.assertEqual(self.probe.ask("pick 2C2C"), "ok 2E")

    def test_calc_outcomes(self):
        table = DefaultResults(cases.options.results)
        entries = " ".join(hexa(table.entries[name].encode("latin-1")) for name in ENTRY_ORDER)
        for mode, writes in table.writes.items():
            self.assertEqual(self.probe.ask(f"calc {mode} " + entries),
                             "ok " + " ".join(f"{name}={hexa(text.encode('latin-1'))}" for name, text in writes.items()),
                             mode)
        refused = " ".join(hexa(t) for t in [b"400", b"", b"800", b"200", b"60", b"40", b"7"])
        self.assertEqual(self.probe.ask("calc 1 " + refused), "refus")
        zero = " ".join(hexa(t) for t in [b"400", b"600", b"0", b"200", b"60", b"40", b"7"])
        self.assertEqual(self.probe.ask("calc 0 " + zero),
                         "erreur " + hexa("Division par zéro en virgule flottante".encode("latin-1")))

    def test_survives_any_input(self):
        nasty = [
            "", " ", "read", "read zz", "read 123", "write 3FFF 5 1", "write 3FFF8000000000000000 x 1",
            "calc 0", "calc 9 - - - - - - -", "calc 0 - - - - - - - - -", "sep", "sep 2", "key 2C2C",
            "pick", "hello world", "read " + "31" * 500000, "read " + "7" * 1000001,
            "write 3FFF8000000000000000 99999999999 -5", "calc 0 " + " ".join(["31" * 100000] * 7),
        ]
        for line in nasty:
            answer = self.probe.ask(line)
            self.assertTrue(answer.split(" ")[0] in ("error", "value", "refused", "text", "ok", "key", "refus",
                                                     "erreur"), (line[:40], answer[:80]))
        self.assertEqual(self.probe.ask("read 300"), "error bad text")
        self.assertEqual(self.probe.ask("hello"), "error unknown request or wrong number of arguments")
        self.assertEqual(self.probe.ask("read 31"), "value 3FFF8000000000000000")

    def test_a_line_past_the_limit_is_refused_and_not_kept(self):
        # 50 MiB of one line goes through in bounded memory.
        self.assertEqual(self.probe.ask("read " + "31" * (25 << 20)), "error line too long")
        self.assertEqual(self.probe.ask("read 31"), "value 3FFF8000000000000000")
        self.assertLess(self.probe.peak_memory(), 64 << 20)
        # The limit is on the bytes before the LF; a CR before it is not counted.
        for size, ending, answer in [(LINE_LIMIT, "\n", "error bad text"),
                                     (LINE_LIMIT, "\r\n", "error bad text"),
                                     (LINE_LIMIT + 1, "\n", "error line too long")]:
            line = "read " + "7" * (size - len("read "))
            self.assertEqual(self.probe.ask(line, ending), answer, (size, ending))
            self.assertEqual(self.probe.ask("read 31"), "value 3FFF8000000000000000")

if __name__ == "__main__":
    cases.main("probe", "results")
