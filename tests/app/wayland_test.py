# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program in a Wayland session, under a headless Weston of its own:
by default through XWayland, where its window is an X11 window with its
caption, class and size, and nothing of it is a Wayland client; on Wayland
itself when QT_QPA_PLATFORM=wayland or -platform wayland names it, where its
window is an xdg_toplevel with its title and app id, drawn and committed.
Either way it stays up until SIGTERM ends it with code 0.

usage: wayland_test.py --program PROGRAM [CASE]... (--list prints the cases)
A case is skipped, saying why, when weston, Xwayland or Qt's Wayland platform
is missing, or when the compositor cannot start here."""
import glob
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import cases
import xwindow
from xwindow import CAPTION, wait_for

APP_ID = "io.github.quellamor.Pravolin"
SOCKET = "pravolin-test"


def read(path):
    with open(path, encoding="utf-8", errors="replace") as text:
        return text.read()


class Weston:
    """A headless compositor on a runtime folder of its own, with XWayland if asked."""

    def __init__(self, test, xwayland):
        need(test, "weston", "weston")
        if xwayland:
            need(test, "Xwayland", "xwayland")
        self.runtime = tempfile.mkdtemp(prefix="pravolin-wayland-")
        test.addCleanup(shutil.rmtree, self.runtime, True)
        self.log = os.path.join(self.runtime, "weston.log")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET")}
        env["XDG_RUNTIME_DIR"] = self.runtime
        command = ["weston", "--backend=headless-backend.so", "--socket=" + SOCKET, "--width=1024",
                   "--height=768", "--idle-time=0"] + (["--xwayland"] if xwayland else [])
        with open(self.log, "w") as log:
            self.process = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT)
        test.addCleanup(self.stop)
        self.display = None
        end = time.monotonic() + 10
        while time.monotonic() < end and self.process.poll() is None:
            listening = re.search(r"xserver listening on display (:\d+)", read(self.log))
            if os.path.exists(os.path.join(self.runtime, SOCKET)) and (listening or not xwayland):
                self.display = listening and listening.group(1)
                return
            time.sleep(0.05)
        test.skipTest("weston could not start a headless compositor here: " + read(self.log)[-600:])

    def stop(self):
        xwindow.stop(self.process, 5)

    def session(self, **extra):
        """The environment of a program in this compositor's session."""
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
        env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=SOCKET, XDG_SESSION_TYPE="wayland",
                   WAYLAND_DEBUG="client")
        if self.display:
            env["DISPLAY"] = self.display
        env.update(extra)
        return env


def need(test, tool, package):
    if shutil.which(tool) is None:
        test.skipTest(f"{tool} is missing (Debian package {package})")


class InAWaylandSession(unittest.TestCase):
    def start(self, env, *arguments):
        """The program with its Wayland messages (WAYLAND_DEBUG) in a file."""
        self.messages = os.path.join(env["XDG_RUNTIME_DIR"], "program.log")
        with open(self.messages, "w") as log:
            process = subprocess.Popen([cases.options.program, *arguments], env=env, stdout=log, stderr=log)
        self.addCleanup(lambda: process.poll() is None and (process.kill(), process.wait()))
        return process

    def alive(self, process):
        if process.poll() is not None:
            raise AssertionError(f"the program ended with code {process.returncode}: " + read(self.messages)[-2000:])
        return True

    def assert_ends_with_code_0_on_sigterm(self, process):
        # Still up a moment after its window showed: nothing in the session ends it.
        time.sleep(0.5)
        self.alive(process)
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(5), 0, read(self.messages)[-2000:])

    def test_goes_through_xwayland_by_default(self):
        weston = Weston(self, xwayland=True)
        env = weston.session()
        process = self.start(env)

        def x11(*command):
            return subprocess.run(command, env=env, capture_output=True, text=True).stdout

        def window():
            self.alive(process)
            found = x11("xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(CAPTION)).split()
            return found and found[0]

        need(self, "xdotool", "xdotool")
        need(self, "xwininfo", "x11-utils")
        found = wait_for(window, 20, "the window on XWayland's display")
        info = x11("xwininfo", "-id", found)
        size = tuple(int(re.search(name + r":\s+(\d+)", info).group(1)) for name in ("Width", "Height"))
        self.assertEqual(size, (902, 614))
        self.assertIn('"pravolin", "Pravolin"', x11("xprop", "-id", found, "WM_CLASS"))
        self.assertNotIn("xdg_toplevel", read(self.messages), "a Wayland window of its own")
        self.assert_ends_with_code_0_on_sigterm(process)

    def test_runs_on_wayland_itself_when_named(self):
        if not glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so"):
            self.skipTest("Qt's Wayland platform is missing (Debian package qt6-wayland)")
        weston = Weston(self, xwayland=False)
        # Under the sanitizers: Qt's Wayland platform leaves some of its memory
        # (libwayland-client's proxies, buffers of a plugin it has unloaded) to
        # the process's end, so the leak check stays with the runs on X11.
        sanitized = {}
        if "ASAN_OPTIONS" in os.environ:
            sanitized["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":detect_leaks=0"
        for named, env, arguments in (("QT_QPA_PLATFORM", weston.session(QT_QPA_PLATFORM="wayland", **sanitized), ()),
                                      ("-platform", weston.session(**sanitized), ("-platform", "wayland"))):
            with self.subTest(named=named):
                process = self.start(env, *arguments)
                def shown():
                    self.alive(process)
                    text = read(self.messages)
                    # libwayland names an object interface@id (1.21) or interface#id (1.23).
                    toplevel = re.search(r"-> xdg_toplevel[@#](\d+)\.set_title\(\"%s\"\)" % re.escape(CAPTION), text)
                    # Its surface gets a buffer once the compositor has configured it.
                    return (toplevel and re.search(r"xdg_toplevel[@#]%s\.set_app_id\(\"%s\"\)"
                                                   % (toplevel.group(1), re.escape(APP_ID)), text)
                            and re.search(r"xdg_surface[@#]\d+\.ack_configure.*?wl_surface[@#]\d+\.attach\("
                                          r"wl_buffer[@#]\d+.*?wl_surface[@#]\d+\.commit\(\)", text, re.S))

                wait_for(shown, 20, "the window drawn on Wayland")
                self.assert_ends_with_code_0_on_sigterm(process)


if __name__ == "__main__":
    cases.main("program")
