// Writers of the trajectory bodies: Trajectory (tag 6), Trajectory2 (tag 66) and
// FaceTrajectory (tag 65), the twins of the decoders.
//
// The write functions take the coding parameters from the caller; the encode functions choose
// them from the trajectory itself (flags 0x39, plus 0x04 when a point carries a motion pair,
// and chunk widths that cover three quarters of the deltas in one pass) and then write. Every
// delta is taken against the point that the decoder will have rebuilt, so the decoder gets the
// sent points back exactly, except where the box rules cannot express a box (an odd size whose
// corner lies left of or above 0). The body ends with 1 bits up to the byte boundary.
//
// The decoder starts the first point at time 0, so a first point's own time is folded into the
// base time (baseTime + timeUnit * time) and the later times are sent relative to it. A
// Trajectory body's position is sent in two's complement, for decoders whose signed-coordinates
// flag is on.
//
// False when the list is empty, the tolerance exceeds 15, a chunk width of 0 is given for a
// group whose deltas are not all 0, a value does not fit its field (a negative first-point value
// in a field the body sends unsigned: a face's position, the corner of Trajectory and
// FaceTrajectory; an associated id above 31 bits; a folded base time above 32 bits, or a later
// time before the first point's), or the body does not fit the writer's room.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "common/vcd/stream/VCDFaceTrajectory.h"
#include "common/vcd/stream/VCDTrajectory.h"

// Coding parameters of a body: the flags byte (bits 6 and 7 come from the trajectory) and the
// chunk widths of the delta groups. Time, position, size and motion widths are clamped to
// 1..8, the gap and offset widths to 0..7 and the score width to 0..15. An extra width (1..32)
// of 0 lets the writer choose.
struct C_VCDTrajectoryCoding {
  std::uint8_t flags = 0x39;
  std::uint8_t timeChunk = 1;
  std::uint8_t gapChunk = 0;
  std::uint8_t positionChunk = 1;
  std::uint8_t sizeChunk = 1;
  std::uint8_t offsetChunk = 1;
  std::uint8_t motionChunk = 1;
  std::uint8_t scoreChunk = 1;
  std::uint8_t extraWidth = 0;
};

bool writeVCDTrajectory(C_VCDBitStreamWriter* writer, const C_VCDTrajectory& trajectory,
                        const C_VCDTrajectoryCoding& coding);
bool writeVCDTrajectory2(C_VCDBitStreamWriter* writer, const C_VCDTrajectory& trajectory,
                         const C_VCDTrajectoryCoding& coding);
bool writeVCDFaceTrajectory(C_VCDBitStreamWriter* writer, const C_VCDFaceTrajectory& trajectory,
                            const C_VCDTrajectoryCoding& coding);

// The parameters that the encode functions would choose.
C_VCDTrajectoryCoding chooseVCDTrajectoryCoding(const C_VCDTrajectory& trajectory,
                                                bool trajectory2);
C_VCDTrajectoryCoding chooseVCDFaceTrajectoryCoding(const C_VCDFaceTrajectory& trajectory);

bool encodeVCDTrajectory(C_VCDBitStreamWriter* writer, const C_VCDTrajectory& trajectory);
bool encodeVCDTrajectory2(C_VCDBitStreamWriter* writer, const C_VCDTrajectory& trajectory);
bool encodeVCDFaceTrajectory(C_VCDBitStreamWriter* writer, const C_VCDFaceTrajectory& trajectory);
