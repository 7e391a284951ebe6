// Test helpers for wizard trees: building pages and elements by id, and an element kind that
// answers the empty key with a script fragment of its own, as the real element kinds do.
#pragma once

#include <string>
#include <utility>

#include "common/util/cstring.h"
#include "common/util/cwstring.h"
#include "common/wizard/template/WizardElement.h"

namespace ryl_test {

// An element kind whose script fragment (the answer to the empty key) is built from its own
// parameters by a function the test gives; other keys read the stored parameters.
class FragmentElement : public WizardElement {
 public:
  using Builder = std::string (*)(WizardElement& self);
  explicit FragmentElement(Builder builder, std::int32_t kind = 99)
      : WizardElement(kind), m_builder(builder) {}
  cstring getParameter(const cstring& key) override {
    if (!key.empty()) return WizardElement::getParameter(key);
    const std::string text = m_builder(*this);
    return cstring(text.data(), static_cast<unsigned int>(text.size()));
  }
  // The stored parameter, past the fragment.
  std::string stored(const char* key) { return WizardElement::getParameter(key).c_str(); }

 private:
  Builder m_builder;
};

// Creates `element` with the id and adds it to `parent`; returns the element.
template <typename Element>
Element* addElement(WizardElement& parent, const char* id, Element* element) {
  element->setAttribute("id", cwstring(id));
  parent.addChild(smart_ptr<WizardElement>(element, true));
  return element;
}

inline WizardElement* addElement(WizardElement& parent, const char* id) {
  return addElement(parent, id, new WizardElement(3));
}

// The parameter as a std::string (empty when absent).
inline std::string parameter(WizardElement& element, const char* key) {
  return element.getParameter(key).c_str();
}

}  // namespace ryl_test
