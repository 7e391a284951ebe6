#pragma once
// What the element pages of the wizard share: making a page's window inside its frame, the
// factory's maker of a page class, the texts, states and repaints of a page's controls, and the
// conversions between what a field shows and what a parameter holds (numbers always written
// with "." and never cut to a buffer).

#include <string>
#include <string_view>

#include "common/util/cstring.h"
#include "common/util/cwstring.h"
#include "platform/mfc/afxwin.h"
#include "plugin_ryl/wizards/dialog/WizardDialog.h"

class WizardElement;
class WizardSession;

// Creates the page's window from its dialog template as a child of `parent` (its frame), places
// it from the element's attributes and shows it; false when the window cannot be made. The
// page's OnInitDialog runs inside.
bool openPageWindow(CWizardDialog& page, UINT templateId, CWnd* parent, WizardElement* element);

// The factory's maker of a page class: the page of the element, or null when its window could
// not be made.
template <class Page>
CWizardDialog* makeWizardPage(WizardSession* session, CWnd* parent, WizardElement* element) {
  auto* page = new Page(session, parent, element);
  if (page->m_hWnd == nullptr) {
    delete page;
    return nullptr;
  }
  return page;
}

// The session's steps and button states, when the page still has a session (a page that
// outlives its session does nothing).
void updateSessionButtons(WizardSession* session);
void sessionDefaultButton(WizardSession* session);
void sessionCancel(WizardSession* session);
bool commitSessionTask(WizardSession* session);

// Every child of the dialog gets the plug-in's normal font (nothing without a session).
void giveNormalFont(HWND dialog, WizardSession* session);

// A control's text through the text-fit checker; the attribute's text of the element (empty
// without one); the translation of an English text.
void setItemText(HWND dialog, int id, std::u16string_view text);
void setItemAttribute(HWND dialog, int id, WizardElement* element, const char* attribute);
void setItemTranslation(HWND dialog, int id, const char16_t* english);
std::u16string itemText(HWND dialog, int id);

void showItem(HWND dialog, int id, bool show);
void enableItem(HWND dialog, int id, bool enable);
bool isItemChecked(HWND dialog, int id);
// BM_SETCHECK on the control (no notification).
void checkItem(HWND dialog, int id, bool checked);
// The picture of the precision sliders (a DIB section the caller deletes); null when the control
// library's resources are not registered.
HBITMAP loadPrecisionBitmap();
// Invalidates, erases and paints the window at once.
void repaintNow(HWND window);

// An element's parameter (empty without an element), and storing one (nothing without).
cstring parameterOf(WizardElement* element, const char* key);
bool parameterIsOn(WizardElement* element, const char* key);
void storeParameter(WizardElement* element, const char* key, const cstring& value);
void storeParameter(WizardElement* element, const char* key, std::u16string_view value);

// The value with exactly `decimals` decimals and "." ("%.2f" for 2); an empty text for a value
// that is no finite number.
std::string fixedText(double value, int decimals);
// A typed number (with ".") as a whole number within 0 .. maximum: the fraction cut, a value
// below 0 made 0 and one above the maximum the maximum; an empty text for an empty field or a
// text that is no number.
cstring wholeNumberWithin(std::u16string_view text, long long maximum);
// The number a text (with ".") reads as, like wcstod; false when it starts with no number.
bool readNumber(std::u16string_view text, double& out);
// The text cut to at most `limit` characters (code points), never inside a character.
cstring cutToCharacters(const cstring& text, unsigned int limit);
