# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program on a desktop with a window manager (openbox): the main
window and the About box centred by their own frames, every box transient for
the main window, the tool buttons' keys, Alt with a letter in a field, the
French context menu, and what a screen reader hears of each figure.

usage: xvfb_desktop_test.py --program PROGRAM --capture CAPTURE-TOOL --out OUTPUT-DIR
                            --results DEFAULT-RESULTS [CASE]...
(on a 1024x768 display under openbox, with a session bus; --list prints the cases)"""
import os
import unittest

import pyatspi

import accessible
import cases
import xwindow
from default_results import DefaultResults

ABOUT = "A propos"
QUESTION = "Information"
TITLE = "Pravolin"  # the title of the program file as built
FIELD_TOP = (288, 48, 57, 21)  # EditLargeurHaut in the client area
FIGURES = {  # control -> what its figure measures, and the unit after a value
    "LabelLargeur1": ("Largeur intérieure sous la traverse A", " mm"),
    "LabelLargeur2": ("Largeur intérieure au-dessus de la barre B", " mm"),
    "LabelLargeur3": ("Largeur intérieure sous la barre B", " mm"),
    "LabelHauteur": ("Longueur d'un pied", " mm"),
    "Label2": ("Angle entre le pied et la traverse", ""),
    "Label3": ("Angle composé", ""),
}
FIELD_NAMES = {"Largeur haute", "Largeur basse", "Hauteur du pravolin", "Hauteur du dessus de la barre B",
               "Hauteur de la traverse A", "Hauteur de la barre B", "Angle d'écartement des pieds"}


class UnderAWindowManager(unittest.TestCase):
    def setUp(self):
        self.process = xwindow.start_read(cases.options.program)
        self.addCleanup(xwindow.end, self.process)
        self.window = xwindow.find_window(self.process)
        self.screen = xwindow.screen_size()
        # Placed by its own frame once the window manager has framed it.
        self.frame = xwindow.wait_for(self.centred_frame, 10, "the main window centred by its frame")
        self.origin = xwindow.geometry(self.window)
        xwindow.wait_for(lambda: xwindow.input_focus() == int(self.window), 10, "the main window's focus")

    def centred_frame(self, window=None):
        frame = xwindow.frame_geometry(window or self.window)
        return frame if frame[:2] == xwindow.centred(frame[2:], self.screen) else None

    def click_field(self, rect, button=1):
        x, y = self.origin[:2]
        xwindow.click(x + rect[0] + rect[2] // 2, y + rect[1] + rect[3] // 2, button)

    def read_tree(self):
        app = xwindow.wait_for(accessible.application, 20, "the program on the accessibility bus")
        self.labels = accessible.by_description(app, pyatspi.ROLE_LABEL)
        self.fields = accessible.by_name(app, pyatspi.ROLE_TEXT)
        return app

    def box(self, caption):
        """A box of the program, up: transient for the main window, a dialog for the window manager."""
        box = xwindow.find_window(self.process, caption=caption)
        self.assertEqual(xwindow.transient_for(box), int(self.window), caption)
        self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG", xwindow.atoms(box, "_NET_WM_WINDOW_TYPE"), caption)
        actions = xwindow.atoms(box, "_NET_WM_ALLOWED_ACTIONS")
        for action in ("_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"):
            self.assertNotIn(action, actions, caption)
        return box

    def close_box(self, caption, key):
        xwindow.keys(key)
        xwindow.wait_for(lambda: xwindow.gone(self.process, caption), 5, "the box " + caption + " to close")

    def test_the_window_and_its_about_box_open_centred_by_their_own_frames(self):
        self.assertEqual(self.origin[2:], (902, 614))
        left, right, top, bottom = xwindow.frame_extents(self.window)
        self.assertGreater(top, 0)  # a real title bar, so the frame is not the client area
        xwindow.move_pointer(1, 1)
        xwindow.capture(cases.options.capture, os.path.join(cases.options.out, "pravolin-openbox-1024x768.png"),
                        (0, 0) + self.screen)
        xwindow.keys("F1")
        about = self.box(ABOUT)
        self.assertEqual(xwindow.geometry(about)[2:], (384, 210))
        frame = xwindow.wait_for(lambda: self.centred_frame(about), 10, "the About box centred by its own frame")
        # Its frame is not the main window's: centring it by the main window's would miss.
        self.assertNotEqual(xwindow.frame_extents(about), (left, right, top, bottom))
        xwindow.capture(cases.options.capture, os.path.join(cases.options.out, "pravolin-openbox-apropos.png"), frame)
        self.close_box(ABOUT, "Return")

    def test_every_box_is_a_dialog_of_the_main_window(self):
        xwindow.keys("ctrl+p")
        self.box(QUESTION)
        self.close_box(QUESTION, "Escape")
        # A refusal: a letter in the top width, then the calculation.
        self.click_field(FIELD_TOP)
        xwindow.keys("ctrl+a")
        xwindow.type_text("x")
        xwindow.keys("F9")
        self.box(TITLE)
        self.close_box(TITLE, "Return")

    def test_minimising_the_about_box_takes_the_main_window_along_and_both_come_back(self):
        xwindow.keys("F1")
        about = self.box(ABOUT)
        xwindow.run("xdotool", "windowminimize", about)
        xwindow.wait_for(lambda: xwindow.wm_state(self.window) == "Iconic" and xwindow.wm_state(about) == "Iconic",
                         5, "both windows minimised")
        # What the main window's entry in a task bar does.
        xwindow.run("xdotool", "windowactivate", self.window)
        xwindow.wait_for(lambda: xwindow.wm_state(self.window) == "Normal" and xwindow.wm_state(about) == "Normal",
                         5, "both windows back")
        xwindow.wait_for(lambda: xwindow.input_focus() == int(about), 5, "the About box's focus")
        self.close_box(ABOUT, "Return")
        xwindow.wait_for(lambda: xwindow.input_focus() == int(self.window), 5, "the main window's focus again")

    def test_f9_calculates_and_a_screen_reader_hears_each_figure_with_its_unit(self):
        app = self.read_tree()
        self.assertIn(xwindow.CAPTION, [f.name for f in accessible.by_role(app, pyatspi.ROLE_FRAME)])
        self.assertEqual(set(self.fields), FIELD_NAMES)
        for measure, _ in FIGURES.values():
            self.assertTrue(self.labels[measure].name.startswith(measure + " : "), self.labels[measure].name)
        writes = DefaultResults(cases.options.results).writes[0]
        expected = {measure: f"{measure} : {writes[control]}{unit}" for control, (measure, unit) in FIGURES.items()}
        changes = accessible.name_changes()
        self.addCleanup(changes.close)
        self.click_field((520, 304, 57, 21))  # from within a field
        xwindow.keys("F9")
        changes.wait(lambda announced: set(expected.items()) <= set(announced), 10, "every figure announced")
        self.assertEqual({m: self.labels[m].name for m in expected}, expected)
        self.assertEqual(set(self.fields), FIELD_NAMES)

    def test_behind_a_box_the_windows_keys_do_nothing(self):
        self.read_tree()
        before = {m: self.labels[m].name for m, _ in FIGURES.values()}
        xwindow.keys("F1")
        self.box(ABOUT)
        xwindow.keys("F9", "ctrl+p", "F1")
        self.assertTrue(xwindow.gone(self.process, QUESTION))
        self.assertEqual({m: self.labels[m].name for m in before}, before)
        self.close_box(ABOUT, "Return")
        xwindow.keys("F9")
        height = self.labels[FIGURES["LabelHauteur"][0]]
        xwindow.wait_for(lambda: height.name != before[FIGURES["LabelHauteur"][0]], 10, "the results")

    def test_alt_with_a_letter_in_a_field_types_nothing(self):
        self.read_tree()
        top = self.fields["Largeur haute"]
        self.click_field(FIELD_TOP)
        xwindow.keys("ctrl+a", "alt+c", "alt+k", "alt+p", "alt+a")
        self.assertEqual(accessible.text_of(top), "400")
        # The selection is still there: a digit replaces it.
        xwindow.type_text("5")
        xwindow.wait_for(lambda: accessible.text_of(top) == "5", 5, "the digit typed")
        self.assertIsNone(self.process.poll())

    def test_a_fields_context_menu_is_in_french(self):
        self.read_tree()
        menus = accessible.popup_menus()
        self.addCleanup(menus.close)
        self.click_field(FIELD_TOP, button=3)
        menus.wait(lambda seen: seen, 5, "the context menu")
        words = {name.split("\t")[0] for name in menus.taken[0]}
        self.assertLessEqual({"Annuler", "Rétablir", "Couper", "Copier", "Coller", "Supprimer", "Tout sélectionner"},
                             words)
        self.assertFalse({"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"} & words)
        xwindow.keys("Escape")


if __name__ == "__main__":
    cases.main("program", "capture", "out", "results")
