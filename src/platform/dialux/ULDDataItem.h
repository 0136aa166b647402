// A data item of the luminaire tree: a named part with a 3-D model, its placement, the
// rotations the user may apply in the lighting-design program, child items and its normal and
// emergency light-emitting objects. Made by TULDCreator::NewDataItem; the export's data-item
// tree hangs it on the luminaire (level 1) or on another item.
#pragma once

#include "platform/dialux/ULDContext.h"
#include "platform/dialux/ULDLightEmittingObj.h"
#include "platform/dialux/ULDTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fendrel::platform::dialux {

class TULDDataItem {
public:
  explicit TULDDataItem(std::shared_ptr<TULDContext> context);

  void SetItemName(const std::string &text);
  void SetItemNameLang(std::int32_t lcid, const std::string &text);
  void SetItemFlag(std::int32_t flag);
  void PrepareItem();
  // Reads a 3-D model file: fails naming the file when it is missing or outside the allowed
  // folders.
  void LoadModel3D(const std::string &file);
  TULDVector GetPosition() const { return position_; }
  void SetPosition(const TULDVector &position); // finite values, metres
  TULDVector GetRotation() const { return rotation_; }
  void SetRotation(const TULDVector &rotation); // finite values, degrees
  void EnableRotation(std::int32_t enable);
  // Minimum <= current <= maximum is not required (the caller's current may lie outside the
  // clamped range); the values must be finite.
  void SetRotationRangeX(const TULDRotationRange &range);
  void SetRotationRangeY(const TULDRotationRange &range);
  void SetRotationRangeZ(const TULDRotationRange &range);
  // Fails for an item already in a tree, the item itself or one of its ancestors.
  void AddChild(const std::shared_ptr<TULDDataItem> &item);
  // Fails for an object already added to an item.
  void AddLightEmittingObj(const std::shared_ptr<TULDLightEmittingObj> &object);
  void AddEmergencyObj(const std::shared_ptr<TULDLightEmittingObj> &object);

  // Reads for the writer and the tests.
  const std::string &ItemName() const { return name_; }
  const TULDLangTexts &ItemNames() const { return names_; }
  std::int32_t ItemFlag() const { return flag_; }
  bool Prepared() const { return prepared_; }
  const TULDFileRef &Model() const { return model_; }
  std::int32_t RotationEnabled() const { return rotationEnabled_; }
  const std::optional<TULDRotationRange> &RotationRange(int axis) const { return ranges_[axis]; }
  const std::vector<std::shared_ptr<TULDDataItem>> &Children() const { return children_; }
  const std::vector<std::shared_ptr<TULDLightEmittingObj>> &LightEmittingObjs() const { return leos_; }
  const std::vector<std::shared_ptr<TULDLightEmittingObj>> &EmergencyObjs() const { return emergency_; }

  // Set once the item hangs on a luminaire or another item; adding it again fails.
  bool Attached() const { return parent_ != nullptr || onLuminaire_; }
  void MarkOnLuminaire() { onLuminaire_ = true; }
  // True when this item is candidate or one of candidate's ancestors.
  bool IsSelfOrAncestorOf(const TULDDataItem &candidate) const;

private:
  void AddObject(const std::shared_ptr<TULDLightEmittingObj> &object,
                 std::vector<std::shared_ptr<TULDLightEmittingObj>> &list, const char *operation);

  std::shared_ptr<TULDContext> context_;
  std::string name_;
  TULDLangTexts names_;
  std::int32_t flag_ = 0;
  bool prepared_ = false;
  TULDFileRef model_;
  TULDVector position_, rotation_;
  std::int32_t rotationEnabled_ = 0;
  std::optional<TULDRotationRange> ranges_[3];
  std::vector<std::shared_ptr<TULDDataItem>> children_;
  std::vector<std::shared_ptr<TULDLightEmittingObj>> leos_, emergency_;
  const TULDDataItem *parent_ = nullptr; // non-owning: the parent owns this item
  bool onLuminaire_ = false;
};

} // namespace fendrel::platform::dialux
