#pragma once
// CObjectConstraintsDialog: the page of the "objectconstraints" question. Five rows, each a
// check box with a minimum and a maximum field: object area, aspect ratio, speed and two
// direction ranges. What the user types goes into the element's parameters at once, converted
// from display units (square metres times the area factor, km/h times the speed factor); while
// a row's field has the focus, its graphic editor over the video (the global settings' object
// squares, the aspect-ratio rectangles, the direction widget) follows the committed values, and
// dragging it writes the values back. The direction and aspect editors are shared by every such
// page through the plug-in UI's editor table (entries 4 and 5); the page looks them up at each
// use, so that it never holds one that the session has deleted. Errors are the element's
// validation's business on Next and Finish.

#include <array>
#include <string>

#include "common/controls/ColoredButton.h"
#include "common/controls/EditIP.h"
#include "common/graphics/SimpleCallback.h"
#include "plugin_ryl/wizards/dialog/WizardDialog.h"

class AspectRatioEditor;
class DirectionEditor;
class ObjectAreaEditing;
class WizardUiIfc;
struct WizardConditions;

class CObjectConstraintsDialog : public CWizardDialog, public SimpleCallback {
 public:
  static constexpr UINT kTemplate = 1027;
  // Rows, fields (minimum and maximum of each row) and editing modes.
  enum Row { kArea = 0, kAspect = 1, kSpeed = 2, kDirection1 = 3, kDirection2 = 4, kRows = 5 };
  enum Mode { kModeArea = 1, kModeAspect = 2, kModeDirection = 3, kModeSpeed = 4, kModeNone = 5 };
  static constexpr int kCheckIds[kRows] = {1121, 1126, 1131, 1136, 1141};
  static constexpr int kFieldIds[kRows][2] = {{1123, 1125}, {1128, 1130}, {1133, 1135}, {1138, 1140}, {1143, 1145}};
  static constexpr std::uint32_t kDirectionSlot = 4;
  static constexpr std::uint32_t kAspectSlot = 5;
  static constexpr std::uint32_t kAreaSlot = 2;
  static constexpr std::uint32_t kNoEditor = 31;

  CObjectConstraintsDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CObjectConstraintsDialog() override;

  // The area limits that a new area constraint takes without the calibrated ground, in square
  // metres, from the configuration's object-size limits.
  static void uncalibratedAreaLimits(const WizardConditions& facts, float& lowest, float& highest);

  // The editors' notification: their values go into the fields and parameters.
  void notify(void* source) override;
  int mode() const { return m_mode; }

  // Numbers as the page writes them: "%.2f", and 4 significant digits with at most 3 decimals.
  static std::u16string fixed2(double value);
  static std::string shortNumber(double value);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnPaint();
  afx_msg LRESULT OnPageShown(WPARAM shown, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  WizardUiIfc* ui() const;
  DirectionEditor* directionEditor() const;
  AspectRatioEditor* aspectEditor() const;
  ObjectAreaEditing* areaEditing() const;
  float areaFactor() const;
  float speedFactor() const;
  CEditIP& field(int row, int side) { return m_fields[static_cast<std::size_t>(row * 2 + side)]; }
  bool checked(int row) const;
  void setChecked(int row, bool on);
  std::string parameter(const char* key) const;
  void store(const char* key, const std::string& value);
  void setFieldText(CEditIP& f, std::u16string_view text);
  void enableRow(int row, bool enable);
  void markRowValid(int row);
  void revalidate(int row);
  void updateButtons();
  void noEditor();

  void loadValues();
  void onCheck(int row);
  void onChange(int row, int side);
  void onFocus(int row, int side);
  void changeArea(int side, const std::u16string& text);
  void changeAspect(int side, const std::u16string& text);
  void changeSpeed(int side, const std::u16string& text);
  void changeDirection(int row, int side, const std::u16string& text);
  void activateArea();
  void activateAspect();
  void activateDirection();
  void setDirectionRanges(int count);
  void takeAreas();
  void takeRatios();
  void takeAngles();

  std::array<CEditIP, 10> m_fields;
  std::array<CColoredCheckBox, kRows> m_checks;
  bool m_committing = false;
  bool m_updating = true;
  bool m_firstDirection1 = true;
  bool m_firstDirection2 = true;
  bool m_firstAspect = true;
  int m_mode = kModeNone;
};
