// The colour scheme's built-in variants, its slot names and its thread-safe slot table.
#include "common/controls/ColorScheme.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/system_params.h"

namespace {

// A built-in value: a colour, a system colour read when the variant is applied, or none (the
// variant leaves the slot as it was).
struct BuiltIn {
  enum class Source { Colour, System, None };
  Source source;
  DWORD value;
};
// The value is a COLORREF, so the bytes read blue, green, red: 0x1500E2 is red 0xE2, green 0 and
// blue 0x15.
constexpr BuiltIn colour(DWORD value) { return {BuiltIn::Source::Colour, value}; }
// Holds the GetSysColor index, not a colour; applyBuiltInSchemeLocked casts it back to int and
// looks it up.
constexpr BuiltIn system(int index) { return {BuiltIn::Source::System, static_cast<DWORD>(index)}; }
constexpr BuiltIn kUnchanged{BuiltIn::Source::None, 0};

// One row of the slot table. The row's position is the slot id, so rows must stay in the order of
// the SchemeSlot enum; a row left out at the end would still compile and read as a nameless black
// slot.
struct SlotEntry {
  const char* kind;
  const char* name;  // null: the slot has no style-file name
  BuiltIn first;     // scheme 0
  BuiltIn second;    // every other scheme number
};

constexpr const char* kBackground = "background";
constexpr const char* kForeground = "foreground";
constexpr const char* kPen = "pen";

// Indexed by slot id.
constexpr SlotEntry kColorSlots[kSchemeColorSlots] = {
    {kBackground, "Header", colour(0xE2E1E1), colour(0xFFFFFF)},
    {kBackground, "WizardTitle", colour(0x54514F), colour(0xA88B76)},
    {kBackground, "Body", colour(0xFFFFFF), colour(0xF2F6F7)},
    {kBackground, "WizardBody", colour(0xFFFFFF), colour(0xD5C6BD)},
    {kBackground, "Task", colour(0xFFFFFF), colour(0xFAFCFC)},
    {kBackground, "AlarmTask", colour(0x1500E2), colour(0xA4ECFD)},
    {kBackground, "Selected", colour(0xD2BAA2), colour(0xFC6602)},
    {kBackground, "Error", colour(0x00FFFF), colour(0xFFFFFF)},
    {kBackground, "Button", colour(0xFFFFFF), colour(0xFFFFFF)},
    {kBackground, "GroupBox", colour(0xFFFFFF), colour(0xFFFFFF)},
    {kBackground, "TextBox", colour(0xFFFFFF), colour(0xFFFFFF)},
    {kBackground, "TextBox2", colour(0xF3F2F2), colour(0xFFFFFF)},
    {kBackground, "Histogram", colour(0xFFFFFF), colour(0x000000)},
    {kBackground, "GraphicIcon", colour(0xFFFFFF), kUnchanged},
    {kForeground, "WizardTitle", colour(0xFFFFFF), colour(0xFFFFFF)},
    {kForeground, "Text", colour(0x000000), colour(0x000000)},
    {kForeground, "AlarmTask", colour(0xFFFFFF), kUnchanged},
    {kForeground, "Selected", colour(0xFFFFFF), colour(0xFFFFFF)},
    {kForeground, "Error", colour(0x000000), colour(0x0000FF)},
    {kForeground, "Button", colour(0x000000), colour(0x000000)},
    {kForeground, "GroupBox", colour(0x000000), system(COLOR_ACTIVECAPTION)},
    {kForeground, "TextBox", colour(0x000000), colour(0x000000)},
    {kForeground, "Histogram", colour(0x858280), colour(0x000000)},
    {kForeground, "GraphicIcon", colour(0x6A3B00), colour(0x904D25)},
    {kForeground, nullptr, colour(0x02FCFD), colour(0x02FCFD)},
    {kForeground, "GraphicMotion", colour(0x00FFFF), colour(0x00FFFF)},
    {kForeground, "GraphicFlow", colour(0x00FFFF), colour(0x00FFFF)},
    {kForeground, "CodeComment", colour(0x008000), colour(0x008000)},
    {kForeground, "CodeKeyword", colour(0x6A3B00), colour(0xFF0000)},
    {kForeground, "CodeNumber", colour(0x763871), colour(0x763871)},
    {kForeground, "CodeString", colour(0x8B5F21), colour(0x500C0A)},
    {kPen, "GraphicInactive", colour(0xA7A6A5), colour(0x808080)},
    {kPen, "GraphicActive", colour(0x408000), colour(0x14C800)},
    {kPen, "GraphicAlarm", colour(0x1500E2), colour(0x1400C8)},
    {kPen, "GraphicNode", colour(0x8B5F21), colour(0xC01500)},
    {kPen, "GraphicNodeHover", colour(0xB28C62), colour(0xDC1C00)},
    {kPen, "Line", colour(0xE2E1E1), kUnchanged},
    {kPen, "Shadow", colour(0xE2E1E1), colour(0x9D9B91)},
    {kPen, "Outline", colour(0xE2E1E1), colour(0xB3C7C8)},
    {kPen, "Selected", colour(0x6A3B00), colour(0xFC6602)},
    {kPen, "Alarm", colour(0x1500E2), colour(0x73CBDC)},
    {kPen, "GroupBox", colour(0x858280), system(COLOR_BTNSHADOW)},
    {kPen, "TextBox", system(COLOR_ACTIVEBORDER), system(COLOR_ACTIVEBORDER)},
    {kPen, "HistogramDefaultLine", colour(0x8B5F21), colour(0x00FF00)},
    {kPen, "HistogramAlarmLine", colour(0x1500E2), colour(0x0000FF)},
    {kPen, "GraphicFillInsensitive", colour(0x000000), colour(0x000000)},
    {kPen, "GraphicIcon", colour(0x000000), colour(0x000000)},
    {kPen, "GraphicFlow", colour(0x000000), colour(0x000000)},
    {kPen, "GraphicTrajectory", colour(0x00FF00), colour(0x00FF00)},
    {kPen, "GraphicObject", colour(0x00FFFF), colour(0x00FFFF)},
    {kPen, "GraphicObjectSelected", colour(0xFF0000), colour(0xFF0000)},
    {kPen, "GraphicText", colour(0x00FFFF), colour(0x00FFFF)},
    {kPen, "GraphicSmoke", colour(0x00FFFF), colour(0x00FFFF)},
    {kPen, "GraphicFlame", colour(0x1500E2), colour(0x0000FF)},
};

struct FontSlot {
  const char* name;
  const char16_t* face;
  int firstSize;
  int secondSize;
};

// Row i belongs to slot kFontDefault + i, so the three rows must follow the order of slots 54, 55
// and 56.
constexpr FontSlot kFontSlots[] = {
    {"Default", u"MS Sans Serif", 6, 6},
    {"Title", u"MS Sans Serif", 9, 8},
    {"Code", u"Verdana", 9, 9},
};

}  // namespace

// The kind has to match as well as the name, because names recur: "Selected" is slot 6 as a
// background, 17 as a foreground and 39 as a pen. The style file reader takes a result of 0 for an
// id as the cue to read that id as a number.
int lookupStyleSlot(const char* kind, const char* name) {
  if (kind == nullptr || name == nullptr) return 0;
  if (std::strcmp(kind, "font") == 0) {
    for (int i = 0; i < static_cast<int>(std::size(kFontSlots)); ++i) {
      if (std::strcmp(name, kFontSlots[i].name) == 0) return kFontDefault + i;
    }
    return 0;
  }
  for (int id = 0; id < kSchemeColorSlots; ++id) {
    const SlotEntry& slot = kColorSlots[id];
    // The null test must come before the comparisons, since strcmp may not be given a null
    // pointer; it passes over slot 24, which has no name.
    if (slot.name != nullptr && std::strcmp(kind, slot.kind) == 0 && std::strcmp(name, slot.name) == 0) return id;
  }
  return 0;
}

// The function-local static is constructed once even when several threads arrive together. With
// variant 1 selected, instance() leaves it in force, while instance(0) switches back and rewrites
// the slots, including those a style file had set.
ColorScheme* ColorScheme::instance(int scheme) {
  static ColorScheme theScheme;
  const int selected = theScheme.m_selectedScheme.load(std::memory_order_acquire);
  if ((scheme == -1 && selected == -1) || (scheme != -1 && scheme != selected)) {
    // Two threads can both find -1 and get here; select() compares again under the lock, so the
    // second one changes nothing.
    theScheme.select(scheme == -1 ? 0 : scheme);
  }
  return &theScheme;
}

COLORREF ColorScheme::getColor(int id) const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  const auto it = m_colors.find(id);
  return it != m_colors.end() ? it->second : 0;
}

// Returns a copy because a reference into the map would be used after the lock is released, while
// another thread may be replacing the font.
FontEntry ColorScheme::getFont(int id) const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  const auto it = m_fonts.find(id);
  return it != m_fonts.end() ? it->second : FontEntry{};
}

void ColorScheme::setColor(int id, COLORREF value) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_colors[id] = value;
}

void ColorScheme::setFont(int id, FontEntry font) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_fonts[id] = std::move(font);
}

void ColorScheme::select(int scheme) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  // The relaxed load is enough here, since the number is stored under this same lock.
  if (scheme != -1 && scheme != m_selectedScheme.load(std::memory_order_relaxed)) applyBuiltInSchemeLocked(scheme);
}

// Unlike select(), this writes the values even when the variant is already in force, which
// discards colours and fonts set since, except in slots the variant leaves unchanged.
void ColorScheme::applyBuiltInScheme(int scheme) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  applyBuiltInSchemeLocked(scheme);
}

// The caller must hold m_lock. Slots marked None keep what an earlier variant or setColor() gave
// them: after variant 0, variant 1 leaves slot 13 at 0xFFFFFF, but if variant 1 is the first one
// applied, slot 13 holds no entry and getColor() returns 0.
void ColorScheme::applyBuiltInSchemeLocked(int scheme) {
  const bool first = scheme == 0;
  for (int id = 0; id < kSchemeColorSlots; ++id) {
    const BuiltIn& value = first ? kColorSlots[id].first : kColorSlots[id].second;
    switch (value.source) {
      case BuiltIn::Source::Colour: m_colors[id] = value.value; break;
      // The system colour is copied at this moment, so a later change of the Windows colours shows
      // only after a variant is applied again.
      case BuiltIn::Source::System: m_colors[id] = GetSysColor(static_cast<int>(value.value)); break;
      case BuiltIn::Source::None: break;
    }
  }
  for (int i = 0; i < static_cast<int>(std::size(kFontSlots)); ++i) {
    const FontSlot& font = kFontSlots[i];
    m_fonts[kFontDefault + i] = FontEntry{font.face, first ? font.firstSize : font.secondSize};
  }
  // Stored last and with release order, so a thread that reads this number in instance() and skips
  // select() finds the slots already filled. The number is kept as given: 2 has the same values as
  // 1, yet going from 1 to 2 applies them again.
  m_selectedScheme.store(scheme, std::memory_order_release);
}

int ColorScheme::selectedScheme() const { return m_selectedScheme.load(std::memory_order_acquire); }

void ColorScheme::setStyleDirectory(std::string directory) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_styleDirectory = std::move(directory);
}

std::string ColorScheme::styleDirectory() const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_styleDirectory;
}

std::string ColorScheme::getBitmapPathUtf8(int buttonKind) const {
  if (buttonKind != kSkinPushButton) return std::string();
  // Works on a copy taken under the lock, so the joining below needs no lock and is not disturbed
  // by a folder change.
  const std::string directory = styleDirectory();
  if (directory.empty()) return std::string();
  std::string path = directory;
  const char last = path.back();
  if (last != '/' && last != '\\') {
    // The folder's own separator; a folder written with neither gets "/".
    const bool backslashes = path.find('\\') != std::string::npos && path.find('/') == std::string::npos;
    // "C:\Skins" becomes "C:\Skins\pushbutton.bmp" and "skins" becomes "skins/pushbutton.bmp"; a
    // folder that mixes both separators also gets "/".
    path += backslashes ? '\\' : '/';
  }
  return path + platform::utf16ToUtf8(kPushButtonSkinFile);
}

std::u16string ColorScheme::getBitmapPath(int buttonKind) const {
  return platform::utf8ToUtf16(getBitmapPathUtf8(buttonKind));
}
