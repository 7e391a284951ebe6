#pragma once
// XmlFileReader: the pull reader for the system's XML inputs (translation files, and later the
// style file and wizard templates), over irrXML.
//
// irrXML trusts its input: an unterminated quote, comment or tag makes it read past its buffer.
// This reader therefore loads the whole file, checks its markup first and only then lets irrXML
// parse it from memory. The check asks that every construct ends where both XML and irrXML end
// it: comments, CDATA sections, processing instructions, DOCTYPE declarations and tags are
// closed; comments hold no "<" or ">", processing instructions, declarations and attribute values
// no "<" and no ">" before their end; no other "<!" declarations and no internal DTD subsets;
// attributes are written name="value" or name='value'; no NUL bytes and no UTF-16 byte-order
// mark (UTF-16 files are refused). Entities &amp; &lt; &gt; &quot; &apos; and numeric character
// references (&#65; &#x41;, as UTF-8) are decoded here, not by irrXML (whose decoder drops the
// character after an entity that ends one before the text's end); a reference to no character
// (0, a surrogate, beyond U+10FFFF) stays as written. Line ends arrive as LF, as XML processors
// deliver them. A reader set to keep entities hands out character data and attribute values with
// their entities as written. This header does not include irrXML.h, which does not compile as
// C++20.

#include <memory>
#include <string>
#include <string_view>

class XmlFileReader {
 public:
  enum class Node { None, Element, ElementEnd, Text, Comment, CData, Unknown };

  XmlFileReader();
  ~XmlFileReader();
  XmlFileReader(const XmlFileReader&) = delete;
  XmlFileReader& operator=(const XmlFileReader&) = delete;

  // With `keep` true, data() and attribute() give text with its entities as written; by default
  // the five predefined entities and the numeric references are decoded. May be set before or
  // after opening.
  void keepEntities(bool keep) { m_keepEntities = keep; }

  // Loads and checks a file (at most kMaxFileSize bytes); false when it cannot be read, is too
  // large or its markup is broken.
  bool open(const std::string& path);
  // The same for a document in memory. A document with "&" that also holds every control
  // character (none is left to stand for "&" while irrXML reads it) is refused too.
  bool openText(std::string_view document);

  // Moves to the next node; false at the end (or when nothing is open).
  bool read();
  Node type() const;
  // The element name (Element and ElementEnd nodes), else "".
  const char* name() const;
  // The character data of Text, CData and Comment nodes, else "" (valid until the next read()).
  const char* data() const;
  // True for an element written <name/>, which has no ElementEnd node.
  bool isEmptyElement() const;
  // The value of an attribute of the current element (valid until the next read()); null when it
  // has none of that name.
  const char* attribute(const char* attributeName) const;
  // The attributes of the current element in the order of its tag: their count (0 for other
  // nodes), and the name and value of the i-th (null for an index out of range).
  int attributeCount() const;
  const char* attributeName(int index) const;
  const char* attributeValue(int index) const;

  static constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

  // The bytes of a regular file of at most kMaxFileSize bytes; false when it cannot be read, is
  // larger, or is no regular file (a pipe or a device is refused at once, never waited on).
  static bool readFile(const std::string& path, std::string& text);

  // True when the markup of `document` is closed and well-formed enough for irrXML (see above).
  static bool markupIsSound(std::string_view document);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  bool m_keepEntities = false;
};
