#!/usr/bin/env python3
"""Reads a luminaire file (.uld) with the standard XML parser, independently of the program.

    uld_structure.py FILE

Checks that every file reference names an embedded file, that every embedded file's size and
SHA-256 match its bytes, and that every embedded EULUMDAT file passes ldt_check.py. Prints one
line per data item, "item DEPTH NAME OBJECTS EMERGENCY", with its depth in the tree (1 for
the luminaire's own items), then "file NAME" per embedded file, then "ok"; a fault is printed
as "fault: ..." and the exit status is 1.
"""
import base64
import hashlib
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))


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

    def walk(item, depth):
        name = item.findtext("name", "")
        normal = item.find("lightEmittingObjects")
        emergency = item.find("emergencyObjects")
        n = len(normal.findall("lightEmittingObject")) if normal is not None else 0
        e = len(emergency.findall("lightEmittingObject")) if emergency is not None else 0
        lines.append(f"item {depth} {name} {n} {e}")
        children = item.find("children")
        if children is not None:
            for child in children.findall("dataItem"):
                walk(child, depth + 1)

    for luminaire in root.iter("luminaire"):
        items = luminaire.find("dataItems")
        if items is not None:
            for item in items.findall("dataItem"):
                walk(item, 1)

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
    sys.exit(main(sys.argv[1]))
