#!/usr/bin/env python3
"""scripts/check-layers against a copy of src/ with one include planted at a time.

A library must fail the check when it includes a header of a library it does not link, in its
own layer or below (graphics/kernel -> graphics/painter, config -> photometry); a header of a
library it links directly or through another must pass.

A folder must fail the check when it includes a header of a higher layer.

Each rule reads an include in every form the compiler takes: quoted, in angle brackets, and with
a path relative to the including file.

A display-free library (one that links neither Qt Widgets, Qt OpenGL, Qt Print Support nor
OpenGL, directly or through its libraries) must fail the check when it includes a header of
those modules or of a library that needs a display; the same include in a library that needs a
display, or a QtGui header in a display-free library, must pass.

Usage: check_layers_test.py ROOT [QT_HEADERS]   (ROOT: the checkout; QT_HEADERS: Qt's include
folder, holding QtWidgets/)
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])
QT_HEADERS = sys.argv[2] if len(sys.argv) > 2 else None

# (file the include goes into, the include, the library the check must name or None to pass)
CASES = [
    ("graphics/kernel/GrState.cpp", "<QtWidgets/QWidget>", "fendrel_graphics_kernel"),
    ("graphics/kernel/GrState.h", "<QtOpenGL/QOpenGLBuffer>", "fendrel_graphics_kernel"),
    ("config/ModelOperations.cpp", "<GL/gl.h>", "fendrel_config"),
    ("config/hostfunctions/" + "{first}", '"ui/AttributeTree.h"', "fendrel_config"),
    # Same folder layer, so only the per-library check sees it.
    ("config/ModelOperations.cpp", '"config/session/CalculationSession.h"', "fendrel_config"),
    ("photometry/painting/PolarDiagram.cpp", '"graphics/panels/DrawPanel.h"', "fendrel_photometry_painting"),
    ("graphics/painter/GrImages.cpp", '"graphics/panels/CustPanel.h"', "fendrel_graphics_painter"),
    # The web-service clients and their SOAP transport need no display.
    ("webservices/ServiceConfiguratore.cpp", "<QtWidgets/QMessageBox>", "fendrel_webservices"),
    ("webservices/CheckVersionApplication.h", '"ui/WaitCursor.h"', "fendrel_webservices"),
    ("platform/net/SoapClient.cpp", '"platform/qt/QtPrompt.h"', "fendrel_platform_net"),
    # The same headers named in angle brackets or relative to the including file.
    ("webservices/CheckVersionApplication.h", "<ui/WaitCursor.h>", "fendrel_webservices"),
    ("graphics/painter/GrImages.cpp", '"../panels/CustPanel.h"', "fendrel_graphics_painter"),
    ("platform/net/SoapClient.cpp", '"../qt/QtPrompt.h"', "fendrel_platform_net"),
    # Allowed: QtGui in a display-free library, widgets in a library that needs a display.
    ("graphics/painter/GrImages.cpp", "<QtGui/QImage>", None),
    ("graphics/panels/CustPanel.cpp", "<QtWidgets/QWidget>", None),
    ("config/session/CalculationSession.cpp", '"scene3d/SymbolView.h"', None),
]
# Bare Qt names are recognised through Qt's include folder.
BARE_CASES = [
    ("db/Odbc.cpp", "<QWidget>", "fendrel_db"),
    ("config/session/IconImageList.cpp", "<QWidget>", None),
]

# Includes of a library the includer does not link, within a layer or below it: (file the
# include goes into, the include, the includer's library and the header's, or None to pass).
LINK_CASES = [
    ("graphics/kernel/GrState.cpp", '"graphics/painter/GrImages.h"',
     ("fendrel_graphics_kernel", "fendrel_graphics_painter")),
    ("config/AggregateCompiler.cpp", '"photometry/CurveFile.h"', ("fendrel_config", "fendrel_photometry")),
    ("photometry/CurveFile.cpp", '"scene3d/model/CompiledDrawingCache.h"',
     ("fendrel_photometry", "fendrel_scene3d_model")),
    ("lisp/Cell.cpp", '"core/Log.h"', ("fendrel_lisp", "fendrel_core")),
    # The same in angle brackets or relative to the including file: named with the header's
    # path below src/.
    ("graphics/kernel/GrState.cpp", '"../painter/GrImages.h"',
     ("fendrel_graphics_kernel", "fendrel_graphics_painter")),
    ("config/AggregateCompiler.cpp", "<photometry/CurveFile.h>", ("fendrel_config", "fendrel_photometry")),
    ("config/AggregateCompiler.cpp", '"../photometry/CurveFile.h"', ("fendrel_config", "fendrel_photometry")),
    ("graphics/kernel/GrState.cpp", '"painter/GrImages.h"', None),  # no such file beside it
    # Linked, directly or through another library: photometry links config, config the kernel.
    ("photometry/CurveFile.cpp", '"config/AggregateCompiler.h"', None),
    ("photometry/CurveFile.cpp", '"graphics/kernel/GrState.h"', None),
    ("scene3d/model/CompiledDrawingCache.cpp", '"photometry/CurveFile.h"', None),
]


# Includes of a higher layer: (file the include goes into, the include, the includer's folder
# and the header's, or None to pass).
LAYER_CASES = [
    ("config/ModelOperations.cpp", '"export/IesWriter.h"', ("config", "export")),
    ("config/ModelOperations.cpp", "<export/IesWriter.h>", ("config", "export")),
    ("config/ModelOperations.cpp", '"../export/IesWriter.h"', ("config", "export")),
    ("db/Odbc.cpp", '"../../src/ui/WaitCursor.h"', ("db", "ui")),
    ("graphics/kernel/GrState.cpp", '"../../app/Application.h"', ("graphics", "app")),
    # Its own layer or a lower one, in any form.
    ("export/IesWriter.cpp", "<config/ModelOperations.h>", None),
    ("graphics/painter/GrImages.cpp", '"../kernel/GrState.h"', None),
    ("ui/WindowText.cpp", '"../platform/SafeFile.h"', None),
]


def check(root: pathlib.Path):
    command = [sys.executable, str(ROOT / "scripts" / "check-layers"), str(root)]
    if QT_HEADERS:
        command += ["--qt-headers", QT_HEADERS]
    return subprocess.run(command, capture_output=True, text=True, check=False)


class PlantedIncludeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.copy = pathlib.Path(cls.work.name)
        shutil.copytree(ROOT / "src", cls.copy / "src")
        first = sorted(p.name for p in (cls.copy / "src" / "config" / "hostfunctions").glob("*.cpp"))[0]
        cls.cases = [(f.format(first=first), i, lib) for f, i, lib in CASES]

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def test_untouched_copy_passes(self):
        result = check(self.copy)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def planted_once(self, relative: str, include: str):
        path = self.copy / "src" / relative
        original = path.read_text()
        try:
            path.write_text(f"#include {include}\n" + original)
            return check(self.copy)
        finally:
            path.write_text(original)

    def planted(self, cases):
        for relative, include, library in cases:
            with self.subTest(file=relative, include=include):
                result = self.planted_once(relative, include)
                if library is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn(f"src/{relative}:1: {library} is display-free", result.stdout)

    def test_display_include_in_display_free_library_fails(self):
        self.planted(self.cases)

    def test_include_of_a_library_not_linked_fails(self):
        for relative, include, libraries in LINK_CASES:
            with self.subTest(file=relative, include=include):
                result = self.planted_once(relative, include)
                if libraries is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    includer, owner = libraries
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertRegex(result.stdout, re.escape(f"src/{relative}:1: {includer} includes {include}")
                                     + r"( \([^)]*\))? " + re.escape(f"of {owner}, which it does not link"))

    def test_include_of_a_higher_layer_fails(self):
        for relative, include, folders in LAYER_CASES:
            with self.subTest(file=relative, include=include):
                result = self.planted_once(relative, include)
                if folders is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    includer, target = folders
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn(f"src/{relative}:1: {includer} includes {target}/ (layer", result.stdout)

    @unittest.skipUnless(QT_HEADERS, "needs Qt's include folder")
    def test_bare_qt_names_are_recognised(self):
        self.planted(BARE_CASES)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
