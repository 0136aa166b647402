/*
 * Stores one data item's settings and links it into the luminaire tree. Finite checks run before a
 * value is stored, so a refused call keeps the previous value. AddChild refuses cycles and items
 * already placed, and AddObject gives each object one place. Children and objects are held by
 * shared pointers; a child points back with a plain pointer.
 */
#include "platform/dialux/ULDDataItem.h"

#include "platform/dialux/ULDError.h"

#include <fmt/format.h>

namespace fendrel::platform::dialux {

TULDDataItem::TULDDataItem(std::shared_ptr<TULDContext> context) : context_(std::move(context)) {}

void TULDDataItem::SetItemName(const std::string &text) { name_ = text; }
void TULDDataItem::SetItemNameLang(std::int32_t lcid, const std::string &text) { names_.Set(lcid, text); }
void TULDDataItem::SetItemFlag(std::int32_t flag) { flag_ = flag; }
void TULDDataItem::PrepareItem() { prepared_ = true; }

// Goes through the creator's context, so a file named by several items is read once; a failing
// read throws before model_ changes.
void TULDDataItem::LoadModel3D(const std::string &file) {
  model_ = context_->ReadNamedFile(file, "3-D model");
}

void TULDDataItem::SetPosition(const TULDVector &position) {
  RequireFinite(position, "SetPosition");
  position_ = position;
}

void TULDDataItem::SetRotation(const TULDVector &rotation) {
  RequireFinite(rotation, "SetRotation");
  rotation_ = rotation;
}

void TULDDataItem::EnableRotation(std::int32_t enable) { rotationEnabled_ = enable; }

// ranges_ holds X, Y and Z at indexes 0, 1 and 2.
void TULDDataItem::SetRotationRangeX(const TULDRotationRange &range) {
  RequireFinite(range, "SetRotationRangeX");
  ranges_[0] = range;
}

void TULDDataItem::SetRotationRangeY(const TULDRotationRange &range) {
  RequireFinite(range, "SetRotationRangeY");
  ranges_[1] = range;
}

void TULDDataItem::SetRotationRangeZ(const TULDRotationRange &range) {
  RequireFinite(range, "SetRotationRangeZ");
  ranges_[2] = range;
}

// Walks up from candidate through parent_. Example: with A holding B, A.IsSelfOrAncestorOf(B)
// visits B, then A, and returns true.
bool TULDDataItem::IsSelfOrAncestorOf(const TULDDataItem &candidate) const {
  for (const TULDDataItem *at = &candidate; at != nullptr; at = at->parent_)
    if (at == this) return true;
  return false;
}

void TULDDataItem::AddChild(const std::shared_ptr<TULDDataItem> &item) {
  if (!item) throw EULDError("AddChild: no data item given");
  if (item->Attached())
    throw EULDError(fmt::format("AddChild: data item \"{}\" is already in the luminaire tree", item->name_));
  // Blocks a cycle: B under A cannot take A as a child, because A is B's ancestor.
  if (item->IsSelfOrAncestorOf(*this))
    throw EULDError(
        fmt::format("AddChild: data item \"{}\" cannot hang on itself or on its own child", item->name_));
  item->parent_ = this;
  children_.push_back(item);
}

void TULDDataItem::AddObject(const std::shared_ptr<TULDLightEmittingObj> &object,
                             std::vector<std::shared_ptr<TULDLightEmittingObj>> &list,
                             const char *operation) {
  if (!object) throw EULDError(fmt::format("{}: no light-emitting object given", operation));
  if (object->Attached())
    throw EULDError(fmt::format("{}: light-emitting object \"{}\" already belongs to a data item", operation,
                                object->LeoName()));
  // One mark covers both lists, so an object cannot be both normal and emergency, nor sit on two
  // items.
  object->MarkAttached();
  list.push_back(object);
}

void TULDDataItem::AddLightEmittingObj(const std::shared_ptr<TULDLightEmittingObj> &object) {
  AddObject(object, leos_, "AddLightEmittingObj");
}

void TULDDataItem::AddEmergencyObj(const std::shared_ptr<TULDLightEmittingObj> &object) {
  AddObject(object, emergency_, "AddEmergencyObj");
}

} // namespace fendrel::platform::dialux
