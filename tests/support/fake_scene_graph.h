// A host scene graph for tests: a provider that offers builders of chosen levels, and a builder
// that records every call it receives (slot number and name) and counts the references of the
// nodes it hands out, so that a test can see what reached the host and that nothing leaked.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/scene_graph.h"

namespace fakesg {

// A node that counts its references in its builder's table.
class FakeNode final : public SG::Node {
 public:
  FakeNode(std::map<const FakeNode*, int>* refs, std::string what)
      : m_refs(refs), m_what(std::move(what)) {}
  // The first access creates the entry at 0, so a node's first reference brings it to 1.
  void addRef() override { ++(*m_refs)[this]; }
  // Reaching zero does not delete the node; it lives until its builder is destroyed, so a test can
  // still inspect it, and a surplus release shows as a negative count.
  void release() override { --(*m_refs)[this]; }
  const std::string& what() const { return m_what; }

 private:
  // Belongs to the builder, so no reference may be added or released once the builder is gone.
  std::map<const FakeNode*, int>* m_refs;
  std::string m_what;
};

// One recorded operation; slot is the fixed number the builder's method passes, from 2 for present
// to 43 for op43.
struct Call {
  int slot;
  std::string name;
  std::vector<SG::PointF> points;  // point arguments, where the operation has any
};

// A level-4 builder that reports `reportedId` and records calls. Every operation that returns a
// node returns a new node named after the operation.
class FakeBuilder : public SG::Builder4 {
 public:
  explicit FakeBuilder(std::uint32_t reportedId) : m_reportedId(reportedId) {}
  // Deletes the nodes whatever their counts are, so handles to them must be dropped before the
  // builder goes.
  ~FakeBuilder() override {
    for (FakeNode* node : m_nodes) delete node;
  }

  std::vector<Call> calls;
  std::vector<const SG::Node*> added;  // nodes given to addNode, in order
  std::vector<float> widths;           // lineWidth arguments, in order
  std::vector<std::uint32_t> fillColours;  // fillColor arguments, in order
  std::vector<std::uint32_t> lineColours;  // lineColor arguments, in order
  // Back at 0 when pushes and pops balance; a pop without a push makes it negative.
  int styleDepth = 0;                  // pushStyle - popStyle
  int openGroups = 0;                  // beginGroup - endGroup

  // Gives -1 when nothing was recorded; calls to slots 3, 19 and 4 give 19.
  int highestSlot() const {
    int highest = -1;
    for (const Call& c : calls) highest = c.slot > highest ? c.slot : highest;
    return highest;
  }
  int count(const std::string& name) const {
    int n = 0;
    for (const Call& c : calls) n += c.name == name ? 1 : 0;
    return n;
  }
  bool called(int slot) const {
    for (const Call& c : calls) {
      if (c.slot == slot) return true;
    }
    return false;
  }
  // References still held on nodes this builder made (the builder's own not counted).
  int outstandingReferences() const {
    // A sum over all nodes made here, 0 once each handle has given its reference back; a count
    // below zero on one node lowers the total.
    int total = 0;
    for (const auto& [node, refs] : m_refs) total += refs;
    return total;
  }
  // The cast is unchecked, so the node must be one that a FakeBuilder made.
  const FakeNode* asFake(const SG::Node* node) const { return static_cast<const FakeNode*>(node); }

  // Not recorded as a call, so asking for the id leaves calls and highestSlot() unchanged.
  std::uint32_t interfaceId() override { return m_reportedId; }
  std::uint32_t present(float, float, const SG::NodeRef&) override {
    // The comma records the call first and then returns the fixed value 7.
    return record(2, "present"), 7;
  }
  void beginGroup() override {
    record(3, "beginGroup");
    ++openGroups;
  }
  void addNode(const SG::NodeRef& node) override {
    record(4, "addNode");
    // Keeps the bare pointer without taking a reference, so recording does not disturb the counts.
    // For a node of this builder the pointer stays valid as long as the builder does.
    added.push_back(node.get());
  }
  SG::NodeRef endGroup() override {
    // The returned node does not refer to the nodes added since beginGroup; those are found in
    // added.
    --openGroups;
    return make(5, "endGroup");
  }
  SG::NodeRef translate(const SG::PointF& p, const SG::NodeRef&) override {
    return make(6, "translate", {p});
  }
  SG::NodeRef rotate(const SG::PointF& p, float, const SG::NodeRef&) override {
    return make(7, "rotate", {p});
  }
  SG::NodeRef scale(float, const SG::NodeRef&) override { return make(8, "scale"); }
  SG::NodeRef op9(SG::Word, SG::Word) override { return make(9, "op9"); }
  SG::NodeRef fillColor(std::uint32_t argb, const SG::NodeRef&) override {
    // Entry i belongs to the i-th fillColor call, since both lists grow together.
    fillColours.push_back(argb);
    return make(10, "fillColor");
  }
  SG::NodeRef lineColor(std::uint32_t argb, const SG::NodeRef&) override {
    lineColours.push_back(argb);
    return make(11, "lineColor");
  }
  SG::NodeRef opacity(float, const SG::NodeRef&) override { return make(12, "opacity"); }
  SG::NodeRef lineWidth(float width, const SG::NodeRef&) override {
    widths.push_back(width);
    return make(13, "lineWidth");
  }
  SG::NodeRef fontSize(float, const SG::NodeRef&) override { return make(14, "fontSize"); }
  SG::NodeRef op15(SG::Word, SG::Word, SG::Word) override { return make(15, "op15"); }
  SG::NodeRef dashPattern(float, const float*, std::uint32_t, const SG::NodeRef&) override {
    return make(16, "dashPattern");
  }
  void pushStyle(const SG::NodeRef&) override {
    record(17, "pushStyle");
    ++styleDepth;
  }
  void popStyle() override {
    record(18, "popStyle");
    --styleDepth;
  }
  SG::NodeRef line(const SG::PointF& a, const SG::PointF& b, const SG::NodeRef&) override {
    // Both ends are kept in argument order, so points[0] is a and points[1] is b.
    return make(19, "line", {a, b});
  }
  SG::NodeRef arc(const SG::PointF&, const SG::PointF&, float, float, float,
                  const SG::NodeRef&) override {
    // The point arguments are not kept here, so the call's points stay empty; the same holds for
    // filledArc.
    return make(20, "arc");
  }
  SG::NodeRef filledArc(const SG::PointF&, const SG::PointF&, float, float, float,
                        const SG::NodeRef&) override {
    return make(21, "filledArc");
  }
  SG::NodeRef fillPolygon(const SG::PointF* f, const SG::PointF* l, const SG::NodeRef&) override {
    // The points from f up to but not including l are copied, so the caller's array may change
    // afterwards.
    return makeRange(22, "fillPolygon", f, l);
  }
  SG::NodeRef polyline(const SG::PointF* f, const SG::PointF* l, const SG::NodeRef&) override {
    return makeRange(23, "polyline", f, l);
  }
  // Only the fact of the call is recorded, not the string.
  SG::NodeRef text(const char16_t*, const SG::NodeRef&) override { return make(24, "text"); }
  SG::NodeRef op25(SG::Word, SG::Word) override { return make(25, "op25"); }
  SG::NodeRef op26(SG::Word, SG::Word, SG::Word, SG::Word) override { return make(26, "op26"); }
  SG::NodeRef op27(SG::Word) override { return make(27, "op27"); }
  SG::NodeRef op28(SG::Word, SG::Word, SG::Word, SG::Word) override { return make(28, "op28"); }
  SG::NodeRef op29(SG::Word, SG::Word, SG::Word, SG::Word, SG::Word, SG::Word) override {
    return make(29, "op29");
  }
  SG::NodeRef timeWindow(const SG::Time& from, const SG::Time& to, const SG::NodeRef&) override {
    // Keeps the two times as a pair; the i-th entry belongs to the i-th timeWindow call.
    windows.push_back({from, to});
    return make(30, "timeWindow");
  }
  SG::NodeRef placeRotated(float, const SG::PointF&, const SG::NodeRef&) override {
    return make(31, "placeRotated");
  }
  SG::NodeRef triangleStrip(const SG::PointF* f, const SG::PointF* l, const SG::NodeRef&) override {
    return makeRange(32, "triangleStrip", f, l);
  }
  SG::NodeRef styleBlock(const std::uint32_t*, const std::uint32_t*, const SG::NodeRef&) override {
    return make(33, "styleBlock");
  }
  SG::NodeRef op34(SG::Word, SG::Word, SG::Word, SG::Word, const SG::NodeRef&) override {
    return make(34, "op34");
  }
  SG::NodeRef keyedVariants(const SG::NodeRef*, const SG::NodeRef&, const SG::NodeRef*, const SG::NodeRef*,
                            const SG::NodeRef*, std::uint32_t, const std::uint8_t*) override {
    return make(35, "keyedVariants");
  }
  SG::NodeRef timeSequence(const SG::Time*, const SG::Time*, const SG::Time*, const SG::NodeRef*,
                           const SG::NodeRef*, const SG::NodeRef&) override {
    return make(36, "timeSequence");
  }
  // Returns no node, so it is only recorded and adds nothing to the reference table.
  void op37(SG::Word) override { record(37, "op37"); }
  SG::NodeRef dashedOutline(SG::Word, const SG::PointF*, const SG::PointF*,
                            std::uint32_t) override {
    return make(38, "dashedOutline");
  }
  SG::NodeRef directionLine(SG::Word, const SG::PointF&, const SG::PointF&, std::uint32_t,
                            std::uint32_t) override {
    return make(39, "directionLine");
  }
  SG::NodeRef objectMarker(SG::Word, const SG::PointF*, const SG::PointF*, std::uint8_t,
                           std::uint8_t, SG::Word, const SG::PointF*, const SG::PointF*, SG::Word,
                           SG::Word) override {
    return make(40, "objectMarker");
  }
  SG::NodeRef levelArrow(SG::Word, SG::Word, SG::Word, std::uint8_t, std::uint8_t) override {
    return make(41, "levelArrow");
  }
  SG::NodeRef track(const std::uint8_t*, const std::uint8_t*, bool) override {
    return make(42, "track");
  }
  SG::NodeRef op43(SG::Word, const SG::NodeRef&) override { return make(43, "op43"); }

  struct Window {
    SG::Time from;
    SG::Time to;
  };
  std::vector<Window> windows;

 private:
  void record(int slot, const char* name, std::vector<SG::PointF> points = {}) {
    calls.push_back({slot, name, std::move(points)});
  }
  // Common path of the operations that return a node: record the call, then create a node named
  // after it. The node argument of an operation is not stored in the new node, so the counts
  // reflect only the handles held outside.
  SG::NodeRef make(int slot, const char* name, std::vector<SG::PointF> points = {}) {
    record(slot, name, std::move(points));
    // The node keeps the address of m_refs, so the builder must stay in place while its nodes are
    // in use.
    auto* node = new FakeNode(&m_refs, name);
    // The builder owns the node from here on; the handle's reference only affects the count.
    m_nodes.push_back(node);
    return SG::NodeRef(node);  // one reference, held by the returned handle
  }
  SG::NodeRef makeRange(int slot, const char* name, const SG::PointF* first,
                        const SG::PointF* last) {
    std::vector<SG::PointF> points;
    // A null start or an empty or reversed range records no points; first to first + 3 records
    // three.
    if (first != nullptr && last > first) points.assign(first, last);
    return make(slot, name, std::move(points));
  }

  std::uint32_t m_reportedId;
  // Keyed by address, which stays unique because no node is deleted before the builder's
  // destructor runs.
  std::map<const FakeNode*, int> m_refs;
  std::vector<FakeNode*> m_nodes;
};

// Offers one builder for the ids in `offered`; counts what it gets back.
class FakeProvider : public SG::Provider {
 public:
  // The builder is borrowed, not owned: it must outlive the provider's use and is never deleted
  // here.
  FakeProvider(SG::Interface* builder, std::vector<std::uint32_t> offered)
      : m_builder(builder), m_offered(std::move(offered)) {}

  // Holds refused ids as well, in the order of the requests, so a test can check which levels were
  // tried and when the search stopped.
  std::vector<std::uint32_t> asked;
  std::vector<SG::Interface*> released;

  // Only notes the pointer; nothing is destroyed, and the same builder can be handed out again.
  void releaseInterface(SG::Interface* anInterface) override { released.push_back(anInterface); }
  SG::Interface* getInterface(std::uint32_t id) override {
    asked.push_back(id);
    // With 3 and 4 offered, a request for 5 gives null and one for 4 gives the builder, leaving
    // asked as 5, 4. Each offered id yields the same builder, whatever id that builder reports
    // itself.
    for (std::uint32_t offered : m_offered) {
      if (offered == id) return m_builder;
    }
    return nullptr;
  }

 private:
  SG::Interface* m_builder;
  std::vector<std::uint32_t> m_offered;
};

}  // namespace fakesg
