/*
 * Writes the colour choice of a task as a ColorHistogram definition for the rule script, and sets
 * up the element for picking an object with its targets and captions. The choice comes from c, the
 * colours with their weights, and pr, the precision. The histogram needs a script id, kept in i so
 * that later readings use the same one. Reading the empty key and validating both go through
 * histogramId, so either may reserve an id in the document and store it in the element.
 */
#include "plugin_ryl/wizards/dialog/ColorElements.h"

#include <algorithm>
#include <cctype>

#include "common/rule_engine/colour/ColorConvert.h"
#include "common/rule_engine/colour/ColorList.h"
#include "common/rule_engine/colour/ColorText.h"
#include "common/wizard/task_model/RuleScriptDocument.h"
#include "plugin_ryl/wizards/dialog/ElementChecks.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

namespace {

constexpr int kFullWeight = 100;

}  // namespace

// ---- SelectColorElement ----

SelectColorElement::SelectColorElement(RuleScriptDocument* document, WizardUiIfc* ui, const IdMaskSet* otherTasks)
    : PagedElement(kKind), m_document(document), m_ui(ui), m_otherTasks(otherTasks) {}

SelectColorElement::~SelectColorElement() = default;

// A result of 0 marks a precision that cannot be used; callers test for it before they ask for an
// id.
int SelectColorElement::similarityOf(int precision) {
  switch (precision) {
    case 1: return 55;
    case 2: return 75;
    case 3: return 85;
    case 4: return 90;
    default: return 0;
  }
}

// Group i starts at character i * 4. Groups that cannot be used are left out and the others still
// returned, with dropped telling that something is missing: validate refuses on it, getParameter
// ignores it. The same bin given twice yields two entries.
ColorList SelectColorElement::wheelColours(const char* text, bool& dropped) {
  dropped = false;
  ColorList list;
  const unsigned int groups = colorTextGroupCount(text);
  for (unsigned int i = 0; i < groups; ++i) {
    const char* group = text + static_cast<std::size_t>(i) * 4;
    unsigned int bin = 0;
    unsigned int weight = 0;
    // All four characters must be hexadecimal digits. The cast to unsigned char is needed because
    // isxdigit is undefined for negative char values.
    const bool hex = std::all_of(group, group + 4, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    // The range of bin is checked before the cast to ColorBin below, so no entry gets a bin
    // outside the wheel.
    if (!hex || !readColorTextGroup(text, i, bin, weight) || bin >= kColorBinCount) {
      dropped = true;
      continue;
    }
    ColorEntry entry;
    entry.bin = static_cast<ColorBin>(bin);
    entry.weight = static_cast<std::uint8_t>(weight);
    list.entries().push_back(entry);
  }
  return list;
}

// A stored id is kept unless another task uses it. Otherwise a free one is taken, marked in the
// document's mask so that it is not handed out again, and stored in i. The result is empty without
// a document or when no id is free.
cstring SelectColorElement::histogramId() {
  const cstring stored = WizardElement::getParameter("i");
  const int kept = scriptIdOf(stored.c_str());
  // Ids count from 1 and bits from 0, so id 3 is tested with 1u << 2, the value 4. The test for 0
  // comes first, as id 0 would shift by a negative count.
  const bool takenByOther =
      kept != 0 && m_otherTasks != nullptr &&
      (m_otherTasks->triple(1).mask(RuleScriptDocument::kColourHistogramIds).value() & (1u << (kept - 1))) != 0;
  if (kept != 0 && !takenByOther) return stored;
  if (m_document == nullptr) return cstring();
  IdMask& histograms = m_document->idMasks().triple(1).mask(RuleScriptDocument::kColourHistogramIds);
  const int id = histograms.findFreeId(true);
  if (id == 0) return cstring();
  histograms.set(id, true);
  setParameter("i", cstring::fromLong(id));
  return WizardElement::getParameter("i");
}

cstring SelectColorElement::getParameter(const cstring& key) {
  if (!key.empty()) return WizardElement::getParameter(key);
  const cstring colours = WizardElement::getParameter("c");
  const cstring precision = WizardElement::getParameter("pr");
  if (colours.empty() || precision.empty()) return cstring();
  const int similarity = similarityOf(intParameter("pr"));
  bool dropped = false;
  const ColorList list = wheelColours(colours.c_str(), dropped);
  // A precision other than 1 to 4 has no similarity: no histogram is written.
  if (similarity == 0 || list.count() == 0) return cstring();
  // The id is asked for after the checks above, so an incomplete choice reserves none.
  const cstring id = histogramId();
  if (id.empty()) return cstring();
  ColorConvert* convert = m_ui != nullptr ? m_ui->colorConvert() : nullptr;
  cstring text = cstring("ColorHistogram #") + id + cstring(":= { ");
  int rest = kFullWeight;
  for (const ColorEntry& entry : list.entries()) {
    std::uint32_t hue = 0;
    std::uint32_t saturation = 0;
    std::uint32_t value = 0;
    // Without a converter, or for a bin it cannot convert, the entry is written as HSV(0,0,0), and
    // its weight still counts against rest.
    if (convert == nullptr || !convert->binToHsv(entry.bin, hue, saturation, value)) hue = saturation = value = 0;
    text = text + cstring("HSV(") + cstring::fromInt(static_cast<int>(hue)) + cstring(",") +
           cstring::fromInt(static_cast<int>(saturation)) + cstring(",") + cstring::fromInt(static_cast<int>(value)) +
           cstring(",") + cstring::fromInt(entry.weight) + cstring(") ");
    rest -= entry.weight;
  }
  text = text + cstring(" Similarity(") + cstring::fromInt(similarity) + cstring(")");
  // Weights of 30 and 50 leave 20, written as Outlier(20); weights adding up to 100 or more write
  // no Outlier.
  if (rest > 0) text = text + cstring(" Outlier(") + cstring::fromInt(rest) + cstring(")");
  return (text + cstring(" };")).copy();
}

void SelectColorElement::createPage(WizardSession* session, CWnd* parentWindow) { createKindPage(session, parentWindow); }

bool SelectColorElement::validate(WizardSession* session, bool show) {
  bool dropped = false;
  const ColorList list = wheelColours(WizardElement::getParameter("c").c_str(), dropped);
  // Without a usable precision no histogram is written, so neither the colours nor a free id
  // matter.
  if (similarityOf(intParameter("pr")) == 0) return true;
  if (dropped) return refuseWith(session, kColourNotOnWheel, show);
  if (list.count() == 0) return true;
  // Asking for the id shows whether one is left, and leaves it in i for getParameter to use again.
  return !histogramId().empty() || refuseWith(session, u"No free id is left for this task.", show);
}

// ---- PickObjectElement ----

PickObjectElement::PickObjectElement(const cstring& target, const cstring& target2)
    : PagedElement(kKind), m_target(target.copy()), m_target2(target2.copy()) {
  // The escapes for the superscript two and the degree sign keep these captions independent of the
  // encoding of the source.
  setDefault("title", u"Apply values");
  setDefault("title2", u"Object area [m\u00B2]");
  setDefault("title3", u"Aspect ratio v/h");
  setDefault("title4", u"Speed [km/h]");
  setDefault("title5", u"Direction [\u00B0]");
  setDefault("title6", u"Color");
}

PickObjectElement::~PickObjectElement() = default;

void PickObjectElement::createPage(WizardSession* session, CWnd* parentWindow) { createKindPage(session, parentWindow); }
