// The entry point of the DXF compiler. The 3-D scene calls EnsureCompiledDrawing for every
// symbol it adds and then reads the compiled drawing (CxfReader.h); the compile runs start to
// end inside the call, on the calling thread.
//
//   if (dxf::EnsureCompiledDrawing(symbolSource, symbolFolder, "LAMP.DXF"))
//     read symbolFolder + "LAMP.cxf" ...
//
// Folders are texts as the settings hold them (back-slashes and relative paths are resolved
// against the program folder); the name as the catalogue writes it: its own folder and
// extension are dropped and the files are found without regard to case. The compile log
// goes into the application log file.
#pragma once

#include <filesystem>
#include <string>

namespace fendrel::dxf {

// Makes sure an up-to-date compiled drawing exists: compiled folder + name + ".cxf" is used
// when it is not empty and not older than source folder + name + ".dxf" (or when the .dxf is
// missing); otherwise the drawing is compiled. True when the .cxf exists afterwards; a failed
// compile leaves no .cxf.
bool EnsureCompiledDrawing(const std::string &sourceFolder, const std::string &compiledFolder,
                           const std::string &name);

// Compiles the drawing whatever the file times; true on success. A request for the drawing
// being compiled returns true at once.
bool CompileDrawing(const std::string &sourceFolder, const std::string &compiledFolder,
                    const std::string &name);

// Gives the .cxf of the same name in the .dxf's own folder the .dxf's modification time (so
// the pair counts as up to date); a failure leaves the .cxf's time unchanged.
void CopyDxfDateToCxf(const std::filesystem::path &dxfPath);

// The upper-cased full path of the .dxf being compiled; empty when no compile runs.
const std::string &CompileInProgress();

// Forgets the compiler's current drawing view (the extents reader does it when the scene
// reads a compiled drawing).
void ClearCurrentDrawingView();

} // namespace fendrel::dxf
