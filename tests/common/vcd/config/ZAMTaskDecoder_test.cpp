// The task decoder: the tasks of a script one after the other.
#include <gtest/gtest.h>

#include "common/vcd/config/ZAMTaskDecoder.h"

namespace {

TEST(ZAMTaskDecoder, IteratesOverTheTasksOfAScript) {
  // The Field line ahead of the tasks is not stepped on as a task, so the first next() lands on
  // T:1 and the third finds nothing left.
  const char* script =
      "Field #1 := { Point(0,0) Point(1,0) Point(1,1) };\n"
      "//@Task T:1 V:0 I:1 \"a\" {\n//[1.a=1;1.1=4;3.a=i:1;]\n//@}\n"
      "//@Task T:2 V:0 I:2 \"b\" {\n//[1.a=s1:4;1.b=2;]\n//@}\n";
  C_ZAMTaskDecoderIfc* decoder = make_ZAMTaskDecoder(script, 0);
  ASSERT_NE(decoder, nullptr);
  ASSERT_TRUE(decoder->next());
  EXPECT_EQ(decoder->getRecord().taskId, 1);
  ASSERT_TRUE(decoder->next());
  EXPECT_EQ(decoder->getRecord().geometryReference, 4);
  EXPECT_FALSE(decoder->next());
  delete decoder;

  // A null script still gives a decoder, and decoding it succeeds; the caller deletes it.
  C_ZAMGeoDecoderIfc* geo = make_ZAMGeoDecoder(nullptr, 0);
  ASSERT_NE(geo, nullptr);
  EXPECT_TRUE(geo->decode());
  delete geo;
}

}  // namespace
