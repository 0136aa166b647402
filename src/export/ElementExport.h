// Every element the export takes over as a data item with its light-emitting objects, placed,
// turned and made rotatable about its angles; and the aggregate's global rotation applied to
// everything exported.
#pragma once

namespace fendrel::dlx {

void ApplyGlobalRotation();

} // namespace fendrel::dlx
