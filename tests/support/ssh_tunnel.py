# SPDX-License-Identifier: GPL-3.0-or-later
"""A real SSH tunnel on the loopback for the print tests, as a user reaches a
print server with `ssh -L PORT:printserver:631`: an sshd of the test's own
(its keys and settings in a temporary folder, on a free port, letting in the
user the test runs as, by a key made for the test) and an ssh client that
forwards a free local port to TARGET through it. In a network of the test's
own (in-netns.sh none, as root), the link between the client and sshd can
be shaped by the kernel (shape())."""
import os
import shutil
import socket
import subprocess
import tempfile
import time

import private_cups
import xwindow


class SshTunnel:
    def __init__(self, target_port):
        for tool in ("sshd", "ssh", "ssh-keygen"):
            private_cups.tool(tool)
        self.folder = tempfile.mkdtemp(prefix="pravolin-ssh-")
        self.processes = []
        try:
            self._start(target_port)
        except BaseException:
            self.close()
            raise

    def _key(self, name):
        path = os.path.join(self.folder, name)
        subprocess.run([private_cups.tool("ssh-keygen"), "-q", "-t", "ed25519", "-N", "", "-f", path], check=True,
                       capture_output=True, timeout=30)
        return path

    def _start(self, target_port):
        host_key, user_key = self._key("host"), self._key("user")
        shutil.copyfile(user_key + ".pub", os.path.join(self.folder, "authorized_keys"))
        if os.getuid() == 0:
            # sshd's privilege separation wants its empty folder, which its
            # service makes at boot.
            os.makedirs("/run/sshd", mode=0o755, exist_ok=True)
        self.ssh_port = private_cups.free_port()
        config = os.path.join(self.folder, "sshd_config")
        with open(config, "w") as out:
            out.write(f"ListenAddress 127.0.0.1:{self.ssh_port}\nHostKey {host_key}\n"
                      f"AuthorizedKeysFile {self.folder}/authorized_keys\nStrictModes no\n"
                      "PasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM no\n"
                      f"PidFile {self.folder}/sshd.pid\nAllowTcpForwarding yes\nPermitRootLogin prohibit-password\n")
        self.sshd = subprocess.Popen([private_cups.tool("sshd"), "-D", "-e", "-f", config],
                                     stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.folder, "sshd.log"), "w"))
        self.processes.append(self.sshd)
        self._wait_for(self.ssh_port, self.sshd, "sshd")
        self.port = private_cups.free_port()
        self.client = subprocess.Popen(
            [private_cups.tool("ssh"), "-N", "-F", "/dev/null", "-i", user_key, "-p", str(self.ssh_port),
             "-o", "BatchMode=yes", "-o", "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null",
             "-o", "ExitOnForwardFailure=yes", "-o", "LogLevel=ERROR",
             "-L", "127.0.0.1:%d:127.0.0.1:%d" % (self.port, target_port), "127.0.0.1"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.folder, "ssh.log"), "w"))
        self.processes.append(self.client)
        self._wait_for(self.port, self.client, "the ssh client")

    def _wait_for(self, port, process, what):
        end = time.monotonic() + 20
        while time.monotonic() < end:
            if process.poll() is not None:
                raise RuntimeError("%s ended: %s" % (what, self.logs()))
            with socket.socket() as probe:
                if probe.connect_ex(("127.0.0.1", port)) == 0:
                    return
            time.sleep(0.05)
        raise RuntimeError("%s did not listen: %s" % (what, self.logs()))

    def logs(self):
        texts = []
        for name in ("sshd.log", "ssh.log"):
            path = os.path.join(self.folder, name)
            if os.path.exists(path):
                with open(path) as log:
                    texts.append(log.read())
        return " / ".join(texts)

    def shape(self, rate):
        """The link between the client and sshd at rate each way (tc's units:
        "16kbit"), everything else on the loopback left alone. Each way has
        its own queue, as on a real link: the acknowledgements of what goes
        up do not wait behind it, or TCP takes them for lost."""
        tc = private_cups.tool("tc")
        port = str(self.ssh_port)
        commands = [["qdisc", "add", "dev", "lo", "root", "handle", "1:", "htb", "default", "10"],
                    ["class", "add", "dev", "lo", "parent", "1:", "classid", "1:10", "htb", "rate", "10gbit"]]
        for way, toward in (("1:30", "dport"), ("1:40", "sport")):
            commands += [["class", "add", "dev", "lo", "parent", "1:", "classid", way, "htb", "rate", rate, "ceil",
                          rate, "burst", "2kb", "cburst", "2kb"],
                         ["filter", "add", "dev", "lo", "parent", "1:", "protocol", "ip", "prio", "1", "u32",
                          "match", "ip", toward, port, "0xffff", "flowid", way]]
        for command in commands:
            subprocess.run([tc, *command], check=True, capture_output=True, timeout=30)

    def link_state(self):
        """The kernel's account of the TCP link between the client and sshd."""
        return subprocess.run([private_cups.tool("ss"), "-tin", "dport = :%d" % self.ssh_port], capture_output=True,
                              text=True, timeout=30).stdout

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                xwindow.stop(process)
        shutil.rmtree(self.folder, ignore_errors=True)
