/*
 * Gives access to the display's resource table by forwarding to resources::displayLibrary().
 */
#include "plugin_ryl/display/DisplayResources.h"

#include "resources/displayLibrary.h"

const platform::ResourceTable& displayResources() { return resources::displayLibrary(); }
