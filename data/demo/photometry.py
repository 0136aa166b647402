#!/usr/bin/env python3
"""Writes the demo catalogue's photometric curves: the rows of FOTOMETR and FOTOSEZI.

Each curve is a shape function of (C, gamma) in cd per 1000 lm, sampled per section into a
value block of 181 (gamma, intensity) pairs of six-byte reals (2172 bytes), stored raw or as a
zlib stream as the row's BuildNo says. The stored extremes ("Minimo" ... "Posmassimo") are
those of the values as the block holds them. The blobs are written as @BYTES(hex), which
sqlgen.py spells for each engine.

Usage: photometry.py > rows/network/photometry.sql
"""

import math
import sys
import zlib

LAST_RAW_BUILD = 20020902
BLOCK_SIZE = 2172


def SixByteReal(v):
    """Byte 0 the exponent (bias 129, 0 for zero), bytes 1-5 a 39-bit mantissa with an implicit
    leading 1, little-endian, bit 7 of byte 5 the sign."""
    if v == 0:
        return bytes(6)
    sign = 1 if v < 0 else 0
    m, e = math.frexp(abs(v))  # abs(v) = m 2^e, 0.5 <= m < 1
    fraction = round((m * 2 - 1) * (1 << 39))
    exponent = e - 1 + 129
    if fraction == 1 << 39:
        fraction, exponent = 0, exponent + 1
    if not 1 <= exponent <= 255:
        raise ValueError("value out of range: %r" % v)
    mantissa = fraction | (sign << 39)
    return bytes([exponent]) + mantissa.to_bytes(5, "little")


def FromSixByteReal(b):
    if b[0] == 0:
        return 0.0
    mantissa = int.from_bytes(b[1:6], "little")
    sign = -1 if mantissa >> 39 else 1
    return sign * (1 + (mantissa & ((1 << 39) - 1)) / 2.0 ** 39) * 2.0 ** (b[0] - 129)


def Block(pairs):
    out = bytearray()
    for g, v in pairs:
        out += SixByteReal(g) + SixByteReal(v)
    out += bytes(BLOCK_SIZE - len(out))
    return bytes(out)


def Cos(deg):
    return math.cos(math.radians(deg))


def Pos(v):
    return max(0.0, v)


def Sin(deg):
    return math.sin(math.radians(deg))


# Each shape is in cd per 1000 lm, its peak chosen so that the flux it integrates to over the
# sphere, its light output ratio, is the "Rendimento" of its catalogue row (within 0.05 %).
def OpalLinear(c, g):
    # Lambertian downward, narrower across the body (C90/C270) than along it: LOR 82 %.
    if g >= 90:
        return 0.0
    return 345.3 * Pos(Cos(g)) ** (1 + 1.5 * Sin(c) ** 2)


def NarrowBeam(c, g):
    # LOR 75 %.
    return 2506.7 * Pos(Cos(g)) ** 20 if g < 90 else 0.0


def DirectIndirect(c, g):
    # LOR 88 %.
    if g < 90:
        return 258.36 * Pos(Cos(g)) ** (1.2 + Sin(c) ** 2)
    return 106.71 * Pos(-Cos(g)) ** 1.5


def Lambertian(peak):
    def Shape(c, g):
        return peak * Pos(Cos(g)) if g < 90 else 0.0
    return Shape


def ForwardThrow(c, g):
    # Street-lighting style: thrown forward (C0 side) around gamma 60, little backwards: LOR 78 %.
    if g >= 90:
        return 0.0
    forward = 0.5 * (1 + Cos(c))
    return 123.63 * Pos(Cos(g)) + 267.86 * forward * math.exp(-((g - 60) / 18.0) ** 2)


# A Lambertian distribution of peak I0 gives pi I0 lumen per 1000.
LAMBERTIAN_80 = Lambertian(800 / math.pi)
LAMBERTIAN_65 = Lambertian(650 / math.pi)


REGULAR = [float(g) for g in range(181)]
IRREGULAR = [0.0, 2.5, 5.0] + [float(g) for g in range(10, 91, 10)] + [float(g) for g in range(100, 181, 10)]

# Id, code, shape, symmetry code, planes (C angles), gammas, "Passo", "Distanza piani",
# BuildNo, type code, flux, efficiency, downward flux, filter, mirror letter.
CURVES = [
    (1, "FN24O840", OpalLinear, "N", [15.0 * k for k in range(24)], REGULAR, 1, 15, 20240315, "L", 3200, 82, 100, 0, ""),
    (2, "FN24O830", OpalLinear, "C0C90", [15.0 * k for k in range(7)], REGULAR, 1, 15, 20020902, "L", 3000, 82, 100, 0, ""),
    (3, "FN24D840_I", NarrowBeam, "R", [0.0], REGULAR, 1, 0, None, "L", 3200, 75, 100, 0, ""),
    (4, "FN24UD840", DirectIndirect, "C0", [15.0 * k for k in range(13)], REGULAR, 1, 15, 20240315, "L", 3200, 88, 70, 3, ""),
    (5, "FN24IR840", LAMBERTIAN_80, "N", [0.0, 90.0, 180.0, 270.0], IRREGULAR, 0, 0, 20000101, "L", 3200, 80, 100, 0, ""),
    (6, "FN24E840_E", LAMBERTIAN_80, "N", [15.0 * k for k in range(24)], REGULAR, 1, 15, 20240315, "L", 3200, 80, 100, 0, ""),
    (7, "DL_FOTOM01", LAMBERTIAN_65, "R", [0.0], REGULAR, 1, 0, 20000101, "P", 1000, 65, 100, 0, ""),
    (8, "FN24EXT_E", ForwardThrow, "N", [15.0 * k for k in range(24)], REGULAR, 1, 15, 20240315, "A", 3000, 78, 100, 0, "C"),
]

DDR = [0.31, 0.38, 0.44, 0.50, 0.55, 0.60, 0.66, 0.71, 0.76, 0.81]


def Real(v):
    return repr(float(v))


def Rows():
    head = []
    sections = []
    for (cid, code, shape, sym, planes, gammas, step, cstep, build, kind, flux, eff, down, filt,
         letter) in CURVES:
        ddr = ", ".join(Real(d) for d in DDR) if cid == 1 else ", ".join(["NULL"] * 10)
        head.append("  (%d, '%s', %d, 1, '%s', '%s', '%s', %s, %s, %d, %s, %s, %s, %d, 0)" % (
            cid, code, len(planes), kind, sym, letter, Real(flux), Real(cstep), down, Real(eff), ddr,
            "NULL" if build is None else str(build), filt))
        for k, c in enumerate(planes, 1):
            pairs = [(g, shape(c, g)) for g in gammas]
            block = Block(pairs)
            stored = [FromSixByteReal(block[12 * j + 6:12 * j + 12]) for j in range(len(pairs))]
            lo, hi = min(stored), max(stored)
            blob = block if build is None or build <= LAST_RAW_BUILD else zlib.compress(block, 9)
            sections.append("  (%d, %d, %d, %s, %s, @BYTES(%s), %s, %s, %d, %d)" % (
                cid, k, len(pairs), Real(step), Real(c), blob.hex().upper(), Real(lo), Real(hi),
                stored.index(lo), stored.index(hi)))
    return head, sections


def main():
    head, sections = Rows()
    out = sys.stdout
    out.write("-- Generated by data/demo/photometry.py: the demo's photometric curves. Do not edit;\n"
              "-- change the generator and run it again.\n")
    out.write('INSERT INTO FOTOMETR (Id, "Codice curva", "Numero sezioni", "Tipo fotometrica",\n'
              '  "Tipo apparecchio", "Indicatore simmetria", Ribaltamento, "Flusso catalogo", "Distanza piani",\n'
              '  "Flusso inferiore", Rendimento, DDR1, DDR2, DDR3, DDR4, DDR5, DDR6, DDR7, DDR8, DDR9, DDR10,\n'
              '  BuildNo, Filtro, FLDF001) VALUES\n')
    out.write(",\n".join(head) + ";\n\n")
    out.write('INSERT INTO FOTOSEZI (ART_Id, "Numero sezione", "Numero valori", Passo, "Angolo sezione", Dati,\n'
              '  Minimo, Massimo, Posminimo, Posmassimo) VALUES\n')
    out.write(",\n".join(sections) + ";\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
