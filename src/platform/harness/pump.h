#pragma once
// Runs the calling thread's message loop until nothing is left to retrieve, as a host's loop
// would: each message goes through the message hooks, TranslateMessage and DispatchMessage.

#include <cstddef>

namespace platform {

// Returns the number of messages dispatched; stops after `limit` (a window that never validates
// its update region keeps asking for WM_PAINT).
std::size_t pumpMessages(std::size_t limit = 10000);

}  // namespace platform
