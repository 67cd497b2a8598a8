# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program under each common window manager, each on an X server and
a session bus of its own, started once the manager has settled: the main
window's frame centred (or, on a screen too small for it, as large as the
work area allows with its title bar on the screen), the About box and the
question box centred by their own frames, the boxes without a task-bar or
pager entry, and a box minimised alone never stranding the program: the
windows go down together, and activating or clicking the main window brings
the box back on top with the input. Mutter runs on X11 and, as in GNOME's
Wayland session, as a headless Wayland compositor with the program on its
XWayland; under it the main window shows first where it stays, as Mutter's
own log of the window's frames tells.

usage: window_managers_test.py --program PROGRAM --capture CAPTURE-TOOL --out OUTPUT-DIR [CASE]...
(--list prints the cases; a case whose window manager is missing is skipped, saying so)"""
import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import cases
import xwindow

CLIENT = (902, 614)  # the main window's client area where the screen is large enough
ABOUT = "A propos"
QUESTION = "Information"
SCREENS = ((1280, 800), (1024, 600), (800, 600))


class Manager:
    def __init__(self, name, command, package, minimises_boxes, task_bar=False, click_after_restore=True,
                 needs=(), wayland=False, placement_log=None, **env):
        self.name, self.command, self.package = name, command, package
        # A Wayland compositor that runs XWayland, given the screen's size, instead of a manager on Xvfb.
        self.wayland = wayland
        # Reads where the manager put a window's frame from its log, from the moment it showed it.
        self.placement_log = placement_log
        self.minimises_boxes = minimises_boxes  # False: it refuses to minimise a box
        self.click_after_restore = click_after_restore  # False: a click then is left out (see the row)
        self.task_bar = task_bar  # it draws a task bar of its own, which takes room from the work area
        self.needs = needs  # files of other packages it needs: ((glob, ...), package), any of the globs
        self.env = env


def mutter_frames_shown(log, window):
    """The frames Mutter put the window in, as its log (MUTTER_DEBUG=geometry,window-state)
    tells: the one it stood in as Mutter first showed it, then each later one; None
    until Mutter has shown it. Each time Mutter places a window it names it, then
    the frame each of its rules leaves: the last one is where the window goes."""
    desc = "0x%x" % int(window)
    frames, ours, shown = [], False, False
    for line in log.splitlines():
        placing = re.search(r"Constraining (0x[0-9a-f]+)\b", line)
        ruled = re.search(r"info->current is (-?\d+),(-?\d+) \+?(\d+)[x,](\d+) after", line)
        if placing:
            ours = placing.group(1) == desc
            if ours:
                frames.append(None)
        elif ruled and ours:
            frames[-1] = tuple(int(n) for n in ruled.groups())
        elif re.search(r"Showing window %s\b" % desc, line) and not shown and frames:
            # The frames it was put in before, hidden, are gone by then.
            shown, frames = True, [frame for frame in frames if frame][-1:]
    return [frame for frame in frames if frame] if shown else None


MANAGERS = (
    # Without compositing: no OpenGL on the test's server, and a faster start.
    Manager("kwin", ["kwin_x11", "--replace"], "kwin-x11", True,
            # The Breeze decoration, for KDecoration 2 on Qt 5 (KWin 5) or 3 on Qt 6 (KWin 6).
            needs=[(("/usr/lib/*/qt5/plugins/org.kde.kdecoration2/breezedecoration.so",
                     "/usr/lib/*/qt6/plugins/org.kde.kdecoration3/org.kde.breeze.so"), "kwin-style-breeze")],
            KWIN_COMPOSE="N"),
    Manager("mutter", ["mutter", "--x11", "--replace", "--sm-disable"], "mutter", False,
            placement_log=mutter_frames_shown, MUTTER_DEBUG="geometry,window-state"),
    # GNOME's Wayland session, headless: the program through XWayland.
    Manager("mutter_xwayland", ["mutter", "--wayland", "--headless", "--sm-disable"], "mutter",
            False, needs=[(("/usr/bin/Xwayland",), "xwayland")], wayland=True,
            placement_log=mutter_frames_shown, MUTTER_DEBUG="geometry,window-state"),
    Manager("xfwm4", ["xfwm4", "--replace", "--compositor=off", "--sm-client-disable"], "xfwm4", False),
    Manager("metacity", ["metacity", "--replace", "--sm-disable", "--no-composite"], "metacity", True),
    Manager("icewm", ["icewm"], "icewm", False, task_bar=True),
    Manager("fluxbox", ["fluxbox"], "fluxbox", True, task_bar=True),
    # Under load, openbox gives a click on the main window just after it
    # restored both windows to a window of its own, with the program's help
    # or without it.
    Manager("openbox", ["openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"], "openbox", True,
            click_after_restore=False),
)


class Desktop:
    """An X server of the given size with a session bus and a window manager,
    all of their own, settled; the test's environment points at them until
    the test ends."""

    def __init__(self, test, manager, screen):
        for tool, package in (("dbus-daemon", "dbus-daemon"), ("xdotool", "xdotool"),
                              ("xprop", "x11-utils"), (manager.command[0], manager.package)):
            if shutil.which(tool) is None:
                test.skipTest(f"{tool} is missing (Debian package {package})")
        if not manager.wayland and shutil.which("Xvfb") is None:
            test.skipTest("Xvfb is missing (Debian package xvfb)")
        for patterns, package in manager.needs:
            if not any(glob.glob(pattern) for pattern in patterns):
                test.skipTest(f"none of {', '.join(patterns)} is there (Debian package {package})")
        self.test = test
        self.folder = tempfile.mkdtemp(prefix="pravolin-" + manager.name + "-")
        test.addCleanup(shutil.rmtree, self.folder, True)
        for variable in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME",
                         "XDG_CACHE_HOME", "XDG_DATA_HOME", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY",
                         "XDG_SESSION_TYPE", "XAUTHORITY"):
            if variable in os.environ:
                test.addCleanup(os.environ.__setitem__, variable, os.environ[variable])
            else:
                test.addCleanup(os.environ.pop, variable, None)
        for variable in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XAUTHORITY"):
            os.environ.pop(variable, None)
        # The managers keep their settings and caches in a home of their own.
        home = os.path.join(self.folder, "home")
        runtime = os.path.join(self.folder, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        os.environ.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                          XDG_CACHE_HOME=os.path.join(home, ".cache"),
                          XDG_DATA_HOME=os.path.join(home, ".local", "share"))

        if not manager.wayland:
            read, write = os.pipe()
            # -noreset: a server resets when its last client leaves, as between two tools.
            self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % screen, "-nolisten", "tcp",
                        "-noreset"], "xvfb", pass_fds=[write])
            os.close(write)
            with os.fdopen(read) as answer:
                display = answer.readline().strip()
            if not display:
                raise AssertionError("Xvfb did not start: " + self.log("xvfb"))
            os.environ["DISPLAY"] = ":" + display
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                          "--address=unix:dir=" + runtime], "bus", stdout=subprocess.PIPE)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        command = manager.command
        if manager.wayland:
            self.ensure_x11_socket_folder()
            os.environ.pop("DISPLAY", None)
            command = command + ["--virtual-monitor", "%dx%d" % screen, "--wayland-display", "pravolin-wayland"]
        self.manager = self.start(command, "wm", env=dict(os.environ, **manager.env))
        if manager.wayland:
            # The display XWayland opens for the session's X11 programs, which the compositor
            # names, and the key to it, which it leaves in the runtime folder.
            listening = lambda: (re.search(r"Using public X11 display (:\d+)", self.log("wm", whole=True))
                                 and glob.glob(os.path.join(runtime, ".mutter-Xwaylandauth.*")))
            xwindow.wait_for(lambda: self.running() and listening(), 30, manager.name + "'s X11 display")
            os.environ["DISPLAY"] = re.search(r"Using public X11 display (:\d+)", self.log("wm", whole=True)).group(1)
            os.environ["XAUTHORITY"] = glob.glob(os.path.join(runtime, ".mutter-Xwaylandauth.*"))[0]
            # The program, started in the session, sees it as a Wayland one.
            os.environ.update(WAYLAND_DISPLAY="pravolin-wayland", XDG_SESSION_TYPE="wayland")
        self.task_bar = manager.task_bar
        xwindow.wait_for(self.settled, 60, manager.name + " settled")

    def ensure_x11_socket_folder(self):
        """The folder of the X servers' sockets, as an X server makes it where
        the system has not: Mutter 48 makes it under the umask (not writable
        by all) and then refuses it."""
        folder = "/tmp/.X11-unix"
        try:
            os.mkdir(folder)
            os.chmod(folder, 0o1777)
        except FileExistsError:
            pass
        if os.stat(folder).st_mode & 0o1022 != 0o1022:
            self.test.skipTest(folder + " is not writable by all with the sticky bit: XWayland cannot start")

    def start(self, command, log, **options):
        with open(os.path.join(self.folder, log + ".log"), "w") as out:
            process = subprocess.Popen(command, stderr=out, **dict({"stdout": out}, **options))
        self.test.addCleanup(self.stop, process)
        return process

    def log(self, name, whole=False):
        """The end of a helper's log, or the whole of it."""
        with open(os.path.join(self.folder, name + ".log"), errors="replace") as text:
            return text.read()[0 if whole else -3000:]

    @staticmethod
    def stop(process):
        xwindow.stop(process)
        if process.stdout:
            process.stdout.close()

    def running(self):
        if self.manager.poll() is not None:
            raise AssertionError("the window manager ended: " + self.log("wm"))
        return True

    def settled(self):
        """The manager names itself on a window of its own, which names itself
        back, and its task bar, if it has one, has taken its room."""
        self.running()
        check = xwindow.root_prop("_NET_SUPPORTING_WM_CHECK")
        window = check and check.split("#")[-1].strip()
        named = window and (xwindow.prop(window, "_NET_SUPPORTING_WM_CHECK") or "").split("#")[-1].strip() == window
        return named and (not self.task_bar or work_area()[2:] != xwindow.screen_size())


def work_area():
    """The first desktop's work area: left, top, width, height; the whole screen where none is told."""
    value = xwindow.root_prop("_NET_WORKAREA")
    return tuple(int(n) for n in value.split(",")[:4]) if value else (0, 0) + xwindow.screen_size()


def opening_frame(frame, screen, area):
    """Where the main window's frame goes: centred on the screen, or where the
    work area is too small for it, as large as the area allows, raised into it."""
    left, right, top, bottom = frame
    outer = (CLIENT[0] + left + right, CLIENT[1] + top + bottom)
    place = xwindow.centred(outer, screen)
    if outer[0] <= area[2] and outer[1] <= area[3]:
        return place + outer
    return (max(place[0], area[0]), max(place[1], area[1]),
            min(outer[0], area[2]), min(outer[1], area[3]))


class UnderEachWindowManager(unittest.TestCase):
    def open_main_window(self, manager, screen):
        """The program on a desktop of its own, its main window placed by its
        frame: the desktop, the program and the window."""
        desktop = Desktop(self, manager, screen)
        process = xwindow.start(cases.options.program)
        self.addCleanup(xwindow.end, process)
        window = xwindow.find_window(process, timeout=30)

        # The frame's place follows the frame the manager tells, however late.
        expected = lambda: opening_frame(xwindow.frame_extents(window), screen, work_area())
        placed = lambda: xwindow.frame_geometry(window) == expected()
        try:
            xwindow.wait_for(placed, 20, "the main window placed by its frame")
        except AssertionError:
            self.fail("%s at %dx%d: the frame stands at %r, not at %r (frame %r, work area %r)"
                      % (manager.name, *screen, xwindow.frame_geometry(window), expected(),
                         xwindow.frame_extents(window), work_area()))
        frame = xwindow.frame_geometry(window)
        self.assertGreaterEqual(frame[1], work_area()[1], "the title bar is on the screen")
        print("%s %dx%d: main window frame %r, extents %r" % (manager.name, *screen, frame,
                                                                xwindow.frame_extents(window)))
        return desktop, process, window

    def check(self, manager, screen):
        _, process, window = self.open_main_window(manager, screen)
        if screen != SCREENS[0]:
            return
        xwindow.wait_for(lambda: xwindow.input_focus() == int(window), 10, "the main window's focus")
        xwindow.move_pointer(1, 1)
        about = self.centred_box(process, window, "F1", ABOUT)
        if not manager.wayland:  # a rootless XWayland's root window shows nothing to capture
            xwindow.capture(cases.options.capture,
                            os.path.join(cases.options.out, f"pravolin-{manager.name}-apropos.png"),
                            xwindow.frame_geometry(about))
        self.minimise_alone(manager, window, about)
        xwindow.keys("Return")
        xwindow.wait_for(lambda: xwindow.gone(process, ABOUT), 5, "the About box closed")
        xwindow.wait_for(lambda: xwindow.input_focus() == int(window), 10, "the main window's focus again")
        self.centred_box(process, window, "ctrl+p", QUESTION)
        xwindow.keys("Escape")
        xwindow.wait_for(lambda: xwindow.gone(process, QUESTION), 5, "the question box closed")

    def check_first_shown(self, manager, screen):
        """The main window shows first where it stays: the manager's own log
        has it in no other frame from the moment it showed it."""
        desktop, _, window = self.open_main_window(manager, screen)
        stays = xwindow.frame_geometry(window)
        frames = xwindow.wait_for(lambda: manager.placement_log(desktop.log("wm", whole=True), window), 10,
                                  manager.name + "'s log of the main window shown")
        print("%s %dx%d: frames from the main window's showing on: %r" % (manager.name, *screen, frames))
        if set(frames) != {stays}:
            self.fail("%s at %dx%d: the main window showed in the frame %r, then %r, where it stays in %r" % (
                manager.name, *screen, frames[0], frames[1:], stays))

    def centred_box(self, process, window, key, caption):
        """Opens a box by its key: centred by its own frame, out of the task bar
        and the pager, a modal dialog of the main window, with the input."""
        xwindow.keys(key)
        try:
            box = xwindow.find_window(process, 5, caption)
        except AssertionError:
            # Pressed just as the window got the input back, the key may meet
            # the program before its own handling of that focus, which takes
            # it for another window's: a user presses it again.
            xwindow.keys(key)
            box = xwindow.find_window(process, caption=caption)
        self.assertEqual(xwindow.transient_for(box), int(window), caption)
        centred = lambda: (f := xwindow.frame_geometry(box))[:2] == xwindow.centred(f[2:], xwindow.screen_size())
        try:
            xwindow.wait_for(centred, 10, caption + " centred by its frame")
        except AssertionError:
            frame = xwindow.frame_geometry(box)
            self.fail("%s stands at %r, not at %r" % (caption, frame[:2], xwindow.centred(frame[2:],
                                                                                       xwindow.screen_size())))
        states = xwindow.atoms(box, "_NET_WM_STATE")
        for state in ("_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_MODAL"):
            self.assertIn(state, states, caption)
        xwindow.wait_for(lambda: xwindow.input_focus() == int(box), 10, caption + "'s focus")
        print("%s: frame %r, extents %r, states %s" % (caption, xwindow.frame_geometry(box),
                                                       xwindow.frame_extents(box), ", ".join(states)))
        return box

    def minimise_alone(self, manager, window, box):
        states = lambda: (xwindow.wm_state(window), xwindow.wm_state(box))
        xwindow.run("xdotool", "windowminimize", box)
        if manager.minimises_boxes:
            xwindow.wait_for(lambda: states() == ("Iconic", "Iconic"), 10, "both windows minimised")
        # What the main window's entry in a task bar does.
        xwindow.run("xdotool", "windowactivate", window, check=False)
        back = lambda: states() == ("Normal", "Normal") and xwindow.input_focus() == int(box)
        xwindow.wait_for(back, 10, "the box back on top with the input")
        print("minimising the box alone: " + ("both went down and came back" if manager.minimises_boxes
                                              else "refused"))
        if not manager.click_after_restore:
            return
        # A click on the main window leaves the input to the box.
        x, y, width, height = xwindow.geometry(window)
        xwindow.click(x + width // 2, y + height - 20)
        try:
            xwindow.wait_for(back, 10, "the box still on top with the input")
        except AssertionError:
            self.fail("after a click on the main window: states %r, focus %s (main window %s, box %s)"
                      % (states(), xwindow.run("xdotool", "getwindowfocus", check=False).strip(), window, box))


for _manager in MANAGERS:
    for _screen in SCREENS:
        def _case(self, manager=_manager, screen=_screen):
            self.check(manager, screen)
        _case.__name__ = "test_%s_at_%dx%d" % (_manager.name, *_screen)
        _case.__doc__ = "%s on a %dx%d screen" % (_manager.name, *_screen)
        setattr(UnderEachWindowManager, _case.__name__, _case)
        if _manager.placement_log:
            def _first(self, manager=_manager, screen=_screen):
                self.check_first_shown(manager, screen)
            _first.__name__ = "test_%s_shows_first_where_it_stays_at_%dx%d" % (_manager.name, *_screen)
            _first.__doc__ = "%s on a %dx%d screen, the main window as it shows" % (_manager.name, *_screen)
            setattr(UnderEachWindowManager, _first.__name__, _first)


if __name__ == "__main__":
    cases.main("program", "capture", "out")
