# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program on an X display, used as a person would and read as a
screen reader does: every field and figure is named over AT-SPI, the default
entries typed with the keyboard and the calculator clicked give the results
of the first mode, the mode group switches which fields are entries, and
Alt+F ends the program with exit code 0.

usage: xvfb_calcul_test.py --program PROGRAM --capture CAPTURE-TOOL --out OUTPUT-DIR
                           --results DEFAULT-RESULTS [CASE]...
(on a 1024x768 display, with a session bus; --list prints the cases)"""
import os
import unittest

import pyatspi

import accessible
import cases
import xwindow
from default_results import DefaultResults

FIELDS = {  # role -> (control, place in the client area)
    "Largeur haute": ("EditLargeurHaut", (288, 48, 57, 21)),
    "Largeur basse": ("EditLargeurBas", (288, 560, 57, 21)),
    "Hauteur du pravolin": ("EditHauteurPravolin", (520, 304, 57, 21)),
    "Hauteur du dessus de la barre B": ("EdithauteurBarreau", (568, 456, 57, 21)),
    "Hauteur de la traverse A": ("EditEpaisseurTraverse", (40, 120, 57, 21)),
    "Hauteur de la barre B": ("EditEpaisseurBarre", (24, 392, 57, 21)),
}
ANGLE_FIELD = "Angle d'écartement des pieds"
FIGURES = {  # control -> what its figure measures
    "LabelLargeur1": "Largeur intérieure sous la traverse A",
    "LabelLargeur2": "Largeur intérieure au-dessus de la barre B",
    "LabelLargeur3": "Largeur intérieure sous la barre B",
    "LabelHauteur": "Longueur d'un pied",
    "Label2": "Angle entre le pied et la traverse",
    "Label3": "Angle composé",
}
UNITS = {"Label2": "", "Label3": ""}  # the angles' texts carry their unit; the lengths are in mm


def heard(control, text):
    """A figure's name as a screen reader reads it: what it measures, its value, its unit."""
    return "%s : %s%s" % (FIGURES[control], text, UNITS.get(control, " mm"))
CALCULATOR = (88, 3, 25, 25)
MODE_1 = (680, 110, 215, 55)


def centre(origin, rect):
    return origin[0] + rect[0] + rect[2] // 2, origin[1] + rect[1] + rect[3] // 2


class ProgramOverAtSpi(unittest.TestCase):
    def setUp(self):
        self.table = DefaultResults(cases.options.results)
        self.process = xwindow.start(cases.options.program, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.addCleanup(xwindow.end, self.process)
        window = xwindow.find_window(self.process)
        xwindow.focus(window)
        self.origin = xwindow.geometry(window)

    def read_tree(self):
        app = xwindow.wait_for(accessible.application, 20, "the program on the accessibility bus")
        self.fields = accessible.by_name(app, pyatspi.ROLE_TEXT)
        self.labels = accessible.by_description(app, pyatspi.ROLE_LABEL)

    def text(self, role):
        return accessible.text_of(self.fields[role])

    def type_into(self, role, text):
        xwindow.click(*centre(self.origin, FIELDS[role][1]))
        xwindow.keys("ctrl+a", "BackSpace")
        xwindow.wait_for(lambda: self.text(role) == "", 5, "an empty " + role)
        xwindow.type_text(text)

    def test_every_field_and_figure_is_named(self):
        self.read_tree()
        self.assertEqual(set(self.fields), set(FIELDS) | {ANGLE_FIELD})
        self.assertLessEqual(set(FIGURES.values()), set(self.labels))
        for measure in FIGURES.values():
            if "Angle" not in measure:
                self.assertEqual(self.labels[measure].name, measure + " : Calcul")

    def test_the_default_entries_typed_give_the_first_modes_results(self):
        self.read_tree()
        entries = self.table.entries
        # The floor width typed with a comma, which becomes the separator of the C locale.
        typed = {role: entries[control] + (",0" if control == "EditLargeurBas" else "")
                 for role, (control, _) in FIELDS.items()}
        for role, text in typed.items():
            self.type_into(role, text)
        xwindow.wait_for(lambda: self.text("Largeur basse") == typed["Largeur basse"].replace(",", "."), 5,
                         "the floor width typed")
        for role, text in typed.items():
            self.assertEqual(self.text(role), text.replace(",", "."), role)

        xwindow.click(*centre(self.origin, CALCULATOR))
        height = self.labels[FIGURES["LabelHauteur"]]
        xwindow.wait_for(lambda: not height.name.endswith("Calcul"), 10, "the results")
        writes = self.table.writes[0]
        self.assertEqual(set(writes), set(FIGURES) | {"EditAngle"})  # every write is checked below
        self.assertEqual({c: self.labels[FIGURES[c]].name for c in FIGURES},
                         {c: heard(c, writes[c]) for c in FIGURES})
        self.assertEqual(accessible.text_of(self.fields[ANGLE_FIELD]), writes["EditAngle"])
        xwindow.capture(cases.options.capture, os.path.join(cases.options.out, "pravolin-calcul.png"), self.origin)

        # Mode 1: the floor width becomes computed and keeps its text.
        xwindow.click(*centre(self.origin, MODE_1))
        xwindow.wait_for(lambda: not accessible.enabled(self.fields["Largeur basse"]), 5,
                         "the floor width to become computed")
        self.assertTrue(accessible.enabled(self.fields[ANGLE_FIELD]))
        self.assertTrue(accessible.enabled(self.fields["Largeur haute"]))
        self.assertEqual(self.text("Largeur basse"), typed["Largeur basse"].replace(",", "."))

    def test_every_text_item_of_every_field_answers_at_once(self):
        """Every boundary at every offset, the end of the text included, of
        every field, one of them empty and one of two words: each answer comes
        at once and is the text of its span. (Qt 6.4 answers no request by
        granularity.)"""
        self.read_tree()
        self.type_into("Hauteur de la barre B", "")
        self.type_into("Hauteur de la traverse A", "12 5.5")
        xwindow.wait_for(lambda: self.text("Hauteur de la traverse A") == "12 5.5", 5, "the two words typed")
        # A request that does not come back at once fails, instead of waiting for good.
        pyatspi.setTimeout(2000, 2000)
        for role, field in self.fields.items():
            text = field.queryText()
            value = text.getText(0, -1)
            # From the end of the text, words first: where Qt's own search never ends.
            asks = [(ask, boundary) for boundary in (1, 2, 3, 4, 5, 6, 0)
                    for ask in (text.getTextAtOffset, text.getTextBeforeOffset, text.getTextAfterOffset)]
            for offset in reversed(range(len(value) + 1)):
                for ask, kind in asks:
                    got, start, end = ask(offset, kind)
                    where = f"{role} {value!r} {ask.__name__}({offset}, {kind})"
                    self.assertTrue(0 <= start <= end <= len(value), f"{where}: {start}..{end}")
                    self.assertEqual(got, value[start:end], where)
                # The field's text has one look from end to end.
                self.assertEqual(text.getAttributeRun(offset)[1:], [0, len(value)], f"{role} {offset}")
        words = self.fields["Hauteur de la traverse A"].queryText()
        self.assertEqual(list(words.getTextAtOffset(6, pyatspi.TEXT_BOUNDARY_WORD_START)), ["5.5", 3, 6])
        self.assertEqual(list(words.getTextAtOffset(2, pyatspi.TEXT_BOUNDARY_WORD_START)), [" ", 2, 3])

    def test_alt_f_in_a_field_ends_the_program_with_code_0(self):
        xwindow.click(*centre(self.origin, FIELDS["Largeur haute"][1]))
        xwindow.keys("alt+f")
        self.assertEqual(xwindow.wait_exit(self.process), 0)


if __name__ == "__main__":
    cases.main("program", "capture", "out", "results")
