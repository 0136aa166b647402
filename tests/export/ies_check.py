#!/usr/bin/env python3
"""A strict reader of IES LM-63-2002 photometric files of photometric type C, written from the
published description of the format. It shares no code with the configurator's writer.

    ies_check.py FILE [--flux] [C:GAMMA ...]

Checks the file and exits 1 with one line "FAULT ..." per fault; on success prints "ok", the
counts line as "lamps L lumens F multiplier M vertical NV horizontal NH type T units U width W
length L height H", the ballast line as "ballast B future F watts W", with --flux the line
"flux PHI" (lumens integrated from the candela values over the full sphere), then one line
"C GAMMA VALUE" per query: the candela value at the nearest angles of the distribution expanded
to the full circle of C planes by the symmetry its horizontal angles give (0 outside the
vertical range).

Faults: the first line, keyword lines ([KEYWORD] text, [MORE] only after a keyword line), the
required keywords [TEST], [TESTLAB], [ISSUEDATE], [MANUFAC], TILT=NONE, the counts against the
values present, photometric type 1 (C), the type C ranges (vertical 0..90, 90..180 or 0..180;
horizontal 0, 0..90, 0..180, 0..(above 180 up to 360), or 90..270), ascending angles,
non-negative candela values, a candela block not starting on its own line, a line longer than
132 characters, a line not ending in CR LF, a byte outside printable ASCII.
"""
import math
import re
import sys

KEYWORD = re.compile(r"^\[([A-Z0-9_]+)\](.*)$")
NUMBER = re.compile(r"^[-+]?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?$")
REQUIRED = ("TEST", "TESTLAB", "ISSUEDATE", "MANUFAC")
MAX_LINE = 132


class IesError(Exception):
    pass


def near(a, b):
    return abs(a - b) <= 1e-6


def read(path):
    raw = open(path, "rb").read()
    if not raw.endswith(b"\r\n"):
        raise IesError("the last line has no CR LF")
    body = raw[:-2].split(b"\r\n")
    for number, line in enumerate(body, 1):
        if b"\n" in line or b"\r" in line:
            raise IesError(f"line {number}: a line end other than CR LF")
        bad = [b for b in line if b < 0x20 or b > 0x7E]
        if bad:
            raise IesError(f"line {number}: byte {bad[0]:#04x} is not printable ASCII")
        if len(line) > MAX_LINE:
            raise IesError(f"line {number}: {len(line)} characters, more than {MAX_LINE}")
    lines = [b.decode("ascii") for b in body]
    if not lines or lines[0] != "IESNA:LM-63-2002":
        raise IesError(f"first line {lines[0]!r} is not IESNA:LM-63-2002" if lines else "empty file")

    keywords = {}
    position = 1
    previous = None
    while position < len(lines) and not lines[position].startswith("TILT="):
        match = KEYWORD.match(lines[position])
        if not match:
            raise IesError(f"line {position + 1}: not a keyword line: {lines[position]!r}")
        name, text = match.group(1), match.group(2)
        if text and not text.startswith(" "):
            raise IesError(f"line {position + 1}: no blank after [{name}]")
        if name == "MORE":
            if previous is None:
                raise IesError(f"line {position + 1}: [MORE] without a keyword before it")
            keywords[previous][-1] += " " + text.strip()
        else:
            keywords.setdefault(name, []).append(text.strip())
            previous = name
        position += 1
    for name in REQUIRED:
        if name not in keywords:
            raise IesError(f"keyword [{name}] missing")
    if position >= len(lines):
        raise IesError("no TILT line")
    if lines[position] != "TILT=NONE":
        raise IesError(f"line {position + 1}: {lines[position]!r}, not TILT=NONE")
    position += 1

    # The numbers with the line each stands on.
    tokens = []
    for index in range(position, len(lines)):
        for word in lines[index].split():
            if not NUMBER.match(word):
                raise IesError(f"line {index + 1}: {word!r} is not a number")
            tokens.append((float(word), index))
    if len(tokens) < 13:
        raise IesError(f"{len(tokens)} numbers after TILT=NONE, fewer than the counts and ballast lines")
    values = [t[0] for t in tokens]
    h = {"keywords": keywords}
    (h["lamps"], h["lumens"], h["multiplier"], nv, nh, h["type"], h["units"], h["width"], h["length"],
     h["height"]) = values[:10]
    h["ballast"], h["future"], h["watts"] = values[10:13]
    for name, v in (("number of lamps", h["lamps"]), ("vertical angles", nv), ("horizontal angles", nh)):
        if v != int(v) or v < 1:
            raise IesError(f"{name} {v} is not a positive integer")
    nv, nh = int(nv), int(nh)
    h["nv"], h["nh"] = nv, nh
    if h["type"] != 1:
        raise IesError(f"photometric type {h['type']}, not 1 (type C)")
    if h["units"] not in (1, 2):
        raise IesError(f"units type {h['units']}")
    if h["multiplier"] <= 0:
        raise IesError(f"candela multiplier {h['multiplier']}")
    if h["lumens"] <= 0 and h["lumens"] != -1:
        raise IesError(f"lumens per lamp {h['lumens']}")
    expected = 13 + nv + nh + nv * nh
    if len(values) != expected:
        raise IesError(f"{len(values)} numbers, the counts ({nv} vertical, {nh} horizontal) give {expected}")
    vs = values[13:13 + nv]
    hs = values[13 + nv:13 + nv + nh]
    for name, angles in (("vertical", vs), ("horizontal", hs)):
        for a, b in zip(angles, angles[1:]):
            if b <= a:
                raise IesError(f"{name} angles not ascending: {a} then {b}")
    if not ((near(vs[0], 0) and (near(vs[-1], 90) or near(vs[-1], 180))) or
            (near(vs[0], 90) and near(vs[-1], 180))):
        raise IesError(f"vertical angles {vs[0]}..{vs[-1]}: type C allows 0..90, 90..180, 0..180")
    if near(hs[0], 0):
        if not (near(hs[-1], 0) or near(hs[-1], 90) or near(hs[-1], 180) or 180 < hs[-1] <= 360 + 1e-6):
            raise IesError(f"horizontal angles 0..{hs[-1]}: type C ends at 0, 90, 180 or above 180 up to 360")
    elif near(hs[0], 90):
        if not near(hs[-1], 270):
            raise IesError(f"horizontal angles 90..{hs[-1]}: type C needs 90..270")
    else:
        raise IesError(f"horizontal angles start at {hs[0]}: type C starts at 0 or 90")
    start = 13 + nv + nh
    candela = []
    for k in range(nh):
        first = start + k * nv
        if first > 0 and tokens[first][1] == tokens[first - 1][1]:
            raise IesError(f"the candela values of C{hs[k]} do not start on a new line")
        block = values[first:first + nv]
        if any(v < 0 for v in block):
            raise IesError(f"a negative candela value at C{hs[k]}")
        candela.append([v * h["multiplier"] for v in block])
    h["v"], h["h"], h["candela"] = vs, hs, candela
    return h


def plane_for(h, c):
    """The candela list of the plane at C (degrees), by the symmetry of the horizontal angles."""
    hs = h["h"]
    a = c % 360.0
    if len(hs) == 1:
        target = hs[0]
    elif near(hs[0], 90):  # about the 90-270 plane
        target = a if 90 <= a <= 270 else (180 - a) % 360
    elif near(hs[-1], 90):  # about both planes
        a = a if a <= 180 else 360 - a
        target = a if a <= 90 else 180 - a
    elif near(hs[-1], 180):  # about the 0-180 plane
        target = a if a <= 180 else 360 - a
    else:
        target = a
        if hs[-1] < 360 - 1e-6 and a > hs[-1]:
            raise IesError(f"C{c} beyond the last horizontal angle {hs[-1]}")
    index = min(range(len(hs)), key=lambda i: min(abs(hs[i] - target), abs(hs[i] - target - 360),
                                                   abs(hs[i] - target + 360)))
    return h["candela"][index]


def value_at(h, c, g):
    vs = h["v"]
    if g < vs[0] - 1e-6 or g > vs[-1] + 1e-6:
        return 0.0
    plane = plane_for(h, c)
    j = min(range(len(vs)), key=lambda i: abs(vs[i] - g))
    return plane[j]


def flux(h):
    """Lumens over the full sphere: the horizontal angles unfolded to 0..360 by the symmetry,
    the trapezoid rule in C and in gamma (I sin gamma), nothing outside the vertical range."""
    vs, hs = h["v"], h["h"]
    rad = math.radians

    def gamma_integral(plane):
        total = 0.0
        for j in range(len(vs) - 1):
            a, b = rad(vs[j]), rad(vs[j + 1])
            total += (plane[j] * math.sin(a) + plane[j + 1] * math.sin(b)) / 2 * (b - a)
        return total

    if len(hs) == 1:
        return 2 * math.pi * gamma_integral(h["candela"][0])
    if near(hs[0], 90):
        images = lambda a: (a, 180 - a)
    elif near(hs[-1], 90):
        images = lambda a: (a, 180 - a, 180 + a, 360 - a)
    elif near(hs[-1], 180):
        images = lambda a: (a, 360 - a)
    else:
        images = lambda a: (a,)
    angles = set()
    for a in hs:
        for b in images(a):
            angles.add(round(b % 360, 6))
    angles = sorted(angles)
    angles.append(angles[0] + 360)
    integrals = [gamma_integral(plane_for(h, a)) for a in angles]
    total = 0.0
    for k in range(len(angles) - 1):
        total += (integrals[k] + integrals[k + 1]) / 2 * rad(angles[k + 1] - angles[k])
    return total


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__)
        return 2
    path, rest = args[0], args[1:]
    want_flux = "--flux" in rest
    queries = [q for q in rest if q != "--flux"]
    try:
        h = read(path)
        answers = []
        for q in queries:
            c, g = (float(x) for x in q.split(":"))
            answers.append(f"{c} {g} {value_at(h, c, g)}")
        total = flux(h) if want_flux else None
    except (IesError, ValueError, IndexError) as e:
        print(f"FAULT {e}")
        return 1
    print("ok")
    print(f"lamps {h['lamps']:g} lumens {h['lumens']:g} multiplier {h['multiplier']:g} vertical {h['nv']} "
          f"horizontal {h['nh']} type {h['type']:g} units {h['units']:g} width {h['width']:g} "
          f"length {h['length']:g} height {h['height']:g}")
    print(f"ballast {h['ballast']:g} future {h['future']:g} watts {h['watts']:g}")
    if total is not None:
        print(f"flux {total:.6f}")
    for a in answers:
        print(a)
    return 0


if __name__ == "__main__":
    sys.exit(main())
