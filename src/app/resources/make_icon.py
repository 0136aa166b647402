#!/usr/bin/python3
"""Draws the program's icon: a suspended linear luminaire of the Fendrel line throwing its
light down, on a dark blue tile. Writes the scalable SVG and the 48 and 256 pixel PNGs beside
itself from one list of shapes, so the main window's icon (the PNGs, in the resource file) and
the desktop's icon (all three, installed under the hicolor theme) are one drawing. Plain
python3: the PNGs are rasterised here with 4 x 4 samples per pixel and written with zlib.

The output is deterministic, so the committed files only change when the drawing does.
"""

import os
import sys

# One PNG encoder for all of the program's drawn resources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "graphics", "resources"))
from make_icons import png_bytes  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
NAME = "fendrel-configurator"
VIEW = 256  # the drawing's own units; the PNGs are scaled from them

# Shapes, painted in order: (kind, geometry, (r, g, b), opacity).
SHAPES = [
    # The tile.
    ("roundrect", (16, 16, 240, 240, 36), (0x1F, 0x36, 0x5C), 1.0),
    # The light on the floor and the beam towards it.
    ("polygon", ((52, 112), (204, 112), (226, 214), (30, 214)), (0xFF, 0xD8, 0x6B), 0.25),
    ("polygon", ((60, 112), (196, 112), (206, 214), (50, 214)), (0xFF, 0xE9, 0xA8), 0.35),
    ("roundrect", (30, 206, 226, 222, 6), (0xFF, 0xF3, 0xCF), 0.9),
    # The two suspension cables.
    ("rect", (74, 36, 78, 88), (0xA9, 0xB4, 0xC6), 1.0),
    ("rect", (178, 36, 182, 88), (0xA9, 0xB4, 0xC6), 1.0),
    # The profile, its end caps and the lit diffuser underneath.
    ("roundrect", (40, 84, 216, 108, 4), (0xE3, 0xE7, 0xEE), 1.0),
    ("rect", (40, 84, 50, 108), (0x7D, 0x89, 0x9E), 1.0),
    ("rect", (206, 84, 216, 108), (0x7D, 0x89, 0x9E), 1.0),
    ("rect", (50, 104, 206, 112), (0xFF, 0xF8, 0xE1), 1.0),
]


def inside(kind, geometry, x, y):
    if kind == "rect":
        x0, y0, x1, y1 = geometry
        return x0 <= x < x1 and y0 <= y < y1
    if kind == "roundrect":
        x0, y0, x1, y1, r = geometry
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "polygon":  # convex, listed clockwise on screen
        points = geometry
        for i, (ax, ay) in enumerate(points):
            bx, by = points[(i + 1) % len(points)]
            if (bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0:
                return False
        return True
    raise ValueError(kind)


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


def svg_text():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
           % (VIEW, VIEW, VIEW, VIEW),
           "  <title>Zelvoro Fendrel Configurator</title>"]
    for kind, g, rgb, opacity in SHAPES:
        paint = 'fill="%s"' % hex_colour(rgb) + ('' if opacity == 1.0 else ' fill-opacity="%g"' % opacity)
        if kind == "rect":
            out.append('  <rect x="%g" y="%g" width="%g" height="%g" %s/>' % (g[0], g[1], g[2] - g[0], g[3] - g[1], paint))
        elif kind == "roundrect":
            out.append('  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" %s/>'
                       % (g[0], g[1], g[2] - g[0], g[3] - g[1], g[4], paint))
        else:
            out.append('  <polygon points="%s" %s/>' % (" ".join("%g,%g" % p for p in g), paint))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def raster(size, samples=4):
    scale = VIEW / size
    rows = []
    offsets = [(i + 0.5) / samples for i in range(samples)]
    for py in range(size):
        row = []
        for px in range(size):
            # Premultiplied colour and coverage, averaged over the samples.
            acc = [0.0, 0.0, 0.0, 0.0]
            for oy in offsets:
                for ox in offsets:
                    x, y = (px + ox) * scale, (py + oy) * scale
                    r = g = b = a = 0.0
                    for kind, geometry, rgb, opacity in SHAPES:
                        if inside(kind, geometry, x, y):
                            r = rgb[0] * opacity + r * (1 - opacity)
                            g = rgb[1] * opacity + g * (1 - opacity)
                            b = rgb[2] * opacity + b * (1 - opacity)
                            a = opacity + a * (1 - opacity)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(min(255, round(acc[k] / n / alpha)) for k in range(3)) + (round(alpha * 255),))
        rows.append(row)
    return rows


def main():
    with open(os.path.join(HERE, NAME + ".svg"), "w", encoding="utf-8") as f:
        f.write(svg_text())
    for size in (48, 256):
        with open(os.path.join(HERE, "%s-%d.png" % (NAME, size)), "wb") as f:
            f.write(png_bytes(size, size, raster(size)))


if __name__ == "__main__":
    main()
