#!/usr/bin/env python3
"""Reads every curve of the demo catalogue as the loaders do, independently of the code that
wrote them: the network catalogue is built from its SQL (SQLite dialect) in memory, each
section's "Dati" is inflated with zlib when the curve's BuildNo is above 20020902, and the
pairs are decoded with the six-byte real formula. Checks the block size, the zero pairs past
"Numero valori", the stored extremes and their positions, and that the light output ratio the
blocks integrate to is the curve row's "Rendimento"."""

import math
import pathlib
import sqlite3
import subprocess
import sys
import unittest
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
DEMO = ROOT / "data" / "demo"


def Real6(b):
    if b[0] == 0:
        return 0.0
    m = int.from_bytes(b[1:6], "little")
    value = (1 + (m & (2 ** 39 - 1)) / 2 ** 39) * 2.0 ** (b[0] - 129)
    return -value if m & 2 ** 39 else value


def Catalogue():
    files = [DEMO / "schema" / "network.sql"] + sorted((DEMO / "rows" / "network").glob("*.sql"))
    sql = subprocess.run([sys.executable, str(DEMO / "sqlgen.py"), "--dialect", "sqlite"] + [str(f) for f in files],
                         check=True, capture_output=True).stdout.decode("utf-8")
    db = sqlite3.connect(":memory:")
    db.executescript(sql)
    return db


class DemoCurves(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.db = Catalogue()

    def test_the_eight_curves(self):
        rows = self.db.execute('SELECT "Codice curva", "Numero sezioni", "Indicatore simmetria", Filtro '
                               'FROM FOTOMETR ORDER BY Id').fetchall()
        self.assertEqual([(r[0], r[1], r[2]) for r in rows], [
            ("FN24O840", 24, "N"), ("FN24O830", 7, "C0C90"), ("FN24D840_I", 1, "R"), ("FN24UD840", 13, "C0"),
            ("FN24IR840", 4, "N"), ("FN24E840_E", 24, "N"), ("DL_FOTOM01", 1, "R"), ("FN24EXT_E", 24, "N")])
        self.assertTrue(all(r[3] is not None for r in rows))

    def test_blocks_and_stored_extremes(self):
        rows = self.db.execute('SELECT f."Codice curva", f.BuildNo, s."Numero sezione", s."Numero valori", s.Dati, '
                               's.Minimo, s.Massimo, s.Posminimo, s.Posmassimo '
                               'FROM FOTOSEZI s JOIN FOTOMETR f ON f.Id = s.ART_Id').fetchall()
        self.assertEqual(len(rows), 98)
        kinds = set()
        for code, build, k, count, data, lo, hi, lo_at, hi_at in rows:
            where = "%s section %d" % (code, k)
            compressed = build is not None and build > 20020902
            kinds.add(compressed)
            block = zlib.decompress(data) if compressed else data
            self.assertEqual(len(block), 2172, where)
            pairs = [(Real6(block[12 * j:12 * j + 6]), Real6(block[12 * j + 6:12 * j + 12])) for j in range(181)]
            self.assertTrue(0 < count <= 181, where)
            self.assertTrue(all(p == (0.0, 0.0) for p in pairs[count:]), where)
            values = [v for _, v in pairs[:count]]
            self.assertEqual(lo, min(values), where)
            self.assertEqual(hi, max(values), where)
            self.assertEqual(lo_at, values.index(lo), where)
            self.assertEqual(hi_at, values.index(hi), where)
            gammas = [g for g, _ in pairs[:count]]
            self.assertEqual(gammas, sorted(gammas), where)
            self.assertTrue(0 <= gammas[0] and gammas[-1] <= 180, where)
        self.assertEqual(kinds, {True, False})  # both blob formats

    def test_light_output_ratio_is_the_rows_rendimento(self):
        # Each curve is stored in cd per 1000 lm: the flux its sections integrate to (the
        # trapezoid rule in gamma, then in C over the stored planes, which the symmetry
        # repeats around the circle) is its light output ratio in tenths of a percent.
        curves = self.db.execute('SELECT Id, "Codice curva", "Indicatore simmetria", Rendimento, BuildNo '
                                 'FROM FOTOMETR').fetchall()
        for cid, code, symmetry, efficiency, build in curves:
            rows = self.db.execute('SELECT "Angolo sezione", "Numero valori", Dati FROM FOTOSEZI '
                                   'WHERE ART_Id = ? ORDER BY "Angolo sezione"', (cid,)).fetchall()
            planes = []
            for angle, count, data in rows:
                block = zlib.decompress(data) if build is not None and build > 20020902 else data
                pairs = [(Real6(block[12 * j:12 * j + 6]), Real6(block[12 * j + 6:12 * j + 12]))
                         for j in range(count)]
                planes.append((angle, sum((pairs[j + 1][0] - pairs[j][0]) * math.pi / 180 / 2 *
                                          (pairs[j][1] * math.sin(math.radians(pairs[j][0])) +
                                           pairs[j + 1][1] * math.sin(math.radians(pairs[j + 1][0])))
                                          for j in range(count - 1))))
            if symmetry == "N":
                planes.append((planes[0][0] + 360, planes[0][1]))
            if len(planes) == 1:
                mean = planes[0][1]
            else:
                width = planes[-1][0] - planes[0][0]
                mean = sum((b[0] - a[0]) * (a[1] + b[1]) / 2 for a, b in zip(planes, planes[1:])) / width
            self.assertAlmostEqual(2 * math.pi * mean / 10, efficiency, delta=1.0, msg=code)


if __name__ == "__main__":
    unittest.main()
