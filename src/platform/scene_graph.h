#pragma once
// The host's scene-graph builder, as the plug-in calls it. A host that renders the video itself
// hands the plug-in a provider; the provider gives out builder interfaces of up to four levels,
// each adding operations to the one before, and the plug-in's drawing code emits reference-
// counted nodes into the builder instead of drawing itself. The host implements every class of
// this header; the plug-in only calls them.
//
// Points are pairs of 32-bit floats in the canvas's logical coordinates; point ranges are given
// as (first, last) with last pointing behind the final point. Colours are 32-bit ARGB. Times are
// 64-bit stream times (90 kHz ticks in the low 51 bits). Words whose meaning the plug-in does not
// fix are pointer-sized, so that an operation whose word carries an address can pass one.

#include <cstdint>
#include <utility>

namespace SG {

// Interface ids: the level a builder object implements, as interfaceId() reports it.
constexpr std::uint32_t kBuilder1Id = 0x10005;
constexpr std::uint32_t kBuilder2Id = 0x20001;
constexpr std::uint32_t kBuilder3Id = 0x30001;
constexpr std::uint32_t kBuilder4Id = 0x40001;

// An opaque word of an operation whose meaning the plug-in does not fix.
using Word = std::uintptr_t;
using Time = std::uint64_t;

struct PointF {
  float X;
  float Y;
};

// A host node: slot 0 adds a reference, slot 1 drops one (the last drop frees the node).
class Node {
 public:
  virtual void addRef() = 0;
  virtual void release() = 0;

 protected:
  ~Node() = default;
};

// A reference to a host node, or none. Copying adds a reference; destroying or overwriting
// drops one.
class NodeRef {
 public:
  NodeRef() = default;
  // Holds `node`, adding a reference unless `addRef` is false (the caller hands one over).
  explicit NodeRef(Node* node, bool addRef = true) : m_node(node) {
    if (m_node != nullptr && addRef) m_node->addRef();
  }
  NodeRef(const NodeRef& other) : m_node(other.m_node) {
    if (m_node != nullptr) m_node->addRef();
  }
  NodeRef(NodeRef&& other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
  // Adds the reference to the new node before it drops the one held, so that assigning a
  // reference to itself (or to a copy of the same node) keeps the node.
  NodeRef& operator=(const NodeRef& other) {
    Node* node = other.m_node;
    if (node != nullptr) node->addRef();
    reset();
    m_node = node;
    return *this;
  }
  NodeRef& operator=(NodeRef&& other) noexcept {
    if (this != &other) {
      reset();
      m_node = std::exchange(other.m_node, nullptr);
    }
    return *this;
  }
  ~NodeRef() { reset(); }

  Node* get() const { return m_node; }
  bool isNull() const { return m_node == nullptr; }
  explicit operator bool() const { return m_node != nullptr; }
  // Drops the reference; the handle holds nothing afterwards.
  void reset() {
    if (Node* node = std::exchange(m_node, nullptr)) node->release();
  }

 private:
  Node* m_node = nullptr;
};

// Slot 0 the level's id, slot 1 the destructor.
class Interface {
 public:
  virtual std::uint32_t interfaceId() = 0;
  virtual ~Interface() = default;
};

// Level 1 (slots 2 to 30). Styles are nodes: a style operation takes a parent style and returns
// a new style with one attribute added; geometry takes the style to draw with, or none, in which
// case the style on top of the builder's style stack applies.
class Builder1 : public Interface {
 public:
  virtual std::uint32_t present(float width, float height, const NodeRef& root) = 0;
  virtual void beginGroup() = 0;
  // Adds a node to the open group; the builder keeps its own reference.
  virtual void addNode(const NodeRef& node) = 0;
  virtual NodeRef endGroup() = 0;
  virtual NodeRef translate(const PointF& offset, const NodeRef& node) = 0;
  virtual NodeRef rotate(const PointF& centre, float degrees, const NodeRef& node) = 0;
  virtual NodeRef scale(float factor, const NodeRef& node) = 0;
  virtual NodeRef op9(Word a, Word b) = 0;
  virtual NodeRef fillColor(std::uint32_t argb, const NodeRef& parent) = 0;
  virtual NodeRef lineColor(std::uint32_t argb, const NodeRef& parent) = 0;
  virtual NodeRef opacity(float alpha, const NodeRef& parent) = 0;
  // Width of the lines that follow, in logical units.
  virtual NodeRef lineWidth(float width, const NodeRef& parent) = 0;
  virtual NodeRef fontSize(float size, const NodeRef& parent) = 0;
  virtual NodeRef op15(Word a, Word b, Word c) = 0;
  virtual NodeRef dashPattern(float offset, const float* lengths, std::uint32_t count,
                              const NodeRef& parent) = 0;
  virtual void pushStyle(const NodeRef& style) = 0;
  virtual void popStyle() = 0;
  virtual NodeRef line(const PointF& a, const PointF& b, const NodeRef& style) = 0;
  // An arc of the ellipse inside the box of the two corners; start 0, sweep 360 is the whole
  // ellipse.
  virtual NodeRef arc(const PointF& topLeft, const PointF& bottomRight, float value,
                      float startDegrees, float sweepDegrees, const NodeRef& style) = 0;
  virtual NodeRef filledArc(const PointF& topLeft, const PointF& bottomRight, float value,
                            float startDegrees, float sweepDegrees, const NodeRef& style) = 0;
  virtual NodeRef fillPolygon(const PointF* first, const PointF* last, const NodeRef& style) = 0;
  virtual NodeRef polyline(const PointF* first, const PointF* last, const NodeRef& style) = 0;
  virtual NodeRef text(const char16_t* text, const NodeRef& style) = 0;
  virtual NodeRef op25(Word a, Word b) = 0;
  virtual NodeRef op26(Word a, Word b, Word c, Word d) = 0;
  virtual NodeRef op27(Word a) = 0;
  virtual NodeRef op28(Word a, Word b, Word c, Word d) = 0;
  virtual NodeRef op29(Word a, Word b, Word c, Word d, Word e, Word f) = 0;
  // The content, shown for stream times from `from` to `to`.
  virtual NodeRef timeWindow(const Time& from, const Time& to, const NodeRef& content) = 0;
};

// Level 2 (slots 31 to 34).
class Builder2 : public Builder1 {
 public:
  // The node rotated about (0, 0) and moved to the position.
  virtual NodeRef placeRotated(float degrees, const PointF& position, const NodeRef& node) = 0;
  // A filled strip: every three consecutive points form a triangle.
  virtual NodeRef triangleStrip(const PointF* first, const PointF* last, const NodeRef& style) = 0;
  // A node made from a block of 32-bit style words (first to one past the last) over the
  // inner node.
  virtual NodeRef styleBlock(const std::uint32_t* first, const std::uint32_t* last, const NodeRef& inner) = 0;
  virtual NodeRef op34(Word a, Word b, Word c, Word d, const NodeRef& node) = 0;
};

// Level 3 (slot 35).
class Builder3 : public Builder2 {
 public:
  // A node that carries five variants and a key of keyLength bytes.
  virtual NodeRef keyedVariants(const NodeRef* first, const NodeRef& second, const NodeRef* third,
                                const NodeRef* fourth, const NodeRef* fifth, std::uint32_t keyLength,
                                const std::uint8_t* key) = 0;
};

// Level 4 (slots 36 to 43).
class Builder4 : public Builder3 {
 public:
  // The content once per (duration, style) pair, from *start to *start + duration.
  virtual NodeRef timeSequence(const Time* start, const Time* durationsFirst,
                               const Time* durationsLast, const NodeRef* stylesFirst,
                               const NodeRef* stylesLast, const NodeRef& content) = 0;
  virtual void op37(Word a) = 0;
  virtual NodeRef dashedOutline(Word a, const PointF* first, const PointF* last,
                                std::uint32_t flags) = 0;
  virtual NodeRef directionLine(Word a, const PointF& from, const PointF& to, std::uint32_t side,
                                std::uint32_t flags) = 0;
  virtual NodeRef objectMarker(Word a, const PointF* box, const PointF* boxLast, std::uint8_t state,
                               std::uint8_t kind, Word b, const PointF* first2, const PointF* last2,
                               Word c, Word d) = 0;
  virtual NodeRef levelArrow(Word a, Word b, Word c, std::uint8_t state, std::uint8_t level) = 0;
  // A track over records of 20 bytes whose bytes 8 to 15 hold the point.
  virtual NodeRef track(const std::uint8_t* first, const std::uint8_t* last, bool alarmed) = 0;
  virtual NodeRef op43(Word a, const NodeRef& node) = 0;
};

// The host's provider: hands out builder interfaces by id and takes them back.
class Provider {
 public:
  virtual ~Provider() = default;
  // Hands back an interface obtained from getInterface.
  virtual void releaseInterface(Interface* anInterface) = 0;
  // The interface with that id, or null.
  virtual Interface* getInterface(std::uint32_t id) = 0;
};

}  // namespace SG
