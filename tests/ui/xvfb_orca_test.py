# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program read by Orca, as a blind user hears it: driven with the
keys alone, each case asserts on what Orca speaks. Tab onto a field says
its whole value; F9 says the figures, the computed angle or width first; the
mode group is named once, when the focus enters it, and each mode by its
text; F1 says the About box whole; a refusal and the error box say what they
are; word by word to the end of a field leaves the program answering. What
is checked is the words a user needs, whatever marks and role words a
version of Orca puts around them. A case is skipped, saying why, where Orca,
speech-dispatcher or the French locale is missing.

usage: xvfb_orca_test.py --program PROGRAM --results DEFAULT-RESULTS [CASE]...
(on an X display, with a session bus; --list prints the cases)"""
import unittest

import cases
import screen_reader
import xwindow
from default_results import DefaultResults
from screen_reader import plain, says

# The fields in tab order from the close button: control, name.
FIELDS = [
    ("EditLargeurHaut", "Largeur haute"),
    ("EditHauteurPravolin", "Hauteur du pravolin"),
    ("EdithauteurBarreau", "Hauteur du dessus de la barre B"),
    ("EditLargeurBas", "Largeur basse"),
    ("EditEpaisseurBarre", "Hauteur de la barre B"),
    ("EditEpaisseurTraverse", "Hauteur de la traverse A"),
]
ANGLE = ("EditAngle", "Angle d'écartement des pieds")
FIGURES = [  # control, what it measures, its unit in words (the angles' texts end with their degree sign)
    ("LabelLargeur1", "Largeur intérieure sous la traverse A", "millimètres"),
    ("LabelLargeur2", "Largeur intérieure au-dessus de la barre B", "millimètres"),
    ("LabelLargeur3", "Largeur intérieure sous la barre B", "millimètres"),
    ("LabelHauteur", "Longueur d'un pied", "millimètres"),
    ("Label2", "Angle entre le pied et la traverse", "degrés"),
    ("Label3", "Angle composé", "degrés"),
]
NAMES = dict(FIELDS + [ANGLE])
GROUP = "Votre choix"
MODES = ["Saisie des largeurs basses et hautes", "Saisie de l'angle et de la largeur haute",
         "Saisie de l'angle et de la largeur basse"]


def spoken_figures(writes):
    """What F9 says after these writes, in order: the computed field, then each figure."""
    fields = [f"{NAMES[c]} {t} {'degrés' if c == ANGLE[0] else 'millimètres'}" for c, t in writes.items()
              if c.startswith("Edit")]
    figures = [f"{measure} {writes[c].rstrip('°')} {unit}" for c, measure, unit in FIGURES]
    return " ".join(fields + figures)


class ProgramReadByOrca(unittest.TestCase):
    def setUp(self):
        why = screen_reader.missing()
        if why:
            self.skipTest(why)
        self.table = DefaultResults(cases.options.results)
        self.orca = screen_reader.Orca()
        self.addCleanup(self.orca.close)
        self.start_program()

    def start_program(self):
        """Starts the program afresh, ending the one running."""
        if getattr(self, "process", None):
            xwindow.end(self.process)
        mark = self.orca.mark()
        self.process = xwindow.start_read(cases.options.program, LC_ALL="C.UTF-8")
        self.addCleanup(xwindow.end, self.process)
        xwindow.focus(xwindow.find_window(self.process))
        # The window's frame, then the close button, which holds the focus.
        self.orca.wait_heard(mark, "Fermer")
        self.orca.settle()

    def press(self, *keys, expected=None, timeout=15):
        """Presses the keys and returns what Orca said until it settled, which holds `expected`."""
        mark = self.orca.mark()
        xwindow.keys(*keys)
        if expected:
            self.orca.wait_heard(mark, expected, timeout)
        self.orca.settle()
        print(f"{' '.join(keys)}: {' / '.join(self.orca.said()[mark:])}")
        return self.orca.heard(mark)

    def assertSays(self, heard, *words):
        for text in words:
            self.assertTrue(says(heard, text), f"{text!r} not said whole in {heard!r}")

    def test_tab_onto_each_field_says_its_whole_value(self):
        entries = self.table.entries
        for control, name in FIELDS:
            heard = self.press("Tab", expected=name)
            self.assertSays(heard, entries[control])
        heard = self.press("Tab", expected=MODES[0])
        self.assertEqual(plain(heard).count(GROUP), 1, heard)
        # A field of one character.
        heard = self.press("Tab", expected=ANGLE[1])
        self.assertSays(heard, entries[ANGLE[0]])

    def test_f9_says_the_figures_in_each_mode(self):
        # Each mode from the default entries, in a program of its own.
        self.press("Tab", expected=FIELDS[0][1])
        heard = self.press("F9", expected="Angle composé")
        self.assertSays(heard, spoken_figures(self.table.writes[0]))
        for mode, key in ((1, "Down"), (2, "Up")):
            # A reader of its own for each program: Orca 48 under openbox
            # follows the focus of a third program started in one session no
            # further than its window's name.
            xwindow.end(self.process)
            self.process = None
            self.orca.close()
            self.orca = screen_reader.Orca()
            self.addCleanup(self.orca.close)
            self.start_program()
            # Back from the close button to the mode group, past the angle
            # field, each key heard before the next as a user hears it: Orca
            # names the group only once it has followed the focus out of the
            # field.
            self.press("shift+Tab", expected=ANGLE[1])
            heard = self.press("shift+Tab", expected=MODES[0])
            self.assertEqual(plain(heard).count(GROUP), 1, heard)
            # A move within the group says the mode, not the group again.
            heard = self.press(key, expected=MODES[mode])
            self.assertNotIn(GROUP, heard)
            heard = self.press("F9", expected="Angle composé")
            self.assertSays(heard, spoken_figures(self.table.writes[mode]))

    def test_f1_says_the_about_box_whole(self):
        heard = self.press("F1", expected="OK")
        self.assertSays(heard, "A propos", "Programme : Pravolin", "Version du programme : 1.0",
                        "© Quellamor — licence GPL 3 ou ultérieure", "Auteur : Quellamor", "OK")
        self.press("Return", expected="Fermer")

    def test_a_refusal_and_the_error_box_say_what_they_are(self):
        self.press("Tab", "Tab", expected=FIELDS[1][1])
        self.press("ctrl+a", "x")
        heard = self.press("F9", expected="OK")
        self.assertSays(heard, "Pravolin", "Valeurs saisies incorrectes")
        self.press("Return", expected=FIELDS[1][1])
        self.press("ctrl+a", "0")
        heard = self.press("F9", expected="OK")
        self.assertSays(heard, "Pravolin", "Division par zéro en virgule flottante")
        self.press("Return", expected=FIELDS[1][1])

    def test_word_by_word_to_the_end_leaves_the_program_answering(self):
        self.press("Tab", expected=FIELDS[0][1])
        self.press("End", "Home", expected="4")
        for _ in range(2):
            # Orca reads by word while Ctrl is still down.
            mark = self.orca.mark()
            xwindow.run("xdotool", "keydown", "ctrl", "key", "Right")
            self.orca.settle()
            print("ctrl+Right:", " / ".join(self.orca.said()[mark:]))
            xwindow.run("xdotool", "keyup", "ctrl")
        self.press("Tab", expected=FIELDS[1][1])
        self.assertIsNone(self.process.poll())


if __name__ == "__main__":
    cases.main("program", "results")
