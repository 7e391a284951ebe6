#include "common/util/XmlFileReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The nodes of a document as "E:name", "/name", "T:text", "C:cdata".
std::vector<std::string> nodes(const std::string& document) {
  XmlFileReader reader;
  std::vector<std::string> out;
  if (!reader.openText(document)) return {"refused"};
  while (reader.read()) {
    switch (reader.type()) {
      case XmlFileReader::Node::Element:
        out.push_back(std::string("E:") + reader.name() + (reader.isEmptyElement() ? "/" : ""));
        break;
      case XmlFileReader::Node::ElementEnd: out.push_back(std::string("/") + reader.name()); break;
      case XmlFileReader::Node::Text: out.push_back(std::string("T:") + reader.data()); break;
      case XmlFileReader::Node::CData: out.push_back(std::string("C:") + reader.data()); break;
      default: break;
    }
  }
  return out;
}

}  // namespace

TEST(XmlFileReader, ReadsElementsTextAndAttributes) {
  EXPECT_EQ(nodes("<?xml version=\"1.0\"?>\n<!DOCTYPE TS>\n<TS a='1'><m>x &amp; &lt;y&gt;</m>"
                  "<e/><!-- note --><c><![CDATA[<raw>]]></c></TS>"),
            (std::vector<std::string>{"E:TS", "E:m", "T:x & <y>", "/m", "E:e/", "E:c", "C:<raw>",
                                      "/c", "/TS"}));
  XmlFileReader reader;
  ASSERT_TRUE(reader.openText("<translation type=\"unfinished\">t</translation>"));
  EXPECT_EQ(reader.type(), XmlFileReader::Node::None);
  ASSERT_TRUE(reader.read());
  ASSERT_NE(reader.attribute("type"), nullptr);
  EXPECT_STREQ(reader.attribute("type"), "unfinished");
  EXPECT_EQ(reader.attribute("missing"), nullptr);
  EXPECT_FALSE(XmlFileReader().read());  // nothing open
  EXPECT_FALSE(XmlFileReader().open("/nonexistent/file.ts"));
}

TEST(XmlFileReader, BrokenMarkupIsRefusedBeforeIrrXmlSeesIt) {
  // Each of these made irrXML read past its buffer (found by fuzzing) or is a close relative.
  const char* const broken[] = {
      "<TS version=\"2.1",                            // unterminated attribute value
      "<TS version=\"2.1\" lang",                     // unterminated tag
      "<TS version=2.1>",                             // unquoted attribute
      "<TS a=\"x>y\">",                               // ">" inside a value
      "<TS a=\"1\"b=\"2\">",                          // attributes not separated
      "<!D>",                                         // short declaration
      "x<!X>y",
      "<!DOCTYPE TS [ <!ENTITY e \"x\"> ]>",          // internal subset
      "<!DOCTYPE TS",                                 // unterminated declaration
      "<!-- open comment",
      "<!-- a < b -->",                               // irrXML counts the "<"
      "<!-->",
      "<?xml version=\"1.0\" encod=\"x\">\n<!  <a>",  // PI ended by ">" without "?"
      "<?xml",
      "<![CDATA[ never closed",
      "</TS",
      "</>",
      "<>",
      "< TS>",
      "\xFE\xFF\xFF\xFF\n<cDCOTYUS>\n",               // UTF-16 byte-order mark
      "\xFF\xFE<\0a\0>\0",
  };
  for (const char* document : broken) {
    EXPECT_FALSE(XmlFileReader::markupIsSound(document)) << document;
  }
  EXPECT_FALSE(XmlFileReader::markupIsSound(std::string("<a>\0</a>", 8)));
  const char* const sound[] = {
      "",
      "plain text > with a bracket",
      "\xEF\xBB\xBF<TS/>",
      "<TS version=\"2.1\" language='de_DE'>\n</TS >",
      "<!DOCTYPE TS>",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
      "<![CDATA[a <b> ]] c]]>",
      "<a  b = \"1\"\n\tc='2' />",
  };
  for (const char* document : sound) {
    EXPECT_TRUE(XmlFileReader::markupIsSound(document)) << document;
  }
}

TEST(XmlFileReader, EntitiesAreDecodedWithoutLosingTheNextCharacter) {
  // irrXML's own decoder drops the character after an entity that ends one before the end of
  // the text ("A&amp;B" came back as "A&").
  struct Case {
    const char* written;
    const char* decoded;
  } cases[] = {
      {"A&amp;B", "A&B"},          {"x&lt;y", "x<y"},          {"&gt;z", ">z"},
      {"q&quot;z&apos;s", "q\"z's"}, {"AB&amp;", "AB&"},         {"&amp;", "&"},
      {"a&#65;b", "aAb"},          {"&#x20AC;&#x1F600;", "\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"&#0;&#xD800;&#x110000;", "&#0;&#xD800;&#x110000;"},  // no character: kept
      {"&#65&#x;&#q;", "&#65&#x;&#q;"},
      {"a&b c", "a&b c"},          {"&amp;lt;", "&lt;"},       {"1 & 2 &", "1 & 2 &"},
      {"\x01&amp;\x02", "\x01&\x02"},  // control characters of the text itself survive
  };
  for (const Case& c : cases) {
    const std::string document = std::string("<a>") + c.written + "</a>";
    EXPECT_EQ(nodes(document), (std::vector<std::string>{"E:a", std::string("T:") + c.decoded, "/a"}))
        << c.written;

    XmlFileReader keeping;
    keeping.keepEntities(true);
    ASSERT_TRUE(keeping.openText(document));
    ASSERT_TRUE(keeping.read());
    ASSERT_TRUE(keeping.read());
    EXPECT_STREQ(keeping.data(), c.written);
  }
  // Attribute values the same; CDATA sections never hold entities.
  XmlFileReader reader;
  ASSERT_TRUE(reader.openText("<a x=\"A&amp;B&#33;\" y='&lt;q&gt;'><![CDATA[&amp;]]></a>"));
  ASSERT_TRUE(reader.read());
  const char* x = reader.attribute("x");
  const char* y = reader.attribute("y");
  EXPECT_STREQ(x, "A&B!");
  EXPECT_STREQ(y, "<q>");  // both values stay valid until the next read
  ASSERT_TRUE(reader.read());
  EXPECT_EQ(reader.type(), XmlFileReader::Node::CData);
  EXPECT_STREQ(reader.data(), "&amp;");
  reader.keepEntities(true);
  ASSERT_TRUE(reader.openText("<a x=\"A&amp;B\"/>"));
  ASSERT_TRUE(reader.read());
  EXPECT_STREQ(reader.attribute("x"), "A&amp;B");
}

TEST(XmlFileReader, LineEndsArriveAsLineFeeds) {
  EXPECT_EQ(nodes("<a>x\r\ny\rz\n</a>"), (std::vector<std::string>{"E:a", "T:x\ny\nz\n", "/a"}));
  // A character reference to a carriage return is the character itself.
  EXPECT_EQ(nodes("<a>x&#13;\r\n</a>"), (std::vector<std::string>{"E:a", "T:x\r\n", "/a"}));
  EXPECT_EQ(nodes("<a><![CDATA[p\r\nq]]></a>"), (std::vector<std::string>{"E:a", "C:p\nq", "/a"}));
}

TEST(XmlFileReader, ListsTheAttributesOfAnElementInTagOrder) {
  XmlFileReader reader;
  ASSERT_TRUE(reader.openText("<e id=\"a\" type='x &amp; y' z=\"\">text</e>"));
  ASSERT_TRUE(reader.read());
  ASSERT_EQ(reader.attributeCount(), 3);
  EXPECT_STREQ(reader.attributeName(0), "id");
  EXPECT_STREQ(reader.attributeValue(0), "a");
  EXPECT_STREQ(reader.attributeName(1), "type");
  EXPECT_STREQ(reader.attributeValue(1), "x & y");
  EXPECT_STREQ(reader.attributeValue(2), "");
  EXPECT_EQ(reader.attributeName(3), nullptr);
  EXPECT_EQ(reader.attributeValue(-1), nullptr);
  ASSERT_TRUE(reader.read());  // the text has no attributes
  EXPECT_EQ(reader.attributeCount(), 0);
  EXPECT_EQ(reader.attributeName(0), nullptr);
}
