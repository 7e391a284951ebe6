// The plug-in object's display binding, mode switch and window events.
#include "common/controls/CursorHelper.h"
#include "common/util/TranslationCatalogue.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/modal_fakes.h"
#include "plugin_ryl/EventEffects.h"
#include "plugin_ryl/Plugin.h"

namespace Ryl {

namespace {

// The window value that pauses the refresh ticks.
const HWND kPauseWindow = platform::handleFromValue<HWND>(~UINT_PTR{0});
// Layers shown when the host asks for the default: outlines, bit 0x04, trajectories, head flag,
// class.
constexpr std::uint32_t kDefaultLayers = 0x75;
constexpr std::uint32_t kLayerMask = 0xFF;
// Equals kLayerMask in value but serves as a request: a layer byte of 0xFF asks setMode to choose
// the layers itself.
constexpr std::uint32_t kLayerKeep = 0xFF;
constexpr std::uint32_t kLayerRuleEngine = 0x04;
constexpr std::uint32_t kEditConfiguration = 0xFF;
constexpr std::uint32_t kEditSecond = 0xF7;
// The request byte 0xFF is stored as this value, and kEditSecond as kEditSecondMode; setMode adds
// kEditVariantMode for the variant versions, giving 0x0B and 0x03.
constexpr std::uint32_t kEditConfigurationMode = 0x0A;
constexpr std::uint32_t kEditSecondMode = 0x02;
constexpr std::uint32_t kEditVariantMode = 0x01;
constexpr std::uint32_t kVariantByte = 0x0F;
// This is bit 0x08 of the editing byte, so it is set in the stored modes 0x0A and 0x0B and clear
// in 0x02 and 0x03.
constexpr std::uint32_t kModeMouseInput = 0x800;
// A tick every 100 ms: the indicators age every sixth, the live values follow every twelfth.
constexpr std::int32_t kTicksPerUpdate = 5;
constexpr Time64 kLiveValuesPeriod = kTime64TicksPerSecond;
// At most this many error texts wait for their message.
constexpr std::size_t kMaxPendingErrorTexts = 32;

// WM_RBUTTONUP is not among these, so handleEvent passes it on whatever the mode.
bool isMouseInput(std::uint32_t message) {
  return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
         message == WM_RBUTTONDOWN;
}

}  // namespace

void Plugin::setDisplay(HWND window, Gdiplus::Image* image, const ZamRect* area) {
  CriticalSectionLock lock(m_mainLock);
  RYL_TRACE(m_log, "setDisplay %p %p %p start", static_cast<void*>(window), static_cast<void*>(image),
            static_cast<const void*>(area));
  // With a builder proxy the refresh cell is left untouched.
  if (m_builderProxy == nullptr && m_refreshCell != nullptr)
    m_refreshCell->value.store(window == kPauseWindow ? 0 : platform::handleValue(window));
  m_canvas->attach(window, platform::imageHandle(image), area);
  // The shared cursor's class cursor follows the window the canvas is bound to now.
  if (IsWindow(window)) CCursorHelper::shared().SetWindow(window);
  m_blockEditor->setCanvas(m_canvas);
  // Completes what setMode had to postpone: it sets m_popupPending when configuration editing was
  // requested before the canvas had a window.
  if (m_ui.panelParent() == nullptr && m_popupPending) {
    if (!m_ui.hasPopup()) m_ui.createPopup();
    // Enters m_mainLock a second time on this thread, so that lock has to be re-entrant. Passing
    // false keeps a refused script from opening a message box here.
    updateLocalConfiguration(false);
  }
  RYL_TRACE(m_log, "setDisplay end");
}

// The low byte of `mode` selects the layers and the next byte the kind of editing; the upper 16
// bits are carried over unchanged. Both low bytes may hold requests that are translated before the
// mode is stored.
void Plugin::setMode(std::uint32_t kind, std::uint32_t mode, std::uint32_t extra) {
  (void)extra;
  CriticalSectionLock lock(m_mainLock);
  RYL_TRACE(m_log, "setMode %x %x start", kind, mode);
  if (kind == kZamModeKindIgnored) return;
  std::uint32_t editing = (mode >> 8) & 0xFF;
  if (editing == kEditConfiguration) {
    m_ui.showTasksPage();
  } else {
    m_ui.closePopup();
    m_popupPending = false;
  }
  std::uint32_t layers = mode & kLayerMask;
  if (layers == kLayerKeep) {
    const std::uint32_t canvasMode = m_canvas->mode();
    // A canvas whose layer byte differs from the last stored mode was changed since, and that
    // choice is kept: stored 0x75 and canvas 0x71 give 0x71. When both agree, the default applies,
    // even if the stored layers were others.
    const bool userChanged = canvasMode != 0 && (canvasMode & kLayerMask) != (m_mode & kLayerMask);
    layers = userChanged ? (canvasMode & kLayerMask) : kDefaultLayers;
  }
  // The default 0x75 contains bit 0x04, so the rule engine is bypassed only by a layer byte
  // without it, such as 0x71.
  m_bypassRuleEngine = (layers & kLayerRuleEngine) == 0;
  const std::uint32_t variant = ((m_ui.model().version() >> 8) & 0xFF) == kVariantByte ? kEditVariantMode : 0;
  if (editing == kEditConfiguration) {
    // With a panel parent no popup is needed. Otherwise it needs the canvas's window, and without
    // one the request waits for setDisplay.
    if (m_ui.panelParent() != nullptr) {
      m_ui.closePopup();
    } else if (m_canvas->window() != nullptr) {
      if (!m_ui.hasPopup()) m_ui.createPopup();
      m_popupPending = false;
    } else {
      m_popupPending = true;
      m_log.write(kLogKindError, kLogTopicApi, "create popup");
    }
    editing = kEditConfigurationMode + variant;
  } else if (editing == kEditSecond) {
    editing = kEditSecondMode + variant;
  }
  // An empty layer or editing byte takes the plane off the canvas.
  m_canvas->setPlane(0, layers != 0 ? m_display : nullptr);
  m_canvas->setPlane(1, editing != 0 ? m_graphicEditor : nullptr);
  // A request of 0xFFFF on a fresh canvas with a non-variant version is stored as 0x0A75.
  m_mode = (mode & 0xFFFF0000u) | (editing << 8) | layers;
  m_canvas->setMode(m_mode);
  m_canvas->invalidate();
  RYL_TRACE(m_log, "setMode end");
}

void Plugin::handleEvent(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  CriticalSectionLock lock(m_mainLock);
  if (m_canvas->window() == nullptr) return;
  m_log.writef(kLogKindEvent, kLogTopicApi, "plugin_ryl:%d handleEvent start 0x%x 0x%x 0x%lx", __LINE__, message,
               static_cast<unsigned>(LOWORD(wParam)), static_cast<unsigned long>(lParam));
  if (message == WM_KEYDOWN && wParam == VK_F1) {
    m_ui.showHelp();
  } else if (message == WM_COMMAND && LOWORD(wParam) == kCmdRefreshTick) {
    refreshTick(wParam, lParam);
  } else if (message == WM_COMMAND && LOWORD(wParam) == kCmdErrorText) {
    showErrorText(static_cast<LPARAM>(lParam), lock);
    // showErrorText may have given up the lock, so no member is touched after it.
    return;
  } else if (isMouseInput(message)) {
    // Mouse input is dropped, not queued, while the mode lacks the bit.
    if ((m_mode & kModeMouseInput) != 0) m_canvas->handleMessage(message, wParam, lParam);
  } else {
    m_canvas->handleMessage(message, wParam, lParam);
  }
  m_log.writef(kLogKindEvent, kLogTopicApi, "plugin_ryl:%d handleEvent end", __LINE__);
}

void Plugin::refreshTick(WPARAM wParam, LPARAM lParam) {
  if (m_builderProxy != nullptr) {
    // In this mode the pace comes from the stream's time, not from counted ticks, and the canvas
    // gets no tick.
    if (time64TickDifference(m_streamTime, m_lastLiveValues) > static_cast<std::int64_t>(kLiveValuesPeriod)) {
      m_ui.postLiveValues(kPageInspection);
      m_lastLiveValues = m_streamTime;
    }
    return;
  }
  m_canvas->handleMessage(kCanvasTickMessage, wParam, lParam);
  // The count passes 5 on the sixth tick, which restarts it and does the slower work.
  if (++m_tickCount <= kTicksPerUpdate) return;
  m_tickCount = 0;
  m_ui.tickTaskAlarms();
  // Toggles between 0 and 1, so the live values are posted on every second pass.
  if (m_liveValuesDue > 0) {
    m_ui.postLiveValues(kPageInspection);
    m_liveValuesDue = 0;
  } else {
    ++m_liveValuesDue;
  }
}

bool Plugin::postErrorText(std::u16string text) {
  const HWND window = m_canvas->window();
  if (window == nullptr || IsWindow(window) == FALSE) return false;
  while (m_errorTexts.size() >= kMaxPendingErrorTexts) m_errorTexts.erase(m_errorTexts.begin());
  // The message carries a number instead of a pointer, so one that arrives after its text was
  // dropped finds nothing.
  const std::uintptr_t key = m_nextErrorKey++;
  m_errorTexts.emplace(key, std::move(text));
  if (PostMessageW(window, WM_COMMAND, kCmdErrorText, static_cast<LPARAM>(key)) == FALSE) {
    // No message will come for this text, so it must not keep a place among the waiting ones.
    m_errorTexts.erase(key);
    return false;
  }
  return true;
}

void Plugin::showErrorText(LPARAM key, CriticalSectionLock& lock) {
  // The message names its text by key; a key that is not waiting (a message made up, or one
  // shown already) shows nothing.
  const auto it = m_errorTexts.find(static_cast<std::uintptr_t>(key));
  if (it == m_errorTexts.end()) return;
  // The text leaves the container before the box opens: MessageBoxW pumps messages, and a repeat
  // of the same key then finds no entry.
  const std::u16string text = std::move(it->second);
  m_errorTexts.erase(it);
  MessageBoxW(m_canvas->window(), text.c_str(), tr("Task_Wizard", u"Error"), MB_OK);
  lock.release();
}

}  // namespace Ryl
