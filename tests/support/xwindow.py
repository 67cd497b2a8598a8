# SPDX-License-Identifier: GPL-3.0-or-later
"""What the tests of the real program share: finding its windows on the X
display, reading their geometry, caption and the properties that the program
and the window manager set on them, sending them input, capturing them."""
import os
import re
import subprocess
import time

CAPTION = "Réalisation d'un pravolin"


def run(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout


def wait_for(predicate, timeout, what):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def start(program, **extra_env):
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    env.update(extra_env)
    return subprocess.Popen([program], env=env)


def start_read(program, **extra_env):
    """Starts the program reading the accessibility tree, as with a screen reader on."""
    return start(program, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **extra_env)


def find_window(process, timeout=20, caption=CAPTION):
    """The visible window with this caption (the main window's by default)."""
    def found():
        if process.poll() is not None:
            raise AssertionError("the program ended early with code %d" % process.returncode)
        ids = run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(caption), check=False).split()
        return ids[0] if ids else None
    return wait_for(found, timeout, "the window " + caption)


def gone(caption):
    """No visible window has this caption."""
    return not run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(caption), check=False).split()


def screen_size():
    info = run("xdpyinfo")
    width, height = re.search(r"dimensions:\s+(\d+)x(\d+) pixels", info).groups()
    return int(width), int(height)


def prop(window, name):
    """What xprop says of a property of the window, after the "=" or ":", or None when it is not set."""
    return _xprop_value(run("xprop", "-id", window, name))


def root_prop(name):
    """What xprop says of a property of the root window, as prop() does."""
    return _xprop_value(run("xprop", "-root", name))


def _xprop_value(line):
    line = line.strip()
    match = re.match(r"[^=:]*?(?:\([^)]*\))?\s*[=:]\s*(.*)$", line, re.S)
    if "not found" in line or "no such atom" in line or not match:
        return None
    return match.group(1)


def window_class(window):
    """WM_CLASS: the instance and the class."""
    return tuple(re.findall(r'"([^"]*)"', prop(window, "WM_CLASS") or ""))


def transient_for(window):
    """The window the window is transient for, as a number, or None."""
    value = prop(window, "WM_TRANSIENT_FOR")
    return int(value.split("#")[-1], 16) if value else None


def atoms(window, name):
    """The atoms of a property holding a list of them."""
    value = prop(window, name)
    return [atom.strip() for atom in value.split(",")] if value else []


def frame_extents(window):
    """The frame the window manager draws round the window: left, right, top and bottom."""
    value = wait_for(lambda: prop(window, "_NET_FRAME_EXTENTS"), 10, "the window's frame")
    return tuple(int(n) for n in value.split(","))


def frame_geometry(window):
    """The outer frame's place and size: the client area grown by the frame."""
    x, y, width, height = geometry(window)
    left, right, top, bottom = frame_extents(window)
    return x - left, y - top, width + left + right, height + top + bottom


def centred(outer, screen):
    """Where the formula puts a frame of that size: half the free room, raised to 0."""
    return tuple(max(0, (s - o) // 2) for s, o in zip(screen, outer))


def wm_state(window):
    """Normal or Iconic, as the window manager keeps it."""
    value = prop(window, "WM_STATE") or ""
    match = re.search(r"window state:\s*(\w+)", value)
    return match.group(1) if match else None


def input_focus():
    """The window with the input focus, or None while no window has it: as
    between a box's end and the window manager's focus on the next window."""
    focused = run("xdotool", "getwindowfocus", check=False).strip()
    return int(focused) if focused.isdigit() else None


def geometry(window):
    info = run("xwininfo", "-id", window)
    field = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
    return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"))


def caption(window):
    return run("xdotool", "getwindowname", window).rstrip("\n")


def focus(window):
    """Gives the window the input focus, as a window manager does when it maps one."""
    run("xdotool", "windowfocus", "--sync", window)
    time.sleep(0.2)


def capture(capture_tool, path, rect):
    x, y, w, h = rect
    subprocess.run([capture_tool, path, str(x), str(y), str(w), str(h)], check=True,
                   env={k: v for k, v in os.environ.items() if k != "QT_QPA_PLATFORM"})


def click(x, y, button=1):
    run("xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button))


def move_pointer(x, y):
    run("xdotool", "mousemove", "--sync", str(x), str(y))


def keys(*names):
    run("xdotool", "key", "--delay", "20", *names)


def type_text(text):
    run("xdotool", "type", "--delay", "20", text)


def wait_exit(process, timeout=10):
    try:
        return process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        raise AssertionError("the program did not end")


def stop(process, timeout=10):
    """Ends a helper (a server, a window manager) the way it is asked to end,
    and for good if it has not within the timeout."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def end(process):
    """Ends the program if a test left it running."""
    if process.poll() is None:
        process.kill()
        process.wait()
