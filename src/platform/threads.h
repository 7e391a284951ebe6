#pragma once
// Threads as the MSVC run-time library starts them.

#include <cstdint>

#include "platform/base.h"

// Starts `start(argument)` on a new thread that runs detached. Returns a non-zero value naming
// the thread, or (uintptr_t)-1 when no thread could be started (null start, no resources).
// `stackSize` is ignored.
std::uintptr_t _beginthread(void (*start)(void*), unsigned stackSize, void* argument);
