// The world state of one metadata stream: the tracked objects and faces at the current frame,
// the stream's maps, alarm flags and time base, and the configured geometric primitives and
// counters.
//
// It is fed packet by packet through its C_VCDSink side (it decodes the metadata itself) or
// record by record through I_VCDFillWorldState (the forensic unzipper), read through
// I_VCDReadWorldState and queried through C_VCDGeometryComponentIfc. Everything it notices is
// raised as a C_EventZAM through its event source; the class is used as
// C_SingleEventCallback<C_VCDWorldState, Target>, which delivers those events to one target.
//
// Everything is allocated at construction: maps, state blocks, the primitive store and the
// decoders; nothing per packet.
#pragma once

#include <cstdint>
#include <memory>

#include "common/evtmgr/ZamTypes.h"
#include "common/pipeline/EventForwarder.h"
#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/rule_engine/world_state/EventEngineOperator.h"
#include "common/rule_engine/world_state/VCDFillWorldState.h"
#include "common/rule_engine/world_state/VCDObjectMap.h"
#include "common/rule_engine/world_state/VCDObjectState.h"
#include "common/rule_engine/world_state/VCDPrimitiveStore.h"
#include "common/rule_engine/world_state/VCDReadWorldState.h"
#include "common/rule_engine/world_state/VCDWorldStateCounters.h"
#include "common/rule_engine/world_state/VCDWorldStateTasks.h"
#include "common/vcd/config/ZAMConfigRecords.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "common/vcd/stream/VCDFaceObjectDecoder.h"
#include "common/vcd/stream/VCDLayerDecoder_RTP.h"
#include "common/vcd/stream/VCDLayerRecords.h"
#include "common/vcd/stream/VCDMapRecords.h"
#include "common/vcd/stream/VCDObjectDecoder.h"
#include "common/vcd/stream/VCDObjectExtensionDecoder.h"
#include "common/vcd/stream/VCDTags.h"

// These types stay incomplete here, although unique_ptr members own some of them. The constructor
// and destructor must therefore be defined in a source file that includes the full types; a
// defaulted destructor in this header would not compile for its users.
class C_ZAMConfigDecoder;
class C_VCDPlaneHomography;
class C_VCDHSVHistogramConversion;
class C_SimplexEMD;
class C_VCDRegionDetector;
class C_VCDLoiteringDetector;
class C_VCDHSVDetector;
class C_VCDFlowDetector;
class C_VCDCrowdDensityEstimator;
class C_VCDMotionDetector;
class C_VCDBestFaceDetector;

// Capacities and limits of the world state.
constexpr std::uint32_t kWorldStateObjectCapacity = 128;
// Smaller than the number of state blocks, so the upper half of the face block buffer has no
// record that uses it.
constexpr std::uint32_t kWorldStateFaceCapacity = 64;
// Must not fall below the capacity of either map, because a record's slot index picks its block.
// Each of the two buffers takes 128 * 512 = 65536 bytes.
constexpr std::uint32_t kWorldStateStateBlocks = 128;   // per-object state blocks (objects, faces)
// The state of all primitives for one record shares one block. A route primitive, for example,
// needs 40 bytes of it, so twelve of them would take 480.
constexpr std::uint32_t kWorldStateStateBlockSize = 512;
constexpr std::uint32_t kWorldStateStoredBytes = 4000;  // stored geometry and script text
constexpr std::uint16_t kWorldStateDefaultWidth = 176;
constexpr std::uint16_t kWorldStateDefaultHeight = 144;
// One second at the 90 kHz clock.
constexpr std::uint32_t kWorldStateObjectTimeout = 90000;  // ticks unseen before removal
// About 5.6 ms at 90 kHz, far less than a usual frame interval (3600 ticks at 25 frames a second).
// In effect a record is current only when the present frame brought it an entry.
constexpr std::uint32_t kWorldStateCurrentTicks = 500;     // "current": seen this recently
constexpr std::uint8_t kWorldStateNoProfile = 255;
// Primitive ids that the per-kind tables hold.
constexpr std::uint32_t kWorldStateMaxAreaId = 32;
constexpr std::uint32_t kWorldStateMaxLoiteringId = 32;
constexpr std::uint32_t kWorldStateMaxColourId = 32;
constexpr std::uint32_t kWorldStateMaxFlowId = 32;
constexpr std::uint32_t kWorldStateMaxCrowdId = 16;
constexpr std::uint32_t kWorldStateMaxMotionId = 32;
constexpr std::uint32_t kWorldStateMaxBestFaceId = 16;

// World-state event ids (kind << 16; further kinds are in EventKinds.h).
constexpr std::uint32_t kWorldStateIdledEvent = 0x40000;
// The kind sits in the upper half: 0x50000 is kind 5 and 0x120000 is kind 18. The lower half is
// left for an index.
constexpr std::uint32_t kWorldStateRemovedEvent = 0x50000;
constexpr std::uint32_t kWorldStateMergeEvent = 0x60000;
constexpr std::uint32_t kWorldStateSplitEvent = 0x70000;
constexpr std::uint32_t kWorldStateAppearedEvent = 0x90000;
constexpr std::uint32_t kWorldStateDisappearedEvent = 0xA0000;
constexpr std::uint32_t kWorldStateBestFaceEvent = 0xB0000;
constexpr std::uint32_t kWorldStateFaceAppearedEvent = 0xC0000;
constexpr std::uint32_t kWorldStateStartedEvent = 0x120000;
constexpr std::uint32_t kWorldStatePlacedEvent = 0x130000;
constexpr std::uint32_t kWorldStateStoppedEvent = 0x140000;
constexpr std::uint32_t kWorldStateTakenEvent = 0x150000;
constexpr std::uint32_t kWorldStateObjectStateEvent = 0x800000;  // + n
constexpr std::uint32_t kWorldStateSimpleStateEvent = 0x810000;  // + n
// The base already contains the 1, so bit 0 raises 0x860001 and bit 15 raises 0x860010. Sixteen
// bits are reported.
constexpr std::uint32_t kWorldStateAlarmFlagEvent = 0x860001;    // + bit

// One object serves three interfaces over the same members: the filler writes records and maps,
// the readers look at them and the conditions query them. A user creates the maps, configures, and
// then repeats startFrame, filling and endFrame. The inherited C_ZamTypes holds the analysis kinds
// and is separate from m_requestedTypes.
class C_VCDWorldState : public I_VCDFillWorldState,
                        public I_VCDReadWorldState,
                        public C_VCDGeometryComponentIfc,
                        public C_EventForwarder,
                        public C_ZamTypes {
 public:
  C_VCDWorldState();
  // A copy would be wrong as well as costly: the geometry writer is bound to this object's own
  // m_storedGeometry, the layer decoder to its reassembly buffer, and the slots point into its
  // store.
  C_VCDWorldState(const C_VCDWorldState&) = delete;
  C_VCDWorldState& operator=(const C_VCDWorldState&) = delete;
  ~C_VCDWorldState() override;

  // All parts were created at construction.
  bool isValid() const;

  // ---------------------------------------------------------------- owner's operations
  // Allocates the object map (128 records) and / or the face map (64 records); without them
  // every record creation fails. False when an allocation fails.
  bool createMaps(bool objects, bool faces);
  // The event engine that gets the frame, time and configuration commands (not owned).
  void setEventEngine(I_EventEngineOperator* engine) { m_eventEngine = engine; }
  // Null until an engine is set; command() tests for that before each call.
  I_EventEngineOperator* getEventEngine() const { return m_eventEngine; }
  // Configuration reset, run before every configure: the primitives destroyed, tables, masks,
  // counters and task records cleared, stored geometry rewound. The analysis kinds and the
  // stored script text stay.
  void resetConfiguration();
  // Stream reset: lengths, flags and maps zeroed, every record removed (no events), the layer
  // decoder reset.
  void resetState();
  // Sets the image size (and the calibration's image centre); a size of 0 is ignored.
  void setImageSize(std::uint16_t width, std::uint16_t height);
  // Writes the diagnostic lines of the world state into the buffer (at most size bytes, always
  // terminated); the characters written.
  int print(char* buffer, std::uint32_t size);

  // State that the rule-engine wrappers read.
  std::uint32_t getStreamAlarmFlags() const { return m_streamAlarmFlags; }
  std::uint32_t getEventStateLength() const { return m_eventStateLength; }
  std::uint32_t getAlarmFlagsLength() const { return m_alarmFlagsLength; }
  std::uint32_t getObjectStateMask() const { return m_objectStateMask; }
  std::uint32_t getSimpleStates() const { return m_simpleStates; }
  std::uint32_t getSimpleStateMask() const { return m_simpleStateMask; }
  bool isAutoTracker() const { return m_autoTracker != 0; }
  bool isGeometryConfigured() const { return m_geometryConfigured != 0; }
  C_VCDWorldStateCounters& counters() { return m_counters; }
  // The accepted primitive tags (headers and payloads) in order.
  const std::uint8_t* getStoredGeometry(std::uint32_t& length) const;
  // Whether the last setScriptText was refused for its length (the stored text is then empty).
  bool isScriptTextRefused() const { return m_scriptTextRefused != 0; }
  // Unlike blockTrackingMapBuffer, this does not mark the map as present, so startFrame would not
  // clear cells written through it.
  BlockTrackingMapPolar& blockTrackingMap() { return m_blockMap; }
  const C_VCDCrowdDensity& crowdDensityTable() const { return m_crowd; }
  const ZamCrowdDensityEstimatorSettings& crowdDensitySettings() const { return m_crowdSettings; }
  // Dereferences without a test, so it may be called only once isValid() has returned true.
  C_VCDPlaneHomography& homography() { return *m_homography; }
  std::uint32_t primitiveCount() const { return m_store.count(); }
  std::uint32_t objectStateBytes() const { return m_stateBytes; }
  std::uint32_t objectCount() const { return m_objects.count(); }
  std::uint32_t faceCount() const { return m_faces.count(); }
  // The per-object state block of a record of either map; null for another record.
  std::uint8_t* stateBlock(const C_VCDObjectState* record);

  // ---------------------------------------------------------------- C_VCDSink
  // Decodes one RTP packet and releases it.
  void processVCDPacket(C_VCDPacket* packet) override;

  // ---------------------------------------------------------------- I_VCDFillWorldState
  void startFrame() override;
  // Raises the events of the frame, evaluates objects, then faces, then the frame primitives, and
  // removes expired records last. Pointers to records should not be kept across this call.
  void endFrame() override;
  MotionMapRecord* motionMapBuffer() override;
  BlockTrackingMapPolar* blockTrackingMapBuffer() override;
  // The crowd record has no presence flag and startFrame does not clear it. Its values last from
  // frame to frame until they are overwritten or resetState runs.
  C_VCDCrowdDensity* crowdDensityRecord() override { return &m_crowd; }
  // With create false this is a plain lookup that returns null for an unknown id. With create true
  // null means that no record could be allocated.
  C_VCDObjectState* findOrCreateObject(std::uint32_t id, bool create) override;
  // Does not look for an existing record with this id first; findOrCreateObject does that.
  C_VCDObjectState* createObject(std::uint32_t id) override;
  C_VCDObjectState* findOrCreateFace(std::uint32_t id) override;
  C_VCDObjectState* createFace(std::uint32_t id) override;
  void evaluateObject(std::uint32_t id) override;
  // Calling this counts as giving flags, even when the value is left at 0. startFrame presets the
  // value to 0, so the caller may set single bits.
  std::uint32_t* alarmFlagsBuffer() override;
  void setObjectRecordCount(std::uint32_t count) override { m_frameObjects = count; }
  // Gives access to the same counter that setObjectRecordCount writes, for a filler that reads its
  // values straight into place.
  std::uint32_t* objectRecordCount() override { return &m_frameObjects; }
  void setFaceRecordCount(std::uint32_t count) override { m_frameFaces = count; }
  std::uint32_t* faceRecordCount() override { return &m_frameFaces; }
  // Writing through this pointer changes the frame time without telling the event engine.
  // setSyncInfo also sends the time command.
  std::uint32_t* frameTimeBuffer() override { return &m_frameTime; }
  void setSyncInfo(std::uint32_t rtpTime, std::uint32_t syncRtpTime, std::int64_t syncUtc) override;
  void raiseObjectEvent(std::uint32_t time, std::uint32_t eventId, std::uint32_t objectId,
                        std::uint32_t value, std::int32_t left, std::int32_t top,
                        std::int32_t right, std::int32_t bottom) override;
  bool getRulesConfigured() override { return m_rulesConfigured != 0; }
  // resetConfiguration sets this back to false, so it has to be set again after each
  // configuration.
  void setRulesConfigured(bool configured) override { m_rulesConfigured = configured ? 1 : 0; }

  // ---------------------------------------------------------------- I_VCDReadWorldState
  std::int64_t getSyncUtc() override { return m_syncUtc; }
  std::uint32_t getSyncRtpTime() override { return m_syncRtpTime; }
  std::uint32_t getCurrentFrameTime() override { return m_frameTime; }
  std::int64_t getCurrentUtc() override;
  std::uint32_t getTorvexConfig() override { return m_torvexConfig; }
  std::uint8_t getProfileId() override { return m_profileId; }
  const char* getTaskName(std::uint32_t n) override { return m_tasks.getTaskName(n); }
  std::uint32_t getTaskType(std::uint32_t n) override { return m_tasks.getTaskType(n); }
  const C_VCDTaskRecord* getTaskRecord(std::uint32_t n) override { return m_tasks.getTaskRecord(n); }
  // The walk covers every record in the map, including objects not seen in this frame; filter with
  // isObjectCurrent where that matters.
  C_VCDObjectState* firstObject() override { return m_objects.first(); }
  // Returns null for a face or for a pointer that the object map does not hold, so a walk ends
  // there. Fetch the next record before doing anything that can remove the present one.
  C_VCDObjectState* nextObject(const C_VCDObjectState* object) override;
  bool isObjectCurrent(const C_VCDObjectState* object) override;
  bool readCounterValues(std::uint8_t* buffer, std::uint32_t& size) override {
    return m_counters.readCounterValues(buffer, size);
  }
  std::uint32_t getImageWidth() override { return m_width; }
  std::uint32_t getImageHeight() override { return m_height; }
  C_VCDObjectState* findObject(std::uint32_t id) override;
  // Not null when the frame has no motion map: the cells are then simply 0, because startFrame has
  // cleared the last map.
  const MotionMapRecord* readMotionMap() override { return &m_motionMap; }
  const BlockTrackingMapPolar* readBlockTrackingMap() override { return &m_blockMap; }

  // ---------------------------------------------------------------- C_VCDGeometryComponentIfc
  bool configure(const std::uint8_t* data, std::uint32_t length) override;
  // The same value as getCurrentFrameTime, offered under the name that the geometry interface
  // uses.
  std::uint32_t getCurrentTime() override { return m_frameTime; }
  C_VCDObjectState* getFace(std::uint32_t id) override;
  C_VCDObjectState* firstFace() override { return m_faces.first(); }
  // Accepts records of both maps and stays within the map of the record given: objects lead to
  // objects and faces to faces.
  C_VCDObjectState* nextRecord(const C_VCDObjectState* record) override;

  std::uint32_t firstArea() override;
  std::uint32_t nextArea(std::uint32_t id) override;
  bool areaExists(std::uint32_t id) override;
  bool isPointInArea(std::uint32_t id, std::int32_t x, std::int32_t y) override;
  bool isBoxIntersectingArea(std::uint32_t id, std::int32_t left, std::int32_t top,
                             std::int32_t right, std::int32_t bottom) override;
  bool isBoxCoveredByArea(std::uint32_t id, std::int32_t left, std::int32_t top,
                          std::int32_t right, std::int32_t bottom) override;
  std::uint32_t firstColour() override;
  std::uint32_t nextColour(std::uint32_t id) override;
  bool colourExists(std::uint32_t id) override;
  void setObjectStateMask(std::uint32_t mask) override { m_objectStateMask = mask; }
  void setSimpleState(std::uint32_t n, bool on) override;
  bool getSimpleState(std::uint32_t n) override;
  std::uint32_t firstMotion() override;
  std::uint32_t nextMotion(std::uint32_t id) override;
  bool motionExists(std::uint32_t id) override;
  bool motionState(std::uint32_t id) override;
  // Hands out the cells for reading. It does not set m_motionMapPresent, so a change made through
  // it would outlast the next startFrame.
  std::uint8_t* getMotionMap() override { return m_motionMap.cells; }
  std::uint32_t firstFlow() override;
  std::uint32_t nextFlow(std::uint32_t id) override;
  bool flowExists(std::uint32_t id) override;
  bool flowState(std::uint32_t id) override;
  bool getFlowValues(std::uint32_t id, std::uint32_t* out, std::uint32_t count) override;
  bool getAreaValue(std::uint32_t id, std::uint32_t* out) override;
  std::uint32_t firstCrowd() override;
  std::uint32_t nextCrowd(std::uint32_t id) override;
  bool crowdExists(std::uint32_t id) override;
  bool crowdState(std::uint32_t id) override;
  std::uint8_t crowdLevel(std::uint32_t id) override;
  void setSimpleStateMask(std::uint32_t mask) override { m_simpleStateMask = mask; }
  std::uint32_t getObjectId(const C_VCDObjectState* object) override;
  bool isObjectInArea(std::uint32_t id, const C_VCDObjectState* object) override;
  bool isFaceInArea(std::uint32_t id, const C_VCDObjectState* face) override;
  bool isLoitering(std::uint32_t id, const C_VCDObjectState* object) override;
  void setObjectState(C_VCDObjectState* object, std::uint32_t n, bool on) override;
  bool getObjectState(const C_VCDObjectState* object, std::uint32_t n) override;
  bool getPreviousObjectState(const C_VCDObjectState* object, std::uint32_t n) override;
  float getDirection(const C_VCDObjectState* object) override;
  float getVelocity(const C_VCDObjectState* object) override;
  float getAspectRatio(const C_VCDObjectState* object) override;
  float getObjectSize(const C_VCDObjectState* object) override;
  std::uint32_t getResolution(const C_VCDObjectState* object) override;
  float getCertainty(const C_VCDObjectState* object) override;
  std::int32_t getFaceWidth(const C_VCDObjectState* object) override;
  std::int32_t getMaxFaceWidth(const C_VCDObjectState* object) override;
  std::uint32_t getAreaParameter(std::uint32_t id) override;
  bool isObjectOfColour(std::uint32_t id, const C_VCDObjectState* object) override;
  const std::uint8_t* getHistogram(const C_VCDObjectState* object) override;
  bool hsvToBin(std::uint32_t hue, std::uint32_t saturation, std::uint32_t value,
                std::uint32_t& bin) override;
  bool binToHsv(std::uint32_t bin, std::uint32_t& hue, std::uint32_t& saturation,
                std::uint32_t& value) override;
  bool isSimilarToColour(std::uint32_t index, const std::uint8_t* histogram) override;
  bool hasDirection(const C_VCDObjectState* object) override;
  bool hasVelocity(const C_VCDObjectState* object) override;
  bool hasAspectRatio(const C_VCDObjectState* object) override;
  bool hasObjectSize(const C_VCDObjectState* object) override;
  bool hasColor(const C_VCDObjectState* object) override;
  bool hasFace(const C_VCDObjectState* object) override;
  bool hadFace(const C_VCDObjectState* object) override;
  bool hasClass(const C_VCDObjectState* object, std::uint32_t mask) override;
  bool hadClass(const C_VCDObjectState* object, std::uint32_t mask) override;
  std::int32_t getLeft(const C_VCDObjectState* object) override;
  std::int32_t getRight(const C_VCDObjectState* object) override;
  std::int32_t getTop(const C_VCDObjectState* object) override;
  std::int32_t getBottom(const C_VCDObjectState* object) override;
  // A count of its own, not the size of the map, which can also hold objects that are no longer
  // seen and wait for their timeout.
  std::uint32_t getObjectsOnScreen() override { return m_objectsSeen; }
  bool getVideoError(std::uint32_t n) override;
  std::uint32_t taskExists(std::uint32_t n) override { return m_tasks.taskExists(n); }
  std::uint32_t firstTask() override { return m_tasks.firstTask(); }
  std::uint32_t nextTask(std::uint32_t n) override { return m_tasks.nextTask(n); }
  // Static in the task class, so the answer depends on the number alone and not on which tasks are
  // configured.
  std::uint32_t validTask(std::uint32_t n) override { return C_VCDWorldStateTasks::validTask(n); }
  void setTaskName(std::uint32_t n, const char* text) override { m_tasks.setTaskName(n, text); }
  void setTaskType(std::uint32_t n, std::uint32_t value) override { m_tasks.setTaskType(n, value); }
  void setTaskKind(std::uint32_t n, std::uint32_t value) override { m_tasks.setTaskKind(n, value); }
  std::uint32_t getTaskKind(std::uint32_t n) override { return m_tasks.getTaskKind(n); }
  void requestFaces() override;
  void requestClasses() override;
  std::uint32_t getCounterValue(std::uint32_t id) override { return m_counters.getCounterValue(id); }
  void setCounterValue(std::uint32_t id, std::uint32_t value) override {
    m_counters.setCounterValue(id, value);
  }
  void resetCounters() override { m_counters.resetCounters(); }
  void setLine(std::uint32_t value) override { m_line = value; }
  std::uint8_t getAreaFlag(std::uint32_t id) override;
  void setScriptText(const char* text) override;
  const char* getScriptText() override { return m_scriptText; }
  void setZamTypes(const I_ZamTypes& types) override;

  using C_VCDGeometryComponentIfc::getTaskKind;
  using C_VCDGeometryComponentIfc::getTaskName;
  using C_VCDGeometryComponentIfc::getTaskType;
  using C_VCDGeometryComponentIfc::requestClasses;
  using C_VCDGeometryComponentIfc::setTaskKind;
  using C_VCDGeometryComponentIfc::setTaskName;
  using C_VCDGeometryComponentIfc::setTaskType;

 private:
  // One entry of the per-kind tables, which lead from a primitive id to the primitive and to its
  // place in the per-object state.
  template <class P>
  struct Slot {
    // Byte offset into a record's state block; -1 marks a slot without one, since 0 is a usable
    // offset.
    std::int32_t stateOffset = -1;
    // Not owned. The store destroys the primitive, so the slot has to be emptied whenever the
    // store is cleared.
    P* primitive = nullptr;
  };

  // Decoding road (VCDWorldStateDecode.cpp).
  void handleTag();
  void handleFrameInfo();
  void handleSyncInfo();
  void handleConfigInfo();
  void handleZamConfig(const C_VCDBitStreamReader& payload);
  void handleDeletedRecords(const C_VCDBitStreamReader& payload, bool faces);
  void endStreamFrame();
  // Records (VCDWorldStateObjects.cpp).
  C_VCDObjectState* newRecord(C_VCDMapDynamic<C_VCDObjectState>& map, std::uint32_t id);
  // Expects a record that is still in the given map. The reference must not be used afterwards.
  void removeRecord(C_VCDMapDynamic<C_VCDObjectState>& map, C_VCDObjectState& record);
  void processObjectProperties(bool extension);
  bool readObjectAttribute(C_VCDObjectDecoderIfc& decoder, C_VCDObjectState& record,
                           C_VCDTrajectoryEntry& entry, bool& shapeSeen);
  // Takes the record as const and leaves the fill flags alone; endFrame clears them after its own
  // split, merge and evaluate tests.
  void raiseRecordFlagEvents(const C_VCDObjectState& record);
  void processFaceProperties();
  void readFaceAttributes(C_VCDObjectState& face, C_VCDTrajectoryEntry& entry);
  void chooseBestFace(C_VCDObjectState& face, std::uint32_t quality, std::uint32_t score);
  void timeoutObjects();
  void timeoutFaces();
  std::uint32_t timeoutRecords(C_VCDMapDynamic<C_VCDObjectState>& map, bool faces);
  void applyAlarmFlags(std::uint32_t flags);
  // Primitive calls (VCDWorldStateObjects.cpp).
  void evaluatePrimitives(C_VCDObjectState& record, bool face);
  void initPrimitiveStates(C_VCDObjectState& record);
  // Runs as part of removeRecord, the counterpart of initPrimitiveStates in newRecord. A new way
  // to remove records should go through removeRecord so that this step is kept.
  void finishPrimitiveStates(C_VCDObjectState& record);
  void evaluateFramePrimitives();
  // The last step of startFrame, after maps and flags of the old frame are cleared.
  void resetPrimitives();
  // Configuration (VCDWorldStateConfigure.cpp).
  bool configureTag(std::uint16_t tag, const C_VCDBitStreamReader& payload);
  bool configureCamera(std::uint16_t tag, const C_VCDBitStreamReader& payload);
  bool configureImageSize(std::uint16_t tag, const C_VCDBitStreamReader& payload);
  bool configureColourConversion(const C_VCDBitStreamReader& payload);
  bool configureCrowdSettings(std::uint16_t tag, const C_VCDBitStreamReader& payload);
  bool configureCounter(const C_VCDBitStreamReader& payload);
  bool configurePrimitive(std::uint16_t tag, const C_VCDBitStreamReader& payload);
  template <class P, class... Args>
  bool addPrimitive(std::uint16_t tag, const C_VCDBitStreamReader& payload, std::uint32_t maxId, const char* idWarning, const char* addFailure,
                    const char* tagFailure, Slot<P>* table, Args&&... args);
  bool storeGeometry(std::uint16_t tag, const C_VCDBitStreamReader& payload);
  // Queries (VCDWorldStateGeometry.cpp).
  bool ownsRecord(const C_VCDObjectState* record) const;
  const std::uint8_t* stateSlice(const C_VCDObjectState* record, std::int32_t offset);
  void command(std::int32_t c);

  // Primitive store and per-object state.
  C_VCDPrimitiveStore m_store;
  // Size of the per-object state in use, printed against the block size of 512. It goes back to 0
  // together with the store, since the offsets have no meaning without their primitives.
  std::uint32_t m_stateBytes = 0;
  // Both buffers are indexed by the record's slot index, so a block passes to the next record that
  // gets the slot. newRecord therefore runs initPrimitiveStates each time.
  std::unique_ptr<std::uint8_t[]> m_objectBlocks;
  std::unique_ptr<std::uint8_t[]> m_faceBlocks;
  // All bits set, so nothing is masked out until a mask is given; resetConfiguration returns to
  // this value.
  std::uint32_t m_objectStateMask = 0xFFFFFFFFu;
  // Each table has one slot more than its highest id, so id 32 can index directly and needs no
  // subtraction. An id has to be checked against its limit before it is used as an index.
  Slot<C_VCDRegionDetector> m_areas[kWorldStateMaxAreaId + 1];
  Slot<C_VCDLoiteringDetector> m_loitering[kWorldStateMaxLoiteringId + 1];
  Slot<C_VCDHSVDetector> m_colours[kWorldStateMaxColourId + 1];
  Slot<C_VCDFlowDetector> m_flows[kWorldStateMaxFlowId + 1];
  Slot<C_VCDCrowdDensityEstimator> m_crowds[kWorldStateMaxCrowdId + 1];
  Slot<C_VCDMotionDetector> m_motions[kWorldStateMaxMotionId + 1];
  Slot<C_VCDBestFaceDetector> m_bestFaces[kWorldStateMaxBestFaceId + 1];
  // Frame state.
  std::uint32_t m_objectsSeen = 0;
  std::uint32_t m_facesSeen = 0;
  std::uint32_t m_eventStateLength = 0;
  std::uint32_t m_alarmFlagsLength = 0;
  // The flags applied last. applyAlarmFlags compares new flags with these, so changing them
  // elsewhere would lose or invent events.
  std::uint32_t m_streamAlarmFlags = 0;
  std::uint32_t m_simpleStates = 0;
  std::uint32_t m_simpleStateMask = 0xFFFFFFFFu;
  C_VCDWorldStateCounters m_counters;
  C_VCDWorldStateTasks m_tasks;
  // Decoding parts.
  std::unique_ptr<std::uint8_t[]> m_reassembly;
  std::unique_ptr<std::uint8_t[]> m_record;  // the current object record, walked in place
  // Works in m_reassembly, which is declared earlier and so is destroyed later than this decoder.
  C_VCDLayerDecoder_RTP m_layerDecoder;
  std::unique_ptr<C_ZAMConfigDecoder> m_configDecoder;
  C_VCDObjectDecoder m_objectDecoder;
  C_VCDObjectExtensionDecoder m_extensionDecoder;
  C_VCDFaceObjectDecoder m_faceDecoder;
  std::unique_ptr<C_VCDPlaneHomography> m_homography;
  std::unique_ptr<C_VCDHSVHistogramConversion> m_colourConversion;
  std::unique_ptr<C_SimplexEMD> m_emd;
  I_EventEngineOperator* m_eventEngine = nullptr;
  // Frame statistics.
  std::uint32_t m_framePackets = 0;
  // Written by the filler through setObjectRecordCount or through the pointer from
  // objectRecordCount.
  std::uint32_t m_frameObjects = 0;
  std::uint32_t m_frameFaces = 0;
  std::uint32_t m_maxPackets = 0;
  std::uint32_t m_maxObjects = 0;
  std::uint32_t m_maxFaces = 0;
  // Image.
  std::uint16_t m_width = kWorldStateDefaultWidth;
  std::uint16_t m_height = kWorldStateDefaultHeight;
  std::uint8_t m_sizeFromStream = 0;
  // Maps of the current frame.
  MotionMapRecord m_motionMap;
  // Set when the buffer is handed out, and read by the next startFrame to decide whether the cells
  // need clearing.
  std::uint8_t m_motionMapPresent = 0;
  BlockTrackingMapPolar m_blockMap;
  // Set while the current frame carries a flow map. The next frame's start clears the cells,
  // so they are all 0 while this is 0: the flow detectors skip the map then.
  std::uint8_t m_blockMapPresent = 0;
  C_VCDCrowdDensity m_crowd;
  // Records.
  C_VCDMapDynamic<C_VCDObjectState> m_objects;
  C_VCDMapDynamic<C_VCDObjectState> m_faces;
  // Times (90 kHz).
  std::uint32_t m_previousFrameTime = 0;
  // Wraps after 2^32 ticks, about 13.3 hours. Compare times by the signed 32-bit difference, as
  // isObjectCurrent does, and not with "<".
  std::uint32_t m_frameTime = 0;
  std::uint32_t m_syncRtpTime = 0;
  // The UTC that belongs to m_syncRtpTime, in the same 90 kHz ticks. getCurrentUtc adds the
  // distance from there to the frame time, which must stay within 2^31 ticks, about 6.6 hours.
  std::int64_t m_syncUtc = 0;
  // Tells flags given as 0 from no flags at all. Both end at 0, but given flags are applied at the
  // start of endFrame and missing ones at its end.
  std::uint8_t m_alarmFlagsGiven = 0;
  std::uint32_t m_givenAlarmFlags = 0;
  std::uint8_t m_rulesConfigured = 0;
  // Configuration.
  std::uint32_t m_torvexConfig = 0;
  std::uint8_t m_profileId = kWorldStateNoProfile;
  std::uint8_t m_autoTracker = 0;
  std::uint8_t m_geometryConfigured = 0;
  ZamCrowdDensityEstimatorSettings m_crowdSettings;
  C_ZamTypes m_requestedTypes;  // kinds the conditions asked for while the script was built
  std::uint32_t m_line = 0;
  std::uint8_t m_storedGeometry[kWorldStateStoredBytes] = {};
  // Bound to m_storedGeometry for its whole life, so rewinding it is enough to store a new
  // configuration in the same bytes.
  C_VCDBitStreamWriter m_geometryWriter;
  char m_scriptText[kWorldStateStoredBytes] = {};
  std::uint8_t m_scriptTextRefused = 0;
};
