# SPDX-License-Identifier: GPL-3.0-or-later
"""The program as a screen reader reads it over AT-SPI: its accessible tree,
its nodes by name or description, their texts and states, and the events it
sends."""
import time

import pyatspi
from gi.repository import GLib


def application(name="Pravolin"):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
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


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def by_role(app, role):
    return [n for n in nodes(app) if n.getRole() == role]


class Events:
    """Collects, while it lives, the events of one kind that the program
    sends, each as what `take` keeps of its source node (nothing when it
    returns None); wait() hands the events over as they come."""

    def __init__(self, kind, take):
        self.kind = kind
        self.taken = []

        def listener(event):
            kept = take(event.source)
            if kept is not None:
                self.taken.append(kept)
        self._listener = listener
        pyatspi.Registry.registerEventListener(listener, kind)

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._listener, self.kind)

    def wait(self, predicate, timeout, what):
        end = time.monotonic() + timeout
        context = GLib.MainContext.default()
        while not predicate(self.taken):
            if time.monotonic() > end:
                raise AssertionError("timed out waiting for " + what + "; seen: " + repr(self.taken))
            while context.pending():
                context.iteration(False)
            time.sleep(0.05)


def name_changes():
    """The names that nodes announce as changed, each with the node's description."""
    return Events("object:property-change:accessible-name", lambda node: (node.description, node.name))


def popup_menus():
    """The menus that pop up, each as the names of its items (a separator's is empty)."""
    return Events("object:state-changed:showing",
                  lambda node: [item.name for item in node] if node.getRole() == pyatspi.ROLE_POPUP_MENU else None)
