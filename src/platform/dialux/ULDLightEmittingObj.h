// A light-emitting object of a data item: its photometric file (EULUMDAT), name, placement,
// the three integer settings and its one lamp. Made by TULDCreator::NewLightEmittingObj and
// hung on a data item as a normal or an emergency object.
#pragma once

#include "platform/dialux/ULDContext.h"
#include "platform/dialux/ULDLamp.h"
#include "platform/dialux/ULDTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fendrel::platform::dialux {

class TULDLightEmittingObj {
public:
  explicit TULDLightEmittingObj(std::shared_ptr<TULDContext> context);

  void SetLeoName(const std::string &text);
  // Reads an EULUMDAT file: fails naming the file when it is missing, outside the allowed
  // folders, or when its header numbers and its count of values disagree.
  void LoadFile(const std::string &file);
  TULDVector GetPosition() const { return position_; }
  void SetPosition(const TULDVector &position); // finite values, metres
  TULDVector GetRotation() const { return rotation_; }
  void SetRotation(const TULDVector &rotation); // finite values, degrees
  void SetLeoMode(std::int32_t mode);
  void SetLeoKind(std::int32_t kind);
  void SetLeoCount(std::int32_t count);
  // Lamp 0 is the only one; any other number fails.
  std::shared_ptr<TULDLamp> GetLamp(std::int32_t index);

  // Reads for the writer and the tests.
  const std::string &LeoName() const { return name_; }
  const TULDFileRef &PhotometricFile() const { return file_; }
  std::int32_t LeoMode() const { return mode_; }
  std::int32_t LeoKind() const { return kind_; }
  std::int32_t LeoCount() const { return count_; }
  const TULDLamp &Lamp() const { return *lamp_; }

  // Set when a data item took the object; a second AddLightEmittingObj/AddEmergencyObj fails.
  bool Attached() const { return attached_; }
  void MarkAttached() { attached_ = true; }

private:
  std::shared_ptr<TULDContext> context_;
  std::string name_;
  TULDFileRef file_;
  TULDVector position_, rotation_;
  std::int32_t mode_ = 0, kind_ = 0, count_ = 0;
  std::shared_ptr<TULDLamp> lamp_;
  bool attached_ = false;
};

} // namespace fendrel::platform::dialux
