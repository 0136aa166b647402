#!/usr/bin/env python3
"""Writes the body table's rows for the body codes the rules give.

The rules give every body a code that carries its length and light source, line + "." + the
length in four digits + the source's suffix ("FN24.2450.840"; the outdoor aggregate writes its
line with an "X": "FN24X.1850.830"). A side takes any whole number of millimetres, so each line
and source has one row for every length, keyed with "*" in place of the length ("FN24.*.840"),
whose descriptions in every language name the length as {mm} (and {ft}, feet, in the American
column); the configurator puts the code's length there. Rows that catalogue.sql writes by hand
for one length are its own and come first.

Usage: bodycodes.py > rows/network/bodycodes.sql
"""

import sys

# line: descriptions by language (it, en, de, fr, es, us, ru) with {mm}, {ft} and {lamp_*},
# (degree of protection, protection class): the technical data hold the degree alone, the same
# code in every language, and each description names the class in its own language
LINES = {
    "FN24": (("Corpo Fendrel Orlan 24 da {mm} mm{lamp_it}", "Fendrel Orlan 24 body, {mm} mm{lamp_en}",
              "Gehäuse Fendrel Orlan 24, {mm} mm{lamp_de}", "Corps Fendrel Orlan 24, {mm} mm{lamp_fr}",
              "Cuerpo Fendrel Orlan 24, {mm} mm{lamp_es}", "Fendrel Orlan 24 housing, {ft} ft{lamp_en}",
              "Корпус Fendrel Orlan 24, {mm} мм{lamp_ru}"), ("IP40", "II")),
    "FE24": (("Corpo per esterni Fendrel Orlan 24 da {mm} mm{lamp_it}",
              "Fendrel Orlan 24 outdoor body, {mm} mm{lamp_en}", "Außengehäuse Fendrel Orlan 24, {mm} mm{lamp_de}",
              "Corps extérieur Fendrel Orlan 24, {mm} mm{lamp_fr}",
              "Cuerpo exterior Fendrel Orlan 24, {mm} mm{lamp_es}",
              "Fendrel Orlan 24 outdoor housing, {ft} ft{lamp_en}",
              "Уличный корпус Fendrel Orlan 24, {mm} мм{lamp_ru}"), ("IP66", "I")),
    "FO24": (("Corpo Fendrel Orlan 24 fuori catalogo da {mm} mm{lamp_it}",
              "Fendrel Orlan 24 body out of catalogue, {mm} mm{lamp_en}",
              "Gehäuse Fendrel Orlan 24 außer Katalog, {mm} mm{lamp_de}",
              "Corps Fendrel Orlan 24 hors catalogue, {mm} mm{lamp_fr}",
              "Cuerpo Fendrel Orlan 24 fuera de catálogo, {mm} mm{lamp_es}",
              "Fendrel Orlan 24 housing out of catalog, {ft} ft{lamp_en}",
              "Корпус Fendrel Orlan 24 вне каталога, {mm} мм{lamp_ru}"), ("IP40", "II")),
    "FN24X": (("Corpo da incasso a terra Fendrel Orlan 24 da {mm} mm{lamp_it}",
               "Fendrel Orlan 24 in-ground body, {mm} mm{lamp_en}",
               "Bodeneinbaugehäuse Fendrel Orlan 24, {mm} mm{lamp_de}",
               "Corps encastré au sol Fendrel Orlan 24, {mm} mm{lamp_fr}",
               "Cuerpo empotrado en suelo Fendrel Orlan 24, {mm} mm{lamp_es}",
               "Fendrel Orlan 24 in-ground housing, {ft} ft{lamp_en}",
               "Грунтовый корпус Fendrel Orlan 24, {mm} мм{lamp_ru}"), ("IP67", "I")),
    "FE24X": (("Corpo per esterni da incasso a terra Fendrel Orlan 24 da {mm} mm{lamp_it}",
               "Fendrel Orlan 24 outdoor in-ground body, {mm} mm{lamp_en}",
               "Außen-Bodeneinbaugehäuse Fendrel Orlan 24, {mm} mm{lamp_de}",
               "Corps extérieur encastré au sol Fendrel Orlan 24, {mm} mm{lamp_fr}",
               "Cuerpo exterior empotrado en suelo Fendrel Orlan 24, {mm} mm{lamp_es}",
               "Fendrel Orlan 24 outdoor in-ground housing, {ft} ft{lamp_en}",
               "Уличный грунтовый корпус Fendrel Orlan 24, {mm} мм{lamp_ru}"), ("IP67", "I")),
}

# the protection class by language (it, en, de, fr, es, us, ru)
CLASS_WORDS = ("Classe", "Class", "Schutzklasse", "Classe", "Clase", "Class", "Класс")

# suffix: lamp words by language (it, en, de, fr, es, ru); the suffix "" is a body without source
LAMPS = {
    "": ("", "", "", "", "", ""),
    ".830": ("LED 3000 K",) * 6,
    ".840": ("LED 4000 K",) * 6,
    ".940": ("LED 4000 K alta resa cromatica", "LED 4000 K high colour rendering",
             "LED 4000 K hohe Farbwiedergabe", "LED 4000 K haut rendu des couleurs",
             "LED 4000 K alta reproducción cromática", "LED 4000 K высокая цветопередача"),
    ".T5": ("fluorescente T5", "fluorescent T5", "Leuchtstofflampe T5", "fluorescente T5",
            "fluorescente T5", "люминесцентная T5"),
}

# line: the sources its rules offer
CATALOGUE = {
    "FN24": (".830", ".840", ".940", ".T5", ""),
    "FE24": (".830", ".840", ".940", ".T5", ""),
    "FO24": (".830", ".840", ".940", ".T5", ""),
    "FN24X": (".830", ".840", ""),
    "FE24X": (".830", ".840", ""),
}


def Quoted(text):
    return "'" + text.replace("'", "''") + "'"


def Rows():
    for line, suffixes in CATALOGUE.items():
        texts, (protection, cls) = LINES[line]
        for suffix in suffixes:
            words = LAMPS[suffix]
            lamp = {k: (", " + w if w else "") for k, w in zip(("it", "en", "de", "fr", "es", "ru"), words)}
            fields = dict(mm="{mm}", ft="{ft}", **{"lamp_" + k: v for k, v in lamp.items()})
            described = ["%s, %s %s" % (t.format(**fields), word, cls) for t, word in zip(texts, CLASS_WORDS)]
            yield ["%s.*%s" % (line, suffix)] + described + [protection]


def main():
    out = sys.stdout
    out.write("-- Written by bodycodes.py: the body codes of every length and their descriptions.\n")
    out.write('INSERT INTO CORPI (Corpo, "Descrizione italiano", "Descrizione inglese", "Descrizione tedesco",\n')
    out.write('  "Descrizione francese", "Descrizione spagnolo", "Descrizione americano", "Descrizione russo",\n')
    out.write("  DatiTecnici) VALUES\n")
    rows = list(Rows())
    for i, row in enumerate(rows):
        out.write("  (" + ", ".join(Quoted(v) for v in row) + (");\n" if i == len(rows) - 1 else "),\n"))


if __name__ == "__main__":
    main()
