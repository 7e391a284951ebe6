// Error messages of the rule language: every code's text, accumulation and the bounded buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/evtmgr/ParserErrorCodes.h"
#include "common/evtmgr/ParserErrorMsg.h"
#include "support/VCDTraceCapture.h"

namespace {

// Checks the text that C_ParserErrorMsg writes into a buffer owned by the caller. Each test gives
// a holder a local buffer and its size, calls SetErrorMsg with a location, a name and a code, then
// compares the buffer itself. The holder keeps appending to the same buffer, so a test that needs
// a clean start builds a new holder. The helper here puts one line number in both line slots of
// the location, and that number appears in the messages that name a line.
T_ParserLocation atLine(int line) { return T_ParserLocation{0, line, 1, 0, line, 1}; }

TEST(ParserErrorMsg, MessageOfEveryCode) {
  // The position in this table is the error code, so entries must stay in code order. Code 1
  // prints neither name nor line, although both are passed in.
  const char* expected[] = {
      "syntax error: unexpected 'X' in line 7\n",
      "syntax error: before EOF\n",
      "syntax error: identifier 'X' is not well-defined in line 7\n",
      "syntax error: identifier 'X' is redefined in line 7\n",
      "syntax error: identifier 'X' is not defined in line 7\n",
      "syntax error: identifier 'X' is not within valid range in line 7\n",
      "syntax error: identifier 'X' is not an identifier of the correct action in line 7\n",
      "syntax error: number of X is out of range in line 7\n",
      "syntax error: action 'X' has no error state in line 7\n",
      "syntax error: action 'X' has no state in line 7\n",
      "syntax error: identifier 'X' is too long in line 7\n",
      "syntax error: string 'X' is too long in line 7\n",
      "syntax error: atrribute 'X' is wrong in line 7\n",
      "syntax error: action 'X' is not useable in that way in line 7\n",
      "syntax error: invalid value 'X' in line 7\n",
      "syntax error: empty interval in line 7\n",
      "syntax error: identifier 'X' is not defined as OperationMode in line 7\n",
      "syntax error: expected attribute of type OBJID in line 7\n",
      "syntax error: incompatible types in line 7!\n",
      "syntax error: value of X is out of range in line 7\n",
      "syntax error: counter 'X' is redefined in line 7\n",
  };
  // Stops the build when a code is added without its text; otherwise the loop would read past the
  // table.
  static_assert(sizeof expected / sizeof expected[0] == kParserErrorCodeCount);
  for (int code = 0; code < kParserErrorCodeCount; ++code) {
    char buffer[256];
    // A new holder for each code empties the buffer; with a shared one the second comparison would
    // see two messages.
    C_ParserErrorMsg holder(buffer, sizeof buffer);
    holder.SetErrorMsg(atLine(7), "X", code);
    EXPECT_STREQ(buffer, expected[code]) << "code " << code;
  }
}

TEST(ParserErrorMsg, MessagesAccumulateInOrder) {
  char buffer[256];
  // Filling with 'x' shows that the constructor itself writes the closing zero, before any message
  // is set.
  std::memset(buffer, 'x', sizeof buffer);
  C_ParserErrorMsg holder(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
  holder.SetErrorMsg(atLine(2), "3", kParserErrRedefined);
  holder.SetErrorMsg(atLine(5), "4", kParserErrNotDefined);
  EXPECT_STREQ(buffer,
               "syntax error: identifier '3' is redefined in line 2\n"
               "syntax error: identifier '4' is not defined in line 5\n");
}

TEST(ParserErrorMsg, BoundedBufferAndUnknownCode) {
  // Ten bytes hold nine characters and the closing zero, so the message is cut after "syntax er".
  char buffer[10];
  C_ParserErrorMsg holder(buffer, sizeof buffer);
  holder.SetErrorMsg(atLine(1), "", kParserErrBeforeEof);
  EXPECT_STREQ(buffer, "syntax er");
  holder.SetErrorMsg(atLine(1), "", kParserErrBeforeEof);  // full: dropped
  EXPECT_STREQ(buffer, "syntax er");

  char other[64];
  C_ParserErrorMsg unknown(other, sizeof other);
  C_VCDTraceCapture trace;
  // The valid codes run from 0 to 20, so 21 and -1 lie just outside either end. Both leave the
  // buffer empty and the problem goes to the trace.
  unknown.SetErrorMsg(atLine(1), "x", 21);
  unknown.SetErrorMsg(atLine(1), "x", -1);
  EXPECT_STREQ(other, "");
  EXPECT_TRUE(trace.contains("Error C_ParserErrorMsg: 'SetErrorMsg' error type isn't defined!\n"));

  C_ParserErrorMsg none(nullptr, 100);  // no buffer: nothing to write
  // The size of 100 is deliberately not zero, so the null pointer alone has to stop the write.
  // Finishing without a crash is the whole check.
  none.SetErrorMsg(atLine(1), "x", kParserErrRedefined);
}

}  // namespace
