// Pieces of the main window's composition rebuild that need no window: the insertion-point
// tests on the attribute tree's selection that decide where the luminaire's insertion points
// go, the element's drawing name, colour and flags, what a hook record hands to the scene, the
// pruning of the angle list and the texts of the result tabs. The main window calls them while
// it rebuilds the 3-D scene and its lists.
#pragma once

#include "config/AggregateRecords.h"
#include "config/ModelOperations.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QTreeWidget;

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// The captions (in the program's language) of ground and of raised mountings, from the texts
// 90787, 90788, 70482, 70502, 70496, 70491 and 90755, 90763, 90762, 70406, 70399, 70402,
// 70401, 70400, 70405.
QStringList GroundInsertionTexts();
QStringList RaisedInsertionTexts();

// The drawing an element's file names: its name part (no folder, no extension) + ".DXF".
std::string ElementDrawingName(const std::string &drawingFile);
// "DUMMY.DXF" exactly: an element that places markers and hooks but draws nothing.
bool IsDummyDrawing(const std::string &drawingName);

// The palette index of an element's colour: its own finish code (colour attribute 0), the
// colour of its colour attribute (1 .. attribute count - 1), else -1.
int ElementColourIndex(const config::ElementRecord &element, int attributeCount,
                       const std::function<std::int32_t(int attribute)> &attributeColour);
// The colour of a palette index in the graphics kernel's palette, or as ElementColour says
// for an index outside it.
TElementColour ElementPaletteColour(int paletteIndex, const TElementColour *previous);

// What the scene's hook takes from the aggregate's hook record: its kind (10 point, 20
// segment), its class (the record carries none: 0) and its point count (the record's -1: the
// scene counts the points from the spacing).
struct THookSceneArgs {
  int kind = 0;
  int hookClass = 0;
  int count = 0;
};
THookSceneArgs HookSceneArgs(const config::HookRecord &hook);

// Prunes the angle list after the element loop: walking from the last angle down, the item of
// an angle in use gets the state image 0, the item of any other angle goes. inUse[a - 1] is
// angle a; only the first angleCount - 1 angles (at most the array's size) are looked at.
void PruneAngleList(QTreeWidget &list, int angleCount, const std::array<std::uint8_t, 300> &inUse);

// The texts of the result tabs after the first: the distinct values of the enabled, significant
// body and lamp attributes (not "COLOR"), sorted.
std::vector<std::string> ResultTabTexts(const config::TValueIndexes &indexes);

} // namespace fendrel::ui
