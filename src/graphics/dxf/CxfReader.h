// Reading compiled drawings: the one global read stream through which the 3-D scene reads a
// .cxf record by record, the extents readers that the scene and the export use, and the
// up-to-date test of the compile driver.
#pragma once

#include "graphics/dxf/CxfRecord.h"
#include "graphics/geometry/GeometryTypes.h"

#include <array>
#include <cstdint>
#include <filesystem>

namespace fendrel::dxf {

// Opens the file read-only at position 0 as the global read stream (an open one is closed
// first); false when it does not exist or cannot be opened.
bool OpenCompiledDrawingStream(const std::filesystem::path &name);
// Frees the stream; errors are ignored.
void CloseCompiledDrawingStream();
// The next 128-byte record of the stream; false at the end, on a short read or without stream.
bool ReadCompiledDrawingRecord(CxfRecord &record);
// Byte position of the stream; -1 without stream.
std::int64_t CompiledDrawingStreamPosition();

// The box of the drawing's extents record in the .cxf of path (its extension replaced). Also
// switches the writer's output off, its current colour and line type to -1 and forgets the
// compiler's drawing view. Without an
// extents record the box is min 2147483647, max -2147483647 on every axis; false (outputs
// untouched) when the file cannot be opened.
bool CompiledDrawingExtents(const std::filesystem::path &path, geometry::TVector3 &min,
                            geometry::TVector3 &max);

// The nine values of the extents record in record order (min x, y, z, max x, y, z, base x, y,
// z) from the .cxf of path; all zero when the file cannot be opened or has no such record.
void ReadCompiledDrawingExtentRecord(const std::filesystem::path &path, std::array<double, 9> &values);

// True when the compiled drawing can be used as it is: a non-empty .cxf that is not older than
// its .dxf, or a non-empty .cxf without .dxf. Each path keeps its folder and name; the
// extensions are forced to ".dxf" and ".cxf" (a name that differs only in case is found).
bool CompiledDrawingUpToDate(const std::filesystem::path &dxfPath, const std::filesystem::path &cxfPath);

} // namespace fendrel::dxf
