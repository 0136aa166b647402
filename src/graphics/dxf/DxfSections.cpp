/*
 * Reads a DXF source group by group in one pass. ReadDxfSections matches header variables and the
 * TABLES, BLOCKS and ENTITIES section names, then hands the rest of the source to ReadDxfEntities.
 * The table readers fill the line-type and layer tables before any entity is drawn. The BLOCKS
 * reader stores each block's entities as records so that an INSERT met later can find them. A
 * reader that runs into the "ENDSEC" of its section pushes that group back so the caller's loop
 * sees it. All three failure paths of ReadDxfSections log a line, close the source and empty the
 * block store through FailSections.
 */
#include "graphics/dxf/DxfSections.h"

#include "core/Log.h"
#include "graphics/dxf/CxfWriter.h"
#include "graphics/dxf/DxfBlockStore.h"
#include "graphics/dxf/DxfEntities.h"
#include "graphics/dxf/DxfEntityReaders.h"
#include "graphics/dxf/DxfGroupReader.h"
#include "graphics/dxf/DxfInserts.h"
#include "graphics/dxf/DxfPolylines.h"
#include "graphics/dxf/DxfTables.h"

#include <fmt/format.h>
#include <new>
#include <string>

namespace fendrel::dxf {

using geometry::IdentityMatrix4D;

namespace {

// resize keeps the leading characters, so text becomes its first CutName(text, n).size()
// characters.
void CutTo(std::string &text, std::size_t n) { text.resize(CutName(text, n).size()); }

// Reads groups up to "ENDTAB" or "ENDSEC" (a table the compiler does not use).
void SkipTable() {
  std::string_view v;
  while (!DxfAtEnd()) {
    ReadGroupView(v);
    if (v == "ENDTAB" || v == "ENDSEC") return;
  }
}

// current is the group-0 value that opened the entry; a name other than LTYPE is reported, but the
// entry's groups are still read and kept.
void leggi_un_ltype(std::string_view current) {
  if (current != "LTYPE") ReportDxfReadError(current, -1, 0);
  TDxfLineType entry;
  ForEachGroup([&](std::int32_t code, std::string_view v) {
    if (code == 2) {
      entry.name.assign(CutName(v));
    } else if (code == 73) {
      const std::int32_t dashes = DxfInteger(v);
      // Group 73 is mapped into three kinds: 0 or 1 gives 1, 2 or 3 gives 2, 4 or 5 gives 3, and 6
      // or more falls back to 1; for example 4 gives kind 3.
      entry.kind = dashes < 2 ? 1 : dashes <= 3 ? 2 : dashes <= 5 ? 3 : 1;
    } else if (!IsOneOf(code, {3, 5, 9, 40, 44, 45, 46, 49, 50, 70, 72, 74, 75, 100, 330, 340, 360})) {
      ReportDxfReadError(v, -1, code);
    }
  });
  // A nameless entry is reported and still stored with an empty name.
  if (entry.name.empty()) ReportDxfReadError("Tipo di linea senza nome", -1, -1);
  // When the table is full, NewLineTypeEntry returns nullptr and the entry just read is dropped.
  if (TDxfLineType *slot = NewLineTypeEntry()) *slot = std::move(entry);
}

void ReadLayerEntry(std::string_view current) {
  if (current != "LAYER") ReportDxfReadError(current, -1, 0);
  TDxfLayer entry;
  ForEachGroup([&](std::int32_t code, std::string_view v) {
    switch (code) {
    case 2:
      entry.name.assign(CutName(v));
      break;
    case 6:
      entry.lineType = LineTypeKindByName(v);
      break;
    case 62:
      if (!DxfTextToInteger(v, entry.colour)) ReportDxfReadError("PIANO", 0, 62);
      break;
    case 70: {
      std::int32_t flags = 0;
      if (DxfTextToInteger(v, flags))
        entry.frozen = flags > 0 && flags % 2 == 1;
      else
        ReportDxfReadError("PIANO", 0, 70);
      break;
    }
    default:
      if (!IsOneOf(code, {5, 100, 290, 330, 360, 370, 390})) ReportDxfReadError("PIANO", 0, code);
      break;
    }
  });
  if (entry.name.empty()) ReportDxfReadError("Piano senza nome", -1, -1);
  if (TDxfLayer *slot = NewLayerEntry()) *slot = std::move(entry);
}

// The entries of the LTYPE or LAYER table up to "ENDTAB".
void ReadTable(const char *tableName, void (*readEntry)(std::string_view),
               std::initializer_list<std::int32_t> ignored) {
  std::string value;
  while (!DxfAtEnd()) {
    const std::int32_t code = leggi_gruppo(value);
    // ENDTAB is matched whatever its group code.
    if (value == "ENDTAB") return;
    if (value == "ENDSEC") { // a table without its end: the section ends it
      // The ENDSEC is pushed back so that leggi_tabelle reads it again and ends the TABLES
      // section.
      PushBackGroup(code, value);
      return;
    }
    // Group 0 starts an entry, and readEntry consumes that entry's groups; other codes outside the
    // ignored list are reported against the table's name.
    if (code == 0)
      readEntry(value);
    else if (!IsOneOf(code, ignored))
      ReportDxfReadError(tableName, 0, code);
  }
}

// Appends a record at the end of the block's list; nullptr when memory is short.
TDxfEntityRecord *AppendRecord(TDxfBlockRecord &block, std::int32_t kind) {
  // Asking for the index equal to the current size makes GetOrCreateEntityRecord create the record
  // after the last one.
  TDxfEntityRecord *r = GetOrCreateEntityRecord(block, static_cast<std::int32_t>(block.entities.size()));
  if (r) r->kind = kind;
  return r;
}

bool AppendRun(TDxfBlockRecord &block, const std::vector<TDxfEntityRecord> &run) {
  for (const TDxfEntityRecord &source : run) {
    TDxfEntityRecord *r = AppendRecord(block, source.kind);
    if (!r) return false;
    // The whole source record is copied, so the owner and index just assigned by AppendRecord are
    // saved first and put back afterwards; otherwise the copy would take the values the record had
    // in the scratch run.
    TDxfBlockRecord *owner = r->owner;
    const std::int32_t index = r->index;
    *r = source;
    r->owner = owner;
    r->index = index;
  }
  return true;
}

// The entities of a block up to "ENDBLK"; false when a record cannot be allocated.
bool ReadBlockEntities(TDxfBlockRecord &block) {
  // The scratch run is static so its capacity survives from block to block; each use starts with
  // clear or assign.
  static std::vector<TDxfEntityRecord> run;
  std::string_view v;
  while (!DxfAtEnd()) {
    const std::int32_t code = ReadGroupView(v);
    // Only code-0 groups start entities, so the remaining groups of an entity not handled below
    // are skipped one by one.
    if (code != 0) continue;
    if (v == "ENDBLK") return true;
    if (v == "ENDSEC") {
      PushBackGroup(code, v);
      return true;
    }
    if (const TDxfRecordEntity *entity = RecordEntityByName(v)) {
      // Entity kinds not stored in blocks are skipped without being read.
      if (!entity->storedInBlocks) continue; // their groups are passed over
      TDxfEntityRecord *r = AppendRecord(block, entity->kind);
      if (!r) return false;
      entity->read(*r);
      CutTo(r->name, DxfNameLength);
    } else if (v == "INSERT") {
      TDxfEntityRecord *r = AppendRecord(block, DxfInsert);
      if (!r) return false;
      leggi_insert(*r);
      CutTo(r->name, DxfNameLength);
    } else if (v == "ATTRIB") {
      // An ATTRIB inside a block is read in full but stored as a text record; with flags 1 the
      // record keeps no name.
      TDxfAttDefRecord a;
      ReadAttributeEntity(a);
      TDxfEntityRecord *r = AppendRecord(block, DxfText);
      if (!r) return false;
      r->p[0] = a.insertion;
      r->height = a.height;
      r->rotation = a.rotation;
      r->flags = a.flags;
      if (a.flags != 1) r->name.assign(CutName(a.value));
      CopyCommonEntityValues(*r, a);
    } else if (v == "ATTDEF") {
      // ATTDEF entries go to the block's attDefs list, not to its entities.
      TDxfAttDefRecord *a = GetOrCreateAttDefRecord(block, static_cast<std::int32_t>(block.attDefs.size()));
      if (!a) return false;
      ReadAttributeEntity(*a);
      CutTo(a->value, AttDefValueLength);
      CutTo(a->prompt, AttDefPromptLength);
      CutTo(a->tag, AttDefTagLength);
    } else if (v == "LWPOLYLINE") {
      run.clear();
      ReadLwPolylineRun(run);
      if (!AppendRun(block, run)) return false;
    } else if (v == "POLYLINE") {
      // The header record is static and Reset before each POLYLINE; the run starts with a copy of
      // it, and the value returned by ReadPolylineVertices becomes that first record's runLength.
      static TDxfEntityRecord header;
      header.Reset();
      ReadPolylineHeader(header);
      run.assign(1, header);
      run.front().runLength = ReadPolylineVertices(header, run);
      if (!AppendRun(block, run)) return false;
    }
  }
  return true;
}

// The BLOCK entity and its entities into block; false when memory is short.
bool ReadBlock(TDxfBlockRecord &block) {
  std::string_view v;
  while (!DxfAtEnd()) {
    const std::int32_t code = ReadGroupView(v);
    // The first code-0 group ends the BLOCK entity's own groups. An immediate ENDBLK leaves the
    // block empty; any other value is pushed back so that ReadBlockEntities reads it as the
    // block's first entity.
    if (code == 0) {
      if (v == "ENDBLK") return true;
      PushBackGroup(code, v);
      break;
    }
    switch (code) {
    case 2:
      block.name.assign(CutName(v));
      break;
    case 8:
      // The layer named by group 8 supplies colour, frozen flag and index; a group 62 read later
      // overrides the colour.
      block.colour = LayerColourByName(v);
      block.frozen = LayerFrozenByName(v);
      block.layer = LayerIndexByName(v);
      break;
    case 10:
      block.basePoint.x = DxfDouble(v);
      break;
    case 20:
      block.basePoint.y = DxfDouble(v);
      break;
    case 30:
      block.basePoint.z = DxfDouble(v);
      break;
    case 62:
      ApplyColourGroup(block.colour, v);
      break;
    case 67:
      block.paperSpace = DxfInteger(v);
      break;
    case 102:
      // Group 102 opens a bracketed run of groups, which is skipped up to the next group 102.
      while (!DxfAtEnd() && ReadGroupView(v) != 102) {
      }
      break;
    default:
      if (!IsOneOf(code, {1, 3, 4, 5, 6, 60, 70, 100, 330, 360})) ReportDxfReadError("BLOCCO", 0, code);
      break;
    }
  }
  // Also reached when the source ends inside the BLOCK groups; ReadBlockEntities then returns true
  // at once.
  return ReadBlockEntities(block);
}

void WriteTooManyBlocksLines() {
  core::TLogFile &log = core::LogFile();
  log.WriteLine("                 ERRORE !!!");
  log.WriteLine(fmt::format("  Numero di blocchi del file DXF eccessivo Max = {}", MAX_BLOCCHI));
  log.WriteLine("  Ricompilare dopo aver aumentato il valore MAX_BLOCCHI ..");
}

// The lines of a failed section loop; the source is closed and the block store emptied.
void FailSections(const char *line, bool flush) {
  // The memory report is written before and after the block store is freed, so the log shows what
  // freeing released.
  core::LogFile().WriteLine(line);
  if (flush) core::LogFile().Flush();
  LogMemoryReport();
  CloseDxfSource();
  FreeBlockStore();
  LogMemoryReport();
}

} // namespace

void leggi_tabelle() {
  std::string value;
  while (!DxfAtEnd()) {
    const std::int32_t code = leggi_gruppo(value);
    // ENDSEC ends the section whatever its group code, and ENDTAB lines between tables are passed
    // over.
    if (value == "ENDSEC") return;
    if (value == "ENDTAB") continue;
    switch (code) {
    case 0:
      if (value != "TABLE") ReportDxfReadError("TABLES", 0, 0);
      break;
    case 2:
      // The table's name arrives in group 2 after the TABLE group.
      if (value == "LTYPE")
        ReadTable("LTYPE", leggi_un_ltype,
                  {2, 5, 9, 40, 44, 45, 46, 49, 50, 70, 72, 73, 74, 75, 100, 330, 340, 360});
      else if (value == "LAYER")
        ReadTable("LAYER", ReadLayerEntry, {2, 5, 6, 70, 100, 290, 330, 360, 370, 390});
      else
        SkipTable();
      break;
    case 5:
    case 100:
    case 330:
    case 360:
      break;
    default:
      ReportDxfReadError("TABLES", 0, code);
      break;
    }
  }
}

bool leggi_blocchi() {
  TDxfBlockStore &store = DxfBlocks();
  // The block count restarts for each BLOCKS section, so a second section overwrites slots from
  // index 0.
  store.count = 0;
  if (store.slots.size() < static_cast<std::size_t>(MAX_BLOCCHI) + 1) store.slots.resize(MAX_BLOCCHI + 1);
  std::string_view v;
  for (;;) {
    if (DxfAtEnd()) return true;
    bool found = false;
    while (!DxfAtEnd()) {
      // Codes are not checked while scanning, so any group whose value is BLOCK starts a block.
      ReadGroupView(v);
      if (v == "ENDSEC") return true;
      if (v == "BLOCK") {
        found = true;
        break;
      }
    }
    if (!found) return true;
    auto &slot = store.slots[store.count];
    // A second BLOCKS section reuses the slots: names must not keep pointing at the records
    // it replaces.
    if (slot) std::erase_if(store.firstByName, [&](const auto &entry) { return entry.second == slot.get(); });
    slot = NewBlockRecord();
    if (!slot) return false;
    bool ok = false;
    // A bad_alloc thrown while reading the block is handled like a failed allocation: the message
    // is logged and false is returned.
    try {
      ok = ReadBlock(*slot);
    } catch (const std::bad_alloc &) {
      ok = false;
    }
    if (!ok) {
      core::LogLine("Mancanza di memoria: Disegno troncato");
      return false;
    }
    // The name is registered only after ReadBlock, because group 2 sets it while the block is
    // read.
    RegisterBlockName(*slot);
    // The block that brings the count to MAX_BLOCCHI is stored and registered, then reading stops
    // with false.
    if (++store.count == MAX_BLOCCHI) {
      WriteTooManyBlocksLines();
      return false;
    }
  }
}

bool ReadDxfEntities() {
  // Layer records are written before any entity record.
  WriteLayerRecords();
  const geometry::TMatrix4 &identity = IdentityMatrix4D;
  std::string_view v;
  while (!DxfAtEnd()) {
    if (ReadGroupView(v) != 0) continue;
    if (v == "EOF") return true;
    std::int32_t consumed = 0;
    // Each converter reads its entity's groups itself; every branch passes the same 7, 0, false,
    // nullptr and the identity matrix.
    if (const TDxfRecordEntity *entity = RecordEntityByName(v))
      entity->draw(7, 0, false, nullptr, identity);
    else if (v == "ATTRIB" || v == "ATTDEF")
      DrawAttributeText(7, 0, false, nullptr, identity);
    else if (v == "LWPOLYLINE")
      DrawLwPolyline(7, 0, false, consumed, nullptr, identity);
    else if (v == "POLYLINE")
      DrawPolyline(7, 0, false, consumed, nullptr, identity);
    else if (v == "INSERT" && !DrawInsert())
      core::LogFile().WriteLine("Il blocco viene saltato: procedure resumed...");
    // MTEXT and everything else are passed over
  }
  // The source ended without an EOF group.
  return false;
}

bool ReadDxfSections() {
  TDxfCompilerState &c = DxfCompiler();
  TDxfHeaderState &h = DxfHeader();
  bool blocksOk = true, entitiesMet = false;
  std::string value, acadVersion, codePage;
  // The loop stops as soon as ENTITIES is read, leaving the source at that section's first group.
  while (!DxfAtEnd() && !entitiesMet) {
    // Every group's value is compared, so header variables and section names are matched whatever
    // their group code.
    leggi_gruppo(value);
    if (value == "$FILLMODE") {
      std::int32_t fill = 0;
      leggi_intero(fill);
      c.fillMode = fill > 0;
    } else if (value == "$EXTMIN") {
      ReadFloatPair(h.extMinX, h.extMinY);
    } else if (value == "$EXTMAX") {
      ReadFloatPair(h.extMaxX, h.extMaxY);
    } else if (value == "$INSBASE") {
      ReadFloatTriple(h.insBase.x, h.insBase.y, h.insBase.z);
      CxfWriter().BasePoint = h.insBase;
    } else if (value == "$ACADVER" || value == "$DWGCODEPAGE") {
      // The encoding is recomputed whenever either variable arrives, using the other one as far as
      // it has been read.
      std::string &target = value == "$ACADVER" ? acadVersion : codePage;
      leggi_gruppo(target);
      SetDxfTextEncoding(DxfEncodingForVersion(acadVersion, codePage));
    } else if (value == "TABLES") {
      leggi_tabelle();
    } else if (value == "BLOCKS") {
      blocksOk = leggi_blocchi();
    } else if (value == "ENTITIES") {
      entitiesMet = true;
    }
    // This is checked after every group, so a failed BLOCKS section stops the loop at once.
    if (!blocksOk) {
      FailSections("Errore nella leggi_blocchi ", false);
      return false;
    }
  }
  if (!entitiesMet) {
    FailSections("Prematuro EOF ", true);
    return false;
  }
  if (!ReadDxfEntities()) {
    FailSections("Lettura e disegno entita: Prematuro EOF ", true);
    return false;
  }
  // On success the block store is freed and the source closed here; the failure paths do the same
  // inside FailSections.
  FreeBlockStore();
  CloseDxfSource();
  return true;
}

} // namespace fendrel::dxf
