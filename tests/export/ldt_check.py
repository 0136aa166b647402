#!/usr/bin/env python3
"""A strict reader of EULUMDAT (.LDT) photometric files, written from the published layout.

It shares no code with the configurator's writer. Usage:

    ldt_check.py FILE [C:GAMMA ...]

Checks the file and exits 1 with one line per fault; on success prints "ok", the header
values, then one line "C GAMMA VALUE" per query, the value read from the intensity block
expanded to the full circle of C planes by the symmetry indicator (Isym 3 from C270).

A file fails on: a line without CR LF (the last included) or bytes that are not Windows-1252;
a line count other than the layout gives; a value outside its range (Ityp 1..3, Isym 0..4,
Mc 1..360, Dc 0..180, Ng 1..181, DFF and LORL 0..100, a conversion factor, lamp sets, lamp
count and flux above 0, a wattage of 0 or more, intensities of 0 or more with one above 0);
a number without "." as its decimal separator; C or gamma angles that do not follow Dc and Dg,
run backwards or leave [0, 360) and [0, 180]; Mc odd for Isym 2 and 3 or not a multiple of 4
for Isym 4; and, for a conversion factor of 1, a DFF or LORL more than 1.5 points away from
the values integrated from the intensity block. Text lines longer than the format allows and
DR values outside 0..1 are only warned about, on the standard error.
"""
import math
import re
import sys

NUMBER = re.compile(r"^-?\d+(\.\d+)?$")
INTEGER = re.compile(r"^-?\d+$")


class LdtError(Exception):
    pass


WARNINGS = []

# Lines 1 and 8 to 12 (0-based 0 and 7..11) are text; line 11 (the file name) allows 8.
TEXT_LIMITS = {0: 78, 7: 78, 8: 78, 9: 78, 10: 8, 11: 78}
# How far a DFF or LORL may lie from the value integrated from the block, in points.
CONSISTENCY = 1.5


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
    for i, limit in TEXT_LIMITS.items():
        if len(lines[i]) > limit:
            WARNINGS.append(f"line {i + 1} has {len(lines[i])} characters, the format allows {limit}")
    h["company"] = lines[0]
    h["ityp"] = integer(lines[1], "Ityp")
    if h["ityp"] not in (1, 2, 3):
        raise LdtError(f"Ityp {h['ityp']} outside 1..3")
    h["isym"] = integer(lines[2], "Isym")
    if not 0 <= h["isym"] <= 4:
        raise LdtError(f"Isym {h['isym']} outside 0..4")
    h["mc"] = integer(lines[3], "Mc")
    h["dc"] = number(lines[4], "Dc")
    h["ng"] = integer(lines[5], "Ng")
    h["dg"] = number(lines[6], "Dg")
    if not 1 <= h["mc"] <= 360:
        raise LdtError(f"Mc {h['mc']}")
    if not 1 <= h["ng"] <= 181:
        raise LdtError(f"Ng {h['ng']}")
    if not 0 <= h["dc"] <= 180:
        raise LdtError(f"Dc {h['dc']} outside 0..180")
    if h["isym"] in (2, 3) and h["mc"] % 2:
        raise LdtError(f"Mc {h['mc']} is odd for Isym {h['isym']}")
    if h["isym"] == 4 and h["mc"] % 4:
        raise LdtError(f"Mc {h['mc']} is not a multiple of 4 for Isym 4")
    for i, name in enumerate(["report", "name", "number", "file", "date"]):
        h[name] = lines[7 + i]
    dims = [number(lines[12 + i], f"line {13 + i}") for i in range(9)]
    h["dimensions"] = dims
    h["dff"] = number(lines[21], "DFF")
    h["lorl"] = number(lines[22], "LORL")
    for what in ("dff", "lorl"):
        if not 0 <= h[what] <= 100:
            raise LdtError(f"{what.upper()} {h[what]} outside 0..100")
    h["factor"] = number(lines[23], "conversion factor")
    if h["factor"] <= 0:
        raise LdtError(f"conversion factor {h['factor']} is not above 0")
    h["tilt"] = number(lines[24], "tilt")
    n = integer(lines[25], "lamp sets")
    if n < 1:
        raise LdtError(f"{n} lamp sets")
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
        lamp = h["lamps"][-1]
        if lamp["count"] < 1:
            raise LdtError(f"{lamp['count']} lamps")
        if lamp["flux"] <= 0:
            raise LdtError(f"total flux {lamp['flux']} is not above 0")
        if lamp["watts"] < 0:
            raise LdtError(f"wattage {lamp['watts']} is negative")
        pos += 6
    if len(lines) < pos + 10:
        raise LdtError("DR cut short")
    h["dr"] = [number(lines[pos + i], "DR") for i in range(10)]
    for i, v in enumerate(h["dr"]):
        if not 0 <= v <= 1:
            WARNINGS.append(f"DR {i + 1} is {v}")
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
    if not all(0 <= c < 360 for c in cs):
        raise LdtError("a C angle outside [0, 360)")
    if not all(0 <= g <= 180 for g in gs):
        raise LdtError("a gamma angle outside [0, 180]")
    dc, dg = h["dc"], h["dg"]
    if dc != 0:
        if abs(mc * dc - 360) > 0.01:
            raise LdtError(f"Mc {mc} times Dc {dc} is not 360")
        for i, c in enumerate(cs):
            if abs(c - i * dc) > 0.01:
                raise LdtError(f"C angle {i + 1} is {c}, not {i} times Dc {dc}")
    if dg != 0:
        for j, g in enumerate(gs):
            if abs(g - j * dg) > 0.01:
                raise LdtError(f"gamma angle {j + 1} is {g}, not {j} times Dg {dg}")
    values = [number(lines[pos + i], "intensity") for i in range(planes * ng)]
    if any(v < 0 for v in values):
        raise LdtError("a negative intensity")
    if not any(v > 0 for v in values):
        raise LdtError("no intensity above 0")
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


def plane_weights(cs):
    """The share of the circle (radians) each C plane stands for: half the way to each
    neighbour, round the circle."""
    n = len(cs)
    if n == 1:
        return [2 * math.pi]
    weights = []
    for i, c in enumerate(cs):
        before = (c - cs[i - 1]) % 360 if i > 0 else (c - cs[-1]) % 360
        after = (cs[(i + 1) % n] - c) % 360
        weights.append(math.radians((before + after) / 2))
    return weights


def zone_flux(gs, plane, upto):
    """Integral of I(gamma) sin(gamma) over [0, upto] degrees, I linear between the gamma
    angles and 0 past the last one."""
    total = 0.0
    for j in range(len(gs) - 1):
        a, b = math.radians(gs[j]), math.radians(min(gs[j + 1], upto))
        if gs[j] >= upto:
            break
        ia, ib = plane[j], plane[j + 1]
        slope = (ib - ia) / (math.radians(gs[j + 1]) - a)
        p = ia - slope * a

        def primitive(x):
            return -p * math.cos(x) + slope * (math.sin(x) - x * math.cos(x))

        total += primitive(b) - primitive(a)
    return total


def integrated(h):
    """(DFF, LORL) in percent integrated from the expanded block, intensities per 1000 lm."""
    full = expand(h)
    cs = sorted(full)
    down = whole = 0.0
    for w, c in zip(plane_weights(cs), cs):
        down += w * zone_flux(h["gamma"], full[c], 90)
        whole += w * zone_flux(h["gamma"], full[c], 180)
    lorl = whole / 10
    dff = 100 * down / whole if whole > 0 else 0.0
    return dff, lorl


def consistency(h):
    if h["factor"] != 1:
        return
    dff, lorl = integrated(h)
    if abs(dff - h["dff"]) > CONSISTENCY:
        raise LdtError(f"DFF {h['dff']}, the block gives {dff:.2f}")
    if abs(lorl - h["lorl"]) > CONSISTENCY:
        raise LdtError(f"LORL {h['lorl']}, the block gives {lorl:.2f}")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    try:
        h = read(sys.argv[1])
        full = expand(h)
        consistency(h)
    except (LdtError, ValueError, IndexError, ZeroDivisionError) as e:
        print(f"FAULT {e}")
        return 1
    finally:
        for w in WARNINGS:
            print(f"warning: {w}", file=sys.stderr)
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
