// The number edit: its key filter, the tidying and cutting of typed and pasted text, the range
// check with its tolerance, the limits within their bounds, the user's decimal separator, the
// Enter notification and the error colours; pictures of the field valid, in error, focused
// and disabled.
#include "common/controls/EditIP.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/controls/ColorScheme.h"
#include "platform/clipboard.h"
#include "platform/kernel.h"
#include "support/control_page_tools.h"

namespace {

constexpr int kField = 300;

std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

class EditIPTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::setUserLocale(nullptr); }

  // A field of the page, after the locale is set (the field reads its separator when made).
  CEditIP& makeField() {
    m_field = std::make_unique<CEditIP>();
    EXPECT_TRUE(test::attach(page, *m_field, u"Edit", u"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, RECT{10, 10, 110, 32}, kField));
    return *m_field;
  }
  std::u16string text() const {
    CString t;
    m_field->GetWindowText(t);
    return t.str();
  }
  void type(const std::u16string& keys) {
    m_field->SetFocus();
    page.input().type(keys);
  }
  void paste(const std::u16string& clip) {
    m_field->SetFocus();
    platform::setClipboardText(clip);
    m_field->Paste();
    page.pump();
  }

  test::ControlPage page{SIZE{450, 42}};
  test::PageKeyboard keyboard;
  std::unique_ptr<CEditIP> m_field;
};

TEST_F(EditIPTest, KeyFilterTakesOnlyTheCharactersOfANumber) {
  struct Case {
    const char16_t* minimum;
    const char16_t* before;
    int caret;
    const char16_t* typed;
    const char16_t* after;
  };
  const Case cases[] = {
      {u"", u"", 0, u"12", u"12"},
      {u"", u"12", 2, u"a!x ", u"12"},          // letters, punctuation and blanks are swallowed
      {u"", u"1.5", 3, u".", u"1.5"},           // a second point is refused
      {u"", u"15", 2, u".", u"15."},
      {u"", u"15", 0, u"-", u"-15"},            // '-' at the start
      {u"", u"15", 1, u"-", u"15"},             // ... and nowhere else
      {u"-10", u"", 0, u"-3", u"-3"},
      {u"0", u"", 0, u"-3", u"3"},              // no '-' with a minimum of 0 or more
      {u"0.5", u"7", 0, u"-", u"7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.typed));
    CEditIP& field = makeField();
    field.setMinimum(c.minimum);
    field.SetValueText(c.before);
    field.SetFocus();
    field.SetSel(c.caret, c.caret);
    page.input().type(c.typed);
    EXPECT_EQ(text(), c.after);
    field.DestroyWindow();
  }
}

TEST_F(EditIPTest, TypedDecimalsBeyondTheAllowedAreCutWhereTheCaretStays) {
  CEditIP& field = makeField();
  field.setDecimals(2);
  type(u"3.14159");
  EXPECT_EQ(text(), u"3.14");
  int start = -1, end = -1;
  field.GetSel(start, end);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 4);

  field.SetWindowText(u"");
  field.setDecimals(0);
  type(u"7.5");
  EXPECT_EQ(text(), u"7.");  // with no decimals the point itself stays
}

TEST_F(EditIPTest, RangeCheckHasARelativeToleranceExceptForLimitsBelowOne) {
  struct Case {
    const char16_t* minimum;
    const char16_t* maximum;
    const char16_t* text;
    bool valid;
  };
  static const std::u16string farOut(500, u'9');
  const Case cases[] = {
      {u"100", u"", u"99.999995", true},  // 5e-8 below, relative to 100
      {u"100", u"", u"99.9999", false},   // 1e-6
      {u"0.5", u"", u"0.49", false},      // integer part 0: exact
      {u"0.5", u"", u"0.5", true},
      {u"", u"10", u"10.0000009", true},
      {u"", u"10", u"10.00001", false},
      {u"", u"0.25", u"0.2500001", false},
      {u"-5", u"5", u"abc", false},       // no number is in no range, not even around 0
      {u"1", u"5", u"abc", false},
      {u"", u"", u"123456789", true},
      {u"-1", u"1", farOut.c_str(), false},  // far beyond the maximum
  };
  CEditIP& field = makeField();
  for (const Case& c : cases) {
    field.setMinimum(c.minimum);
    field.setMaximum(c.maximum);
    EXPECT_EQ(field.IsInRange(c.text), c.valid) << narrow(c.text).substr(0, 12);
  }
}

TEST_F(EditIPTest, AnEmptyTextAnswersTheEmptyAllowedFlagAndKeepsTheLook) {
  CEditIP& field = makeField();
  field.setMinimum(u"10");
  EXPECT_TRUE(field.IsInRange(u""));
  field.setEmptyAllowed(false);
  EXPECT_FALSE(field.IsInRange(u""));
  field.setEmptyAllowed(true);

  type(u"5");
  EXPECT_FALSE(field.isValid());
  page.input().key(VK_BACK);
  EXPECT_EQ(text(), u"");
  EXPECT_FALSE(field.isValid());  // the field keeps its colours until a value is typed
  type(u"12");
  EXPECT_TRUE(field.isValid());
  EXPECT_TRUE(field.validate());
}

TEST_F(EditIPTest, LimitsStayWithinTheirBounds) {
  CEditIP& field = makeField();
  field.setMinimum(u"5");
  field.setLowerBound(u"10");
  EXPECT_EQ(field.minimum(), u"10");  // raised to the new bound
  field.setMinimum(u"3");
  EXPECT_EQ(field.minimum(), u"10");
  field.setMinimum(u"");
  EXPECT_EQ(field.minimum(), u"10");
  field.setMinimum(u"12.5");
  EXPECT_EQ(field.minimum(), u"12.5");

  field.setUpperBound(u"100");
  EXPECT_EQ(field.maximum(), u"100");  // an empty maximum takes the bound
  field.setMaximum(u"250");
  EXPECT_EQ(field.maximum(), u"100");
  field.setMaximum(u"80");
  EXPECT_EQ(field.maximum(), u"80");
  field.setUpperBound(u"50");
  EXPECT_EQ(field.maximum(), u"50");
}

TEST_F(EditIPTest, SettingALimitChecksTheShownTextAgain) {
  CEditIP& field = makeField();
  field.SetValueText(u"20");
  EXPECT_TRUE(field.isValid());  // shown values are not checked
  field.setMaximum(u"10");
  EXPECT_FALSE(field.isValid());
  field.setMaximum(u"30");
  EXPECT_TRUE(field.isValid());
}

TEST_F(EditIPTest, TheUserSeparatorIsShownWhileTheOwnerReadsAPoint) {
  platform::setUserLocale("de_DE.UTF-8");
  CEditIP& field = makeField();
  EXPECT_EQ(field.decimalSeparator(), ',');
  field.SetValueText(u"2.5");
  EXPECT_EQ(text(), u"2,5");
  EXPECT_EQ(field.getText(), u"2.5");

  field.SetWindowText(u"");
  type(u"1.2");
  EXPECT_EQ(text(), u"12");  // the point is no separator here
  type(u",75,");
  EXPECT_EQ(text(), u"12,75");
  EXPECT_EQ(field.getText(), u"12.75");
}

TEST_F(EditIPTest, CutTextIsWrittenBackWithTheUserSeparator) {
  platform::setUserLocale("de_DE.UTF-8");
  CEditIP& field = makeField();
  field.setDecimals(1);
  type(u"2,55");
  EXPECT_EQ(text(), u"2,5");
  paste(u"-8,125");
  EXPECT_EQ(text(), u"-8,1");  // an inner '-' drops what stood before it; then the cut
  EXPECT_EQ(field.getText(), u"-8.1");
}

TEST_F(EditIPTest, PastedTextIsTidiedAndChecked) {
  CEditIP& field = makeField();
  field.setMinimum(u"-100");
  field.setMaximum(u"100");
  paste(u"12-34");
  EXPECT_EQ(text(), u"-34");
  EXPECT_TRUE(field.isValid());
  field.SetSel(0, -1);
  paste(u"1.2.3");
  EXPECT_EQ(text(), u"1.2.3");  // shown as pasted, but no number
  EXPECT_FALSE(field.isValid());
  field.SetSel(0, -1);
  paste(u"Ab");
  EXPECT_FALSE(field.isValid());  // no number, although 0 lies in the range
  field.SetSel(0, -1);
  paste(std::u16string(500, u'7'));
  EXPECT_FALSE(field.isValid());
  EXPECT_FALSE(field.validate());
}

// Text set from outside (WM_SETTEXT, as a paste or another program does it) is a number only in
// the grammar the key filter types: no NaN, infinity, hexadecimal, exponent, '+' or foreign
// separator. Anything else is invalid whatever the limits, and reads as 0.
TEST_F(EditIPTest, OnlyTheFieldsOwnNumberGrammarIsANumber) {
  struct Case {
    const char* locale;
    const char16_t* shown;
    bool number;
    double value;
  };
  const Case cases[] = {
      {nullptr, u"12", true, 12},       {nullptr, u"-3.25", true, -3.25}, {nullptr, u"12.", true, 12},
      {nullptr, u".5", true, 0.5},      {nullptr, u" 7 ", true, 7},       {nullptr, u"nan", false, 0},
      {nullptr, u"NAN", false, 0},      {nullptr, u"inf", false, 0},      {nullptr, u"-Infinity", false, 0},
      {nullptr, u"Ab", false, 0},       {nullptr, u"0x1A", false, 0},     {nullptr, u"1e1", false, 0},
      {nullptr, u"+5", false, 0},       {nullptr, u"2,5", false, 0},      {nullptr, u"-", false, 0},
      {nullptr, u".", false, 0},        {nullptr, u"1 2", false, 0},      {"de_DE.UTF-8", u"2,5", true, 2.5},
      {"de_DE.UTF-8", u"2.5", false, 0}, {"de_DE.UTF-8", u"1e1", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.shown) + (c.locale != nullptr ? " in " + std::string(c.locale) : ""));
    platform::setUserLocale(c.locale);
    CEditIP& field = makeField();
    field.setMinimum(u"-1000");
    field.setMaximum(u"1000");
    ::SetWindowTextW(field.m_hWnd, c.shown);
    EXPECT_EQ(field.isValid(), c.number);
    EXPECT_EQ(field.validate(), c.number);
    double value = -1;
    EXPECT_EQ(field.readNumber(value), c.number);
    EXPECT_DOUBLE_EQ(value, c.value);
  }
  // The range check on the owner's form ('.') knows the same grammar.
  CEditIP& field = makeField();
  for (const char16_t* text : {u"nan", u"inf", u"0x1A", u"1e1", u""}) EXPECT_EQ(field.IsInRange(text), *text == 0);
}

TEST_F(EditIPTest, TextWithSeveralInnerMinusSignsKeepsAValidFlagOfWhatIsShown) {
  CEditIP& field = makeField();
  field.setMinimum(u"0");
  paste(u"--744-000");
  EXPECT_EQ(text(), u"-000");
  EXPECT_EQ(field.isValid(), field.IsInRange(field.getText()));
  EXPECT_TRUE(field.isValid());  // -0 is not below 0
}

TEST_F(EditIPTest, EnterNotifiesTheParentAndNeverReachesTheField) {
  CEditIP& field = makeField();
  field.SetValueText(u"42");
  field.SetFocus();
  page.commands.clear();
  page.input().key(VK_RETURN);
  EXPECT_EQ(test::commandCodesOf(page, kField), (std::vector<UINT>{EN_EDITIP_ENTER}));
  EXPECT_EQ(reinterpret_cast<HWND>(page.commands.back().lParam), field.m_hWnd);
  EXPECT_EQ(text(), u"42");
}

// The field's inside, away from its text and frame.
std::uint32_t fieldPixel(const platform::Image& picture, const RECT& r) { return picture.at(r.right - 5, r.bottom - 4) & 0xFFFFFFu; }

TEST_F(EditIPTest, AnOutOfRangeValueIsShownInTheErrorColours) {
  const COLORREF error = ColorScheme::instance()->getColor(kBackError);
  const COLORREF normal = ColorScheme::instance()->getColor(kBackTextBox);
  const COLORREF frame = ColorScheme::instance()->getColor(kPenTextBox);
  const RECT cells[] = {{10, 10, 110, 32}, {120, 10, 220, 32}, {230, 10, 330, 32}, {340, 10, 440, 32}};
  CEditIP valid, wrong, focused, disabled;
  CEditIP* fields[] = {&valid, &wrong, &focused, &disabled};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(test::attach(page, *fields[i], u"Edit", u"", ES_AUTOHSCROLL | WS_BORDER, cells[i], 400 + i));
    fields[i]->setMinimum(u"0");
    fields[i]->setMaximum(u"100");
  }
  valid.SetValueText(u"42.5");
  wrong.SetValueText(u"250");
  EXPECT_FALSE(wrong.validate());
  focused.SetValueText(u"7");
  disabled.SetValueText(u"7");
  disabled.EnableWindow(FALSE);
  focused.SetFocus();
  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(picture, test::controlPicturePath("edit_ip")));
  EXPECT_EQ(fieldPixel(picture, cells[0]), colorrefToDibPixel(normal));
  EXPECT_EQ(fieldPixel(picture, cells[1]), colorrefToDibPixel(error));
  EXPECT_EQ(picture.at(cells[0].left, cells[0].top) & 0xFFFFFFu, colorrefToDibPixel(frame));
}

}  // namespace
