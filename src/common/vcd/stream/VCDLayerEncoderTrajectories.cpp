// The trajectory tags of C_VCDLayerEncoder.
#include "common/vcd/stream/VCDLayerEncoder.h"
#include "common/vcd/stream/VCDTrajectoryWriter.h"

// The body is formed in a scratch writer of its own, so a failed encode stops before putScratch
// and places no tag.
bool C_VCDLayerEncoder::putTrajectory(const C_VCDTrajectory& trajectory) {
  C_VCDBitStreamWriter body = scratch();
  return encodeVCDTrajectory(&body, trajectory) && putScratch(VCD_TrajectoryTag, body);
}

// Takes the same trajectory type as putTrajectory; the body encoder and the tag id differ.
bool C_VCDLayerEncoder::putTrajectory2(const C_VCDTrajectory& trajectory) {
  C_VCDBitStreamWriter body = scratch();
  return encodeVCDTrajectory2(&body, trajectory) && putScratch(VCD_Trajectory2Tag, body);
}

bool C_VCDLayerEncoder::putFaceTrajectory(const C_VCDFaceTrajectory& trajectory) {
  C_VCDBitStreamWriter body = scratch();
  return encodeVCDFaceTrajectory(&body, trajectory) && putScratch(VCD_FaceTrajectoryTag, body);
}
