/*
 * Passes on the control library's resource table by reference.
 */
#include "common/controls/ControlResources.h"

#include "resources/controlLibrary.h"

const platform::ResourceTable& controlResources() { return resources::controlLibrary(); }
