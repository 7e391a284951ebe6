// The typed readers of C_VCDLayerDecoder whose bodies are maps and trajectories.
#include "common/vcd/stream/VCDLayerDecoder.h"
#include "common/vcd/stream/VCDMapDecoder.h"
#include "common/vcd/stream/VCDTrajectoryDecoder.h"

// The && settles the order: payloadIf sets `body` only when the current tag has the id, and the
// map decoder neither runs nor touches `map` otherwise.
bool C_VCDLayerDecoder::getMotionMap(MotionMapRecord& map) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_MotionMapTag, body) && decodeVCDMotionMap(body, map);
}

bool C_VCDLayerDecoder::getBlockTrackingMap(BlockTrackingMap& map) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_BlockTrackingMapTag, body) && decodeVCDBlockTrackingMap(body, map);
}

bool C_VCDLayerDecoder::getBlockTrackingMapPolar(BlockTrackingMapPolar& map) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_BlockTrackingMapPolarTag, body) && decodeVCDBlockTrackingMapPolar(body, map);
}

// The body alone does not say whether its coordinates are signed. That flag follows from the
// configuration version, so setConfigVersion has to come before this call for the stream's
// trajectories to be read with the right sign.
bool C_VCDLayerDecoder::getTrajectory(C_VCDTrajectory& trajectory) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_TrajectoryTag, body) &&
         decodeVCDTrajectory(body, trajectory, hasSignedCoordinates());
}

// Unlike getTrajectory, this passes no signed-coordinates flag to its decoder.
bool C_VCDLayerDecoder::getTrajectory2(C_VCDTrajectory& trajectory) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_Trajectory2Tag, body) && decodeVCDTrajectory2(body, trajectory);
}

bool C_VCDLayerDecoder::getFaceTrajectory(C_VCDFaceTrajectory& trajectory) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_FaceTrajectoryTag, body) && decodeVCDFaceTrajectory(body, trajectory);
}
