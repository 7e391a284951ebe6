#pragma once
// GraphicEditorBase: the layer on which the user sees and edits the geometry of the analytics
// tasks over the video. Each geometry item is shown by one detector overlay: the fields, lines,
// routes and counter positions of the rule script, the crowd fields and masks of the
// configuration. The editor keeps the overlays in step with the rule-script document that the
// plug-in, the rule editor, the wizard and the settings pages share, draws them (GDI+ or the
// host's scene graph), turns mouse, keys and menu commands into edits, and is the owner through
// which every overlay writes its changes back into the script: a change is applied to a working
// copy of the document and committed only while the stored script still fits its limit.
//
// Notifications: the one registered callback (a page) hears of changes made on the video; without
// one the plug-in core is told through the owner (notifyConfigChanged). The selected item goes
// to the host's property panel through SelectionCallback.
//
// GraphicEditor, the concrete class, adds the context menu. All calls run on the host's thread
// under the plug-in's main lock.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/graphics/Editor.h"
#include "common/graphics/GO_Polygon.h"
#include "common/graphics/GraphicEditorI.h"
#include "common/graphics/HomoTransform.h"
#include "common/graphics/RuleEditor.h"
#include "common/graphics/SelectionCallback.h"
#include "common/util/Time64.h"
#include "common/vcd/config/ZAMConfigRecords.h"
#include "common/vcd/stream/VCDLayerRecords.h"
#include "common/wizard/task_model/RuleScriptDocument.h"
#include "common/wizard/task_model/SyntaxCheckerCallback.h"
#include "platform/scene_graph.h"

class C_BlockEditor;
class ConfigurationCallback;
class GO_DetectorBase;
class GO_SensitivePolygon;
class SimpleCallback;

// Bits of the kind masks.
namespace kindbit {
constexpr std::uint32_t Field = 1;
constexpr std::uint32_t Line = 2;
constexpr std::uint32_t Route = 4;
constexpr std::uint32_t CrowdField = 8;
constexpr std::uint32_t Mask = 16;
constexpr std::uint32_t Counter = 32;
// Bits 64 and 128 stand in the defaults and name no kind.
constexpr std::uint32_t DefaultInteractive = 0xE7;
constexpr std::uint32_t DefaultCreatable = 0xC7;
constexpr std::uint32_t DefaultPickable = 0xE7;
constexpr std::uint32_t DefaultDrawn = 0xFF;
constexpr std::uint32_t Items = 0xE7;
}  // namespace kindbit

// Pointer states.
enum EditorPointerState : std::int32_t {
  kPointerIdle = 0,
  kPointerDrawing = 100,
  kPointerDragging = 101,
  kPointerDrawingRoute = 200,
};

// Room left for new overlays (getFreeCounts).
struct FreeCounts {
  std::int32_t geometry = 0;  // fields, lines and routes together
  std::int32_t fields = 0;
  std::int32_t lines = 0;
  std::int32_t routes = 0;
  std::int32_t crowdFields = 0;
  std::int32_t masks = 0;
};

class GraphicEditorBase : public GraphicEditorI,
                          public Editor,
                          public SelectionCallback,
                          public SyntaxCheckerCallback,
                          public RuleEditorOwner {
 public:
  GraphicEditorBase();
  ~GraphicEditorBase() override;

  // ---- The owner interface of the overlays ----
  // Commits the changed item; false without an owner, for an item the document does not hold,
  // or when the result would not fit the stored-script limit.
  bool replaceGeometry(const GeometryRecord* record) override;
  // Removes the item; false without an owner or when the document does not hold it.
  bool removeGeometry(std::uint32_t id, std::uint32_t kind) override;
  // Adds the item of a new overlay; false when the document refuses it or it would not fit.
  bool addGeometry(const GeometryRecord* record) override;
  GraphicObject* firstOverlay() override { return m_overlays; }
  GraphicCanvas* canvas() override { return m_canvas; }
  void refreshPageWindows() override;

  // ---- The layer ----
  void draw(const Rect* dirty) override;
  void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) override;
  // The context menu at the logical point (GraphicEditor).
  virtual void showContextMenu(const PointF* point) = 0;
  // The metadata display's show-crowd-level flag := not its value (GraphicEditor).
  virtual void toggleCrowdLevelDisplay() = 0;

  // ---- What the plug-in core sets ----
  void setConfigurationCallback(ConfigurationCallback* callback) { m_configurationCallback = callback; }
  ConfigurationCallback* configurationCallback() const { return m_configurationCallback; }
  void setCalibEditor(GraphicPlane* editor) { m_calibEditor = editor; }
  void setBlockEditor(C_BlockEditor* editor) { m_blockEditor = editor; }
  // The host's property-panel parent, which hears of the selection.
  void setOwnerWindow(HWND window) { setSelectionWindow(window); }
  // With a builder the editor emits into the host's scene graph instead of drawing with GDI+.
  void setBuilder(SG::Builder4* builder) { m_builder = builder; }
  SG::Builder4* builder() const { return m_builder; }
  // How the rule-script editor window is made (a recording stand-in until the real window is
  // wired in); null opens none.
  void setRuleEditorFactory(RuleEditorFactory factory) { m_ruleEditorFactory = factory; }

  // ---- Configuration and script (overlays and configuration) ----
  // Re-reads the configuration's crowd fields and masks when they changed and applies the
  // shared document; false without a canvas or an owner, and false (after applying it) when
  // its text does not parse where the document applied before did.
  virtual bool updateFromConfiguration();
  // Brings the overlays in step with a new document (new, changed and removed items);
  // `fromRuleEditor` marks a document that the rule editor sent, which is not handed back to it.
  // Nothing happens when its compressed script does not fit the stored-script limit.
  void applyGeometryChanges(const RuleScriptDocument& document, bool fromRuleEditor) override;
  // The first overlay with that kind and id; null for none.
  GraphicObject* findOverlay(std::uint32_t kind, std::uint32_t id) const;
  GO_DetectorBase* findDetector(std::uint32_t kind, std::uint32_t id) const;
  // The ids of the overlays of the kind, ascending, the rest of the array 0; *count is the
  // capacity on entry and the number found on return. False (count left, the first ids in list
  // order written) when there are more than the capacity.
  bool getOverlayIds(std::uint32_t kind, std::uint32_t* ids, std::int32_t* count) const;
  // Overlays from a record's part: created ones go to the head of the list, bound and
  // invalidated; updates apply to the overlay of the part's id (nothing when there is none).
  void updateLineOverlay(const LineGeometry& part);
  void updateFieldOverlay(const FieldGeometry& part);
  void updateRouteOverlay(const RouteGeometry& part);
  void updateCounterOverlay(const CounterGeometry& part);
  GO_DetectorBase* createLineOverlay(const LineGeometry& part);
  GO_DetectorBase* createFieldOverlay(const FieldGeometry& part);
  GO_DetectorBase* createRouteOverlay(const RouteGeometry& part);
  GO_DetectorBase* createCrowdFieldOverlay(const FieldGeometry& part);
  GO_DetectorBase* createCounterOverlay(const CounterGeometry& part);
  GO_SensitivePolygon* createMaskOverlay(bool sensitive);
  // Invalidates the overlay; returns the id when there is none, else 0.
  std::uint32_t invalidateOverlay(std::uint32_t id, std::uint32_t kind);
  // One more or one fewer use of the item by the task being edited; the overlays' usage masks
  // follow the document.
  void addGeometryRef(std::uint32_t id, std::uint32_t kind);
  void releaseGeometryRef(std::uint32_t id, std::uint32_t kind);
  void resetGeometryRefs(std::int32_t ownerIndex);

  // ---- Configuration overlays, dome position and edit modes ----
  void updateCrowdFieldOverlays(const ZamCrowdDensityEstimatorSettings& configuration);
  void updateMaskOverlays(const ZamPolygonList& configuration);
  // The dome position at which the geometry was drawn: each record until one with a focal
  // length, that one for good; the dome transform follows.
  void setDomePosition(const C_VCDDomeInfo& record);
  const C_VCDDomeInfo& referenceDomePosition() const { return m_reference; }
  HomoTransform* domeTransform() const { return m_domeTransform.get(); }
  // The kinds a page works with: 8 crowd fields only, 0 none, others as bits (counters never
  // created, masks drawn while the masks option is on).
  void setEditKinds(std::uint32_t bits);
  void setCrowdFieldEditMode(bool on);
  void setMaskEditMode(bool on);
  std::uint32_t interactiveKinds() const { return m_interactive; }
  std::uint32_t creatableKinds() const { return m_creatable; }
  std::uint32_t pickableKinds() const { return m_pickable; }
  std::uint32_t drawnKinds() const { return m_drawn; }
  bool isInteractive(const GraphicObject* overlay) const;
  bool isCreatable(const GraphicObject* overlay) const;
  bool isPickable(const GraphicObject* overlay) const;

  // ---- Alarm, trigger, counter and crowd-level display ----
  // Every detector whose usage mask shares a bit with the mask is in alarm from the time on.
  virtual void setAlarmState(std::uint32_t mask, Time64 time);
  // The detectors of that id (index + 1), of every kind, look triggered from the time on.
  virtual void setDetectorTriggered(std::uint32_t id, Time64 time);
  virtual void setCrowdLevels(const C_VCDCrowdDensity& record);
  // The counter whose id is the low 8 bits of `id` shows the value.
  virtual void setCounterValue(std::uint32_t id, std::uint32_t value);
  virtual void resetCounters();

  // ---- Creation, selection and deletion ----
  void select(GraphicObject* overlay);
  void clearSelection(bool notify);
  // Id 0 clears the selection; false (selection unchanged) for an id no overlay of the kind has.
  bool selectOverlay(std::uint32_t kind, std::uint32_t id);
  // index + 1 of the first selected overlay when it is of the kind (0: any), else 0.
  std::uint32_t getSelectedId(std::uint32_t kind) const;
  GraphicObject* selectedOverlay() const { return m_selection.empty() ? nullptr : m_selection.front(); }
  const std::vector<GraphicObject*>& selection() const { return m_selection; }
  GraphicObject* hitOverlay(const PointF* point, std::uint32_t kind);
  void selectAt(const PointF* point);
  // The one callback the editor notifies; a previous one is replaced without being told.
  void setCallback(SimpleCallback* callback) { m_callback = callback; }
  // Detaches and forgets the callback, when it is the one registered.
  void removeCallback(SimpleCallback* callback);
  SimpleCallback* callback() const { return m_callback; }
  FreeCounts getFreeCounts() const;
  // Default shapes for the pages, placed where no overlay's centre lies.
  GraphicObject* createField();
  bool createLine();
  bool createRoute();
  bool createCrowdField();
  bool createMask();
  // Drawing a new shape at a logical point, node by node.
  bool beginDrawing(GraphicObject* overlay, float x, float y);
  bool beginFieldAt(float x, float y);
  bool beginLineAt(float x, float y);
  bool beginRouteAt(float x, float y);
  bool beginCrowdFieldAt(float x, float y);
  bool beginMaskAt(float x, float y);
  void copy();
  void paste();
  void addInCounters();
  void deleteSelected();
  void moveSelection(std::int32_t dx, std::int32_t dy);
  // Puts the overlay at the head of the list, bound and invalidated; takes ownership.
  void addOverlay(GraphicObject* overlay);
  // Takes it out of the list (0), -1 when it is not in it; the caller owns it then.
  std::int32_t removeOverlay(GraphicObject* overlay);
  // Opens the rule-script editor window on the shared script (scrolled to the task with that
  // number when above 0), or shows the open one.
  void openRuleEditor(std::int32_t taskNumber);
  RuleEditorIfc* ruleEditor() const { return m_ruleEditor.get(); }

  // ---- What the rule editor asks back ----
  bool notifyConfigurationChanged() override;
  void deleteRuleEditor() override { m_ruleEditor.reset(); }
  RuleEditorUi* ui() const override;

  // ---- The syntax checker's reports: the editor does nothing with them ----
  void syntaxMessage(int, int, const char*) override {}
  void syntaxResult(int, int, const char*) override {}

  // ---- Mouse and messages ----
  std::int32_t pointerState() const { return m_pointerState; }
  GraphicObject* hoveredOverlay() const { return m_hovered; }
  GraphicObject* clipboard() const { return m_clipboard; }
  bool originalDataView() const { return m_originalDataView != 0; }
  // The bit of a Show command in the canvas mode, and setting it (the items and masks options
  // also set the drawn kinds).
  bool isDisplayOptionSet(std::uint32_t command) const;
  void setDisplayOption(std::uint32_t command, bool on);
  void setItemsShown(bool on);
  // The shared document and its stored script fit the limit with `extra` more bytes.
  bool scriptHasRoom(std::uint32_t extra) const;
  std::int32_t pasteStep() const { return m_pasteStep; }

 protected:
  // The algorithm classes.
  bool isSearchPlugin() const;
  bool isNormalisedVariant() const;
  bool isRestricted() const { return isNormalisedVariant() && m_interactive != kindbit::DefaultInteractive; }
  RuleScriptDocument* sharedDocument() const;
  static std::uint32_t kindBit(std::int32_t kind);
  // Tells the registered callback, or else the plug-in core.
  void notifyCallbackOr(bool configNotice);
  void notifyCallback();

  // The overlay leaves the selection, the hover pointer and the list, then is deleted.
  void discardOverlay(GraphicObject* overlay);
  void deleteList(GraphicObject*& head);
  void emptyClipboard();

  // Messages (GraphicEditorMessages.cpp).
  void onMouseMove(const PointF* point, std::int32_t x, std::int32_t y);
  void hoverAt(const PointF* point);
  void onLeftButtonDown(const PointF* point, std::int32_t x, std::int32_t y);
  void beginByClick(std::int32_t x, std::int32_t y);
  void endDrag();
  // Notes the nodes of the selected polygons at a press that may drag them; puts a noted
  // polygon's nodes back (false when none were noted for it).
  void notePressedShapes();
  bool restorePressedShape(GraphicObject* overlay);
  void onDoubleClick(std::int32_t x, std::int32_t y, WPARAM wParam);
  void onRightButtonDown(const PointF* point);
  std::int32_t handleRouteDrawing(std::uint32_t message, std::int32_t x, std::int32_t y);
  void onCommand(std::uint32_t command, std::int32_t x, std::int32_t y);
  void insertNodeAt(std::int32_t x, std::int32_t y);
  void deleteNodeAt(std::int32_t x, std::int32_t y);
  void tick();
  // A drawing that ends refused: restored from the copy saved when it began, else discarded.
  void refuseDrawing();

  // Creation (GraphicEditorCreate.cpp).
  // The placement of a default shape: the canvas's centre, or 4 units further on the diagonal
  // while an overlay's centre lies there (at random places near the edges, a bounded walk).
  std::pair<std::int32_t, std::int32_t> freeCentre();
  // The reference dome position's pan, tilt and focal length as a record's calibration values.
  void takeCalibration(std::int32_t (&values)[3]) const;
  bool commitCreated(GraphicObject* overlay, GeometryRecord& record, bool clearQuietly);
  // The note on an item that tasks use: the translated text with the quoted task names.
  std::u16string deletionText(std::uint32_t usage, const RuleScriptDocument& document) const;

  // Drawing (GraphicEditorConfigOverlays.cpp).
  void drawOverlays(bool scene);
  void afterEditModeChange();

  // One more (add) or one fewer use of the item; the usage masks of its overlays follow.
  void changeGeometryRef(std::uint32_t id, std::uint32_t kind, bool add);

  // Commit (GraphicEditorBase.cpp).
  bool commitWorkingCopy();
  void applyChange(const GeometryChange& change, std::int32_t position, const RuleScriptDocument& document);

  std::uint32_t m_interactive = kindbit::DefaultInteractive;
  std::uint32_t m_creatable = kindbit::DefaultCreatable;
  std::uint32_t m_pickable = kindbit::DefaultPickable;
  std::uint32_t m_drawn = kindbit::DefaultDrawn;
  std::vector<GraphicObject*> m_selection;
  GraphicObject* m_overlays = nullptr;
  GraphicObject* m_clipboard = nullptr;
  ConfigurationCallback* m_configurationCallback = nullptr;
  GraphicPlane* m_calibEditor = nullptr;
  C_BlockEditor* m_blockEditor = nullptr;
  std::uint8_t m_originalDataView = 0;
  std::unique_ptr<HomoTransform> m_domeTransform;
  std::int32_t m_tickCount = 0;
  std::uint8_t m_configurationEcho = 1;
  C_VCDDomeInfo m_reference{};
  RuleScriptDocument m_working;
  GraphicObject* m_hovered = nullptr;
  std::int32_t m_lastX = 0;
  std::int32_t m_lastY = 0;
  std::int32_t m_pointerState = kPointerIdle;
  std::int32_t m_pressX = 0;
  std::int32_t m_pressY = 0;
  // The nodes of the selected polygons at the press that began the drag.
  struct PressedShape {
    GraphicObject* overlay;
    std::int32_t count;
    PointF points[kPolygonCapacity];
  };
  std::vector<PressedShape> m_pressedShapes;
  std::unique_ptr<RuleEditorIfc> m_ruleEditor;
  RuleEditorFactory m_ruleEditorFactory;
  std::uint8_t m_buttonDown = 0;
  SimpleCallback* m_callback = nullptr;
  SG::Builder4* m_builder = nullptr;
  // The editor's own: the offset step of successive pastes and the permission of the current
  // press to drag.
  std::int32_t m_pasteStep = 0;
  bool m_dragAllowed = false;
  // The copy of a search area saved when its new drawing began, and the listed overlay it
  // belongs to (null when no drawing saved one).
  GraphicObject* m_drawingBackup = nullptr;
  GraphicObject* m_drawingOrigin = nullptr;
  std::minstd_rand m_random;
};
