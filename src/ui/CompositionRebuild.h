// Pieces of the main window's composition rebuild: the insertion-point tests on the attribute
// tree's selection that decide where the luminaire's insertion points go, which the main window
// calls while it rebuilds the 3-D scene.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QTreeWidget;

#include <functional>

namespace fendrel::ui {

// Climbs from the tree's selected node through its parents, passing over nodes without data; true
// at the first node with data for which match holds, false when none up to the root does.
bool InsertionClimbMatches(const QTreeWidget &tree, const std::function<bool(const QString &)> &match);

// Ground insertion: a node with data matches when the header's insertion-point type is GROUND or
// its text is one of groundTexts; with no match, whether the body code begins with "45".
bool IsGroundInsertion(const QTreeWidget &tree, bool headerIsGround, const QStringList &groundTexts,
                       const QString &bodyCode);

// Raised insertion: a selected node (or parent) names one of raisedTexts.
bool IsRaisedInsertion(const QTreeWidget &tree, const QStringList &raisedTexts);

// Frame insertion: a selected node (or parent) is "Trimmer", "Minimal" or "Frame".
bool IsFrameInsertion(const QTreeWidget &tree);

// The header's element-flag word after an element's flags: a positive f is set, a negative f
// clears the bits of |f|, 0 leaves the word as it is.
int ApplyElementFlags(int word, int flags);

// The colour a rebuild gives an element: its palette colour, or for an index outside the palette
// the colour of the element before it in the same rebuild, and 0, 80, 255 for the first one.
struct TElementColour {
  int R = 0, G = 80, B = 255;
};
TElementColour ElementColour(int paletteIndex, int paletteSize,
                             const std::function<TElementColour(int)> &palette,
                             const TElementColour *previous);

// Texts of frame mountings, which sit 10 below the origin instead of on the scene's floor.
QStringList FrameInsertionTexts();

// The height the five insertion points are lifted to for a raised insertion.
double RaisedInsertionHeight(double sceneZMin, bool frameInsertion);

} // namespace fendrel::ui
