#pragma once
// GraphicEditor: the editor plane of the task geometry. It draws the fields, lines, routes,
// counters and crowd fields of the rule-script document over the video in their alarm state,
// lets the user edit them, receives the syntax checker's reports, and tells the plug-in object
// through its ConfigurationCallback when it changed the configuration.
//
// GraphicEditor is the interface the plug-in core drives; StandInGraphicEditor keeps what it is
// told and draws nothing.

#include <cstdint>

#include "common/graphics/GraphicPlane.h"
#include "common/util/Time64.h"
#include "common/vcd/config/ZAMConfigRecords.h"
#include "common/vcd/stream/VCDLayerRecords.h"
#include "common/wizard/task_model/SyntaxCheckerCallback.h"
#include "platform/base.h"
#include "platform/scene_graph.h"

class ConfigurationCallback;
class HomoTransform;
namespace Ryl {
class PluginUi;
}

// How long a new alarm and a triggered detector keep their look (90 kHz ticks).
constexpr Time64 kEditorAlarmLook = 270000;
constexpr Time64 kEditorTriggeredLook = 180000;

class GraphicEditor : public GraphicPlane, public SyntaxCheckerCallback {
 public:
  // Refreshes the overlays from the rule-script document; false when the script cannot be taken.
  virtual bool updateFromConfiguration() = 0;
  // Every detector overlay whose bit mask shares a bit with the mask is in alarm.
  virtual void setAlarmState(std::uint16_t mask, Time64 time) = 0;
  // Clears the value of every counter overlay.
  virtual void resetCounters() = 0;
  // The counter overlay with that id shows the value.
  virtual void setCounterValue(std::uint8_t id, std::uint32_t value) = 0;
  // The crowd levels of the crowd-field overlays.
  virtual void setCrowdLevels(const C_VCDCrowdDensity& record) = 0;
  // The detector overlay with that id looks triggered from the time on.
  virtual void setDetectorTriggered(std::uint16_t id, Time64 time) = 0;
  // Takes a ground-calibration record and (re)creates the ground transform.
  virtual void setCalibration(const C_VCDDomeInfo& record) = 0;
  // The ground transform of the last calibration record, or null.
  virtual HomoTransform* groundTransform() const = 0;
  virtual void updateCrowdFieldOverlays(const ZamCrowdDensityEstimatorSettings& settings) = 0;
  virtual void updateMaskOverlays(const ZamPolygonList& polygons) = 0;

  // What the plug-in core sets.
  virtual void setUi(Ryl::PluginUi* ui) = 0;
  virtual void setConfigurationCallback(ConfigurationCallback* callback) = 0;
  virtual ConfigurationCallback* configurationCallback() const = 0;
  virtual void setCalibEditor(GraphicPlane* editor) = 0;
  virtual void setBlockEditor(GraphicPlane* editor) = 0;
  virtual void setOwnerWindow(HWND window) = 0;
  // The host's scene-graph builder, when the overlay is drawn through one.
  virtual void setBuilder(SG::Builder4* builder) = 0;
  virtual SG::Builder4* builder() const = 0;
};

class StandInGraphicEditor : public GraphicEditor {
 public:
  bool updateFromConfiguration() override { return true; }
  void setAlarmState(std::uint16_t mask, Time64) override { m_alarmMask = mask; }
  void resetCounters() override {}
  void setCounterValue(std::uint8_t, std::uint32_t) override {}
  void setCrowdLevels(const C_VCDCrowdDensity&) override {}
  void setDetectorTriggered(std::uint16_t, Time64) override {}
  void setCalibration(const C_VCDDomeInfo&) override {}
  HomoTransform* groundTransform() const override { return nullptr; }
  void updateCrowdFieldOverlays(const ZamCrowdDensityEstimatorSettings&) override {}
  void updateMaskOverlays(const ZamPolygonList&) override {}
  void syntaxMessage(int, int, const char*) override {}
  void syntaxResult(int, int, const char*) override {}

  void setUi(Ryl::PluginUi* ui) override { m_ui = ui; }
  void setConfigurationCallback(ConfigurationCallback* callback) override { m_callback = callback; }
  ConfigurationCallback* configurationCallback() const override { return m_callback; }
  void setCalibEditor(GraphicPlane* editor) override { m_calibEditor = editor; }
  void setBlockEditor(GraphicPlane* editor) override { m_blockEditor = editor; }
  void setOwnerWindow(HWND window) override { m_owner = window; }
  void setBuilder(SG::Builder4* builder) override { m_builder = builder; }
  SG::Builder4* builder() const override { return m_builder; }

  std::uint16_t alarmMask() const { return m_alarmMask; }
  Ryl::PluginUi* ui() const { return m_ui; }
  HWND ownerWindow() const { return m_owner; }

 private:
  std::uint16_t m_alarmMask = 0;
  Ryl::PluginUi* m_ui = nullptr;
  ConfigurationCallback* m_callback = nullptr;
  GraphicPlane* m_calibEditor = nullptr;
  GraphicPlane* m_blockEditor = nullptr;
  HWND m_owner = nullptr;
  SG::Builder4* m_builder = nullptr;
};
