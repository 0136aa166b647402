#!/usr/bin/env python3
"""Reads a luminaire file (.uld) with the standard XML parser, independently of the program.

    uld_structure.py FILE
    uld_structure.py --figures FILE

Checks that every file reference names an embedded file, that every embedded file's size and
SHA-256 match its bytes, and that every embedded EULUMDAT file passes ldt_check.py. Prints one
line per data item, "item DEPTH NAME OBJECTS EMERGENCY", with its depth in the tree (1 for
the luminaire's own items), then "file NAME" per embedded file, then "ok"; a fault is printed
as "fault: ..." and the exit status is 1.

With --figures it prints instead, per data item in tree order, "placed INDEX DEPTH NAME X Y Z"
(its position as written), and per light-emitting object of the item "object INDEX FILE POWER
SYSTEMPOWER FLUX LDTFLUX LDTWATTS X Y Z": its photometric file's name, its lamp's watts, watts
with the ballast and lumens as written, the lumens and watts (lines 29 and 32) of that embedded
EULUMDAT file, and the object's position as written (relative to its item); emergency objects
are "emergency ..." lines of the same form.
"""
import base64
import hashlib
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))


def each_data_item(root, visit):
    """Calls visit(item, depth) for every data item of every luminaire in tree order, a parent
    before its children; depth is 1 for the luminaire's own items."""

    def walk(item, depth):
        visit(item, depth)
        children = item.find("children")
        if children is not None:
            for child in children.findall("dataItem"):
                walk(child, depth + 1)

    for luminaire in root.iter("luminaire"):
        items = luminaire.find("dataItems")
        if items is not None:
            for item in items.findall("dataItem"):
                walk(item, 1)


def ldt_figures(data):
    lines = data.decode("cp1252").split("\r\n")
    if len(lines) < 32:
        return "-", "-"
    return lines[28].strip(), lines[31].strip()


def figures(path):
    root = ET.parse(path).getroot()
    files = {}
    for f in root.iter("file"):
        files[f.get("id")] = (f.get("name"), base64.b64decode((f.text or "").strip()))
    out = []
    index = [0]

    def number(element, name):
        text = element.findtext(name)
        return text.strip() if text is not None else "-"

    def objects(kind, parent, item_index):
        if parent is None:
            return
        for leo in parent.findall("lightEmittingObject"):
            photometry = leo.find("photometry")
            name, data = files.get(photometry.get("file") if photometry is not None else None, ("-", b""))
            lamp = leo.find("lamp")
            lamp = lamp if lamp is not None else ET.Element("lamp")
            ldt_flux, ldt_watts = ldt_figures(data)
            p = leo.find("position")
            x, y, z = (p.get("x"), p.get("y"), p.get("z")) if p is not None else ("-", "-", "-")
            out.append(f"{kind} {item_index} {name} {number(lamp, 'power')} {number(lamp, 'systemPower')} "
                       f"{number(lamp, 'flux')} {ldt_flux} {ldt_watts} {x} {y} {z}")

    def place(item, depth):
        index[0] += 1
        me = index[0]
        p = item.find("position")
        x, y, z = (p.get("x"), p.get("y"), p.get("z")) if p is not None else ("-", "-", "-")
        out.append(f"placed {me} {depth} {item.findtext('name', '')} {x} {y} {z}")
        objects("object", item.find("lightEmittingObjects"), me)
        objects("emergency", item.find("emergencyObjects"), me)

    each_data_item(root, place)
    for line in out:
        print(line)
    return 0


def main(path):
    faults = []
    root = ET.parse(path).getroot()
    if root.tag != "uld":
        faults.append(f"root element {root.tag}")
    files = {}
    for f in root.iter("file"):
        data = base64.b64decode((f.text or "").strip())
        if len(data) != int(f.get("size")):
            faults.append(f"{f.get('name')}: size")
        if hashlib.sha256(data).hexdigest().lower() != f.get("sha256", "").lower():
            faults.append(f"{f.get('name')}: sha256")
        files[f.get("id")] = (f.get("name"), data)
    for element in root.iter():
        ref = element.get("file")
        if ref is not None and element.tag != "file" and ref not in files:
            faults.append(f"{element.tag} names missing file {ref}")

    lines = []

    def count(item, depth):
        name = item.findtext("name", "")
        normal = item.find("lightEmittingObjects")
        emergency = item.find("emergencyObjects")
        n = len(normal.findall("lightEmittingObject")) if normal is not None else 0
        e = len(emergency.findall("lightEmittingObject")) if emergency is not None else 0
        lines.append(f"item {depth} {name} {n} {e}")

    each_data_item(root, count)

    with tempfile.TemporaryDirectory() as tmp:
        for name, data in files.values():
            lines.append(f"file {name}")
            if not name.upper().endswith(".LDT"):
                continue
            target = os.path.join(tmp, os.path.basename(name))
            with open(target, "wb") as out:
                out.write(data)
            run = subprocess.run([sys.executable, os.path.join(HERE, "ldt_check.py"), target],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                faults.append(f"{name}: {run.stdout.strip()} {run.stderr.strip()}")
    for line in lines:
        print(line)
    for fault in faults:
        print("fault: " + fault)
    if faults:
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--figures":
        sys.exit(figures(sys.argv[2]))
    sys.exit(main(sys.argv[1]))
