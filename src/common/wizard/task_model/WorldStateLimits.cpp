// Kept apart from the task model's geometry records: both name the route's point limit.
#include "common/wizard/task_model/WorldStateLimits.h"

#include "common/rule_engine/SymbolTable.h"
#include "common/rule_engine/world_state/VCDBestFaceDetector.h"
#include "common/rule_engine/world_state/VCDCrowdDensityEstimator.h"
#include "common/rule_engine/world_state/VCDFlowDetector.h"
#include "common/rule_engine/world_state/VCDHSVDetector.h"
#include "common/rule_engine/world_state/VCDLineCrossing.h"
#include "common/rule_engine/world_state/VCDLoiteringDetector.h"
#include "common/rule_engine/world_state/VCDMotionDetector.h"
#include "common/rule_engine/world_state/VCDPrimitiveStore.h"
#include "common/rule_engine/world_state/VCDRegionDetector.h"
#include "common/rule_engine/world_state/VCDTrackDetector.h"
#include "common/rule_engine/world_state/VCDWorldState.h"
#include "common/vcd/config/ZAMConfigPayloadWriters.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"

namespace {

// A primitive's cost from its class: its per-object state (none for detectors that keep no
// state per object) and its nominal size in the store.
template <typename Primitive>
WorldStateCost costOf(std::uint32_t stateBytes, std::uint32_t maxNumber) {
  WorldStateCost cost;
  cost.objectStateBytes = stateBytes;
  cost.storeBytes = Primitive::kObjectSize + C_VCDPrimitiveStore::kNominalItemHeader;
  cost.maxNumber = maxNumber;
  return cost;
}

}  // namespace

bool worldStateBuildsRoute(const TrackSettings& route, std::uint16_t width, std::uint16_t height) {
  // The tag the rule engine writes, configured the way the world state configures it.
  std::uint8_t payload[64];
  C_VCDBitStreamWriter writer(payload, sizeof payload);
  if (!encodeZamTrackSettings(writer, route)) return false;
  // A size of 0 leaves the world state at its default size.
  C_VCDTrackDetector detector(width != 0 && height != 0 ? width : kWorldStateDefaultWidth,
                              width != 0 && height != 0 ? height : kWorldStateDefaultHeight);
  return detector.configure(payload, writer.getLength());
}

WorldStateCost worldStateCostOf(std::uint32_t symbolType) {
  switch (symbolType) {
    case kSymbolLine: return costOf<C_VCDLineCrossing>(C_VCDLineCrossing::kStateSize, 0);
    case kSymbolField: return costOf<C_VCDRegionDetector>(C_VCDRegionDetector::kStateSize, kWorldStateMaxAreaId);
    case kSymbolRoute: return costOf<C_VCDTrackDetector>(C_VCDTrackDetector::kStateSize, 0);
    case kSymbolLoitering:
      return costOf<C_VCDLoiteringDetector>(C_VCDLoiteringDetector::kStateSize, kWorldStateMaxLoiteringId);
    case kSymbolColourHistogram: return costOf<C_VCDHSVDetector>(C_VCDHSVDetector::kStateSize, kWorldStateMaxColourId);
    case kSymbolFlowDetector: return costOf<C_VCDFlowDetector>(0, kWorldStateMaxFlowId);
    case kSymbolMotionDetector: return costOf<C_VCDMotionDetector>(0, kWorldStateMaxMotionId);
    case kSymbolCrowdDensityEstimator: return costOf<C_VCDCrowdDensityEstimator>(0, kWorldStateMaxCrowdId);
    case kSymbolBestFaceDetector:
      return costOf<C_VCDBestFaceDetector>(C_VCDBestFaceDetector::kStateSize, kWorldStateMaxBestFaceId);
    default: return WorldStateCost{};
  }
}

std::uint32_t worldStateObjectStateBudget() { return kWorldStateStateBlockSize; }

std::uint32_t worldStateStoreBudget() { return C_VCDPrimitiveStore::kNominalBytes; }
