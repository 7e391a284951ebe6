/*
 * Trial-builds a route in a detector that lives only for the call, so nothing but the verdict
 * remains.
 */
#include "plugin_ryl/RouteCorridor.h"

#include "common/rule_engine/world_state/VCDTrackDetector.h"

bool buildRouteCorridor(const TrackSettings& route) {
  C_VCDTrackDetector detector;
  detector.route() = route;
  return detector.buildRoute();
}
