// The luminaire object: identity, manufacturer, creation date, flags and mountings, its texts
// per LCID, its picture and its level-1 data items. Made by TULDCreator::NewLuminaire and
// handed back with AddLuminaire before it is sent or saved.
#pragma once

#include "platform/dialux/ULDContext.h"
#include "platform/dialux/ULDDataItem.h"
#include "platform/dialux/ULDTypes.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fendrel::platform::dialux {

class TULDLuminaire {
public:
  TULDLuminaire(std::shared_ptr<TULDContext> context, std::chrono::system_clock::time_point created);

  void SetManufacturer(const std::string &text);
  void SetLuminaireId(std::int32_t id);
  void SetCreationDate(const std::string &text);
  void SetLuminaireFlag(std::int32_t flag);
  void SetMountingFlags(std::int32_t bits);
  void AddMounting(std::int32_t kind, double value); // value finite
  // Fails for an item already in a tree.
  void AddDataItem(const std::shared_ptr<TULDDataItem> &item);
  void SetName(std::int32_t lcid, const std::string &text);
  void SetArticleCode(std::int32_t lcid, const std::string &text);
  void SetMountingText(std::int32_t lcid, const std::string &text);
  void SetDescription(std::int32_t lcid, const std::string &text);
  void SetTenderText(std::int32_t lcid, const std::string &text);
  // Reads a picture file: fails naming the file when it is missing or outside the allowed
  // folders.
  void SetPicture(const std::string &file, std::int32_t kind);

  // Reads for the writer and the tests.
  const std::string &Manufacturer() const { return manufacturer_; }
  std::int32_t LuminaireId() const { return id_; }
  const std::string &CreationDate() const { return creationDate_; }
  // The moment NewLuminaire made the object, from the creator's clock: SendToProject compares
  // it with the one recorded in a luminaire already in the project.
  std::chrono::system_clock::time_point CreatedAt() const { return created_; }
  std::int32_t LuminaireFlag() const { return flag_; }
  std::int32_t MountingFlags() const { return mountingFlags_; }
  const std::vector<std::pair<std::int32_t, double>> &Mountings() const { return mountings_; }
  const std::vector<std::shared_ptr<TULDDataItem>> &DataItems() const { return items_; }
  const TULDLangTexts &Names() const { return names_; }
  const TULDLangTexts &ArticleCodes() const { return articleCodes_; }
  const TULDLangTexts &MountingTexts() const { return mountingTexts_; }
  const TULDLangTexts &Descriptions() const { return descriptions_; }
  const TULDLangTexts &TenderTexts() const { return tenderTexts_; }
  const TULDFileRef &Picture() const { return picture_; }
  std::int32_t PictureKind() const { return pictureKind_; }
  // The creator's shared state the luminaire was made with.
  const TULDContext *Context() const { return context_.get(); }

private:
  std::shared_ptr<TULDContext> context_;
  std::chrono::system_clock::time_point created_;
  std::string manufacturer_, creationDate_;
  std::int32_t id_ = 0, flag_ = 0, mountingFlags_ = 0;
  std::vector<std::pair<std::int32_t, double>> mountings_;
  std::vector<std::shared_ptr<TULDDataItem>> items_;
  TULDLangTexts names_, articleCodes_, mountingTexts_, descriptions_, tenderTexts_;
  TULDFileRef picture_;
  std::int32_t pictureKind_ = 0;
};

} // namespace fendrel::platform::dialux
