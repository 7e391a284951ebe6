// The crowd fields page: the list beside the editor's crowd-field overlays and its selection,
// Add at the limit and Remove, the change test, what Apply writes into the slots of tags 34 and
// 74 (whole pixels or normalised), shapes that have no stored form, and Cancel.
#include "plugin_ryl/dialogs/CrowdLevelSettingsDialog.h"

#include <gtest/gtest.h>

#include "common/controls/ColoredListBox.h"
#include "platform/modal_fakes.h"
#include "plugin_ryl/dialogs/ConfigTabs.h"
#include "support/settings_harness.h"

namespace {

using settingstest::defaultId;
using settingstest::enabled;
using settingstest::FakeUi;
using settingstest::Panel;
using C = CCrowdLevelSettingsDialog;

constexpr std::uint32_t kPixelVersion = 0xA0704;       // variant 7: whole pixels in tag 34
constexpr std::uint32_t kNormalisedVersion = 0xA0F04;  // variant 0x0F: normalised in tag 74

class CrowdFieldsTest : public ::testing::Test {
 protected:
  // The page deletes itself when its window is destroyed, so m_page is a plain pointer and is
  // never deleted here. It has to go while the UI it refers to still exists.
  ~CrowdFieldsTest() override {
    if (m_page != nullptr) m_page->DestroyWindow();
  }
  ZamCrowdDensityEstimatorSettings& record() { return m_ui.configuration.records().crowdFields; }
  // The overlays are keyed by field id, counted from 1; field n belongs to slot n - 1 of the
  // record.
  std::map<int, GeometryShape>& fields() { return m_ui.overlays[kGeometryKindCrowdField]; }
  // The version decides the stored form and the image size the valid range, so both are set before
  // the page is built. Notify and activate follow in the order the sheet uses. Overlays placed
  // before this call are listed from the start; a test that opens twice must destroy the first
  // page itself.
  C& open(std::uint32_t version = kPixelVersion) {
    m_ui.configuration.setVersion(version);
    m_ui.configuration.imageFormat().setImageSize(704, 576);
    m_page = static_cast<C*>(CConfigDialog::createPage(new C(&m_panel, &m_ui), &m_panel));
    EXPECT_NE(m_page, nullptr);
    m_page->ShowWindow(SW_SHOW);
    m_page->notify(&m_panel);
    m_page->activate(true);
    return *m_page;
  }
  void click(int id) {
    settingstest::click(*m_page, id);
    m_panel.pump();
  }
  // Pending changes show in two ways at once: Apply is enabled and is the default button. Either
  // alone counts as a failure.
  bool pendingShown() { return enabled(*m_page, C::kApply) && defaultId(*m_page) == C::kApply; }
  int listCount() { return static_cast<int>(::SendMessageW(::GetDlgItem(m_page->m_hWnd, C::kList), LB_GETCOUNT, 0, 0)); }
  bool listItemInError(int position) {
    // The cast relies on the list control being attached to a CColoredListBox object, since the
    // error mark is kept there and not in the window.
    return static_cast<CColoredListBox*>(m_page->GetDlgItem(C::kList))->ItemError(position);
  }
  int listSelection() {
    return static_cast<int>(::SendMessageW(::GetDlgItem(m_page->m_hWnd, C::kList), LB_GETCURSEL, 0, 0));
  }
  // A stored field in slot s: the square overlay of 20 pixels around (x, y) as Apply stores it.
  void storeSlot(int s, int x, int y) {
    record().count = 3;
    record().enabled[s] = 1;
    record().pointCount[s] = 4;
    // The corners run from the top left clockwise: around (200, 150) they are (180, 130), (220,
    // 130), (220, 170), (180, 170). The order must match FakeUi::square, as the page compares
    // point by point. Centres below 20 would wrap in the unsigned fields.
    const int xs[] = {x - 20, x + 20, x + 20, x - 20};
    const int ys[] = {y - 20, y - 20, y + 20, y + 20};
    for (int i = 0; i < 4; ++i) {
      record().x[s][i] = static_cast<std::uint16_t>(xs[i]);
      record().y[s][i] = static_cast<std::uint16_t>(ys[i]);
    }
  }

  Panel m_panel;
  FakeUi m_ui;
  C* m_page = nullptr;
};

TEST_F(CrowdFieldsTest, AFreshPageWithoutFieldsHasAnEmptyListAndOnlyAdd) {
  C& page = open();
  EXPECT_EQ(listCount(), 0);
  EXPECT_TRUE(enabled(page, C::kAdd));
  EXPECT_FALSE(enabled(page, C::kRemove));
  EXPECT_FALSE(enabled(page, C::kApply));
  EXPECT_FALSE(enabled(page, C::kCancel));
  // The editor is limited to crowd fields as soon as the page is activated, even when there is
  // none yet.
  EXPECT_EQ(m_ui.editKinds, kGeometryCrowdFieldEditKinds);
  EXPECT_EQ(m_ui.geometryCallback, &page);
  // Refreshing marks no tag: the configuration is touched only by Apply.
  EXPECT_EQ(m_ui.configuration.seen(zamtag::CrowdDensityEstimatorSettings), 0);
}

TEST_F(CrowdFieldsTest, AddCreatesAFieldUpToThreeThenTellsTheLimit) {
  C& page = open();
  click(C::kAdd);
  EXPECT_EQ(listCount(), 1);
  // A new field is selected at once, which is why Remove becomes available without a click in the
  // list.
  EXPECT_EQ(listSelection(), 0);
  EXPECT_TRUE(enabled(page, C::kRemove));
  EXPECT_TRUE(pendingShown());
  EXPECT_EQ(settingstest::text(page, C::kApply), u"Apply");
  click(C::kAdd);
  click(C::kAdd);
  EXPECT_EQ(listCount(), 3);
  // Three fields fill the record's three slots, so Add is switched off.
  EXPECT_FALSE(enabled(page, C::kAdd));
  // A fourth through the page's own command: refused with the note, still pending.
  platform::resetModalFakes();
  click(C::kAdd);
  const auto boxes = platform::messageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The maximum number for these items is already reached.");
  EXPECT_EQ(boxes[0].caption, u"Note");
  EXPECT_EQ(listCount(), 3);
  EXPECT_TRUE(pendingShown());
}

TEST_F(CrowdFieldsTest, FieldsOneAndThreeFillSlotsZeroAndTwoWithSlotOneDisabled) {
  fields()[1] = FakeUi::square(100.7f, 100.2f, 20);
  fields()[3] = FakeUi::square(300, 200, 30);
  // Slot 1 is given stale contents that no overlay matches; Apply has to overwrite them and not
  // just skip the missing field 2.
  record().enabled[1] = 1;
  record().pointCount[1] = 9;
  C& page = open();
  EXPECT_TRUE(page.hasFieldChanges());
  EXPECT_TRUE(pendingShown());
  click(C::kApply);
  // The count is the number of slots, not of fields: it is 3 although only two fields exist,
  // because field 3 sits in the last slot.
  EXPECT_EQ(record().count, 3);
  EXPECT_EQ(record().enabled[0], 1);
  EXPECT_EQ(record().enabled[1], 0);
  // A disabled slot is written with the smallest valid number of points, not with zero or the old
  // 9.
  EXPECT_EQ(record().pointCount[1], 3);
  EXPECT_EQ(record().enabled[2], 1);
  EXPECT_EQ(record().pointCount[2], 4);
  EXPECT_EQ(record().x[0][0], 80);  // 80.7 truncated
  EXPECT_EQ(record().y[0][2], 120);
  // Field 3 is centred on x = 300 with a half side of 30, so its second corner is at 330. It lands
  // in slot 2 by its id and not by its place in the list.
  EXPECT_EQ(record().x[2][1], 330);
  EXPECT_NE(m_ui.configuration.seen(zamtag::CrowdDensityEstimatorSettings), 0);
  EXPECT_EQ(m_ui.configChanges, 1);
  EXPECT_FALSE(enabled(page, C::kApply));
  // After Apply the record holds the truncated 80 while the overlay still has 80.7; no change is
  // reported, so the comparison uses the stored form.
  EXPECT_FALSE(page.hasFieldChanges());
}

TEST_F(CrowdFieldsTest, TheNormalisedVariantStoresHalfTheWidthAs16384InTag74) {
  fields()[2] = FakeUi::square(352, 288, 20);
  open(kNormalisedVersion);
  ASSERT_EQ(m_ui.configuration.imageFormat().getWidth(), 704u);
  // The first corner moves from 332 to the middle of the image: 352 * 32768 / 704 = 16384.
  fields()[2].x[0] = 352;
  click(C::kApply);
  EXPECT_EQ(record().enabled[1], 1);
  EXPECT_EQ(record().x[1][0], 16384);
  // The first corner's y is 288 - 20 = 268. Adding 288, half the divisor, rounds to the nearest
  // value: 8782112 / 576 gives 15246.
  EXPECT_EQ(record().y[1][0], (268 * 32768 + 288) / 576);
  EXPECT_NE(m_ui.configuration.seen(zamtag::CrowdFields2), 0);
  // Both variants fill the same record, so only the marked tag shows which form will be written.
  EXPECT_EQ(m_ui.configuration.seen(zamtag::CrowdDensityEstimatorSettings), 0);
}

TEST_F(CrowdFieldsTest, ASingleFieldWithIdTwoEqualToTheStoredSlotReportsNoChange) {
  storeSlot(1, 200, 150);
  fields()[2] = FakeUi::square(200, 150, 20);
  C& page = open();
  EXPECT_FALSE(page.hasFieldChanges());
  EXPECT_FALSE(enabled(page, C::kApply));
  // One pixel moved: a change; moved back, the stored shape again.
  fields()[2].x[1] += 1;
  m_ui.editorChanged();
  EXPECT_TRUE(page.hasFieldChanges());
  EXPECT_TRUE(pendingShown());
  fields()[2].x[1] -= 1;
  // No editor notice is sent before this check, so the answer is worked out from the current shape
  // each time it is asked for.
  EXPECT_FALSE(page.hasFieldChanges());
}

TEST_F(CrowdFieldsTest, TheSelectionFollowsTheEditorAndTheListSelectsTheOverlay) {
  fields()[1] = FakeUi::square(100, 100, 20);
  fields()[3] = FakeUi::square(300, 200, 20);
  C& page = open();
  m_ui.selectGeometryOverlay(kGeometryKindCrowdField, 3);
  m_ui.editorChanged();
  // Position 1 holds field 3: the list has no gap for the missing field 2, so positions and ids
  // must be translated in both directions.
  EXPECT_EQ(listSelection(), 1);
  ::SendMessageW(::GetDlgItem(page.m_hWnd, C::kList), LB_SETCURSEL, 0, 0);
  ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(C::kList, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, C::kList)));
  // The list message alone does not notify the page, so the test sent the selection notice itself.
  // Position 0 translates back to id 1.
  EXPECT_EQ(m_ui.selectedId, 1);
  EXPECT_EQ(m_ui.selectedKind, kGeometryKindCrowdField);
  // Id 0 stands for no selection, since field ids begin at 1; the list answers with no selected
  // row.
  m_ui.selectGeometryOverlay(kGeometryKindCrowdField, 0);
  m_ui.editorChanged();
  EXPECT_EQ(listSelection(), -1);
}

TEST_F(CrowdFieldsTest, RemovingTheLastStoredFieldIsAChangeAndApplyDropsTheTag) {
  storeSlot(0, 200, 150);
  fields()[1] = FakeUi::square(200, 150, 20);
  // The tag is announced as present so that its absence at the end can only be the work of Apply.
  m_ui.present(zamtag::CrowdDensityEstimatorSettings);
  C& page = open();
  m_ui.selectGeometryOverlay(kGeometryKindCrowdField, 1);
  m_ui.deleteSelectedGeometry();  // through the editor's own menu
  // The list is already empty without a call of editorChanged(): deleting in the editor reaches
  // the page through its callback.
  EXPECT_EQ(listCount(), 0);
  EXPECT_TRUE(page.hasFieldChanges());
  EXPECT_TRUE(pendingShown());
  click(C::kApply);
  EXPECT_EQ(record().enabled[0], 0);
  // With no field left the tag is taken out altogether, instead of being written with three
  // disabled slots.
  EXPECT_EQ(m_ui.configuration.seen(zamtag::CrowdDensityEstimatorSettings), 0);
}

TEST_F(CrowdFieldsTest, ShapesWithoutAStoredFormNeverReachTheRecord) {
  struct Case {
    const char* what;
    int count;
    float x0;
    float y0;
  } cases[] = {
      {"two points", 2, 100, 100},
      {"seventeen points", 17, 100, 100},
      {"left of the image", 4, -5, 100},
      {"below the image", 4, 100, 577},
      {"not a number", 4, std::numeric_limits<float>::quiet_NaN(), 100},
      {"far beyond any size", 4, 1e30f, 100},
  };
  // In the first two cases point 0 is valid, so the number of points is the only fault; in the
  // others the number is right and one coordinate is not. A comparison with NaN is false, so a
  // range test that only looks for values outside the limits would let it through.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    record() = ZamCrowdDensityEstimatorSettings{};
    GeometryShape shape = FakeUi::square(200, 150, 20);
    shape.count = c.count;
    shape.x[0] = c.x0;
    shape.y[0] = c.y0;
    fields().clear();
    fields()[1] = shape;
    C& page = open();
    // A shape that cannot be stored still counts as a change, otherwise Apply would stay disabled
    // and the user would never learn of the fault.
    EXPECT_TRUE(page.hasFieldChanges());
    EXPECT_TRUE(listItemInError(0));  // the list shows the field Apply refuses
    platform::resetModalFakes();
    platform::queueMessageBoxAnswer(IDOK);
    click(C::kApply);
    const auto boxes = platform::messageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Crowd field 1 needs 3 to 16 points inside the image.");
    EXPECT_EQ(boxes[0].caption, u"Error");
    EXPECT_EQ(record().enabled[0], 0);
    // A refused Apply leaves the configuration untouched and the page pending, so the shape can
    // still be corrected.
    EXPECT_EQ(m_ui.configChanges, 0);
    EXPECT_TRUE(pendingShown());
    // Applied anyway (the sheet's Yes after a refusal cannot happen, but update is public):
    // the slot stays disabled.
    page.update();
    EXPECT_EQ(record().enabled[0], 0);
    EXPECT_EQ(record().pointCount[0], 3);
    m_page->DestroyWindow();
    // The pointer is cleared because the window's destruction deleted the page; the fixture's
    // destructor would otherwise destroy it again.
    m_page = nullptr;
    // The direct update() may have been counted as a change, and the next pass expects none after
    // its refused Apply.
    m_ui.configChanges = 0;
  }
}

// The mark follows the shape: a field that loses its third point is marked, and clears when it
// has three again; the others stay unmarked.
TEST_F(CrowdFieldsTest, AFieldApplyWouldRefuseIsMarkedInTheListWhileItLasts) {
  fields()[1] = FakeUi::square(200, 150, 20);
  fields()[2] = FakeUi::square(400, 300, 20);
  open();
  EXPECT_FALSE(listItemInError(0));
  EXPECT_FALSE(listItemInError(1));
  fields()[2].count = 2;
  m_ui.editorChanged();
  EXPECT_FALSE(listItemInError(0));
  EXPECT_TRUE(listItemInError(1));
  // Three points is the lower limit and already valid. The mark is renewed on every editor notice,
  // and field 1 shows that only the faulty row is affected.
  fields()[2].count = 3;
  m_ui.editorChanged();
  EXPECT_FALSE(listItemInError(1));
}

TEST_F(CrowdFieldsTest, ARecordAtItsLimitsLoadsWithoutReadingPastItsSlots) {
  // None of these values fits the record's three slots of 16 points, so any loop that trusted them
  // would run past the arrays.
  record().count = 255;
  for (int s = 0; s < 3; ++s) {
    record().enabled[s] = 7;
    record().pointCount[s] = 255;
  }
  m_ui.updateCrowdFieldOverlays(record());
  C& page = open();
  EXPECT_EQ(listCount(), 3);
  // The overlays were cut to 16 points, so the stored 255 differ from what Apply would write and
  // the page reports a change.
  EXPECT_TRUE(page.hasFieldChanges());
  click(C::kApply);
  for (int s = 0; s < 3; ++s) {
    // Any non-zero flag is read as enabled and written back as 1: the 7 becomes 1, the 255 points
    // become 16 and the count 3.
    EXPECT_EQ(record().enabled[s], 1);
    EXPECT_EQ(record().pointCount[s], 16);
  }
  EXPECT_EQ(record().count, 3);
}

TEST_F(CrowdFieldsTest, CancelRebuildsTheOverlaysFromTheConfiguration) {
  storeSlot(0, 200, 150);
  fields()[1] = FakeUi::square(200, 150, 20);
  C& page = open();
  click(C::kAdd);
  // Cancel has two things to undo: the added field 2 and this corner, moved from its stored 180.
  fields()[1].x[0] = 10;
  ASSERT_TRUE(pendingShown());
  click(C::kCancel);
  EXPECT_EQ(m_ui.crowdRebuilds, 1);
  // The rebuild reads the record, where only slot 0 is enabled, so one field remains and its
  // corner is back at 200 - 20 = 180.
  EXPECT_EQ(listCount(), 1);
  EXPECT_FLOAT_EQ(fields()[1].x[0], 180);
  EXPECT_FALSE(enabled(page, C::kApply));
  EXPECT_FALSE(enabled(page, C::kCancel));
}

TEST_F(CrowdFieldsTest, HidingThePageGivesTheEditorBackAndClearsItsCallback) {
  fields()[1] = FakeUi::square(200, 150, 20);
  C& page = open();
  m_ui.selectGeometryOverlay(kGeometryKindCrowdField, 1);
  // Hiding the page has to undo all it set in the shared editor, the kinds, the selection and the
  // callback, because the next page uses the same editor.
  page.activate(false);
  EXPECT_EQ(m_ui.editKinds, kGeometryDefaultEditKinds);
  EXPECT_EQ(m_ui.selectedId, 0);
  EXPECT_EQ(m_ui.geometryCallback, nullptr);
  EXPECT_EQ(m_ui.detaches, 1);
  // The page is made current again so that detachUi() meets a callback that is set and has to
  // clear it itself.
  page.activate(true);
  page.detachUi();
  EXPECT_EQ(m_ui.geometryCallback, nullptr);
  // Without the UI every handler does nothing.
  click(C::kAdd);
  click(C::kApply);
  EXPECT_EQ(m_ui.configChanges, 0);
}

TEST_F(CrowdFieldsTest, TheSheetAttachesTheCrowdAndMasksPagesOnlyWhileTheyAreCurrent) {
  m_ui.configuration.records().capabilities.words[0] = 1u << 29;
  // The version offers calibration, global settings, masks, tracking and crowd fields in this
  // order, which puts masks at 2 and crowd fields at 4.
  m_ui.configuration.setVersion(0x80F06);  // the masks page, tracking and crowd fields
  ConfigTabs sheet(&m_panel, &m_ui);
  ASSERT_EQ(sheet.pageKind(4), SettingsPageKind::kCrowdFields);
  ASSERT_EQ(sheet.pageKind(2), SettingsPageKind::kMasks);
  const auto select = [&](int index) {
    // The lambda takes a page index and translates it, so the test does not depend on which tabs
    // are shown.
    sheet.tabControl().SetCurSel(sheet.tabOfPage(index));
    sheet.activatePage(true, true);
    m_panel.pump();
  };
  select(4);
  EXPECT_EQ(m_ui.geometryCallback, sheet.page(4));
  EXPECT_EQ(m_ui.editKinds, kGeometryCrowdFieldEditKinds);
  EXPECT_EQ(m_ui.pageEditors.back(), settingsslot::kGeometry);
  select(2);
  EXPECT_EQ(m_ui.geometryCallback, sheet.page(2));
  EXPECT_TRUE(m_ui.maskEditMode);
  // Going straight from crowd fields to masks: the old page's clean-up must not wipe out the
  // callback the new page needs, and the edit kinds return to the default.
  EXPECT_EQ(m_ui.editKinds, kGeometryDefaultEditKinds);
  select(1);
  EXPECT_EQ(m_ui.geometryCallback, nullptr);
  EXPECT_FALSE(m_ui.maskEditMode);
  select(4);
  // The crowd fields page is current again, so the callback is set when the window is destroyed
  // and no deactivation has come before.
  sheet.DestroyWindow();
  EXPECT_EQ(m_ui.geometryCallback, nullptr);
}

TEST_F(CrowdFieldsTest, AppliedFieldsAtTheRecordsLimitsComeBackFromTheStoredConfiguration) {
  for (const std::uint32_t version : {kPixelVersion, kNormalisedVersion}) {
    SCOPED_TRACE(version);
    // A fresh model for each version keeps the tag marked by the first pass out of the second.
    m_ui.configuration = C_ZamConfigModel{};
    m_ui.present(zamtag::CameraParameters);
    m_ui.configuration.records().camera.imageWidth = 704;
    m_ui.configuration.records().camera.imageHeight = 576;
    for (int id = 1; id <= 3; ++id) {
      GeometryShape shape;
      shape.count = 16;
      for (int i = 0; i < 16; ++i) {
        // The id is part of the coordinate, so swapped slots would show. The largest value is 15 *
        // 40 + 3 = 603, inside the width of 704; points 0 and 15 then lie exactly on the right and
        // lower edges.
        shape.x[i] = i == 0 ? 704.0f : static_cast<float>(i * 40 + id);
        shape.y[i] = i == 15 ? 576.0f : static_cast<float>(i);
      }
      fields()[id] = shape;
    }
    open(version);
    click(C::kApply);
    ASSERT_EQ(m_ui.configChanges, 1);
    // The records are packed into the configuration before its bytes are copied out, and decoded
    // again only after the new model has taken them in.
    ASSERT_TRUE(m_ui.configuration.encode());
    std::vector<std::uint8_t> block(3 * 65536);
    const std::uint32_t length =
        m_ui.configuration.getConfiguration(block.data(), static_cast<std::uint32_t>(block.size()));
    C_ZamConfigModel reloaded;
    ASSERT_TRUE(reloaded.setConfiguration(block.data(), length));
    ASSERT_TRUE(reloaded.decode());
    const ZamCrowdDensityEstimatorSettings& back = reloaded.records().crowdFields;
    EXPECT_EQ(back.count, 3);
    for (int s = 0; s < 3; ++s) {
      EXPECT_EQ(back.enabled[s], 1);
      EXPECT_EQ(back.pointCount[s], 16);
      for (int i = 0; i < 16; ++i) {
        // The comparison is with the record Apply filled, so this checks the round trip; the two
        // edge values below check the numbers themselves.
        EXPECT_EQ(back.x[s][i], record().x[s][i]);
        EXPECT_EQ(back.y[s][i], record().y[s][i]);
      }
    }
    const bool normalised = version == kNormalisedVersion;
    // The edge itself is valid: 704 stays 704 as pixels and becomes 704 * 32768 / 704 = 32768
    // normalised. That is one more than a signed 16-bit value can hold, so the field must be
    // unsigned.
    EXPECT_EQ(back.x[0][0], normalised ? 32768 : 704);
    EXPECT_EQ(back.y[2][15], normalised ? 32768 : 576);
    m_page->DestroyWindow();
    m_page = nullptr;
    m_ui.configChanges = 0;
  }
}

}  // namespace
