/*
 * Checks the XML text made from an alarm record, first as a returned string and then as written
 * into a caller's buffer. Start, end, name and id are present in each full text compared here,
 * whereas the object id and the box appear only when they hold something. Names are turned from
 * UTF-16 into UTF-8 and escaped on the way, so a name cannot add markup of its own.
 */
#include "plugin_ryl/AlarmText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(AlarmText, SinkEntryHasNeitherObjectNorBox) {
  // 45 * 90 ticks are 45 ms, printed with three digits as .045; without the padding it would read
  // as 450 ms.
  const C_AlarmInfo record(Time64{123} * 90000 + 45 * 90, Time64{130} * 90000 + 7 * 90, 3,
                           cwstring(u"Enter field"));
  EXPECT_EQ(formatAlarmText(record),
            "<alarm><start>123.045</start><end>130.007</end><info>Enter field</info><id>3</id>"
            "</alarm>");
}

TEST(AlarmText, SearchHitShowsItsObjectAndBox) {
  // The end is worked out from the begin: 10.005 s plus 1000 ms gives 11.005.
  const C_AlarmInfo hit =
      C_AlarmInfo::fromSearchHit(10, 5, 2, 1000, 4711, {1, 2, 3, 4}, cwstring(u"Line"));
  EXPECT_EQ(formatAlarmText(hit),
            "<alarm><start>10.005</start><end>11.005</end><info>Line</info><id>2</id>"
            "<oid>4711</oid><bb><ul x=\"1\" y=\"2\"/><lr x=\"3\" y=\"4\"/></bb></alarm>");
}

TEST(AlarmText, EntryAfterASearchHitCarriesNothingOfIt) {
  // Every entry is built whole, so a record that held a hit keeps none of it for the next one.
  C_AlarmInfo record =
      C_AlarmInfo::fromSearchHit(10, 5, 2, 1000, 4711, {1, 2, 3, 4}, cwstring(u"Hit"));
  record = C_AlarmInfo(Time64{20} * 90000, Time64{21} * 90000, 4, cwstring(u"Live"));
  EXPECT_EQ(formatAlarmText(record),
            "<alarm><start>20.000</start><end>21.000</end><info>Live</info><id>4</id></alarm>");
  EXPECT_EQ(record.duration(), 90000u);
}

TEST(AlarmText, BoxNeedsALeftOrRightValue) {
  // The order is left, top, right, bottom. Left and right are both 0 here, so the box is dropped
  // in spite of its top and bottom.
  const C_AlarmInfo topOnly = C_AlarmInfo::fromSearchHit(1, 0, 1, 0, 0, {0, 9, 0, 9}, cwstring());
  EXPECT_EQ(formatAlarmText(topOnly).find("<bb>"), std::string::npos);
  const C_AlarmInfo rightOnly = C_AlarmInfo::fromSearchHit(1, 0, 1, 0, 0, {0, 0, 5, 0}, cwstring());
  EXPECT_NE(formatAlarmText(rightOnly).find("<bb><ul x=\"0\" y=\"0\"/><lr x=\"5\" y=\"0\"/></bb>"),
            std::string::npos);
  // An object id of 0 means no object, so its tag is left out.
  EXPECT_EQ(formatAlarmText(rightOnly).find("<oid>"), std::string::npos);
}

TEST(AlarmText, TaskNamesAreEscaped) {
  struct Case {
    const char16_t* name;
    const char* info;
  };
  // A control character that XML 1.0 forbids and half a surrogate pair each become U+FFFD, the
  // bytes EF BF BD, while a tab is allowed and stays.
  const Case cases[] = {
      {u"</info><id>9</id>", "&lt;/info&gt;&lt;id&gt;9&lt;/id&gt;"},
      {u"A & B \"x\" 'y'", "A &amp; B &quot;x&quot; &apos;y&apos;"},
      {u"Zone \u00e4\u20ac", "Zone \xc3\xa4\xe2\x82\xac"},
      {u"tab\tbell\x07", "tab\tbell\xef\xbf\xbd"},
      {u"half \xd800 pair", "half \xef\xbf\xbd pair"},
      {u"pair \xd83d\xde00", "pair \xf0\x9f\x98\x80"},
      // Long names are converted piece by piece: a pair across the pieces' border stays whole.
      {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\xd83d\xde00&",
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\xf0\x9f\x98\x80&amp;"},
      {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\xd83d",
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    const C_AlarmInfo record(Time64{0}, Time64{0}, 1, cwstring(c.name));
    const std::string text = formatAlarmText(record);
    // The closing tag is part of the search, so a name cut short or followed by leftovers does not
    // match.
    EXPECT_NE(text.find(std::string("<info>") + c.info + "</info>"), std::string::npos) << text;
  }
}

TEST(AlarmText, WritingIntoABufferGivesTheWholeLengthAndWritesOnlyWhatFitsWhole) {
  const C_AlarmInfo record(Time64{90000}, Time64{180000}, 3, cwstring());
  // The record's own text is empty; the name comes from the separate argument.
  const std::string whole = "<alarm><start>1.000</start><end>2.000</end><info>Gate</info><id>3</id></alarm>";
  char buffer[128];
  struct Case {
    std::size_t capacity;
    const char* text;
  };
  // A capacity equal to the length lacks one byte for the terminator and gives an empty string,
  // not a cut text.
  const Case cases[] = {{whole.size() + 1, whole.c_str()}, {whole.size(), ""}, {1, ""}, {sizeof buffer, whole.c_str()}};
  for (const Case& c : cases) {
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(writeAlarmText(record, u"Gate", buffer, c.capacity), whole.size());
    EXPECT_STREQ(buffer, c.text) << c.capacity;
  }
  // With no buffer at all the call still returns the length, so it can be used to measure first.
  EXPECT_EQ(writeAlarmText(record, u"Gate", nullptr, 0), whole.size());
}

}  // namespace
