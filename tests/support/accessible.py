"""The program as a screen reader reads it over AT-SPI: its accessible tree,
its nodes by name or description, their texts and states."""
import pyatspi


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
