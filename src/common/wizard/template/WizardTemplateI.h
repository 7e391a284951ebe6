#pragma once
// WizardTemplateI: what the template language calls for every construct it recognises while it
// expands a text (parseTemplate, TemplateLanguage.h). The implementer looks elements and
// variables up and keeps the result; the interface's own versions do nothing and return empty
// texts, so it can also serve as a target that only checks a text.

#include "common/util/cstring.h"

class WizardTemplateI {
 public:
  virtual ~WizardTemplateI() = default;

  // The whole text, once, when the parse completes.
  virtual void setResult(const cstring& text);
  // Two neighbouring statements.
  virtual cstring concat(const cstring& a, const cstring& b);
  // An assignment "(name = value)"; its own value.
  virtual cstring assignVariable(const cstring& name, const cstring& value);
  // A conditional "(condition ? ifNonEmpty : ifEmpty)".
  virtual cstring conditional(const cstring& condition, const cstring& ifNonEmpty,
                              const cstring& ifEmpty);
  // The alternative form; no text produces it.
  virtual cstring firstNonEmpty(const cstring& a, const cstring& b);
  // A quoted literal.
  virtual cstring stringLiteral(const cstring& text);
  // A reference: the element reached by the path, or the variable `name`; `key` is the text in
  // brackets (empty without them).
  virtual cstring valueOf(const cstring& name, const cstring& key);
  // Before the first name of a reference.
  virtual void pathStart();
  // Each name of a reference; returns the names read so far joined without separator.
  virtual cstring pathStep(const cstring& id, const cstring& pathSoFar);
  // Before the key of a bracketed reference is read.
  virtual void pushContext();
  // After the key of a bracketed reference was read.
  virtual void popContext();
};
