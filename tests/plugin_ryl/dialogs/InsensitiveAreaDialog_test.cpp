// The masks page: the controls of each algorithm class, the tracking parameters of tag 27 with
// their fix-ups kept to the page until Apply, the masks beside the editor's mask overlays, the
// change test after normalisation, what Apply writes into tag 68, shapes without a stored form,
// and Cancel.
#include "plugin_ryl/dialogs/InsensitiveAreaDialog.h"

#include <gtest/gtest.h>

#include "platform/modal_fakes.h"
#include "support/settings_harness.h"

namespace {

using settingstest::checked;
using settingstest::defaultId;
using settingstest::enabled;
using settingstest::FakeUi;
using settingstest::Panel;
using settingstest::text;
using settingstest::visible;
using M = InsensitiveAreaDialog;

// The page chooses its controls by the configuration's version. These three give the tracking
// parameters with duration and distance, the motion sensitivity with its slider, and the mask list
// without parameters.
constexpr std::uint32_t kTracking = 0x00080F06;
constexpr std::uint32_t kMotion = 0xB0C20F0A;
constexpr std::uint32_t kMasksOnly = 0x000A0F04;

// The tests put masks into the fake editor's overlays and parameters into the configuration's
// records, open the page on them, and compare what it shows and stores. The page works on its own
// copy until Apply or update().
class MasksTest : public ::testing::Test {
 protected:
  ~MasksTest() override { close(); }
  ZamModelRecords& records() { return m_ui.configuration.records(); }
  // The editor's masks by id. A test that changes one after open() must call editorChanged() for
  // the page to notice.
  std::map<int, GeometryShape>& masks() { return m_ui.overlays[kGeometryKindMask]; }
  M& open(std::uint32_t version = kTracking) {
    // The version must be set before the page is created, since it decides which controls are
    // shown.
    m_ui.configuration.setVersion(version);
    m_ui.configuration.imageFormat().setImageSize(704, 576);
    m_page = static_cast<M*>(CConfigDialog::createPage(new M(&m_panel, &m_ui), &m_panel));
    EXPECT_NE(m_page, nullptr);
    m_page->ShowWindow(SW_SHOW);
    m_page->notify(&m_panel);
    m_page->activate(true);
    return *m_page;
  }
  void close() {
    // The null check lets a test close the page itself and open another, and the destructor call
    // close() again.
    if (m_page != nullptr) m_page->DestroyWindow();
    m_page = nullptr;
  }
  void click(int id) {
    settingstest::click(*m_page, id);
    m_panel.pump();
  }
  // BM_CLICK makes a check box toggle itself and notify its parent, as a mouse click would.
  void press(int id) {
    ::SendMessageW(::GetDlgItem(m_page->m_hWnd, id), BM_CLICK, 0, 0);
    m_panel.pump();
  }
  void type(int id, const char16_t* value) {
    ::SetWindowTextW(::GetDlgItem(m_page->m_hWnd, id), value);
    m_panel.pump();
  }
  // Fills tag 27 in the record's order: sensitivity, duration switch, duration, distance switch,
  // distance. Durations are in 1/150 s, so 150 means one second.
  void storeTracking(std::uint8_t sensitivity, bool duration, bool distance, std::uint16_t ticks, std::uint16_t far) {
    // Marks the tag as present in the configuration. Tests that skip this function see the page's
    // defaults instead.
    m_ui.present(zamtag::FlowSettings);
    records().flow = ZamFlowSettings{sensitivity, duration ? std::uint8_t{1} : std::uint8_t{0}, ticks,
                                     distance ? std::uint8_t{1} : std::uint8_t{0}, far};
  }
  // Pending changes show in two ways at once, Apply enabled and Apply as the default button. With
  // nothing pending, the default goes back to Cancel.
  bool pendingShown() { return enabled(*m_page, M::kApply) && defaultId(*m_page) == M::kApply; }
  // Asks the list box itself, so the tests check what the user sees and not the page's own count.
  int listCount() { return static_cast<int>(::SendMessageW(::GetDlgItem(m_page->m_hWnd, M::kList), LB_GETCOUNT, 0, 0)); }

  Panel m_panel;
  FakeUi m_ui;
  M* m_page = nullptr;
};

TEST_F(MasksTest, EachAlgorithmClassShowsItsOwnParameters) {
  M& motion = open(kMotion);
  EXPECT_TRUE(visible(motion, M::kSlider));
  EXPECT_EQ(text(motion, M::kParametersGroup), u"Motion Parameter");
  EXPECT_EQ(text(motion, M::kSensitivityLabel), u"Sensitivity");
  EXPECT_FALSE(visible(motion, M::kDuration));
  EXPECT_FALSE(visible(motion, M::kDistanceCheck));
  close();
  M& tracking = open(kTracking);
  EXPECT_EQ(text(tracking, M::kParametersGroup), u"Tracking Parameters");
  EXPECT_EQ(text(tracking, M::kSensitivityLabel), u"Tracking sensitivity");
  EXPECT_TRUE(visible(tracking, M::kDuration));
  // No tracking record is present here, so these are the page's defaults: 75 / 150 = 0.50 s and a
  // distance of 16.
  EXPECT_EQ(text(tracking, M::kDuration), u"0.50");
  EXPECT_EQ(text(tracking, M::kDistance), u"16");
  close();
  M& plain = open(kMasksOnly);
  for (int id : {M::kParametersGroup, M::kSlider, M::kDuration, M::kDistance, M::kSensitivityLabel})
    EXPECT_FALSE(visible(plain, id)) << id;
  EXPECT_TRUE(visible(plain, M::kList));
  EXPECT_FALSE(pendingShown());
}

TEST_F(MasksTest, BothCriteriaOffShowTheDistanceOnWithoutTouchingTheConfiguration) {
  // Both switches are off and both values lie outside their limits: a duration of 10 is raised to
  // 75, shown as 0.50, and a distance of 40 is lowered to 32.
  storeTracking(2, false, false, 10, 40);
  M& page = open();
  EXPECT_FALSE(checked(page, M::kDurationCheck));
  EXPECT_TRUE(checked(page, M::kDistanceCheck));
  EXPECT_FALSE(enabled(page, M::kDistanceCheck));  // the only criterion on stays on
  EXPECT_TRUE(enabled(page, M::kDurationCheck));
  EXPECT_EQ(text(page, M::kDuration), u"0.50");
  EXPECT_EQ(text(page, M::kDistance), u"32");
  // Only the page's working values were fixed up: the record waits for Apply.
  EXPECT_EQ(records().flow.secondSwitch, 0);
  EXPECT_EQ(records().flow.firstValue, 10);
  EXPECT_EQ(records().flow.secondValue, 40);
  EXPECT_FALSE(pendingShown());
  // Called directly, because the adjusted values alone do not count as a change and so leave Apply
  // without anything pending.
  page.update();
  EXPECT_EQ(records().flow.secondSwitch, 1);
  EXPECT_EQ(records().flow.firstValue, 75);
  EXPECT_EQ(records().flow.secondValue, 32);
  EXPECT_EQ(records().flow.value, 2);
}

// Without tag 27 the page's defaults follow the same rule: one criterion on. Apply adds the record
// with it, and a fresh page shows it with nothing pending and stores the same again.
TEST_F(MasksTest, WithoutTheTrackingRecordTheDistanceIsOnAndStoredSo) {
  // storeTracking() is not called, so the configuration holds no tag 27 when the page opens.
  M& page = open();
  EXPECT_TRUE(checked(page, M::kDistanceCheck));
  EXPECT_FALSE(enabled(page, M::kDistanceCheck));
  page.update();
  EXPECT_NE(m_ui.configuration.seen(zamtag::FlowSettings), 0);
  // A copy, because the second page's update() writes to the same record and a reference would
  // compare it with itself.
  const ZamFlowSettings stored = records().flow;
  EXPECT_EQ(stored.secondSwitch, 1);
  close();
  M& fresh = open();
  EXPECT_FALSE(pendingShown());
  fresh.update();
  EXPECT_EQ(records().flow.firstSwitch, stored.firstSwitch);
  EXPECT_EQ(records().flow.secondSwitch, stored.secondSwitch);
  EXPECT_EQ(records().flow.firstValue, stored.firstValue);
  EXPECT_EQ(records().flow.secondValue, stored.secondValue);
}

TEST_F(MasksTest, DurationsAreShownInSecondsAndTypedOnesStoredInHundredFiftieths) {
  // The duration of 400 is above the upper limit of 300, so the page works with 300 and shows 300
  // / 150 = 2.00 s.
  storeTracking(1, true, true, 400, 20);
  M& page = open();
  EXPECT_EQ(text(page, M::kDuration), u"2.00");
  EXPECT_EQ(page.parameters().duration, 300);
  type(M::kDuration, u"1.23");
  // 1.23 s times 150 is 184.5, which rounds up to 185.
  EXPECT_EQ(page.parameters().duration, 185);
  EXPECT_TRUE(pendingShown());
  click(M::kApply);
  EXPECT_EQ(records().flow.firstValue, 185);
  EXPECT_EQ(m_ui.configChanges, 1);
  EXPECT_FALSE(pendingShown());
  EXPECT_EQ(defaultId(page), static_cast<UINT>(M::kCancel));
}

TEST_F(MasksTest, TrackingValuesOutsideTheirLimitsAreRefusedNotWrapped) {
  storeTracking(1, true, true, 150, 20);
  open();
  type(M::kDuration, u"500");  // 75000: beyond the u16 field
  // The message box opens inside the click, so its answer has to be queued beforehand.
  platform::queueMessageBoxAnswer(IDOK);
  click(M::kApply);
  const auto boxes = platform::messageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The minimum tracking duration lies outside its limits.");
  // Cut to 16 bits, 75000 would have become 9464. The refusal leaves the old duration of one
  // second in place.
  EXPECT_EQ(records().flow.firstValue, 150);
  EXPECT_EQ(m_ui.configChanges, 0);
}

TEST_F(MasksTest, TheCheckBoxesKeepOneCriterionOn) {
  storeTracking(1, true, true, 150, 20);
  M& page = open();
  press(M::kDurationCheck);
  EXPECT_FALSE(page.parameters().durationOn);
  EXPECT_FALSE(enabled(page, M::kDuration));
  // Distance is now the one criterion left on. Its check box is locked so that the user cannot
  // switch off both.
  EXPECT_FALSE(enabled(page, M::kDistanceCheck));
  EXPECT_TRUE(pendingShown());
  press(M::kDurationCheck);
  EXPECT_TRUE(enabled(page, M::kDistanceCheck));
  // Switching the duration back on restores the stored state, and the change ends. The page
  // compares values with the record and does not just remember that something was clicked.
  EXPECT_FALSE(pendingShown());
}

TEST_F(MasksTest, TheSliderSetsTheMotionSensitivityOfTag72) {
  m_ui.present(zamtag::Tag72);
  records().tag72 = 250;  // beyond the slider: shown and stored at its end
  M& page = open(kMotion);
  EXPECT_EQ(page.parameters().sensitivity, 100);
  // Opening the page limits its working value to 100 but leaves the 250 in the record until Apply.
  EXPECT_EQ(records().tag72, 250);
  auto* slider = static_cast<CSliderCtrl*>(page.GetDlgItem(M::kSlider));
  slider->SetPos(40);
  // SetPos moves the thumb without notifying the parent, so the scroll message that a drag would
  // send follows by hand, with the slider's handle to identify it.
  page.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 40), reinterpret_cast<LPARAM>(slider->m_hWnd));
  EXPECT_EQ(page.parameters().sensitivity, 40);
  EXPECT_TRUE(pendingShown());
  click(M::kApply);
  EXPECT_EQ(records().tag72, 40);
}

TEST_F(MasksTest, AddAndRemoveFollowTheNumberOfMasks) {
  M& page = open(kMasksOnly);
  EXPECT_FALSE(enabled(page, M::kRemove));
  click(M::kAdd);
  EXPECT_EQ(listCount(), 1);
  EXPECT_TRUE(enabled(page, M::kRemove));
  EXPECT_TRUE(pendingShown());
  // One mask exists already, so fifteen more reach the limit of 16, where Add is disabled.
  for (int i = 0; i < 15; ++i) click(M::kAdd);
  EXPECT_EQ(listCount(), 16);
  EXPECT_FALSE(enabled(page, M::kAdd));
  EXPECT_EQ(text(page, M::kListLabel), u"List of Zam masks:");
  // The click still reaches the page's handler, which answers with a note and adds nothing. The
  // list has 15 entries after one removal, so it held 16 and not 17.
  click(M::kAdd);
  ASSERT_EQ(platform::messageBoxRecords().size(), 1u);
  EXPECT_EQ(platform::messageBoxRecords()[0].caption, u"Note");
  click(M::kRemove);
  EXPECT_EQ(listCount(), 15);
  // Removing a mask also deletes it in the editor, otherwise the overlay would stay on the video.
  EXPECT_EQ(m_ui.deletions, 1);
}

TEST_F(MasksTest, ApplyStoresNormalisedMasksAndMarksPolygonMasksOnceShown) {
  // The mask's id in the editor, 2, is what the stored polygon carries in firstFlag.
  masks()[2] = FakeUi::square(352, 288, 20);
  masks()[2].x[0] = 351.6f;  // rounded to 352: half the width
  M& page = open(kMasksOnly);
  EXPECT_TRUE(pendingShown());  // the editor holds a mask that the configuration does not
  m_ui.editorChanged();
  EXPECT_TRUE(pendingShown());
  EXPECT_TRUE(page.masksShown());
  click(M::kApply);
  const ZamPolygonList& list = records().masks.polygons;
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.polygons[0].firstFlag, 2);
  EXPECT_EQ(list.polygons[0].secondFlag, 1);
  // The number of points is stored less three, so the four corners give 1.
  EXPECT_EQ(list.polygons[0].countMinus3, 1);
  // Coordinates are stored as shares of the image, with 32768 for its full width or height: 352 /
  // 704 * 32768 = 16384.
  EXPECT_EQ(list.polygons[0].points[0].x, 16384);
  // The top edge lies at 288 - 20 = 268. Adding 288, half of the divisor 576, rounds the integer
  // division to the nearest value, here 15246.
  EXPECT_EQ(list.polygons[0].points[0].y, (268 * 32768 + 288) / 576);
  // Points beyond the four in use are stored as zero, so leftovers of an earlier shape cannot make
  // two equal lists differ.
  EXPECT_EQ(list.polygons[0].points[4].x, 0);
  EXPECT_EQ(records().masks.kind, 1);
  EXPECT_EQ(m_ui.geometryInvalidations, 1);
  EXPECT_FALSE(pendingShown());
}

TEST_F(MasksTest, MovingANodeBackToItsStoredPlaceEndsTheChange) {
  masks()[1] = FakeUi::square(200, 150, 20);
  M& page = open(kMasksOnly);
  // Stores the mask first, so that the moves below are compared with a stored position.
  click(M::kApply);
  masks()[1].x[2] += 3;
  m_ui.editorChanged();
  EXPECT_TRUE(pendingShown());
  // The node ends 0.2 pixel from its stored place. The change test compares rounded, normalised
  // coordinates, so this is the same point again.
  masks()[1].x[2] -= 2.8f;  // within the rounding of one pixel
  m_ui.editorChanged();
  EXPECT_FALSE(pendingShown());
  EXPECT_EQ(page.masks().count(), 1);
}

TEST_F(MasksTest, NoMasksLeftStoresAnEmptyListAndKeepsTheKindUnlessMasksWereShown) {
  records().masks.kind = 0;
  M& page = open(kMasksOnly);
  // Nothing is pending without masks, so the store step is called directly. It writes an empty
  // list and leaves kind at 0, whereas a page that has shown masks sets it to 1.
  page.update();
  EXPECT_EQ(records().masks.polygons.count, 0);
  EXPECT_EQ(records().masks.kind, 0);
}

TEST_F(MasksTest, MaskShapesWithoutAStoredFormStayOutOfTheList) {
  masks()[1] = FakeUi::square(200, 150, 20);
  masks()[2] = FakeUi::square(200, 150, 20);
  // Mask 1 is valid. Mask 2 has too few points with two, and mask 3 gets a point outside the
  // image.
  masks()[2].count = 2;
  masks()[3] = FakeUi::square(200, 150, 20);
  masks()[3].y[1] = 600;  // below the 576 lines
  M& page = open(kMasksOnly);
  platform::queueMessageBoxAnswer(IDOK);
  click(M::kApply);
  const auto boxes = platform::messageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            u"Zam mask 2 needs 3 to 16 points inside the image.\nZam mask 3 needs 3 to 16 points inside the image.");
  // One bad shape stops the whole Apply, so even the valid mask 1 is not stored.
  EXPECT_EQ(records().masks.polygons.count, 0);
  // update() stores without asking. It leaves out the two shapes that have no stored form and
  // writes mask 1.
  page.update();
  ASSERT_EQ(records().masks.polygons.count, 1);
  EXPECT_EQ(records().masks.polygons.polygons[0].firstFlag, 1);
}

TEST_F(MasksTest, AMaskListAtItsLimitsLoadsAndIsRewrittenWithinIt) {
  // A reference into the configuration, so the checks at the end read what Apply wrote back.
  ZamPolygonList& list = records().masks.polygons;
  // Both counts exceed the tables: 200 polygons where 16 fit, and 250 + 3 = 253 points where a
  // polygon holds 16. Loading must limit them before they are used as loop bounds.
  list.count = 200;
  for (ZamPolygon& p : list.polygons) p.countMinus3 = 250;
  m_ui.updateMaskOverlays(list);
  M& page = open(kMasksOnly);
  EXPECT_EQ(page.masks().count(), 16);
  m_ui.editorChanged();
  EXPECT_TRUE(pendingShown());
  click(M::kApply);
  EXPECT_EQ(list.count, 16);
  // Sixteen points are stored as 16 - 3 = 13.
  EXPECT_EQ(list.polygons[15].countMinus3, 13);
}

TEST_F(MasksTest, CancelRebuildsTheMasksAndHidingLeavesMaskEditing) {
  masks()[1] = FakeUi::square(200, 150, 20);
  M& page = open(kMasksOnly);
  EXPECT_TRUE(m_ui.maskEditMode);
  EXPECT_EQ(m_ui.geometryCallback, &page);
  EXPECT_EQ(m_ui.selectedId, 1);  // the first mask is selected with the page
  click(M::kCancel);
  EXPECT_EQ(m_ui.maskRebuilds, 1);
  // The mask existed in the editor but was never applied. Cancel rebuilds the overlays from the
  // configuration, which has none, so the list ends up empty.
  EXPECT_EQ(page.masks().count(), 0);
  EXPECT_FALSE(pendingShown());
  page.activate(false);
  EXPECT_FALSE(m_ui.maskEditMode);
  // The editor holds a plain pointer to the page, so hiding must clear it before the page can be
  // destroyed.
  EXPECT_EQ(m_ui.geometryCallback, nullptr);
  EXPECT_EQ(m_ui.selectedId, 0);
}

TEST_F(MasksTest, AppliedMasksAndParametersComeBackFromTheStoredConfiguration) {
  // The values pass through the page, the records, the encoded block and a second model. The
  // duration of 200 lies within the limits, so it must come back unchanged.
  storeTracking(3, true, false, 200, 24);
  m_ui.present(zamtag::MasksPolygons);
  m_ui.present(zamtag::CameraParameters);
  records().camera.imageWidth = 704;
  records().camera.imageHeight = 576;
  GeometryShape sixteen;
  sixteen.count = 16;
  // Fifteen points run from x = 0 to 616 at y = 0, and the sixteenth lies at (660, 576). This is
  // the largest number of points a mask can have.
  for (int i = 0; i < 16; ++i) {
    sixteen.x[i] = static_cast<float>(i * 44);  // 0 to 660 along the top edge, then the corner
    sixteen.y[i] = i == 15 ? 576.0f : 0.0f;
  }
  masks()[1] = sixteen;
  // The corner at (704, 576) lies exactly on the image's limit, which still counts as inside and
  // is stored as 32768.
  masks()[4] = FakeUi::square(704 - 20, 576 - 20, 20);  // touching the bottom-right corner
  open();
  m_ui.editorChanged();
  click(M::kApply);
  ASSERT_EQ(m_ui.configChanges, 1);
  // Apply changes the records. They must be encoded before getConfiguration() can hand out a block
  // that contains them.
  ASSERT_TRUE(m_ui.configuration.encode());
  std::vector<std::uint8_t> block(3 * 65536);
  const std::uint32_t length = m_ui.configuration.getConfiguration(block.data(), static_cast<std::uint32_t>(block.size()));
  ASSERT_GT(length, 0u);
  // A separate model, so that whatever it holds can have come from the block alone.
  C_ZamConfigModel reloaded;
  ASSERT_TRUE(reloaded.setConfiguration(block.data(), length));
  ASSERT_TRUE(reloaded.decode());
  const ZamPolygonList& back = reloaded.records().masks.polygons;
  ASSERT_EQ(back.count, 2);
  EXPECT_EQ(back.polygons[0].countMinus3, 13);
  EXPECT_EQ(back.polygons[0].points[15].y, 32768);
  // The editor's id 4 survives in the page's own record, at list position 1. The reloaded list can
  // be checked for a nonzero byte at most.
  EXPECT_EQ(records().masks.polygons.polygons[1].firstFlag, 4);
  EXPECT_NE(back.polygons[1].firstFlag, 0);  // the codec carries the first byte as a flag
  EXPECT_EQ(back.polygons[1].points[2].x, 32768);
  for (int i = 0; i < 2; ++i) {
    // Runs over all 16 points, so for the four-cornered mask the unused zero points are compared
    // too.
    for (int j = 0; j < 16; ++j) {
      EXPECT_EQ(back.polygons[i].points[j].x, records().masks.polygons.polygons[i].points[j].x);
      EXPECT_EQ(back.polygons[i].points[j].y, records().masks.polygons.polygons[i].points[j].y);
    }
  }
  const ZamFlowSettings& flow = reloaded.records().flow;
  EXPECT_EQ(flow.value, 3);
  EXPECT_EQ(flow.firstSwitch, 1);
  EXPECT_EQ(flow.firstValue, 200);
  EXPECT_EQ(flow.secondSwitch, 0);
}

}  // namespace
