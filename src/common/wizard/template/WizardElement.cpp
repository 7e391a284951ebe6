/*
 * Keeps a tree of elements and converts its parameters to and from one annotation line. Writing
 * walks the tree depth first and joins ids with dots into paths; reading splits the line at
 * semicolons, follows each path down the tree and hands the value text to that element's
 * readValues. Splitting comes before unescaping, since escaped keys and values hold none of the
 * separators. The children must be in place before reading, which creates none, and parameters
 * that the line does not mention keep their values.
 */
#include "common/wizard/template/WizardElement.h"

#include <algorithm>
#include <utility>

#include "common/wizard/template/AnnotationEscape.h"

namespace {

constexpr char kAnnotationStart[] = "//[";
constexpr char kAnnotationEnd[] = "]\n";

cstring toCstring(const char* first, const char* last) {
  return cstring(first, static_cast<unsigned int>(last - first));
}

cstring toCstring(const std::string& text) { return toCstring(text.data(), text.data() + text.size()); }

}  // namespace

WizardElement::WizardElement(std::int32_t kind) : m_kind(kind) {}

WizardElement::~WizardElement() = default;

bool WizardElement::setAttribute(const cstring& name, cwstring value) {
  if (name == "id") m_id = cstring(value.c_str());
  m_attributes.insert_or_assign(name.toOwned(), value.toOwned());
  return true;
}

cwstring WizardElement::getAttribute(const cstring& name) const {
  const auto it = m_attributes.find(name);
  return it != m_attributes.end() ? it->second : cwstring();
}

void WizardElement::clearAttributes() { m_attributes.clear(); }

bool WizardElement::setParameter(const cstring& key, const cstring& value) {
  m_parameters.insert_or_assign(key.toOwned(), value.toOwned());
  return true;
}

cstring WizardElement::getParameter(const cstring& key) {
  const auto it = m_parameters.find(key);
  return it != m_parameters.end() ? it->second : cstring();
}

cstring WizardElement::writeValues(cstring path) {
  if (m_parameters.empty()) return cstring();
  std::string gathered;
  bool wrotePair = false;
  // Iterates the stored map rather than calling getParameter, so what an override of that method
  // answers does not enter the annotation.
  for (const auto& [key, value] : m_parameters) {
    if (value.empty()) continue;
    const cstring escaped = escapeAnnotationText(value);
    if (key.empty()) {
      // The empty key sorts last: its bare value stands for the whole element.
      gathered.assign(escaped.c_str());
      continue;
    }
    if (wrotePair) gathered += ',';
    gathered += escapeAnnotationText(key).c_str();
    gathered += ':';
    gathered += escaped.c_str();
    wrotePair = true;
  }
  std::string entry(path.c_str());
  entry += '=';
  // The count includes parameters skipped above for an empty value: with a holding x and b empty,
  // the entry is path=(a:x), which reads back like path=a:x.
  if (m_parameters.size() > 1) {
    entry += '(';
    entry += gathered;
    entry += ')';
  } else {
    entry += gathered;
  }
  return toCstring(entry);
}

bool WizardElement::readValues(cstring text) {
  if (text.empty()) return false;
  const char* first = text.c_str();
  const char* end = first + text.length();
  // Searches the raw text, where an escaped colon is still %3A, so a bare value containing one is
  // not taken for a pair.
  if (std::find(first, end, ':') == end) {
    setParameter(cstring(), unescapeAnnotationText(text));
    return true;
  }
  // The last piece ends at the text's end, which moves piece one beyond it and stops the loop;
  // pieces without a colon are skipped.
  for (const char* piece = first; piece <= end;) {
    const char* pieceEnd = std::find(piece, end, ',');
    const char* colon = std::find(piece, pieceEnd, ':');
    if (colon != pieceEnd) {
      setParameter(unescapeAnnotationText(toCstring(piece, colon)),
                   unescapeAnnotationText(toCstring(colon + 1, pieceEnd)));
    }
    piece = pieceEnd + 1;
  }
  return true;
}

void WizardElement::createPage(WizardSession*, CWnd*) {}

bool WizardElement::validate(WizardSession*, bool) { return true; }

cwstring WizardElement::getParameterW(const cstring& key) {
  const cstring value = getParameter(key);
  return value.empty() ? cwstring() : cwstring(value.c_str());
}

void WizardElement::setParameterW(const cstring& key, const char16_t* value) {
  setParameter(key, cstring(value));
}

smart_ptr<WizardElement> WizardElement::findChild(const cstring& id) const {
  const auto it = m_children.find(id);
  return it != m_children.end() ? it->second : smart_ptr<WizardElement>();
}

bool WizardElement::addChild(const smart_ptr<WizardElement>& child) {
  if (!child) return true;
  // A plain pointer, so parent and child do not keep each other alive.
  child->m_parent = this;
  // The id is read once, here, so it must be set before the child is added; a later change does
  // not move the child in the map.
  const cstring id = child->getId().toOwned();
  m_childOrder.push_back(id);
  return m_children.insert_or_assign(id, child).second;
}

cstring WizardElement::writeAnnotation(cstring path) {
  std::string out;
  if (!path.empty()) {
    appendEntries(path, out);
    return toCstring(out);
  }
  out = kAnnotationStart;
  // This element's own parameters are left out: the entries start at its children, whose ids begin
  // the paths.
  for (const auto& [id, child] : m_children) {
    if (child) child->appendEntries(id, out);
  }
  out += kAnnotationEnd;
  return toCstring(out);
}

void WizardElement::appendEntries(const cstring& path, std::string& out) {
  // Depth first without recursion: each element's entry, then its children in id order.
  struct Pending {
    WizardElement* element;
    std::string path;
  };
  std::vector<Pending> pending;
  pending.push_back({this, path.c_str()});
  while (!pending.empty()) {
    Pending next = std::move(pending.back());
    pending.pop_back();
    const cstring entry = next.element->writeValues(toCstring(next.path));
    if (!entry.empty()) {
      out += entry.c_str();
      out += ';';
    }
    const auto& children = next.element->m_children;
    // Pushed in reverse because the stack pops the last one first: for children a and b of p1,
    // p1.b goes in before p1.a, and p1.a is written first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (it->second) pending.push_back({it->second.get(), next.path + '.' + it->first.c_str()});
    }
  }
}

bool WizardElement::readAnnotation(cstring text) {
  const unsigned int open = text.find('[');
  if (open >= text.length()) return true;
  const unsigned int close = text.findMatching(']', open);
  const char* t = text.c_str();
  // Clamped so that the scan stays inside the text even when the reported position lies beyond it.
  const char* end = t + std::min(close, text.length());
  const char* entry = t + open + 1;
  for (const char* p = entry; p < end; ++p) {
    if (*p != ';') continue;  // text after the last ";" is not an entry
    readEntry(entry, p);
    entry = p + 1;
  }
  return true;
}

void WizardElement::readEntry(const char* first, const char* last) {
  const char* equals = std::find(first, last, '=');
  if (equals == last) return;
  WizardElement* element = resolvePath(first, equals);
  if (element == nullptr) return;
  const char* value = equals + 1;
  const char* valueEnd = last;
  // An unescaped parenthesis here opens a list, since one inside a value is written as %28.
  if (value < valueEnd && *value == '(') {
    ++value;
    if (value < valueEnd) --valueEnd;  // the closing ")"
  }
  element->readValues(toCstring(value, valueEnd));
}

WizardElement* WizardElement::resolvePath(const char* first, const char* last) {
  if (first == last) return this;
  WizardElement* element = this;
  for (const char* piece = first; piece <= last;) {
    const char* pieceEnd = std::find(piece, last, '.');
    const smart_ptr<WizardElement> child = element->findChild(toCstring(piece, pieceEnd));
    if (!child) return nullptr;
    // The pointer stays valid after the local reference goes, because the parent's map still holds
    // the child.
    element = child.get();
    piece = pieceEnd + 1;
  }
  return element;
}
