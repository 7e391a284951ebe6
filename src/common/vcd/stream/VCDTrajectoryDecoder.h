// Decoders of the trajectory bodies: Trajectory (tag 6), Trajectory2 (tag 66) and
// FaceTrajectory (tag 65).
//
// Each takes a reader (by value) positioned at the start of the body and a trajectory whose
// allocator is attached. It resets the trajectory, reads the header and the first control point
// (a field that cannot be read keeps its default) and then one further control point while a
// whole unread byte remains. New points start zeroed.
//
// A further control point that ends before all its fields are read (a body cut inside its last
// point) is dropped and traced; the points decoded before it are the result, and the decode
// succeeds. False when a control point cannot be allocated; the points decoded before it stay
// in the list.
#pragma once

#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDFaceTrajectory.h"
#include "common/vcd/stream/VCDTrajectory.h"

// `signedCoordinates`: the layer decoder's flag; when it is off the first point's x and y are
// unsigned.
bool decodeVCDTrajectory(C_VCDBitStreamReader reader, C_VCDTrajectory& trajectory,
                         bool signedCoordinates);
bool decodeVCDTrajectory2(C_VCDBitStreamReader reader, C_VCDTrajectory& trajectory);
bool decodeVCDFaceTrajectory(C_VCDBitStreamReader reader, C_VCDFaceTrajectory& trajectory);
