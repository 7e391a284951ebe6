// Feeds arbitrary text to the template language, as a wizard's script template or button
// expression, and as the value annotation of an edited task. Besides crashes, leaks and hangs it
// checks that an expansion stays within its limit, that the annotation line stays one inert
// comment line, and that any answers, the text itself among them, come back exactly from the
// annotation written for them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/util/cstring.h"
#include "common/util/cwstring.h"
#include "common/wizard/template/TemplateLanguage.h"
#include "common/wizard/template/WizardTemplate.h"
#include "support/wizard_elements.h"

namespace {

std::string fragmentOf(WizardElement& self) {
  return "Loitering #" + ryl_test::parameter(self, "i") + ":= { Radius (" +
         ryl_test::parameter(self, "r") + ") };";
}

// Pages p1 (elements e and k) and p2 (element f, which answers with a fragment).
struct Wizard {
  WizardTemplate wizard{cwstring(u"fuzz")};
  WizardElement* p1 = ryl_test::addElement(wizard, "p1");
  WizardElement* e = ryl_test::addElement(*p1, "e");
  WizardElement* k = ryl_test::addElement(*p1, "k");
  ryl_test::FragmentElement* f =
      ryl_test::addElement(*ryl_test::addElement(wizard, "p2"), "f", new ryl_test::FragmentElement(fragmentOf));
  Wizard() {
    e->setParameter("s1", "5");
    k->setParameter("which", "s1");
    f->setParameter("i", "1");
    f->setParameter("r", "2.5");
  }
};

void checkAnnotationLine(const cstring& line) {
  const std::string text = line.c_str();
  if (text.size() < 4 || text.compare(0, 3, "//[") != 0 || text.back() != '\n') __builtin_trap();
  if (text.find_first_of("\r@*", 3) != std::string::npos) __builtin_trap();
  if (text.find('\n') != text.size() - 1) __builtin_trap();
}

// Writes the tree's annotation and reads it into a fresh tree, twice: the second line equals
// the first one's rewrite (parameters with empty values are not written, so only what the first
// line holds is expected to come back). `copy` is the tree read from the first line.
void checkRoundTrip(Wizard& source, Wizard& copy) {
  const cstring first = source.wizard.writeAnnotation(cstring());
  checkAnnotationLine(first);
  copy.wizard.readAnnotation(first);
  const cstring second = copy.wizard.writeAnnotation(cstring());
  checkAnnotationLine(second);
  Wizard again;
  again.wizard.readAnnotation(second);
  if (std::string(again.wizard.writeAnnotation(cstring()).c_str()) != second.c_str()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const char* text = input.c_str();  // an embedded NUL ends the text, as it ends a C string

  const int code = parseTemplate(text, nullptr);
  if (code != kTemplateAccepted && code != kTemplateRejected && code != kTemplateStackFull)
    __builtin_trap();

  Wizard w;
  const cstring expanded = w.wizard.expand(text);
  if (expanded.length() > kMaxTemplateExpansion) __builtin_trap();
  if (code != kTemplateAccepted && !expanded.empty()) __builtin_trap();
  const cstring committed = w.wizard.expandWithAnnotation(text);
  if (committed.length() < expanded.length()) __builtin_trap();

  // The text as an answer of every kind, and as an annotation to read.
  const std::string answer = text;
  w.e->setParameter("raw", cstring(text).copy());
  w.k->setParameter(cstring(), cstring(text).copy());
  w.f->setParameter(cstring(text).copy(), "key");
  Wizard copy;
  checkRoundTrip(w, copy);
  if (!answer.empty()) {
    if (ryl_test::parameter(*copy.e, "raw") != answer) __builtin_trap();
    if (ryl_test::parameter(*copy.k, "") != answer) __builtin_trap();
    if (copy.f->stored(text) != "key") __builtin_trap();
  }

  Wizard edited;
  edited.wizard.readAnnotation(cstring(text));
  Wizard editedCopy;
  checkRoundTrip(edited, editedCopy);
  return 0;
}
