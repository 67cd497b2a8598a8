"""The real program on an X display, used as a person would and read as a
screen reader does: every field and figure is named over AT-SPI, the default
entries typed with the keyboard and the calculator clicked give the results
of the first mode, the mode group switches which fields are entries, and
Alt+F ends the program with exit code 0.

usage: xvfb_calcul_test.py PROGRAM CAPTURE-TOOL OUTPUT-DIR
(on a 1024x768 display, with a session bus)"""
import os
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "app"))
import xwindow  # noqa: E402

FIELDS = {  # role -> (place in the client area, text to type)
    "Largeur haute": ((288, 48, 57, 21), "400"),
    "Largeur basse": ((288, 560, 57, 21), "600,0"),
    "Hauteur du pravolin": ((520, 304, 57, 21), "800"),
    "Hauteur du dessus de la barre B": ((568, 456, 57, 21), "200"),
    "Hauteur de la traverse A": ((40, 120, 57, 21), "60"),
    "Hauteur de la barre B": ((24, 392, 57, 21), "40"),
}
ANGLE_FIELD = "Angle d'écartement des pieds"
RESULTS = {  # what the figure measures -> its text after the calculation, mode 0
    "Largeur intérieure sous la traverse A": "415.0",
    "Largeur intérieure au-dessus de la barre B": "550.0",
    "Largeur intérieure sous la barre B": "560.0",
    "Longueur d'un pied": "806.2",
    "Angle entre le pied et la traverse": "97.1°",
    "Angle composé": "90.4°",
}
CALCULATOR = (88, 3, 25, 25)
MODE_1 = (680, 110, 215, 55)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Pravolin":
            return app
    return None


def nodes(node):
    yield node
    for child in node:
        if child is not None:
            yield from nodes(child)


def by_name(app, role):
    return {n.name: n for n in nodes(app) if n.getRole() == role}


def by_description(app, role):
    return {n.description: n for n in nodes(app) if n.getRole() == role and n.description}


def text_of(node):
    return node.queryText().getText(0, -1)


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


def centre(origin, rect):
    return origin[0] + rect[0] + rect[2] // 2, origin[1] + rect[1] + rect[3] // 2


program, capture_tool, out = sys.argv[1:4]
process = xwindow.start(program, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
window = xwindow.find_window(process)
xwindow.focus(window)
origin = xwindow.geometry(window)
app = xwindow.wait_for(application, 20, "the program on the accessibility bus")

fields = by_name(app, pyatspi.ROLE_TEXT)
assert set(fields) == set(FIELDS) | {ANGLE_FIELD}, sorted(fields)
labels = by_description(app, pyatspi.ROLE_LABEL)
assert set(RESULTS) <= set(labels), sorted(labels)
assert all(labels[d].name == "Calcul" for d in RESULTS if "Angle" not in d)

for role, (rect, text) in FIELDS.items():
    xwindow.click(*centre(origin, rect))
    xwindow.keys("ctrl+a", "BackSpace")
    xwindow.wait_for(lambda: text_of(fields[role]) == "", 5, "an empty " + role)
    xwindow.type_text(text)
# The typed comma became the separator of the C locale.
xwindow.wait_for(lambda: text_of(fields["Largeur basse"]) == "600.0", 5, "the floor width typed")
for role, (rect, text) in FIELDS.items():
    assert text_of(fields[role]) == text.replace(",", "."), (role, text_of(fields[role]))

xwindow.click(*centre(origin, CALCULATOR))
xwindow.wait_for(lambda: labels["Longueur d'un pied"].name != "Calcul", 10, "the results")
shown = {d: labels[d].name for d in RESULTS}
assert shown == RESULTS, shown
assert text_of(fields[ANGLE_FIELD]) == "7.1"
xwindow.capture(capture_tool, os.path.join(out, "pravolin-calcul.png"), origin)

xwindow.click(*centre(origin, MODE_1))
xwindow.wait_for(lambda: not enabled(fields["Largeur basse"]), 5, "the floor width to become computed")
assert enabled(fields[ANGLE_FIELD]) and enabled(fields["Largeur haute"])
assert text_of(fields["Largeur basse"]) == "600.0"

xwindow.keys("alt+f")
code = xwindow.wait_exit(process)
assert code == 0, code
print("1 passed, 0 failed")
