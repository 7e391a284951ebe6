#pragma once
// DisplayVCD: the layer of the canvas that holds what the analytics engine reported about the
// last two metadata frames and draws it over the video: objects with their outlines, boxes,
// flags and letter tags, the objects' trails, the motion map and the block-tracking map, the box
// lists of flame and smoke detection, crowd levels, the alarm indicators and the dome state.
//
// The plug-in core's metadata sink hands it each decoded record (the intake operations) and
// brackets the records of a frame with startFrame and finishFrame; the refresh tick drives
// blinking, the flags, the trails, the lifetime of letter tags and the stream timeout. It draws
// with GDI+ into the canvas's back buffer, or, once setBuilderMode gave it the host's scene-graph
// builder, as nodes into that builder (then the whole canvas is invalidated after each frame and
// nothing is drawn from the tick).
//
// The display options are bits of the canvas's mode word: 0x001 outlines, 0x002 boxes, 0x008
// alarm indicators, 0x010 trails, 0x020 head detection flag, 0x040 class pictograms. All calls
// run on the host's thread under the plug-in's main lock; the display has no lock of its own.
//
// Coordinates are logical (the metadata frame's pixel grid); the canvas maps them onto the back
// buffer. The operations are spread over the files DisplayVCD*.cpp by what they draw.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "common/graphics/GraphicPlane.h"
#include "common/graphics/HomoTransform.h"
#include "common/util/Time64.h"
#include "common/vcd/config/ZAMConfigRecords.h"
#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDDetectionInfo.h"
#include "common/vcd/stream/VCDLayerRecords.h"
#include "common/vcd/stream/VCDMapRecords.h"
#include "platform/scene_graph.h"
#include "plugin_ryl/display/CellGrid.h"
#include "plugin_ryl/display/CellMapOutliner.h"
#include "plugin_ryl/display/DisplayRecords.h"
#include "plugin_ryl/display/FrameSlot.h"
#include "plugin_ryl/display/Pictograms.h"

class C_VCDObjectDecoder;

// Display options (bits of the canvas's mode word).
constexpr std::uint32_t kOptionOutlines = 0x001;
constexpr std::uint32_t kOptionBoxes = 0x002;
constexpr std::uint32_t kOptionAlarmBars = 0x008;
constexpr std::uint32_t kOptionTrails = 0x010;
constexpr std::uint32_t kOptionHeadFlag = 0x020;
constexpr std::uint32_t kOptionClass = 0x040;

// The metadata frame before a resolution is known.
constexpr std::uint32_t kDefaultFrameWidth = 176;
constexpr std::uint32_t kDefaultFrameHeight = 144;
// Ticks without a frame start before the stream counts as stopped, and after.
constexpr std::int32_t kStreamTimeoutTicks = 20;
constexpr std::int32_t kStreamStoppedTicks = 2000;
// The pick marker's countdown, renewed while the picked object is drawn.
constexpr std::int32_t kPickCountdown = 10;
// Frame time after which the flame box list is dropped (4.8 s).
constexpr Time64 kBoxListLifetime = 432000;
// Points of the outline scratch buffer (builder mode).
constexpr std::uint32_t kOutlinePoints = 2050;
// The most chain codes a shape holds (two a byte).
constexpr std::uint32_t kMaxChainCodes = 2048;
// Dome modes.
constexpr std::uint32_t kDomeNone = 0;
constexpr std::uint32_t kDomeSlowBlink = 1;
constexpr std::uint32_t kDomeSteadyWhite = 2;
constexpr std::uint32_t kDomeFastBlink = 3;
constexpr std::uint32_t kDomeSteadyBlack = 4;
constexpr std::uint32_t kDomeNoPosition = 5;

// The colours of the display, read from the colour scheme once, at construction.
struct DisplayColours {
  std::uint32_t motion, alarm, flow, flowPen, trajectory, object, text, objectSelected, face;
  std::uint32_t iconForeground, iconBackground, iconPen, pickMarker, tagDark, white, black, green;
  std::uint32_t flame, smoke;
};

// The trail of one object: its centre over the last frames (metadata coordinates, oldest first)
// and the frame time at which each point was last written.
struct Track {
  std::int32_t seen = 0;  // 1 after an update in which the object was there with a valid shape
  std::vector<PointF> points;
  std::vector<Time64> times;
};

// The integer rectangle that covers the segment between two points.
Rect segmentRect(const PointF& a, const PointF& b);

class DisplayVCD : public GraphicPlane {
 public:
  DisplayVCD();
  ~DisplayVCD() override;

  // ---- The layer (virtual in this order) ----
  // Builder mode: buildFrame; else drawFrame.
  void draw(const Rect* dirty) override;
  // The refresh tick (GDI+ mode) and the placed message.
  void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) override;
  // The last step of every frame drawing; does nothing here.
  virtual void afterDraw();
  // After the intake of an object, a map or alarm flags; does nothing here.
  virtual void dataChanged();
  // One object of the current frame with GDI+.
  virtual void drawObjectOverlay(const Rect* dirty, DisplayObjectRecord& record);
  // After a frame: the letter tags of its objects and the areas of the old and new objects.
  virtual void updateObjectTags();

  // ---- Set-up ----
  // The host's builder: stored, and the shapes that repeat are built once as nodes. Null goes
  // back to GDI+ and releases them (the plug-in object's tear-down).
  void setBuilderMode(SG::Builder4* builder);
  SG::Builder4* builder() const { return m_builder; }
  // The metadata resolution; a zero width or height selects 176 x 144 (the first value is not
  // used).
  virtual void setResolution(std::uint32_t value, std::uint16_t width, std::uint16_t height);
  void setColourMode(std::uint32_t mode) { m_colourMode = mode; }
  // The dome marking: the dome state icon (its repaint on a change, its scene-graph form) and,
  // in builder mode, the selected look of marked objects. A dome record with a position sets it.
  void setDomeMarking(bool on) { m_domeMarking = on; }
  bool domeMarking() const { return m_domeMarking; }
  void setLineValue(std::uint8_t key, std::uint32_t value) { m_lineValues[key] = value; }
  void setTagLettersMode(bool on) { m_tagLetters = on; }
  bool tagLettersMode() const { return m_tagLetters; }
  // The option bit of a Show command is set in the canvas's mode word (false without a canvas).
  bool isOptionSet(std::uint32_t command) const;
  void setOptionFlag(std::uint32_t command, bool on);

  // ---- Frame lifecycle ----
  virtual void startFrame();
  virtual void finishFrame();
  // Drops the trails, the line items and the cell regions (a gap in the stream).
  virtual void clearOverlays();

  // ---- Intake ----
  // An object record with its colour (0: the object colour) and state; nothing without a canvas.
  void processObjectPacket(C_VCDBitStreamReader payload, std::uint32_t colour, std::uint8_t state);
  virtual void processObjectExtension(C_VCDBitStreamReader payload);
  virtual void processFaceObject(C_VCDBitStreamReader payload);
  virtual void setMotionMap(const MotionMapRecord& map);
  virtual void setCellMap(const BlockTrackingMapPolar& map);
  // Only with option 0x008: the indicator bars follow the flags.
  virtual void setAlarmFlags(std::uint32_t flags);
  virtual void setCrowdLevels(const C_VCDCrowdDensity& record);
  virtual void setBoxList(const C_VCDDetectionInfo& boxes);
  virtual void setSlotBoxList(const C_VCDDetectionInfo& boxes);
  // The stream's configuration element 54: its value is the id of the object the dome follows.
  virtual void setConfigInfo(const ZamConfigInfo& element);
  virtual void setDomeInfo(const C_VCDDomeInfo& record);
  // At most 32 kept.
  void setLineItems(const std::vector<LineItem>& items);
  void copyCellMap(const BlockTrackingMapPolar& map);
  void clearMotionPending() { m_motionPending = false; }

  // ---- Repaint helpers ----
  // Marks the rectangle dirty on the canvas and merges it, with a margin, into the accumulated
  // dirty rectangle; nothing without a canvas.
  void addDirtyRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  // Marks the accumulated rectangle dirty again (when not empty) and keeps it.
  void invalidateDirtyRect();
  // The GDI+ part of a frame start: the stream timeout renewed, the accumulated rectangle marked
  // dirty and emptied, a pending motion map dropped.
  void flushRepaint();
  // The GDI+ part of finishFrame on its own.
  void refresh();
  // Takes over another outliner's regions, invalidating the old and the new bounding box.
  void setCellRegions(const CellMapOutliner& outliner);
  // Marks the flag area of every flagged object of the current frame dirty.
  void invalidateObjectFlags();
  // The GDI+ form of setCellMap.
  void storeCellMap(const BlockTrackingMapPolar& map);

  // ---- Trails ----
  void updateTracks(bool invalidate);
  void tickTracks();
  // Moves every trail from the stored dome position to the new one.
  void reprojectTracks(const C_VCDDomeInfo& record);
  void drawTrails(const Rect* dirty);
  void buildTrail(std::uint32_t objectId);

  // ---- Flags ----
  void drawObjectFlag(DisplayObjectRecord& record, bool snap);
  void buildObjectFlag(DisplayObjectRecord& record, bool snap);
  // Redraws the flags of the current frame's flagged objects (the tick).
  void redrawObjectFlags(bool snap);
  // The record gets a flag: picked (which it then notes), a head, a face shape or a class.
  bool isFlagged(DisplayObjectRecord& record);
  void computeFlagAnchor(DisplayObjectRecord& record);
  void updateFlagAnchor(DisplayObjectRecord& record, bool snap);
  // Every 8th tick: each tag marks its area and counts down; expired ones go.
  void ageTags();

  // ---- Picking ----
  // The object at (x, y) of the slot by the picking rule; null when none qualifies.
  DisplayObjectRecord* findObjectAt(FrameSlot& slot, std::int32_t x, std::int32_t y);
  // The box distance of the picking rule; a point in the box counts and gives min(d, 4). A record
  // whose shape is not drawn (none decoded this frame, or not valid) is never near: INT32_MAX.
  std::int32_t distanceToBox(const DisplayObjectRecord& record, std::int32_t x, std::int32_t y,
                             std::int32_t* insideCount) const;

  // ---- Tracking map, cell regions, indicator bars and dome state ----
  void drawTrackingMap();
  void buildTrackingMap();
  void drawCellRegions();
  void buildCellRegions();
  void updateAlarmState();
  void setAlarmFlagBits(std::uint32_t flags);
  void drawAlarmStateBars(const Rect* dirty);
  void drawAlarmFlagBars(const Rect* dirty);
  void buildAlarmStateBars();
  void buildAlarmFlagBars();
  void drawDomeIcon(std::uint32_t tick);
  void buildDomeState();
  void invalidateDomeIcon();

  // ---- Outlines, boxes, texts and tags ----
  void drawObjectOutline(const DisplayObjectRecord& record);
  void buildObjectOverlay(const DisplayObjectRecord& record);
  void drawHeadBox(const DisplayObjectRecord& record);
  void drawFaceBox(const FaceEntry& entry);
  void drawListBox(const C_VCDBox* box, std::uint32_t colour);
  void buildListBox(const C_VCDBox* box, std::uint32_t colour);
  void drawText(std::int32_t x, std::int32_t y, std::uint32_t colour, const char16_t* text);
  void buildText(float x, float y, std::uint32_t colour, const char16_t* text);
  void drawTagItem(const Rect& rect, std::uint32_t colour, const char16_t* text);
  // The tag's brackets and letter for the windows of its blink length that still count; false,
  // with nothing emitted, when none counts or the tag has no size.
  bool buildTagItem(const Rect& rect, std::uint32_t colour, std::int32_t seconds, Time64 start, const char16_t* text);

  // ---- Frame drawing ----
  void drawFrame(const Rect* dirty);
  void buildFrame();
  void buildObject(DisplayObjectRecord& record);
  void buildHeadBox(const DisplayObjectRecord& record);
  void drawTags(const Rect* dirty);
  void drawFaces();
  void buildFaces();
  void buildFace(const FaceEntry& entry);
  void drawCrowdLevels();
  void buildCrowdLevels();
  void buildLineItems();
  // The tracking-map arrow of a magnitude class (1 to 3) along +x from the origin: its closed
  // outline (8 points) and its surface as a triangle strip (7 points); false for other classes.
  bool arrowShape(int kind, SG::PointF* outline, SG::PointF* surface) const;

  // ---- What the tests and the plane above read ----
  FrameSlot& currentSlot() { return m_slots[m_currentSlot]; }
  FrameSlot& previousSlot() { return m_slots[1 - m_currentSlot]; }
  std::uint32_t currentSlotIndex() const { return m_currentSlot; }
  const std::map<std::uint32_t, Track>& tracks() const { return m_tracks; }
  const std::vector<TagItem>& tags() const { return m_tags; }
  const std::vector<FaceEntry>& faces() const { return m_faces; }
  const Rect& accumulatedDirty() const { return m_dirty; }
  const DisplayColours& colours() const { return m_colours; }
  const C_VCDCrowdDensity& crowdLevels() const { return m_crowd; }
  const C_VCDDetectionInfo& boxList() const { return m_boxList; }
  const C_VCDDetectionInfo& slotBoxList() const { return m_slotBoxLists[m_currentSlot]; }
  const BlockTrackingMapPolar& trackingMap() const { return m_trackingMap; }
  const CellGrid& cellGrid() const { return m_cellGrid; }
  const CellMapOutliner& outliner() const { return m_outliner; }
  const DomeInfo& domeRecord() const { return m_domeRecord; }
  const ZamConfigInfo& configInfo() const { return m_configInfo; }
  std::uint32_t domeMode() const { return m_domeMode; }
  bool domeFlag() const { return m_domeFlag; }
  bool domeChanged() const { return m_domeChanged; }
  std::uint32_t domePenIndex() const { return m_domePenIndex; }
  std::uint32_t alarmState() const { return m_alarmState; }
  std::uint32_t alarmFlags() const { return m_alarmFlags; }
  std::int32_t streamTimeout() const { return m_streamTimeout; }
  std::uint32_t tickCount() const { return m_tickCount; }
  bool motionPending() const { return m_motionPending; }
  std::int32_t pickCountdown() const { return m_pickCountdown; }
  std::uint32_t pickedObjectId() const { return m_pickedId; }
  bool showObjectId() const { return m_showObjectId; }
  bool showCrowdLevel() const { return m_showCrowdLevel; }
  void setShowObjectId(bool on) { m_showObjectId = on; }
  void setShowCrowdLevel(bool on) { m_showCrowdLevel = on; }
  std::uint32_t frameWidth() const { return m_frameWidth; }
  std::uint32_t frameHeight() const { return m_frameHeight; }
  float scaleX() const { return m_scaleX; }
  float scaleY() const { return m_scaleY; }
  Time64 frameTime() const { return m_frameTime; }
  std::uint32_t lineItemCount() const { return m_lineItemCount; }
  const Rect& stateBarArea() const { return m_stateBars; }
  const Rect& flagBarArea() const { return m_flagBars; }

 protected:
  bool option(std::uint32_t bit) const;
  bool displayActive() const;
  bool builderMode() const { return m_builder != nullptr; }
  // A record of the current frame that is picked now (pick countdown running, same id).
  bool isPickedNow(const DisplayObjectRecord& record) const {
    return m_pickCountdown >= 0 && record.objectId == m_pickedId;
  }
  void startPick(std::uint32_t objectId) {
    m_pickCountdown = kPickCountdown;
    m_pickedId = objectId;
  }
  void cancelPick() { m_pickCountdown = -1; }

 private:
  void readColours();
  void createGdiObjects();
  void deleteGdiObjects();
  void createDomeIcon();
  void deleteDomeIcon();
  void releasePrebuilt();
  void resetDomeState();
  void dropMotionMap();
  void tick();
  void builderFrameUpdate();
  void markSegment(const PointF& a, const PointF& b);
  void markTrail(const Track& track);
  void smoothTrail(Track& track, bool invalidate);
  void expireTracks(bool invalidate);
  void updateTrack(const DisplayObjectRecord& record, std::uint32_t limit, bool invalidate);
  // Intake steps.
  void decodeObjectAttributes(C_VCDObjectDecoder& decoder, DisplayObjectRecord& record);
  // Flag drawing steps.
  void beginFlag(DisplayObjectRecord& record, bool snap, bool& picked, bool& draws);
  void drawPicture(const pictogram::Picture& picture, float ox, float oy);
  void buildPicture(const pictogram::Picture& picture, float ox, float oy);
  void addTranslated(const SG::NodeRef& node, float x, float y);
  // Prebuilt nodes.
  void prebuildTrackingArrows();
  void prebuildDomeIcons();
  void prebuildFlagPole();
  void prebuildFlagBody();
  void prebuildHeadPictogram();
  void prebuildFacePictogram();
  void prebuildPersonPictogram();
  void prebuildCarPictogram();
  void prebuildGroupPictogram();
  void prebuildBikePictogram();
  void prebuildTruckPictogram();
  void prebuildPickMarker();
  void prebuildTagLetters();
  // A pictogram node: the pennant, then the class's picture.
  SG::NodeRef buildPictogramNode(std::uint8_t objectClass);
  void addDisc(std::uint32_t colour, float x1, float y1, float x2, float y2);
  // Outline steps.
  std::uint32_t collectOutline(const DisplayObjectRecord& record);
  void buildKeyedOutline(std::uint32_t objectId, std::uint32_t colour, const SG::PointF* points, std::uint32_t count,
                         bool translateHalf);
  void buildPolyline(std::uint32_t colour, float width, const SG::PointF* points, std::uint32_t count);
  void drawBox(const DisplayObjectRecord& record);
  void buildBox(const DisplayObjectRecord& record, float x1, float y1, float x2, float y2);
  void updateObjectTagsGdi();
  void updateObjectTagsBuilder();
  void drawObjects(const Rect* dirty, bool builder);
  // The rectangle over an object's box grown by one unit (the tags' area).
  Rect tagArea(const DisplayObjectRecord& record, bool rounded) const;
  void pruneTags();
  bool blinkSecondCounts(Time64 n, Time64 start, Time64 k) const;
  void buildBars(const Rect& area, std::uint32_t bits, int count);
  void drawBars(const Rect* dirty, const Rect& area, std::uint32_t bits, int count);
  SG::NodeRef animationFrame(std::uint32_t index) const;

 protected:
  // Shared with the live plane.
  ZamConfigInfo m_configInfo{};
  std::int32_t m_pickCountdown = -1;
  std::uint32_t m_pickedId = 0;
  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
  std::uint32_t m_currentSlot = 0;
  FrameSlot m_slots[2];

 private:
  std::vector<FaceEntry> m_faces;  // ordered by id; emptied at each frame start
  Rect m_dirty{};
  bool m_showObjectId = false;
  bool m_showCrowdLevel = false;
  bool m_domeMarking = false;
  std::uint32_t m_colourMode = 0;
  SG::Builder4* m_builder = nullptr;
  std::uint32_t m_frameWidth = kDefaultFrameWidth;
  std::uint32_t m_frameHeight = kDefaultFrameHeight;
  // GDI+ objects, made once; a failed one stays null.
  GpSolidFill* m_pickBrush = nullptr;
  GpSolidFill* m_iconBackBrush = nullptr;
  GpSolidFill* m_iconForeBrush = nullptr;
  GpPen* m_iconPen = nullptr;
  GpFont* m_font = nullptr;
  GpSolidFill* m_domeBrush = nullptr;
  GpPen* m_domePens[2] = {nullptr, nullptr};
  std::uint32_t m_domePenIndex = 0;
  GpPath* m_domePath = nullptr;
  GpSolidFill* m_flowBrush = nullptr;
  GpPen* m_flowPen = nullptr;
  GpPen* m_flagPen = nullptr;
  std::uint32_t m_lineItemCount = 0;
  LineItem m_lineItems[32];
  std::array<std::uint32_t, 256> m_lineValues{};
  Rect m_stateBars{};
  Rect m_flagBars{};
  std::uint32_t m_alarmState = 0;
  std::int32_t m_streamTimeout = kStreamTimeoutTicks;
  std::uint32_t m_tickCount = 0;
  bool m_domeChanged = false;
  DisplayColours m_colours{};
  C_VCDCrowdDensity m_crowd{};
  std::uint32_t m_domeMode = kDomeNone;
  bool m_domeFlag = false;
  Time64 m_domeTime = 0;
  Time64 m_animationAnchor = 0;
  bool m_anchorSlow = false;
  bool m_anchorFast = false;
  std::map<std::uint32_t, Track> m_tracks;
  std::vector<TagItem> m_tags;
  std::uint32_t m_alarmFlags = 0;
  Time64 m_frameTime = 0;
  std::uint8_t m_motionCells[kVcdMapCells] = {};
  CellGrid m_cellGrid;
  bool m_motionPending = false;
  CellMapOutliner m_outliner;
  BlockTrackingMapPolar m_trackingMap;
  // Prebuilt nodes: the six tracking arrows (class 1 to 3, then masked), the ten dome icon
  // variants and twelve animation frames, the flag's ten, the six tag letters.
  SG::NodeRef m_arrowNodes[6];
  SG::NodeRef m_domeNodes[10];
  SG::NodeRef m_domeFrames[12];
  SG::NodeRef m_poleNode, m_pennantNode, m_headNode, m_faceNode, m_personNode, m_carNode, m_groupNode,
      m_bikeNode, m_truckNode, m_pickNode;
  SG::NodeRef m_letterNodes[6];
  bool m_tagLetters = false;
  DomeInfo m_domeRecord;
  Time64 m_boxListTime = 0;
  C_VCDDetectionInfo m_boxList;
  C_VCDDetectionInfo m_slotBoxLists[2];
  HomoTransform m_domeTransform;
  SG::PointF m_outlinePoints[kOutlinePoints];
  // The GDI+ outline: the start point, a point a chain step and the closed polygon.
  PointF m_gdiPoints[1 + kMaxChainCodes + kVcdShapeMaxPoints + 1];
};
