#!/usr/bin/env python3
"""Draws the Designer widget-box icons of the Tarn widgets as small PNG files.

Run it in this folder after changing a picture; the PNG files are kept in the repository
so that the build needs nothing but Qt's resource compiler.
"""
import struct
import zlib

BLUE = (40, 90, 200, 255)
DARK = (50, 50, 60, 255)
GREY = (150, 150, 160, 255)
LIGHT = (235, 238, 245, 255)
WHITE = (255, 255, 255, 255)
RED = (210, 50, 40, 255)
GREEN = (40, 160, 70, 255)
YELLOW = (235, 200, 40, 255)
CYAN = (40, 190, 210, 255)
CLEAR = (0, 0, 0, 0)


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[CLEAR] * size for _ in range(size)]

    def put(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)

    def box(self, x0, y0, x1, y1, inside=WHITE, edge=DARK):
        self.fill(x0, y0, x1, y1, inside)
        self.frame(x0, y0, x1, y1, edge)

    def png(self, path):
        raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in self.px)

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

        header = struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                    + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bar_text(c, y, x0, x1, colour=DARK):
    for x in range(x0, x1 + 1, 2):
        c.put(x, y, colour)


def autoconnect(c):
    c.box(1, 6, 20, 15, LIGHT, BLUE)
    c.line(4, 11, 8, 11, BLUE)
    c.line(8, 9, 8, 13, BLUE)
    c.line(13, 9, 13, 13, BLUE)
    c.line(13, 11, 17, 11, BLUE)
    c.fill(10, 10, 11, 12, RED)


def analogplot(c):
    c.box(1, 1, 22, 22)
    c.line(3, 3, 3, 20, GREY)
    c.line(3, 20, 20, 20, GREY)
    pts = [(4, 16), (7, 10), (10, 13), (13, 6), (16, 9), (20, 4)]
    for a, b in zip(pts, pts[1:]):
        c.line(a[0], a[1], b[0], b[1], BLUE)
    pts = [(4, 18), (8, 15), (12, 17), (16, 13), (20, 15)]
    for a, b in zip(pts, pts[1:]):
        c.line(a[0], a[1], b[0], b[1], RED)


def checkbox(c):
    c.box(3, 5, 14, 16)
    c.line(5, 10, 8, 13, GREEN)
    c.line(8, 13, 13, 7, GREEN)
    c.line(5, 11, 8, 14, GREEN)
    bar_text(c, 11, 16, 20)


def colormap(c):
    colours = [CYAN, GREEN, YELLOW, RED, GREEN, CYAN]
    for y in range(2, 22):
        for x in range(2, 18):
            c.put(x, y, colours[((x // 3) + (y // 4)) % len(colours)])
    c.frame(1, 1, 18, 22, DARK)
    for y in range(2, 22):
        c.line(20, y, 22, y, [RED, YELLOW, GREEN, CYAN][min(3, (y - 2) // 5)])


def combobox(c):
    c.box(1, 6, 20, 15)
    bar_text(c, 10, 3, 11)
    c.fill(14, 7, 19, 14, LIGHT)
    c.line(15, 9, 18, 9, DARK)
    c.line(16, 10, 17, 10, DARK)
    c.put(16, 11, DARK)
    c.put(17, 11, DARK)


def groupbox(c):
    c.frame(1, 5, 22, 22, GREY)
    c.fill(3, 3, 12, 6, CLEAR)
    bar_text(c, 5, 4, 11, BLUE)
    c.box(5, 10, 18, 13, LIGHT, GREY)
    c.box(5, 16, 18, 19, LIGHT, GREY)


def histogram(c):
    c.box(1, 1, 22, 22)
    heights = [9, 14, 6, 17, 11, 15]
    for i, h in enumerate(heights):
        x = 3 + i * 3
        colour = RED if i == 3 else (GREEN if i == 1 else BLUE)
        c.fill(x, 21 - h, x + 1, 20, colour)
    c.line(2, 12, 21, 12, GREY)


def label(c):
    c.line(3, 16, 7, 5, DARK)
    c.line(7, 5, 11, 16, DARK)
    c.line(5, 12, 9, 12, DARK)
    c.line(13, 8, 13, 16, BLUE)
    c.line(13, 12, 18, 12, BLUE)
    c.line(18, 12, 18, 16, BLUE)
    c.line(13, 16, 18, 16, BLUE)


def lcdnumber(c):
    c.box(1, 4, 20, 17, (20, 40, 30, 255), DARK)
    segment = (90, 230, 120, 255)
    for x in (4, 12):
        c.line(x, 7, x + 4, 7, segment)
        c.line(x, 10, x + 4, 10, segment)
        c.line(x, 14, x + 4, 14, segment)
        c.line(x + 4, 7, x + 4, 14, segment)
    c.line(4, 10, 4, 14, segment)


def lineedit(c):
    c.box(1, 6, 20, 15)
    bar_text(c, 10, 3, 11)
    c.line(14, 8, 14, 13, BLUE)


def listicon(c):
    c.box(1, 1, 20, 20)
    for i, y in enumerate((4, 8, 12, 16)):
        c.fill(3, y, 4, y + 1, BLUE)
        bar_text(c, y, 7, 17, DARK if i != 1 else RED)
    c.fill(2, 7, 19, 10, (200, 215, 245, 255))
    c.fill(3, 8, 4, 9, BLUE)
    bar_text(c, 8, 7, 17, DARK)


def numeric(c):
    c.box(1, 5, 20, 16)
    c.line(4, 8, 5, 7, DARK)
    c.line(5, 7, 5, 13, DARK)
    c.line(8, 8, 10, 7, DARK)
    c.line(10, 7, 10, 10, DARK)
    c.line(10, 10, 8, 13, DARK)
    c.line(8, 13, 11, 13, DARK)
    c.fill(14, 6, 19, 15, LIGHT)
    c.line(15, 9, 18, 9, DARK)
    c.line(16, 8, 17, 8, DARK)
    c.line(15, 12, 18, 12, DARK)
    c.line(16, 13, 17, 13, DARK)


def progressbar(c):
    c.box(1, 7, 20, 14)
    c.fill(2, 8, 13, 13, GREEN)


def pushbutton(c):
    c.box(1, 5, 20, 16, LIGHT, DARK)
    c.line(2, 15, 19, 15, GREY)
    c.line(19, 6, 19, 15, GREY)
    bar_text(c, 10, 5, 15, BLUE)


def radiobutton(c):
    for y in range(22):
        for x in range(22):
            d = (x - 8) ** 2 + (y - 10) ** 2
            if d <= 30:
                c.put(x, y, DARK if d > 20 else WHITE)
            if d <= 6:
                c.put(x, y, BLUE)
    bar_text(c, 10, 16, 20)


def slider(c):
    c.line(2, 11, 19, 11, GREY)
    c.line(2, 12, 19, 12, DARK)
    c.box(9, 6, 12, 16, LIGHT, DARK)
    for x in range(2, 20, 4):
        c.put(x, 18, DARK)


def table(c):
    c.box(1, 1, 20, 20)
    c.fill(2, 2, 19, 5, LIGHT)
    c.fill(2, 2, 5, 19, LIGHT)
    for y in (6, 11, 16):
        c.line(1, y, 20, y, GREY)
    for x in (6, 13):
        c.line(x, 1, x, 20, GREY)
    c.fill(7, 12, 12, 15, (200, 215, 245, 255))


ICONS = [
    ("autoconnect", 22, autoconnect),
    ("analogplot", 24, analogplot),
    ("checkbox", 22, checkbox),
    ("colormap", 24, colormap),
    ("combobox", 22, combobox),
    ("groupbox", 24, groupbox),
    ("histogram", 24, histogram),
    ("label", 22, label),
    ("lcdnumber", 22, lcdnumber),
    ("lineedit", 22, lineedit),
    ("list", 22, listicon),
    ("numeric", 22, numeric),
    ("progressbar", 22, progressbar),
    ("pushbutton", 22, pushbutton),
    ("radiobutton", 22, radiobutton),
    ("slider", 22, slider),
    ("table", 22, table),
]

if __name__ == "__main__":
    for short, size, draw in ICONS:
        canvas = Canvas(size)
        draw(canvas)
        canvas.png("tarn%sicon.png" % short)
