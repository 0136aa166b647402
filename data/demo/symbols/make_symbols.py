#!/usr/bin/env python3
"""Writes the demo drawings of the 3-D scene: ASCII DXF (R12) files in millimetres.

    python3 data/demo/symbols/make_symbols.py [FOLDER]

Each drawing is built from faces (3DFACE entities or polyface-mesh quads), on several layers,
with a colour change, one triangle (a 3DFACE whose third and fourth points are equal), faces
that the aggregates' hooks lie on, and one point on layer K9_LAYER_NODI. The output is
deterministic; scripts/build-demo copies the files into the data home's Symbols folder.

The finished surfaces of the parts the catalogue colours by finish (body, cap, arm) carry colour
256 (BYLAYER): the 3-D view draws such a face, which has no palette colour of its own, in the
element's finish colour. A face without group 62 would take its layer's colour instead, and one
with 0 (BYBLOCK) the drawing's white, and neither would follow the finish.
"""
import pathlib

FINISH = 256  # no colour of its own: the element's finish shows
import sys


def fmt(v):
    return f"{float(v):.6f}".rstrip("0").rstrip(".") if v != 0 else "0.0"


class Drawing:
    def __init__(self):
        self.layers = {"0": 7, "K9_LAYER_NODI": 1}
        self.entities = []

    def layer(self, name, colour):
        self.layers[name] = colour

    def face(self, layer, pts, colour=None):
        e = ["0", "3DFACE", "8", layer]
        if colour is not None:
            e += ["62", str(colour)]
        if len(pts) == 3:
            pts = list(pts) + [pts[2]]
        for k, p in enumerate(pts):
            for axis, v in enumerate(p):
                e += [str(10 * (axis + 1) + k), fmt(v)]
        self.entities.append(e)

    def box(self, layer, x0, y0, z0, x1, y1, z1, colour=None, skip=()):
        """Six outward faces of an axis-aligned box."""
        faces = {
            "bottom": [(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)],
            "top": [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)],
            "front": [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)],
            "back": [(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)],
            "left": [(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)],
            "right": [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)],
        }
        for name, pts in faces.items():
            if name not in skip:
                self.face(layer, pts, colour)

    def polyface_box(self, layer, x0, y0, z0, x1, y1, z1, colour):
        """A box as one polyface mesh of six quads."""
        v = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
             (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
        quads = [(1, 4, 3, 2), (5, 6, 7, 8), (1, 2, 6, 5), (2, 3, 7, 6), (3, 4, 8, 7), (4, 1, 5, 8)]
        e = ["0", "POLYLINE", "8", layer, "62", str(colour), "66", "1", "10", "0.0", "20", "0.0", "30", "0.0",
             "70", "64", "71", str(len(v)), "72", str(len(quads))]
        for p in v:
            e += ["0", "VERTEX", "8", layer, "10", fmt(p[0]), "20", fmt(p[1]), "30", fmt(p[2]), "70", "192"]
        for q in quads:
            e += ["0", "VERTEX", "8", layer, "10", "0.0", "20", "0.0", "30", "0.0", "70", "128",
                  "71", str(q[0]), "72", str(q[1]), "73", str(q[2]), "74", str(q[3])]
        e += ["0", "SEQEND", "8", layer]
        self.entities.append(e)

    def point(self, p):
        self.entities.append(["0", "POINT", "8", "K9_LAYER_NODI", "10", fmt(p[0]), "20", fmt(p[1]), "30", fmt(p[2])])

    def text(self):
        out = ["0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009",
               "9", "$INSBASE", "10", "0.0", "20", "0.0", "30", "0.0",
               "9", "$INSUNITS", "70", "4", "0", "ENDSEC",
               "0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "70", str(len(self.layers))]
        for name, colour in self.layers.items():
            out += ["0", "LAYER", "2", name, "70", "0", "62", str(colour), "6", "CONTINUOUS"]
        out += ["0", "ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"]
        for e in self.entities:
            out += e
        out += ["0", "ENDSEC", "0", "EOF"]
        return "\r\n".join(out) + "\r\n"


def body():
    # 1200 long, 24 wide, 30 high; the line hook runs along the bottom face (z = 0), the point
    # hook sits on the top face.
    d = Drawing()
    d.layer("CORPO", 8)
    d.layer("DIFFUSORE", 9)
    d.box("CORPO", -600, -12, 0, 600, 12, 30, colour=FINISH, skip=("bottom",))
    d.face("DIFFUSORE", [(-600, -12, 0), (-600, 12, 0), (600, 12, 0), (600, -12, 0)], colour=7)
    d.face("CORPO", [(-20, -8, 30.5), (20, -8, 30.5), (0, 8, 30.5)], colour=1)  # a label triangle
    d.point((0, 0, 30))
    return d


def cap():
    d = Drawing()
    d.layer("TESTATA", 8)
    d.polyface_box("TESTATA", -8, -12, 0, 0, 12, 30, FINISH)
    d.face("TESTATA", [(-8, -6, 10), (-8, 6, 10), (-8, 0, 20)], colour=2)
    d.point((-8, 0, 15))
    return d


def kit():
    d = Drawing()
    d.layer("CAVO", 9)
    d.layer("ROSONE", 8)
    d.box("CAVO", -1, -1, 0, 1, 1, 300, colour=9)
    d.polyface_box("ROSONE", -30, -30, 300, 30, 30, 310, 8)
    d.face("ROSONE", [(-30, -30, 300), (30, -30, 300), (0, 30, 300)], colour=3)
    d.point((0, 0, 310))
    return d


def arm():
    d = Drawing()
    d.layer("BRACCIO", 8)
    d.layer("OTTICA", 7)
    d.box("BRACCIO", -10, -10, -60, 10, 10, 0, colour=FINISH, skip=("bottom",))
    d.face("OTTICA", [(-10, -10, -60), (-10, 10, -60), (10, 10, -60), (10, -10, -60)], colour=7)
    d.face("BRACCIO", [(-10, -10, -30), (10, -10, -30), (0, -10, -20)], colour=5)
    d.point((0, 0, 0))
    return d


def exterior_body():
    # 1200 long like the indoor body, as the rules scale both by the length / 1200 and place
    # the modules' light sources along that length; centred on the insertion point.
    d = Drawing()
    d.layer("CASSAFORMA", 8)
    d.layer("VETRO", 4)
    d.box("CASSAFORMA", -600, -50, -100, 600, 50, 0, colour=8, skip=("top",))
    d.face("VETRO", [(-600, -50, 0), (600, -50, 0), (600, 50, 0), (-600, 50, 0)], colour=4)
    d.face("CASSAFORMA", [(-40, -50, -50), (40, -50, -50), (0, -50, -20)], colour=1)
    d.point((0, 0, 0))
    return d


DRAWINGS = {
    "FN24BODY.DXF": body,
    "FN24CAP.DXF": cap,
    "FN24KS.DXF": kit,
    "FN24ARM.DXF": arm,
    "FN24EXB.DXF": exterior_body,
}


def main():
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).parent
    folder.mkdir(parents=True, exist_ok=True)
    for name, build in DRAWINGS.items():
        (folder / name).write_bytes(build().text().encode("ascii"))


if __name__ == "__main__":
    main()
