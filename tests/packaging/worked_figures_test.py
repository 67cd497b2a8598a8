# SPDX-License-Identifier: GPL-3.0-or-later
"""The worked example of the manual page and of the README ("Les cotes à
l'établi"): every figure with a decimal comma that it states is one that the
calculation gives for the default entries, through the probe, or one that the
woodworker works out from the window's figures as the text says, and each of
those is stated. The meanings the text gives the results are checked against
the calculation too.

usage: worked_figures_test.py --source SOURCE-DIR --probe PROBE --results DEFAULT-RESULTS [CASE]...
(--list prints the cases)"""
import math
import os
import re
import subprocess
import unittest

import cases
from default_results import DefaultResults

TITLE = "Les cotes à l'établi"
# The entries in the order the probe's calc request takes them.
ENTRY_ORDER = ["EditLargeurHaut", "EditLargeurBas", "EditHauteurPravolin", "EdithauteurBarreau",
               "EditEpaisseurTraverse", "EditEpaisseurBarre", "EditAngle"]


def written(value, decimals=1):
    """A figure as the texts write it, with a decimal comma."""
    return f"{value:.{decimals}f}".replace(".", ",")


def number(text):
    return float(text.rstrip("°").replace(",", "."))


def calculated():
    """What the calculation writes for the default entries in the mode of
    both widths, with the comma as the decimal separator."""
    table = DefaultResults(cases.options.results)
    probe = subprocess.run(
        [cases.options.probe], capture_output=True, timeout=30, check=True,
        input=("sep 2C\ncalc 0 " + " ".join(table.entries[c].encode().hex() for c in ENTRY_ORDER) + "\n").encode())
    answers = probe.stdout.decode("ascii").splitlines()
    if answers[0] != "ok" or not answers[1].startswith("ok "):
        raise AssertionError(answers)
    writes = dict(w.split("=") for w in answers[1].split()[1:])
    entries = {control: number(text) for control, text in table.entries.items()}
    return entries, {control: bytes.fromhex(text).decode("latin-1") for control, text in writes.items()}


class WorkedFigures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        entries, results = calculated()
        top, floor = entries["EditLargeurHaut"], entries["EditLargeurBas"]
        height, stretcher_top = entries["EditHauteurPravolin"], entries["EdithauteurBarreau"]
        rail, stretcher = entries["EditEpaisseurTraverse"], entries["EditEpaisseurBarre"]
        tangent = (floor - top) / 2 / height
        splay = math.atan(tangent)
        leg, blue, red = (number(results[c]) for c in ("LabelHauteur", "Label2", "Label3"))
        true_length = height * math.sqrt(1 + 2 * tangent ** 2)
        cls.results = results
        # What each result means, as the text explains it, from the entries.
        cls.meanings = {
            "EditAngle": written(math.degrees(splay)),
            "LabelLargeur1": written(top + 2 * rail * tangent),
            "LabelLargeur2": written(top + 2 * (height - stretcher_top) * tangent),
            "LabelLargeur3": written(top + 2 * (height - stretcher_top + stretcher) * tangent),
            "LabelHauteur": written(height * math.sqrt(1 + tangent ** 2)),
            "Label2": written(90 + math.degrees(splay)) + "°",
            "Label3": written(135 - math.degrees(math.asin(math.cos(splay) / math.sqrt(2)))) + "°",
        }
        # The results, and what the woodworker works out from them.
        cls.figures = {text.rstrip("°") for text in results.values()} | {
            written(tangent, 3),
            written(true_length),
            written(number(written(true_length)) - leg),
            written(math.degrees(math.atan(math.sqrt(2) * tangent))),
            written(180 - blue),
            written(blue - 90),
            written(math.degrees(math.atan(math.sin(splay))), 2),
            written(135 - red),
        }

    def check(self, section):
        self.assertEqual(set(re.findall(r"\d+,\d+", section)), self.figures)

    def test_the_results_mean_what_the_text_says(self):
        self.assertEqual(self.results, self.meanings)

    def test_the_manual_pages_figures_are_the_programs(self):
        with open(os.path.join(cases.options.source, "packaging/Pravolin.1"), encoding="utf-8") as page:
            text = page.read()
        section = re.search(r'^\.SH "' + TITLE.upper() + r'"\n(.*?)^\.SH ', text, re.M | re.S)
        self.assertTrue(section, "no section " + TITLE.upper())
        self.check(section.group(1))

    def test_the_readmes_figures_are_the_programs(self):
        with open(os.path.join(cases.options.source, "README.md"), encoding="utf-8") as readme:
            text = readme.read()
        section = re.search(r"^## " + TITLE + r"\n(.*?)^## ", text, re.M | re.S)
        self.assertTrue(section, "no section " + TITLE)
        self.check(section.group(1))


if __name__ == "__main__":
    cases.main("source", "probe", "results")
