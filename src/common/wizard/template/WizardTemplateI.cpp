/*
 * Gives every template-language operation a default that ignores its arguments and, where a text
 * is due, returns an empty one, so an implementer can override just the operations it needs and
 * the others add nothing to the expansion.
 */
#include "common/wizard/template/WizardTemplateI.h"

void WizardTemplateI::setResult(const cstring&) {}

cstring WizardTemplateI::concat(const cstring&, const cstring&) { return cstring(); }

cstring WizardTemplateI::assignVariable(const cstring&, const cstring&) { return cstring(); }

cstring WizardTemplateI::conditional(const cstring&, const cstring&, const cstring&) {
  return cstring();
}

cstring WizardTemplateI::firstNonEmpty(const cstring&, const cstring&) { return cstring(); }

cstring WizardTemplateI::stringLiteral(const cstring&) { return cstring(); }

cstring WizardTemplateI::valueOf(const cstring&, const cstring&) { return cstring(); }

void WizardTemplateI::pathStart() {}

cstring WizardTemplateI::pathStep(const cstring&, const cstring&) { return cstring(); }

void WizardTemplateI::pushContext() {}

void WizardTemplateI::popContext() {}
