/*
 * Connects to a scene-graph provider at the newest builder level it offers and passes drawing
 * calls on to that one object. attach probes from level 4 down and fills the pointer of the level
 * found and of each level below it, so a set pointer implies that the lower ones are set too and a
 * forwarding method needs to test just one. Without a binding, level 1 calls give 0 or a null
 * node, while the newer decorations hand back the node they received. The provider must outlive
 * the binding, because releaseBinding, which the destructor also runs, calls it.
 */
#include "plugin_ryl/SGBuilderProxy.h"

namespace {

// The provider's interface of that id as builder level B, when it casts to B and reports the
// id; null otherwise. An interface that fails the checks is not handed back to the provider.
template <typename B>
B* bindLevel(SG::Provider* provider, std::uint32_t id) {
  SG::Interface* offered = provider->getInterface(id);
  if (offered == nullptr) return nullptr;
  B* builder = dynamic_cast<B*>(offered);
  // The cast alone does not settle the level: a Builder4 is also a Builder2, so a newer object
  // passes the cast to an older type. Comparing the id refuses an object that reports a level
  // other than the one asked for.
  return builder != nullptr && builder->interfaceId() == id ? builder : nullptr;
}

}  // namespace

SGBuilderProxy::~SGBuilderProxy() {
  // Harmless when attach never succeeded, since the provider and all level pointers are then null.
  releaseBinding();
}

bool SGBuilderProxy::attach(SG::Provider* provider) {
  // Released before the provider is tested, so attach(nullptr) acts as a detach, and a failed
  // attach leaves nothing of the old binding behind.
  releaseBinding();
  if (provider == nullptr) return false;
  m_provider = provider;
  // The assignment sits inside the test, so a failed probe leaves this pointer null and the next
  // older level is tried.
  if ((m_builder4 = bindLevel<SG::Builder4>(provider, SG::kBuilder4Id)) != nullptr) {
    // Filling the lower levels from the same object lets level 1 calls go through m_builder1
    // whatever level was found. It is still one interface, to be released once.
    m_builder1 = m_builder2 = m_builder3 = m_builder4;
    return true;
  }
  if ((m_builder3 = bindLevel<SG::Builder3>(provider, SG::kBuilder3Id)) != nullptr) {
    m_builder1 = m_builder2 = m_builder3;
    return true;
  }
  if ((m_builder2 = bindLevel<SG::Builder2>(provider, SG::kBuilder2Id)) != nullptr) {
    // At level 2 the pointers for 3 and 4 stay null, so level() reports 2 and the methods that
    // test those pointers use their fallbacks.
    m_builder1 = m_builder2;
    return true;
  }
  if ((m_builder1 = bindLevel<SG::Builder1>(provider, SG::kBuilder1Id)) != nullptr) return true;
  // Keeps the rule that the provider is set exactly while a level is bound.
  m_provider = nullptr;
  return false;
}

// The order of the tests matters: the lower pointers are set as well at a higher level, so asking
// for m_builder1 first would report 1 for each binding.
int SGBuilderProxy::level() const {
  if (m_builder4 != nullptr) return 4;
  if (m_builder3 != nullptr) return 3;
  if (m_builder2 != nullptr) return 2;
  return m_builder1 != nullptr ? 1 : 0;
}

void SGBuilderProxy::releaseBinding() {
  // One object serves every bound level: it is handed back once, as the newest level.
  SG::Interface* bound = m_builder4;
  if (bound == nullptr) bound = m_builder3;
  if (bound == nullptr) bound = m_builder2;
  if (bound == nullptr) bound = m_builder1;
  if (m_provider != nullptr && bound != nullptr) m_provider->releaseInterface(bound);
  // Clearing everything makes a second call do nothing and turns later drawing calls into their
  // unbound results, instead of letting them reach an object already handed back.
  m_provider = nullptr;
  m_builder1 = nullptr;
  m_builder2 = nullptr;
  m_builder3 = nullptr;
  m_builder4 = nullptr;
}

// ---- Level 1: forwarded ----

std::uint32_t SGBuilderProxy::present(float width, float height, const SG::NodeRef& root) {
  return m_builder1 != nullptr ? m_builder1->present(width, height, root) : 0;
}

// The proxy keeps no group state; nodes gather in the bound builder between beginGroup and
// endGroup. Unbound, the whole sequence can still run and ends in a null node.
void SGBuilderProxy::beginGroup() {
  if (m_builder1 != nullptr) m_builder1->beginGroup();
}

void SGBuilderProxy::addNode(const SG::NodeRef& node) {
  if (m_builder1 != nullptr) m_builder1->addNode(node);
}

SG::NodeRef SGBuilderProxy::endGroup() {
  return m_builder1 != nullptr ? m_builder1->endGroup() : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::translate(const SG::PointF& offset, const SG::NodeRef& node) {
  return m_builder1 != nullptr ? m_builder1->translate(offset, node) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::rotate(const SG::PointF& centre, float degrees,
                                   const SG::NodeRef& node) {
  return m_builder1 != nullptr ? m_builder1->rotate(centre, degrees, node) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::scale(float factor, const SG::NodeRef& node) {
  return m_builder1 != nullptr ? m_builder1->scale(factor, node) : SG::NodeRef();
}

// The words are passed on uninterpreted, as in the other numbered operations.
SG::NodeRef SGBuilderProxy::op9(SG::Word a, SG::Word b) {
  return m_builder1 != nullptr ? m_builder1->op9(a, b) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::fillColor(std::uint32_t argb, const SG::NodeRef& parent) {
  return m_builder1 != nullptr ? m_builder1->fillColor(argb, parent) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::lineColor(std::uint32_t argb, const SG::NodeRef& parent) {
  return m_builder1 != nullptr ? m_builder1->lineColor(argb, parent) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::opacity(float alpha, const SG::NodeRef& parent) {
  return m_builder1 != nullptr ? m_builder1->opacity(alpha, parent) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::lineWidth(float width, const SG::NodeRef& parent) {
  return m_builder1 != nullptr ? m_builder1->lineWidth(width, parent) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::fontSize(float size, const SG::NodeRef& parent) {
  return m_builder1 != nullptr ? m_builder1->fontSize(size, parent) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::op15(SG::Word a, SG::Word b, SG::Word c) {
  return m_builder1 != nullptr ? m_builder1->op15(a, b, c) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::dashPattern(float offset, const float* lengths, std::uint32_t count,
                                        const SG::NodeRef& parent) {
  // The array and its count go through unchecked, so count must not exceed the number of floats
  // behind lengths.
  return m_builder1 != nullptr ? m_builder1->dashPattern(offset, lengths, count, parent)
                               : SG::NodeRef();
}

// No style stack is kept here, so the proxy does not notice a pushStyle without its popStyle.
void SGBuilderProxy::pushStyle(const SG::NodeRef& style) {
  if (m_builder1 != nullptr) m_builder1->pushStyle(style);
}

void SGBuilderProxy::popStyle() {
  if (m_builder1 != nullptr) m_builder1->popStyle();
}

SG::NodeRef SGBuilderProxy::line(const SG::PointF& a, const SG::PointF& b,
                                 const SG::NodeRef& style) {
  return m_builder1 != nullptr ? m_builder1->line(a, b, style) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::arc(const SG::PointF& topLeft, const SG::PointF& bottomRight,
                                float value, float startDegrees, float sweepDegrees,
                                const SG::NodeRef& style) {
  return m_builder1 != nullptr
             ? m_builder1->arc(topLeft, bottomRight, value, startDegrees, sweepDegrees, style)
             : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::filledArc(const SG::PointF& topLeft, const SG::PointF& bottomRight,
                                      float value, float startDegrees, float sweepDegrees,
                                      const SG::NodeRef& style) {
  return m_builder1 != nullptr
             ? m_builder1->filledArc(topLeft, bottomRight, value, startDegrees, sweepDegrees, style)
             : SG::NodeRef();
}

// The range travels as two pointers; points are neither counted nor copied here, and an empty
// range is left to the bound builder.
SG::NodeRef SGBuilderProxy::fillPolygon(const SG::PointF* first, const SG::PointF* last,
                                        const SG::NodeRef& style) {
  return m_builder1 != nullptr ? m_builder1->fillPolygon(first, last, style) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::polyline(const SG::PointF* first, const SG::PointF* last,
                                     const SG::NodeRef& style) {
  return m_builder1 != nullptr ? m_builder1->polyline(first, last, style) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::text(const char16_t* text, const SG::NodeRef& style) {
  return m_builder1 != nullptr ? m_builder1->text(text, style) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::op25(SG::Word a, SG::Word b) {
  return m_builder1 != nullptr ? m_builder1->op25(a, b) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::op26(SG::Word a, SG::Word b, SG::Word c, SG::Word d) {
  return m_builder1 != nullptr ? m_builder1->op26(a, b, c, d) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::op27(SG::Word a) {
  return m_builder1 != nullptr ? m_builder1->op27(a) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::op28(SG::Word a, SG::Word b, SG::Word c, SG::Word d) {
  return m_builder1 != nullptr ? m_builder1->op28(a, b, c, d) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::op29(SG::Word a, SG::Word b, SG::Word c, SG::Word d, SG::Word e,
                                 SG::Word f) {
  return m_builder1 != nullptr ? m_builder1->op29(a, b, c, d, e, f) : SG::NodeRef();
}

SG::NodeRef SGBuilderProxy::timeWindow(const SG::Time& from, const SG::Time& to,
                                       const SG::NodeRef& content) {
  // Unbound, this gives a null node and not the content, unlike the decorations below.
  return m_builder1 != nullptr ? m_builder1->timeWindow(from, to, content) : SG::NodeRef();
}

// ---- Node decorations of the newer levels: forwarded, else the node itself ----

SG::NodeRef SGBuilderProxy::styleBlock(const std::uint32_t* first, const std::uint32_t* last,
                                       const SG::NodeRef& inner) {
  // Tests level 3 but calls through m_builder2, which attach has set whenever m_builder3 is set. A
  // level 2 binding therefore returns inner undecorated.
  return m_builder3 != nullptr ? m_builder2->styleBlock(first, last, inner) : inner;
}

SG::NodeRef SGBuilderProxy::op34(SG::Word a, SG::Word b, SG::Word c, SG::Word d,
                                 const SG::NodeRef& node) {
  // The same level 3 condition as styleBlock: bound at level 2 the node comes back as it is, at
  // level 3 or 4 the call is forwarded.
  return m_builder3 != nullptr ? m_builder2->op34(a, b, c, d, node) : node;
}

SG::NodeRef SGBuilderProxy::keyedVariants(const SG::NodeRef* first, const SG::NodeRef& second,
                                          const SG::NodeRef* third, const SG::NodeRef* fourth,
                                          const SG::NodeRef* fifth, std::uint32_t keyLength,
                                          const std::uint8_t* key) {
  // The second variant is the fallback because it is the one passed by reference; the other four
  // are pointers. The key is then ignored.
  return m_builder3 != nullptr
             ? m_builder3->keyedVariants(first, second, third, fourth, fifth, keyLength, key)
             : second;
}

void SGBuilderProxy::op37(SG::Word a) {
  if (m_builder4 != nullptr) m_builder4->op37(a);
}

SG::NodeRef SGBuilderProxy::op43(SG::Word a, const SG::NodeRef& node) {
  // Handing back the node lets a caller use the result without asking for the level: below level 4
  // the drawing stays and just the effect of this call is absent.
  return m_builder4 != nullptr ? m_builder4->op43(a, node) : node;
}
