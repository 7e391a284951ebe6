// A scripted stand-in for the world state's geometry component, for tests of the rule engine,
// the rule-language builder and their fuzz targets.
//
// It records what a compilation writes (the geometry blocks of pass 2, task records, external
// state masks, analysis kinds, the script text) and answers the conditions' queries from a
// world state that the test sets up: objects with ids, boxes, positions, the fields they are
// inside, loitering and colour answers, attributes, classes and object states; detector
// states, video errors, simple states and counters. State changes raise the world state's
// change events (0x800000 + n, 0x810000 + n), which are kept until deliverEvents hands them to
// a sink, as the live pipeline queues them until the end of the frame. Queries allocate
// nothing; objects live in a fixed table.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/evtmgr/ZamTypes.h"
#include "common/pipeline/Event.h"
#include "common/pipeline/EventKinds.h"
#include "common/pipeline/EventSink.h"
#include "common/pipeline/VCDPacket.h"
#include "common/rule_engine/VCDGeometryComponentIfc.h"

namespace ryl_test {

// One scripted object (or face). Bit n - 1 of a mask stands for id n (1..32).
struct FakeObject {
  // Marks the slot as taken; removeObject clears only this flag and leaves the other fields as
  // they were.
  bool active = false;
  std::uint32_t id = 0;
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // box (pixels)
  std::int32_t x = 0, y = 0;                              // position (barycentre)
  std::uint32_t insideFields = 0;     // fields whose region detector reports the object inside
  std::uint32_t loiteringZones = 0;   // loitering detectors whose deadline has passed
  std::uint32_t colours = 0;          // colour histograms that the object matches
  std::uint32_t objectStates = 0;     // object-state bits of this frame
  // beginFrame copies objectStates here, so the difference between the two is what changed in this
  // frame.
  std::uint32_t previousObjectStates = 0;
  bool moving = false;                // has a direction (and, without metric data, a velocity)
  bool hasAspect = true;
  bool hasColour = false;
  float direction = 0, velocity = 0, aspectRatio = 1, objectSize = 0, certainty = 0;
  // Zero means no face. The two are independent: a face that was seen and is gone needs
  // maxFaceWidth set and faceWidth 0.
  std::int32_t faceWidth = 0, maxFaceWidth = 0;
  // classBit is the present class, 0 for none; classesSeen collects the classes so far. classify
  // keeps both in step.
  std::uint32_t classBit = 0, classesSeen = 0;
  std::uint8_t histogram[192] = {};
  // Set by addObject or by the test itself; beginFrame does not move it. getObjectsOnScreen counts
  // an object only if this equals the current time.
  std::uint32_t lastSeen = 0;         // newest trajectory time

  FakeObject& box(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    left = l, top = t, right = r, bottom = b;
    // The centre is cut to whole pixels: edges 10 and 31 give 20. Set x or y after this call to
    // place them elsewhere.
    x = (l + r) / 2, y = (t + b) / 2;
    return *this;
  }
  FakeObject& inside(std::uint32_t field, bool on = true) { return setBit(insideFields, field, on); }
  FakeObject& loitering(std::uint32_t zone, bool on = true) { return setBit(loiteringZones, zone, on); }
  FakeObject& colour(std::uint32_t histogram_, bool on = true) { return setBit(colours, histogram_, on); }
  // classify(1) followed by classify(4) leaves classBit 4 and classesSeen 5, so hadClass still
  // answers for the first class.
  FakeObject& classify(std::uint32_t bit) {
    classBit = bit;
    classesSeen |= bit;
    return *this;
  }
  FakeObject& move(float directionDegrees, float speed) {
    moving = true;
    direction = directionDegrees;
    velocity = speed;
    return *this;
  }
  bool isInside(std::uint32_t field) const { return bit(insideFields, field); }

  // The range test comes first because a shift by 32 or more is undefined; id 0 and ids above 32
  // simply read as unset. Id 3 is mask 0x4.
  static bool bit(std::uint32_t mask, std::uint32_t n) { return n >= 1 && n <= 32 && ((mask >> (n - 1)) & 1u); }
  FakeObject& setBit(std::uint32_t& mask, std::uint32_t n, bool on) {
    if (n >= 1 && n <= 32) mask = on ? (mask | (1u << (n - 1))) : (mask & ~(1u << (n - 1)));
    return *this;
  }
};

// Scripting calls write masks, tables and objects; the interface answers from them, with no
// geometry of its own beyond rectangle tests. The object records it hands out are the FakeObject
// slots themselves behind a cast, so a record passed in must come from this same component.
// Configured blocks are stored but not interpreted: areas, colours and detectors exist only after
// their define or set call.
class FakeGeometryComponent : public C_VCDGeometryComponentIfc {
 public:
  static constexpr std::size_t kMaxObjects = 128;
  // The constructor reserves this much and raise stops at it, so the queue is never reallocated
  // and pointers into it hold while events are being delivered.
  static constexpr std::size_t kMaxPendingEvents = 4096;
  static constexpr std::uint32_t kMaxScriptText = 4000;

  FakeGeometryComponent() { m_pending.reserve(kMaxPendingEvents); }

  // ---------------------------------------------------------------- scripting the world state
  // Starts a frame at `time`: previous object states := current ones.
  void beginFrame(std::uint32_t time) {
    // Call this before the frame's own state changes, since states set earlier are copied as
    // previous ones. Pending events and lastSeen are left alone.
    m_time = time;
    for (FakeObject& o : m_objects)
      if (o.active) o.previousObjectStates = o.objectStates;
  }
  void setTime(std::uint32_t time) { m_time = time; }

  // Adds (or finds) the object with this id, seen now. Null when the table is full.
  FakeObject* addObject(std::uint32_t id) {
    // The first free slot is only remembered while the search goes on, since the id may still turn
    // up in a later slot.
    FakeObject* free = nullptr;
    for (FakeObject& o : m_objects) {
      // A known object comes back unchanged, with its old lastSeen.
      if (o.active && o.id == id) return &o;
      if (!o.active && free == nullptr) free = &o;
    }
    if (free == nullptr) return nullptr;
    *free = FakeObject{};
    // The slot was reset as a whole, so nothing of an object removed earlier shows through.
    free->active = true;
    free->id = id;
    free->lastSeen = m_time;
    return free;
  }
  // Pointers to the slot stay valid but will describe another object once addObject reuses it.
  void removeObject(std::uint32_t id) {
    if (FakeObject* o = object(id)) o->active = false;
  }
  FakeObject* object(std::uint32_t id) {
    for (FakeObject& o : m_objects)
      if (o.active && o.id == id) return &o;
    return nullptr;
  }
  std::size_t objectCount() const {
    std::size_t n = 0;
    for (const FakeObject& o : m_objects) n += o.active ? 1 : 0;
    return n;
  }

  // An event about an object (kind << 16 | number) at the current time, with its box.
  C_EventZAM objectEvent(std::uint32_t kind, std::uint32_t number, std::uint32_t objectId,
                         std::uint32_t value = 0) {
    C_EventZAM event(makeEventId(kind, number), m_time, m_time);
    event.setObjectId(objectId);
    event.setValue(value);
    // For an unknown id the event keeps the id but gets no box here. A negative edge wraps to a
    // large unsigned number.
    if (const FakeObject* o = object(objectId))
      event.setBox(std::uint32_t(o->left), std::uint32_t(o->top), std::uint32_t(o->right),
                   std::uint32_t(o->bottom));
    return event;
  }

  // Primitives that exist (ids 1..32).
  void defineArea(std::uint32_t id, bool on = true) { setBit(m_areas, id, on); }
  // Also defines the area. An area that was only ever defined has the rectangle 0, 0, 0, 0 and so
  // holds the single point (0, 0).
  void setAreaRect(std::uint32_t id, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    defineArea(id);
    if (id >= 1 && id <= 32) m_areaRects[id] = {l, t, r, b};
  }
  // Stores the value without defining the area; getAreaValue answers only once the area exists.
  void setAreaDebounce(std::uint32_t id, std::uint32_t ticks) { if (id <= 32) m_areaDebounce[id] = ticks; }
  void setAreaFlagByte(std::uint32_t id, std::uint8_t flag) { if (id <= 32) m_areaFlag[id] = flag; }
  void defineColour(std::uint32_t id, bool on = true) { setBit(m_colourIds, id, on); }
  void defineFlow(std::uint32_t id, bool on = true) { setBit(m_flowIds, id, on); }
  void defineMotion(std::uint32_t id, bool on = true) { setBit(m_motionIds, id, on); }
  void defineCrowd(std::uint32_t id, bool on = true) { setBit(m_crowdIds, id, on); }
  // Detector answers.
  void setFlow(std::uint32_t id, bool on) { defineFlow(id); setBit(m_flowStates, id, on); }
  // Defines the detector and sets its answer. motionState reads the answer alone, so withdrawing
  // the definition later does not clear it.
  void setMotion(std::uint32_t id, bool on) { defineMotion(id); setBit(m_motionStates, id, on); }
  // Ids 17 to 32 are stored here, but the crowd queries answer only for 1 to 16.
  void setCrowd(std::uint32_t id, bool on, std::uint8_t level = 0) {
    defineCrowd(id);
    setBit(m_crowdStates, id, on);
    if (id <= 32) m_crowdLevels[id] = level;
  }
  void setVideoError(std::uint32_t n, bool on) { setBit(m_videoErrors, n, on); }
  // Replaces the count from here on; the separate flag lets a test fix it at 0.
  void setObjectsOnScreen(std::uint32_t n) { m_onScreenOverride = n; m_onScreenSet = true; }
  void setImageSize(std::uint32_t width, std::uint32_t height) { m_width = width, m_height = height; }
  void setColourConversion(bool available) { m_colourConversion = available; }
  // Makes configure refuse blocks (a world state that cannot take the geometry).
  void refuseBlocks(bool refuse = true) { m_refuseBlocks = refuse; }

  // Hands every state-change event raised so far to `sink` (in order) and forgets them.
  void deliverEvents(C_EventSink& sink) {
    // The size is read again on each turn because a sink may change states and so raise more
    // events, which are then delivered in this same call. The sink must not keep the pointers, as
    // the queue is cleared afterwards.
    for (std::size_t i = 0; i < m_pending.size(); ++i) sink.ProcessEvent(&m_pending[i]);
    m_pending.clear();
  }
  const std::vector<C_EventZAM>& pendingEvents() const { return m_pending; }
  void clearPendingEvents() { m_pending.clear(); }

  // ---------------------------------------------------------------- what a compilation wrote
  const std::vector<std::vector<std::uint8_t>>& blocks() const { return m_blocks; }
  void clearBlocks() { m_blocks.clear(); }
  std::uint32_t objectStateMask() const { return m_objectStateMask; }
  std::uint32_t simpleStateMask() const { return m_simpleStateMask; }
  const C_ZamTypes& zamTypes() const { return m_zamTypes; }
  // Tells a compilation that passed empty types from one that passed none.
  bool zamTypesSet() const { return m_zamTypesSet; }
  int facesRequested() const { return m_facesRequested; }
  int classesRequested() const { return m_classesRequested; }
  std::uint32_t line() const { return m_line; }
  std::uint32_t simpleStates() const { return m_simpleStates; }

  // ---------------------------------------------------------------- the interface
  bool configure(const std::uint8_t* data, std::uint32_t length) override {
    // Blocks are copied in call order and never parsed; null is refused even with length 0.
    if (m_refuseBlocks || data == nullptr) return false;
    m_blocks.emplace_back(data, data + length);
    return true;
  }
  void processVCDPacket(C_VCDPacket* packet) override {
    if (packet != nullptr) packet->release();
  }
  std::uint32_t getCurrentTime() override { return m_time; }

  C_VCDObjectState* findObject(std::uint32_t id) override { return handle(object(id)); }
  C_VCDObjectState* firstObject() override { return handle(nextActive(0)); }
  C_VCDObjectState* nextObject(const C_VCDObjectState* record) override {
    const FakeObject* o = fake(record);
    // The record's place in the table is found by pointer subtraction, and the walk goes on from
    // the next slot. It therefore runs in slot order, not by id, and can continue from an object
    // removed during the walk.
    return o == nullptr ? nullptr : handle(nextActive(std::size_t(o - m_objects.data()) + 1));
  }
  bool isObjectCurrent(const C_VCDObjectState* record) override {
    const FakeObject* o = fake(record);
    // Seen at 1000, an object is current up to 1499. If the clock is set back a little before
    // lastSeen, the unsigned difference wraps to a huge number and the answer is false.
    return o != nullptr && m_time - o->lastSeen < 500;
  }
  // Faces share the object table and its ids, yet firstFace finds none, so a walk over faces ends
  // at once.
  C_VCDObjectState* getFace(std::uint32_t id) override { return findObject(id); }
  C_VCDObjectState* firstFace() override { return nullptr; }
  C_VCDObjectState* nextRecord(const C_VCDObjectState* record) override { return nextObject(record); }

  std::uint32_t firstArea() override { return firstBit(m_areas, 1); }
  // Ids ascend and 0 ends the walk; after id 32 the search starts at 33 and finds nothing.
  std::uint32_t nextArea(std::uint32_t id) override { return firstBit(m_areas, id + 1); }
  bool areaExists(std::uint32_t id) override { return FakeObject::bit(m_areas, id); }
  bool isPointInArea(std::uint32_t id, std::int32_t x, std::int32_t y) override {
    if (!areaExists(id)) return false;
    // areaExists has limited id to 1..32, so the index is valid. All four edges belong to the
    // area.
    const Rect& a = m_areaRects[id];
    return x >= a.l && x <= a.r && y >= a.t && y <= a.b;
  }
  bool isBoxIntersectingArea(std::uint32_t id, std::int32_t l, std::int32_t t, std::int32_t r,
                             std::int32_t b) override {
    if (!areaExists(id)) return false;
    const Rect& a = m_areaRects[id];
    return l <= a.r && r >= a.l && t <= a.b && b >= a.t;
  }
  bool isBoxCoveredByArea(std::uint32_t id, std::int32_t l, std::int32_t t, std::int32_t r,
                          std::int32_t b) override {
    if (!areaExists(id)) return false;
    const Rect& a = m_areaRects[id];
    return l >= a.l && r <= a.r && t >= a.t && b <= a.b;
  }

  std::uint32_t firstColour() override { return firstBit(m_colourIds, 1); }
  std::uint32_t nextColour(std::uint32_t id) override { return firstBit(m_colourIds, id + 1); }
  bool colourExists(std::uint32_t id) override { return FakeObject::bit(m_colourIds, id); }

  void setObjectStateMask(std::uint32_t mask) override { m_objectStateMask = mask; }
  void setSimpleState(std::uint32_t n, bool on) override {
    // Setting a state to what it already is raises nothing, so each event marks a change;
    // switching on and switching off raise the same event id.
    if (n < 1 || n > 32 || FakeObject::bit(m_simpleStates, n) == on) return;
    setBit(m_simpleStates, n, on);
    raise(C_EventZAM(makeEventId(kEventKindSimpleState, n), m_time, m_time));
  }
  bool getSimpleState(std::uint32_t n) override { return FakeObject::bit(m_simpleStates, n); }

  std::uint32_t firstMotion() override { return firstBit(m_motionIds, 1); }
  std::uint32_t nextMotion(std::uint32_t id) override { return firstBit(m_motionIds, id + 1); }
  bool motionExists(std::uint32_t id) override { return FakeObject::bit(m_motionIds, id); }
  bool motionState(std::uint32_t id) override { return FakeObject::bit(m_motionStates, id); }
  std::uint8_t* getMotionMap() override { return m_motionMap; }

  std::uint32_t firstFlow() override { return firstBit(m_flowIds, 1); }
  std::uint32_t nextFlow(std::uint32_t id) override { return firstBit(m_flowIds, id + 1); }
  bool flowExists(std::uint32_t id) override { return FakeObject::bit(m_flowIds, id); }
  bool flowState(std::uint32_t id) override { return FakeObject::bit(m_flowStates, id); }
  bool getFlowValues(std::uint32_t id, std::uint32_t* out, std::uint32_t count) override {
    // Exactly eight values or nothing. They are derived from the id, so values of different
    // detectors can be told apart: id 3 gives 30 to 37.
    if (count != 8 || out == nullptr || !flowExists(id)) return false;
    for (std::uint32_t i = 0; i < 8; ++i) out[i] = id * 10 + i;
    return true;
  }
  bool getAreaValue(std::uint32_t id, std::uint32_t* out) override {
    if (!areaExists(id) || out == nullptr) return false;
    *out = m_areaDebounce[id];
    return true;
  }

  // The mask keeps ids above 16 out of the walk, in line with crowdExists.
  std::uint32_t firstCrowd() override { return firstBit(m_crowdIds & 0xFFFFu, 1); }
  std::uint32_t nextCrowd(std::uint32_t id) override { return firstBit(m_crowdIds & 0xFFFFu, id + 1); }
  bool crowdExists(std::uint32_t id) override { return id <= 16 && FakeObject::bit(m_crowdIds, id); }
  bool crowdState(std::uint32_t id) override { return crowdExists(id) && FakeObject::bit(m_crowdStates, id); }
  std::uint8_t crowdLevel(std::uint32_t id) override { return crowdExists(id) ? m_crowdLevels[id] : 0; }

  void setSimpleStateMask(std::uint32_t mask) override { m_simpleStateMask = mask; }
  std::uint32_t getObjectId(const C_VCDObjectState* record) override {
    const FakeObject* o = fake(record);
    return o != nullptr ? o->id : 0;
  }
  bool isObjectInArea(std::uint32_t id, const C_VCDObjectState* record) override {
    const FakeObject* o = fake(record);
    return o != nullptr && o->isInside(id);  // scripted: no need to define the field here
  }
  bool isFaceInArea(std::uint32_t id, const C_VCDObjectState* face) override { return isObjectInArea(id, face); }
  bool isLoitering(std::uint32_t id, const C_VCDObjectState* record) override {
    const FakeObject* o = fake(record);
    return o != nullptr && FakeObject::bit(o->loiteringZones, id);
  }
  void setObjectState(C_VCDObjectState* record, std::uint32_t n, bool on) override {
    FakeObject* o = fake(record);
    if (o == nullptr || n < 1 || n > 32 || FakeObject::bit(o->objectStates, n) == on) return;
    o->setBit(o->objectStates, n, on);
    // Dated with the object's last sighting, not the current time. Like a simple state, it is
    // raised only on a change, and the mask from setObjectStateMask does not filter it.
    C_EventZAM event(makeEventId(kEventKindObjectState, n), o->lastSeen, o->lastSeen);
    event.setObjectId(o->id);
    event.setBox(std::uint32_t(o->left), std::uint32_t(o->top), std::uint32_t(o->right), std::uint32_t(o->bottom));
    raise(event);
  }
  bool getObjectState(const C_VCDObjectState* record, std::uint32_t n) override {
    const FakeObject* o = fake(record);
    return o != nullptr && FakeObject::bit(o->objectStates, n);
  }
  bool getPreviousObjectState(const C_VCDObjectState* record, std::uint32_t n) override {
    const FakeObject* o = fake(record);
    return o != nullptr && FakeObject::bit(o->previousObjectStates, n);
  }

  float getDirection(const C_VCDObjectState* r) override { return fake(r) ? fake(r)->direction : 0.0f; }
  float getVelocity(const C_VCDObjectState* r) override { return fake(r) ? fake(r)->velocity : 0.0f; }
  float getAspectRatio(const C_VCDObjectState* r) override { return fake(r) ? fake(r)->aspectRatio : 0.0f; }
  float getObjectSize(const C_VCDObjectState* r) override { return fake(r) ? fake(r)->objectSize : 0.0f; }
  std::uint32_t getResolution(const C_VCDObjectState* r) override {
    const FakeObject* o = fake(r);
    // Both edges count, hence the + 1: a box of 10..19 by 20..29 has 100 pixels, and the default
    // box has 1.
    return o == nullptr ? 0 : std::uint32_t((o->bottom - o->top + 1) * (o->right - o->left + 1));
  }
  float getCertainty(const C_VCDObjectState* r) override { return fake(r) ? fake(r)->certainty : 0.0f; }
  std::int32_t getFaceWidth(const C_VCDObjectState* r) override { return fake(r) ? fake(r)->faceWidth : 0; }
  std::int32_t getMaxFaceWidth(const C_VCDObjectState* r) override { return fake(r) ? fake(r)->maxFaceWidth : 0; }
  std::uint32_t getAreaParameter(std::uint32_t id) override {
    // Counts the objects scripted as inside; the area's rectangle and existence play no part.
    std::uint32_t n = 0;
    for (const FakeObject& o : m_objects) n += (o.active && o.isInside(id)) ? 1 : 0;
    return n;
  }
  bool isObjectOfColour(std::uint32_t id, const C_VCDObjectState* r) override {
    const FakeObject* o = fake(r);
    return o != nullptr && FakeObject::bit(o->colours, id);
  }
  const std::uint8_t* getHistogram(const C_VCDObjectState* r) override {
    FakeObject* o = fake(r);
    return o != nullptr ? o->histogram : nullptr;
  }
  // Bins as the colour grid numbers them: hue index (30-degree steps) in bits 4-7, saturation
  // and value levels (25 % steps, at most 3) in bits 2-3 and 0-1.
  bool hsvToBin(std::uint32_t hue, std::uint32_t saturation, std::uint32_t value, std::uint32_t& bin) override {
    if (!m_colourConversion || hue > 360 || saturation > 100 || value > 100) return false;
    // Hue is cut here, not rounded, so 345 gives index 11 where C_VCDHSVHistogramConversion gives
    // 0; bins of the two must not be mixed. Hue 360 wraps to 0, and 100 percent, step 4, is held
    // at 3. For example 95, 60, 100 gives 3, 2, 3, which is bin 59.
    const std::uint32_t h = (hue / 30) % 12, s = saturation / 25 > 3 ? 3 : saturation / 25,
                        v = value / 25 > 3 ? 3 : value / 25;
    bin = h << 4 | s << 2 | v;
    return true;
  }
  bool binToHsv(std::uint32_t bin, std::uint32_t& hue, std::uint32_t& saturation, std::uint32_t& value) override {
    if (!m_colourConversion || bin > 191) return false;
    // Gives the lower edge of each step, so hsvToBin returns the same bin: 59 becomes 90, 50, 75
    // and goes back to 59.
    hue = (bin >> 4) * 30, saturation = ((bin >> 2) & 3) * 25, value = (bin & 3) * 25;
    return true;
  }
  bool isSimilarToColour(std::uint32_t index, const std::uint8_t* histogram) override {
    // The index starts at 0 while colour ids start at 1. The histogram's contents are not looked
    // at.
    return histogram != nullptr && colourExists(index + 1);
  }

  bool hasDirection(const C_VCDObjectState* r) override { return fake(r) && fake(r)->moving; }
  bool hasVelocity(const C_VCDObjectState* r) override { return fake(r) && fake(r)->moving; }
  bool hasAspectRatio(const C_VCDObjectState* r) override { return fake(r) && fake(r)->hasAspect; }
  bool hasObjectSize(const C_VCDObjectState* r) override { return fake(r) && fake(r)->objectSize > 0; }
  bool hasColor(const C_VCDObjectState* r) override { return fake(r) && fake(r)->hasColour; }
  bool hasFace(const C_VCDObjectState* r) override { return fake(r) && fake(r)->faceWidth != 0; }
  bool hadFace(const C_VCDObjectState* r) override { return fake(r) && fake(r)->maxFaceWidth != 0; }
  bool hasClass(const C_VCDObjectState* r, std::uint32_t mask) override {
    const FakeObject* o = fake(r);
    if (o == nullptr) return false;
    // An unclassified object matches only an empty mask, and a classified one never does. Class
    // bit 4 matches mask 6.
    return o->classBit == 0 ? mask == 0 : (o->classBit & mask) != 0;
  }
  bool hadClass(const C_VCDObjectState* r, std::uint32_t mask) override {
    const FakeObject* o = fake(r);
    if (o == nullptr) return false;
    return o->classesSeen == 0 ? mask == 0 : (o->classesSeen & mask) != 0;
  }

  std::int32_t getLeft(const C_VCDObjectState* r) override { return fake(r) ? fake(r)->left : 0; }
  std::int32_t getRight(const C_VCDObjectState* r) override { return fake(r) ? fake(r)->right : 0; }
  std::int32_t getTop(const C_VCDObjectState* r) override { return fake(r) ? fake(r)->top : 0; }
  std::int32_t getBottom(const C_VCDObjectState* r) override { return fake(r) ? fake(r)->bottom : 0; }
  std::uint32_t getObjectsOnScreen() override {
    if (m_onScreenSet) return m_onScreenOverride;
    std::uint32_t n = 0;
    // Needs an exact match, so after beginFrame with a later time an object counts only once the
    // test has updated its lastSeen.
    for (const FakeObject& o : m_objects) n += (o.active && o.lastSeen == m_time) ? 1 : 0;
    return n;
  }
  bool getVideoError(std::uint32_t n) override { return FakeObject::bit(m_videoErrors, n); }

  // A task exists when it has a name; the result is the number itself, or 0. The number is checked
  // before it is used as an index.
  std::uint32_t taskExists(std::uint32_t n) override { return validTask(n) && n >= 1 && m_tasks[n].name[0] ? n : 0; }
  std::uint32_t firstTask() override { return nextTask(0); }
  std::uint32_t nextTask(std::uint32_t n) override {
    for (std::uint32_t i = n + 1; i <= 16; ++i)
      if (m_tasks[i].name[0] != '\0') return i;
    return 0;
  }
  std::uint32_t validTask(std::uint32_t n) override { return n <= 16 ? n : 0; }
  void setTaskName(std::uint32_t n, const char* text) override {
    if (n < 1 || n > 16) return;
    // Clearing first and copying at most 63 characters keeps the name terminated. A null text
    // removes the name and so takes the task out of the walk, while type and kind stay.
    std::memset(m_tasks[n].name, 0, sizeof m_tasks[n].name);
    if (text != nullptr) std::strncpy(m_tasks[n].name, text, sizeof m_tasks[n].name - 1);
  }
  const char* getTaskName(std::uint32_t n) override { return n >= 1 && n <= 16 ? m_tasks[n].name : ""; }
  void setTaskType(std::uint32_t n, std::uint32_t value) override { if (n >= 1 && n <= 16) m_tasks[n].type = value; }
  std::uint32_t getTaskType(std::uint32_t n) override { return n >= 1 && n <= 16 ? m_tasks[n].type : 0; }
  void setTaskKind(std::uint32_t n, std::uint32_t value) override { if (n >= 1 && n <= 16) m_tasks[n].kind = value; }
  std::uint32_t getTaskKind(std::uint32_t n) override { return n >= 1 && n <= 16 ? m_tasks[n].kind : 0; }

  void requestFaces() override { ++m_facesRequested; }
  void requestClasses() override { ++m_classesRequested; }

  std::uint32_t getCounterValue(std::uint32_t id) override { return id >= 1 && id <= 32 ? m_counters[id] : 0; }
  void setCounterValue(std::uint32_t id, std::uint32_t value) override { if (id >= 1 && id <= 32) m_counters[id] = value; }
  void resetCounters() override { m_counters.fill(0); }
  void setLine(std::uint32_t value) override { m_line = value; }
  std::uint32_t getImageWidth() override { return m_width; }
  std::uint32_t getImageHeight() override { return m_height; }
  std::uint8_t getAreaFlag(std::uint32_t id) override { return areaExists(id) ? m_areaFlag[id] : 0; }
  // Null empties the text; one of kMaxScriptText characters or more is ignored and the former text
  // stays.
  void setScriptText(const char* text) override {
    if (text == nullptr) m_script.clear();
    else if (std::strlen(text) < kMaxScriptText) m_script = text;
  }
  const char* getScriptText() override { return m_script.c_str(); }
  void setZamTypes(const I_ZamTypes& types) override {
    m_zamTypes.copyFrom(types);
    m_zamTypesSet = true;
  }

 private:
  struct Rect {
    std::int32_t l = 0, t = 0, r = 0, b = 0;
  };
  struct Task {
    char name[64] = {};
    std::uint32_t type = 0;
    std::uint32_t kind = 0;
  };

  static C_VCDObjectState* handle(FakeObject* o) { return reinterpret_cast<C_VCDObjectState*>(o); }
  // The interface passes const records, but the table behind them is not const, so writing through
  // the result is allowed. Null stays null, which the callers test for.
  static FakeObject* fake(const C_VCDObjectState* r) {
    return const_cast<FakeObject*>(reinterpret_cast<const FakeObject*>(r));
  }
  FakeObject* nextActive(std::size_t from) {
    for (std::size_t i = from; i < m_objects.size(); ++i)
      if (m_objects[i].active) return &m_objects[i];
    return nullptr;
  }
  static void setBit(std::uint32_t& mask, std::uint32_t n, bool on) {
    if (n >= 1 && n <= 32) mask = on ? (mask | (1u << (n - 1))) : (mask & ~(1u << (n - 1)));
  }
  static std::uint32_t firstBit(std::uint32_t mask, std::uint32_t from) {
    // An id of 0xFFFFFFFF wraps to 0 in the functions that pass id + 1 and is lifted to 1 here, so
    // the walk starts over.
    for (std::uint32_t n = from < 1 ? 1 : from; n <= 32; ++n)
      if (FakeObject::bit(mask, n)) return n;
    return 0;
  }
  void raise(const C_EventZAM& event) {
    // Beyond the limit the event is dropped, though the state has changed.
    if (m_pending.size() < kMaxPendingEvents) m_pending.push_back(event);
  }

  // A fixed table: slots never move, so FakeObject pointers and records stay valid for the life of
  // the component.
  std::array<FakeObject, kMaxObjects> m_objects{};
  std::uint32_t m_time = 0;
  std::uint32_t m_areas = 0, m_colourIds = 0, m_flowIds = 0, m_motionIds = 0, m_crowdIds = 0;
  std::uint32_t m_flowStates = 0, m_motionStates = 0, m_crowdStates = 0, m_videoErrors = 0;
  // These tables have 33 places because ids index them directly; place 0 answers no query.
  std::array<Rect, 33> m_areaRects{};
  std::array<std::uint32_t, 33> m_areaDebounce{};
  std::array<std::uint8_t, 33> m_areaFlag{};
  std::array<std::uint8_t, 33> m_crowdLevels{};
  std::uint32_t m_simpleStates = 0;
  // All bits are set until setObjectStateMask or setSimpleStateMask writes its own mask.
  std::uint32_t m_objectStateMask = 0xFFFFFFFFu, m_simpleStateMask = 0xFFFFFFFFu;
  std::array<std::uint32_t, 33> m_counters{};
  std::array<Task, 17> m_tasks{};
  std::uint32_t m_onScreenOverride = 0;
  bool m_onScreenSet = false;
  std::uint32_t m_width = 176, m_height = 144;
  std::uint32_t m_line = 0;
  bool m_colourConversion = true;
  bool m_refuseBlocks = false;
  int m_facesRequested = 0, m_classesRequested = 0;
  std::uint8_t m_motionMap[16384] = {};
  std::string m_script;
  C_ZamTypes m_zamTypes;
  bool m_zamTypesSet = false;
  std::vector<std::vector<std::uint8_t>> m_blocks;
  std::vector<C_EventZAM> m_pending;
};

}  // namespace ryl_test
