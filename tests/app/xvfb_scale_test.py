# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program on a dense screen, at QT_SCALE_FACTOR=2 on a 2048x1536
display: the window keeps its layout in logical pixels, twice as many device
pixels each way, and the front view shows its 2x picture pixel for pixel,
not the 1x picture enlarged.

usage: xvfb_scale_test.py --program PROGRAM --capture CAPTURE-TOOL --out OUTPUT-DIR --assets ASSETS-DIR [CASE]...
(on a 2048x1536 display, with a session bus; --list prints the cases)"""
import os
import struct
import unittest
import zlib

import cases
import xwindow

SCALE = 2
CLIENT = (902, 614)
FRONT_VIEW = (0, 31, 655, 571)  # Image1 in the client area
# The entry fields over the drawings, with their background colours.
YELLOW, AQUA, BTN_FACE, WHITE = (255, 255, 0), (0, 255, 255), (212, 208, 200), (255, 255, 255)
FIELDS = {
    "EditLargeurHaut": ((288, 48, 57, 21), YELLOW),
    "EditLargeurBas": ((288, 560, 57, 21), YELLOW),
    "EditEpaisseurTraverse": ((40, 120, 57, 21), AQUA),
    "EditHauteurPravolin": ((520, 304, 57, 21), AQUA),
    "EditEpaisseurBarre": ((24, 392, 57, 21), AQUA),
    "EdithauteurBarreau": ((568, 456, 57, 21), AQUA),
    "EditAngle": ((184, 480, 41, 21), BTN_FACE),
}
# The labels over the front view, at their start texts.
LABELS = [(304, 200, 36, 16), (304, 344, 36, 16), (120, 304, 36, 16), (304, 456, 36, 16), (224, 480, 7, 20)]


class Image:
    """Rows of (r, g, b) tuples."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def pixel(self, x, y):
        return self.rows[y][x]


def read_png(path):
    """An 8-bit RGB or RGBA PNG without interlacing, as Qt writes a screen capture."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return Image(width, height, rows)


def read_bmp4(path):
    """An uncompressed 16-colour BMP, bottom row first."""
    with open(path, "rb") as f:
        data = f.read()
    start, = struct.unpack("<I", data[10:14])
    header, width, height = struct.unpack("<Iii", data[14:26])
    palette = [tuple(data[14 + header + 4 * i:14 + header + 4 * i + 3][::-1]) for i in range(16)]
    stride = (width * 4 + 31) // 32 * 4
    rows = []
    for y in range(height):
        line = data[start + (height - 1 - y) * stride:]
        rows.append([palette[line[x // 2] >> 4 if x % 2 == 0 else line[x // 2] & 0x0F] for x in range(width)])
    return Image(width, height, rows)


def doubled(image):
    """Each pixel two by two: the picture enlarged, as a 1x picture is on a 2x screen."""
    rows = [[p for p in row for _ in range(2)] for row in image.rows]
    return Image(image.width * 2, image.height * 2, [row for row in rows for _ in range(2)])


def covered(x, y):
    """Whether a logical point of the client area lies under (or one pixel around) a control."""
    for left, top, width, height in [place for place, _ in FIELDS.values()] + LABELS:
        if left - 1 <= x <= left + width and top - 1 <= y <= top + height:
            return True
    return False


class OnATwiceDenseScreen(unittest.TestCase):
    def setUp(self):
        self.process = xwindow.start(cases.options.program, QT_SCALE_FACTOR=str(SCALE))
        self.addCleanup(xwindow.end, self.process)
        self.window = xwindow.find_window(self.process)
        size = tuple(SCALE * n for n in CLIENT)
        self.rect = xwindow.wait_for(lambda: (g := xwindow.geometry(self.window))[2:] == size and g, 10,
                                     "the window at twice its client size")
        xwindow.move_pointer(0, 0)
        # A file of each case's own: the cases run side by side.
        path = os.path.join(cases.options.out, "pravolin-200-%s.png" % self._testMethodName)
        # The pictures are painted once the window shows; capture until two captures agree.
        previous = None
        for _ in range(20):
            xwindow.capture(cases.options.capture, path, self.rect)
            with open(path, "rb") as f:
                shot = f.read()
            if shot == previous:
                break
            previous = shot
        self.shot = read_png(path)

    def test_it_opens_centred_at_twice_its_size_in_device_pixels(self):
        screen = xwindow.screen_size()
        self.assertEqual(screen, (2048, 1536))
        # Centred in logical pixels, (1024 - 910) / 2 and (768 - 641) / 2, then doubled.
        self.assertEqual(self.rect[:2], (SCALE * 57, SCALE * 63))

    def test_the_front_view_is_its_2x_picture_pixel_for_pixel_not_the_1x_enlarged(self):
        fine = read_bmp4(os.path.join(cases.options.assets, "face-avant@2x.bmp"))
        coarse = doubled(read_bmp4(os.path.join(cases.options.assets, "face-avant.bmp")))
        self.assertEqual((fine.width, fine.height), (SCALE * FRONT_VIEW[2], SCALE * FRONT_VIEW[3]))
        left, top = SCALE * FRONT_VIEW[0], SCALE * FRONT_VIEW[1]
        mismatches, unlike_coarse, compared = [], 0, 0
        for y in range(fine.height):
            for x in range(fine.width):
                if covered(x // SCALE + FRONT_VIEW[0], y // SCALE + FRONT_VIEW[1]):
                    continue
                shown = self.shot.pixel(left + x, top + y)
                compared += 1
                if shown != fine.pixel(x, y):
                    mismatches.append((x, y, shown, fine.pixel(x, y)))
                unlike_coarse += shown != coarse.pixel(x, y)
        self.assertGreater(compared, fine.width * fine.height * 9 // 10)
        self.assertEqual(mismatches[:5], [], "%d pixels differ from the 2x picture" % len(mismatches))
        # The slanted legs, the arrowheads and the letters drawn finer: thousands of pixels.
        self.assertGreater(unlike_coarse, 5000)

    def test_the_entry_fields_stand_at_their_logical_places(self):
        for name, ((x, y, width, height), colour) in FIELDS.items():
            with self.subTest(name):
                left, top = SCALE * x, SCALE * y
                right, bottom = SCALE * (x + width), SCALE * (y + height)
                middle, centre = (top + bottom) // 2, (left + right) // 2
                # The field's colour inside its frame, up to its right and lower edges, and
                # none just outside its place on any side.
                inside = [(right - 6, bottom - 6), (right - 6, top + 6)]
                outside = [(right + 1, middle), (centre, bottom + 1), (left - 2, middle), (centre, top - 2)]
                for point in inside:
                    self.assertEqual(self.shot.pixel(*point), colour, point)
                for point in outside:
                    self.assertNotEqual(self.shot.pixel(*point), colour, point)

    def test_the_text_is_drawn_at_twice_its_size(self):
        # "400" in its field: figures of an 11-pixel face stand 8 layout pixels
        # high, so 16 device pixels here; a face drawn one device pixel a
        # layout pixel would give 8.
        (x, y, width, height), colour = FIELDS["EditLargeurHaut"]
        ink = [row for row in range(SCALE * y + 4, SCALE * (y + height) - 4)
               if any(sum(self.shot.pixel(column, row)[:3]) < 200
                      for column in range(SCALE * x + 4, SCALE * (x + width) - 4))]
        self.assertTrue(ink, "no text in the field")
        self.assertGreaterEqual(ink[-1] - ink[0] + 1, SCALE * 7, ink)


if __name__ == "__main__":
    cases.main("program", "capture", "out", "assets")
