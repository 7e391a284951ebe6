/*
 * Reports a selection to the host window and returns only once the window has handled it.
 */
#include "common/graphics/SelectionCallback.h"

#include "common/util/MessageIds.h"
#include "platform/window.h"

void SelectionCallback::selectionChanged(std::uint16_t index, std::uint16_t kind) {
  if (m_selectionWindow == nullptr) return;
  // Kind 2, index 5 gives 0x20005.
  const auto lParam = static_cast<LPARAM>(static_cast<std::uint32_t>(kind) << 16 | index);
  SendMessageW(m_selectionWindow, kMsgConfigurationChanged, 1, lParam);
}
