#pragma once
// GO_DetectorBase: the base of the overlays through which the task-geometry editor shows the
// geometry items of the rule script (fields, lines, routes, crowd fields, counter positions)
// and the mask polygons of the configuration. An overlay is an editable polygon that knows the
// item it stands for (its kind, the configuration tag, and its index among the items of that
// kind; the item's id is index + 1), the debounce time and the three calibration values that go
// into the item's geometry record, which tasks use the item (the usage mask), and the alarm
// look: whether a task that uses the item is in alarm, how many countdown steps the look lasts
// in the GDI+ drawing after the alarm went off, and its window of stream time in the scene
// graph.
//
// Look, in the GDI+ drawing: unused items (usage mask 0) in the scheme's "GraphicInactive"
// colour with a light grey fill; items in alarm (or counting down) in "GraphicAlarm"; the others
// in "GraphicActive". In the scene graph an item emits its alarm look in a window of stream
// time: while an alarm holds the window is renewed on every build to the three seconds after
// the frame; a trigger's window is the two seconds after the trigger.
//
// The editor announces a new overlay with the detector action kDetectorCreated (the overlay
// submits its record through GraphicEditorI::addGeometry) and a removed one with
// kDetectorDeleted (the overlay withdraws its item and forgets its index).

#include <cstdint>

#include "common/graphics/GO_EditablePolygon.h"
#include "common/util/Time64.h"
#include "common/wizard/task_model/GeometryRecord.h"

// Geometry kinds (configuration tags) of the overlays, and their bits in the editor's kind masks.
namespace overlaykind {
constexpr std::int32_t Field = 2;
constexpr std::int32_t Line = 20;
constexpr std::int32_t Route = 21;
constexpr std::int32_t CrowdField = 34;
constexpr std::int32_t Counter = 38;
constexpr std::int32_t Mask = 68;
}  // namespace overlaykind

// Detector actions of editAt beside the node edits; both come with the point (-1, -1).
constexpr std::uint32_t kDetectorCreated = 2;
constexpr std::uint32_t kDetectorDeleted = 16;

// Stream-time spans of the alarm looks (90 kHz ticks).
constexpr Time64 kAlarmLookTicks = 270000;          // 3 s from the alarm
constexpr Time64 kTriggerLookTicks = 180000;        // 2 s from a trigger
constexpr std::uint32_t kAlarmCountdown = 3;
constexpr std::uint32_t kTriggerCountdown = 2;
constexpr std::uint32_t kUnusedFill = 0x40C8C8C8;
constexpr std::uint32_t kDefaultDebounce = 500;

class GO_DetectorBase : public GO_EditablePolygon {
 public:
  GO_DetectorBase(const PointF* points, std::int32_t count, std::uint32_t baseColour, bool closed);
  GO_DetectorBase(const PointF* points, std::int32_t count, std::uint32_t baseColour, bool closed,
                  std::int32_t index);
  ~GO_DetectorBase() override = default;

  // ---- The item ----
  // The lowest index 0 .. 31 that no overlay of the same kind in the owner's list has (32 when
  // all are taken; 0 without an owner); the usage mask becomes 0. The kind must be set first.
  void assignFreeIndex();
  void setIndex(std::int32_t index) { m_index = index; }
  std::int32_t index() const { return m_index; }
  // index + 1 as the records carry it (0 for no index).
  std::uint16_t id() const { return static_cast<std::uint16_t>(m_index + 1); }
  std::int32_t kind() const { return m_kind; }
  void setDebounce(std::uint32_t milliseconds) { m_debounce = milliseconds; }
  std::uint32_t debounce() const { return m_debounce; }
  void setCalibrationValues(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  const std::uint32_t* calibrationValues() const { return m_calibration; }
  // Stores the mask; invalidates only when it changed.
  void setUsage(std::uint32_t mask);
  std::uint32_t usage() const { return m_usage; }

  // ---- Alarm look ----
  // The alarm holds (flag set) or went off (clear). A set flag starts the look: `steps`
  // countdown steps and the window from `time` for steps seconds. A clear flag leaves the
  // countdown and the window running. Invalidates.
  void setAlarm(bool flag, std::uint32_t steps, Time64 time);
  // A task that uses the item was triggered at `time`: the look for kTriggerCountdown steps and
  // two seconds of stream time, without an alarm that holds. Invalidates.
  void setTriggered(Time64 time);
  // One countdown step towards 0; invalidates when the look ends. Returns the countdown.
  std::int32_t tick();
  bool isAlarmed() const { return m_alarm != 0; }
  std::int32_t countdown() const { return m_countdown; }
  Time64 alarmStart() const { return m_alarmStart; }
  Time64 alarmEnd() const { return m_alarmEnd; }
  // The last scene-graph build emitted the alarm look.
  bool builtAlarmLook() const { return m_alarmBuilt != 0; }

 protected:
  GO_DetectorBase(const GO_DetectorBase& other);

  void setKind(std::int32_t kind) { m_kind = kind; }
  // A record of the overlay's kind and id; the kind's part is all zero.
  GeometryRecord newRecord() const;
  // The GDI+ drawing shows the alarm look while the alarm holds or counts down.
  bool showsAlarmLook() const { return m_alarm != 0 || m_countdown > 0; }
  // The look's colours: the base colour by usage and `alarm`; the fill colour the grey unused
  // fill (with `greyWhenUnused`) or 0, so that the interior takes the base colour.
  void applyLook(bool alarm, bool greyWhenUnused);

  // Where the normal look of a scene-graph build goes beside the alarm look.
  enum class ScenePlacement {
    NormalAfterAlarm,  // fields: the normal look for an hour after the alarm window
    NormalShortAfter,  // routes: the normal look for 5 s after it
    NormalBeneath,     // lines: the normal look always, the alarm look over it in its window
  };
  // Copies the canvas's stream time, renews the window while the alarm holds and emits
  // buildLook once (no alarm look) or twice, in two groups placed in their windows.
  void buildWithAlarmLook(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform,
                          ScenePlacement placement);
  // The overlay's shapes in the normal or the alarm look.
  virtual void buildLook(GpGraphics* graphics, SG::Builder4& builder, HomoTransform* transform, bool alarm);
  // Copies the canvas's stream time (when the overlay has a canvas) and tells whether it lies in
  // the alarm window.
  bool streamTimeInAlarmWindow();

  std::uint8_t m_alarm = 0;
  std::int32_t m_countdown = 0;
  Time64 m_streamTime = 0;
  Time64 m_alarmStart = 0;
  Time64 m_alarmEnd = 0;
  std::int32_t m_index = -1;
  std::int32_t m_kind = 0;
  std::uint32_t m_debounce = kDefaultDebounce;
  std::uint32_t m_calibration[3] = {0, 0, 0};
  std::uint32_t m_usage = 0;
  std::uint8_t m_alarmBuilt = 0;
};
