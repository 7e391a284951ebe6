/*
 * Turns the answers of the condition pages into script text and decides whether they may be
 * written. Answers live as strings under short keys: getParameter() filters out values that are no
 * numbers or, for the empty key, builds a whole piece of script from them, and an empty result
 * means that the condition is not written. Where a condition has a switch or can be left empty,
 * validate() looks at that first and accepts at once when it is off. The loitering element also
 * reserves a detector id in the working document, which the other elements do not touch.
 */
#include "plugin_ryl/wizards/dialog/ConditionElements.h"

#include "common/wizard/task_model/RuleScriptDocument.h"
#include "plugin_ryl/wizards/dialog/ElementChecks.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

namespace {

constexpr char16_t kNegativeTimeSpan[] = u"Time span must not be less than zero.";
constexpr char16_t kTimeSpanOrder[] = u"The minimum value for time span must not be greater than the maximum value.";
// The %S is the place that withNumber() fills with the limit.
constexpr char16_t kTimeSpanTooLong[] = u"Time span must not be greater than %S seconds.";
constexpr char16_t kNoFreeDetectorId[] = u"No free id is left for this task.";
constexpr char16_t kNegativeRadius[] = u"Radius must not be less than zero.";
constexpr char16_t kRadiusTooLarge[] = u"Radius must not be greater than %S.";
constexpr char16_t kNegativeTime[] = u"Time must not be less than zero.";
constexpr char16_t kTimeTooLong[] = u"Time must not be greater than %S seconds.";
// The largest loitering radius, in metres: the script keeps it in hundredths of 16 bits.
constexpr float kMaxLoiteringRadius = 655.35f;

// A translated message with the number filled in.
std::u16string withNumber(const char16_t* message, double value, int decimals) {
  // The message is translated while it still holds its %S, so the text looked up stays the same
  // for every number.
  return fillPlaceholders(trWizard(message), {userDecimalText(value, decimals)});
}

// A time span that the element writes: no side below 0 or longer than the script takes, and
// the minimum not above the maximum.
bool checkTimeSpan(const char* minimumKey, const char* maximumKey, WizardSession* session, WizardElement* element,
                   bool show) {
  // Built once for both sides; it must outlive the loop, since checkWithin() gets a pointer into
  // it.
  const std::u16string tooLong = withNumber(kTimeSpanTooLong, kMaxScriptSeconds, 0);
  // Each side is checked alone first, so a bad value is reported for its own field. A minimum of 5
  // with a maximum of 3 passes here and is refused by the pair check below.
  for (const char* key : {minimumKey, maximumKey}) {
    if (!checkWithin(key, kMaxScriptSeconds, trWizard(kNegativeTimeSpan), tooLong.c_str(), session, element, show))
      return false;
  }
  return checkMinMaxPair(minimumKey, maximumKey, trWizard(kTimeSpanOrder), trWizard(kNegativeTimeSpan), session,
                         element, show);
}

}  // namespace

// ---- Line connection ----

LineConnectionElement::LineConnectionElement() : PagedElement(kKind) {
  // The page reads its captions by these keys, so a key changed here must also change in
  // CLineConnectionDialog::OnInitDialog().
  setDefault("title", u"Raise an alarm");
  setDefault("title2", u"if one of the lines is crossed");
  setDefault("title3", u"if all lines are crossed in the stated order");
  setDefault("title4", u"within the time span [s]:");
  setDefault("title5", u"Min.");
  setDefault("title6", u"Max.");
}

LineConnectionElement::~LineConnectionElement() = default;

cstring LineConnectionElement::getParameter(const cstring& key) {
  const cstring value = WizardElement::getParameter(key);
  // Only the two time limits are filtered; the switches l1 and l4 and the titles pass through as
  // stored.
  return isOneOf(key, {"l2", "l3"}) ? numberOrEmpty(value) : value;
}

void LineConnectionElement::createPage(WizardSession* session, CWnd* parentWindow) {
  createKindPage(session, parentWindow);
}

bool LineConnectionElement::validate(WizardSession* session, bool show) {
  // The span is checked whenever a template writes it: both switches on, whatever their text.
  if (WizardElement::getParameter("l4").empty() || WizardElement::getParameter("l1").empty()) return true;
  // Reached only with l4 (all lines, in order) and l1 (time span) both on; numbers left over from
  // a span that was switched off never block the wizard.
  return checkTimeSpan("l2", "l3", session, this, show);
}

// ---- Loitering ----

LoiteringConditionElement::LoiteringConditionElement(RuleScriptDocument* document)
    : PagedElement(kKind), m_document(document) {
  setDefault("title", u"Raise an alarm");
  setDefault("title2", u"if an object moves within:");
  setDefault("title3", u"Radius [m]");
  setDefault("title4", u"and the object stays there for longer than:");
  setDefault("title5", u"Time [s]");
}

LoiteringConditionElement::~LoiteringConditionElement() = default;

// Returns the stored id when it is valid; otherwise takes a free one, marks it and stores it, so
// later calls give the same id. Empty without a document or a free id.
cstring LoiteringConditionElement::detectorId() {
  // The base class is asked on purpose: this class answers "i" by calling detectorId(), which
  // would recurse without end.
  const cstring stored = WizardElement::getParameter("i");
  // A kept id that is no script id (a hand-edited annotation) is allocated anew.
  if (scriptIdOf(stored.c_str()) != 0) return stored;
  if (m_document == nullptr) return cstring();
  IdMask& loitering = m_document->idMasks().triple(1).mask(RuleScriptDocument::kLoiteringIds);
  const int id = loitering.findFreeId(true);
  if (id == 0) return cstring();
  // Marked before it is handed out, so that the next search in this document cannot find the same
  // id.
  loitering.set(id, true);
  setParameter("i", cstring::fromLong(id));
  return WizardElement::getParameter("i");
}

cstring LoiteringConditionElement::getParameter(const cstring& key) {
  if (key == "i") return detectorId();
  if (!key.empty()) return WizardElement::getParameter(key);
  const cstring radius = WizardElement::getParameter("r");
  const cstring time = WizardElement::getParameter("s");
  // Tested before the id is requested, so a condition that is not filled in does not use one up.
  if (radius.empty() || time.empty()) return cstring();
  const cstring id = detectorId();
  if (id.empty()) return cstring();
  // With id 3, radius 15 and time 10 this gives "Loitering #3:= { Radius (15) Time (10) };". A
  // text that is no number, such as "abc", is replaced by the default, so the definition stays
  // readable for the script.
  return (cstring("Loitering #") + id + cstring(":= { Radius (") +
          (isDecimalNumber(radius.c_str()) ? radius : cstring(kDefaultRadius)) + cstring(") Time (") +
          (isDecimalNumber(time.c_str()) ? time : cstring(kDefaultTime)) + cstring(") };"))
      .copy();
}

void LoiteringConditionElement::createPage(WizardSession* session, CWnd* parentWindow) {
  createKindPage(session, parentWindow);
}

bool LoiteringConditionElement::validate(WizardSession* session, bool show) {
  if (WizardElement::getParameter("r").empty() || WizardElement::getParameter("s").empty()) return true;
  // The radius as the page shows it, in the user's unit of length.
  const double unit = session != nullptr && session->ui() != nullptr ? session->ui()->lengthUnitFactor() : 1.0;
  // The limit is converted for the message only; the check compares the stored metres. With a
  // factor of 3.28 the user reads 2149.55 instead of 655.35.
  const std::u16string radiusTooLarge = withNumber(kRadiusTooLarge, kMaxLoiteringRadius * unit, 2);
  const std::u16string timeTooLong = withNumber(kTimeTooLong, kMaxScriptSeconds, 0);
  if (!checkWithin("r", kMaxLoiteringRadius, trWizard(kNegativeRadius), radiusTooLarge.c_str(), session, this, show) ||
      !checkWithin("s", kMaxScriptSeconds, trWizard(kNegativeTime), timeTooLong.c_str(), session, this, show))
    return false;
  // Comes last because it reserves an id: values refused above do not take one. A successful check
  // therefore changes the working document, even when `show` is false.
  return !detectorId().empty() || refuseWith(session, kNoFreeDetectorId, show);
}

// ---- Object number ----

ObjectNumberElement::ObjectNumberElement() : PagedElement(kKind) {
  // Only the heading is a parameter here; the page translates "Min." and "Max." itself.
  setDefault("title", u"Raise an alarm if the number of objects in the field is between:");
}

ObjectNumberElement::~ObjectNumberElement() = default;

cstring ObjectNumberElement::getParameter(const cstring& key) {
  if (!key.empty()) {
    const cstring value = WizardElement::getParameter(key);
    return isOneOf(key, {"o2", "o3"}) ? numberOrEmpty(value) : value;
  }
  // Goes through this class's own filter, so what is no number arrives here as empty.
  const cstring minimum = getParameter("o2");
  const cstring maximum = getParameter("o3");
  // Looks at the unfiltered values: two empty fields write nothing, but a text that is no number
  // still counts as an answer and ends as "within(0,*)".
  if (WizardElement::getParameter("o2").empty() && WizardElement::getParameter("o3").empty()) return cstring();
  // An open side gets its widest value: only a minimum of 2 gives "within(2,*)", only a maximum of
  // 5 gives "within(0,5)".
  return (cstring("within(") + (minimum.empty() ? cstring("0") : minimum) + cstring(",") +
          (maximum.empty() ? cstring("*") : maximum) + cstring(")"))
      .copy();
}

void ObjectNumberElement::createPage(WizardSession* session, CWnd* parentWindow) {
  createKindPage(session, parentWindow);
}

// There is no switch to ask first, so the pair is checked on every call.
bool ObjectNumberElement::validate(WizardSession* session, bool show) {
  return checkMinMaxPair("o2", "o3",
                         trWizard(u"The minimum value for object number must not be greater than the maximum value."),
                         trWizard(u"Object number must not be less than zero."), session, this, show);
}

// ---- Temporal condition ----

TemporalConditionElement::TemporalConditionElement() : PagedElement(kKind) {
  setDefault("title", u"Conditions must change within the time span [s]:");
  setDefault("title2", u"Min.");
  setDefault("title3", u"Max.");
}

TemporalConditionElement::~TemporalConditionElement() = default;

cstring TemporalConditionElement::getParameter(const cstring& key) {
  const cstring value = WizardElement::getParameter(key);
  return isOneOf(key, {"t2", "t3", "t2x"}) ? numberOrEmpty(value) : value;
}

void TemporalConditionElement::createPage(WizardSession* session, CWnd* parentWindow) {
  createKindPage(session, parentWindow);
}

bool TemporalConditionElement::validate(WizardSession* session, bool show) {
  if (WizardElement::getParameter("t1").empty()) return true;
  if (!checkTimeSpan("t2", "t3", session, this, show)) return false;
  // The whole-second minimum stands for the minimum where a template writes it.
  const std::u16string tooLong = withNumber(kTimeSpanTooLong, kMaxScriptSeconds, 0);
  // t2x is stored apart from t2, so a good t2 says nothing about it; it needs its own range check.
  return checkWithin("t2x", kMaxScriptSeconds, trWizard(kNegativeTimeSpan), tooLong.c_str(), session, this, show);
}

// ---- Video error ----

VideoErrorElement::VideoErrorElement() : PagedElement(kKind) {}

VideoErrorElement::~VideoErrorElement() = default;

cstring VideoErrorElement::getParameter(const cstring& key) {
  if (!key.empty()) return WizardElement::getParameter(key);
  // The position in this table is the bit number in "v"; reordering it would change the meaning of
  // stored masks.
  static constexpr const char* kNames[kTriggerBits] = {"GlobalChange",   "ImageTooBlurry", "SignalTooBright",
                                                       "SignalTooDark",  "SignalTooNoisy", "SignalLoss",
                                                       "RefImageCheckFailed"};
  const int mask = intParameter("v");
  cstring text;
  for (int bit = 0; bit < kTriggerBits; ++bit) {
    if ((mask & (1 << bit)) == 0) continue;
    // The separator goes before every name but the first: mask 5 (bits 0 and 2) gives
    // "GlobalChange or SignalTooBright".
    text = text + (text.empty() ? cstring() : cstring(" or ")) + cstring(kNames[bit]);
  }
  return text.copy();
}

void VideoErrorElement::createPage(WizardSession* session, CWnd* parentWindow) { createKindPage(session, parentWindow); }

bool VideoErrorElement::validate(WizardSession* session, bool show) {
  const char16_t* message = trWizard(u"No trigger is activated.");
  // Stops a mask of 0. A mask of 128 passes, as it is above 0, but bit 7 has no name, so the text
  // check after it refuses it.
  if (!checkGreaterThan("v", 0.0f, message, trWizard(kCaptionError), session, this, show)) return false;
  // A mask of bits that name no condition writes nothing either.
  return !getParameter(cstring()).empty() || refuseWith(session, u"No trigger is activated.", show);
}
