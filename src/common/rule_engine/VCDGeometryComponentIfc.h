// The world state's geometry component as the rule engine, the rule-language builder and the
// detectors see it: which geometric primitives exist, how an object relates to them, object
// attributes, states, counters, task records and the analysis kinds a script needs.
//
// Ids of primitives, states, counters and tasks are 1-based. Each first operation returns the
// lowest existing id or 0, each next operation the next existing id above the one given or 0,
// each exists operation tests the table. Queries with an id that has no entry return 0 or
// false. Object and face records are the world state's; a null record gives 0 or false.
#pragma once

#include <cstdint>

#include "common/pipeline/VCDSink.h"
#include "common/pipeline/ZAMConfigurable.h"

class C_VCDObjectState;  // the world state's record of one tracked object or face
class I_ZamTypes;

class C_VCDGeometryComponentIfc : public C_ZAMConfigurable, public C_VCDSink {
 public:
  ~C_VCDGeometryComponentIfc() override = default;

  // Adds the primitives of a configuration block (version id and tag entries); false at the
  // first tag that fails (what was added before it stays until the next reset).
  bool configure(const std::uint8_t* data, std::uint32_t length) override = 0;
  // Current frame time (90 kHz ticks).
  virtual std::uint32_t getCurrentTime() = 0;

  // Objects of the world state.
  virtual C_VCDObjectState* findObject(std::uint32_t id) = 0;
  virtual C_VCDObjectState* firstObject() = 0;
  virtual C_VCDObjectState* nextObject(const C_VCDObjectState* object) = 0;
  // True when the object's newest trajectory time lies less than 500 ticks before now.
  virtual bool isObjectCurrent(const C_VCDObjectState* object) = 0;
  // Faces: by id, the first one (null when the face map is empty), the next record of a list.
  virtual C_VCDObjectState* getFace(std::uint32_t id) = 0;
  virtual C_VCDObjectState* firstFace() = 0;
  virtual C_VCDObjectState* nextRecord(const C_VCDObjectState* record) = 0;

  // Areas (fields) and their geometric tests.
  virtual std::uint32_t firstArea() = 0;
  virtual std::uint32_t nextArea(std::uint32_t id) = 0;
  virtual bool areaExists(std::uint32_t id) = 0;
  virtual bool isPointInArea(std::uint32_t id, std::int32_t x, std::int32_t y) = 0;
  virtual bool isBoxIntersectingArea(std::uint32_t id, std::int32_t left, std::int32_t top,
                                     std::int32_t right, std::int32_t bottom) = 0;
  virtual bool isBoxCoveredByArea(std::uint32_t id, std::int32_t left, std::int32_t top,
                                  std::int32_t right, std::int32_t bottom) = 0;

  // Colour detectors (histograms).
  virtual std::uint32_t firstColour() = 0;
  virtual std::uint32_t nextColour(std::uint32_t id) = 0;
  virtual bool colourExists(std::uint32_t id) = 0;

  // Object-state mask := mask (bit n - 1 for object state n).
  virtual void setObjectStateMask(std::uint32_t mask) = 0;
  // Sets simple state n (1..32); a change raises 0x810000 + n at the current frame time.
  virtual void setSimpleState(std::uint32_t n, bool on) = 0;
  virtual bool getSimpleState(std::uint32_t n) = 0;

  // Motion detectors.
  virtual std::uint32_t firstMotion() = 0;
  virtual std::uint32_t nextMotion(std::uint32_t id) = 0;
  virtual bool motionExists(std::uint32_t id) = 0;
  virtual bool motionState(std::uint32_t id) = 0;
  // The motion-map buffer of the current frame.
  virtual std::uint8_t* getMotionMap() = 0;

  // Flow detectors.
  virtual std::uint32_t firstFlow() = 0;
  virtual std::uint32_t nextFlow(std::uint32_t id) = 0;
  virtual bool flowExists(std::uint32_t id) = 0;
  virtual bool flowState(std::uint32_t id) = 0;
  // With count 8: the first eight running direction sums (bins 0..7) into out, true;
  // otherwise false.
  virtual bool getFlowValues(std::uint32_t id, std::uint32_t* out, std::uint32_t count) = 0;
  // When the area exists: its debounce time (ticks) into out, true.
  virtual bool getAreaValue(std::uint32_t id, std::uint32_t* out) = 0;

  // Crowd-density estimators (ids 1..16): alarm flag and the low byte of the reported level.
  virtual std::uint32_t firstCrowd() = 0;
  virtual std::uint32_t nextCrowd(std::uint32_t id) = 0;
  virtual bool crowdExists(std::uint32_t id) = 0;
  virtual bool crowdState(std::uint32_t id) = 0;
  virtual std::uint8_t crowdLevel(std::uint32_t id) = 0;

  // Simple-state mask := mask.
  virtual void setSimpleStateMask(std::uint32_t mask) = 0;
  virtual std::uint32_t getObjectId(const C_VCDObjectState* object) = 0;
  // The area's region detector has reported the object / face as inside.
  virtual bool isObjectInArea(std::uint32_t id, const C_VCDObjectState* object) = 0;
  virtual bool isFaceInArea(std::uint32_t id, const C_VCDObjectState* face) = 0;
  // The loitering detector's deadline for the object has passed.
  virtual bool isLoitering(std::uint32_t id, const C_VCDObjectState* object) = 0;
  // Sets object state n (1..32) of a record; a change raises 0x800000 + n for the object.
  virtual void setObjectState(C_VCDObjectState* object, std::uint32_t n, bool on) = 0;
  virtual bool getObjectState(const C_VCDObjectState* object, std::uint32_t n) = 0;
  // Object state n of the previous frame (of the current one when the object is new).
  virtual bool getPreviousObjectState(const C_VCDObjectState* object, std::uint32_t n) = 0;

  // Object attributes.
  virtual float getDirection(const C_VCDObjectState* object) = 0;    // degrees in [0, 360)
  virtual float getVelocity(const C_VCDObjectState* object) = 0;
  virtual float getAspectRatio(const C_VCDObjectState* object) = 0;  // height / width
  virtual float getObjectSize(const C_VCDObjectState* object) = 0;
  virtual std::uint32_t getResolution(const C_VCDObjectState* object) = 0;  // box pixels
  virtual float getCertainty(const C_VCDObjectState* object) = 0;    // class confidence, %
  virtual std::int32_t getFaceWidth(const C_VCDObjectState* object) = 0;
  virtual std::int32_t getMaxFaceWidth(const C_VCDObjectState* object) = 0;
  // Objects inside the area in the current frame.
  virtual std::uint32_t getAreaParameter(std::uint32_t id) = 0;
  // The colour detector's match flag for the object.
  virtual bool isObjectOfColour(std::uint32_t id, const C_VCDObjectState* object) = 0;
  // The object's 192-byte HSV histogram.
  virtual const std::uint8_t* getHistogram(const C_VCDObjectState* object) = 0;
  // Colour conversion (hue in degrees, saturation and value in percent, bins 0..191); false
  // when a value is out of range or there is no colour conversion.
  virtual bool hsvToBin(std::uint32_t hue, std::uint32_t saturation, std::uint32_t value,
                        std::uint32_t& bin) = 0;
  virtual bool binToHsv(std::uint32_t bin, std::uint32_t& hue, std::uint32_t& saturation,
                        std::uint32_t& value) = 0;
  // Colour detector `index` + 1 finds the histogram within its threshold.
  virtual bool isSimilarToColour(std::uint32_t index, const std::uint8_t* histogram) = 0;

  // Which attributes an object has.
  virtual bool hasDirection(const C_VCDObjectState* object) = 0;
  virtual bool hasVelocity(const C_VCDObjectState* object) = 0;
  virtual bool hasAspectRatio(const C_VCDObjectState* object) = 0;
  virtual bool hasObjectSize(const C_VCDObjectState* object) = 0;
  virtual bool hasColor(const C_VCDObjectState* object) = 0;
  virtual bool hasFace(const C_VCDObjectState* object) = 0;
  virtual bool hadFace(const C_VCDObjectState* object) = 0;
  // Class bit & mask non-zero; an unclassified object matches only the mask 0. hadClass tests
  // the accumulated class bits.
  virtual bool hasClass(const C_VCDObjectState* object, std::uint32_t mask) = 0;
  virtual bool hadClass(const C_VCDObjectState* object, std::uint32_t mask) = 0;

  // Box edges (pixels).
  virtual std::int32_t getLeft(const C_VCDObjectState* object) = 0;
  virtual std::int32_t getRight(const C_VCDObjectState* object) = 0;
  virtual std::int32_t getTop(const C_VCDObjectState* object) = 0;
  virtual std::int32_t getBottom(const C_VCDObjectState* object) = 0;
  // Objects seen in the current frame.
  virtual std::uint32_t getObjectsOnScreen() = 0;
  // Video error n: bit n - 1 of the stream alarm flags.
  virtual bool getVideoError(std::uint32_t n) = 0;

  // Task records 1..16 (name, type, kind); other numbers are ignored or give 0.
  // n when the task exists (has a name), else 0.
  virtual std::uint32_t taskExists(std::uint32_t n) = 0;
  virtual std::uint32_t firstTask() = 0;
  virtual std::uint32_t nextTask(std::uint32_t n) = 0;
  // n when n <= 16, else 0.
  virtual std::uint32_t validTask(std::uint32_t n) = 0;
  // Task name, copied with a limit of 64 bytes (always zero-terminated).
  virtual void setTaskName(std::uint32_t n, const char* text) = 0;
  // Each task operation also takes the number as a signed int (n below 1: ignored or 0).
  void setTaskName(int n, const char* text) {
    if (n > 0) setTaskName(static_cast<std::uint32_t>(n), text);
  }
  // The stored name; an empty text for other numbers.
  virtual const char* getTaskName(std::uint32_t n) = 0;
  const char* getTaskName(int n) {
    return getTaskName(n > 0 ? static_cast<std::uint32_t>(n) : 0u);
  }
  // Task type: the "T:" number of the task header.
  virtual void setTaskType(std::uint32_t n, std::uint32_t value) = 0;
  void setTaskType(int n, std::uint32_t value) {
    if (n > 0) setTaskType(static_cast<std::uint32_t>(n), value);
  }
  virtual std::uint32_t getTaskType(std::uint32_t n) = 0;
  std::uint32_t getTaskType(int n) {
    return n > 0 ? getTaskType(static_cast<std::uint32_t>(n)) : 0u;
  }
  // Task kind: 1 the script declares an external event with number n, 2 an external state.
  // The builder announces every external definition through it.
  virtual void setTaskKind(std::uint32_t n, std::uint32_t value) = 0;
  void setTaskKind(int n, std::uint32_t value) {
    if (n > 0) setTaskKind(static_cast<std::uint32_t>(n), value);
  }
  virtual std::uint32_t getTaskKind(std::uint32_t n) = 0;
  std::uint32_t getTaskKind(int n) {
    return n > 0 ? getTaskKind(static_cast<std::uint32_t>(n)) : 0u;
  }

  // Called while a script is built by conditions that read face attributes or classes, so
  // that the world state keeps what they read: each sets one analysis-kind flag of the world
  // state, requestFaces flag 6 (kZamFlag6: the face-property records that carry the face
  // widths, a flag the builder never sets) and requestClasses flag 7 (kZamObjectClasses). The
  // requests hold until the next configuration reset, so the setZamTypes that follows a
  // successful build adds them to the script's own eleven flags.
  virtual void requestFaces() = 0;
  virtual void requestClasses() = 0;
  // The same for one class mask (the mask itself is not kept).
  void requestClasses(std::uint32_t mask) {
    (void)mask;
    requestClasses();
  }

  // Counters 1..32.
  virtual std::uint32_t getCounterValue(std::uint32_t id) = 0;
  virtual void setCounterValue(std::uint32_t id, std::uint32_t value) = 0;
  virtual void resetCounters() = 0;
  // Stores one value that no other operation reads.
  virtual void setLine(std::uint32_t value) = 0;
  virtual std::uint32_t getImageWidth() = 0;
  virtual std::uint32_t getImageHeight() = 0;
  // The area's flag byte ("ObjectSet" and "SetRelation").
  virtual std::uint8_t getAreaFlag(std::uint32_t id) = 0;
  // Keeps a copy of a script text shorter than 4000 characters; null empties it, a longer
  // text is not copied.
  virtual void setScriptText(const char* text) = 0;
  virtual const char* getScriptText() = 0;
  // Takes the eleven analysis-kind flags of a compiled script.
  virtual void setZamTypes(const I_ZamTypes& types) = 0;
};
