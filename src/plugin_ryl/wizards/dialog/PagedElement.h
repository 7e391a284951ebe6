#pragma once
// PagedElement: the base of the wizard's element kinds. It gives the kinds their page through the
// plug-in UI's WizardPageFactory, reads their answers as numbers, and makes a page that outlives
// its element (the plug-in closing with a wizard open leaves the windows to the host) forget it.

#include <initializer_list>
#include <string>

#include "common/wizard/template/WizardElement.h"

class CWnd;
class WizardSession;

class PagedElement : public WizardElement {
 public:
  explicit PagedElement(std::int32_t kind) : WizardElement(kind) {}
  // The page, when there still is one, forgets the element.
  ~PagedElement() override;

 protected:
  // Makes the element's page through the factory of the session's plug-in UI and keeps it.
  void createKindPage(WizardSession* session, CWnd* parentWindow);
  // Sets an attribute to the translation of its default text.
  void setDefault(const char* name, const char16_t* text);
  // The parameter as a whole number (atoi: leading blanks, sign, digits; 0 otherwise).
  int intParameter(const char* key);
  // The parameter read as a number (atof, single precision; 0 for a text that is none).
  float floatParameter(const char* key);
  // True when the parameter is a decimal number ("-", digits, one "." with digits): the form in
  // which numbers may stand in script text.
  bool isNumberParameter(const char* key);
};

// atof and atoi of the C runtime on 8-bit texts, without the process locale ("." decimal
// point); a null text reads as 0.
float textToFloat(const char* text);
int textToInt(const char* text);
// Whether the whole text is a decimal number without a fraction.
bool isWholeNumber(const cstring& text);
// The text when it is a decimal number, else an empty text.
cstring numberOrEmpty(const cstring& text);
// Whether the key is one of the keys.
bool isOneOf(const cstring& key, std::initializer_list<const char*> keys);
// The script id (1 to 32) that the text holds as a plain decimal number, else 0.
int scriptIdOf(const char* text);
// Whether the whole text is a plain decimal number: an optional "-", digits, and at most one
// "." followed by digits (at least one digit in all).
bool isDecimalNumber(const char* text);
