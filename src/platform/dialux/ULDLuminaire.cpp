/*
 * Implements the luminaire's setters, most of which store their values as given. AddMounting and
 * AddDataItem check their input before appending: a mounting value must be finite, and a data item
 * is refused when it is null or already attached, then marked before it is stored. The five
 * per-LCID text sets replace an LCID's text in place through TULDLangTexts::Set, and SetPicture
 * reads its file through the shared context.
 */
#include "platform/dialux/ULDLuminaire.h"

#include "platform/dialux/ULDError.h"

#include <fmt/format.h>

namespace fendrel::platform::dialux {

TULDLuminaire::TULDLuminaire(std::shared_ptr<TULDContext> context,
                             std::chrono::system_clock::time_point created)
    : context_(std::move(context)), created_(created) {}

void TULDLuminaire::SetManufacturer(const std::string &text) { manufacturer_ = text; }
void TULDLuminaire::SetLuminaireId(std::int32_t id) { id_ = id; }
void TULDLuminaire::SetCreationDate(const std::string &text) { creationDate_ = text; }
void TULDLuminaire::SetLuminaireFlag(std::int32_t flag) { flag_ = flag; }
void TULDLuminaire::SetMountingFlags(std::int32_t bits) { mountingFlags_ = bits; }

void TULDLuminaire::AddMounting(std::int32_t kind, double value) {
  // RequireFinite throws before emplace_back, so a NaN or infinite value leaves the list
  // unchanged. A repeated kind is appended as another entry, not merged.
  mountings_.emplace_back(kind, RequireFinite(value, "AddMounting"));
}

void TULDLuminaire::AddDataItem(const std::shared_ptr<TULDDataItem> &item) {
  if (!item) throw EULDError("AddDataItem: no data item given");
  if (item->Attached())
    throw EULDError(
        fmt::format("AddDataItem: data item \"{}\" is already in the luminaire tree", item->ItemName()));
  // The item is marked only after both checks pass, so a failed call changes neither the item nor
  // the list.
  item->MarkOnLuminaire();
  items_.push_back(item);
}

void TULDLuminaire::SetName(std::int32_t lcid, const std::string &text) { names_.Set(lcid, text); }
void TULDLuminaire::SetArticleCode(std::int32_t lcid, const std::string &text) {
  articleCodes_.Set(lcid, text);
}
void TULDLuminaire::SetMountingText(std::int32_t lcid, const std::string &text) {
  mountingTexts_.Set(lcid, text);
}
void TULDLuminaire::SetDescription(std::int32_t lcid, const std::string &text) {
  descriptions_.Set(lcid, text);
}
void TULDLuminaire::SetTenderText(std::int32_t lcid, const std::string &text) {
  tenderTexts_.Set(lcid, text);
}

void TULDLuminaire::SetPicture(const std::string &file, std::int32_t kind) {
  // The kind is assigned after the read, so if ReadNamedFile throws, the picture and its kind keep
  // their previous values.
  picture_ = context_->ReadNamedFile(file, "picture");
  pictureKind_ = kind;
}

} // namespace fendrel::platform::dialux
