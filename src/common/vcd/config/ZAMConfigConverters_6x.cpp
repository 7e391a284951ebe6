/*
 * Runs both conversions into 6.1 in place; only the one from 5.x needs an image size, taken from
 * the format of the from version.
 */
#include "common/vcd/config/ZAMConfigConverters_6x.h"

#include "common/vcd/config/ZAMConvertTo6x.h"
#include "common/vcd/stream/VCDImageFormat.h"

bool C_ZAMConvertTo6xStep::convertStep(C_ZAMConfiguration& configuration) {
  C_VCDImageFormat format;
  format.setConfigVersion(getFromVersion());
  return convertTo6x(&configuration, getToVersion(), format.getWidth(), format.getHeight());
}

bool C_ZAMConvertWithin6xStep::convertStep(C_ZAMConfiguration& configuration) {
  return convertWithin6x(&configuration, getToVersion());
}
