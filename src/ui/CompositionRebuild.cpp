/*
 * The window-free helpers of the composition rebuild. The three insertion tests share
 * InsertionClimbMatches, which walks from the tree's current item up to the root and applies a
 * text predicate to each node that carries data. The ground and raised text lists are looked up
 * through the text table, while the frame list is fixed. The colour helpers fall back to the
 * previous element's colour for an index outside the palette, so the caller passes the last colour
 * it used. ResultTabTexts reads the loaded aggregate's tables and returns nothing while they are
 * not allocated.
 */
#include "ui/CompositionRebuild.h"

#include "config/AggregateTables.h"
#include "config/ElementGroups.h"
#include "config/EnablingRules.h"
#include "config/FinishColors.h"
#include "core/TextLookup.h"
#include "graphics/kernel/GrPalette.h"
#include "graphics/kernel/GrState.h"
#include "ui/AttributeTree.h"
#include "ui/ConfiguratorImages.h"

#include <QTreeWidget>

#include <algorithm>

namespace fendrel::ui {

namespace {

// Texts by number.
constexpr int kGroundInstallationText = 90787;  // "Ground installation"
constexpr int kPoleInstallationText = 90788;    // "Pole installation"
constexpr int kGroundRecessedText = 70482;      // "Ground recessed"
constexpr int kGroundFloodlightsText = 70502;   // "Ground floodlights"
constexpr int kPolesText = 70496;               // "Poles"
constexpr int kBollardsText = 70491;            // "Bollards"
constexpr int kCeilingInstallationText = 90755; // "Ceiling installation"
constexpr int kTrackInstallationText = 90763;   // "Track installation"
constexpr int kWallInstallationText = 90762;    // "Wall installation"
constexpr int kWallRecessedText = 70406;        // "Wall recessed"
constexpr int kSuspendedText = 70399;           // "Suspended"
constexpr int kCeilingRecessedText = 70402;     // "Ceiling recessed"
constexpr int kWallMountedText = 70401;         // "Wall-mounted"
constexpr int kSurfaceCeilingText = 70400;      // "Surface-mounted ceiling"
constexpr int kTrackText = 70405;               // "Track"

} // namespace

bool InsertionClimbMatches(const QTreeWidget &tree, const std::function<bool(const QString &)> &match) {
  for (const QTreeWidgetItem *item = tree.currentItem(); item != nullptr; item = item->parent()) {
    const auto *node = dynamic_cast<const TAttributeTreeNode *>(item);
    // Items that are not attribute-tree nodes, or that have no data, do not end the climb; it goes
    // on to their parent.
    if (node == nullptr || !node->data) continue;
    if (match(item->text(0))) return true;
  }
  return false;
}

bool IsGroundInsertion(const QTreeWidget &tree, bool headerIsGround, const QStringList &groundTexts,
                       const QString &bodyCode) {
  // With headerIsGround, the first node with data on the climb already matches. So the body-code
  // prefix decides only when the header is not ground and no node's text is listed, or when no
  // node with data exists.
  if (InsertionClimbMatches(
          tree, [&](const QString &text) { return headerIsGround || groundTexts.contains(text); }))
    return true;
  return bodyCode.startsWith(QLatin1String("45"));
}

bool IsRaisedInsertion(const QTreeWidget &tree, const QStringList &raisedTexts) {
  return InsertionClimbMatches(tree, [&](const QString &text) { return raisedTexts.contains(text); });
}

bool IsFrameInsertion(const QTreeWidget &tree) {
  const QStringList frames = FrameInsertionTexts();
  return InsertionClimbMatches(tree, [&](const QString &text) { return frames.contains(text); });
}

int ApplyElementFlags(int word, int flags) {
  if (flags > 0) return word | flags;
  // For a negative flags value the mask is its magnitude. For example, word 14 (1110) with flags
  // -6 clears 6 (0110) and gives 8 (1000). The negation is done in long long so that it cannot
  // overflow int.
  if (flags < 0) return word & ~static_cast<int>(-static_cast<long long>(flags));
  return word;
}

TElementColour ElementColour(int paletteIndex, int paletteSize,
                             const std::function<TElementColour(int)> &palette,
                             const TElementColour *previous) {
  if (paletteIndex >= 0 && paletteIndex < paletteSize) return palette(paletteIndex);
  return previous != nullptr ? *previous : TElementColour{};
}

QStringList FrameInsertionTexts() {
  return {QStringLiteral("Trimmer"), QStringLiteral("Minimal"), QStringLiteral("Frame")};
}

double RaisedInsertionHeight(double sceneZMin, bool frameInsertion) {
  // Frame mountings start from -10 instead of the scene floor, and either way the points go 20
  // higher. For example, a floor at 0 gives 20, and a frame insertion gives 10.
  return (frameInsertion ? -10.0 : sceneZMin) + 20.0;
}

namespace {

// Each call looks the texts up again through TradText and keeps the order of ids.
QStringList Texts(std::initializer_list<int> ids) {
  QStringList texts;
  for (int id : ids)
    texts << QString::fromStdString(core::TradText(id));
  return texts;
}

} // namespace

QStringList GroundInsertionTexts() {
  return Texts({kGroundInstallationText, kPoleInstallationText, kGroundRecessedText, kGroundFloodlightsText,
                kPolesText, kBollardsText});
}

QStringList RaisedInsertionTexts() {
  return Texts({kCeilingInstallationText, kTrackInstallationText, kWallInstallationText, kWallRecessedText,
                kSuspendedText, kCeilingRecessedText, kWallMountedText, kSurfaceCeilingText, kTrackText});
}

std::string ElementDrawingName(const std::string &drawingFile) {
  std::string dir, name, ext;
  // The folder and extension are dropped, so the result always ends in ".DXF", whatever the file's
  // own extension was.
  graphics::SplitFileName(drawingFile, dir, name, ext);
  return name + ".DXF";
}

// The comparison is exact and case-sensitive, so a name part spelled in lower case does not match.
bool IsDummyDrawing(const std::string &drawingName) { return drawingName == "DUMMY.DXF"; }

int ElementColourIndex(const config::ElementRecord &element, int attributeCount,
                       const std::function<std::int32_t(int attribute)> &attributeColour) {
  const int n = element.colorAttribute;
  // Colour attribute 0 uses the element's own finish code. A negative attribute, or one at or past
  // attributeCount, gives -1, which ElementColour's range check rejects.
  if (n == 0) return config::TextFinishCodeToColor(element.color);
  if (n > 0 && n < attributeCount) return attributeColour(n);
  return -1;
}

TElementColour ElementPaletteColour(int paletteIndex, const TElementColour *previous) {
  TElementColour colour;
  int r = 0, g = 0, b = 0;
  // A negative return from GrPaletteRGB is treated like an index outside the palette.
  if (graphics::GrPaletteRGB(paletteIndex, r, g, b) >= 0) {
    colour.R = r, colour.G = g, colour.B = b;
    return colour;
  }
  return previous != nullptr ? *previous : TElementColour{};
}

THookSceneArgs HookSceneArgs(const config::HookRecord &hook) { return {hook.kind, 0, hook.minusOne}; }

void PruneAngleList(QTreeWidget &list, int angleCount, const std::array<std::uint8_t, 300> &inUse) {
  // last is capped at the array's size, so inUse is never read past its end. An angleCount of 1 or
  // less does nothing.
  const int last = std::min(angleCount - 1, static_cast<int>(inUse.size()));
  // Going downwards means that deleting an item never shifts the items still to be visited.
  for (int a = last; a >= 1; --a) {
    // Angle a is item a - 1. An angle beyond the list's current item count is skipped.
    if (list.topLevelItemCount() < a) continue;
    QTreeWidgetItem *item = list.topLevelItem(a - 1);
    if (inUse[static_cast<std::size_t>(a - 1)])
      SetItemImages(item, ItemImage(item), kStateFree);
    else
      delete item;
  }
}

std::vector<std::string> ResultTabTexts(const config::TValueIndexes &indexes) {
  config::TAggregateTables &tables = config::Aggregate();
  std::vector<std::string> texts;
  if (!tables.Allocated()) return texts;
  // Attribute numbers run from 1 to count - 1, with count capped at kMaxAttributes + 1.
  const int count = std::min(tables.counts.attributeCount, config::kMaxAttributes + 1);
  for (int a = 1; a < count; ++a) {
    if (!config::EvaluateAttributeEnablingFor(indexes, a) || !config::IsSignificantValue(indexes, a))
      continue;
    std::string text;
    std::uint8_t selectable = 0;
    // An attribute whose current value cannot be read adds no text.
    if (!config::GetAttributeValue(a, indexes[static_cast<std::size_t>(a - 1)], text, selectable)) continue;
    const auto kind = tables.Attribute(a).kind;
    if (kind != config::akListino && kind != config::akSorgente) continue;
    // Duplicates are dropped by a linear search, so each text appears once before the final sort.
    if (text == "COLOR" || std::find(texts.begin(), texts.end(), text) != texts.end()) continue;
    texts.push_back(text);
  }
  std::sort(texts.begin(), texts.end());
  return texts;
}

} // namespace fendrel::ui
