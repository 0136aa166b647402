#!/usr/bin/python3
"""Draws the program's resource pictures (bitmaps, glyph strips, cursors, icons and fill
patterns, keyed by the numbers the program loads them by) and writes them as PNG files with
the Qt resource file that lists them. Plain python3: the PNGs are written with zlib and
struct, so no imaging library is needed.

Run it from anywhere; it rewrites bitmaps/, cursors/, icons/ and fendrel_resources.qrc
beside itself. The output is deterministic, so the committed files only change when the
drawings do.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------------------
# PNG writing and a small raster canvas
# ---------------------------------------------------------------------------------------


def png_bytes(width, height, pixels):
    """pixels: list of rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


CLEAR = (0, 0, 0, 0)
INK = (40, 40, 40, 255)  # outlines: dark grey, never pure black (see the loader's notes)
WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)


def rgb(r, g, b, a=255):
    return (r, g, b, a)


class Canvas:
    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.p = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def ring(self, cx, cy, r, c, width=1.0, start=0.0, sweep=360.0):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if r - width / 2 <= d <= r + width / 2:
                    a = math.degrees(math.atan2(-(y + 0.5 - cy), x + 0.5 - cx)) % 360
                    if (a - start) % 360 <= sweep:
                        self.set(x, y, c)

    def polygon(self, pts, c):
        for y in range(self.h):
            yc = y + 0.5
            xs = []
            for i in range(len(pts)):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(self.w):
                    if a <= x + 0.5 <= b:
                        self.set(x, y, c)

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                if other.p[y][x][3]:
                    self.set(ox + x, oy + y, other.p[y][x])

    def text(self, s, x, y, c):
        for ch in s:
            rows = FONT[ch]
            for j, row in enumerate(rows):
                for i, bit in enumerate(row):
                    if bit == "#":
                        self.set(x + i, y + j, c)
            x += len(rows[0]) + 1

    def png(self):
        return png_bytes(self.w, self.h, self.p)


FONT = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "###"],
    "N": ["#..#", "##.#", "#.##", "#..#", "#..#"],
    "i": ["#", ".", "#", "#", "#"],
    "!": ["#", "#", "#", ".", "#"],
    "+": ["...", ".#.", "###", ".#.", "..."],
    "-": ["...", "...", "###", "...", "..."],
}


def outlined_arrow(c, x0, y0, x1, y1, colour, head=3):
    """A straight arrow from (x0, y0) to (x1, y1) with a filled head."""
    c.line(round(x0), round(y0), round(x1), round(y1), colour)
    ang = math.atan2(y1 - y0, x1 - x0)
    left = (x1 - head * math.cos(ang - 0.5), y1 - head * math.sin(ang - 0.5))
    right = (x1 - head * math.cos(ang + 0.5), y1 - head * math.sin(ang + 0.5))
    c.polygon([(x1 + 0.5, y1 + 0.5), (left[0] + 0.5, left[1] + 0.5), (right[0] + 0.5, right[1] + 0.5)], colour)


def thick_arrow(c, x0, y0, x1, y1, colour, shaft, head_len, head_w):
    """A filled arrow from (x0, y0) to the tip (x1, y1), in pixel-centre coordinates."""
    L = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / L, (y1 - y0) / L
    nx, ny = -uy, ux
    bx, by = x1 - ux * head_len, y1 - uy * head_len
    h, w = shaft / 2.0, head_w / 2.0
    pts = [(x0 + nx * h, y0 + ny * h), (bx + nx * h, by + ny * h), (bx + nx * w, by + ny * w), (x1, y1),
           (bx - nx * w, by - ny * w), (bx - nx * h, by - ny * h), (x0 - nx * h, y0 - ny * h)]
    c.polygon([(x + 0.5, y + 0.5) for x, y in pts], colour)


# ---------------------------------------------------------------------------------------
# Bitmaps of the attribute tree, the value and angle lists and the global icon list
# ---------------------------------------------------------------------------------------


def tile(number, colour):
    """Catalogue icons without a fixed meaning: a coloured tile with the last three digits of
    their number, so every image of the icon list stays recognisable."""
    c = Canvas(16, 16)
    c.rect(1, 2, 14, 13, colour)
    c.frame(1, 2, 14, 13, INK)
    c.text(("%03d" % (number % 1000)), 2, 6, WHITE)
    return c


def product_state(kind):
    c = Canvas(16, 16)
    if kind == "active":
        c.disc(8, 8, 6.5, rgb(46, 160, 67))
        for a, b in [((4, 8), (7, 11)), ((7, 11), (12, 5))]:
            c.line(*a, *b, WHITE)
            c.line(a[0], a[1] + 1, b[0], b[1] + 1, WHITE)
    elif kind == "missing":
        c.disc(8, 8, 6.5, rgb(200, 40, 40))
        c.line(5, 5, 10, 10, WHITE)
        c.line(5, 10, 10, 5, WHITE)
        c.line(6, 5, 11, 10, WHITE)
        c.line(6, 10, 11, 5, WHITE)
    elif kind == "language":
        c.disc(8, 8, 6.5, rgb(230, 150, 20))
        c.text("!", 7, 5, WHITE)
        c.rect(8, 5, 8, 7, WHITE)
    elif kind == "new":
        pts = []
        for i in range(16):
            r = 7.5 if i % 2 == 0 else 5.0
            a = math.pi * 2 * i / 16
            pts.append((8 + r * math.cos(a), 8 + r * math.sin(a)))
        c.polygon(pts, rgb(250, 205, 30))
        c.text("N", 6, 6, rgb(150, 60, 0))
    return c


def tree_image(kind):
    c = Canvas(16, 16)
    if kind == "folder":
        c.polygon([(1, 4), (6, 4), (7, 5), (15, 5), (15, 14), (1, 14)], rgb(240, 200, 80))
        c.frame(1, 5, 14, 13, rgb(160, 120, 30))
        c.rect(2, 4, 5, 4, rgb(160, 120, 30))
    elif kind == "aggregate":
        c.rect(1, 4, 14, 7, rgb(150, 155, 165))
        c.frame(1, 4, 14, 7, INK)
        c.polygon([(3, 8), (13, 8), (15, 14), (1, 14)], rgb(255, 235, 130))
    elif kind == "pricelist":
        c.polygon([(2, 7), (7, 2), (14, 2), (14, 9), (9, 14)], rgb(90, 170, 90))
        c.disc(11.5, 4.5, 1.3, WHITE)
        c.line(5, 9, 9, 5, WHITE)
    elif kind == "colour":
        for i, col in enumerate([rgb(220, 50, 50), rgb(50, 160, 60), rgb(50, 90, 210)]):
            c.rect(1 + 5 * i, 3, 4 + 5 * i, 12, col)
            c.frame(1 + 5 * i, 3, 4 + 5 * i, 12, INK)
    elif kind == "structure":
        c.rect(1, 3, 14, 4, rgb(120, 125, 135))
        c.rect(1, 11, 14, 12, rgb(120, 125, 135))
        c.rect(7, 5, 8, 10, rgb(120, 125, 135))
        c.frame(1, 3, 14, 12, INK)
    elif kind == "source":
        c.disc(8, 6.5, 5, rgb(255, 220, 60))
        c.ring(8, 6.5, 5, rgb(180, 140, 20))
        c.rect(6, 11, 9, 14, rgb(140, 140, 150))
        c.line(6, 12, 9, 12, INK)
    elif kind == "text":
        c.rect(3, 1, 12, 14, WHITE)
        c.frame(3, 1, 12, 14, INK)
        for y in (4, 7, 10):
            c.line(5, y, 10, y, rgb(70, 110, 200))
    elif kind == "group":
        for x0, d in ((3, 1), (12, -1)):
            c.line(x0, 2, x0, 13, INK)
            c.line(x0, 2, x0 + 2 * d, 2, INK)
            c.line(x0, 13, x0 + 2 * d, 13, INK)
        c.rect(6, 6, 9, 9, rgb(70, 110, 200))
    elif kind == "measure":
        c.rect(0, 5, 15, 10, rgb(245, 210, 90))
        c.frame(0, 5, 15, 10, INK)
        for x in range(2, 15, 2):
            c.line(x, 6, x, 7 if x % 4 else 8, INK)
    elif kind == "overlay-na":
        c.disc(4.5, 11.5, 4, rgb(160, 160, 160))
        c.line(2, 14, 7, 9, WHITE)
    elif kind == "overlay-na-state":
        c.disc(4.5, 11.5, 4, rgb(200, 40, 40))
        c.line(3, 10, 6, 13, WHITE)
        c.line(3, 13, 6, 10, WHITE)
    elif kind == "overlay-value-state":
        c.polygon([(4.5, 7), (9, 15.5), (0, 15.5)], rgb(240, 160, 20))
        c.line(4, 10, 4, 12, INK)
        c.set(4, 14, INK)
    return c


def check_box(kind):
    c = Canvas(16, 16)
    face = rgb(225, 225, 225) if kind == "unavailable" else WHITE
    c.rect(2, 2, 13, 13, face)
    c.frame(2, 2, 13, 13, rgb(110, 110, 110) if kind == "unavailable" else INK)
    if kind == "selected":
        for dy in (0, 1):
            c.line(4, 7 + dy, 6, 9 + dy, rgb(30, 130, 50))
            c.line(6, 9 + dy, 11, 4 + dy, rgb(30, 130, 50))
    elif kind == "unavailable":
        c.line(5, 7, 10, 7, rgb(110, 110, 110))
        c.line(5, 8, 10, 8, rgb(110, 110, 110))
    return c


def angle_image(kind):
    c = Canvas(16, 16)
    colour = {"angle": rgb(50, 90, 210), "cw": rgb(200, 60, 40), "ccw": rgb(40, 150, 60)}[kind]
    c.line(2, 13, 14, 13, INK)
    c.line(2, 13, 11, 3, INK)
    c.ring(2, 13, 7, colour, 1.2, 0, 48)
    if kind == "cw":
        outlined_arrow(c, 9, 9, 9, 12, colour, 2)
    elif kind == "ccw":
        outlined_arrow(c, 8, 12, 7, 8, colour, 2)
    return c


# ---------------------------------------------------------------------------------------
# Navigation panel glyph strips: two glyphs side by side, up and down state
# ---------------------------------------------------------------------------------------


def glyph(kind, s, pressed):
    c = Canvas(s, s)
    k = s / 20.0  # drawn on a 20 by 20 grid, scaled to the glyph size
    P = lambda v: v * k
    ink = rgb(20, 50, 120) if pressed else rgb(30, 80, 170)
    grey = INK
    mid = (s - 1) / 2.0
    if kind.startswith("dir"):
        deg = int(kind[3:])
        a = math.radians(deg)
        ex, ey = mid + P(9) * math.cos(a), mid - P(9) * math.sin(a)
        sx, sy = mid - P(5) * math.cos(a), mid + P(5) * math.sin(a)
        thick_arrow(c, sx, sy, ex, ey, ink, max(1.2, P(2.6)), P(7), P(9))
    elif kind == "top":
        c.frame(round(P(3)), round(P(3)), round(P(16)), round(P(16)), grey)
        c.disc(mid + 0.5, mid + 0.5, P(3), ink)
    elif kind in ("zoomwin", "zoomall", "zoomrt"):
        r = P(5.5)
        cx, cy = P(8), P(8)
        c.ring(cx, cy, r, grey, max(1.0, P(1.5)))
        for d in range(int(P(5)) + 1):
            c.set(round(cx + r * 0.7 + d), round(cy + r * 0.7 + d), grey)
            c.set(round(cx + r * 0.7 + d + 1), round(cy + r * 0.7 + d), grey)
        if kind == "zoomwin":
            c.frame(round(cx - P(2.5)), round(cy - P(2)), round(cx + P(2.5)), round(cy + P(2)), ink)
        elif kind == "zoomall":
            for sxn in (-1, 1):
                for syn in (-1, 1):
                    x0, y0 = round(cx + sxn * P(3)), round(cy + syn * P(3))
                    c.line(x0, y0, x0 - sxn * max(1, round(P(2))), y0, ink)
                    c.line(x0, y0, x0, y0 - syn * max(1, round(P(2))), ink)
        else:
            c.text("+", round(cx - 1), round(cy - 2.5), ink)
    elif kind in ("pan", "panrt"):
        colour = ink if kind == "pan" else (rgb(20, 110, 50) if pressed else rgb(30, 150, 70))
        for a in (0, 90, 180, 270):
            r = math.radians(a)
            thick_arrow(c, mid, mid, mid + P(9.5) * math.cos(r), mid - P(9.5) * math.sin(r), colour,
                        max(1.0, P(1.6)), P(4.5), P(6.5))
        if kind == "panrt":
            c.disc(mid + 0.5, mid + 0.5, P(2.2), colour)
    elif kind == "orbit":
        c.ring(mid + 0.5, mid + 0.5, P(7), ink, max(1.0, P(1.5)), 30, 300)
        a = math.radians(30)
        tip = (mid + 0.5 + P(7) * math.cos(a), mid + 0.5 - P(7) * math.sin(a))
        c.polygon([(tip[0] - P(3), tip[1] - P(1)), (tip[0] + P(2), tip[1] - P(3)), (tip[0] + P(1), tip[1] + P(2))], ink)
        c.disc(mid + 0.5, mid + 0.5, P(1.8), grey)
    elif kind in ("wire", "shaded", "rendered"):
        f = [(P(3), P(7)), (P(12), P(7)), (P(12), P(17)), (P(3), P(17))]
        off = (P(5), -P(4))
        b = [(x + off[0], y + off[1]) for x, y in f]
        if kind != "wire":
            front, top, side = ((rgb(170, 170, 175), rgb(215, 215, 220), rgb(130, 130, 135)) if kind == "shaded" else
                                (rgb(220, 90, 60), rgb(250, 170, 120), rgb(170, 60, 40)))
            c.polygon([f[0], b[0], b[1], f[1]], top)
            c.polygon([f[1], b[1], b[2], f[2]], side)
            c.polygon(f, front)
        edges = [(f[i], f[(i + 1) % 4]) for i in range(4)] + [(b[0], b[1]), (b[1], b[2])] + \
                [(f[0], b[0]), (f[1], b[1]), (f[2], b[2])]
        if kind == "wire":
            edges += [(b[2], b[3]), (b[3], b[0]), (f[3], b[3])]
        for (x0, y0), (x1, y1) in edges:
            c.line(round(x0), round(y0), round(x1), round(y1), ink if kind == "wire" else grey)
    return c


def glyph_strip(kind, s):
    strip = Canvas(2 * s, s)
    strip.blit(glyph(kind, s, False), 0, 0)
    strip.blit(glyph(kind, s, True), s + 1, 1)
    return strip


# Button glyphs: small set (buttons below 16 pixels) and large set.
GLYPHS = [
    ("top", 2012, 2218), ("dir0", 2001, 2207), ("dir45", 2002, 2208), ("dir90", 2003, 2209),
    ("dir135", 2004, 2210), ("dir180", 2005, 2211), ("dir225", 2006, 2212), ("dir270", 2007, 2213),
    ("dir315", 2008, 2214), ("zoomwin", 2009, 2215), ("zoomall", 2011, 2217), ("pan", 2010, 2216),
    ("panrt", 2014, 2243), ("zoomrt", 2013, 2242), ("orbit", 2015, 2244), ("wire", 2050, 2221),
    ("shaded", 2049, 2220), ("rendered", 2048, 2219),
]
SMALL_GLYPH, LARGE_GLYPH = 12, 20

# ---------------------------------------------------------------------------------------
# Cursors (32 by 32, hot spot at the centre pixel (15, 15)) and the other pictures
# ---------------------------------------------------------------------------------------

HOT = 15


def cursor(kind):
    c = Canvas(32, 32)

    def cross(gap=3, arm=10):
        for d in range(gap, arm + 1):
            for x, y in ((HOT + d, HOT), (HOT - d, HOT), (HOT, HOT + d), (HOT, HOT - d)):
                c.set(x, y, BLACK)

    if kind in ("cross", "zoomwin", "box", "pickbox", "circle"):
        cross()
        if kind == "zoomwin":
            c.frame(HOT + 4, HOT + 4, HOT + 12, HOT + 10, BLACK)
        elif kind == "box":
            c.frame(HOT + 5, HOT - 11, HOT + 10, HOT - 6, BLACK)
        elif kind == "pickbox":
            c.frame(HOT - 3, HOT - 3, HOT + 3, HOT + 3, BLACK)
        elif kind == "circle":
            c.ring(HOT + 0.5, HOT + 0.5, 6, BLACK)
    elif kind in ("pan", "panrt"):
        for a in (0, 90, 180, 270):
            r = math.radians(a)
            outlined_arrow(c, HOT, HOT, HOT + 11 * math.cos(r), HOT - 11 * math.sin(r), BLACK, 4)
        if kind == "panrt":
            c.disc(HOT + 0.5, HOT + 0.5, 3, BLACK)
    elif kind == "zoomrt":
        c.ring(HOT + 0.5, HOT + 0.5, 7, BLACK, 2)
        for d in range(6, 14):
            c.set(HOT + d, HOT + d, BLACK)
            c.set(HOT + d + 1, HOT + d, BLACK)
        c.line(HOT - 3, HOT, HOT + 3, HOT, BLACK)
        c.line(HOT, HOT - 3, HOT, HOT + 3, BLACK)
    elif kind == "orbit":
        c.ring(HOT + 0.5, HOT + 0.5, 10, BLACK, 2, 20, 320)
        c.polygon([(HOT + 13, HOT - 9), (HOT + 18, HOT - 2), (HOT + 9, HOT - 2)], BLACK)
        c.disc(HOT + 0.5, HOT + 0.5, 2, BLACK)
    # A white rim keeps the cursor visible on dark drawings.
    rim = Canvas(32, 32)
    for y in range(32):
        for x in range(32):
            if c.p[y][x][3] == 0 and any(
                    0 <= x + dx < 32 and 0 <= y + dy < 32 and c.p[y + dy][x + dx][3]
                    for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                rim.set(x, y, WHITE)
    rim.blit(c, 0, 0)
    return rim


CURSORS = {803: "cross", 806: "zoomwin", 805: "pan", 808: "box", 811: "pickbox", 812: "circle",
           821: "panrt", 813: "zoomrt", 814: "orbit"}


def menu_check(kind):
    c = Canvas(14, 14)
    if kind == "check":
        for dy in (0, 1):
            c.line(3, 6 + dy, 5, 8 + dy, BLACK)
            c.line(5, 8 + dy, 10, 3 + dy, BLACK)
    else:
        c.disc(7, 7, 2.6, BLACK)
    return c


def pattern(n):
    c = Canvas(8, 8, WHITE)
    for y in range(8):
        for x in range(8):
            on = {100: x % 4 == 0 and y % 4 == 0,
                  101: (x + y) % 2 == 0,
                  102: y % 4 == 3 or (x == (0 if y < 4 else 4)),
                  103: (x + y) % 4 == 0 or (x - y) % 4 == 0}[n]
            if on:
                c.set(x, y, BLACK)
    return c


def information_icon():
    c = Canvas(32, 32)
    c.disc(16, 16, 14.5, rgb(40, 100, 200))
    c.ring(16, 16, 14.5, rgb(20, 60, 140), 1.2)
    c.rect(14, 7, 17, 10, WHITE)
    c.rect(14, 13, 17, 24, WHITE)
    c.rect(12, 13, 13, 14, WHITE)
    c.rect(12, 23, 19, 24, WHITE)
    return c


# ---------------------------------------------------------------------------------------
# Tool-button icons, named as the freedesktop icon theme names them: the window asks the
# user's icon theme first and falls back to these. Drawn on a 16 by 16 grid at each size.
# ---------------------------------------------------------------------------------------

PAPER = rgb(250, 250, 250)
BLUE = rgb(40, 100, 190)


def sheet(c, P, x0=3, y0=1, x1=12, y1=14):
    """A sheet of paper with a folded corner."""
    c.polygon([(P(x0), P(y0)), (P(x1 - 3), P(y0)), (P(x1 + 1), P(y0 + 4)), (P(x1 + 1), P(y1 + 1)),
               (P(x0), P(y1 + 1))], PAPER)
    for (a, b), (cx, cy) in [((x0, y0), (x1 - 3, y0)), ((x1 - 3, y0), (x1, y0 + 3)), ((x1, y0 + 3), (x1, y1)),
                             ((x1, y1), (x0, y1)), ((x0, y1), (x0, y0))]:
        c.line(round(P(a) + (P(1) - 1) * (a == x1)), round(P(b) + (P(1) - 1) * (b == y1)),
               round(P(cx) + (P(1) - 1) * (cx == x1)), round(P(cy) + (P(1) - 1) * (cy == y1)), INK)
    c.line(round(P(x1 - 3)), round(P(y0)), round(P(x1 - 3)), round(P(y0 + 3)), INK)
    c.line(round(P(x1 - 3)), round(P(y0 + 3)), round(P(x1)), round(P(y0 + 3)), INK)


def magnifier(c, P, colour):
    r = P(4.2)
    cx, cy = P(6.5), P(6.5)
    c.disc(cx, cy, r, rgb(225, 235, 250))
    c.ring(cx, cy, r, INK, max(1.0, P(1.2)))
    thick_arrow(c, cx + r * 0.75, cy + r * 0.75, P(15), P(15), INK, max(1.5, P(2.2)), 0.01, max(1.5, P(2.2)))
    return cx, cy


def tool_icon(name, s):
    c = Canvas(s, s)
    k = s / 16.0
    P = lambda v: v * k
    if name == "zoom-fit-best":
        cx, cy = magnifier(c, P, BLUE)
        for sxn in (-1, 1):
            for syn in (-1, 1):
                x0, y0 = round(cx + sxn * P(2.4)), round(cy + syn * P(2.4))
                c.line(x0, y0, x0 - sxn * max(1, round(P(1.5))), y0, BLUE)
                c.line(x0, y0, x0, y0 - syn * max(1, round(P(1.5))), BLUE)
    elif name == "zoom-fit-width":
        cx, cy = magnifier(c, P, BLUE)
        c.line(round(cx - P(2.6)), round(cy), round(cx + P(2.6)), round(cy), BLUE)
        for d in (-1, 1):
            tip = round(cx + d * P(2.6))
            c.line(tip, round(cy), tip - d * max(1, round(P(1.2))), round(cy - P(1.2)), BLUE)
            c.line(tip, round(cy), tip - d * max(1, round(P(1.2))), round(cy + P(1.2)), BLUE)
    elif name == "document-print":
        c.rect(round(P(4)), round(P(1)), round(P(11)), round(P(6)), PAPER)
        c.frame(round(P(4)), round(P(1)), round(P(11)), round(P(6)), INK)
        c.rect(round(P(1)), round(P(6)), round(P(14)), round(P(11)), rgb(150, 155, 165))
        c.frame(round(P(1)), round(P(6)), round(P(14)), round(P(11)), INK)
        c.rect(round(P(12)), round(P(7.5)), round(P(12.8)), round(P(8.3)), rgb(60, 200, 80))
        c.rect(round(P(4)), round(P(9)), round(P(11)), round(P(14)), PAPER)
        c.frame(round(P(4)), round(P(9)), round(P(11)), round(P(14)), INK)
        for y in (11, 12.6):
            c.line(round(P(5.5)), round(P(y)), round(P(9.5)), round(P(y)), BLUE)
    elif name == "document-page-setup":
        sheet(c, P, 2, 1, 11, 14)
        for y in (5, 7.5, 10):
            c.line(round(P(4)), round(P(y)), round(P(9)), round(P(y)), BLUE)
        cx, cy = P(12), P(11.5)
        for i in range(8):
            a = math.pi * 2 * i / 8
            c.disc(cx + P(3.3) * math.cos(a), cy + P(3.3) * math.sin(a), max(0.8, P(1.1)), rgb(110, 115, 125))
        c.disc(cx, cy, P(3.2), rgb(110, 115, 125))
        c.disc(cx, cy, P(1.3), PAPER)
    elif name == "document-save-as":
        sheet(c, P, 2, 1, 11, 14)
        c.rect(round(P(3.5)), round(P(9)), round(P(10)), round(P(12.5)), rgb(200, 40, 40))
        thick_arrow(c, P(12.5), P(2), P(12.5), P(10.5), BLUE, max(1.5, P(2.2)), P(3.5), P(5.5))
    elif name == "document-export":
        sheet(c, P, 1, 1, 10, 14)
        for y in (5, 7.5, 10, 12.5):
            c.line(round(P(3)), round(P(y)), round(P(8)), round(P(y)), rgb(46, 160, 67))
        thick_arrow(c, P(6), P(8.5), P(15.5), P(8.5), BLUE, max(1.5, P(2.4)), P(3.8), P(6))
    return c


TOOL_ICONS = ["zoom-fit-best", "zoom-fit-width", "document-print", "document-page-setup", "document-save-as",
              "document-export"]


# ---------------------------------------------------------------------------------------
# The numbered set
# ---------------------------------------------------------------------------------------


def bitmaps():
    out = {}
    # Global icon list of the attribute tree and the value list (16 by 16).
    groups = [(range(1810, 1814), rgb(60, 110, 190)), (range(1826, 1853), rgb(50, 130, 200)),
              (range(1860, 1892), rgb(40, 150, 170)), (range(1910, 1943), rgb(60, 150, 110)),
              (range(1950, 1958), rgb(110, 140, 60)), (range(2223, 2242), rgb(190, 120, 50)),
              (range(2245, 2249), rgb(170, 90, 120)), ([15004], rgb(120, 100, 170))]
    for numbers, colour in groups:
        for n in numbers:
            out[n] = tile(n, colour)
    # Product states shown beside price-list values: active, not in the catalogue, not
    # released for the language, new.
    out[2236] = product_state("active")
    out[2237] = product_state("missing")
    out[2246] = product_state("language")
    out[102] = product_state("new")
    # Attribute tree node images and overlays.
    for n, kind in [(2037, "folder"), (2038, "aggregate"), (2039, "pricelist"), (2040, "colour"),
                    (2041, "structure"), (2042, "source"), (2043, "text"), (2053, "group"),
                    (2059, "measure"), (2056, "overlay-na"), (2300, "overlay-na-state"),
                    (2301, "overlay-value-state")]:
        out[n] = tree_image(kind)
    # Value and angle list state images; angle list small images.
    out[2045], out[2046], out[2047] = check_box("free"), check_box("selected"), check_box("unavailable")
    out[2200], out[2201], out[2202] = angle_image("angle"), angle_image("cw"), angle_image("ccw")
    # Navigation panel glyph strips.
    for kind, small, large in GLYPHS:
        out[small] = glyph_strip(kind, SMALL_GLYPH)
        out[large] = glyph_strip(kind, LARGE_GLYPH)
    # Menu check marks of 14 by 14.
    out[819], out[820] = menu_check("check"), menu_check("radio")
    return out


def main():
    files = []

    def write(folder, name, canvas):
        os.makedirs(os.path.join(HERE, folder), exist_ok=True)
        with open(os.path.join(HERE, folder, name), "wb") as f:
            f.write(canvas.png())
        files.append(folder + "/" + name)

    for folder in ("bitmaps", "cursors", "icons"):
        path = os.path.join(HERE, folder)
        if os.path.isdir(path):
            for name in os.listdir(path):
                if name.endswith(".png"):
                    os.remove(os.path.join(path, name))
    for n, canvas in sorted(bitmaps().items()):
        write("bitmaps", "%d.png" % n, canvas)
    for n in (100, 101, 102, 103):
        write("bitmaps", "MONOBITMAP%d.png" % n, pattern(n))
    for n, kind in sorted(CURSORS.items()):
        write("cursors", "%d.png" % n, cursor(kind))
    write("icons", "802.png", information_icon())
    for name in TOOL_ICONS:
        for size in (16, 32):
            write("icons", "%s-%d.png" % (name, size), tool_icon(name, size))

    with open(os.path.join(HERE, "fendrel_resources.qrc"), "w") as f:
        f.write('<!DOCTYPE RCC>\n<!-- Written by make_icons.py. -->\n<RCC version="1.0">\n'
                '  <qresource prefix="/fendrel">\n')
        for name in files:
            f.write("    <file>%s</file>\n" % name)
        f.write("  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
