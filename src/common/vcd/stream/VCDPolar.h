// Conversion between motion vectors and the polar cells of a block-tracking map.
//
// A direction index d (0..31) stands for the angle (d - 16) * pi / 16 in image coordinates
// (y downwards): 16 points along +x, 24 along +y, 0 along -x and 8 along -y. A magnitude class
// (0..3) says how long the vector is compared with a scale.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDMapRecords.h"

// round(1024 * cos((i - 16) * pi / 16)) for i = 0..31.
extern const std::int16_t kVcdDirectionTable[32];

// The nearest integer to atan2(dy, dx) * 16 / pi + 16, in 0..32 (callers keep the low 5 bits).
std::uint32_t directionIndex(std::int32_t dx, std::int32_t dy);

// Direction index (0..31) and magnitude class of a vector: with m = dx^2 + dy^2, the class is
// [m != 0] + [m > scale^2] + [144 m > 400 scale^2]. A vertical vector gets 8 (up) or 24 (down);
// the zero vector gets direction 0 and class 0.
void polarizeVector(std::int16_t dx, std::int16_t dy, std::uint32_t scale, std::uint8_t& direction,
                    std::uint8_t& magnitudeClass);

// The drawing vector of a polar cell: (0, 0) for class 0, else the table values of the
// direction shifted right by 8 - class (lengths 8, 16 and 32).
void getDirectionVector(std::uint8_t direction, std::uint8_t magnitudeClass, std::int16_t& dx,
                        std::int16_t& dy);

// Copies the header and polarises every cell of the grid with the cell's value as scale; the
// cell's second-plane bit is set.
void convertToPolar(const BlockTrackingMap& source, BlockTrackingMapPolar& target);
// Copies the header and gives every cell of the grid the vector of its polar cell, its present
// bit as flag and the value 12.
void convertFromPolar(const BlockTrackingMapPolar& source, BlockTrackingMap& target);
