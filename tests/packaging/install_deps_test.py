# SPDX-License-Identifier: GPL-3.0-or-later
"""scripts/install-deps.sh against stand-ins for dpkg-query, apt-get and sudo
on the PATH: which packages it asks apt for, and how it waits for another
package manager's locks. Nothing real is installed or locked.

usage: install_deps_test.py --source SOURCE-DIR [CASE]...   (--list prints the cases)"""
import os
import re
import shutil
import stat
import subprocess
import tempfile
import unittest

import cases

# A package that dpkg-query does not know, in the stand-in's table.
ABSENT = "absent"

DPKG_QUERY = """#!/bin/sh
# dpkg-query -W -f=FORMAT PACKAGE: the status the table gives the package,
# "install ok installed" for one it does not name.
package=$3
status=$(awk -F '\\t' -v p="$package" '$1 == p { print $2 }' "$FAKE_DIR/status")
case $status in
  absent) echo "dpkg-query: no packages found matching $package" >&2; exit 1 ;;
  "") printf 'install ok installed' ;;
  *) printf '%s' "$status" ;;
esac
"""

# update: the outcomes, one line per call, from the file "updates" (the last
# one for every later call): ok, locked (the package lists' lock is held),
# or offline (any other failure).
APT_GET = """#!/bin/sh
echo "$*" >> "$FAKE_DIR/apt-get.log"
case " $* " in
  *" update "*)
    calls=$(grep -c ' update' "$FAKE_DIR/apt-get.log")
    outcome=$(sed -n "${calls}p" "$FAKE_DIR/updates")
    [ -n "$outcome" ] || outcome=$(tail -n 1 "$FAKE_DIR/updates")
    echo "Reading package lists..."
    case $outcome in
      locked) echo "E: Could not get lock ${FAKE_LISTS}lock. It is held by process 7 (apt-get)" >&2
              echo "E: Unable to lock directory $FAKE_LISTS" >&2; exit 100 ;;
      offline) echo "E: Failed to fetch http://deb.debian.org/debian/dists/bookworm/InRelease" >&2; exit 100 ;;
    esac ;;
esac
exit 0
"""

SUDO = """#!/bin/sh
exec "$@"
"""


def lists_folder():
    done = subprocess.run(["apt-config", "shell", "lists", "Dir::State::Lists/d"],
                          check=True, capture_output=True, text=True)
    return re.fullmatch(r"lists='([^']*)'\n", done.stdout).group(1)


class InstallDeps(unittest.TestCase):
    def setUp(self):
        if shutil.which("apt-config") is None:
            self.skipTest("apt-config is missing (Debian package apt)")
        self.dir = tempfile.mkdtemp(prefix="pravolin-install-deps-")
        self.addCleanup(shutil.rmtree, self.dir)
        for name, text in (("dpkg-query", DPKG_QUERY), ("apt-get", APT_GET), ("sudo", SUDO)):
            path = os.path.join(self.dir, name)
            with open(path, "w") as script:
                script.write(text)
            os.chmod(path, stat.S_IRWXU)
        self.lists = lists_folder()

    def run_script(self, statuses, updates):
        """Runs the script for the build's packages; returns its outcome and
        apt-get's arguments, one string a call."""
        log = os.path.join(self.dir, "apt-get.log")
        if os.path.exists(log):
            os.remove(log)
        with open(os.path.join(self.dir, "status"), "w") as table:
            table.writelines(f"{package}\t{status}\n" for package, status in statuses.items())
        with open(os.path.join(self.dir, "updates"), "w") as outcomes:
            outcomes.writelines(outcome + "\n" for outcome in updates)
        env = dict(os.environ, PATH=self.dir + os.pathsep + os.environ["PATH"],
                   FAKE_DIR=self.dir, FAKE_LISTS=self.lists)
        done = subprocess.run(["bash", os.path.join(cases.options.source, "scripts/install-deps.sh")],
                              env=env, capture_output=True, text=True, timeout=60)
        calls = []
        if os.path.exists(log):
            with open(log) as lines:
                calls = lines.read().splitlines()
        return done, calls

    def assertWaitsForDpkgsLock(self, call):
        timeout = re.search(r"-o DPkg::Lock::Timeout=(\d+)", call)
        self.assertTrue(timeout and int(timeout.group(1)) >= 60, call)

    def test_asks_apt_only_for_what_dpkg_has_not_configured(self):
        statuses = {
            "cmake": "install ok triggers-pending",
            "ninja-build": "install ok triggers-awaited",
            "pkg-config": "install ok half-configured",
            "libgl-dev": ABSENT,
            "libcups2-dev": "deinstall ok config-files",
            "libxcb1-dev": "install ok unpacked",
        }
        done, calls = self.run_script(statuses, ["ok"])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(len(calls), 2, calls)
        self.assertRegex(calls[0], r"(^| )update$")
        self.assertRegex(calls[1], r" install -y pkg-config libgl-dev libcups2-dev libxcb1-dev$")
        for call in calls:
            self.assertWaitsForDpkgsLock(call)
        # All of them installed, pending triggers included: apt is not run.
        done, calls = self.run_script({"cmake": "install ok triggers-pending"}, ["ok"])
        self.assertEqual((done.returncode, calls), (0, []), done.stdout + done.stderr)

    def test_the_update_waits_while_another_holds_the_package_lists(self):
        done, calls = self.run_script({"cmake": ABSENT}, ["locked", "locked", "ok"])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual([c.split()[-1] for c in calls], ["update", "update", "update", "cmake"])
        self.assertEqual(done.stdout.count("En attente du verrou " + self.lists + "lock"), 1, done.stdout)
        self.assertEqual(done.stderr.count("Could not get lock"), 1, done.stderr)

    def test_an_update_that_fails_otherwise_stops_at_once(self):
        done, calls = self.run_script({"cmake": ABSENT}, ["offline"])
        self.assertNotEqual(done.returncode, 0)
        self.assertEqual(len(calls), 1, calls)
        self.assertIn("Failed to fetch", done.stderr)


if __name__ == "__main__":
    cases.main("source")
