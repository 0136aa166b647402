// The records of the configuration arrays: one loaded aggregate (header, sources, hooks,
// photometries, attributes, value states, values, constraint blocks, elements, element
// conditions, global angles, drawings). Plain structs with named fields; texts are UTF-8 and
// kept to their limits (kText* below, cut with AssignText). The compiled cache `.cd` encodes
// them byte for byte; the fields its layout carries beyond what the model reads (run-time
// areas, reserved bytes, the fourth number of the source's direction block) are kept here at
// their sizes so that encoding and decoding round-trip.
//
// The tables holding them: AggregateTables.h.
#pragma once

#include "graphics/geometry/GeometryTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fendrel::config {

using geometry::TMatrix4;
using geometry::TVector3;

// Stores at most `limit` characters of text into field.
void AssignText(std::string &field, std::string_view text, std::size_t limit);

// Table limits.
inline constexpr int kMaxSources = 300;
inline constexpr int kMaxHooks = 150;
inline constexpr int kMaxPhotometries = 100;
inline constexpr int kMaxAttributes = 350;
inline constexpr int kMaxAttributeValues = 5000;
inline constexpr int kMaxConstraintBlocks = 350;
inline constexpr int kMaxElements = 600;
inline constexpr int kMaxConditions = 600;
inline constexpr int kMaxAngles = 300;
inline constexpr int kMaxDrawings = 240;
inline constexpr int kMaxValuesPerAttribute = 1000;
inline constexpr int kConstraintEntries = 300;
inline constexpr int kAngleEntries = 150;
inline constexpr int kPhotometryTuples = 500;
inline constexpr int kPhotometryAttributes = 10;
inline constexpr int kConditionSlots = 5;
inline constexpr int kElementRotations = 3;
inline constexpr int kDrawingSolids = 6;

// Record sizes in the `.cd` file and the allocation log.
inline constexpr int kHeaderBytes = 3599;
inline constexpr int kSourceBytes = 260;
inline constexpr int kHookBytes = 403;
inline constexpr int kPhotometryBytes = 38892;
inline constexpr int kAttributeBytes = 1181;
inline constexpr int kValueStateBytes = 1021;
inline constexpr int kAttributeValueBytes = 513;
inline constexpr int kConstraintBlockBytes = 77708;
inline constexpr int kElementBytes = 498;
inline constexpr int kConditionBytes = 1275;
inline constexpr int kAngleBytes = 6882;
inline constexpr int kDrawingBytes = 424;

// Attribute kinds.
enum TAttributeKind : std::uint8_t {
  akNormal = 0,
  akListino = 1,
  akSorgente = 2,
  akColore = 3,
  akStruttura = 4,
  akGroupStart = 5,
  akGroupEnd = 6,
  akMisura = 7,
  akTesto = 8,
};

// Run-time states of an attribute's current value.
inline constexpr std::int32_t kStateResetToNA = 3;
inline constexpr std::int32_t kStateValueChanged = 6;

// Attribute flag bits that the attribute controls and the configuration file read.
inline constexpr std::int32_t kFlagPictures = 1 << 0;
inline constexpr std::int32_t kFlagHidden = 1 << 2;
inline constexpr std::int32_t kFlagAvailableOnly = 1 << 4;
inline constexpr std::int32_t kFlagMultipleChoice = 1 << 9;

// A rotation of an element or of a global angle's entry (33 bytes).
struct RotationRecord {
  double angle = 0;      // degrees
  std::uint8_t axis = 0; // 0 X, 1 Y, 2 Z
  TVector3 centre;
  bool operator==(const RotationRecord &) const = default;
};

struct AggregateHeader {
  TVector3 centre;
  std::string name;        // text[20]
  double date = 0;         // days since 30 December 1899
  std::string description; // text[80]
  std::array<double, 6> visualize{};
  std::int32_t firstAzimutAngle = 0;
  std::int32_t firstElevazioneAngle = 0;
  std::uint8_t compositionType = 0;          // 0 INTERNI, 1 ESTERNI
  std::array<std::string, 5> reservedTexts;  // text[80] each, always empty
  std::array<std::uint8_t, 2000> reserved{}; // offsets 596 to 2595
  std::int32_t drawingCount = 0;             // a plain count of DrawingRecords
  TMatrix4 transform{};                      // run time, cleared at every load
  std::uint8_t stockType = 0;
  std::int32_t descriptionTextId = 0;
  std::uint8_t insPointType = 0;
  std::int32_t runTimeFlags = 0;
  std::int32_t elementFlags = 0; // the FLAGS of the enabled elements combined
  std::string reluxTransform;    // text[200]
  std::uint8_t ruleBased = 0;
  std::array<std::uint8_t, 655> runTimeArea{};
};

struct SourceRecord {
  std::int32_t number = 0;
  std::string elementName; // text[20]
  std::int32_t element = 0;
  TVector3 position;
  std::uint8_t active = 0; // run time
  TVector3 worldPosition;  // run time
  TVector3 direction;
  double directionW = 0;      // the fourth number of the direction block
  TVector3 worldAim;          // run time: 150 units along the direction
  std::string photometryName; // text[20]
  std::int32_t photometry = 0;
  std::int32_t chosenTuple = 0; // run time
  std::array<float, 3> secondDirection{};
  std::uint8_t formulaFlag = 0;
  // Run-time area (84 bytes): three texts at 176, 197 and 218 (text[20] each), then the
  // export flag; the rest stays zero.
  std::array<std::string, 3> runTimeTexts;
  std::uint8_t exportFlag = 0;
  std::array<std::uint8_t, 20> runTimeReserved{};
};

struct HookRecord {
  std::int32_t number = 0;
  std::string elementName; // text[20]
  std::int32_t element = 0;
  TVector3 point1, point2;
  std::uint8_t active = 0; // run time
  TVector3 worldPoint1, worldPoint2;
  TVector3 axisA, axisB;
  std::array<std::uint8_t, 12> reserved1{};
  std::int32_t hookNumber = 0;
  std::int32_t kind = 0; // 10 point hook, 20 segment hook
  std::string nodeName;  // text[25]
  std::uint8_t zeroByte = 0;
  std::array<std::uint8_t, 3> reserved2{};
  double ten = 0;
  std::int32_t minusOne = 0;
  std::array<std::uint8_t, 73> reserved3{};
  double spacing = 0;
  std::array<std::uint8_t, 86> reserved4{};
};

struct PhotometryTuple {
  std::array<std::int32_t, kPhotometryAttributes> valueIndexes{};
  std::string file; // text[12]
  std::array<double, 3> coefficients{};
};

struct PhotometricTupleRecord {
  std::int32_t number = 0;
  std::string name;        // text[20]
  std::string defaultFile; // text[12]
  // The 14 reserved bytes at 38: the current code (text[12], 13 bytes) and the "chosen" flag.
  std::string currentCode; // text[12]
  std::uint8_t chosen = 0;
  std::string description; // text[76]
  std::int32_t descriptionTextId = 0;
  std::array<std::string, kPhotometryAttributes> attributeNames; // text[20] each
  std::array<std::int32_t, kPhotometryAttributes> attributes{};
  std::int32_t attributeCount = 0;
  std::array<PhotometryTuple, kPhotometryTuples> tuples;
  std::int32_t tupleCount = 0;
  std::uint8_t formulaFlag = 0; // ON_FOTOM_TUPLE bound
};

struct AttributeRecord {
  std::int32_t number = 0;
  std::string code;        // text[20]
  std::string description; // text[80]
  std::string query;       // text[72]
  std::int32_t priority = 0;
  std::int32_t descriptionTextId = 0;
  std::uint8_t kind = akNormal;
  std::uint8_t listinoMode = 0;
  std::string colorAttributeName; // text[20]
  std::int32_t colorAttribute = 0;
  std::int32_t groupStart = 0;
  std::string defaultValue; // text[255]
  std::string currentValue; // text[255]
  std::int32_t firstValue = 0;
  std::int32_t valueCount = 0;
  std::uint8_t constraintsFlag = 0;
  std::int32_t constraintBlock = 0;
  TVector3 position;
  float position4 = 0;
  std::int32_t flags = 0; // bit 0: a main attribute
  std::uint8_t constant = 0;
  std::int32_t color = 0; // run time
  std::uint8_t textual = 0;
  std::string onlyIfAttributeName; // text[20]
  std::int32_t onlyIfAttribute = 0;
  std::string onlyIfCondition; // text[250]
  std::uint8_t onlyIfFlag = 0;
  std::uint8_t enabled = 0;
  double minValue = 0;
  double maxValue = 0;
  std::uint8_t formulaFlag = 0;
  std::uint8_t descriptionsFlag = 0;
  std::int32_t state = 0;
  std::array<std::uint8_t, 100> reserved{};
};

struct AttributeValueRecord {
  std::string value;       // text[255], at most 20 characters stored
  std::string description; // text[255]
  std::uint8_t selectable = 0;
};

struct AttributeValueStateRecord {
  std::array<std::uint8_t, 21> reserved{};
  std::array<std::uint8_t, kMaxValuesPerAttribute> available{}; // values 1..1000 at [0..999]
};

struct ValueConstraintEntry {
  std::int32_t value = 0;
  std::int32_t conditioningAttribute = 0; // -1 for a free entry
  std::string values;                     // text[250]
};

struct ValueConstraintBlock {
  std::int32_t attribute = 0;
  std::int32_t lastEntry = 0;
  std::array<ValueConstraintEntry, kConstraintEntries> entries; // entries 1..300 at [0..299]
};

struct ElementRecord {
  std::int32_t number = 0;
  std::string file;        // text[25]
  std::string name;        // text[20]
  std::string description; // text[76]
  std::int32_t descriptionTextId = 0;
  TVector3 position;
  TVector3 scale;
  std::array<RotationRecord, kElementRotations> rotations; // 1..3 at [0..2]
  std::int32_t rotationCount = 0;                          // rotations plus one
  std::string color;                                       // text[20]
  std::int32_t colorAttribute = 0;
  std::int32_t condition = 0;
  std::int32_t conditionCount = 0;
  std::uint8_t conditionAnd = 0;
  std::uint8_t reserved1 = 0;
  std::uint8_t listino = 0;
  std::int32_t drawing = 0;
  std::int32_t flags = 0;
  std::uint8_t level = 0;
  std::string code;      // text[20]
  std::string lamp;      // text[20]
  std::string colorCode; // text[20]
  std::string holder1;   // text[20]
  std::int32_t holder2 = 0;
  std::int32_t holder3 = 0;
  double quantity = 0;
  TVector3 dimension;
  TVector3 centre;
  std::uint8_t formulaFlag = 0;
  std::uint8_t enabled = 0;
  std::array<std::uint8_t, 20> reserved2{};
};

struct InsertConditionSlot {
  std::int32_t attribute = 0; // -1 for an unused slot
  std::string values;         // text[250]
};

struct InsertConditionRecord {
  std::array<InsertConditionSlot, kConditionSlots> conditionSlots; // 1..5 at [0..4]
};

struct GlobalAngleRecord {
  std::int32_t number = 0;
  std::string name;        // text[20]
  std::string description; // text[30]
  std::string query;       // text[26]
  std::int32_t descriptionTextId = 0;
  double defaultValue = 0;
  double rangeMin = 0, rangeMax = 0;
  double outputMin = 0, outputMax = 0;
  std::uint8_t type = 0;                               // 0 none, 1 AZIMUT, 2 ELEVAZIONE, 3 GENERICO
  std::array<std::int32_t, kAngleEntries> elements{};  // entries 1..150 at [0..149]
  std::array<RotationRecord, kAngleEntries> rotations; // the same entries
  std::array<double, kAngleEntries> factors{};         // the same entries
  std::int32_t entryCount = 0;                         // entries plus one
};

struct DrawingSolid {
  std::array<std::uint8_t, 4> reserved1{};
  std::uint8_t kind = 0; // 1 PARALL, 2 SPHERE, 3 CYLINDER
  std::int32_t face = 0;
  std::array<std::int32_t, 3> extents{};
  std::array<std::int32_t, 3> offsets{};
  std::array<std::int32_t, 3> rotations{};
  std::array<std::uint8_t, 20> reserved2{};
};

struct DrawingRecord {
  std::int32_t solidCount = 0;
  std::array<DrawingSolid, kDrawingSolids> solids;
  std::array<std::uint8_t, 30> reserved{};
};

// The ten counts in the order the `.cd` file writes them. All but symbolCount and
// blocksUsed hold the next free index (records plus one).
struct AggregateCounts {
  std::int32_t symbolCount = 0;
  std::int32_t photometryCount = 1;
  std::int32_t sourceCount = 1;
  std::int32_t hookCount = 1;
  std::int32_t attributeCount = 1;
  std::int32_t valueCount = 1;
  std::int32_t blocksUsed = 0;
  std::int32_t elementCount = 1;
  std::int32_t conditionCount = 1;
  std::int32_t angleCount = 1;
};

// An entry of the photometries chosen for the current configuration.
struct TLdsFotomAttiva {
  std::string code;
  std::int32_t tuple = -1; // -1 reset, 0 no tuple applies
  std::array<double, 3> coefficients{1.0, 0, 0};
};

// One side of the luminaire, as the part list reads it.
struct TCatLato {
  bool present = false;
  std::string name;
  double length = -1; // in the user's unit: millimetres, or feet in imperial units
};

} // namespace fendrel::config
