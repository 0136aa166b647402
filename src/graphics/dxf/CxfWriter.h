// The writer of compiled drawings, called by the DXF compiler: one output file at a time
// (module state reached through CxfWriter()), record 0 the drawing's extents, every other
// record appended in the order the compiler emits it.
//
// The file is written under a temporary name beside the target and renamed over it when it
// is closed, so an interrupted compile never leaves a truncated file that counts as current.
// The emitting operations do nothing while CxfOutputOn is off (the compiler switches it on
// when it sets up its tables); the extents record 0 is written whatever the switch.
#pragma once

#include "graphics/dxf/CxfRecord.h"
#include "graphics/geometry/GeometryTypes.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace fendrel::dxf {

struct TCxfWriterState {
  bool CxfOutputOn = false;
  std::int32_t CurrentColour = -1;
  std::int32_t CurrentLineType = -1;
  // Index of the last record written, -1 before the first; the arc rule reads it.
  std::int32_t LastCxfRecord = -1;
  // The drawing's base point, the last $INSBASE the compiler read (kept between compiles).
  geometry::TVector3 BasePoint;
  // Extents of the lines, chains and faces written so far.
  geometry::TVector3 RunningMin, RunningMax;

  // The open output: the temporary file and the name it takes at close.
  std::FILE *file = nullptr;
  std::filesystem::path target;
  std::filesystem::path temporary;
  std::int32_t recordCount = 0;
  long filePosition = -1; // where the next fwrite lands; -1 forces a seek
};

TCxfWriterState &CxfWriter();
// Drops an open output (its temporary file is deleted) and restores the starting state.
void ResetCxfWriter();

// Opens the output for name and writes record 0 with zero extents and the current base point;
// the running extents start empty. True when no I/O error occurred.
bool OpenCompiledDrawingForWrite(const std::filesystem::path &name);
// Rewrites record 0 with the final extents (skipped when they are not valid, as when no line
// or face was written) and closes the output. With keep it then replaces name; otherwise (a
// failed compile) the temporary file is deleted and an existing file of that name is left.
// I/O errors are ignored.
void CloseCompiledDrawingForWrite(bool keep = true);

// Writes one record: position 0 for the extents, else appended. An I/O error writes
// "Errore nella compilazione del dxf sul descrittore: " + label + "  " + position to the log.
void WriteCxfRecord(const CxfRecord &record, std::string_view label);

// Colour 0 becomes 7; a type 2 record only when the colour changes.
void CxfSetColour(std::int32_t layer, std::int32_t colour);
// A type 3 record only when the kind changes.
void CxfSetLineType(std::int32_t kind);
void CxfLine(std::int32_t layer, const geometry::TVector3 &p1, const geometry::TVector3 &p2);
void CxfThreeSegmentLine(std::int32_t layer, const geometry::TVector3 &p1, const geometry::TVector3 &p2,
                         const geometry::TVector3 &p3, const geometry::TVector3 &p4);
// Written without the validity test.
void CxfPoint(std::int32_t layer, const geometry::TVector3 &p);
void CxfFace(std::int32_t layer, const geometry::TVector3 &p1, const geometry::TVector3 &p2,
             const geometry::TVector3 &p3, const geometry::TVector3 &p4, bool filled, std::int32_t edgeFlags);
// A text (UTF-8; stored in Windows-1252, '?' for other characters): its placement, its
// header with CurrentColour and the chunk count, then one record per 37 characters.
void CxfText(std::int32_t layer, const geometry::TVector3 &insertion, std::string_view text, double height,
             double direction);
void CxfMeshStart(std::int32_t layer);
void CxfMeshStop();
// A layer-table entry; the name is cut to 32 characters.
void CxfLayer(std::int32_t index, std::int32_t colour, std::int32_t kind, bool frozen, std::string_view name);
// Record 0 with the given extents and the base point, when all three points are valid.
void CxfExtents(const geometry::TVector3 &min, const geometry::TVector3 &max);

} // namespace fendrel::dxf
