#!/usr/bin/env python3
"""Writes the demo 3-D models that the lighting-design export loads: one small text file
<drawing>_<sx*1000>_<sy*1000>_<sz*1000>.m3d (each factor as four digits) for every scale the
demo formulas give an element, and DUMMY_1000_1000_1000.m3d, the placeholder model.

    python3 data/demo/symbols/make_models.py [--every-length] [FOLDER]

The export only needs the files to exist (the luminaire file embeds them as they are). FEN24RB
and FEN24ST scale their bodies by LUNGH1 / 1200 (LUNGH2 / 1200 on side 2) along x, FEN24EX its
outdoor body (FN24EXB) by LUNGH1 / 1200; the lengths the power modules combine are the
multiples of 300 mm, the models kept beside this script. The rules accept every whole
millimetre from 600 to 4800 (2400 for the outdoor body): with --every-length a model is
written for each of them, which scripts/build-demo does into the data home's Symbols folder
(and the tests into theirs), so that any accepted length exports its body. Every other
element keeps scale 1. The output is deterministic.
"""
import pathlib
import sys

DRAWINGS = ["FN24BODY", "FN24CAP", "FN24KS", "FN24ARM", "FN24EXB", "DUMMY"]
# drawing: the lengths kept beside this script, every length the rules accept
SCALED = {
    "FN24BODY": (range(600, 4801, 300), range(600, 4801)),
    "FN24EXB": (range(600, 2401, 300), range(600, 2401)),
}


def code(factor):
    return f"{round(factor * 1000):04d}"


def write(folder, drawing, sx, sy=1.0, sz=1.0):
    name = f"{drawing}_{code(sx)}_{code(sy)}_{code(sz)}.m3d"
    text = f"zelvoro-m3d 1\nmodel {drawing}\nscale {sx:g} {sy:g} {sz:g}\n"
    (folder / name).write_text(text, encoding="ascii", newline="\n")


def main():
    args = sys.argv[1:]
    every = "--every-length" in args
    args = [a for a in args if a != "--every-length"]
    folder = pathlib.Path(args[0] if args else pathlib.Path(__file__).parent)
    folder.mkdir(parents=True, exist_ok=True)
    for drawing in DRAWINGS:
        write(folder, drawing, 1.0)
    for drawing, (kept, accepted) in SCALED.items():
        for length in accepted if every else kept:
            write(folder, drawing, length / 1200.0)


if __name__ == "__main__":
    main()
