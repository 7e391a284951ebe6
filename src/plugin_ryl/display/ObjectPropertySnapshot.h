#pragma once
// ObjectPropertySnapshot: the properties of the object that the user picked on the video (speed,
// area, direction of motion, aspect ratio, colours) as the world state of the plug-in's own rule
// engine knows them. It names the picked object, knows where to ask about it (the world state's
// geometry interface) and can freeze its properties at one moment (capture), so that dialogs
// keep the values of the pick after the object has left the scene. A value type: the UI
// controller holds one for the plug-in, the wizard's object-picking page copies it.
//
// Values are passed on as the world state gives them (its units, directions in degrees).
// Operations that ask the world state look the object up by its id first; an object that is not
// (or no longer) there makes them fail (false, or 0).

#include <cstdint>

#include "common/rule_engine/colour/ColorList.h"
#include "common/rule_engine/colour/HsvHistogram.h"

class C_VCDGeometryComponentIfc;

class ObjectPropertySnapshot {
 public:
  // No object, no source, nothing captured, scales 1.
  ObjectPropertySnapshot() = default;
  // The object and where to ask about it; valid when the source is not null.
  ObjectPropertySnapshot(std::uint32_t objectId, C_VCDGeometryComponentIfc* source);
  ObjectPropertySnapshot(const ObjectPropertySnapshot&) = default;
  // Takes over the other's object, source, validity, capture flag and scales; its captured
  // values only when it holds a capture (otherwise this one keeps its own).
  ObjectPropertySnapshot& operator=(const ObjectPropertySnapshot& other);

  // As constructed, keeping the source.
  void clear();
  // Another object clears everything but the source first; valid once a source is known.
  void selectObject(std::uint32_t objectId);
  // A new source drops the capture (the selection stays); a null one makes the snapshot invalid.
  void setSource(C_VCDGeometryComponentIfc* source);
  C_VCDGeometryComponentIfc* getSource() const { return m_source; }
  void invalidate() { m_valid = false; }
  bool isValid() const { return m_valid; }
  bool isObject(std::uint32_t objectId) const { return m_valid && m_objectId == objectId; }
  bool isSameObject(const ObjectPropertySnapshot& other) const;

  // Freezes the object's current properties; false when the snapshot is invalid or the object
  // is gone. A property the world state does not have is then absent from the capture.
  bool capture();
  // The object is there and the world state has every one of its five properties.
  bool hasAllProperties() const;

  // The captured value once captured, else the live one; false when it is not available.
  bool getSpeed(float& out) const;
  bool getArea(float& out) const;
  bool getDirection(float& out) const;
  bool getAspectRatio(float& out) const;
  bool getHistogram(HsvHistogram& out) const;
  // The object's colours, strongest first (at most maxCount, ending before the first weighing
  // less than minWeight) from its histogram normalised to 255 (its peaks only, when set); the
  // number of colours, 0 without a histogram.
  std::uint32_t getColors(ColorList& out, int maxCount, int minWeight) const;

  // From the world state's coordinates to the display's.
  void setScale(float sx, float sy);
  // The object's box in display units, rounded; 0 when the object is gone.
  std::int32_t getBoxX() const;
  std::int32_t getBoxY() const;
  std::int32_t getBoxWidth() const;
  std::int32_t getBoxHeight() const;

  // Smooths a colour histogram over its neighbouring cells: each saturated bin becomes (the bin
  // six times, its saturation and value neighbours and its two hue neighbours, hues wrapping
  // round, a neighbour past the last level being the bin itself) / 6; each value level's grey
  // bins go to hue 0's grey bin, with 6 added. Results above 255 are held at 255. `in` and
  // `out` may be the same histogram.
  static void smoothHistogram(const HsvHistogram& in, HsvHistogram& out);

 private:
  // The histogram that getHistogram and getColors read; false when there is none.
  bool histogram(HsvHistogram& out) const;

  std::uint32_t m_objectId = 0;
  C_VCDGeometryComponentIfc* m_source = nullptr;  // not owned
  bool m_valid = false;
  bool m_captured = false;
  bool m_hasSpeed = false;
  float m_speed = 0.0f;
  bool m_hasArea = false;
  float m_area = 0.0f;
  bool m_hasDirection = false;
  float m_direction = 0.0f;
  bool m_hasAspectRatio = false;
  float m_aspectRatio = 0.0f;
  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
  bool m_hasColours = false;
  HsvHistogram m_colours;
  bool m_peaksOnly = false;  // colours reduced to their peaks before they are listed; never set
};
