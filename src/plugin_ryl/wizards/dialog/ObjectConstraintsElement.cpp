/*
 * Turns the stored constraint parameters into condition text and checks them against limits. Each
 * constraint has a flag key (b1, c1, d1, e1, f1) and two value keys; any non-empty flag text means
 * it is on. getParameter with the empty key builds the text through fragment, rangeClause and
 * directionClause, while validate runs one check per numeric constraint and stops at the first
 * refusal. The area limits come from the session's UI, the aspect-ratio limits from the session,
 * where the page puts them.
 */
#include "plugin_ryl/wizards/dialog/ObjectConstraintsElement.h"

#include <cmath>

#include "common/graphics/DirectionEditor.h"
#include "plugin_ryl/wizards/dialog/ElementChecks.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

namespace {

// A number rounded to two decimals (as "%.2f" and read back would give).
float roundedToHundredths(float value) { return std::round(value * 100.0f) / 100.0f; }

}  // namespace

// The page's caption table reads these keys: title to title5 caption the five check boxes, even
// numbers from title6 the minimum fields, odd ones from title7 the maximum fields.
ObjectConstraintsElement::ObjectConstraintsElement() : PagedElement(kKind) {
  setDefault("title", u"Object area [m\u00B2]");
  setDefault("title2", u"Aspect ratio v/h");
  setDefault("title3", u"Speed [km/h]");
  setDefault("title4", u"Direction 1 [\u00B0]");
  setDefault("title5", u"Direction 2 [\u00B0]");
  for (const char* name : {"title6", "title8", "title10", "title12", "title14"}) setDefault(name, u"Min.");
  for (const char* name : {"title7", "title9", "title11", "title13", "title15"}) setDefault(name, u"Max.");
}

ObjectConstraintsElement::~ObjectConstraintsElement() = default;

// The helpers below call WizardElement::getParameter by its qualified name, which goes straight to
// the stored values and past this override.
cstring ObjectConstraintsElement::getParameter(const cstring& key) {
  return key.empty() ? fragment() : WizardElement::getParameter(key);
}

void ObjectConstraintsElement::createPage(WizardSession* session, CWnd* parentWindow) {
  createKindPage(session, parentWindow);
}

// A minimum of "2" with an empty maximum gives "ObjectSize within(2,*) ". The trailing space is
// part of the clause.
cstring ObjectConstraintsElement::rangeClause(const char* name, const char* minimumKey, const char* maximumKey) {
  const cstring minimum = WizardElement::getParameter(minimumKey);
  const cstring maximum = WizardElement::getParameter(maximumKey);
  return cstring(name) + cstring(" within(") + (isDecimalNumber(minimum.c_str()) ? minimum : cstring("0")) +
         cstring(",") + (isDecimalNumber(maximum.c_str()) ? maximum : cstring("*")) + cstring(") ");
}

// The end is always written greater than the start, so a range across north gains a full turn: 350
// and 10 give within(350,370). Equal angles give the whole circle: 90 and 90 become
// within(90,450).
cstring ObjectConstraintsElement::directionClause(const char* startKey, const char* endKey) {
  // The angles as the direction editor takes them (0..359), so that a stored angle out of that
  // range (a hand-edited annotation) writes the range the page shows, never an empty one.
  const int start = DirectionEditor::normalizedAngle(textToInt(WizardElement::getParameter(startKey).c_str()));
  const int end = DirectionEditor::normalizedAngle(textToInt(WizardElement::getParameter(endKey).c_str()));
  return cstring("Direction within(") + cstring::fromLong(start) + cstring(",") +
         cstring::fromLong(end > start ? end : end + 360) + cstring(")");
}

// The clauses are joined with "and" in a fixed order; with no flag set the text is empty. The
// second direction counts only while the first is on. As it is joined with "or", the pair is put
// in brackets so that it stays one operand: "(Direction within(0,90) or Direction within(180,270))
// ".
cstring ObjectConstraintsElement::fragment() {
  const auto on = [this](const char* key) { return !WizardElement::getParameter(key).empty(); };
  cstring text;
  if (on("b1")) text = rangeClause("ObjectSize", "b2", "b3");
  if (on("c1")) text = text + (text.empty() ? cstring() : cstring(" and ")) + rangeClause("AspectRatio", "c2", "c3");
  if (on("d1")) text = text + (text.empty() ? cstring() : cstring(" and ")) + rangeClause("Velocity", "d2", "d3");
  if (on("e1")) {
    if (!text.empty()) text = text + cstring(" and ");
    if (on("f1")) text = text + cstring("(");
    text = text + directionClause("e2", "e3") + cstring(" ");
    if (on("f1")) text = text + cstring("or ") + directionClause("f2", "f3") + cstring(") ");
  }
  return text.copy();
}

// Directions have no check here, since directionClause brings any stored angle into range itself.
bool ObjectConstraintsElement::validate(WizardSession* session, bool show) {
  // Every constraint that is written is checked, whatever text switches it on.
  const auto on = [this](const char* key) { return !WizardElement::getParameter(key).empty(); };
  if (on("b1") && !validateArea(session, show)) return false;
  if (on("c1") && !validateAspectRatio(session, show)) return false;
  if (on("d1") && !validateSpeed(session, show)) return false;
  return true;
}

bool ObjectConstraintsElement::validateArea(WizardSession* session, bool show) {
  const float minimum = floatParameter("b2");
  const float maximum = floatParameter("b3");
  WizardUiIfc* ui = session != nullptr ? session->ui() : nullptr;
  const float lowest = ui != nullptr ? ui->getGlobalObjectArea(false) : 0.0f;
  const float highest = ui != nullptr ? ui->getGlobalObjectArea(true) : 0.0f;
  const float unit = ui != nullptr ? ui->areaUnitFactor() : 1.0f;
  // Limits are compared in the stored unit; the unit factor is applied just to the number put into
  // the message.
  const auto refuse = [&](const char16_t* message, double value, int decimals) {
    const std::u16string text = fillPlaceholders(trWizard(message), {userDecimalText(value, decimals)});
    return refuseWith(session, text.c_str(), show);
  };
  // Half a hundredth of tolerance lets a value pass that equals the limit once rounded to two
  // decimals: with a limit of 1.00, 0.996 is accepted and 0.99 is refused.
  if (lowest - 0.005f > minimum)
    return refuse(u"The minimum value for object area must not be less than %.2f m\u00B2.", lowest * unit, 2);
  // Without a calibrated view the global maximum is 0: no limit is known, none is checked.
  if (!WizardElement::getParameter("b3").empty() && highest > 0.0f && maximum > highest + 0.005f)
    return refuse(u"The maximum value for object area must not be greater than %.2f m\u00B2.", highest * unit, 2);
  // Both sides are rounded before comparing, so the two-decimal texts decide. For a minimum of
  // 5.00, a maximum of 9.98 fails (4.99), while 9.992 passes because its half, 4.996, rounds to
  // 5.00.
  if (!WizardElement::getParameter("b3").empty() && roundedToHundredths(maximum * 0.5f) < roundedToHundredths(minimum))
    return refuse(u"The maximum value for object area must be at least %.f times the minimum value.", 2.0, 0);
  return true;
}

bool ObjectConstraintsElement::validateAspectRatio(WizardSession* session, bool show) {
  if (!checkMinMaxPair("c2", "c3", trWizard(u"The minimum value for aspect ratio must not be greater than the maximum value."),
                       trWizard(u"Aspect ratio must not be less than zero."), session, this, show))
    return false;
  // Without a session the limits are unknown, and the pair check above is all that applies.
  if (session == nullptr) return true;
  const float lowest = textToFloat(session->lowestAspectRatio());
  const float highest = textToFloat(session->highestAspectRatio());
  // The limits travel as text, and the page sets them when its window is initialised. Empty text
  // means none were handed over, so the upper limit is not checked.
  const bool limitsKnown = session->highestAspectRatio()[0] != '\0';
  // The small tolerance absorbs what is lost when numbers pass through text: a limit of 0.5 still
  // accepts 0.499996.
  if (!WizardElement::getParameter("c2").empty() && floatParameter("c2") < lowest - 0.000005f) {
    const std::u16string text =
        fillPlaceholders(trWizard(u"Aspect ratio must not be less than %.2f."), {userDecimalText(lowest, 2)});
    return refuseWith(session, text.c_str(), show);
  }
  if (limitsKnown && !WizardElement::getParameter("c3").empty() && floatParameter("c3") > highest) {
    const std::u16string text = fillPlaceholders(trWizard(u"Aspect ratio must not be greater than %.2f."),
                                                 {userDecimalText(highest + 0.000005, 2)});
    return refuseWith(session, text.c_str(), show);
  }
  return true;
}

bool ObjectConstraintsElement::validateSpeed(WizardSession* session, bool show) {
  if (!checkMinMaxPair("d2", "d3", trWizard(u"The minimum value for speed must not be greater than the maximum value."),
                       trWizard(u"Speed must not be less than zero."), session, this, show))
    return false;
  // An empty maximum is written as "*", so it has no number to compare. A value of exactly
  // kMaxSpeed is accepted.
  if (!WizardElement::getParameter("d3").empty() && floatParameter("d3") > kMaxSpeed) {
    const std::u16string text = fillPlaceholders(trWizard(u"Speed must be less than %S km/h."), {u"999999"});
    return refuseWith(session, text.c_str(), show);
  }
  return true;
}
