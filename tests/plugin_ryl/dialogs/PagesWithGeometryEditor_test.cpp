// The crowd fields and masks pages with the task-geometry editor itself behind the UI
// controller: its overlays made by Add, listed, selected and stored by Apply, and rebuilt from
// the configuration by Cancel.
#include <gtest/gtest.h>

#include "common/graphics/GraphicEditor.h"
#include "plugin_ryl/dialogs/CrowdLevelSettingsDialog.h"
#include "plugin_ryl/dialogs/InsensitiveAreaDialog.h"
#include "support/settings_harness.h"

namespace {

using settingstest::enabled;
using settingstest::FakeUi;
using settingstest::Panel;

// Runs the two pages against a real GraphicEditor that the fake UI controller hands out as its
// geometry editor. Button clicks on a page change the editor's overlays, and the editor reports
// back to the page through its callback. Apply writes the overlays to the configuration records
// and Cancel rebuilds them from there, so the tests compare page, editor and record after each
// step.
class PagesWithGeometryEditorTest : public ::testing::Test {
 protected:
  PagesWithGeometryEditorTest() {
    m_editor.setOwner(&m_ui);
    m_ui.graphicCanvas().setPlane(1, &m_editor);
    m_ui.editors[settingsslot::kGeometry] = &m_editor;
    m_ui.geometryEditor = &m_editor;
  }
  ~PagesWithGeometryEditorTest() override {
    if (m_page != nullptr) m_page->DestroyWindow();
    // Members are destroyed in reverse order, the editor before the UI controller, so without this
    // the canvas would keep a pointer to an editor that is gone.
    m_ui.graphicCanvas().setPlane(1, nullptr);
  }
  template <class Page>
  Page& open(std::uint32_t version) {
    // Set before the page is created, so the page finds the algorithm version and the image size
    // in place.
    m_ui.configuration.setVersion(version);
    m_ui.configuration.imageFormat().setImageSize(704, 576);
    auto* page = static_cast<Page*>(CConfigDialog::createPage(new Page(&m_panel, &m_ui), &m_panel));
    m_page = page;
    page->ShowWindow(SW_SHOW);
    page->notify(&m_panel);
    // Activation ties the page to the editor as its callback, and activate(false) unties it again.
    page->activate(true);
    return *page;
  }
  void click(int id) {
    settingstest::click(*m_page, id);
    m_panel.pump();
  }

  Panel m_panel;
  FakeUi m_ui;
  GraphicEditor m_editor;
  CConfigDialog* m_page = nullptr;
};

TEST_F(PagesWithGeometryEditorTest, CrowdFieldsAddedInTheEditorAreListedSelectedAndStored) {
  using C = CCrowdLevelSettingsDialog;
  C& page = open<C>(0xA0F04);
  EXPECT_EQ(m_editor.callback(), &page);
  click(C::kAdd);
  click(C::kAdd);
  ASSERT_EQ(page.fields().count(), 2);
  // Ids count from 1, and the field added last is the selected one.
  EXPECT_EQ(m_ui.selectedGeometryId(kGeometryKindCrowdField), 2);
  EXPECT_TRUE(enabled(page, C::kApply));
  click(C::kApply);
  const ZamCrowdDensityEstimatorSettings& record = m_ui.configuration.records().crowdFields;
  EXPECT_EQ(record.enabled[0], 1);
  EXPECT_EQ(record.enabled[1], 1);
  // The slot no field uses stays switched off in the record.
  EXPECT_EQ(record.enabled[2], 0);
  EXPECT_GE(record.pointCount[0], 3);
  EXPECT_FALSE(page.hasFieldChanges());
  // Removed in the editor and thrown away: Cancel brings both back from the record.
  click(C::kRemove);
  EXPECT_EQ(page.fields().count(), 1);
  click(C::kCancel);
  EXPECT_EQ(page.fields().count(), 2);
  EXPECT_FALSE(page.hasFieldChanges());
  // Leaving the page also gives the editor back its default set of interactive kinds, so the next
  // page does not inherit this one's.
  page.activate(false);
  EXPECT_EQ(m_editor.callback(), nullptr);
  EXPECT_EQ(m_editor.interactiveKinds(), kindbit::DefaultInteractive);
}

TEST_F(PagesWithGeometryEditorTest, MasksAddedInTheEditorAreStoredNormalised) {
  using M = InsensitiveAreaDialog;
  M& page = open<M>(0xA0F04);
  click(M::kAdd);
  ASSERT_EQ(page.masks().count(), 1);
  click(M::kApply);
  const ZamPolygonList& list = m_ui.configuration.records().masks.polygons;
  ASSERT_EQ(list.count, 1);
  // The record holds the number of points less three: 1 stands for 4 points, which is why the loop
  // below reads four.
  EXPECT_EQ(list.polygons[0].countMinus3, 1);  // the editor's square
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(list.polygons[0].points[i].x, 0);
    EXPECT_LT(list.polygons[0].points[i].x, 32768);
  }
  EXPECT_EQ(m_ui.configuration.records().masks.kind, 1);
  click(M::kRemove);
  EXPECT_EQ(page.masks().count(), 0);
  // The record still holds the mask, as Remove changed only the editor. Once it is rebuilt nothing
  // is pending and Apply is off.
  click(M::kCancel);
  EXPECT_EQ(page.masks().count(), 1);
  EXPECT_FALSE(enabled(page, M::kApply));
}

}  // namespace
