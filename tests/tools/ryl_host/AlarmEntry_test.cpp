/*
 * Checks the path of an alarm from its option text into an AlarmEntry and from there to a line of
 * text or JSON. Parsing fills an entry supplied by the caller and reports by its result whether
 * the text was accepted. The two writers need only the entry, so they also work on one filled in
 * by hand.
 */
#include "AlarmEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AlarmEntry, ReadsEveryFieldOfTheOptionText) {
  AlarmEntry e;
  ASSERT_TRUE(parseAlarmEntry("<alarm><start>770558402.240</start><end>770558404.720</end><info>Line &amp; "
                              "&lt;gate&gt; &quot;A&quot; &apos;1&apos;</info><id>2</id><oid>101</oid><bb><ul x=\"1\" "
                              "y=\"22\"/><lr x=\"254\" y=\"255\"/></bb></alarm>",
                              e));
  EXPECT_EQ(e.beginSeconds, 770558402u);
  EXPECT_EQ(e.beginMilliseconds, 240u);
  EXPECT_EQ(e.endSeconds, 770558404u);
  EXPECT_EQ(e.endMilliseconds, 720u);
  EXPECT_EQ(e.info, "Line & <gate> \"A\" '1'");
  EXPECT_EQ(e.id, 2u);
  EXPECT_EQ(e.objectId, 101u);
  ASSERT_TRUE(e.hasBox);
  EXPECT_EQ(e.left, 1u);
  EXPECT_EQ(e.top, 22u);
  EXPECT_EQ(e.right, 254u);
  EXPECT_EQ(e.bottom, 255u);

  AlarmEntry plain;
  // Object id and box are optional and read as 0 and no box when absent. An empty info and an end
  // equal to the start are accepted too. The fraction is in thousandths, so .001 is 1 ms.
  ASSERT_TRUE(parseAlarmEntry("<alarm><start>0.001</start><end>0.001</end><info></info><id>16</id></alarm>", plain));
  EXPECT_EQ(plain.beginMilliseconds, 1u);
  EXPECT_TRUE(plain.info.empty());
  EXPECT_EQ(plain.objectId, 0u);
  EXPECT_FALSE(plain.hasBox);
}

TEST(AlarmEntry, RefusesTextsOfAnotherForm) {
  for (const char* text : {
           "",
           "<alarm></alarm>",
           "<alarm><start>1.000</start><end>1.000</end><info>x</info></alarm>",           // no id
           "<alarm><start>1.00</start><end>1.000</end><info>x</info><id>1</id></alarm>",  // two digits
           "<alarm><start>1</start><end>1.000</end><info>x</info><id>1</id></alarm>",
           "<alarm><start>1.000</start><end>1.000</end><info>x</info><id>-1</id></alarm>",
           "<alarm><start>1.000</start><end>1.000</end><info>x</info><id>1</id><oid>x</oid></alarm>",
           "<alarm><start>1.000</start><end>1.000</end><info>x</info><id>1</id><bb><ul x=\"1\" y=\"2\"/></bb></alarm>",
           "<alarm><start>1.000</start><end>1.000</end><info>x</info><id>1</id>",  // cut short
       }) {
    // A new entry for each text, so no case depends on what an earlier one left behind.
    AlarmEntry e;
    EXPECT_FALSE(parseAlarmEntry(text, e)) << text;
  }
}

TEST(AlarmEntry, WritesTextAndJsonLines) {
  AlarmEntry e;
  ASSERT_TRUE(parseAlarmEntry("<alarm><start>770558402.240</start><end>770558404.720</end><info>Zone \"A\"\\</info>"
                              "<id>2</id><oid>101</oid><bb><ul x=\"1\" y=\"2\"/><lr x=\"3\" y=\"4\"/></bb></alarm>",
                              e));
  // 770558402 s after 2000-01-01 is 2024-06-01 12:00:02 UTC.
  EXPECT_EQ(alarmTextLine(e),
            "alarm 2024-06-01T12:00:02.240Z .. 2024-06-01T12:00:04.720Z task 2 \"Zone \\\"A\\\"\\\\\" object 101 box 1,2,3,4");
  EXPECT_EQ(alarmJsonLine(e),
            "{\"start\":\"2024-06-01T12:00:02.240Z\",\"end\":\"2024-06-01T12:00:04.720Z\",\"info\":\"Zone "
            "\\\"A\\\"\\\\\",\"id\":2,\"oid\":101,\"bb\":[1,2,3,4]}");
  AlarmEntry bare;
  bare.info = "tab\there";
  EXPECT_EQ(alarmJsonLine(bare),
            "{\"start\":\"2000-01-01T00:00:00.000Z\",\"end\":\"2000-01-01T00:00:00.000Z\",\"info\":\"tab\\u0009here\",\"id\":0}");
}

}  // namespace
