// The parser's string manager: interning, buffer growth and its limit.
#include <gtest/gtest.h>

#include <string>

#include "common/evtmgr/ParserStringMgr.h"
#include "support/VCDAllocSpy.h"
#include "support/VCDTraceCapture.h"

namespace {

TEST(ParserStringMgr, SameTextSameAddress) {
  C_ParserStringMgr strings;
  EXPECT_EQ(strings.BufferCount(), 1);
  const char* a = strings.Intern("oid");
  const char* b = strings.Intern("oid2");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a, "oid");
  EXPECT_EQ(strings.Intern("oid"), a);
  EXPECT_EQ(strings.Intern(std::string("oid2").c_str()), b);
  EXPECT_EQ(strings.Intern(nullptr), nullptr);
}

TEST(ParserStringMgr, LongTextGetsABufferOfItsOwnAndFillingAddsBuffers) {
  C_ParserStringMgr strings;
  const std::string huge(2000, 'q');
  C_VCDAllocSpy spy;
  const char* kept = strings.Intern(huge.c_str());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(std::string(kept), huge);
  EXPECT_EQ(strings.BufferCount(), 2);
  ASSERT_EQ(spy.calls().size(), 1u);
  EXPECT_EQ(spy.calls()[0].size, 2002u);  // the text with its zero, plus the closing zero
  EXPECT_EQ(spy.calls()[0].file, "evtmgr_parser_string_mgr");
  // After a full buffer the next text starts a new 1024-byte one; earlier texts stay found.
  EXPECT_NE(strings.Intern("x"), nullptr);
  EXPECT_EQ(strings.BufferCount(), 3);
  EXPECT_EQ(strings.Intern(huge.c_str()), kept);
  // 1024-byte buffers take as many texts as fit.
  for (int i = 0; i < 200; ++i) strings.Intern(("name" + std::to_string(i)).c_str());
  EXPECT_EQ(strings.BufferCount(), 4);
}

TEST(ParserStringMgr, LimitOfFiftyBuffers) {
  C_ParserStringMgr strings;
  C_VCDTraceCapture trace;
  int kept = 0;
  for (int i = 0; i < 60; ++i) {
    if (strings.Intern((std::string(1100, 'a') + std::to_string(i)).c_str())) ++kept;
  }
  EXPECT_EQ(kept, 49);
  EXPECT_EQ(strings.BufferCount(), 50);
  EXPECT_TRUE(trace.contains("Error C_ParserStringMgr: max number of buffer is reached\n"));
  strings.FreeAll();
  EXPECT_EQ(strings.BufferCount(), 0);
  EXPECT_NE(strings.Intern("again"), nullptr);
}

TEST(ParserStringMgr, FailedAllocationGivesNull) {
  C_ParserStringMgr strings;
  C_VCDAllocSpy spy;
  spy.failAll();
  EXPECT_EQ(strings.Intern(std::string(3000, 'z').c_str()), nullptr);
  spy.succeed();
  EXPECT_NE(strings.Intern("fits"), nullptr);
}

}  // namespace
