// A host's scene-graph builder for the benchmarks: it answers every operation with one shared
// node, counts the calls and allocates nothing, so that a benchmark measures the drawing code
// and not what a host does with its nodes.
#pragma once

#include <cstdint>

#include "platform/scene_graph.h"

namespace benchscene {

// Reference counting without ownership: a count that reaches zero frees nothing, because the node
// is a member of its builder and lives exactly as long as that does.
class NullNode final : public SG::Node {
 public:
  void addRef() override { ++refs; }
  void release() override { --refs; }
  // A plain integer without locking, so references must not be taken or dropped on several threads
  // at once.
  long refs = 0;
};

// Operations that return a node go through node(), the others raise the counter directly.
// Arguments are ignored throughout, so the cost of a call does not depend on how much geometry it
// is given.
class NullBuilder final : public SG::Builder4 {
 public:
  // A benchmark can have the builder report another id; the operations behave the same whatever
  // the id is.
  explicit NullBuilder(std::uint32_t id = SG::kBuilder4Id) : m_id(id) {}
  // The operations called so far.
  std::uint64_t calls = 0;
  // The one operation left out of the count.
  std::uint32_t interfaceId() override { return m_id; }
  // Returns 0 whatever it is given, and neither looks at the node nor keeps it.
  std::uint32_t present(float, float, const SG::NodeRef&) override {
    ++calls;
    return 0;
  }
  // Nesting is not tracked, so an unmatched begin or end goes unnoticed here. A group of three
  // nodes adds five calls: the begin, three addNode calls and the end.
  void beginGroup() override { ++calls; }
  void addNode(const SG::NodeRef&) override { ++calls; }
  SG::NodeRef endGroup() override { return node(); }
  // The child is dropped and the shared node returned, so wrapping a node in several transforms or
  // styles adds one call per level but builds no tree.
  SG::NodeRef translate(const SG::PointF&, const SG::NodeRef&) override { return node(); }
  SG::NodeRef rotate(const SG::PointF&, float, const SG::NodeRef&) override { return node(); }
  SG::NodeRef scale(float, const SG::NodeRef&) override { return node(); }
  SG::NodeRef op9(SG::Word, SG::Word) override { return node(); }
  SG::NodeRef fillColor(std::uint32_t, const SG::NodeRef&) override { return node(); }
  SG::NodeRef lineColor(std::uint32_t, const SG::NodeRef&) override { return node(); }
  SG::NodeRef opacity(float, const SG::NodeRef&) override { return node(); }
  SG::NodeRef lineWidth(float, const SG::NodeRef&) override { return node(); }
  SG::NodeRef fontSize(float, const SG::NodeRef&) override { return node(); }
  SG::NodeRef op15(SG::Word, SG::Word, SG::Word) override { return node(); }
  // The dash array is not read, so its length has no influence on the time.
  SG::NodeRef dashPattern(float, const float*, std::uint32_t, const SG::NodeRef&) override {
    return node();
  }
  // Keeps no stack; a push and its pop simply add two calls.
  void pushStyle(const SG::NodeRef&) override { ++calls; }
  void popStyle() override { ++calls; }
  SG::NodeRef line(const SG::PointF&, const SG::PointF&, const SG::NodeRef&) override {
    return node();
  }
  SG::NodeRef arc(const SG::PointF&, const SG::PointF&, float, float, float,
                  const SG::NodeRef&) override {
    return node();
  }
  SG::NodeRef filledArc(const SG::PointF&, const SG::PointF&, float, float, float,
                        const SG::NodeRef&) override {
    return node();
  }
  // Neither pointer is followed: a polygon of 4 points costs the same here as one of 400, and what
  // remains is the caller's work of preparing them.
  SG::NodeRef fillPolygon(const SG::PointF*, const SG::PointF*, const SG::NodeRef&) override {
    return node();
  }
  SG::NodeRef polyline(const SG::PointF*, const SG::PointF*, const SG::NodeRef&) override {
    return node();
  }
  // The string is neither measured nor copied.
  SG::NodeRef text(const char16_t*, const SG::NodeRef&) override { return node(); }
  SG::NodeRef op25(SG::Word, SG::Word) override { return node(); }
  SG::NodeRef op26(SG::Word, SG::Word, SG::Word, SG::Word) override { return node(); }
  SG::NodeRef op27(SG::Word) override { return node(); }
  SG::NodeRef op28(SG::Word, SG::Word, SG::Word, SG::Word) override { return node(); }
  SG::NodeRef op29(SG::Word, SG::Word, SG::Word, SG::Word, SG::Word, SG::Word) override {
    return node();
  }
  // The times are not evaluated, so the content counts the same whether or not its window has
  // passed.
  SG::NodeRef timeWindow(const SG::Time&, const SG::Time&, const SG::NodeRef&) override {
    return node();
  }
  SG::NodeRef placeRotated(float, const SG::PointF&, const SG::NodeRef&) override { return node(); }
  SG::NodeRef triangleStrip(const SG::PointF*, const SG::PointF*, const SG::NodeRef&) override {
    return node();
  }
  SG::NodeRef styleBlock(const std::uint32_t*, const std::uint32_t*, const SG::NodeRef&) override {
    return node();
  }
  SG::NodeRef op34(SG::Word, SG::Word, SG::Word, SG::Word, const SG::NodeRef&) override {
    return node();
  }
  // One call however many variants are passed; none of the arrays is walked.
  SG::NodeRef keyedVariants(const SG::NodeRef*, const SG::NodeRef&, const SG::NodeRef*,
                            const SG::NodeRef*, const SG::NodeRef*, std::uint32_t,
                            const std::uint8_t*) override {
    return node();
  }
  SG::NodeRef timeSequence(const SG::Time*, const SG::Time*, const SG::Time*, const SG::NodeRef*,
                           const SG::NodeRef*, const SG::NodeRef&) override {
    return node();
  }
  // Has no node to return, hence the direct increment.
  void op37(SG::Word) override { ++calls; }
  SG::NodeRef dashedOutline(SG::Word, const SG::PointF*, const SG::PointF*,
                            std::uint32_t) override {
    return node();
  }
  SG::NodeRef directionLine(SG::Word, const SG::PointF&, const SG::PointF&, std::uint32_t,
                            std::uint32_t) override {
    return node();
  }
  // A composite marker counts as one call, just like a single line, so the counter measures
  // traffic over the interface and not the number of primitives drawn.
  SG::NodeRef objectMarker(SG::Word, const SG::PointF*, const SG::PointF*, std::uint8_t,
                           std::uint8_t, SG::Word, const SG::PointF*, const SG::PointF*, SG::Word,
                           SG::Word) override {
    return node();
  }
  SG::NodeRef levelArrow(SG::Word, SG::Word, SG::Word, std::uint8_t, std::uint8_t) override {
    return node();
  }
  SG::NodeRef track(const std::uint8_t*, const std::uint8_t*, bool) override { return node(); }
  SG::NodeRef op43(SG::Word, const SG::NodeRef&) override { return node(); }

 private:
  // The single place where a result is made: it counts the call and wraps the address of the
  // member node, without touching the heap. All results therefore refer to the same node and
  // cannot be told apart by it.
  SG::NodeRef node() {
    ++calls;
    return SG::NodeRef(&m_node);
  }
  std::uint32_t m_id;
  // Returned references point into this object, so the builder must outlive every reference that
  // the drawing code still holds.
  NullNode m_node;
};

}  // namespace benchscene
