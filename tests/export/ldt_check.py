#!/usr/bin/env python3
"""A strict reader of EULUMDAT (.LDT) photometric files, written from the published layout.

It shares no code with the configurator's writer. Usage:

    ldt_check.py FILE [C:GAMMA ...]

Checks the file and exits 1 with one line per fault; on success prints "ok", the header
values, then one line "C GAMMA VALUE" per query, the value read from the intensity block
expanded to the full circle of C planes by the symmetry indicator (Isym 3 from C270).
"""
import re
import sys

NUMBER = re.compile(r"^-?\d+(\.\d+)?$")
INTEGER = re.compile(r"^-?\d+$")


class LdtError(Exception):
    pass


def number(text, what):
    t = text.strip()
    if not NUMBER.match(t):
        raise LdtError(f"{what}: {text!r} is not a number with '.' as decimal separator")
    return float(t)


def integer(text, what):
    t = text.strip()
    if not INTEGER.match(t):
        raise LdtError(f"{what}: {text!r} is not an integer")
    return int(t)


def block_planes(isym, mc):
    """Number of C planes the intensity block holds (Mc2 - Mc1 + 1)."""
    if isym == 0:
        return mc
    if isym == 1:
        return 1
    if isym in (2, 3):
        return mc // 2 + 1
    if isym == 4:
        return mc // 4 + 1
    raise LdtError(f"Isym {isym} outside 0..4")


def read(path):
    raw = open(path, "rb").read()
    if b"\n" in raw.replace(b"\r\n", b""):
        raise LdtError("a line ends without CR LF")
    if b"\r" in raw.replace(b"\r\n", b""):
        raise LdtError("a CR without LF")
    if not raw.endswith(b"\r\n"):
        raise LdtError("the last line has no CR LF")
    try:
        text = raw.decode("cp1252")
    except UnicodeDecodeError as e:
        raise LdtError(f"not Windows-1252: {e}")
    lines = text.split("\r\n")[:-1]
    if len(lines) < 26:
        raise LdtError(f"only {len(lines)} lines")
    h = {}
    h["company"] = lines[0]
    h["ityp"] = integer(lines[1], "Ityp")
    if h["ityp"] not in (0, 1, 2, 3):
        raise LdtError(f"Ityp {h['ityp']}")
    h["isym"] = integer(lines[2], "Isym")
    h["mc"] = integer(lines[3], "Mc")
    h["dc"] = number(lines[4], "Dc")
    h["ng"] = integer(lines[5], "Ng")
    h["dg"] = number(lines[6], "Dg")
    if not 1 <= h["mc"] <= 360:
        raise LdtError(f"Mc {h['mc']}")
    if not 1 <= h["ng"] <= 181:
        raise LdtError(f"Ng {h['ng']}")
    for i, name in enumerate(["report", "name", "number", "file", "date"]):
        h[name] = lines[7 + i]
    dims = [number(lines[12 + i], f"line {13 + i}") for i in range(9)]
    h["dimensions"] = dims
    h["dff"] = number(lines[21], "DFF")
    h["lorl"] = number(lines[22], "LORL")
    h["factor"] = number(lines[23], "conversion factor")
    h["tilt"] = number(lines[24], "tilt")
    n = integer(lines[25], "lamp sets")
    if n < 1:
        raise LdtError("no lamp set")
    pos = 26
    h["lamps"] = []
    for _ in range(n):
        if len(lines) < pos + 6:
            raise LdtError("lamp sets cut short")
        h["lamps"].append({
            "count": integer(lines[pos], "number of lamps"),
            "type": lines[pos + 1],
            "flux": number(lines[pos + 2], "total flux"),
            "colour": lines[pos + 3],
            "rendering": lines[pos + 4],
            "watts": number(lines[pos + 5], "wattage"),
        })
        pos += 6
    if len(lines) < pos + 10:
        raise LdtError("DR cut short")
    h["dr"] = [number(lines[pos + i], "DR") for i in range(10)]
    pos += 10
    mc, ng, isym = h["mc"], h["ng"], h["isym"]
    planes = block_planes(isym, mc)
    expected = pos + mc + ng + planes * ng
    if len(lines) != expected:
        raise LdtError(f"{len(lines)} lines, the layout gives {expected}")
    cs = [number(lines[pos + i], "C angle") for i in range(mc)]
    pos += mc
    gs = [number(lines[pos + i], "gamma angle") for i in range(ng)]
    pos += ng
    for a, b in zip(cs, cs[1:]):
        if b <= a:
            raise LdtError(f"C angles not ascending: {a} then {b}")
    for a, b in zip(gs, gs[1:]):
        if b <= a:
            raise LdtError(f"gamma angles not ascending: {a} then {b}")
    values = [number(lines[pos + i], "intensity") for i in range(planes * ng)]
    if any(v < 0 for v in values):
        raise LdtError("a negative intensity")
    h["c"], h["gamma"] = cs, gs
    h["block"] = [values[k * ng:(k + 1) * ng] for k in range(planes)]
    return h


def expand(h):
    """The intensities of every C plane of line 28, by true C angle."""
    isym, block, cs, dc = h["isym"], h["block"], h["c"], h["dc"]
    out = {}

    def plane_at(angle):
        angle %= 360
        if isym == 0:
            return block[cs.index(angle)]
        if isym == 1:
            return block[0]
        if isym == 2:  # block C0..C180, mirrored about C0-C180
            a = angle if angle <= 180 else 360 - angle
            return block[round(a / dc)]
        if isym == 3:  # block C270..C90 through C0, mirrored about C90-C270
            a = angle if (angle >= 270 or angle <= 90) else (540 - angle) % 360
            return block[round(((a - 270) % 360) / dc)]
        if isym == 4:  # block C0..C90, mirrored about both planes
            a = angle % 180
            a = a if a <= 90 else 180 - a
            return block[round(a / dc)]
        raise LdtError("Isym")

    for c in cs:
        out[c] = plane_at(c)
    return out


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    try:
        h = read(sys.argv[1])
        full = expand(h)
    except (LdtError, ValueError, IndexError) as e:
        print(f"FAULT {e}")
        return 1
    print("ok")
    print(f"ityp {h['ityp']} isym {h['isym']} mc {h['mc']} dc {h['dc']} ng {h['ng']} dg {h['dg']}")
    for q in sys.argv[2:]:
        c, g = (float(x) for x in q.split(":"))
        plane = full[min(full, key=lambda k: abs(k - c))]
        gi = min(range(len(h["gamma"])), key=lambda i: abs(h["gamma"][i] - g))
        print(f"{c} {g} {plane[gi]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
