// The luminaire's tree of data items as the lighting-design export builds it: the program-wide
// export state (the creator and luminaire object, ten level records, the registered data items
// and light-emitting objects, the last objects added, InvalidConfiguration, the last model
// name and BaseLevel) behind one accessor, the start of every export (InitLuminaireExport),
// the registration lists the placement steps use, and DoAddDialuxObject, which adds one
// element's data item with its light-emitting objects and lamp data. The export driver, the
// element export and the geometry pass call it; tests reset the state with ResetExportTree.
#pragma once

#include "graphics/geometry/GeometryTypes.h"
#include "platform/dialux/ULDCreator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fendrel::dlx {

using TDataItemRef = std::shared_ptr<platform::dialux::TULDDataItem>;
using TLeoRef = std::shared_ptr<platform::dialux::TULDLightEmittingObj>;

inline constexpr int kTreeLevels = 10;

// One level of the tree (dlx_livello).
struct TLevelRecord {
  TDataItemRef item; // the level's current data item; null: the level is empty
  std::uint8_t dummyModel = 0;
  std::int32_t element = 0;
  geometry::TVector3 position{};         // metres, as last set or added through the position wrappers
  std::vector<std::string> angleNumbers; // global angles already made rotatable on this level
};

struct TDataItemEntry {
  TDataItemRef item;
  int level = 0;
};

// The data item an element got from the first export slot that carried it in the simple case,
// with its level and position: the element's further slots hang their objects on it.
struct TElementItem {
  int element = 0;
  int level = 0;
  int slot = 0; // the slot that made it
  TDataItemRef item;
  geometry::TVector3 position{};
};

struct TLeoEntry {
  TLeoRef object;
  geometry::TMatrix4 matrix = geometry::IdentityMatrix4; // accumulated rotation
  int level = 0;
  int source = 0;
};

struct TExportTree {
  std::unique_ptr<platform::dialux::TULDCreator> creator;
  std::shared_ptr<platform::dialux::TULDLuminaire> luminaire;
  // Index n is level n; index 0 is unused.
  std::array<TLevelRecord, kTreeLevels + 1> LevelRecords{};
  // Entries keep their address while listed (FindLeoEntry hands them out).
  std::vector<std::unique_ptr<TDataItemEntry>> DataItemList;
  std::vector<std::unique_ptr<TLeoEntry>> LeoList;
  std::vector<TElementItem> ElementItems;
  TDataItemRef LastDataItem;
  TLeoRef LastLeo, LastEmergencyLeo;
  bool InvalidConfiguration = false;
  // The model of a product without light sources went to the furniture folder instead.
  bool FurnitureModelCopied = false;
  // A two-angle branch had more inner than outer entries (the geometry pass sets it).
  bool PairDominant = false;
  std::string LastModelName;
  int BaseLevel = 0;

  // What InitLuminaireExport gives the new creator (its folders and the roots it may read
  // files from) and the identifier of the luminaire. Unset: the lighting-design program's
  // folders (DialuxFolders.h) and the identifier from the luminaire-id table (LuminaireId.h).
  std::function<platform::dialux::TULDCreatorSettings()> creatorSettings;
  std::function<std::int32_t()> luminaireId;
};

TExportTree &ExportTree();
// Releases the objects and empties the state (program end, tests); the hooks stay.
void ResetExportTree();

// Empties the levels, clears the last objects, makes a new creator and luminaire object with
// manufacturer "ZELVORO", its identifier, the creation date (regional short date, blank, long
// time) and flag 1. False when a component call fails; reason then holds its message.
bool InitLuminaireExport();
bool InitLuminaireExport(std::string &reason);

// An item already listed gets the new level, else a new entry is appended.
void RegisterDataItem(const TDataItemRef &item, int level);
// The same for an object; a new entry starts with the identity matrix. Level and source are
// always overwritten.
void RegisterLightEmittingObj(const TLeoRef &object, int level, int source);
// The object's entry, or null.
TLeoEntry *FindLeoEntry(const TLeoRef &object);
void FreeDataItemList();
void FreeLeoList();

// Adds element's data item on level (addItem; else the level's current item is used), its
// normal and emergency light-emitting objects for the export slot (addSources) and their
// lamp data (addLampData). False for a failed model or photometric load, a tree error (logged,
// InvalidConfiguration set) or an export slot outside 1..100 with addSources (not logged).
bool DoAddDialuxObject(bool addItem, bool addSources, bool addLampData, bool dummyModel, int level,
                       int element, int exportSlot, int sourceNumber, TDataItemRef &item, TLeoRef &normal,
                       TLeoRef &emergency);

} // namespace fendrel::dlx
