# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package that scripts/build-deb.sh built: what it installs, what
it depends on at run time, and lintian's verdict.

usage: PRAVOLIN_PACKAGE_TESTS=1 deb_test.py --debs DIR --version VERSION [CASE]...
(--list prints the cases; without PRAVOLIN_PACKAGE_TESTS=1 every case is
skipped, as the package is built only when asked)"""
import glob
import io
import os
import re
import subprocess
import tarfile
import unittest

import cases

APP_ID = "io.github.quellamor.Pravolin"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def output(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


class Package(unittest.TestCase):
    def setUp(self):
        if os.environ.get("PRAVOLIN_PACKAGE_TESTS") != "1":
            self.skipTest("the package is built only with PRAVOLIN_PACKAGE_TESTS=1 (ctest -L package)")
        arch = output("dpkg", "--print-architecture").strip()
        self.deb = os.path.join(cases.options.debs, f"pravolin_{cases.options.version}-1_{arch}.deb")
        self.assertTrue(os.path.isfile(self.deb), "no package: " + " ".join(
            glob.glob(os.path.join(cases.options.debs, "*"))))

    def files(self):
        """Each regular file's path and mode, as dpkg-deb -c lists them."""
        listed = {}
        for line in output("dpkg-deb", "-c", self.deb).splitlines():
            fields = line.split(None, 5)
            if fields[0].startswith("-"):
                listed[fields[5].removeprefix(".")] = fields[0]
        return listed

    def test_installs_the_program_and_what_the_desktop_reads(self):
        files = self.files()
        expected = {
            "/usr/bin/Pravolin": "-rwxr-xr-x",
            # Its print process, which it finds beside itself.
            "/usr/libexec/pravolin/pravolin-print": "-rwxr-xr-x",
            f"/usr/share/applications/{APP_ID}.desktop": "-rw-r--r--",
            f"/usr/share/metainfo/{APP_ID}.metainfo.xml": "-rw-r--r--",
            **{f"/usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png": "-rw-r--r--" for n in ICON_SIZES},
            f"/usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg": "-rw-r--r--",
            "/usr/share/man/man1/Pravolin.1.gz": "-rw-r--r--",
            "/usr/share/doc/pravolin/copyright": "-rw-r--r--",
            "/usr/share/doc/pravolin/changelog.Debian.gz": "-rw-r--r--",
        }
        self.assertEqual({path: files.get(path) for path in expected}, expected)
        # The icon in no other folder and under no other name.
        self.assertEqual(sorted(p for p in files if p.startswith("/usr/share/icons/")),
                         sorted(p for p in expected if p.startswith("/usr/share/icons/")))
        # The one program: neither the tools nor the tests' programs.
        self.assertEqual([p for p in files if p.startswith("/usr/bin/")], ["/usr/bin/Pravolin"])

    def relation(self, field):
        """The packages a relation field of the package names, each as the
        list of its alternatives."""
        return [[re.split(r"[ (]", a.strip())[0] for a in d.split("|")]
                for d in output("dpkg-deb", "-f", self.deb, field).split(",") if d.strip()]

    def test_depends_on_what_the_program_loads_at_run_time(self):
        depends = {a for d in self.relation("Depends") for a in d}
        needed = {
            "libqt6widgets6": "the windows",
            "libqt6gui6": "the X platform plugin, which Qt loads at start-up",
            "libjpeg62-turbo": "the JPEG pictures",
            "fonts-liberation": "the windows' face on a screen denser than 100 %, which fontconfig finds",
        }
        self.assertEqual({p: why for p, why in needed.items() if p not in depends}, {})
        # Printing alone needs libcups, which the program loads at the first
        # print and does without until then: recommended, never required.
        # Debian 13 names it libcups2t64, Debian 12 libcups2; the build's own
        # libcups2-dev has pulled in the one this release has.
        cups = ["libcups2t64", "libcups2"]
        self.assertEqual((depends & set(cups), cups in self.relation("Recommends")), (set(), True))
        installed = [p for p in cups if subprocess.run(
            ["dpkg-query", "-W", "-f", "${db:Status-Abbrev}", p], capture_output=True, text=True).stdout.startswith("ii")]
        self.assertTrue(installed, "neither of " + " | ".join(cups) + " is an installed package here")
        # Qt's French translations, if the program loads them.
        tree = subprocess.run(["dpkg-deb", "--fsys-tarfile", self.deb], check=True, capture_output=True).stdout
        with tarfile.open(fileobj=io.BytesIO(tree)) as files:
            program = files.extractfile("./usr/bin/Pravolin").read()
        if b"qtbase" in program or "qtbase".encode("utf-16-le") in program:
            self.assertIn("qt6-translations-l10n", depends)

    def test_lintian_finds_no_error_no_warning_and_no_pedantic_tag(self):
        done = subprocess.run(["lintian", "--pedantic", "--fail-on", "error,warning,pedantic", self.deb],
                              capture_output=True, text=True)
        tags = [line for line in done.stdout.splitlines() if re.match(r"[EWP]: ", line)]
        self.assertEqual((done.returncode, tags), (0, []), done.stdout + done.stderr)


if __name__ == "__main__":
    cases.main("debs", "version")
