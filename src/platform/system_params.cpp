/*
 * Answers metric and colour queries from two compile-time tables, without asking the operating
 * system. Metrics are found by searching for their index, colours by their position in an array.
 * Brushes are built from that same colour array on the first valid brush request and then shared
 * by every caller; they are the only data here filled in at run time. An index without an entry
 * gives 0 or a null brush.
 */
#include "platform/system_params.h"

#include <array>
#include <mutex>

#include "platform/gdi_objects.h"

namespace {

// Rows are matched by index, so their order is free. Alias constants such as SM_CXFIXEDFRAME share
// a number with their twin and need no row.
struct Metric {
  int index;
  int value;
};

// Classic look at 96 dpi on a 1280 x 1024 screen.
constexpr Metric kMetrics[] = {
    {SM_CXSCREEN, 1280},    {SM_CYSCREEN, 1024},     {SM_CXVSCROLL, 16},     {SM_CYHSCROLL, 16},
    {SM_CYCAPTION, 19},     {SM_CXBORDER, 1},        {SM_CYBORDER, 1},       {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},     {SM_CYVTHUMB, 16},       {SM_CXHTHUMB, 16},      {SM_CXICON, 32},
    {SM_CYICON, 32},        {SM_CXCURSOR, 32},       {SM_CYCURSOR, 32},      {SM_CYMENU, 19},
    {SM_CXFULLSCREEN, 1280}, {SM_CYFULLSCREEN, 985}, {SM_CYVSCROLL, 16},     {SM_CXHSCROLL, 16},
    {SM_CXMIN, 112},        {SM_CYMIN, 27},          {SM_CXSIZE, 18},        {SM_CYSIZE, 18},
    {SM_CXFRAME, 4},        {SM_CYFRAME, 4},         {SM_CXMINTRACK, 112},   {SM_CYMINTRACK, 27},
    {SM_CXDOUBLECLK, 4},    {SM_CYDOUBLECLK, 4},     {SM_CMOUSEBUTTONS, 3},  {SM_CXEDGE, 2},
    {SM_CYEDGE, 2},         {SM_CXSMICON, 16},       {SM_CYSMICON, 16},      {SM_CYSMCAPTION, 15},
    {SM_CXDRAG, 4},         {SM_CYDRAG, 4},          {SM_CXMENUCHECK, 13},   {SM_CYMENUCHECK, 13},
    {SM_CXVIRTUALSCREEN, 1280}, {SM_CYVIRTUALSCREEN, 1024}, {SM_CMONITORS, 1}, {SM_CXFOCUSBORDER, 1},
    {SM_CYFOCUSBORDER, 1},
};

// The classic colour scheme; index 25 has no colour.
constexpr COLORREF kNoColor = 0xFFFFFFFFu;
// The position is the colour index: COLOR_BTNFACE is 15 and reads the sixteenth entry. An entry
// left out would shift all later colours and leave the last one zero, which is black.
constexpr std::array<COLORREF, kSystemColorCount> kColors = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    kNoColor,            // 25
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),    // COLOR_MENUHILIGHT
    RGB(212, 208, 200),  // COLOR_MENUBAR
};

}  // namespace

int GetSystemMetrics(int index) {
  for (const Metric& m : kMetrics) {
    if (m.index == index) return m.value;
  }
  return 0;
}

DWORD GetSysColor(int index) {
  // kNoColor cannot clash with a real entry, because RGB leaves the top byte zero. The result 0 is
  // also plain black, so only GetSysColorBrush tells a missing colour from a black one.
  if (index < 0 || index >= kSystemColorCount || kColors[static_cast<std::size_t>(index)] == kNoColor) return 0;
  return kColors[static_cast<std::size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kSystemColorCount || kColors[static_cast<std::size_t>(index)] == kNoColor) {
    return nullptr;
  }
  static std::array<HBRUSH, kSystemColorCount> brushes{};
  static std::once_flag once;
  // Concurrent first callers wait until the whole array is filled. The slot of index 25 stays
  // null.
  std::call_once(once, [] {
    for (std::size_t i = 0; i < brushes.size(); ++i) {
      if (kColors[i] != kNoColor) brushes[i] = platform::createStockBrush(kColors[i]);
    }
  });
  return brushes[static_cast<std::size_t>(index)];
}
