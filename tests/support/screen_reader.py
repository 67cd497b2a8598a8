# SPDX-License-Identifier: GPL-3.0-or-later
"""Orca, the screen reader, reading aloud into a file: on the X display and
session bus of the running test, with a speech-dispatcher of its own whose
generic module appends each utterance to a file instead of playing it, and
Orca's own settings, in French. Everything lives in a folder of the test's
own (runtime folder, configuration, sockets), so that tests running side by
side never meet; Orca itself runs once per user, so the tests that start it
take turns."""
import atexit
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from gi.repository import Gio, GLib

import xwindow

LOCALE = "fr_FR.UTF-8"
READY = "Lecteur d’écran activé."


def plain(text):
    """What was said, without what readers of one version or another put
    between the words: the marks that end a piece ("400 sélectionné.",
    "Programme : Pravolin") and the cuts between pieces. A decimal point is
    part of its figure and stays."""
    return " ".join(re.sub(r"[.,:;!?]+(?=\s|$)", "", text).split())


def says(heard, words):
    """Whether what was heard holds these words whole, at word edges: "400"
    is not heard in "4000", nor "4" in "400"."""
    return re.search(r"(?<!\S)" + re.escape(plain(words)) + r"(?!\S)", plain(heard)) is not None


# Orca's settings: speech only, no key echo, no braille, no sounds.
SETTINGS = {
    "general": {
        "enableSpeech": True,
        "speechServerFactory": "speechdispatcherfactory",
        "enableKeyEcho": False,
        "enableBraille": False,
        "enableBrailleMonitor": False,
        "enableSound": False,
        "enableTutorialMessages": False,
        "enableMnemonicSpeaking": False,
        "firstStart": False,
    },
    "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {}, "keybindings": {}}},
    "pronunciations": {},
    "keybindings": {},
}

ANOTHER_ORCA = "another Orca runs for this user"


def _another_orca():
    """Whether an Orca of this user is in the process table, as Orca itself
    looks before it starts: it refuses to start beside another, and would
    kill the others with --replace, the user's own screen reader included."""
    return subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True).returncode == 0


def missing():
    """Why Orca cannot read here, or None."""
    for tool, package in (("orca", "orca"), ("speech-dispatcher", "speech-dispatcher")):
        if not shutil.which(tool):
            return f"{tool} is missing (Debian package {package})"
    if not os.path.exists("/usr/lib/speech-dispatcher-modules/sd_generic"):
        return "speech-dispatcher's generic module is missing (Debian package speech-dispatcher)"
    if _another_orca():
        return ANOTHER_ORCA
    locales = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    if "fr_FR.utf8" not in locales:
        return "the locale fr_FR.UTF-8 is not generated (Debian package locales)"
    return None


_session = None


def _own_session_folders():
    """Gives this process, and what the session bus starts for it (the
    accessibility bus), a runtime folder, a configuration, data, cache and
    home of their own, once: the accessibility bus keeps its socket in the
    runtime folder for as long as the session bus lives."""
    global _session
    if _session:
        return
    _session = tempfile.mkdtemp(prefix="pravolin-session-")
    atexit.register(shutil.rmtree, _session, True)
    own = {name: os.path.join(_session, folder) for name, folder in (
        ("XDG_RUNTIME_DIR", "runtime"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
        ("XDG_CACHE_HOME", "cache"), ("HOME", "home"))}
    for folder in own.values():
        os.mkdir(folder, 0o700)
    os.environ.update(own)
    Gio.bus_get_sync(Gio.BusType.SESSION).call_sync(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "UpdateActivationEnvironment",
        GLib.Variant("(a{ss})", (own,)), None, Gio.DBusCallFlags.NONE, -1)


class Orca:
    """Orca running until close(); said() is what it spoke so far, one
    utterance a line (speech-dispatcher cuts Orca's messages at their full
    stops)."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="pravolin-orca-")
        self.spoken = os.path.join(self.dir, "spoken")
        self.processes = []
        _own_session_folders()
        try:
            self._start_speech()
            self._start_orca()
        except BaseException:
            self.close()
            raise

    def _start_speech(self):
        config = os.path.join(self.dir, "speech-dispatcher")
        os.makedirs(os.path.join(config, "modules"))
        socket = os.path.join(self.dir, "speechd.sock")
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write(f'CommunicationMethod "unix_socket"\nSocketPath "{socket}"\nLogDir "{self.dir}"\n'
                    'DefaultModule generic\nDefaultLanguage "fr"\n'
                    # The generic module opens a sound device it never plays on.
                    'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                    'AddModule "generic" "sd_generic" "generic.conf"\n')
        with open(os.path.join(config, "modules", "generic.conf"), "w") as f:
            # $DATA is the utterance, quoted for a single-quoted shell word. The
            # charset is named "UTF8", not "utf-8": for "utf-8" the module keeps
            # no copy of a character's or a key's text, which speech-dispatcher
            # 0.12 frees before the module's speaking thread writes it (the file
            # then gets the freed memory's bytes); for any other name the module
            # converts the text into a copy of its own.
            f.write(f"GenericExecuteSynth \"printf '%s\\\\n' '$DATA' >> {self.spoken}\"\n"
                    'GenericLanguage "fr" "fr" "UTF8"\nAddVoice "fr" "MALE1" "fr"\n')
        os.environ["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        self._spawn(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config,
                     "--communication-method", "unix_socket", "--socket-path", socket], "speech-dispatcher")
        self._wait(lambda: os.path.exists(socket), 10, "speech-dispatcher's socket")

    def _start_orca(self):
        prefs = os.path.join(self.dir, "orca")
        os.mkdir(prefs)
        with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
            json.dump(SETTINGS, f)
        env = dict(os.environ, LANG=LOCALE, LANGUAGE="fr", LC_ALL=LOCALE)
        self._spawn(["orca", "--user-prefs", prefs, "--debug-file", os.path.join(self.dir, "orca-debug")],
                    "orca", env)
        try:
            self._wait(lambda: READY in self.said(), 30, "Orca to say it is ready")
        except AssertionError:
            # Another Orca that started after missing() looked: ours has ended
            # at once, refusing to run beside it, and says so naming the
            # option that would replace it (the other may have ended since).
            if self.processes[-1].poll() is not None and ("--replace" in self.log("orca") or _another_orca()):
                raise unittest.SkipTest(ANOTHER_ORCA)
            raise

    def _spawn(self, command, name, env=None):
        log = open(os.path.join(self.dir, name + ".log"), "w")
        self.processes.append(subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, env=env))

    def _wait(self, predicate, timeout, what):
        end = time.monotonic() + timeout
        while not predicate():
            for process in self.processes:
                if process.poll() is not None:
                    raise AssertionError(f"{process.args[0]} ended ({process.returncode}) before {what}:\n"
                                         + self.log(os.path.basename(process.args[0])))
            if time.monotonic() > end:
                raise AssertionError(f"timed out waiting for {what}; said: {self.said()!r}")
            time.sleep(0.05)

    def log(self, name):
        try:
            with open(os.path.join(self.dir, name + ".log"), errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    def said(self):
        try:
            # Bytes that are not UTF-8 are no text the reader meant: they read
            # as U+FFFD, which no expected text holds.
            with open(self.spoken, encoding="utf-8", errors="replace") as f:
                return [line.strip() for line in f.read().splitlines() if line.strip()]
        except FileNotFoundError:
            return []

    def mark(self):
        """A place in what was said: what comes after it is heard()."""
        return len(self.said())

    def heard(self, mark):
        """What Orca said since the mark, its utterances joined with spaces."""
        return " ".join(self.said()[mark:])

    def wait_heard(self, mark, expected, timeout=15):
        """Waits until what was said since the mark says() the words, and returns it all."""
        self._wait(lambda: says(self.heard(mark), expected), timeout, repr(expected))
        return self.heard(mark)

    def settle(self, quiet=1.0, timeout=15):
        """Waits until Orca has said nothing for `quiet` seconds."""
        end = time.monotonic() + timeout
        count, since = len(self.said()), time.monotonic()
        while time.monotonic() - since < quiet and time.monotonic() < end:
            time.sleep(0.1)
            if len(self.said()) != count:
                count, since = len(self.said()), time.monotonic()

    def close(self):
        for process in reversed(self.processes):
            xwindow.stop(process, 5)
        shutil.rmtree(self.dir, ignore_errors=True)
