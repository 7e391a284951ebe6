#pragma once
// The object-area limits that the global settings, tracking and idle/removed pages edit: the
// minimum and maximum fields with their cross limits (the maximum at least twice the minimum),
// the two-decimal working values, the fields' edit and Enter handling, the pair's settling
// before it is stored, the stored hundredths, and the object-size editor's squares that show
// the pair over the video.

#include <cstdint>
#include <string>

class CEditIP;
class GlobalSettingsEditor;
class SettingsUiIfc;

namespace areafields {

// The largest area of the stored hundredths (u16 fields): 655.35 square metres.
constexpr float kLargestStoredArea = 655.35f;
// The largest area a page takes in square metres; the fields' upper bounds are this and half of
// it, times the unit factor.
constexpr float kLargestArea = 600.0f;

// The largest area of a page's unit: kLargestArea square metres, or, where the areas are shares
// of the image (`shareUnit` A > 0, without calibration), the whole image (100 x A).
float largestArea(bool squareMetres, float shareUnit);
// trunc((v + 0.005) x 100) / 100: the value the page works with.
float twoDecimals(float value);
// A pair of areas as a configuration holds it; `shares` when read from the share fields, whose
// steps (1/327.68 of a percent) are finer than two decimals of the base unit.
struct Areas {
  float minimum;
  float maximum;
  bool shares = false;
};
// The page's working values of a configured pair: the two-decimal values, shares as they are
// (rounded, they would not store the share they came from again).
void takeWorking(const Areas& areas, float& minimum, float& maximum);
// The area of a share field: A x field / 327.68.
float areaOfShare(float shareUnit, std::uint16_t field);

// The stored form of a pair: hundredths of both areas and, where the areas are shares of the
// image (`shareUnit` A > 0, without calibration), both shares, the maximum at most the whole
// image.
struct StoredAreas {
  std::uint16_t minimum100 = 0;
  std::uint16_t maximum100 = 0;
  std::uint16_t minimumShare = 0;
  std::uint16_t maximumShare = 0;
  bool shares = false;
};
// The stored form of a settled pair. With shares, `minimum` and `maximum` become what the shares
// hold, as the next reload reads them, and the hundredths follow them: what the page shows
// after Apply is what it stored. True when a value changed by more than the fields show.
bool storedForm(float& minimum, float& maximum, float shareUnit, bool calibrated, StoredAreas& stored);
// trunc((v + 0.005) x 100) as a stored u16 field, clamped to 0 .. 65535 (no number: 0).
std::uint16_t hundredths(float squareMetres);
// trunc(v x 327.68 + 0.5) of a share of the image in percent, the share clamped to 0 .. 100.
std::uint16_t shareField(float percent);
// The pair before it is stored: the maximum raised to the minimum, negative values 0. True when
// a value changed.
bool settle(float& minimum, float& maximum);
// Whether a page's pair differs from the pair it was loaded with or applied (by more than 0.005).
bool differ(float currentMin, float currentMax, float appliedMin, float appliedMax);

// The pair of fields of a page, shown in `format` ("%.2f", "%.1f") times the unit factor.
class Pair {
 public:
  Pair(CEditIP& minimum, CEditIP& maximum, const char16_t* format) : m_min(minimum), m_max(maximum), m_format(format) {}
  // The fields' set-up: 9 characters, 2 decimals, bounds 0 to half of `largest` (the minimum)
  // and 0 to `largest` (the maximum), in the areas' unit times the unit factor.
  void setUp(float factor, float largest) const;
  // Both texts and their cross limits.
  void show(float factor, float minimum, float maximum) const;
  // Both texts without their limits (the values as given, no unit factor).
  void showTexts(float minimum, float maximum) const;
  // A typed value (displayed units): the other field's limit follows.
  void minimumTyped(double shown) const;
  void maximumTyped(double shown) const;
  // A field's text edited, while the page is not loading: `current` takes the value in square
  // metres (the shown number over the window's unit factor, 1 without a window), the other
  // field's limit follows, and the field is checked with `loading` raised so that the
  // notifications the check sends are ignored.
  void minimumEdited(const SettingsUiIfc* ui, float& current, bool& loading) const;
  void maximumEdited(const SettingsUiIfc* ui, float& current, bool& loading) const;
  // The pair's checks before it is stored, in the page's translation context: each field shows
  // a number; and, when the pair differs from what the configuration holds (`changed`; a pair
  // as configured is stored back as it was), neither area lies beyond `largest` (in the areas'
  // unit; the message names it times `factor`, as the fields show it), since settling raises
  // the maximum to the minimum. Each failure appends its text and a line end to `messages`;
  // true when there is none.
  bool check(const char* context, float factor, float largest, bool changed, float minimum, float maximum,
             std::u16string& messages) const;

 private:
  CEditIP& m_min;
  CEditIP& m_max;
  const char16_t* m_format;
};

// The squares' sides from the areas (square metres): each side's bound and the side itself.
// Nothing without an editor bound to a calibration editor.
void showSides(GlobalSettingsEditor* editor, float minimum, float maximum);

// Enter in a field: the editor's square of that side takes the working value (when the editor
// is bound to a calibration editor) and is drawn again. Nothing without an editor.
void enterMinimum(GlobalSettingsEditor* editor, float minimum);
void enterMaximum(GlobalSettingsEditor* editor, float maximum);

}  // namespace areafields
