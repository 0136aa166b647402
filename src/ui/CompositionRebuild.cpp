#include "ui/CompositionRebuild.h"

#include "ui/AttributeTree.h"

#include <QTreeWidget>

namespace fendrel::ui {

bool InsertionClimbMatches(const QTreeWidget &tree, const std::function<bool(const QString &)> &match) {
  for (const QTreeWidgetItem *item = tree.currentItem(); item != nullptr; item = item->parent()) {
    const auto *node = dynamic_cast<const TAttributeTreeNode *>(item);
    if (node == nullptr || !node->data) continue;
    if (match(item->text(0))) return true;
  }
  return false;
}

bool IsGroundInsertion(const QTreeWidget &tree, bool headerIsGround, const QStringList &groundTexts,
                       const QString &bodyCode) {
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
  return (frameInsertion ? -10.0 : sceneZMin) + 20.0;
}

} // namespace fendrel::ui
