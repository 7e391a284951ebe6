/*
 * Expands template texts by letting parseTemplate call back into the object, with m_current
 * holding the element that the reference being read has reached. pathStart puts it at the root,
 * pathStep moves it down one id, and valueOf reads from it or falls back to a variable. Text
 * pieces come back as return values, and the finished text arrives through setResult. runExpansion
 * resets this shared state around each parse, but keeps the variables.
 */
#include "common/wizard/template/WizardTemplate.h"

#include <algorithm>

#include "common/wizard/template/TemplateLanguage.h"

WizardTemplate::WizardTemplate(const cwstring& taskName)
    : WizardElement(0), m_current(this, false), m_taskName(taskName.copy()) {}

WizardTemplate::~WizardTemplate() = default;

cstring WizardTemplate::expand(cstring text) {
  runExpansion(text);
  return m_result;
}

cstring WizardTemplate::expandWithAnnotation(cstring text) {
  runExpansion(text);
  // After a refused expansion m_result is empty, so just the annotation remains. The length limit
  // does not count the annotation.
  return writeAnnotation(cstring()) + m_result;
}

bool WizardTemplate::readAnnotation(cstring text) {
  WizardElement::readAnnotation(text);
  return true;
}

void WizardTemplate::runExpansion(const cstring& text) {
  const cstring source = !text.empty() ? text : m_fallbackScript;
  // Nothing of an earlier expansion may stand in for this one.
  m_result = cstring();
  m_overflow = false;
  m_contextStack.clear();
  m_current = smart_ptr<WizardElement>(this, false);
  const int code = parseTemplate(source.c_str(), this);
  // After an overflow the parse goes on with an empty piece, so setResult may have stored a text
  // with a gap; the flag discards it. Variables assigned before the failure stay assigned.
  if (code != kTemplateAccepted || m_overflow) m_result = cstring();
  m_contextStack.clear();
}

smart_ptr<WizardElement> WizardTemplate::findElementByPath(const cstring& path) const {
  if (path.empty()) return smart_ptr<WizardElement>();
  const char* first = path.c_str();
  const char* end = first + path.length();
  smart_ptr<WizardElement> element;
  const WizardElement* parent = this;
  // With <= a trailing dot still counts: "p1." looks up "p1" and then an empty id.
  for (const char* piece = first; piece <= end;) {
    const char* pieceEnd = std::find(piece, end, '.');
    element = parent->findChild(cstring(piece, static_cast<unsigned int>(pieceEnd - piece)));
    if (!element) return element;
    parent = element.get();
    piece = pieceEnd + 1;
  }
  return element;
}

cstring WizardTemplate::limited(const cstring& text) {
  if (text.length() <= kMaxTemplateExpansion) return text;
  m_overflow = true;
  return cstring();
}

cstring WizardTemplate::joined(const cstring& a, const cstring& b) {
  // The sum is taken in 64 bits so that two large lengths cannot wrap around and pass.
  if (a.length() + static_cast<unsigned long long>(b.length()) > kMaxTemplateExpansion) {
    m_overflow = true;
    return cstring();
  }
  return a + b;
}

void WizardTemplate::setResult(const cstring& text) { m_result = text; }

cstring WizardTemplate::concat(const cstring& a, const cstring& b) { return joined(a, b); }

cstring WizardTemplate::assignVariable(const cstring& name, const cstring& value) {
  m_variables.insert_or_assign(name.toOwned(), value);
  return cstring();
}

cstring WizardTemplate::conditional(const cstring& condition, const cstring& ifNonEmpty,
                                    const cstring& ifEmpty) {
  return !condition.empty() ? ifNonEmpty : ifEmpty;
}

cstring WizardTemplate::firstNonEmpty(const cstring& a, const cstring& b) {
  return !a.empty() ? a : b;
}

cstring WizardTemplate::stringLiteral(const cstring& text) { return text; }

cstring WizardTemplate::valueOf(const cstring& name, const cstring& key) {
  // A reached element wins even if its parameter is empty; the variable is not tried then.
  if (m_current) return limited(m_current->getParameter(key));
  const auto it = m_variables.find(name);
  return it != m_variables.end() ? it->second : cstring();
}

void WizardTemplate::pathStart() { m_current = smart_ptr<WizardElement>(this, false); }

cstring WizardTemplate::pathStep(const cstring& id, const cstring& pathSoFar) {
  // Once an id is not found, m_current stays empty for the rest of the path.
  if (m_current) m_current = m_current->findChild(id);
  return joined(pathSoFar, id);
}

// A reference inside the key would send m_current back to the root, so the element is saved here
// for valueOf.
void WizardTemplate::pushContext() { m_contextStack.push_back(m_current); }

void WizardTemplate::popContext() {
  if (m_contextStack.empty()) return;  // the grammar pairs every pop with a push
  m_current = m_contextStack.back();
  m_contextStack.pop_back();
}
