#!/usr/bin/env python3
"""Reads every curve of the demo catalogue as the loaders do, independently of the code that
wrote them: the network catalogue is built from its SQL (SQLite dialect) in memory, each
section's "Dati" is inflated with zlib when the curve's BuildNo is above 20020902, and the
pairs are decoded with the six-byte real formula. Checks the block size, the zero pairs past
"Numero valori" and the stored extremes and their positions."""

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


if __name__ == "__main__":
    unittest.main()
