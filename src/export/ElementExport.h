// Every element the export takes over as a data item with its light-emitting objects, placed,
// turned and made rotatable about its angles; and the aggregate's global rotation applied to
// everything exported. The geometry pass decides each element's kind, level and joint.
#pragma once

#include "graphics/geometry/GeometryTypes.h"

#include <cstdint>

namespace fendrel::dlx {

// Exports element (its data item and, for a source of 1 or more, the light-emitting objects of
// the export slot) as the given kind 0..9 on the given tree level. entryIndex is the
// element's position in the context's ElementSources (negative: it carries no source); joint
// is the branch's joint position in millimetres; jointFlag marks the joint of a two-angle
// branch whose two angles act on the same elements.
void ExportElement(std::uint8_t kind, int exportSlot, int element, int entryIndex, int source, int level,
                   const geometry::TVector3 &joint, bool jointFlag);

// False only for a "DUMMY" model outside every light path and not a joint.
bool PrepareElementModel(int element, int entryIndex, bool jointFlag);

void ApplyGlobalRotation();

} // namespace fendrel::dlx
