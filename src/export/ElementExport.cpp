#include "export/ElementExport.h"

#include "config/AggregateTables.h"
#include "export/ComponentWrappers.h"
#include "export/ElementGeometry.h"
#include "export/ExportLog.h"
#include "export/SourceLdtFiles.h"
#include "graphics/geometry/Matrices.h"
#include "graphics/geometry/Vectors.h"
#include "graphics/geometry/WordParsers.h"
#include "photometry/CatalogueReaders.h"
#include "photometry/InstanceStore.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace fendrel::dlx {

namespace {

using geometry::TMatrix4;
using geometry::TVector3;

constexpr double kActiveAngle = 1e-5;
constexpr double kDirectionTolerance = 1e-5;
constexpr const char *kLevelOneMissing = "DLX_DataItem:  level 1 data item not found";

bool ValidElement(int e) {
  config::TAggregateTables &t = config::Aggregate();
  return t.Allocated() && e >= 1 && e < t.counts.elementCount;
}

TLevelRecord *Level(int n) {
  if (n < 1 || n > kTreeLevels) return nullptr;
  return &ExportTree().LevelRecords[static_cast<std::size_t>(n)];
}

bool LevelHasItem(int n) {
  const TLevelRecord *record = Level(n);
  return record && record->item;
}

// The level has an item and angles made rotatable on it.
bool LevelHasRotatableItem(int n) { return LevelHasItem(n) && !Level(n)->angleNumbers.empty(); }

std::uint8_t LevelDummyByte(int n) {
  const TLevelRecord *record = Level(n);
  return record ? record->dummyModel : 0;
}

std::string ModelName(int element) {
  std::string name;
  ElementDisplayName(element, name);
  return name;
}

TMatrix4 Inverse(TMatrix4 M) {
  geometry::MATH_InvertMatrix(M);
  return M;
}

TMatrix4 Placement(int element, bool useModelBase, bool withRotations, bool withScale) {
  TMatrix4 placement = geometry::IdentityMatrix4, rotation = geometry::IdentityMatrix4;
  ElementPlacementMatrix(element, useModelBase, withRotations, withScale, placement, rotation);
  return placement;
}

// One element on its way into the tree: the inputs of ExportElement and the flags of its
// export (add item, add sources, add lamp data, dummy model, attach) with the path taken.
struct TElementJob {
  std::uint8_t kind = 0;
  int slot = 0, element = 0, entryIndex = -1, source = 0, level = 0;
  TVector3 joint{};
  bool jointFlag = false;
  std::string model;

  bool addItem = true, addSources = true, addLampData = true, dummy = false, attach = false;
  bool lightPath = false;
  bool relative = false;

  TDataItemRef item;
  TLeoRef normal, emergency;
};

int Base() { return ExportTree().BaseLevel; }

// Kinds 3 to 8: the light path for an element with a source entry outside a joint, otherwise
// the plain path. False when the plain path exports nothing (a "DUMMY" model not a joint).
bool ChoosePath(TElementJob &job) {
  job.lightPath = !job.jointFlag && job.entryIndex >= 0;
  if (job.lightPath) return true;
  if (platform::AsciiUpper(job.model) == "DUMMY" && !job.jointFlag) return false;
  job.dummy = job.jointFlag;
  if (job.dummy) job.addSources = job.addLampData = false;
  return true;
}

// On the light path a "DUMMY" model (exactly) on the attach level with a source hangs its
// objects on the item already there instead of adding its own. True when it attached.
bool AttachRule(TElementJob &job, int attachLevel) {
  if (!job.lightPath) return false;
  if (job.model == "DUMMY" && job.level == attachLevel && job.addSources && LevelHasItem(attachLevel)) {
    job.addItem = false;
    job.attach = true;
    return true;
  }
  return false;
}

// A real model without sources that would replace the item on the level below the branch's
// items goes one level deeper (both paths).
void RealModelShift(TElementJob &job, int shiftLevel) {
  if (job.model != "DUMMY" && job.addItem && !job.addSources && job.level == shiftLevel &&
      LevelHasItem(shiftLevel))
    ++job.level;
}

// Kinds 5 to 8 need an item on level 1; false (logged) when it is missing.
bool LevelOneReady() {
  if (LevelHasItem(1)) return true;
  AddExportLogLine(kLevelOneMissing);
  return false;
}

// Steps 4 to 7: the re-written file of a turned source, the objects, their placement and the
// item's placement.
void AddAndPlace(TElementJob &job) {
  if (job.addSources && ElementTurned90(job.element, job.source)) ExportSourceLdtFiles(job.source);
  DoAddDialuxObject(job.addItem, job.addSources, job.addLampData, job.dummy, job.level, job.element, job.slot,
                    job.source, job.item, job.normal, job.emergency);
  if (job.addSources && (job.normal || job.emergency))
    PlaceLightEmittingObj(job.level, job.element, job.source, job.attach);
  const bool twoPaths = job.kind >= 3 && job.kind <= 8;
  if (job.item && (!twoPaths || !job.lightPath || job.addItem))
    PlaceDataItem(job.kind, job.relative, job.element, job.item, job.level);
}

// Kinds 5 and 6: the item on the joint's level is moved back by the joint position.
void OriginCorrection(const TElementJob &job) {
  const int B = Base();
  const bool holds = job.lightPath
                         ? job.level == B || (job.level == B + 1 && LevelDummyByte(B) == 0)
                         : (job.level == B && job.dummy) || (job.level == B + 1 && LevelDummyByte(B) == 0);
  if (!holds || !job.item) return;
  if (geometry::MATH_Distance3D(job.joint, TVector3{}) <= 1e-5) return;
  DLX_AddPositionDataItem(job.item, -job.joint.x, -job.joint.y, -job.joint.z, 0.001, 0.001, 0.001);
}

// The item another slot made for the element on this level, or null.
TElementItem *ElementItemOf(int element, int level, int slot) {
  for (TElementItem &made : ExportTree().ElementItems)
    if (made.element == element && made.level == level && made.slot != slot && made.item) return &made;
  return nullptr;
}

// Kinds 0 and 1: the element of a slot in the simple case. An element that carries several
// slots (a body lit by one source per module) is one data item: the first slot adds and places
// it, every further slot hangs its light-emitting objects on it, so the lighting program draws
// the body once.
void ExportSimpleElement(TElementJob &job) {
  job.relative = false;
  TElementItem *made = job.addSources ? ElementItemOf(job.element, job.level, job.slot) : nullptr;
  if (!made) {
    AddAndPlace(job);
    if (job.item && job.addSources) {
      const TLevelRecord *record = Level(job.level);
      ExportTree().ElementItems.push_back(
          {job.element, job.level, job.slot, job.item, record ? record->position : TVector3{}});
    }
    return;
  }
  // The element's item becomes the level's current item again: the objects join it.
  TLevelRecord *record = Level(job.level);
  if (!record) return;
  if (record->item != made->item) {
    record->item = made->item;
    record->dummyModel = 0;
    record->element = job.element;
    record->position = made->position;
  }
  job.addItem = false;
  if (job.addSources && ElementTurned90(job.element, job.source)) ExportSourceLdtFiles(job.source);
  DoAddDialuxObject(false, job.addSources, job.addLampData, false, job.level, job.element, job.slot,
                    job.source, job.item, job.normal, job.emergency);
  if (job.normal || job.emergency) PlaceLightEmittingObj(job.level, job.element, job.source, false);
}

// Kind 3: a single-angle list of one entry, or of two one of which is a "DUMMY".
void ExportSingleAngleGroup(TElementJob &job) {
  if (!ChoosePath(job)) return;
  const int B = Base();
  AttachRule(job, B + 1);
  job.relative = job.level >= B + 1;
  AddAndPlace(job);
}

// Kind 4: any other single-angle list.
void ExportSingleAngleChain(TElementJob &job) {
  if (!ChoosePath(job)) return;
  const int B = Base();
  const TLevelRecord *below = Level(B + 2);
  if (AttachRule(job, B + 1) && below && !below->angleNumbers.empty()) ++job.level;
  RealModelShift(job, B + 1);
  job.relative = job.level >= B + 1;
  AddAndPlace(job);
}

// Kind 5: a two-angle branch whose inner list has one entry, or two with a "DUMMY".
void ExportTwoAngleElement(TElementJob &job) {
  if (job.level >= 2 && !LevelOneReady()) return;
  if (!ChoosePath(job)) return;
  AttachRule(job, Base() + 1);
  job.relative = false;
  AddAndPlace(job);
  OriginCorrection(job);
}

// Kind 6: any other two-angle branch.
void ExportTwoAngleGroup(TElementJob &job) {
  if (job.level >= 2 && !LevelOneReady()) return;
  if (!ChoosePath(job)) return;
  const int B = Base();
  if (AttachRule(job, B + 1) && LevelHasRotatableItem(B + 2)) ++job.level;
  RealModelShift(job, B + 1);
  job.relative = !job.lightPath && job.level > B + 1;
  AddAndPlace(job);
  OriginCorrection(job);
}

// Kind 7: as kind 5, one level deeper.
void ExportNestedTwoAngleElement(TElementJob &job) {
  ++job.level;
  if (!LevelOneReady()) return;
  if (!ChoosePath(job)) return;
  const int B = Base();
  AttachRule(job, B + 2);
  job.relative = job.level > B;
  AddAndPlace(job);
}

// Kind 8: as kind 6, one level deeper.
void ExportNestedTwoAngleGroup(TElementJob &job) {
  ++job.level;
  if (!LevelOneReady()) return;
  if (!ChoosePath(job)) return;
  const int B = Base();
  if (AttachRule(job, B + 2) && LevelHasRotatableItem(B + 3)) ++job.level;
  RealModelShift(job, B + 2);
  job.relative = job.level > B;
  AddAndPlace(job);
}

// Kind 9: an element outside every branch, on the level its description asks for.
void ExportStandaloneElement(TElementJob &job) {
  job.relative = job.level >= 2;
  AddAndPlace(job);
}

// The photometric rotation of source s: the second coefficient of the tuple chosen in its
// photometry; 0 without one.
double SourcePhotometricRotation(const config::SourceRecord &source) {
  config::TAggregateTables &t = config::Aggregate();
  const int p = source.photometry, chosen = source.chosenTuple;
  if (p < 1 || p >= t.counts.photometryCount || chosen < 1 || chosen > config::kPhotometryTuples) return 0;
  return t.Photometry(p).tuples[static_cast<std::size_t>(chosen - 1)].coefficients[1];
}

// The first source entry of the primary working instance for source s, or null.
const photometry::InstanceSourceEntry *WorkingInstanceSource(int s) {
  photometry::TLuminaireInstance *instance = nullptr;
  if (!photometry::InstGetInstance(photometry::kWorkingInstance, instance) || !instance) return nullptr;
  const int count = std::clamp(instance->sourceCount, 0, photometry::kInstanceSources);
  for (int i = 0; i < count; ++i)
    if (instance->sources[static_cast<std::size_t>(i)].sourceNumber == s)
      return &instance->sources[static_cast<std::size_t>(i)];
  return nullptr;
}

bool Near(const TVector3 &a, const TVector3 &b) {
  return geometry::MATH_Distance3D(a, b) <= kDirectionTolerance;
}

} // namespace

void ExportElement(std::uint8_t kind, int exportSlot, int element, int entryIndex, int source, int level,
                   const geometry::TVector3 &joint, bool jointFlag) {
  TElementJob job;
  job.kind = kind;
  job.slot = exportSlot;
  job.element = element;
  job.entryIndex = entryIndex;
  job.source = source;
  job.level = level;
  job.joint = joint;
  job.jointFlag = jointFlag;
  job.model = ModelName(element);
  if (source < 1) job.addSources = job.addLampData = false;

  switch (kind) {
  case 0:
  case 1:
    ExportSimpleElement(job);
    break;
  case 3:
    ExportSingleAngleGroup(job);
    break;
  case 4:
    ExportSingleAngleChain(job);
    break;
  case 5:
    ExportTwoAngleElement(job);
    break;
  case 6:
    ExportTwoAngleGroup(job);
    break;
  case 7:
    ExportNestedTwoAngleElement(job);
    break;
  case 8:
    ExportNestedTwoAngleGroup(job);
    break;
  case 9:
    ExportStandaloneElement(job);
    break;
  default: // the geometry pass gives no other kind
    break;
  }
}

bool PrepareElementModel(int element, int entryIndex, bool jointFlag) {
  return jointFlag || entryIndex >= 0 || platform::AsciiUpper(ModelName(element)) != "DUMMY";
}

TMatrix4 ExportRotationMatrix(const config::RotationRecord &record, const TMatrix4 &C, double factor,
                              bool centring, bool &offCentre) {
  const double radians = record.angle * factor * std::numbers::pi / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  TMatrix4 R = geometry::IdentityMatrix4;
  switch (record.axis) {
  case 0:
    R.m[1][1] = c, R.m[1][2] = s, R.m[2][1] = -s, R.m[2][2] = c;
    break;
  case 1:
    R.m[0][0] = c, R.m[0][2] = -s, R.m[2][0] = s, R.m[2][2] = c;
    break;
  case 2:
    R.m[0][0] = c, R.m[0][1] = s, R.m[1][0] = -s, R.m[1][1] = c;
    break;
  default:
    break;
  }
  offCentre = geometry::MATH_Distance3D(record.centre, TVector3{}) > 1e-5;
  if (centring && offCentre) {
    const TVector3 centre = geometry::MATH_TransformPointRec(record.centre, C);
    R = geometry::MATH_MatrixMultiplyAffine(
        geometry::MATH_MatrixMultiplyAffine(geometry::MATH_TranslateNegMatrix(centre), R),
        geometry::MATH_TranslationMatrix(centre));
  }
  return R;
}

TMatrix4 ParentLevelsTranslation(int level) {
  TVector3 sum{};
  for (int n = 1; n < level && n <= kTreeLevels; ++n) {
    // A level above an item always holds one; an empty one adds nothing.
    if (!LevelHasItem(n)) continue;
    double x = 0, y = 0, z = 0;
    if (!DLX_GetPositionDataItem(Level(n)->item, x, y, z)) continue;
    sum.x += x, sum.y += y, sum.z += z;
  }
  return geometry::MATH_TranslationMatrix({sum.x * 1000, sum.y * 1000, sum.z * 1000});
}

bool AngleOnAnyLevel(int angle, int level) {
  const std::string text = std::to_string(angle);
  for (int n = 1; n < level && n <= kTreeLevels; ++n) {
    const auto &numbers = Level(n)->angleNumbers;
    if (std::find(numbers.begin(), numbers.end(), text) != numbers.end()) return true;
  }
  return false;
}

void MapRotationAxis(const TMatrix4 &M, int &axis, double &factor) {
  if (axis < 0 || axis > 2) return;
  double v[3] = {0, 0, 0};
  v[axis] = factor;
  // A direction: the inverse's translation (a rotation about a centre off the origin) does not
  // move it.
  const TMatrix4 inverse = Inverse(M);
  double mapped[3];
  for (int k = 0; k < 3; ++k)
    mapped[k] = v[0] * inverse.m[0][k] + v[1] * inverse.m[1][k] + v[2] * inverse.m[2][k];
  for (int k = 0; k < 3; ++k)
    if (std::fabs(std::fabs(mapped[k]) - 1.0) <= 1e-4) {
      axis = k;
      factor *= mapped[k] < 0 ? -1.0 : 1.0;
    }
}

void MirrorAngleRange(double &angle, double &minimum, double &maximum) {
  const auto halve = [](double &limit) {
    if (limit == 360.0)
      limit = 180.0;
    else if (limit == -360.0)
      limit = -180.0;
  };
  halve(minimum);
  halve(maximum);
  angle = -angle;
  const double low = -maximum, high = -minimum;
  minimum = low;
  maximum = high;
  geometry::MATH_AngleIntoRange(angle, -180, 180);
  geometry::MATH_AngleIntoRange(minimum, -180, 180);
  geometry::MATH_AngleIntoRange(maximum, -180, 180);
}

void PlaceDataItem(int kind, bool relative, int element, const TDataItemRef &item, int level) {
  if (!ValidElement(element)) return;
  config::TAggregateTables &t = config::Aggregate();
  const config::ElementRecord &record = t.Element(element);

  const TMatrix4 S = geometry::MATH_ScaleMatrix(record.scale.x, record.scale.y, record.scale.z);
  TMatrix4 M = geometry::IdentityMatrix4;
  int plain = 0;
  bool offCentre = false;
  const int rotations = std::clamp(record.rotationCount - 1, 0, config::kElementRotations);
  for (int k = 0; k < rotations; ++k) {
    const config::RotationRecord &r = record.rotations[static_cast<std::size_t>(k)];
    if (std::fabs(r.angle) <= kActiveAngle) continue;
    bool rOffCentre = false;
    const TMatrix4 R = ExportRotationMatrix(r, S, 1.0, true, rOffCentre);
    if (rOffCentre) {
      offCentre = true;
    } else {
      ++plain;
      DLX_AddRotationDataItem(item, r.axis == 0 ? r.angle : 0, r.axis == 1 ? r.angle : 0,
                              r.axis == 2 ? r.angle : 0);
    }
    M = geometry::MATH_MatrixMultiplyAffine(M, R);
  }
  TVector3 offset{};
  if (plain > 1 || offCentre) {
    double ax = 0, ay = 0, az = 0;
    geometry::MATH_MatrixToEulerDeg(M, ax, ay, az);
    DLX_SetRotationDataItem(item, ax, ay, az);
    if (offCentre) {
      const TVector3 origin = geometry::MATH_TransformPointRec({}, M);
      offset = {origin.x * 0.001, origin.y * 0.001, origin.z * 0.001};
    }
  }

  const int B = ExportTree().BaseLevel;
  TLevelRecord *levelRecord = Level(level);
  for (int g = 1; g < t.counts.angleCount; ++g) {
    const config::GlobalAngleRecord &angle = t.Angle(g);
    const int actions = std::clamp(angle.entryCount - 1, 0, config::kAngleEntries);
    for (int k = 0; k < actions; ++k) {
      if (angle.elements[static_cast<std::size_t>(k)] != element) continue;
      if (AngleOnAnyLevel(g, level)) continue;
      if (!(level == B + 1 || (level >= B + 2 && kind >= 3 && kind <= 8))) continue;
      if (levelRecord) {
        const std::string text = std::to_string(g);
        auto &numbers = levelRecord->angleNumbers;
        if (std::find(numbers.begin(), numbers.end(), text) == numbers.end()) numbers.push_back(text);
      }
      double minimum = angle.rangeMin, maximum = angle.rangeMax;
      double value = angle.rotations[static_cast<std::size_t>(k)].angle;
      geometry::MATH_AngleIntoRange(value, minimum, maximum);
      int axis = angle.rotations[static_cast<std::size_t>(k)].axis;
      const double factor = angle.factors[static_cast<std::size_t>(k)];
      double mapped = factor;
      MapRotationAxis(M, axis, mapped);
      if (std::fabs(mapped - factor) > 0.001) MirrorAngleRange(value, minimum, maximum);
      DLX_ParametriRotazioneDataItem(item, axis, minimum, maximum, value);
    }
  }

  TMatrix4 W = Placement(element, true, true, true);
  if (relative) W = geometry::MATH_MatrixMultiplyAffine(W, Inverse(ParentLevelsTranslation(level)));
  const TVector3 origin = geometry::MATH_TransformPointRec({}, W);
  DLX_SetPositionDataItem(item, origin.x * 0.001 + offset.x, origin.y * 0.001 + offset.y,
                          origin.z * 0.001 + offset.z, 1, 1, 1);
}

void PlaceLightEmittingObj(int level, int element, int source, bool attach) {
  config::TAggregateTables &t = config::Aggregate();
  if (source < 1 || !t.Allocated() || source >= t.counts.sourceCount) return;
  const config::SourceRecord &record = t.Source(source);
  const bool ruleBased = t.Header().ruleBased != 0;

  // The objects of this level and source as they stand now; placing adds no entries.
  std::vector<TLeoEntry *> entries;
  for (const auto &entry : ExportTree().LeoList)
    if (entry->level == level && entry->source == source) entries.push_back(entry.get());

  for (TLeoEntry *entry : entries) {
    const TLeoRef object = entry->object;
    TVector3 P = record.position;
    double phi = SourcePhotometricRotation(record);
    if (ruleBased && ValidElement(element) && t.Element(element).file.find("ANG") != std::string::npos &&
        std::fabs(phi) == 90.0 && P.y != 0)
      phi = 2 * phi;

    DLX_SetRotationLEO(object, 0, 0, 0);
    if (phi != 0) DLX_SetRotationLEO(object, 0, 0, phi);

    const TVector3 &d = record.direction;
    if (Near(d, {0, 0, 1})) {
      DLX_AddRotationLEO(object, 0, 0, 0);
      if (const photometry::InstanceSourceEntry *working = WorkingInstanceSource(source)) {
        photometry::PhotometryEntryRecord *photometryEntry = nullptr;
        // Without the working instance's photometry no further object is placed.
        if (!photometry::InstGetPhotometryEntry(working->photometryEntry, photometryEntry)) return;
        const double turn = working->roll - photometryEntry->coefficient2;
        const geometry::TPlane ground{0, 0, 1, 0};
        if ((turn == 90.0 || turn == 270.0) &&
            geometry::MATH_PlaneSide(working->sourceDirection[0], working->sourceDirection[1],
                                     working->sourceDirection[2], ground) > 0)
          DLX_AddRotationLEO(object, 0, 0, 180);
      }
      DLX_AddRotationLEO(object, 0, 180, 0);
    } else if (Near(d, {1, 0, 0})) {
      DLX_AddRotationLEO(object, 0, -90, 0);
    } else if (Near(d, {-1, 0, 0})) {
      DLX_AddRotationLEO(object, 0, 90, 0);
    } else if (Near(d, {0, 1, 0})) {
      DLX_AddRotationLEO(object, 90, 0, 0);
    } else if (Near(d, {0, -1, 0})) {
      DLX_AddRotationLEO(object, -90, 0, 0);
    }

    if ((ruleBased || attach) && LevelHasItem(level)) {
      const TMatrix4 toLevel =
          geometry::MATH_MatrixMultiplyAffine(Placement(element, false, true, true),
                                              Inverse(Placement(Level(level)->element, false, true, false)));
      P = geometry::MATH_TransformPointRec(P, toLevel);
    }
    AddElementRotationsToLeo(element, object);
    DLX_AddPositionLEO(object, P.x, P.y, P.z, 0.001, 0.001, 0.001);
  }
}

void ReadGlobalRotationAngles(double &x, double &y, double &z) {
  x = y = z = 0;
  config::TAggregateTables &t = config::Aggregate();
  if (!t.Allocated()) return;
  std::istringstream in(t.Header().reluxTransform);
  std::vector<std::string> words;
  for (std::string word; in >> word;)
    words.push_back(word);
  int flags[3] = {0, 0, 0};
  for (std::size_t i = 1; i <= 3 && i < words.size(); ++i) {
    std::int32_t value = 0;
    if (!geometry::TextToInteger(words[i], value))
      throw EConvertError("'" + words[i] + "' is not a valid integer value");
    flags[i - 1] = value;
  }
  if (words.size() < 5) return;
  const double angle = photometry::StrToFloatComma(words[4]);
  if (flags[0] != 0) x = angle;
  if (flags[1] != 0) y = angle;
  if (flags[2] != 0) z = angle;
}

void ApplyGlobalRotation() {
  double x = 0, y = 0, z = 0;
  ReadGlobalRotationAngles(x, y, z);
  TExportTree &tree = ExportTree();
  if (x != 0 || y != 0 || z != 0) {
    const TMatrix4 E = geometry::MATH_EulerMatrix(x, y, z);
    for (const auto &entry : tree.DataItemList) {
      if (entry->level <= 0) continue;
      TVector3 p{};
      if (DLX_GetPositionDataItem(entry->item, p.x, p.y, p.z)) {
        p = geometry::MATH_TransformPointRec(p, E);
        DLX_SetPositionDataItem(entry->item, p.x, p.y, p.z, 1, 1, 1);
      }
      DLX_AddRotationDataItem(entry->item, x, y, z);
    }
    for (const auto &entry : tree.LeoList)
      if (entry->level > 0) DLX_AddRotationLEO(entry->object, x, y, z);
  }
  for (const auto &entry : tree.LeoList)
    DLX_SetRotationLEO(entry.get());
}

} // namespace fendrel::dlx
