#pragma once
// ColorScheme: the one process-wide table from which every control, dialog, shape and display
// takes its colours and its three interface fonts: 54 colour slots (COLORREF 0x00BBGGRR) and 3
// font slots. Two built-in variants exist; a style file (the option "stylepath") overrides
// single slots and names the folder of the push-button skin.
//
// Every operation is safe from any thread: reads look slots up without adding them, under the
// scheme's lock, so a reader never races a style file that is being loaded.

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "platform/color.h"

// A font slot: face name and size in points.
struct FontEntry {
  std::u16string face;
  int size = 0;
};

// The slot ids; the names are those of the style file (kind, then name).
enum SchemeSlot : int {
  // Backgrounds.
  kBackHeader = 0,
  kBackWizardTitle = 1,
  kBackBody = 2,
  kBackWizardBody = 3,
  kBackTask = 4,
  kBackAlarmTask = 5,
  kBackSelected = 6,
  kBackError = 7,
  kBackButton = 8,
  kBackGroupBox = 9,
  kBackTextBox = 10,
  kBackTextBox2 = 11,
  kBackHistogram = 12,
  kBackGraphicIcon = 13,
  // Foregrounds.
  kForeWizardTitle = 14,
  kForeText = 15,
  kForeAlarmTask = 16,
  kForeSelected = 17,
  kForeError = 18,
  kForeButton = 19,
  kForeGroupBox = 20,
  kForeTextBox = 21,
  kForeHistogram = 22,
  kForeGraphicIcon = 23,
  kForeDisplay = 24,  // no name: reachable from a style file by its number only
  kForeGraphicMotion = 25,
  kForeGraphicFlow = 26,
  kForeCodeComment = 27,
  kForeCodeKeyword = 28,
  kForeCodeNumber = 29,
  kForeCodeString = 30,
  // Pens.
  kPenGraphicInactive = 31,
  kPenGraphicActive = 32,
  kPenGraphicAlarm = 33,
  kPenGraphicNode = 34,
  kPenGraphicNodeHover = 35,
  kPenLine = 36,
  kPenShadow = 37,
  kPenOutline = 38,
  kPenSelected = 39,
  kPenAlarm = 40,
  kPenGroupBox = 41,
  kPenTextBox = 42,
  kPenHistogramDefaultLine = 43,
  kPenHistogramAlarmLine = 44,
  kPenGraphicFillInsensitive = 45,
  kPenGraphicIcon = 46,
  kPenGraphicFlow = 47,
  kPenGraphicTrajectory = 48,
  kPenGraphicObject = 49,
  kPenGraphicObjectSelected = 50,
  kPenGraphicText = 51,
  kPenGraphicSmoke = 52,
  kPenGraphicFlame = 53,
  // Fonts.
  kFontDefault = 54,
  kFontTitle = 55,
  kFontCode = 56,
};

constexpr int kSchemeColorSlots = 54;
constexpr int kSchemeSlotCount = 57;
// The button kind whose skin the style folder holds.
constexpr int kSkinPushButton = 1;
inline constexpr char16_t kPushButtonSkinFile[] = u"pushbutton.bmp";

// The slot id of a style-file name under a kind ("background", "foreground", "pen", "font"),
// compared exactly; 0 when the kind is none of the four or the name none of that kind (so
// "Header" under "background" gives 0 too).
int lookupStyleSlot(const char* kind, const char* name);

class ColorScheme {
 public:
  // The process-wide scheme. A scheme number other than -1 that differs from the selected one
  // selects it; -1 keeps the selection, selecting scheme 0 when none was selected yet.
  static ColorScheme* instance(int scheme = -1);

  // The colour of a slot; 0 (black) for a slot that holds none. Adds nothing.
  COLORREF getColor(int id) const;
  // A copy of a font slot; an empty face and size 0 for a slot that holds none. Adds nothing.
  FontEntry getFont(int id) const;
  void setColor(int id, COLORREF value);
  void setFont(int id, FontEntry font);

  // Applies a built-in variant when the number is not -1 and differs from the selected one.
  void select(int scheme);
  // Writes the built-in values of a variant (0, or the second variant for any other number)
  // and makes it the selected one.
  void applyBuiltInScheme(int scheme);
  // The variant in force; -1 until the first selection.
  int selectedScheme() const;

  void setStyleDirectory(std::string directory);
  std::string styleDirectory() const;
  // The skin bitmap of a button kind: for kind 1 the style folder joined to "pushbutton.bmp"
  // with one separator ("/" or "\", as the folder writes them); empty for other kinds and while
  // no folder is known.
  std::u16string getBitmapPath(int buttonKind) const;
  std::string getBitmapPathUtf8(int buttonKind) const;

  // Reads a style file (XML, see ColorSchemeStyleFile.cpp): the folder of the path becomes the
  // style folder whether or not the file can be read; false when it cannot be read, its markup
  // is broken or its elements do not form one balanced tree (empty, truncated, an end tag of
  // another element, two roots), in which case no slot and no folder named inside it changes.
  bool loadStyleFile(const char* path);

 private:
  ColorScheme() = default;
  ColorScheme(const ColorScheme&) = delete;
  ColorScheme& operator=(const ColorScheme&) = delete;

  void applyBuiltInSchemeLocked(int scheme);

  // Recursive: loading a style file selects scheme 0 while holding it.
  mutable std::recursive_mutex m_lock;
  // Written under the lock; read without it only to skip the lock once a scheme is in force.
  std::atomic<int> m_selectedScheme{-1};
  std::map<int, COLORREF> m_colors;
  std::string m_styleDirectory;
  std::map<int, FontEntry> m_fonts;

  friend class StyleFileReader;
};
