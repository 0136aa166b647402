// The luminaire-instance store: the project-level records of luminaires built from the loaded
// aggregate. Instances (with their light sources, angle values and attribute values), the
// luminaire types and the photometry entries the sources share each live in a list of owned
// records with stable indexes (a freed slot stays empty and is the first reused); the two
// working instances -1000 and -1001 live beside the instance list. The calculation session
// allocates the working instances when it starts, the main window prepares them before an
// export, the instance photometry fills the photometry entries and the exports read them.
// Areas, user surfaces and project items are kept with the fields the surface names and the
// 3-D view's hover text read; nothing in the system creates them.
#pragma once

#include "graphics/geometry/GeometryTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fendrel::photometry {

using geometry::TMatrix4;
using geometry::TVector3;

inline constexpr int kWorkingInstance = -1000;
inline constexpr int kWorkingInstance2 = -1001;
inline constexpr int kInstanceSources = 150;
inline constexpr int kInstanceValues = 300; // angles and attribute values, 1-based

// One light source of an instance.
struct InstanceSourceEntry {
  TVector3 position;                     // world frame, metres
  float azimuth = 0, tilt = 0, roll = 0; // whole degrees in [0, 360)
  std::int32_t photometryEntry = 0;
  std::int32_t sourceNumber = 0; // the aggregate's source record
  std::uint8_t active = 0;
  std::array<float, 3> beamDirection{};
  std::array<float, 3> sourceDirection{};
  std::int32_t optionFlags = 0; // 2: the flux override applies
  float fluxOverride = 0;
};

// One luminaire built from the aggregate. Sources, angles and attribute values are read and
// written through the accessors below, which check the 1-based numbers.
struct TLuminaireInstance {
  std::int32_t luminaireType = 0; // -1 until prepared
  TVector3 position;
  double rotationZ = 0, rotationY = 0, rotationX = 0; // degrees
  TMatrix4 placement{};
  std::int32_t sourceCount = 0;
  std::array<InstanceSourceEntry, kInstanceSources> sources{}; // sources 1..150 at [0..149]
  std::array<double, kInstanceValues> angles{};
  std::array<std::int32_t, kInstanceValues> valueIndexes{};
  std::array<std::string, kInstanceValues> valueTexts; // 255 characters each
  std::array<std::int32_t, 2> headerIntegers{};
};
using LuminaireInstance = TLuminaireInstance;

// One aggregate the instances use; record 0 is reused by every export.
struct LuminaireTypeRecord {
  std::string aggregateCode; // 80
  double aggregateDate = 0;
  std::int32_t reserved = 0;
  std::string summary;     // 80
  std::string description; // 80, shown after the summary in the hover text
};

// One distinct photometry of instance sources (curve, lamp and coefficients).
struct PhotometryEntryRecord {
  std::string curveCode; // 80
  std::string lampName;  // 80
  double catalogueFlux = 0, upwardFlux = 0, luminaireFlux = 0, luminaireFlux2 = 0;
  std::int32_t planeCount = 0; // 0: a curve without data
  double fluxCoefficient = 0, coefficient2 = 0, coefficient3 = 0;
  std::int32_t nominalPower = 0, lampFlux = 0, life = 0, life2 = 0;
  std::int32_t power = 0;
  double efficiency = 0, colourTemperature = 0, colourRendering = 0;
  std::int32_t photometryKind = 0; // 1 interior, 2 exterior
  std::uint8_t exterior = 0;
  double emittance = 0;
  std::int32_t formFactor = 0;
};

// A user surface of an area geometry.
struct UserSurfaceRecord {
  std::string name;
  bool customLabel = false;
  std::string label;
  std::int32_t labelKind = 0; // the integer after the label: 0 or less adds a kind text
};

struct AreaGeometry {
  std::vector<std::unique_ptr<UserSurfaceRecord>> userSurfaces;
};

// A calculation area of the project.
struct ProjectArea {
  std::int32_t kind = 0; // 1, 2 interior, 3, 4 exterior
  bool hasUserSurfaces = false;
  std::int32_t wallCount = 0;        // wall-type user surfaces
  std::int32_t userSurfaceCount = 0; // all user surfaces
  std::int32_t geometry = -1;        // its AreaGeometry
};

struct ProjectItem {
  std::string name;
};

// Frees a record allocated through the graphics kernel's SafeGetMem.
template <class T> struct TRecordDeleter { void operator()(T *record) const; };
template <class T> using TRecordRef = std::unique_ptr<T, TRecordDeleter<T>>;
using TInstanceRef = TRecordRef<TLuminaireInstance>;

// A list of owned records by index; empty slots are null.
template <class T> struct TProjectList { std::vector<TRecordRef<T>> records; };

// False for a negative index, an index at or beyond the count, or an empty slot.
template <class T> bool GetProjectListRecord(int index, const TProjectList<T> &list, T *&record);
// False for a negative index; true without change when the slot is filled; otherwise a
// value-initialised record at the index, the list grown with empty slots as needed. Raises
// std::bad_alloc when the memory cannot be had.
template <class T> bool AllocProjectListRecord(int index, TProjectList<T> &list);
// False for a negative index; empties the slot (true also beyond the count).
template <class T> bool FreeProjectListRecord(int index, TProjectList<T> &list);
// The first empty slot, else the count.
template <class T> int FirstFreeListIndex(const TProjectList<T> &list);
template <class T> void ClearProjectList(TProjectList<T> &list) {
  list.records.clear(), list.records.shrink_to_fit();
}

struct TInstanceStore {
  TInstanceRef working1; // -1000
  TInstanceRef working2; // -1001
  TProjectList<TLuminaireInstance> instances;
  TProjectList<LuminaireTypeRecord> luminaireTypes;
  TProjectList<PhotometryEntryRecord> photometryEntries;
  TProjectList<ProjectArea> areas;
  TProjectList<AreaGeometry> areaGeometries;
  TProjectList<ProjectItem> items;
  std::vector<std::int32_t> reports; // the report layer's list (empty until reports exist)
  int currentLuminaireType = -1;
  int currentArea = -1;
  int currentAreaGeometry = -1;
};

// The store of the process.
TInstanceStore &InstanceStore();
// Frees every record and list (tests, the session's start).
void ResetInstanceStore();

// -1000 and -1001: allocates the working instance when it is empty (value-initialised) and
// answers true; a second call keeps the record and answers false (free it first for a new
// one). Other n (0 or more): record n of the instance list.
// Raises std::bad_alloc when the memory cannot be had.
bool InstAllocInstance(int n);
// -1000 and -1001: the working instance (which may be null) and true; other n the record of
// the instance list, false when absent.
bool InstGetInstance(int n, TLuminaireInstance *&record);
bool InstFreeInstance(int n);

bool InstGetLuminaireType(int n, LuminaireTypeRecord *&record);
bool InstAllocLuminaireType(int n);
bool InstGetPhotometryEntry(int n, PhotometryEntryRecord *&record);
bool InstAllocPhotometryEntry(int n);
// n := the first free index, allocated there; on failure text 3691 is shown and n is -1.
// True when n >= 0.
bool InstNewLuminaireType(int &n);
bool InstNewPhotometryEntry(int &n);
bool GetProjectArea(int n, ProjectArea *&record);
bool GetAreaGeometry(int n, AreaGeometry *&record);
bool GetProjectItem(int n, ProjectItem *&record);
bool GetAreaUserSurface(const AreaGeometry &geometry, int n, UserSurfaceRecord *&record);

// The clearing routines of the session's end, one per list.
void ClearInstanceList();
void ClearLuminaireTypeList();
void ClearPhotometryEntryList();
void ClearAreaList();
void ClearAreaGeometryList();
void ClearProjectItemList();

// Angle n (1..300) of an instance. A number outside 1..300, or an aggregate with more than
// 300 angles, is refused with a log line and text 9531: the read gives 0, the write stores
// nothing.
double InstGetAngolo(int n, const TLuminaireInstance &instance);
void InstPutAngolo(int n, TLuminaireInstance &instance, double value);

// Attribute value a (1..300): true with its index and text; refused (outside 1..300 or an
// aggregate with more than 300 attributes) as index -1 and the empty text. The write stores
// nothing when refused and cuts the text to 255 characters.
bool InstGetAttributeValue(int a, const TLuminaireInstance &instance, std::int32_t &index, std::string &text);
void InstPutAttributeValue(int a, TLuminaireInstance &instance, std::int32_t index, const std::string &text);

// Every attribute's current value and its index in the value list.
void InstStoreAttributeValues(TLuminaireInstance &instance);
// Every global angle's current value (its first entry's) or its default.
void InstSetAnglesToCurrent(TLuminaireInstance &instance);
void InstSetAnglesToDefault(TLuminaireInstance &instance);
// The lamp attribute and its value: the given attribute when it is a lamp attribute whose
// stored value resolves, else the first lamp attribute whose stored value resolves; -1 and
// the empty text when none does.
bool InstFindLampValue(const TLuminaireInstance &instance, int attribute, int &found, std::string &text);

// The aggregate header's geometry block, or the identity when it is all zero.
TMatrix4 PlacementOfHeader();

// Fills working instance -1000 or -1001 from the current aggregate for an export: nothing
// unless the instance and the current luminaire type exist. The last step builds the light
// sources with their photometric calculation (InstanceGeometry.h).
void InstPreparePrimaryWorkInstance();
void InstPrepareSecondaryWorkInstance();
// The same on a caller's record for the photometry page: type 0, default angles, sources
// without the calculation.
void InstInitFromAggregate(TLuminaireInstance &instance);

} // namespace fendrel::photometry
