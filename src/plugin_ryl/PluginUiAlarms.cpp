// The UI controller's task alarm indicators, picked object and information values.
#include "plugin_ryl/PluginUi.h"

namespace Ryl {

// ---- Task alarm indicators ----

void PluginUi::postTaskAlarmsChanged() { postToWindow(m_pageWindows[kPageTasks], kCmdTaskAlarms); }

// Zero doubles as "no time known": isTaskAlarmRecent answers false for it, so without a canvas no
// task counts as recent.
Time64 PluginUi::canvasTime() const { return m_canvas != nullptr ? m_canvas->currentTime() : 0; }

// Bit n stands for task n + 1. Only a bit that rises restarts its task's flash count and time
// stamp. Going from 0x0001 to 0x0003 stamps task 2 and leaves task 1 alone; a falling bit touches
// neither, so the alarm can linger after it.
bool PluginUi::setTaskAlarmBits(std::uint16_t bits, Time64 frameTime) {
  if (m_shuttingDown || bits == m_taskAlarmBits) return false;
  for (std::uint32_t n = 0; n < kTaskCount; ++n) {
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << n);
    if ((bits & bit) != 0 && (m_taskAlarmBits & bit) == 0) {
      m_taskAlarmFlash[n] = kTaskAlarmFlash;
      m_lastTaskAlarm[n] = frameTime;
    }
  }
  m_taskAlarmBits = bits;
  postTaskAlarmsChanged();
  return true;
}

// Unlike setTaskAlarmBits, this posts the change even when nothing was set.
void PluginUi::resetTaskAlarms() {
  m_taskAlarmBits = 0;
  m_taskAlarmFlash.fill(0);
  m_lastTaskAlarm.fill(0);
  postTaskAlarmsChanged();
}

// Alarms age by canvas time when the canvas has a builder, and by the number of calls otherwise.
// isTaskAlarmed makes the same choice, so the two conditions must stay alike.
void PluginUi::tickTaskAlarms() {
  if (m_canvas != nullptr && m_canvas->builder() != nullptr) {
    expireTaskAlarms();
  } else {
    countDownTaskAlarms();
  }
}

void PluginUi::countDownTaskAlarms() {
  for (std::uint32_t& flash : m_taskAlarmFlash) {
    if (flash == 0) continue;
    // Posted only on the step from 1 to 0, so a finished flash is not announced again on later
    // ticks.
    if (--flash == 0) postTaskAlarmsChanged();
  }
}

void PluginUi::expireTaskAlarms() {
  const Time64 now = canvasTime();
  bool cleared = false;
  for (std::uint32_t n = 0; n < kTaskCount; ++n) {
    // The flash count serves here as a mark that the expiry has not been announced yet. The strict
    // comparison is the counterpart of the <= in isTaskAlarmRecent: at exactly kTaskAlarmWindow
    // the alarm still counts.
    if (m_taskAlarmFlash[n] > 0 && now - m_lastTaskAlarm[n] > kTaskAlarmWindow) {
      m_taskAlarmFlash[n] = 0;
      cleared = true;
    }
  }
  if (cleared) postTaskAlarmsChanged();
}

// Tasks are counted from 1. A set bit counts however old it is; after it falls, the window still
// runs from the moment it rose.
bool PluginUi::isTaskAlarmRecent(std::uint32_t task) const {
  const Time64 now = canvasTime();
  if (now == 0 || task < 1 || task > kTaskCount) return false;
  if ((m_taskAlarmBits & (1u << (task - 1))) != 0) return true;
  return now - m_lastTaskAlarm[task - 1] <= kTaskAlarmWindow;
}

bool PluginUi::isTaskAlarmed(std::uint32_t task) const {
  if (m_canvas != nullptr && m_canvas->builder() != nullptr) return isTaskAlarmRecent(task);
  return isTaskAlarmFlashing(task);
}

bool PluginUi::isTaskAlarmFlashing(std::uint32_t task) const {
  if (task < 1 || task > kTaskCount) return false;
  return (m_taskAlarmBits & (1u << (task - 1))) != 0 || m_taskAlarmFlash[task - 1] > 0;
}

// ---- Picked object ----

void PluginUi::setSnapshotSource(C_VCDGeometryComponentIfc* source) { m_selectedObject->setSource(source); }

void PluginUi::setSnapshotScale(float sx, float sy) { m_selectedObject->setScale(sx, sy); }

bool PluginUi::hasSelectedObject() const { return m_selectedObject->isValid(); }

bool PluginUi::isSelectedObject(std::uint32_t id) const { return m_selectedObject->isObject(id); }

bool PluginUi::speedShown() const {
  if (m_model.records().tag65.switches[0] != 0) return true;
  const std::uint32_t algorithm = m_model.version();
  // The high half of the version is compared whole, but only the lowest byte of the low half:
  // 0x000D0002 and 0x000A0009 show speed, 0x000D0001 and 0x000A0008 do not. The first tag 65
  // switch shows it for any version.
  const std::uint32_t family = algorithm >> 16;
  const std::uint32_t low = algorithm & 0xFF;
  return (family == 0x000D && low > 1) || (family == 0x000A && low > 8);
}

void PluginUi::postInfoValue(std::uint32_t channel, std::uint32_t key, std::uint32_t alarm,
                             std::uint32_t kind, float value) {
  if (m_shuttingDown) return;
  if (kind == kInfoKindSpeed && !speedShown()) return;
  // The inspection slot can hold another window, set through setPageWindow or setPageWindowAt;
  // values are then dropped.
  if (m_infoTabs == nullptr || m_pageWindows[kPageInspection] != m_infoTabs.get() || !m_infoTabs->hasHandle())
    return;
  m_infoTabs->postValue(channel, key, alarm, kind, value);
}

// Picking the object already selected only refreshes the snapshot and tells the callback. A new
// object first clears the object page, so that values of the former one do not stay beside its
// own.
void PluginUi::updateSelectedObject(std::uint32_t objectId, Time64, bool picked) {
  const bool known = m_selectedObject->isObject(objectId);
  if (!known) {
    if (m_infoTabs != nullptr && m_infoTabs->hasHandle()) m_infoTabs->resetObjectPage();
    m_selectedObject->selectObject(objectId);
  }
  m_selectedObject->capture();
  if (picked) {
    if (m_pickCallbacks[0] != nullptr) m_pickCallbacks[0]->objectPicked(this);
    if (known) return;
  }
  // One variable serves all four readings; each is posted only when its getter reports success, so
  // a leftover value is not sent under another kind.
  float value = 0.0f;
  if (m_selectedObject->getArea(value)) postInfoValue(kInfoChannelObject, objectId, 0, kInfoKindArea, value);
  if (m_selectedObject->getDirection(value))
    postInfoValue(kInfoChannelObject, objectId, 0, kInfoKindDirection, value);
  if (m_selectedObject->getSpeed(value)) postInfoValue(kInfoChannelObject, objectId, 0, kInfoKindSpeed, value);
  if (m_selectedObject->getAspectRatio(value))
    postInfoValue(kInfoChannelObject, objectId, 0, kInfoKindAspectRatio, value);
  ColorList colors;
  const std::uint32_t n = m_selectedObject->getColors(colors, 20, 13);
  // A pick stores and posts the colours even when none were found, which replaces the former
  // object's list with a count of 0. A plain update without colours keeps the last list.
  if (picked || n >= 1) {
    m_selectedColors = colors;
    postInfoValue(kInfoChannelObject, objectId, 0, kInfoKindColorCount, static_cast<float>(n));
    if (picked) postToWindow(m_infoTabs.get(), kCmdLiveValues);
  }
}

void PluginUi::clearSelectedObject() {
  m_selectedObject->invalidate();
  if (m_infoTabs != nullptr && m_infoTabs->hasHandle()) {
    m_infoTabs->resetObjectPage();
    postToWindow(m_infoTabs.get(), kCmdReloadConfiguration);
  }
}

void PluginUi::setPickCallback(std::uint32_t index, PickCallback* callback) {
  if (index < kPickCallbackSlots) m_pickCallbacks[index] = callback;
}

// Pages at or above kPickCallbackSlots have no callback slot and give null.
PickCallback* PluginUi::getPickCallback() const {
  return m_currentPage < kPickCallbackSlots ? m_pickCallbacks[m_currentPage] : nullptr;
}

}  // namespace Ryl
