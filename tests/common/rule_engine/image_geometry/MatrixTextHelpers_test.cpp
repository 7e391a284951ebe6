/*
 * Checks a builder of 4x4 row-major float transforms, a point transform and a UTF-8 to UTF-16
 * converter. Rotations are compared with a matrix product computed here in doubles, so the
 * reference shares no code with the tested function. Most text checks go through convert, which
 * fills a buffer with a marker value and checks terminator and bounds before it hands back the
 * text.
 */
#include "common/rule_engine/image_geometry/MatrixTextHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "platform/codepage.h"

namespace {

using Matrix3 = double[3][3];

void multiply(const Matrix3 a, const Matrix3 b, Matrix3 out) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      out[r][c] = 0;
      for (int k = 0; k < 3; ++k) out[r][c] += a[r][k] * b[k][c];
    }
}

// Rz(c) * Ry(a) * Rx(b) with the usual right-handed rotation matrices, in doubles.
void referenceRotation(double a, double b, double c, Matrix3 out) {
  const double k = M_PI / 180.0;
  const double sa = std::sin(a * k), ca = std::cos(a * k);
  const double sb = std::sin(b * k), cb = std::cos(b * k);
  const double sc = std::sin(c * k), cc = std::cos(c * k);
  const Matrix3 rx = {{1, 0, 0}, {0, cb, -sb}, {0, sb, cb}};
  const Matrix3 ry = {{ca, 0, sa}, {0, 1, 0}, {-sa, 0, ca}};
  const Matrix3 rz = {{cc, -sc, 0}, {sc, cc, 0}, {0, 0, 1}};
  Matrix3 zy;
  // The target must differ from both factors, because multiply clears each element before it sums;
  // hence the separate zy.
  multiply(rz, ry, zy);
  multiply(zy, rx, out);
}

std::u16string convert(const char* text, unsigned int capacity) {
  char16_t buffer[80];
  for (char16_t& unit : buffer) unit = 0xBEEF;
  const unsigned int written = utf8ToUtf16(text, buffer, capacity);
  if (capacity > 0) {
    EXPECT_EQ(buffer[written], 0);
    EXPECT_LT(written, capacity);
  }
  // With a capacity of 80, buffer[80] would lie outside the array, so the overrun check needs a
  // smaller one. Callers must not pass more than 80.
  if (capacity < 80) {
    EXPECT_EQ(buffer[capacity], 0xBEEF) << "wrote past the capacity";
  }
  return std::u16string(buffer, written);
}

}  // namespace

TEST(MatrixTextHelpers, ZeroAnglesGiveIdentityRotationWithTranslationInLastColumn) {
  float m[16];
  makeTransform(m, 1.5f, -2.0f, 7.0f, 0.0f, 0.0f, 0.0f);
  const float expected[16] = {1, 0, 0, 1.5f, 0, 1, 0, -2.0f, 0, 0, 1, 7.0f, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], expected[i]) << "element " << i;
}

TEST(MatrixTextHelpers, NinetyDegreesFirstAngleSwapsXAndZ) {
  float m[16];
  makeTransform(m, 0, 0, 0, 90.0f, 0.0f, 0.0f);
  // Ry(90) has +1 at row 0, column 2 and -1 at row 2, column 0. The transform holds the transpose,
  // so the two change places: m[2] is -1 and m[8] is +1.
  EXPECT_NEAR(m[2], -1.0f, 1e-6);
  EXPECT_NEAR(m[8], 1.0f, 1e-6);
  EXPECT_NEAR(m[0], 0.0f, 1e-6);
  EXPECT_NEAR(m[10], 0.0f, 1e-6);
}

TEST(MatrixTextHelpers, RotationIsTransposeOfZYXProductForRandomAngles) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
  for (int n = 0; n < 200; ++n) {
    const float a = angle(random), b = angle(random), c = angle(random);
    float m[16];
    makeTransform(m, 3, 4, 5, a, b, c);
    Matrix3 ref;
    referenceRotation(a, b, c, ref);
    // Only the 3x3 block is compared, since m[r * 4 + 3] holds the translation. ref is read with
    // swapped indices to get the transpose.
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col)
        ASSERT_NEAR(m[r * 4 + col], ref[col][r], 2e-6) << a << " " << b << " " << c;
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_EQ(m[15], 1.0f);
  }
}

TEST(MatrixTextHelpers, TransformPointAppliesTranslationAndPerspectiveDivision) {
  float m[16];
  makeTransform(m, 10, 20, 30, 0, 0, 0);
  float p[3] = {1, 2, 3};
  transformPoint(m, p, p);  // in place
  EXPECT_FLOAT_EQ(p[0], 11);
  EXPECT_FLOAT_EQ(p[1], 22);
  EXPECT_FLOAT_EQ(p[2], 33);

  m[15] = 2.0f;  // w = 2: every component halves
  const float in[3] = {2, 4, 6};
  float out[3];
  // m still holds the translation, so x is (2 + 10) / 2 = 6, and y and z follow the same way.
  transformPoint(m, out, in);
  EXPECT_FLOAT_EQ(out[0], 6);
  EXPECT_FLOAT_EQ(out[1], 12);
  EXPECT_FLOAT_EQ(out[2], 18);
}

TEST(MatrixTextHelpers, Utf8ToUtf16KeepsCapacityMinusOneUnits) {
  EXPECT_EQ(convert("Default Task", 64), u"Default Task");
  // The capacity counts the terminator: 5 leaves four units of text, and 1 below leaves none.
  EXPECT_EQ(convert("Default Task", 5), u"Defa");
  EXPECT_EQ(convert("", 64), u"");
  EXPECT_EQ(convert(nullptr, 64), u"");
  EXPECT_EQ(convert("abc", 1), u"");
  char16_t untouched = 0x1234;
  EXPECT_EQ(utf8ToUtf16("abc", &untouched, 0), 0u);
  EXPECT_EQ(untouched, 0x1234);
}

TEST(MatrixTextHelpers, Utf8ToUtf16MatchesCodePageConversionForBmpText) {
  const char* texts[] = {"Zone \xC3\xA9t\xC3\xA9", "\xE2\x82\xAC 12", "\xE6\x97\xA5\xE6\x9C\xAC",
                         "\xD0\x9F\xD1\x80\xD0\xB8", "Signal Loss"};
  for (const char* text : texts) EXPECT_EQ(convert(text, 80), platform::utf8ToUtf16(text)) << text;
}

TEST(MatrixTextHelpers, Utf8ToUtf16SkipsStrayContinuationAndStopsAtCutSequence) {
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  EXPECT_EQ(convert("a\x80\xBF" "b", 64), u"ab");
  // A three-byte lead with only one following byte before the end: the sequence is dropped and
  // nothing past the terminator is read.
  EXPECT_EQ(convert("ab\xE2\x82", 64), u"ab");
  EXPECT_EQ(convert("\xFF", 64), u"");
  // A four-byte sequence keeps the low 16 bits of its 21 payload bits (U+1F600 -> 0xF600).
  EXPECT_EQ(convert("\xF0\x9F\x98\x80!", 64), std::u16string(u"\xF600!"));
}
