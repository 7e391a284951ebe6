// Small helpers shared by the ground-plane geometry, the rule-engine manager and the task names
// of the world state: a 4x4 transform from a translation and three angles, its application to a
// 3-D point, and the conversion of UTF-8 names into 16-bit text.
//
// Matrices are 16 single-precision floats in row-major order (element r * 4 + c is row r,
// column c); points are three floats (x, y, z).
#pragma once

#include <cstdint>

// Single-precision degrees-to-radians factor (pi / 180 rounded to float).
constexpr float kDegreesToRadians = 0.01745329238474369f;

// Fills `matrix` with the rotation by the angles a, b, c (degrees) and the translation
// (tx, ty, tz) in the last column. With sa = sin(a), ca = cos(a) and so on, the rows are
//   ca*cc,              ca*sc,              -sa,   tx
//   sa*sb*cc - sc*cb,   sa*sb*sc + cc*cb,   sb*ca, ty
//   sc*sb + sa*cb*cc,   sc*sa*cb - cc*sb,   cb*ca, tz
//   0,                  0,                  0,     1
// that is, the upper 3x3 block is the transpose of Rz(c) * Ry(a) * Rx(b).
void makeTransform(float* matrix, float tx, float ty, float tz, float a, float b, float c);

// out = the first three components of matrix * (in.x, in.y, in.z, 1), each divided by the fourth
// (perspective division; a zero fourth component gives infinities). `out` may be `in`.
void transformPoint(const float* matrix, float* out, const float* in);

// Converts the NUL-terminated UTF-8 text `source` into 16-bit units in `destination`. A byte
// below 0x80 is copied; a lead byte with n leading one-bits starts a sequence of n bytes whose
// payload bits (the low 7 - n bits of the lead, then 6 bits of each following byte) form one
// unit, keeping its low 16 bits; a stray continuation byte is skipped. A sequence that the text's
// end cuts short is dropped. At most capacity - 1 units are written, then a 0; capacity 0 writes
// nothing, a null source gives an empty text. Returns the number of units written before the 0.
unsigned int utf8ToUtf16(const char* source, char16_t* destination, unsigned int capacity);
