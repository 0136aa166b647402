#!/usr/bin/env python3
"""Draws the splash picture splash.png (726 x 431) that the log-in splash shows when the
catalogue has no picture of its own. Run by hand after changing the drawing; commit the result.

A light-grey field with a soft vertical shade, and a linear luminaire seen from below: a long
dark body with a lit diffuser, suspended on two thin cables.
"""
import pathlib
import struct
import zlib

W, H = 726, 431


def pixel(x, y):
    # Background: C9C9C9 shading to a darker grey towards the bottom.
    g = 0xC9 - int(40 * y / H)
    r, gg, b = g, g, g + 6
    # Suspension cables.
    if x in (180, 546) and y < 250:
        return (90, 90, 96)
    # The body of the luminaire.
    if 110 <= x < 616 and 250 <= y < 282:
        if 256 <= y < 276 and 118 <= x < 608:
            # The lit diffuser: warm white, brighter in the middle.
            t = 1.0 - abs((x - 363) / 245.0)
            return (235 + int(20 * t), 232 + int(20 * t), 210 + int(30 * t))
        return (52, 54, 60)
    # The light's glow under the diffuser.
    if 282 <= y < 382 and 110 <= x < 616:
        fade = 1.0 - (y - 282) / 100.0
        add = int(38 * fade * fade)
        return (min(255, r + add), min(255, gg + add), min(255, b + add - 6))
    return (r, gg, min(255, b))


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


rows = [[pixel(x, y) for x in range(W)] for y in range(H)]
out = pathlib.Path(__file__).with_name("splash.png")
out.write_bytes(png(W, H, rows))
print(f"wrote {out}")
