// The structural half of the DXF compiler: the loop over the sections of a DXF file, the
// header values it uses, the line-type and layer tables, the BLOCKS section read into the
// block store, and the loop over the ENTITIES section that converts each entity. The compile
// driver (DxfCompiler.h) calls ReadDxfSections once the source is open and the tables are set
// up.
#pragma once

#include <string_view>

namespace fendrel::dxf {

// Reads the whole source and converts its entities; the source is closed and the block store
// emptied on every path. False (with its log lines) when the BLOCKS section fails, the file
// ends before ENTITIES or the ENTITIES section ends without "EOF".
bool ReadDxfSections();

// The TABLES section: line types and layers are kept, the other tables passed over.
void leggi_tabelle();
// The BLOCKS section into the block store; false when memory is short or the file holds
// MAX_BLOCCHI blocks.
bool leggi_blocchi();
// The ENTITIES section up to "EOF" (true) or the end of the source (false).
bool ReadDxfEntities();

} // namespace fendrel::dxf
