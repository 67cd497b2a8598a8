# SPDX-License-Identifier: GPL-3.0-or-later
"""A CUPS scheduler of the test's own for the tests of the real program, as
PrivateCups.h makes one for the C++ tests: its files in a temporary folder,
its queue printing to the capture backend, listening on its socket and on a
free loopback port. Stop() and Resume() stop and resume it (SIGSTOP). With
basic_login, it takes jobs only from a user who logs in (AuthType Basic,
checked against the system's accounts); everything else stays open."""
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

import xwindow

SUPPORT = os.path.dirname(os.path.abspath(__file__))


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def tool(name):
    found = shutil.which(name, path="/usr/sbin:/usr/bin:/sbin:/bin") or shutil.which(name)
    if not found:
        raise FileNotFoundError(name)
    return found


class PrivateCups:
    def __init__(self, basic_login=False):
        self.folder = tempfile.mkdtemp(prefix="pravolin-cups-")
        os.chmod(self.folder, 0o755)
        for sub in ("etc", "client", "home", "spool", "cache", "state", "tmp", "log", "arrived", "bin/backend"):
            os.makedirs(os.path.join(self.folder, sub))
        self.socket = os.path.join(self.folder, "cups.sock")
        f = self.folder
        with open(os.path.join(f, "etc/cups-files.conf"), "w") as out:
            out.write(f"ServerRoot {f}/etc\nServerBin {f}/bin\nRequestRoot {f}/spool\nCacheDir {f}/cache\n"
                      f"StateDir {f}/state\nTempDir {f}/tmp\nErrorLog {f}/log/error_log\n"
                      f"AccessLog {f}/log/access_log\nPageLog {f}/log/page_log\nPrintcap {f}/state/printcap\n"
                      "SystemGroup root\nSandboxing Relaxed\n")
        self.process = None
        for attempt in range(5):
            # A port free a moment ago may be taken by another test meanwhile.
            self.port = free_port()
            with open(os.path.join(f, "etc/cupsd.conf"), "w") as out:
                out.write(f"Listen {self.socket}\nListen 127.0.0.1:{self.port}\nLogLevel debug\nMaxLogSize 0\nBrowsing No\n"
                          "WebInterface No\nDefaultAuthType %s\nServerAlias *\n" % ("Basic" if basic_login else "None") +
                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                          "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
                          + ("  <Limit Create-Job Print-Job Print-URI Send-Document Send-URI Validate-Job>\n"
                             "    AuthType Basic\n    Require valid-user\n    Order deny,allow\n  </Limit>\n"
                             if basic_login else "") +
                          "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
            if attempt == 0:
                os.symlink("/usr/lib/cups/daemon", os.path.join(f, "bin/daemon"))
                backend = os.path.join(f, "bin/backend/capture")
                shutil.copyfile(os.path.join(SUPPORT, "capture-backend.sh"), backend)
                os.chmod(backend, 0o700)
            self.process = subprocess.Popen(
                [tool("cupsd"), "-f", "-c", os.path.join(f, "etc/cupsd.conf"), "-s",
                 os.path.join(f, "etc/cups-files.conf")],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if self._answers():
                break
            self._end()
        else:
            raise RuntimeError("cupsd did not start")
        self.env = {"CUPS_SERVER": self.socket, "CUPS_SERVERROOT": os.path.join(f, "client"),
                    "HOME": os.path.join(f, "home")}

    def _answers(self):
        end = time.monotonic() + 20
        while time.monotonic() < end:
            if self.process.poll() is not None:
                return False
            with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
                if probe.connect_ex(("127.0.0.1", self.port)) == 0 and os.path.exists(self.socket):
                    return True
            time.sleep(0.05)
        return False

    def run(self, program, *arguments):
        env = dict(os.environ, **self.env)
        subprocess.run([tool(program), *arguments], env=env, check=True, capture_output=True, timeout=60)

    def add_printer(self, name):
        self.run("lpadmin", "-p", name, "-E", "-v", "capture:" + os.path.join(self.folder, "arrived"), "-m", "raw",
                 "-o", "media-default=iso_a4_210x297mm", "-o", "printer-resolution-default=600dpi")
        self.run("lpadmin", "-d", name)

    def arrived(self):
        """The jobs that reached the printer, by number."""
        return sorted(int(name[4:-4]) for name in os.listdir(os.path.join(self.folder, "arrived"))
                      if name.startswith("job-") and name.endswith(".pdf"))

    def states(self):
        """Every job the scheduler knows, by number: its job-state keyword."""
        env = dict(os.environ, **self.env)
        out = subprocess.run([tool("ipptool"), "-c", "ipp://127.0.0.1:%d/" % self.port,
                              os.path.join(SUPPORT, "get-jobs.test")],
                             env=env, capture_output=True, text=True, timeout=30).stdout
        rows = [line.split(",") for line in out.splitlines()[1:]]
        return {int(row[0]): row[1] for row in rows if len(row) == 2 and row[0].isdigit()}

    def notices(self, lines=40):
        """The scheduler's last notices, warnings and errors in its log: its
        debugging lines are mostly the tests' own looks at the jobs."""
        try:
            with open(os.path.join(self.folder, "log/error_log"), errors="replace") as log:
                return "".join([line for line in log if not line.startswith("D ")][-lines:])
        except FileNotFoundError:
            return ""

    def jobs(self):
        """Every job the scheduler knows, as lpstat lists them: number and state."""
        env = dict(os.environ, **self.env)
        listed = {}
        for which, state in (("completed", "completed"), ("not-completed", "pending")):
            out = subprocess.run([tool("lpstat"), "-W", which, "-o"], env=env, capture_output=True, text=True,
                                 timeout=30).stdout
            for line in out.splitlines():
                listed[int(line.split()[0].rsplit("-", 1)[1])] = state
        return listed

    def stop(self):
        self.process.send_signal(signal.SIGSTOP)

    def resume(self):
        self.process.send_signal(signal.SIGCONT)

    def _end(self):
        if self.process and self.process.poll() is None:
            # A stopped scheduler takes no signal but this one until it goes on.
            self.process.send_signal(signal.SIGCONT)
            xwindow.stop(self.process)

    def close(self):
        self._end()
        shutil.rmtree(self.folder, ignore_errors=True)
