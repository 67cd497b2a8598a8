# SPDX-License-Identifier: GPL-3.0-or-later
"""What the desktop and the software centres read about the program, as the
build installs it: the AppStream metainfo, the desktop entry with its icon,
the one id they and the program's window share, the screenshot, the version
each of them gives, and the manual page.

usage: metadata_test.py --source SOURCE-DIR --build BUILD-DIR --program PROGRAM
                        --version VERSION [CASE]...   (--list prints the cases)
A case whose tool is missing is skipped and says which Debian package has it."""
import configparser
import gzip
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import urllib.parse
import xml.etree.ElementTree as ET

import cases

APPLICATIONS = "usr/share/applications"
METAINFO = "usr/share/metainfo"
# The icon's sizes, each in the hicolor theme's folder of that size.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
THEME_INDEX = "/usr/share/icons/hicolor/index.theme"


def need(test, tool, package):
    if shutil.which(tool) is None:
        test.skipTest(f"{tool} is missing (Debian package {package})")


def run(*command, env=None):
    return subprocess.run(command, capture_output=True, text=True, env=env)


class Installed(unittest.TestCase):
    """Each case installs the build into a prefix of its own."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="pravolin-install-")
        self.addCleanup(shutil.rmtree, self.root)
        done = run("cmake", "--install", cases.options.build, "--prefix", os.path.join(self.root, "usr"))
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        metainfo = os.listdir(os.path.join(self.root, METAINFO))
        desktop = os.listdir(os.path.join(self.root, APPLICATIONS))
        self.assertEqual(len(metainfo), 1, metainfo)
        self.assertEqual(len(desktop), 1, desktop)
        self.metainfo = os.path.join(self.root, METAINFO, metainfo[0])
        self.desktop = os.path.join(self.root, APPLICATIONS, desktop[0])
        self.component = ET.parse(self.metainfo).getroot()

    def entry(self):
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(self.desktop, encoding="utf-8")
        return parser["Desktop Entry"]

    def test_the_metainfo_validates_with_its_desktop_entry(self):
        need(self, "appstreamcli", "appstream")
        # As lintian validates the package's tree: a warning or an error fails.
        for command in (["validate", "--no-net", self.metainfo], ["validate-tree", "--no-net", self.root]):
            done = run("appstreamcli", *command)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        # Every remark, down to the pedantic hints, is one of two: the id's
        # capital letter, the program's name as the desktop entry and the
        # window spell it; and the one that each AppStream version makes of
        # the developer's form meant for the other (the metainfo gives both).
        version = re.search(r"(\d+)\.(\d+)", run("appstreamcli", "--version").stdout)
        other_form = ("I", "developer-name-tag-deprecated", "") if (int(version[1]), int(version[2])) >= (1, 0) \
            else ("I", "unknown-tag", "developer")
        expected = [("P", "cid-contains-uppercase-letter", "io.github.quellamor.Pravolin"), other_form]
        for command in (["validate", "--no-net", "--pedantic", self.metainfo],
                        ["validate-tree", "--no-net", "--pedantic", self.root]):
            done = run("appstreamcli", *command)
            hints = re.findall(r"^\s*([EWIP]): [^:\s]+(?::\d+|:~)?: (\S+) ?(.*)$", done.stdout, re.M)
            self.assertEqual((done.returncode, sorted(hints)), (0, sorted(expected)), done.stdout + done.stderr)

    def test_the_desktop_entry_validates_and_its_icon_suits_a_software_centre(self):
        need(self, "desktop-file-validate", "desktop-file-utils")
        done = run("desktop-file-validate", self.desktop)
        self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""))
        entry = self.entry()
        self.assertTrue(os.access(os.path.join(self.root, "usr/bin", entry["Exec"]), os.X_OK), entry["Exec"])
        self.assertEqual(entry["StartupWMClass"], "Pravolin")
        self.assertEqual(entry["Icon"], self.component.findtext("id"))

    def test_the_icons_fill_the_hicolor_theme_each_at_its_folders_size(self):
        hicolor = os.path.join(self.root, "usr/share/icons/hicolor")
        icon = self.entry()["Icon"]
        installed = {os.path.relpath(os.path.join(folder, name), hicolor)
                     for folder, _, names in os.walk(hicolor) for name in names}
        self.assertEqual(installed, {f"{n}x{n}/apps/{icon}.png" for n in ICON_SIZES} | {f"scalable/apps/{icon}.svg"})
        for n in ICON_SIZES:
            self.assertEqual(png_size(os.path.join(hicolor, f"{n}x{n}/apps/{icon}.png")), (n, n), f"{n}x{n}")
        svg = os.path.join(hicolor, f"scalable/apps/{icon}.svg")
        root = ET.parse(svg).getroot()
        self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
        width, height = map(float, root.get("viewBox").split()[2:])
        self.assertEqual(width, height, "a square picture")
        self.assertGreater(len(root.findall("{http://www.w3.org/2000/svg}path")), 1, "drawn in shapes")
        # Every folder is one the theme lists, at that size and of that type:
        # a desktop looks for icons in no other.
        theme = configparser.ConfigParser(interpolation=None)
        if not theme.read(THEME_INDEX):
            self.skipTest(f"{THEME_INDEX} is missing (Debian package hicolor-icon-theme)")
        folders = theme["Icon Theme"]["Directories"].split(",") + theme["Icon Theme"].get("ScaledDirectories", "").split(",")
        for n in ICON_SIZES:
            self.assertIn(f"{n}x{n}/apps", folders)
            self.assertEqual((theme[f"{n}x{n}/apps"]["Size"], theme[f"{n}x{n}/apps"].get("Scale", "1")), (str(n), "1"))
        self.assertEqual(theme["scalable/apps"]["Type"], "Scalable")

    def test_the_scalable_icon_is_well_formed_svg(self):
        need(self, "xmllint", "libxml2-utils")
        svg = os.path.join(self.root, "usr/share/icons/hicolor/scalable/apps", self.entry()["Icon"] + ".svg")
        done = run("xmllint", "--noout", svg)
        self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""))

    def test_the_desktops_tools_take_the_icon_set(self):
        need(self, "gtk-update-icon-cache", "gtk-update-icon-cache")
        hicolor = os.path.join(self.root, "usr/share/icons/hicolor")
        done = run("gtk-update-icon-cache", "--force", "--ignore-theme-index", hicolor)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        os.remove(os.path.join(hicolor, "icon-theme.cache"))
        # What a software centre shows: the catalog that appstream-compose
        # makes from the tree holds the icon at 64 and 128 pixels.
        need(self, "appstreamcli", "appstream")
        if not os.path.exists("/usr/libexec/appstreamcli-compose"):
            self.skipTest("appstreamcli compose is missing (Debian package appstream-compose)")
        result = tempfile.mkdtemp(prefix="pravolin-compose-")
        self.addCleanup(shutil.rmtree, result)
        done = run("appstreamcli", "compose", "--no-net", "--print-report=full", "--origin", "pravolin",
                   "--result-root", result, self.root)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        catalog = os.path.join(result, "usr/share/swcatalog")
        with gzip.open(os.path.join(catalog, "xml/pravolin.xml.gz")) as xml:
            icons = ET.parse(xml).getroot().findall("component/icon")
        cached = {(i.get("width"), i.text) for i in icons if i.get("type") == "cached"}
        icon = self.entry()["Icon"] + ".png"
        self.assertLessEqual({("64", icon), ("128", icon)}, cached)
        for n in (64, 128):
            self.assertEqual(png_size(os.path.join(catalog, f"icons/pravolin/{n}x{n}", icon)), (n, n))

    def test_one_id_names_the_metainfo_the_desktop_entry_and_the_window(self):
        app_id = self.component.findtext("id")
        self.assertRegex(app_id, r"^[a-z0-9]+(\.[a-z0-9]+)+\.[A-Za-z][A-Za-z0-9]*$")
        launchables = [l.text for l in self.component.findall("launchable") if l.get("type") == "desktop-id"]
        self.assertEqual(launchables, [app_id + ".desktop"])
        self.assertEqual(os.path.basename(self.metainfo), app_id + ".metainfo.xml")
        self.assertEqual(os.path.basename(self.desktop), app_id + ".desktop")
        # The window names its desktop entry by the same id (Wayland's app id).
        with open(cases.options.program, "rb") as program:
            binary = program.read()
        self.assertTrue(app_id.encode("utf-16-le") in binary or app_id.encode() in binary,
                        "the program never names " + app_id)

    def test_the_screenshot_is_the_picture_kept_in_the_tree(self):
        images = self.component.findall("screenshots/screenshot/image")
        self.assertTrue(images)
        for image in images:
            # The address ends in the picture's path in the tree.
            parts = urllib.parse.urlparse(image.text.strip()).path.split("/")
            found = [p for p in ("/".join(parts[i:]) for i in range(1, len(parts)))
                     if os.path.isfile(os.path.join(cases.options.source, p))]
            self.assertTrue(found, image.text + " names no picture of the tree")
            picture = os.path.join(cases.options.source, found[0])
            self.assertEqual(png_size(picture), (int(image.get("width")), int(image.get("height"))), found[0])

    def test_every_place_gives_the_same_version(self):
        version = cases.options.version
        with open(os.path.join(cases.options.source, "debian/changelog"), encoding="utf-8") as changelog:
            debian = re.match(r"pravolin \(([^)-]+)-[^)]+\)", changelog.readline()).group(1)
        with open(os.path.join(cases.options.source, "packaging/Pravolin.1"), encoding="utf-8") as page:
            manual = re.search(r'^\.TH \S+ 1 \S+ "Pravolin ([^"]+)"', page.read(), re.M).group(1)
        releases = self.component.findall("releases/release")
        self.assertEqual({"metainfo": releases[0].get("version"), "debian/changelog": debian,
                          "manual page": manual},
                         {"metainfo": version, "debian/changelog": version, "manual page": version})

    def test_the_manual_page_reads_cleanly(self):
        need(self, "man", "man-db")
        need(self, "lexgrog", "man-db")
        page = os.path.join(self.root, "usr/share/man/man1/Pravolin.1")
        env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
        done = run("man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page, env=env)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        # What apropos and whatis show, and what lintian reads.
        done = run("lexgrog", page, env=env)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertRegex(done.stdout, r': "Pravolin - \w')


def png_size(path):
    with open(path, "rb") as picture:
        head = picture.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError(path + " is no PNG picture")
    return struct.unpack(">II", head[16:24])


if __name__ == "__main__":
    cases.main("source", "build", "program", "version")
