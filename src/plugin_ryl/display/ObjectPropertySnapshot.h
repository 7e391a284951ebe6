#pragma once
// ObjectPropertySnapshot: the properties of the object that the user picked (area, speed,
// direction, aspect ratio, colours), captured from the world state. The UI controller keeps one
// and hands its values to the information window and the wizard pages.
//
// ObjectPropertySnapshot is the interface; StandInObjectPropertySnapshot keeps the selection and
// gives no values.

#include <cstdint>

#include "common/rule_engine/colour/ColorList.h"

class C_VCDGeometryComponentIfc;

class ObjectPropertySnapshot {
 public:
  virtual ~ObjectPropertySnapshot() = default;
  // Each is false when the value is not available.
  virtual bool getArea(float& out) = 0;
  virtual bool getDirection(float& out) = 0;  // degrees 0 to 360
  virtual bool getSpeed(float& out) = 0;
  virtual bool getAspectRatio(float& out) = 0;
  // The object's colours (at most maxColors, colours below minWeight left out): their number.
  virtual int getColors(ColorList& out, int maxColors, int minWeight) = 0;
  virtual C_VCDGeometryComponentIfc* getSource() const = 0;
  virtual void setSource(C_VCDGeometryComponentIfc* source) = 0;
  virtual void setScale(float sx, float sy) = 0;
  virtual void selectObject(std::uint32_t id) = 0;
  virtual bool isObject(std::uint32_t id) const = 0;
  // Reads the selected object's current properties; false when the object is gone.
  virtual bool capture() = 0;
  virtual void invalidate() = 0;
  virtual bool isValid() const = 0;
};

class StandInObjectPropertySnapshot : public ObjectPropertySnapshot {
 public:
  bool getArea(float&) override { return false; }
  bool getDirection(float&) override { return false; }
  bool getSpeed(float&) override { return false; }
  bool getAspectRatio(float&) override { return false; }
  int getColors(ColorList&, int, int) override { return 0; }
  C_VCDGeometryComponentIfc* getSource() const override { return m_source; }
  void setSource(C_VCDGeometryComponentIfc* source) override { m_source = source; }
  void setScale(float, float) override {}
  void selectObject(std::uint32_t id) override {
    m_object = id;
    m_selected = true;
  }
  bool isObject(std::uint32_t id) const override { return isValid() && m_object == id; }
  bool capture() override { return isValid(); }
  void invalidate() override { m_selected = false; }
  bool isValid() const override { return m_selected && m_source != nullptr; }

 private:
  C_VCDGeometryComponentIfc* m_source = nullptr;
  std::uint32_t m_object = 0;
  bool m_selected = false;
};
