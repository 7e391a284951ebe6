#pragma once
// TApplicationFont: a font of the user interface, chosen for the language (scripts that need
// another face) from a colour-scheme font slot. The UI controller keeps a normal and a bold one.
//
// TApplicationFont is the interface; StandInApplicationFont keeps the language and gives no
// font.

#include "common/util/cstring.h"
#include "platform/handles.h"

class TApplicationFont {
 public:
  virtual ~TApplicationFont() = default;
  virtual void SetLanguage(const cstring& language) = 0;
  // The font, or null while none is made.
  virtual HFONT GetFont() const = 0;
};

class StandInApplicationFont : public TApplicationFont {
 public:
  void SetLanguage(const cstring& language) override { m_language = language.copy(); }
  HFONT GetFont() const override { return nullptr; }

 private:
  cstring m_language;
};
