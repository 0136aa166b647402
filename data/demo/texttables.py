#!/usr/bin/env python3
"""Writes the scrambled description text tables LAMPADE and CORPI of the demo catalogue.

    python3 data/demo/texttables.py OUT_DIR

Fixed-column lines in Windows-1252, CR LF. Every printable byte (32..126) of line n (1-based)
is stored as 32 + ((b - 32 + p + n) mod 95); the parameters p are those of the configurator's
reader (kLampTextTableParameter, kBodyTextTableParameter in
src/photometry/DescriptionTextTables.h).
"""
import os
import sys

LAMP_PARAMETER = 17
BODY_PARAMETER = 41

# Lamp fields 2..13 (columns 13-20, 22-30, ...): power, flux, efficacy, colour temperature,
# CRI, life, socket, type, then unused columns. Descriptions: Italian 125, English 225,
# German 325, Spanish 425, French 525.
LAMP_FIELDS = [(13, 20), (22, 30), (32, 38), (40, 46), (48, 53), (55, 62), (64, 74), (76, 79),
               (81, 90), (92, 101), (103, 113), (115, 123)]
LAMP_DESCRIPTIONS = {"it": 125, "en": 225, "de": 325, "es": 425, "fr": 525}
BODY_DESCRIPTIONS = {"it": 11, "en": 112, "fr": 213, "de": 314, "es": 415}

LAMPS = [
    ("L830", ["24", "3000", "125", "3000", "85", "50000", "", "LED"],
     {"en": "LED 24 W 3000 K"}),
    ("L840", ["24", "3200", "133", "4000", "85", "50000", "", "LED"],
     {"it": "LED 24 W 4000 K (tabella)", "en": "LED 24 W 4000 K (table)", "de": "LED 24 W 4000 K (Tabelle)",
      "es": "LED 24 W 4000 K (tabla)", "fr": "LED 24 W 4000 K (table)"}),
    ("L940", ["24", "3100", "129", "4000", "92", "50000", "", "LED"],
     {"it": "LED 24 W 4000 K alta resa", "en": "LED 24 W 4000 K high CRI", "de": "LED 24 W 4000 K hohe Farbtreue",
      "es": "LED 24 W 4000 K alta reproducción", "fr": "LED 24 W 4000 K haut rendu"}),
    ("T528", ["28", "2600", "93", "4000", "85", "20000", "G5", "FL"],
     {"it": "Tubo fluorescente T5 28 W", "en": "Fluorescent tube T5 28 W", "de": "Leuchtstoffröhre T5 28 W",
      "es": "Tubo fluorescente T5 28 W", "fr": "Tube fluorescent T5 28 W"}),
    ("LAMB", ["10", "400", "40", "0", "0", "50000", "", "LED"],
     {"it": "LED ambra 10 W", "en": "LED amber 10 W", "de": "LED bernsteinfarben 10 W",
      "es": "LED ámbar 10 W", "fr": "LED ambre 10 W"}),
    ("P350", ["12", "1000", "83", "3000", "80", "50000", "/", "LED"],
     {"it": "Profilo LED 350mA", "en": "LED Profile 350mA", "de": "LED-Profil 350mA",
      "es": "Perfil LED 350mA", "fr": "Profilé LED 350mA"}),
]

BODIES = [
    ("FN24", {"it": "Corpo Fendrel Orlan 24 (tabella)", "en": "Fendrel Orlan 24 body (table)",
              "fr": "Corps Fendrel Orlan 24 (table)", "de": "Gehäuse Fendrel Orlan 24 (Tabelle)",
              "es": "Cuerpo Fendrel Orlan 24 (tabla)"}),
    ("FE24", {"it": "Corpo per esterni Fendrel Orlan 24", "en": "Fendrel Orlan 24 outdoor body",
              "fr": "Corps extérieur Fendrel Orlan 24", "de": "Außengehäuse Fendrel Orlan 24",
              "es": "Cuerpo exterior Fendrel Orlan 24"}),
    ("KS24", {"it": "Kit di sospensione", "en": "Suspension kit", "fr": "Kit de suspension",
              "de": "Pendelset", "es": "Kit de suspensión"}),
    ("PL35", {"it": "Palo 3,5 m", "en": "Pole 3.5 m", "fr": "Mât 3,5 m", "de": "Mast 3,5 m",
              "es": "Poste 3,5 m"}),
]


def place(line, column, text):
    """Writes text at the 1-based column, padding with blanks."""
    start = column - 1
    if len(line) < start:
        line += " " * (start - len(line))
    return line[:start] + text + line[start + len(text):]


def scramble(line, parameter, number):
    out = bytearray()
    for b in line:
        out.append(32 + ((b - 32 + parameter + number) % 95) if 32 <= b <= 126 else b)
    return bytes(out)


def write(path, lines, parameter):
    data = b"".join(scramble(line.encode("cp1252"), parameter, n) + b"\r\n"
                    for n, line in enumerate(lines, start=1))
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def lamp_lines():
    lines = ["/* Lampade: codice, dati, descrizioni (riga di commento con chiave L830)", ""]
    for code, data, texts in LAMPS:
        line = place("", 1, code)
        for (first, _), value in zip(LAMP_FIELDS, data):
            line = place(line, first, value)
        for language, text in texts.items():
            line = place(line, LAMP_DESCRIPTIONS[language], text)
        lines.append(line + "   ")
    return lines


def body_lines():
    lines = ["/* FN24 Corpi: codice e descrizioni"]
    for code, texts in BODIES:
        line = place("", 2, code)
        for language, text in texts.items():
            line = place(line, BODY_DESCRIPTIONS[language], text)
        lines.append(line)
    return lines


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: texttables.py OUT_DIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, "LAMPADE"), lamp_lines(), LAMP_PARAMETER)
    write(os.path.join(out, "CORPI"), body_lines(), BODY_PARAMETER)


if __name__ == "__main__":
    main()
