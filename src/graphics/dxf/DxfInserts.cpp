/*
 * Draws INSERT entities: a top-level insert is read from the source into one reused record, its
 * block is found by name, and the block's stored records are drawn through the insertion matrix.
 * DrawBlock walks the block's record list. It hands polyline runs to the polyline drawers, which
 * report how many records they took, and recurses into nested inserts with the nested matrix
 * combined with the outer one. Other kinds go through the entity table. Colour and layer pass down
 * the nesting, and a depth counter stops recursion past MaxBlockNesting.
 */
#include "graphics/dxf/DxfInserts.h"

#include "core/Log.h"
#include "graphics/dxf/DxfEntities.h"
#include "graphics/dxf/DxfEntityReaders.h"
#include "graphics/dxf/DxfPolylines.h"
#include "graphics/geometry/DrawingGeometry.h"

#include <fmt/format.h>

namespace fendrel::dxf {

using geometry::TMatrix4;

namespace {

// Log lines for an insert whose block FindBlockByName does not find; every caller then gives
// false.
void WriteMissingBlockLines(std::string_view name) {
  core::TLogFile &log = core::LogFile();
  log.WriteLine("                  ERRORE !!!");
  log.WriteLine("  Blocco non trovato nella tabella dei blocchi");
  log.WriteLine(fmt::format("  Nome del blocco da inserire: {}", name));
}

void WriteNestingLines(std::string_view name) {
  core::TLogFile &log = core::LogFile();
  log.WriteLine("                  ERRORE !!!");
  log.WriteLine(fmt::format("  Blocchi annidati oltre il livello massimo Max = {}", MaxBlockNesting));
  log.WriteLine(fmt::format("  Nome del blocco da inserire: {}", name));
}

// The insert point is p[0], and the three scale factors are carried in p[1]'s x, y and z.
TMatrix4 InsertMatrixOf(const TDxfEntityRecord &insert, const TDxfBlockRecord &block) {
  return geometry::InsertMatrix(block.basePoint, insert.p[0], insert.extrusion, insert.rotation,
                                insert.p[1].x, insert.p[1].y, insert.p[1].z);
}

} // namespace

bool DrawInsert() {
  // One static record serves every top-level insert; Reset clears the previous insert before
  // leggi_insert fills it.
  static TDxfEntityRecord insert;
  insert.Reset();
  leggi_insert(insert);
  if (insert.paperSpace == 1) return true;
  const TDxfBlockRecord *block = FindBlockByName(insert.name);
  if (!block) {
    WriteMissingBlockLines(insert.name);
    return false;
  }
  // DrawBlock does not read the source: the record stays as it is while the block is drawn.
  const TMatrix4 matrix = InsertMatrixOf(insert, *block);
  return DrawBlock(insert.colour, *block, matrix, insert.layer, insert.frozen, insert.paperSpace, 1);
}

bool DrawBlock(std::int32_t colour, const TDxfBlockRecord &block, const TMatrix4 &matrix,
               std::int32_t insertLayer, bool insertFrozen, std::int32_t insertPaperSpace, int depth) {
  // Frozen or paper-space inserts and blocks succeed without drawing, before the depth test, so a
  // hidden nested insert never reaches the limit.
  if (insertFrozen || block.frozen || insertPaperSpace == 1 || block.paperSpace == 1) return true;
  if (depth > MaxBlockNesting) {
    WriteNestingLines(block.name);
    return false;
  }
  // An insert colour of 0 takes the block's colour, while a nonzero block layer overrides the
  // insert's layer.
  const std::int32_t inheritedColour = colour != 0 ? colour : block.colour;
  const std::int32_t inheritedLayer = block.layer != 0 ? block.layer : insertLayer;

  const std::int32_t count = static_cast<std::int32_t>(block.entities.size());
  for (std::int32_t i = 0; i < count;) {
    const TDxfEntityRecord *r = block.entities[i].get();
    std::int32_t consumed = 1;
    if (!r) {
      ++i;
      continue;
    }
    switch (r->kind) {
    case DxfLwVertex:
    case DxfLwEnd:
      if (!DrawLwPolyline(inheritedColour, inheritedLayer, true, consumed, r, matrix)) return false;
      break;
    case DxfPolylineHeader:
      if (!DrawPolyline(inheritedColour, inheritedLayer, true, consumed, r, matrix)) return false;
      break;
    case DxfInsert: {
      const TDxfBlockRecord *nested = FindBlockByName(r->name);
      if (!nested) {
        WriteMissingBlockLines(r->name);
        return false;
      }
      const TMatrix4 nestedMatrix = geometry::MatrixMultiplyAffine(InsertMatrixOf(*r, *nested), matrix);
      const std::int32_t nestedColour = r->colour != 0 ? r->colour : inheritedColour;
      // A nested insert keeps its own layer unless it is 0 and a positive layer is inherited:
      // inherited 5 with record 0 gives 5, and record 3 gives 3.
      const std::int32_t nestedLayer = inheritedLayer > 0 && r->layer == 0 ? inheritedLayer : r->layer;
      if (!DrawBlock(nestedColour, *nested, nestedMatrix, nestedLayer, r->frozen, r->paperSpace, depth + 1))
        return false;
      break;
    }
    default:
      if (const TDxfRecordEntity *entity = RecordEntityByKind(r->kind))
        entity->draw(inheritedColour, inheritedLayer, true, r, matrix);
      break;
    }
    // Steps past the records a polyline drawer took, and at least one record, so a reported 0
    // still moves on.
    i += consumed > 0 ? consumed : 1;
  }

  // Attribute definitions are drawn only with nonzero even flags: 2 draws, while 1 and 3 do not.
  for (const auto &a : block.attDefs) {
    if (a && a->flags != 0 && a->flags % 2 == 0)
      DrawAttributeText(colour, inheritedLayer, true, a.get(), matrix);
  }
  return true;
}

} // namespace fendrel::dxf
