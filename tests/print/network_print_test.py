# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program printing over the networks users have, on an X display
and read as a screen reader does: a private CUPS scheduler reached over TCP
through the tests' forwarder (tests/support/forwarder.py), which leaves
Nagle's algorithm on and may cut the answers, throttle each direction and
add latency; or over a loopback shaped by the kernel (in-netns.sh), where
the test runs as root. For each path: the job's end state at the scheduler,
the box the program shows (if any), and, all along the exchange, a screen
reader's read of the entry fields and a key typed into one of them, each
answered within 100 ms of the same window's slowest answer before the print,
but for a rare sample. Each case prints what it measured.

usage: network_print_test.py --program PROGRAM --python PYTHON [CASE]...
(on an X display with a session bus; --list prints the cases)"""
import base64
import os
import pwd
import secrets
import subprocess
import sys
import time
import unittest

import pyatspi

import accessible
import cases
import private_cups
import ssh_tunnel
import xwindow

SUPPORT = os.path.dirname(os.path.abspath(private_cups.__file__))
FIELD = "Hauteur de la traverse A"
FIELD_PLACE = (40, 120, 57, 21)
# What the window answers within during the print, beyond its slowest answer
# before it (on a busy machine, the machine's share): a screen reader's read,
# a key's handling. A window blocked by the exchange is late at every request
# it meets, for hundreds of milliseconds; the machine may still hold the
# program back once in a while during the print alone, so one sample in fifty
# may be late, never by a second.
ANSWERED_WITHIN = 0.100
LATE_SHARE = 1 / 50
NEVER_LATER = 1.0
# The samples of the window before the print.
IDLE_SAMPLES = 20
# After its job has arrived, the program still has the scheduler's answer to read.
AFTER_ARRIVAL = 1.0
TIMED_OUT = "Erreur système 110 : Connection timed out."
UNANSWERED = "L'impression a été confiée au service d'impression, qui n'a pas répondu : elle peut encore se faire."
# The states in which a job has ended at the scheduler.
ENDED = ("completed", "canceled", "aborted")
# The slow link behind the tunnel, where the kernel shapes it: 2000 bytes a second.
TUNNEL_RATE = "16kbit"


class PrintPath(unittest.TestCase):
    """Prints the window over one path and reports what happened."""

    def print_over(self, forwarding=(), stopped=False, tunnel=False, answer_login=None, watch=90, local=False):
        """Prints the window through the path; answer_login(cups, app)
        answers the login boxes, with the scheduler taking jobs only after a
        login. The window is watched until a box shows or the job has
        arrived, for watch seconds at most."""
        try:
            cups = private_cups.PrivateCups(basic_login=answer_login is not None)
        except FileNotFoundError as missing:
            self.skipTest("no %s" % missing)
        self.addCleanup(cups.close)
        self.cups = cups
        cups.add_printer("Atelier")
        port = cups.port
        if tunnel:
            try:
                through = ssh_tunnel.SshTunnel(cups.port)
            except FileNotFoundError as missing:
                self.skipTest("no %s" % missing)
            self.addCleanup(through.close)
            if os.environ.get("PRAVOLIN_OWN_NETWORK"):
                through.shape(TUNNEL_RATE)
            port = through.port
        elif forwarding is not None:
            forwarder = subprocess.Popen([cases.options.python, os.path.join(SUPPORT, "forwarder.py"), str(cups.port),
                                          *forwarding], stdout=subprocess.PIPE, text=True)
            self.addCleanup(forwarder.wait)
            self.addCleanup(forwarder.terminate)
            port = int(forwarder.stdout.readline())
        env = dict(cups.env, CUPS_SERVER=cups.socket if local else "127.0.0.1:%d" % port, LC_ALL="C.UTF-8")
        process = self.process = xwindow.start(cases.options.program, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **env)
        self.addCleanup(xwindow.end, process)
        window = xwindow.find_window(process)
        xwindow.focus(window)
        origin = xwindow.geometry(window)
        app = xwindow.wait_for(accessible.application, 20, "the program on the accessibility bus")
        fields = list(accessible.by_name(app, pyatspi.ROLE_TEXT).values())
        field = accessible.by_name(app, pyatspi.ROLE_TEXT)[FIELD]
        xwindow.click(origin[0] + FIELD_PLACE[0] + 10, origin[1] + FIELD_PLACE[1] + 10)
        xwindow.wait_for(lambda: accessible.focused(field), 5, "the focus in " + FIELD)

        idle_reads, idle_presses = [], []
        for _ in range(IDLE_SAMPLES):
            read, press = self.sample(process, fields, field)
            idle_reads.append(read)
            idle_presses.append(press)

        xwindow.keys("ctrl+p")
        question = xwindow.find_window(process, 10, "Information")
        # Its Return goes to the window with the input focus: on a busy
        # machine the question shows a moment before it has it.
        xwindow.wait_for(lambda: xwindow.input_focus() == int(question), 10, "the question's focus")
        if stopped:
            cups.stop()
            self.addCleanup(cups.resume)
        xwindow.keys("Return")
        xwindow.wait_for(lambda: xwindow.gone(process, "Information"), 10, "the question's end")
        started = time.monotonic()
        if answer_login:
            answer_login(process, app, window)

        reads, presses = [], []
        box, arrived_at = None, None
        while time.monotonic() - started < watch:
            if not xwindow.gone(process, "Pravolin"):
                box = [n.name for window in app if window.getRole() != pyatspi.ROLE_FRAME
                       for n in accessible.nodes(window) if n.getRole() == pyatspi.ROLE_LABEL and n.name]
                break
            if arrived_at is None and cups.arrived():
                arrived_at = time.monotonic()
            if arrived_at is not None and time.monotonic() - arrived_at > AFTER_ARRIVAL:
                break
            read, press = self.sample(process, fields, field)
            reads.append(read)
            presses.append(press)
        ended = time.monotonic() - started
        if not stopped:
            # A job the scheduler still takes in ends before the test does:
            # through the shaped tunnel, some seconds after the window is done
            # with it, longer on a busy machine.
            try:
                xwindow.wait_for(lambda: all(state in ENDED for state in cups.states().values()), 150,
                                 "the jobs' end at the scheduler")
            except AssertionError as timedOut:
                raise AssertionError("%s: %s, box %s, after %.1f s of watching; the link to sshd:\n%s\nthe "
                                     "scheduler's notices:\n%s" % (timedOut, cups.states(), box, ended,
                                                                through.link_state() if tunnel else "",
                                                                cups.notices())) from None
        self.states = cups.states() if not stopped else {}
        arrived = cups.arrived()
        print("%s: %.1f s, jobs %s, printed %s, box %s, slowest read %.1f ms, slowest key %.1f ms (%d of each), "
              "before the print %.1f ms and %.1f ms" % (
                  self._testMethodName, ended, self.states, arrived, box, 1000 * max(reads or [0]),
                  1000 * max(presses or [0]), len(reads), 1000 * max(idle_reads), 1000 * max(idle_presses)),
              file=sys.stderr)
        return arrived, box, (reads, idle_reads), (presses, idle_presses)

    @staticmethod
    def sample(process, fields, field):
        """The time a screen reader's read of the fields takes, and a key's in
        the field, to its handling (or a box that opened meanwhile and took it)."""
        begun = time.monotonic()
        for node in fields:
            node.name, accessible.text_of(node)
        read = time.monotonic() - begun
        before = accessible.text_of(field)
        xwindow.keys("BackSpace" if before.endswith("5") else "5")
        pressed = time.monotonic()
        xwindow.wait_for(lambda: accessible.text_of(field) != before or not xwindow.gone(process, "Pravolin"), 5,
                         "the key in " + FIELD)
        return read, time.monotonic() - pressed

    def assertAnsweredAllAlong(self, measured, what):
        samples, idle = measured
        slowest_idle = max(idle)
        late = [t for t in samples if t >= slowest_idle + ANSWERED_WITHIN]
        self.assertLessEqual(len(late), max(1, int(len(samples) * LATE_SHARE)),
                             "%s late %d times of %d (slowest before the print %.3f s): %s"
                             % (what, len(late), len(samples), slowest_idle, late))
        self.assertLess(max(samples), slowest_idle + NEVER_LATER, what)

    def check_printed(self, forwarding, **path):
        arrived, box, reads, presses = self.print_over(forwarding, **path)
        self.assertEqual((len(arrived), box), (1, None))
        self.assertEqual(list(self.states.values()), ["completed"])
        self.assertAnsweredAllAlong(reads, "the screen reader's read")
        self.assertAnsweredAllAlong(presses, "the key")



class NetworkPrint(PrintPath):
    def test_nagle_left_on(self):
        self.check_printed([])

    def test_answers_in_pieces_100_ms_apart(self):
        self.check_printed(["--pause", "0.1"])

    def test_link_at_160_kbits(self):
        # Shaped by the kernel where in-netns.sh could make a network of its own.
        shaped = os.environ.get("PRAVOLIN_SHAPED_LOOPBACK") == "160kbit"
        self.check_printed(None if shaped else ["--up-rate", "20000", "--down-rate", "20000"])

    def test_upload_at_4000_bytes_a_second(self):
        self.check_printed(["--up-rate", "4000"])

    def test_upload_at_2000_bytes_a_second(self):
        # The window's document takes over 30 s, the program's patience, to go
        # up, and the kernel holds part of it meanwhile.
        self.check_printed(["--up-rate", "2000"])

    def test_latency_of_300_ms(self):
        self.check_printed(["--latency", "0.3"])

    def test_data_held_after_each_chunk_size(self):
        # The scheduler takes a chunk whose data is a second late for the end
        # of the request: the document goes up with its length told.
        self.check_printed(["--hold-after-chunk-size", "1.5"])

    def test_buffering_forwarder_at_2000_bytes_a_second(self):
        # The forwarder takes the whole document at once and the program's
        # connection stays still while it crawls on, for longer than the
        # program's patience: the scheduler, asked, tells that it takes it in.
        self.check_printed(["--up-rate", "2000", "--buffer"])

    def test_ssh_tunnel(self):
        # At 2000 bytes a second past the tunnel where the kernel shapes the
        # link (in-netns.sh none, as root), else at the loopback's speed.
        # The tunnel takes the whole document at once, and carries every
        # connection through it in one stream: a look at the job waits behind
        # the document, and the program may only say, once its patience is
        # over, that the job is the print service's, before it prints.
        shaped = bool(os.environ.get("PRAVOLIN_OWN_NETWORK"))
        arrived, box, reads, presses = self.print_over(None, tunnel=True)
        self.assertEqual(len(arrived), 1)
        self.assertIn(box, [None, [UNANSWERED]] if shaped else [None])
        self.assertEqual(list(self.states.values()), ["completed"])
        self.assertAnsweredAllAlong(reads, "the screen reader's read")
        self.assertAnsweredAllAlong(presses, "the key")

    def test_stopped_scheduler(self):
        arrived, box, reads, presses = self.print_over([], stopped=True)
        self.assertEqual(arrived, [])
        self.assertIsNotNone(box)
        self.assertIn(TIMED_OUT, box)
        self.assertAnsweredAllAlong(reads, "the screen reader's read")
        self.assertAnsweredAllAlong(presses, "the key")


LOGIN_CAPTION = "Identification"
ASKED = "Le service d'impression demande qui imprime sur « Atelier »."
REFUSED = "Nom d'utilisateur ou mot de passe refusé. " + ASKED


def type_secretly(text):
    """Types text into the focused control, its characters on xdotool's
    standard input, never on a command line."""
    subprocess.run(["xdotool", "-"], input="type --delay 20 %s\n" % text, text=True, check=True, timeout=30)


class LoginPrint(PrintPath):
    """A scheduler that takes jobs only from a user who logs in, reached over
    TCP, with an account of the test's own (made and removed by the test, as
    root)."""

    def setUp(self):
        if os.getuid() != 0:
            self.skipTest("a test account for the scheduler's login needs root")
        for tool in ("useradd", "userdel", "chpasswd"):
            try:
                private_cups.tool(tool)
            except FileNotFoundError:
                self.skipTest("no " + tool)
        # Not by the process number: in a root shared by test runs in pid
        # namespaces of their own, the same number comes round in each.
        self.user = "pravolin-" + secrets.token_hex(6)
        self.password = "Pv" + secrets.token_hex(8)
        subprocess.run([private_cups.tool("useradd"), "-M", "-N", "-s", "/usr/sbin/nologin", self.user], check=True,
                       capture_output=True, timeout=30)
        self.addCleanup(subprocess.run, [private_cups.tool("userdel"), self.user], capture_output=True, timeout=30)
        subprocess.run([private_cups.tool("chpasswd")], input="%s:%s\n" % (self.user, self.password), text=True,
                       check=True, capture_output=True, timeout=30)
        self.seen = []

    def login_box(self, process, app, window):
        """The login box once it shows, as a screen reader reads it: its
        text, its two fields (name, role, text) and the focused one; and as
        the X server has it: a modal box of the main window, centred."""
        shown = xwindow.find_window(process, 20, LOGIN_CAPTION)
        place = xwindow.geometry(shown)
        box = xwindow.wait_for(lambda: next((w for w in app if w.name == LOGIN_CAPTION), None), 10,
                               "the login box on the accessibility bus")
        nodes = list(accessible.nodes(box))
        fields = [(n.name, n.getRoleName(), accessible.text_of(n)) for n in nodes
                  if n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT)]
        focused = [n.name for n in nodes if accessible.focused(n) and n.getRole() != pyatspi.ROLE_DIALOG]
        text = [n.name for n in nodes if n.getRole() == pyatspi.ROLE_LABEL and n.name.startswith(("Le ", "Nom d'utilisateur ou"))]
        seen = {"text": text, "fields": fields, "focused": focused,
                "modal": xwindow.transient_for(shown) == int(window) and
                "_NET_WM_STATE_MODAL" in xwindow.atoms(shown, "_NET_WM_STATE"),
                "centred": place[:2] == xwindow.centred(place[2:], xwindow.screen_size())}
        self.seen.append(seen)
        return seen

    def answer(self, password):
        """Types the test account's name over the offered one, then the
        password, and sends them with Enter."""
        type_secretly(self.user)
        xwindow.keys("Tab")
        type_secretly(password)
        xwindow.keys("Return")

    def answers(self, *passwords, last_key=None):
        def answer_login(process, app, window):
            for password in passwords:
                self.login_box(process, app, window)
                self.answer(password)
                xwindow.wait_for(lambda: xwindow.gone(process, LOGIN_CAPTION), 10, "the login box's end")
                time.sleep(0.3)
            if last_key:
                self.login_box(process, app, window)
                xwindow.keys(last_key)
                xwindow.wait_for(lambda: xwindow.gone(process, LOGIN_CAPTION), 10, "the login box's end")
        return answer_login

    def assertNowhere(self, secret):
        """The password, plain or encoded for the scheduler, in no command
        line, no environment and no file of the test's folders."""
        forms = [secret.encode(), base64.b64encode(("%s:%s" % (self.user, secret)).encode())]
        for pid in filter(str.isdigit, os.listdir("/proc")):
            for part in ("cmdline", "environ"):
                try:
                    with open("/proc/%s/%s" % (pid, part), "rb") as read:
                        content = read.read()
                except OSError:
                    continue
                for form in forms:
                    self.assertNotIn(form, content, "/proc/%s/%s" % (pid, part))
        for folder, _, files in os.walk(self.cups.folder):
            for name in files:
                path = os.path.join(folder, name)
                try:
                    with open(path, "rb") as read:
                        content = read.read()
                except OSError:
                    continue
                for form in forms:
                    self.assertNotIn(form, content, path)

    def check_first_box(self):
        offered = pwd.getpwuid(os.getuid()).pw_name
        first = self.seen[0]
        self.assertEqual(first["text"], [ASKED])
        self.assertEqual(first["fields"], [("Nom d'utilisateur", "text", offered),
                                           ("Mot de passe", "password text", "")])
        self.assertEqual(first["focused"], ["Nom d'utilisateur"])
        self.assertTrue(first["modal"])
        self.assertTrue(first["centred"])

    def test_right_password(self):
        arrived, box, _, _ = self.print_over([], answer_login=self.answers(self.password))
        self.assertEqual((len(arrived), box), (1, None))
        self.assertEqual(list(self.states.values()), ["completed"])
        self.check_first_box()
        self.assertNowhere(self.password)

    def test_wrong_password_then_the_right_one(self):
        wrong = "Pv" + secrets.token_hex(8)
        arrived, box, _, _ = self.print_over([], answer_login=self.answers(wrong, self.password))
        self.assertEqual((len(arrived), box), (1, None))
        self.assertEqual(list(self.states.values()), ["completed"])
        self.check_first_box()
        self.assertEqual([seen["text"] for seen in self.seen], [[ASKED], [REFUSED]])
        self.assertNowhere(self.password)
        self.assertNowhere(wrong)

    def test_local_socket_knows_who_prints(self):
        # Over the scheduler's own socket the system tells it who prints: no box.
        arrived, box, _, _ = self.print_over(None, local=True, answer_login=lambda *_: None)
        self.assertEqual((len(arrived), box), (1, None))
        self.assertEqual(list(self.states.values()), ["completed"])
        self.assertEqual(self.seen, [])
        self.assertTrue(xwindow.gone(self.process, LOGIN_CAPTION))

    def test_escape(self):
        # Nothing shows in the few seconds after Escape, and nothing is left.
        arrived, box, _, _ = self.print_over([], answer_login=self.answers(last_key="Escape"), watch=5)
        self.assertEqual((arrived, box, self.states), ([], None, {}))
        self.check_first_box()

    def test_three_wrong_passwords(self):
        wrong = ["Pv" + secrets.token_hex(8) for _ in range(3)]
        arrived, box, _, _ = self.print_over([], answer_login=self.answers(*wrong))
        self.assertEqual(arrived, [])
        self.assertIsNotNone(box)
        self.assertTrue(any(text.startswith("CUPS a refusé l'impression : ") for text in box), box)
        self.assertEqual([seen["text"] for seen in self.seen], [[ASKED], [REFUSED], [REFUSED]])
        for password in wrong:
            self.assertNowhere(password)


if __name__ == "__main__":
    cases.main("program", "python")
