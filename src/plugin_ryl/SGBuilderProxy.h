#pragma once
// SGBuilderProxy: the plug-in's own level-4 scene-graph builder over the builder that the host
// offers (platform/scene_graph.h). It binds the newest level the host's provider gives, forwards
// every call that the host can serve, and builds the newer operations out of older ones when the
// host is older. All drawing code of the plug-in talks to the proxy only.
//
// An operation that the host lacks is built through the proxy's own slots, so each step again
// goes to the newest level the host offers; every node an imitation makes in between is released
// before it returns. Slots 33, 34, 35 and 43 return their node unchanged on hosts without the
// level, and 37 does nothing. A proxy that is not attached builds nothing (null nodes, 0).
//
// No lock: it is used from the drawing paths, which run under the plug-in's main lock.

#include <cstdint>

#include "platform/scene_graph.h"

class SGBuilderProxy final : public SG::Builder4 {
 public:
  // Colours of the imitations.
  static constexpr std::uint32_t kHighlight = 0xFF00C814;  // flags bit 0 set
  static constexpr std::uint32_t kPlain = 0xFF808080;      // flags bit 0 clear
  static constexpr std::uint32_t kWhite = 0xFFFFFFFF;
  // The most points that track copies.
  static constexpr std::uint32_t kTrackPointLimit = 1024;
  // Bytes of one track record; bytes 8 to 15 hold its point.
  static constexpr std::uint32_t kTrackRecordSize = 20;

  SGBuilderProxy() = default;
  // Releases the bound interface through the provider.
  ~SGBuilderProxy() override;
  SGBuilderProxy(const SGBuilderProxy&) = delete;
  SGBuilderProxy& operator=(const SGBuilderProxy&) = delete;

  // Binds the newest builder level the provider offers (4 down to 1): an interface counts only
  // when it casts to that level and reports its id. False, nothing bound, for a null provider
  // and when no level is offered. A proxy that was attached releases its old binding first.
  bool attach(SG::Provider* provider);
  bool isAttached() const { return m_builder1 != nullptr; }
  // The newest level bound, 1 to 4; 0 when not attached.
  int level() const;

  // Slot 0: the proxy itself reports 0.
  std::uint32_t interfaceId() override { return 0; }

  // Level 1: forwarded.
  std::uint32_t present(float width, float height, const SG::NodeRef& root) override;
  void beginGroup() override;
  void addNode(const SG::NodeRef& node) override;
  SG::NodeRef endGroup() override;
  SG::NodeRef translate(const SG::PointF& offset, const SG::NodeRef& node) override;
  SG::NodeRef rotate(const SG::PointF& centre, float degrees, const SG::NodeRef& node) override;
  SG::NodeRef scale(float factor, const SG::NodeRef& node) override;
  SG::NodeRef op9(SG::Word a, SG::Word b) override;
  SG::NodeRef fillColor(std::uint32_t argb, const SG::NodeRef& parent) override;
  SG::NodeRef lineColor(std::uint32_t argb, const SG::NodeRef& parent) override;
  SG::NodeRef opacity(float alpha, const SG::NodeRef& parent) override;
  SG::NodeRef lineWidth(float width, const SG::NodeRef& parent) override;
  SG::NodeRef fontSize(float size, const SG::NodeRef& parent) override;
  SG::NodeRef op15(SG::Word a, SG::Word b, SG::Word c) override;
  SG::NodeRef dashPattern(float offset, const float* lengths, std::uint32_t count,
                          const SG::NodeRef& parent) override;
  void pushStyle(const SG::NodeRef& style) override;
  void popStyle() override;
  SG::NodeRef line(const SG::PointF& a, const SG::PointF& b, const SG::NodeRef& style) override;
  SG::NodeRef arc(const SG::PointF& topLeft, const SG::PointF& bottomRight, float value,
                  float startDegrees, float sweepDegrees, const SG::NodeRef& style) override;
  SG::NodeRef filledArc(const SG::PointF& topLeft, const SG::PointF& bottomRight, float value,
                        float startDegrees, float sweepDegrees, const SG::NodeRef& style) override;
  SG::NodeRef fillPolygon(const SG::PointF* first, const SG::PointF* last,
                          const SG::NodeRef& style) override;
  SG::NodeRef polyline(const SG::PointF* first, const SG::PointF* last,
                       const SG::NodeRef& style) override;
  SG::NodeRef text(const char16_t* text, const SG::NodeRef& style) override;
  SG::NodeRef op25(SG::Word a, SG::Word b) override;
  SG::NodeRef op26(SG::Word a, SG::Word b, SG::Word c, SG::Word d) override;
  SG::NodeRef op27(SG::Word a) override;
  SG::NodeRef op28(SG::Word a, SG::Word b, SG::Word c, SG::Word d) override;
  SG::NodeRef op29(SG::Word a, SG::Word b, SG::Word c, SG::Word d, SG::Word e, SG::Word f) override;
  SG::NodeRef timeWindow(const SG::Time& from, const SG::Time& to,
                         const SG::NodeRef& content) override;

  // Level 2: forwarded to a level-2 host, else imitated; 33 and 34 reach the host only when it
  // offers level 3 or 4.
  SG::NodeRef placeRotated(float degrees, const SG::PointF& position,
                           const SG::NodeRef& node) override;
  // At least three points; fewer build nothing (a null node).
  SG::NodeRef triangleStrip(const SG::PointF* first, const SG::PointF* last,
                            const SG::NodeRef& style) override;
  SG::NodeRef styleBlock(const std::uint32_t* first, const std::uint32_t* last,
                         const SG::NodeRef& inner) override;
  SG::NodeRef op34(SG::Word a, SG::Word b, SG::Word c, SG::Word d,
                   const SG::NodeRef& node) override;

  // Level 3.
  SG::NodeRef keyedVariants(const SG::NodeRef* first, const SG::NodeRef& second,
                            const SG::NodeRef* third, const SG::NodeRef* fourth,
                            const SG::NodeRef* fifth, std::uint32_t keyLength,
                            const std::uint8_t* key) override;

  // Level 4.
  SG::NodeRef timeSequence(const SG::Time* start, const SG::Time* durationsFirst,
                           const SG::Time* durationsLast, const SG::NodeRef* stylesFirst,
                           const SG::NodeRef* stylesLast, const SG::NodeRef& content) override;
  void op37(SG::Word a) override;
  // At least three points; fewer build nothing (a null node).
  SG::NodeRef dashedOutline(SG::Word a, const SG::PointF* first, const SG::PointF* last,
                            std::uint32_t flags) override;
  // Side 1 or 2 and a line of non-zero length; otherwise a null node and nothing built.
  SG::NodeRef directionLine(SG::Word a, const SG::PointF& from, const SG::PointF& to,
                            std::uint32_t side, std::uint32_t flags) override;
  // Kinds 1 to 6 draw corner brackets of the four-point box (none when fewer points are given);
  // other kinds draw the two point ranges as polylines.
  SG::NodeRef objectMarker(SG::Word a, const SG::PointF* box, const SG::PointF* boxLast,
                           std::uint8_t state, std::uint8_t kind, SG::Word b,
                           const SG::PointF* first2, const SG::PointF* last2, SG::Word c,
                           SG::Word d) override;
  // Levels 1 to 3; any other level gives a null node.
  SG::NodeRef levelArrow(SG::Word a, SG::Word b, SG::Word c, std::uint8_t state,
                         std::uint8_t level) override;
  SG::NodeRef track(const std::uint8_t* first, const std::uint8_t* last, bool alarmed) override;
  SG::NodeRef op43(SG::Word a, const SG::NodeRef& node) override;

 private:
  // Adds a node made by an imitation to the open group; the caller's reference goes afterwards.
  void addMade(SG::NodeRef node) { addNode(node); }
  // The style `opacity`(alpha, `lineColor`(argb, none)).
  SG::NodeRef fadedLine(std::uint32_t argb, float alpha);
  // The style of a dashed highlight line: `dashPattern` (0, {3, 3}, `opacity` (0.7, c)).
  SG::NodeRef dashedHighlight(std::uint32_t flags);
  void drawCornerBrackets(const SG::PointF* box, std::uint8_t kind, std::uint32_t color);
  void releaseBinding();

  SG::Provider* m_provider = nullptr;
  SG::Builder1* m_builder1 = nullptr;
  SG::Builder2* m_builder2 = nullptr;
  SG::Builder3* m_builder3 = nullptr;
  SG::Builder4* m_builder4 = nullptr;
};
