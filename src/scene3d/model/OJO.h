// TOJO, the 3-D scene of the configured luminaire: its symbols built from compiled drawings,
// the hooks, light-source markers and insertion points the composition places on them, the
// camera (view presets, projection, fit, zoom, pan, world/window conversions, rubber band),
// the arcball and the trackball orbit state. It makes no OpenGL call: the projection set-up
// computes the matrices that the rendering pass loads, and every conversion works on the
// matrices captured at the last paint. The navigation panel creates one per 3-D view, the
// composition rebuild fills it, the rendering pass, the picking, the symbol view's events and
// the DIALux export read it.
//
// Queries answer False, -1 or nil for a bad index or while the scene is not ready (it has a
// symbol and a viewport of at least 20 by 20 pixels).
#pragma once

#include "graphics/geometry/GeometryTypes.h"
#include "scene3d/model/SceneDisplay.h"
#include "scene3d/model/SceneRecords.h"
#include "scene3d/model/SceneStore.h"
#include "scene3d/model/ViewMatrices.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QTimer;

namespace fendrel::scene3d {

class IScenePanel;
class TOJO;
struct TCachedDrawing;

// The scene painted last, process-wide (the main window's and the report page's scenes share
// it): a scene that is not the last rendered one repaints in full.
TOJO *&LastRenderedScene();
// Set while a pick runs, process-wide: a pick started meanwhile answers nothing.
bool &PickBusy();

// The display flags the rendering pass reads; each has its wireframe copy.
struct TDisplayFlag {
  bool shown = false;
  bool wireframe = false;
};
struct TDisplayFlags {
  bool fitRefinementPending = false;
  bool lit = false;
  bool grey = false;
  bool textured = false;
  TDisplayFlag sourceMarkers, hooks, insertionPoints, drawingSymbols, originArrows, insertionMarker;
};

class TOJO {
public:
  TOJO();
  // Frees the symbols, hooks, markers and the spin timer; clears LastRenderedScene when it
  // names this scene.
  ~TOJO();
  TOJO(const TOJO &) = delete;
  TOJO &operator=(const TOJO &) = delete;

  // ---- life cycle and record stores
  // Empties the scene; the viewport, the view preset and window, the lights, the display
  // flags, the pick set and the insertion points stay.
  void ClearScene();
  bool IsReady() const { return HasSymbols && ViewportReady; }
  // True forgets LastRenderedScene (the next paint redraws in full); false records this scene.
  void SetRedrawNeeded(bool flag);
  bool IsRedrawNeeded() const;

  bool GetSymbolRecord(int index, tj_symbol *&record) const;
  bool GetHookRecord(int index, tj_hook *&record) const;
  bool GetSourceMarkerRecord(int index, tj_source *&record) const;
  bool EnsureSymbolRecord(int index) { return symbols_.Ensure(index) != nullptr; }
  bool EnsureHookRecord(int index) { return hooks_.Ensure(index) != nullptr; }
  bool EnsureSourceMarkerRecord(int index) { return markers_.Ensure(index) != nullptr; }
  bool SymbolExists(int index) const { return symbols_.Get(index) != nullptr; }
  bool HookExists(int index) const { return hooks_.Get(index) != nullptr; }
  bool SourceMarkerExists(int index) const { return markers_.Get(index) != nullptr; }
  int GetSymbolCount() const { return symbols_.Count(); }
  int GetHookCount() const { return hooks_.Count(); }
  int GetSourceMarkerCount() const { return markers_.Count(); }
  const TRecordStore<tj_symbol> &GetSymbolList() const { return symbols_; }

  // ---- symbols (OJOSymbols.cpp)
  // The new symbol's index, or -1 when neither folder + name + ".dxf" nor the compiled
  // drawing exists. fileName may carry a folder and any extension; the symbol keeps the bare
  // name. Folders are setting texts (".\Symbols\").
  int AddSymbol(std::uint8_t kind, const std::string &dxfFolder, const std::string &cxfFolder,
                const std::string &fileName, int id, int elementNumber, std::uint8_t r, std::uint8_t g,
                std::uint8_t b, std::uint8_t a, const TMatrix4 &transform,
                const config::ElementRecord *element, bool fit);
  void LoadCompiledDrawing(int symbolIndex);
  // Appends a copy of the record; false when the symbol does not exist or its item array is
  // full and beyond the capacity limit.
  bool AddItem(int symbolIndex, const dxf::CxfRecord &record);
  // The resolved path of the symbol's compiled drawing; empty for an invalid index or a name
  // that cannot lie in its folder.
  std::filesystem::path GetSymbolCxfPath(int symbolIndex) const;
  tj_symbol *GetSymbol(int index) const;
  int FindSymbolById(int id) const;
  int GetSymbolId(int index) const;
  std::uint8_t GetSymbolKind(int index) const;
  bool SetSymbolHighlight(int id, bool flag);
  bool GetSceneExtents(double &xmin, double &ymin, double &zmin, double &xmax, double &ymax,
                       double &zmax) const;
  bool GetSymbolExtents(int index, double &xmin, double &ymin, double &zmin, double &xmax, double &ymax,
                        double &zmax) const;
  void FreeSymbolItems(int index);
  void FreeAllSymbolItems();
  // Item n (1-based) of a symbol; nil when the symbol does not exist or n is out of range.
  tj_item *GetSymbolItem(int symbolIndex, int n) const;
  // The item capacity above which a full array refuses items (kItemCapacityLimit).
  void SetItemCapacityLimit(int limit) { itemCapacityLimit_ = limit; }

  // ---- hooks, markers, insertion points (OJOHooks.cpp)
  // index -1 appends. aggregateHook is the hook's number in the aggregate's hook table (-1
  // none). A hook whose point count cannot be stored is refused with a log line.
  void AddHook(int index, int kind, int hookClass, int faceNumber, int symbolIndex,
               const TMatrix4 &pointMatrix, const TMatrix4 &vectorMatrix, const TVector3 &point1,
               const TVector3 &point2, const TVector3 &axisA, const TVector3 &axisB, double spacing,
               int count, int aggregateHook);
  bool GetHookGeometry(int index, TVector3 &point1, TVector3 &point2, TVector3 &axisA, TVector3 &axisB,
                       int &faceNumber) const;
  tj_hook *GetHook(int index) const;
  int GetHookClass(int index) const;
  void LinkHookToSymbol(int hookIndex, int symbolIndex);
  int GetHookSymbolIndex(int hookIndex) const;
  void LinkMarkerToSymbol(int markerIndex, int symbolIndex);
  int GetMarkerSymbolIndex(int markerIndex) const;
  void AddSourceMarker(int index, bool visible, double x, double y, double z, int kind, int symbolIndex,
                       const config::SourceRecord *source);
  bool ToggleSourceMarker(int index);
  bool GetSourceMarkerPosition(int index, double &x, double &y, double &z) const;
  void SelectHook(int index);
  void SelectInsertionPoint(int n);
  // The composition's own choice of insertion point for the kind of installation, shown as the
  // target until the user picks one. It tells the view where a new element would go, not where
  // the luminaire stands: the lighting-design export takes only a target the user picked.
  void SuggestInsertionPoint(int n);
  bool InsertionPointSuggested() const { return insertionPointSuggested_; }
  int GetSelectedHook() const { return selectedHook_; }
  int GetSelectedHookFace() const { return selectedHookFace_; }
  int GetSelectedInsertionPoint() const { return selectedInsertionPoint_; }
  void SelectNextInsertionTarget();
  bool GetInsertionPoint(int n, TVector3 &position, TVector3 &axis1, TVector3 &axis2) const;
  void SetInsertionPointCoordinate(int n, int coordinate, double value);
  bool InsideSceneBox(double x, double y, double z) const;
  // The largest number of points a line hook may carry: each point is one hit record when
  // the scene is picked.
  static constexpr std::int64_t kMaxHookPoints = kHitRecordCount;

  // ---- camera (OJOView.cpp)
  void SetViewPreset(int preset);
  int GetViewPreset() const { return preset_; }
  static int GetProjectionClass(int preset);
  // Binds the GL panel (nil for none) and sets the viewport to (0, 0, width, height).
  void AttachPanel(IScenePanel *panel, int width, int height);
  IScenePanel *Panel() const { return panel_; }
  void GetViewport(int &y, int &x, int &width, int &height) const;
  // Computes the projection and model-view of a paint or, with pick, of a pick window of
  // width by height pixels around (x, y) (y from the top).
  void SetupProjection(bool pick, int x, int y, int width, int height);
  const TMatrix4 &ProjectionMatrix() const { return projection_; }
  const TMatrix4 &ModelViewMatrix() const { return modelView_; }
  const TMatrix4 &RotationOnlyModelView() const { return rotationModelView_; }
  void FitView();
  bool FitToExtents();
  // True when the last fit was made for the viewport as it is now; a fit made without room or
  // for another size must be made again before it is refined.
  bool FitMatchesViewport() const;
  bool RefineFit();
  bool ZoomToRectangle(int x1, int y1, int x2, int y2);
  void ZoomWindow();
  void PanByRubberBand();
  void PanBy(int x1, int y1, int x2, int y2);
  void GetViewState(int &preset, double &zoomRatio, double &originXRatio, double &originYRatio) const;
  void SetViewState(int preset, double zoomRatio, double originXRatio, double originYRatio);
  // Captures the matrices the projection set-up computed, as a paint leaves them.
  void CaptureMatrices();
  // Captures the given matrices and viewport (x, y, width, height).
  void CaptureMatrices(const TMatrix4 &modelView, const TMatrix4 &projection, const TGlViewport &viewport);
  double GetOriginDepth() const { return originDepth_; }
  bool WorldToScreen(double x, double y, double z, double &winX, double &winY, double &depth) const;
  bool ScreenToWorld(double &x, double &y, double &z, double winX, double winY, double depth) const;
  bool GetViewWorldWindow(double &x1, double &y1, double &x2, double &y2) const;
  void SetRubberBand(bool active, int x1, int y1, int x2, int y2);
  void GetRubberBand(bool &active, int &x1, int &y1, int &x2, int &y2) const;
  bool IsRubberBandActive() const { return rubberActive_; }
  // The rubber band's current point moves to (x, y); the overlay of the next paint draws the
  // rectangle (zoom) or the line (pan) from the start point.
  void DrawZoomRectangleXor(int x, int y);
  void DrawPanLineXor(int x, int y);
  // "x = X  y = Y  z = Z" of the world point under (x, y) at the origin depth, each value
  // "#0.##" with the user's decimal separator; false while rotating or when the point does not
  // unproject.
  bool PointCoordinatesText(int x, int y, std::string &text) const;
  double UnitsPerPixel() const { return unitsPerPixel_; }
  double OriginX() const { return originX_; }
  double OriginY() const { return originY_; }
  double AngleX() const { return angleX_; }
  double AngleZ() const { return angleZ_; }
  const TVector3 &ViewDirection() const { return viewDirection_; }
  const TVector3 &ScreenRightDirection() const { return screenRight_; }
  const TVector3 &ViewTarget() const { return viewTarget_; }

  // ---- arcball and orbit (OJOArcball.cpp)
  void ArcballDown(int button, int x, int y);
  void ArcballMove(int x, int y);
  void ArcballUp(int button, int x, int y);
  bool IsRotating() const { return arcballHeld_ || rotationState_ == 1; }
  void ResetArcball();
  bool GetOrbitFrame(TVector3 &screenRight, geometry::TMatrix4f &trackball) const;
  void BeginOrbit() { orbitActive_ = true; }
  void EndOrbit() { orbitActive_ = false; }
  bool IsOrbitActive() const { return orbitActive_; }
  TVector3 GetRotationCentre();
  // The spin timer's tick: stops the timer after a release in place, repaints the panel.
  void SpinTick();
  bool IsSpinTimerActive() const;
  double SpinAngle() const { return spinAngle_; }
  const TVector3 &SpinAxis() const { return spinAxis_; }
  int RotationState() const { return rotationState_; }
  const TMatrix4 &AccumulatedRotation() const { return accumulatedRotation_; }
  void SetAccumulatedRotation(const TMatrix4 &m) { accumulatedRotation_ = m; }
  // The trackball of the orbit tool: current rotation, two working matrices, the quaternion.
  std::array<geometry::TMatrix4f, 3> Trackball;
  geometry::TQuaternion TrackballQuaternion;

  // ---- display modes, lights and colours (OJODisplay.cpp)
  // The four presets; each asks for a full repaint and puts down the navigation panel's
  // button through OnModeButton.
  void SetWireframeMode();
  void SetShadedMode();
  void SetGreyShadedMode();
  void SetRenderedMode();
  bool IsWireframe() const { return !Display.lit && !Display.grey && !Display.textured; }
  bool IsShadedColour() const { return Display.lit && !Display.grey && !Display.textured; }
  bool IsGrey() const { return Display.grey; }
  bool IsTextured() const { return Display.textured; }
  bool IsShaded() const { return !IsWireframe(); }
  bool IsWireframeOrGrey() const { return IsWireframe() || Display.grey; }
  // Each sets the flag and its wireframe copy and answers the value.
  bool SetShowInsertionPoints(bool flag);
  bool SetShowDrawingSymbols(bool flag);
  bool SetShowInsertionMarker(bool flag);
  bool SetShowOriginArrows(bool flag);
  void GetLights(double &diffuse, double &light1, double &light2) const;
  // A value above 0 replaces the stored one and goes, rounded, to its ini setting.
  void SetLights(double diffuse, double light1, double light2);
  // The light set-up of a lit or grey paint, aimed at the centre of the scene box.
  TLightSetup ComputeLights() const;
  // The clear colour's red, green and blue: white while printing, else the ini's BackRGB.
  std::array<float, 3> ClearColour() const;
  // The colour a draw colour comes out in: white is black while printing in wireframe.
  TRgba DrawColourFor(TRgba colour) const;
  // glLineStipple's factor and pattern for a line style; any unknown style is solid.
  static TLineStipple LineStippleFor(int style);
  // The colour of a face of the symbol: grey mode's dark grey, the item's colour, the draw
  // colour, the layer's colour, or (0, 80, 255, 255) without the symbol. Always true.
  bool GetFaceColour(int symbolIndex, int layer, TRgba &colour, const tj_item *item, TRgba drawColour) const;
  // False: no layer of this system carries a texture.
  bool BindLayerTexture(int symbolIndex, int layer);
  // Turns the face's plane toward the viewer (the flip is stored in the item) and answers its
  // filled shape.
  TFaceShape PlanFace(tj_item &item) const;
  // One step of an arcball spin, as glRotated would turn it about the centre of the scene box:
  // the accumulated rotation takes the step and the projection set-up's model-view is
  // multiplied by the result.
  void ApplySpinStep();
  // The step a drag leaves for the spin: degrees about an axis (not normalised).
  void SetSpinStep(double degrees, const TVector3 &axis) {
    spinAngle_ = degrees;
    spinAxis_ = axis;
  }
  // True when the symbol's projected box misses the viewport (or nothing of it projects).
  bool IsSymbolOffScreen(const tj_symbol &symbol) const;
  // The navigation panel's button for a preset: 0 normal, 1 shaded, 2 rendered.
  std::function<void(int button)> OnModeButton;
  int BoundTexture = 0;
  // Set while a paint of this scene runs (the re-entry guard).
  bool PaintInProgress = false;
  // The size of the viewport as captured at the last paint.
  const TGlViewport &CapturedViewport() const { return capturedViewport_; }
  const TMatrix4 &CapturedModelView() const { return capturedModelView_; }
  const TMatrix4 &CapturedProjection() const { return capturedProjection_; }

private:
  void HideMarkersForShading();

public:
  // ---- picking: the hit list and its records (OJOPick.cpp); the GL half draws the names
  // (scene3d/ScenePicker.h)
  THitKindSet SetPickSet(THitKindSet set) { return PickSet = set; }
  bool PickSetHas(int kind) const { return HitKindSetHas(PickSet, kind); }
  // Entry 1..20000 of the stored hit list, -1 outside.
  int GetHitListEntry(int position) const;
  // The stored list; nil while the scene has no symbol.
  const std::array<std::int32_t, kHitListSize> *GetHitList() const;
  // The number of leading non-negative entries.
  int GetHitListCount() const;
  bool GetHitRecord(int number, tj_hit &record) const;
  int GetHitSymbolIndex(const tj_hit &hit) const;
  // The last position (1-based) of the stored list whose record's kind is in the filter.
  int FindLastHitOfKinds(THitKindSet filter) const;
  // Fills the next hit record and answers its number (the name to load), 0 once all 40000
  // are used.
  int AddHitRecord(THitKind kind, const void *object, int index, int subIndex);
  // Reads h selection records (name count, depths, name) from the selection buffer into the
  // list; answers the number of records read.
  int ReadSelectionRecords(int h, std::array<std::int32_t, kHitListSize> &list) const;
  // Compares a fresh pick list at position with the stored cursor, then stores the list.
  int CompletePickCycle(const std::array<std::int32_t, kHitListSize> &fresh, int position, bool &changed);

  // ---- state the rendering pass and the navigation panel share
  TDisplayFlags Display;
  double DiffuseLight = 0, Light1 = 0, Light2 = 0;
  THitKindSet PickSet = kDefaultPickSet;
  bool HasSymbols = false;
  bool ViewportReady = false;
  int CurrentSymbol = -1;

  // Pick buffers, preallocated so that picking allocates nothing.
  std::array<std::uint32_t, kSelectionBufferSize> SelectionBuffer{};
  std::array<tj_hit, kHitRecordCount + 1> HitRecords{}; // 1-based
  std::array<std::int32_t, kHitListSize> HitList{};
  int PickCycleCursor = -1;
  int HitCount = 0;

private:
  void RebuildInsertionPoints();
  void MergeExtents(const TVector3 &p);
  // The symbol's items from the drawing, placed by its transform; none without a drawing.
  void LoadDrawingItems(int symbolIndex, const TCachedDrawing *drawing);
  void TestHooksAgainstFace(tj_symbol &symbol, int faceNumber, const std::array<TVector3, 4> &vertices);
  void StartSpin();
  TVector3 SphereVector(int x, int y) const;
  bool CommitZoom(double units, double originX, double originY);
  // The view's corners at the origin depth unproject and lie apart: a zoom can be computed.
  bool ZoomableView() const;
  // Zooms so that the box in window pixels (x1, y1)-(x2, y2) shows whole, margin pixels from
  // the view's border where it is tightest, with its middle in the view's middle (the fit's
  // refinement).
  bool FrameBox(double x1, double y1, double x2, double y2, double margin);

  TRecordStore<tj_symbol> symbols_;
  TRecordStore<tj_hook> hooks_;
  TRecordStore<tj_source> markers_;
  std::array<tj_inspoint, 6> insertionPoints_{}; // 1..5
  int itemCapacityLimit_ = kItemCapacityLimit;

  // Scene extents.
  double xmin_ = kExtentMin, ymin_ = kExtentMin, zmin_ = kExtentMin;
  double xmax_ = kExtentMax, ymax_ = kExtentMax, zmax_ = kExtentMax;

  // Selection.
  int selectedHook_ = -1;
  int selectedHookFace_ = 0;
  int selectedInsertionPoint_ = 0;
  bool insertionPointSuggested_ = false;

  // View.
  int preset_ = 1;
  double angleX_ = 0, angleZ_ = 0;
  double userAngleX_ = 0, userAngleZ_ = 0;
  double unitsPerPixel_ = 1, zoomRatio_ = 1, originXRatio_ = 1, originYRatio_ = 1;
  double fittedUnitsPerPixel_ = 1, fittedOriginX_ = 0, fittedOriginY_ = 0;
  // The viewport the last fit was made for; 0 by 0 while no fit has succeeded.
  int fitWidth_ = 0, fitHeight_ = 0;
  double originX_ = 0, originY_ = 0;
  int viewportY_ = 0, viewportX_ = 0, viewportWidth_ = 0, viewportHeight_ = 0;
  IScenePanel *panel_ = nullptr;
  TMatrix4 projection_ = geometry::IdentityMatrix4;
  TMatrix4 modelView_ = geometry::IdentityMatrix4;
  TMatrix4 rotationModelView_ = geometry::IdentityMatrix4;
  TMatrix4 capturedModelView_ = geometry::IdentityMatrix4;
  TMatrix4 capturedProjection_ = geometry::IdentityMatrix4;
  TGlViewport capturedViewport_{0, 0, 0, 0};
  double originDepth_ = 0;
  TMatrix4 viewRotation_ = geometry::IdentityMatrix4;
  std::array<double, 3> targetFactors_{0.5, 0.5, 0.3};
  TVector3 viewTarget_;
  TVector3 viewDirection_{0, 0, 1};
  TVector3 screenRight_{0, 1, 0};
  TVector3 rotationCentre_;

  // Rubber band, window pixels with y from the top.
  bool rubberActive_ = false;
  int rubberStartX_ = 0, rubberStartY_ = 0, rubberX_ = 0, rubberY_ = 0;

  // Arcball.
  double spinAngle_ = 0;
  TVector3 spinAxis_{0, 0, 1};
  bool arcballHeld_ = false;
  bool arcballMoved_ = false;
  TVector3 lastSphereVector_;
  int pressX_ = 0, pressY_ = 0;
  int rotationState_ = 0;
  bool spinCallbackInstalled_ = false;
  std::unique_ptr<QTimer> spinTimer_;
  TMatrix4 accumulatedRotation_ = geometry::IdentityMatrix4;
  bool orbitActive_ = false;
};

} // namespace fendrel::scene3d
