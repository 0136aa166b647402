/*
 * Implements the light-emitting object's setters. LoadFile reads a named file through the shared
 * context and keeps it only after CheckEulumdat accepts its bytes. SetPosition and SetRotation
 * reject non-finite values before storing them, while the three integer settings are stored
 * unchecked. GetLamp hands out the single lamp the constructor made.
 */
#include "platform/dialux/ULDLightEmittingObj.h"

#include "platform/dialux/EulumdatCheck.h"
#include "platform/dialux/ULDError.h"

#include <filesystem>
#include <fmt/format.h>

namespace fendrel::platform::dialux {

TULDLightEmittingObj::TULDLightEmittingObj(std::shared_ptr<TULDContext> context)
    : context_(std::move(context)), lamp_(std::make_shared<TULDLamp>()) {}

void TULDLightEmittingObj::SetLeoName(const std::string &text) { name_ = text; }

void TULDLightEmittingObj::LoadFile(const std::string &file) {
  TULDFileRef loaded = context_->ReadNamedFile(file, "photometric file");
  std::string message;
  if (!CheckEulumdat(loaded->Bytes, message))
    throw EULDError(
        fmt::format("photometric file \"{}\" is not a valid EULUMDAT file: {}", loaded->Name, message));
  // The file is kept only after the check passes, so a failed load leaves the previously loaded
  // file in place.
  file_ = std::move(loaded);
}

void TULDLightEmittingObj::SetPosition(const TULDVector &position) {
  RequireFinite(position, "SetPosition");
  position_ = position;
}

void TULDLightEmittingObj::SetRotation(const TULDVector &rotation) {
  RequireFinite(rotation, "SetRotation");
  rotation_ = rotation;
}

void TULDLightEmittingObj::SetLeoMode(std::int32_t mode) { mode_ = mode; }
void TULDLightEmittingObj::SetLeoKind(std::int32_t kind) { kind_ = kind; }
void TULDLightEmittingObj::SetLeoCount(std::int32_t count) { count_ = count; }

std::shared_ptr<TULDLamp> TULDLightEmittingObj::GetLamp(std::int32_t index) {
  // Any index but 0, negative ones included, throws. The lamp is shared, so changes made through
  // the returned pointer show in Lamp().
  if (index != 0)
    throw EULDError(fmt::format("GetLamp: there is no lamp {}; the object has lamp 0 only", index));
  return lamp_;
}

} // namespace fendrel::platform::dialux
