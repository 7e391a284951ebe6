#pragma once
// DisplayZAMObjects: the display plane that draws the decoded metadata of the stream over the
// video (objects with outlines, boxes, trails, ids and classes, motion and cell maps, box lists,
// crowd levels and the dome state). The plug-in core starts and ends its frames and hands it
// every decoded record; it asks the effect history for the objects' alarm colours.
//
// DisplayZAMObjects is the interface the plug-in core drives; StandInDisplay keeps the state the
// core sets and reads, and draws nothing.

#include <cstdint>

#include "common/graphics/GraphicPlane.h"
#include "common/vcd/config/ZAMConfigRecords.h"
#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDLayerRecords.h"
#include "platform/scene_graph.h"

class C_VCDDetectionInfo;
class EffectHistory;
struct BlockTrackingMapPolar;
struct MotionMapRecord;

// The dome mode of the "click mode" option.
constexpr std::uint8_t kDomeClickMode = 5;
// The coordinate format the plug-in core passes with a resolution.
constexpr std::uint32_t kDisplayCoordinateFormat = 2;

class DisplayZAMObjects : public GraphicPlane {
 public:
  virtual void startFrame() = 0;
  // Ends the frame; leads to a repaint.
  virtual void finishFrame() = 0;
  // Drops the per-frame overlays.
  virtual void clearOverlays() = 0;
  // Draws through the host's scene-graph builder.
  virtual void setBuilderMode(SG::Builder4* builder) = 0;
  virtual SG::Builder4* builder() const = 0;
  // The metadata resolution; a zero width or height selects 176 x 144.
  virtual void setResolution(std::uint32_t format, std::uint16_t width, std::uint16_t height) = 0;
  // An object record: stored for drawing with its alarm colour from the effect history.
  virtual void processVcdPacket(C_VCDBitStreamReader payload) = 0;
  virtual void processObjectExtension(C_VCDBitStreamReader payload) = 0;
  virtual void processFaceObject(C_VCDBitStreamReader payload) = 0;
  virtual void setAlarmFlags(std::uint32_t flags) = 0;
  virtual void setMotionMap(const MotionMapRecord& map) = 0;
  virtual void setCellMap(const BlockTrackingMapPolar& map) = 0;
  virtual void setBoxList(const C_VCDDetectionInfo& boxes) = 0;
  virtual void setSlotBoxList(const C_VCDDetectionInfo& boxes) = 0;
  virtual void setCrowdLevels(const C_VCDCrowdDensity& record) = 0;
  // Mode 0 resets the dome state.
  virtual void setDomeInfo(const C_VCDDomeInfo& record) = 0;
  virtual void setConfigInfo(const ZamConfigInfo& element) = 0;

  // What the plug-in core sets.
  virtual void setEffectHistory(const EffectHistory* history) = 0;
  // 1 on the metadata inspection page, 0 otherwise.
  virtual void setDisplayMode(std::uint8_t mode) = 0;
  virtual std::uint8_t displayMode() const = 0;
  virtual void setReplay(bool replay) = 0;
  virtual bool isReplay() const = 0;
  // Letter markers at the objects, for diagnosis.
  virtual void setDiagnosticMarkers(bool on) = 0;
  virtual bool diagnosticMarkers() const = 0;
};

class StandInDisplay : public DisplayZAMObjects {
 public:
  void startFrame() override {}
  void finishFrame() override {}
  void clearOverlays() override {}
  void setBuilderMode(SG::Builder4* builder) override { m_builder = builder; }
  SG::Builder4* builder() const override { return m_builder; }
  void setResolution(std::uint32_t, std::uint16_t width, std::uint16_t height) override {
    m_width = width;
    m_height = height;
  }
  void processVcdPacket(C_VCDBitStreamReader) override {}
  void processObjectExtension(C_VCDBitStreamReader) override {}
  void processFaceObject(C_VCDBitStreamReader) override {}
  void setAlarmFlags(std::uint32_t) override {}
  void setMotionMap(const MotionMapRecord&) override {}
  void setCellMap(const BlockTrackingMapPolar&) override {}
  void setBoxList(const C_VCDDetectionInfo&) override {}
  void setSlotBoxList(const C_VCDDetectionInfo&) override {}
  void setCrowdLevels(const C_VCDCrowdDensity&) override {}
  void setDomeInfo(const C_VCDDomeInfo& record) override { m_domeMode = record.mode; }
  void setConfigInfo(const ZamConfigInfo&) override {}

  void setEffectHistory(const EffectHistory* history) override { m_history = history; }
  void setDisplayMode(std::uint8_t mode) override { m_displayMode = mode; }
  std::uint8_t displayMode() const override { return m_displayMode; }
  void setReplay(bool replay) override { m_replay = replay; }
  bool isReplay() const override { return m_replay; }
  void setDiagnosticMarkers(bool on) override { m_markers = on; }
  bool diagnosticMarkers() const override { return m_markers; }

  std::uint8_t domeMode() const { return m_domeMode; }
  std::uint16_t resolutionWidth() const { return m_width; }
  std::uint16_t resolutionHeight() const { return m_height; }

 private:
  const EffectHistory* m_history = nullptr;
  SG::Builder4* m_builder = nullptr;
  std::uint8_t m_displayMode = 0;
  std::uint8_t m_domeMode = 0;
  bool m_replay = false;
  bool m_markers = false;
  std::uint16_t m_width = 0;
  std::uint16_t m_height = 0;
};
