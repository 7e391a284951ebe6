#pragma once
// The plug-in object's configuration callback; the interface lives with the editors that call it.
#include "common/graphics/ConfigurationCallback.h"
