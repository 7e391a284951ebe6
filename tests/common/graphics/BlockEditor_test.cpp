// The cell grid and the block editor: the grid laid out from an image format (and refused when
// it cannot be), painting with the brush squares and the rubber band, Shift, undo, Set All and
// Clear All, the notices to the page, the menu, both drawings, and the mask's bits as the
// configuration codec writes and reads them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/graphics/BlockEditor.h"
#include "common/util/MessageIds.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/config/ZAMConfigPayloadWriters.h"
#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "platform/menus/menus.h"
#include "platform/messages.h"
#include "support/fake_scene_graph.h"
#include "support/overlay_host.h"

namespace {

class BlockEditorTest : public ::testing::Test {
 protected:
  BlockEditorTest() : m_host(352, 288, 176, 144), m_editor(true), m_page(100, 100) {
    m_page.setHandler([this](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
      if (message != WM_COMMAND) return false;
      notices.push_back(wParam);
      result = 0;
      return true;
    });
    m_host.canvas().setPlane(1, &m_editor);
    m_host.bind();
    // 33 x 26 cells of 5 x 5 at (5, 6).
    C_VCDImageFormat format;
    format.setConfigVersion(0x00070000);
    EXPECT_TRUE(m_editor.setGrid(format));
    m_editor.setAll(false);
    m_editor.storeBackup();
    m_editor.setNotifyWindow(m_page.handle());
  }
  ~BlockEditorTest() override { m_host.canvas().setPlane(1, nullptr); }

  // The logical centre of a cell.
  PointF cell(int x, int y) const { return PointF{5.5f + 5.0f * x + 2.5f, 6.5f + 5.0f * y + 2.5f}; }
  void send(std::uint32_t message, PointF p, WPARAM wParam = 0) { m_editor.handleMessage(message, wParam, 0, &p); }
  int onCount() const {
    int n = 0;
    for (int y = 0; y < 26; ++y)
      for (int x = 0; x < 33; ++x) n += m_editor.mask().getCell(static_cast<unsigned>(x), static_cast<unsigned>(y));
    return n;
  }
  void pumpNotices() { platform::pumpMessages(); }

  overlaytest::OverlayHost m_host;
  C_BlockEditor m_editor;
  platform::FakeHostWindow m_page;
  std::vector<WPARAM> notices;
};

TEST_F(BlockEditorTest, GridFromTheImageFormat) {
  EXPECT_EQ(m_editor.mask().columns, 33);
  EXPECT_EQ(m_editor.mask().rows, 26);
  EXPECT_FLOAT_EQ(m_editor.originX(), 5.5f);
  EXPECT_FLOAT_EQ(m_editor.originY(), 6.5f);
  EXPECT_EQ(m_editor.endX(), 171);
  EXPECT_EQ(m_editor.endY(), 137);
  EXPECT_EQ(m_editor.mode(), 0xFFFFFFFFu);
  EXPECT_EQ(C_BlockEditor(false).mode(), 0xFFFFFFFEu);
}

TEST_F(BlockEditorTest, GridsThatCannotBeLaidOutAreRefused) {
  BlockMask flat;
  flat.columns = 10;
  flat.rows = 10;
  flat.cellWidth = 0;
  flat.cellHeight = 5;
  EXPECT_FALSE(m_editor.setMask(176, 144, flat));
  BlockMask huge;
  huge.columns = 65;
  huge.rows = 64;
  huge.cellWidth = huge.cellHeight = 2;
  EXPECT_FALSE(m_editor.setMask(176, 144, huge));
  EXPECT_EQ(m_editor.mask().columns, 33);
  BlockMask full;
  full.columns = 64;
  full.rows = 64;
  full.cellWidth = full.cellHeight = 2;
  EXPECT_TRUE(m_editor.setMask(176, 144, full));
}

TEST_F(BlockEditorTest, AGridWithoutColumnsIgnoresEverything) {
  C_BlockEditor empty(true);
  empty.setCanvas(&m_host.canvas());
  const PointF p{20, 20};
  empty.handleMessage(WM_COMMAND, kCmdBlockSetAll, 0, &p);
  empty.handleMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0, &p);
  EXPECT_FALSE(empty.setAll(true));
  EXPECT_TRUE(empty.mask().isEmpty());
}

TEST_F(BlockEditorTest, BrushSquaresPaintInsideTheGridOnly) {
  m_editor.setTool(kToolLargeSquare);
  send(WM_LBUTTONDOWN, cell(0, 0), MK_LBUTTON);
  send(WM_LBUTTONUP, cell(0, 0));
  // Rows and columns 0 to 2 of the 5 x 5 square lie inside.
  EXPECT_EQ(onCount(), 9);
  send(WM_MOUSEMOVE, cell(32, 25), MK_LBUTTON);
  EXPECT_EQ(onCount(), 18);
  // Shift paints off.
  send(WM_MOUSEMOVE, cell(31, 24), MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(onCount(), 9);
  pumpNotices();
  EXPECT_EQ(notices, (std::vector<WPARAM>{kCmdBlockCellsChanged, kCmdBlockCellsChanged, kCmdBlockCellsChanged}));
}

TEST_F(BlockEditorTest, RubberBandFillsOnRelease) {
  // A press left of and above the grid starts at cell (0, 0).
  send(WM_LBUTTONDOWN, PointF{1, 1}, MK_LBUTTON);
  EXPECT_TRUE(m_editor.isDragging());
  send(WM_MOUSEMOVE, cell(3, 2), MK_LBUTTON);
  EXPECT_EQ(onCount(), 0);
  send(WM_LBUTTONUP, cell(3, 2));
  EXPECT_EQ(onCount(), 12);
  // Off with Shift; the undo state is that of the press.
  send(WM_LBUTTONDOWN, cell(1, 1), MK_LBUTTON);
  send(WM_MOUSEMOVE, cell(2, 2), MK_LBUTTON);
  send(WM_LBUTTONUP, cell(2, 2), MK_SHIFT);
  EXPECT_EQ(onCount(), 8);
  send(WM_CHAR, cell(0, 0), 0x1A);
  EXPECT_EQ(onCount(), 12);
}

TEST_F(BlockEditorTest, ReleasingAfterTheMouseLeftDoesNothing) {
  send(WM_LBUTTONDOWN, cell(1, 1), MK_LBUTTON);
  send(WM_MOUSEMOVE, cell(5, 5), MK_LBUTTON);
  send(WM_MOUSELEAVE, cell(5, 5));
  EXPECT_EQ(m_editor.cursorX(), -10);
  send(WM_LBUTTONUP, cell(5, 5));
  EXPECT_EQ(onCount(), 0);
}

TEST_F(BlockEditorTest, SetAllAndClearAllNotifyOnlyAChange) {
  send(WM_COMMAND, cell(0, 0), kCmdBlockSetAll);
  EXPECT_EQ(onCount(), 33 * 26);
  send(WM_COMMAND, cell(0, 0), kCmdBlockSetAll);
  pumpNotices();
  EXPECT_EQ(notices.size(), 1u);
  send(WM_COMMAND, cell(0, 0), kCmdBlockClearAll);
  EXPECT_EQ(onCount(), 0);
  // Undo takes the Clear All back and notifies nobody.
  send(WM_COMMAND, cell(0, 0), kCmdBlockUndo);
  EXPECT_EQ(onCount(), 33 * 26);
  pumpNotices();
  EXPECT_EQ(notices.size(), 2u);
}

TEST_F(BlockEditorTest, SetAllAndClearAllAreEachOneUndoStep) {
  struct Case {
    std::uint32_t command;
    int afterCommand;
  };
  for (const Case& c : {Case{kCmdBlockSetAll, 33 * 26}, Case{kCmdBlockClearAll, 0}}) {
    m_editor.setAll(false);
    m_editor.storeBackup();
    // Paint two cells, then the command, then undo: the two cells are back.
    send(WM_LBUTTONDOWN, cell(3, 3), MK_LBUTTON);
    send(WM_MOUSEMOVE, cell(4, 3), MK_LBUTTON);
    send(WM_LBUTTONUP, cell(4, 3));
    ASSERT_EQ(onCount(), 2);
    send(WM_COMMAND, cell(0, 0), c.command);
    EXPECT_EQ(onCount(), c.afterCommand);
    send(WM_CHAR, cell(0, 0), 0x1A);
    EXPECT_EQ(onCount(), 2);
    EXPECT_TRUE(m_editor.mask().getCell(3, 3) && m_editor.mask().getCell(4, 3));
  }
  // A second Clear All, which changes nothing, keeps the undo state of the first.
  m_editor.setAll(true);
  send(WM_LBUTTONDOWN, cell(3, 3), MK_LBUTTON | MK_SHIFT);
  send(WM_LBUTTONUP, cell(3, 3), MK_SHIFT);
  ASSERT_EQ(onCount(), 33 * 26 - 1);
  m_editor.setAll(false);
  m_editor.setAll(false);
  send(WM_COMMAND, cell(0, 0), kCmdBlockUndo);
  EXPECT_EQ(onCount(), 33 * 26 - 1);
}

TEST_F(BlockEditorTest, ContextMenuChecksTheToolAndItsChoiceSetsIt) {
  m_editor.setTool(kToolMediumSquare);
  platform::resetMenuFake();
  platform::queueMenuChoice(platform::MenuChoice::byText(u"Rubber Band"));
  send(WM_RBUTTONDOWN, cell(4, 4));
  const auto shown = platform::menuRequests();
  ASSERT_EQ(shown.size(), 1u);
  const auto& items = shown[0].items;
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].text, u"Undo");
  EXPECT_EQ(items[0].id, 0u);
  EXPECT_EQ(items[2].id, kCmdBlockSetAll);
  EXPECT_EQ(items[5].text, u"Tool");
  ASSERT_EQ(items[5].popup.size(), 4u);
  EXPECT_NE(items[5].popup[2].flags & MF_CHECKED, 0u);
  EXPECT_EQ(items[5].popup[0].flags & MF_CHECKED, 0u);
  m_host.pump();
  EXPECT_EQ(m_editor.tool(), kToolRubberBand);
}

TEST_F(BlockEditorTest, MaskBitsAsTheConfigurationCodecWritesAndReadsThem) {
  m_editor.setTool(kToolSmallSquare);
  for (auto [x, y] : {std::pair{2, 1}, {0, 0}, {32, 25}, {17, 9}}) {
    send(WM_LBUTTONDOWN, cell(x, y), MK_LBUTTON);
    send(WM_LBUTTONUP, cell(x, y));
  }
  std::uint8_t payload[kZamMaskHeaderSize + kZamMaskCellBytes + 8] = {};
  C_VCDBitStreamWriter writer(payload, sizeof payload);
  ASSERT_TRUE(encodeZamSensitivityMask(writer, m_editor.mask()));
  // Cell (2, 1) is bit 35: the byte after the header's fourth, its fourth bit from the top.
  EXPECT_EQ(payload[6 + 4] & 0x10, 0x10);
  EXPECT_EQ(payload[6 + 0] & 0x80, 0x80);
  C_VCDBitStreamReader reader(payload, writer.getLength());
  BlockMask decoded;
  ASSERT_TRUE(decodeZamSensitivityMask(reader, decoded));
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 33; ++x)
      ASSERT_EQ(decoded.getCell(x, y), m_editor.mask().getCell(x, y)) << x << "," << y;
  // The editor takes the decoded mask back as it is.
  ASSERT_TRUE(m_editor.setMask(176, 144, decoded));
  EXPECT_EQ(onCount(), 4);
}

TEST_F(BlockEditorTest, FilledCellsAreHatchedAndTheCursorOverThem) {
  m_editor.setColors(kGridFilled | kGridDiagonalHatch, 0xFFFFFF00, 0);
  m_editor.setAll(true);
  m_editor.setTool(kToolSmallSquare);
  send(WM_MOUSEMOVE, cell(10, 10));
  m_host.canvas().invalidate();
  m_host.pump();
  // Yellow hatching somewhere in a cell that is on; nothing outside the grid.
  int yellow = 0;
  for (int dy = 0; dy < 10; ++dy)
    for (int dx = 0; dx < 10; ++dx) yellow += m_host.pixel(2 * 12 + dx, 2 * 13 + dy) == 0xFFFFFF00u;
  EXPECT_GT(yellow, 5);
  EXPECT_EQ(m_host.pixel(2, 2), 0u);
  // The cursor square's 50 percent hatch in 0xFF7F0000.
  int cursor = 0;
  const PointF c = cell(10, 10);
  for (int dy = -4; dy < 4; ++dy)
    for (int dx = -4; dx < 4; ++dx) cursor += m_host.pixel(static_cast<int>(2 * c.X) + dx, static_cast<int>(2 * c.Y) + dy) == 0xFF7F0000u;
  EXPECT_GT(cursor, 10);
}

TEST_F(BlockEditorTest, SceneGraphFormEmitsRunsAndTheCursor) {
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  m_editor.setBuilder(&builder);
  m_editor.setColors(kGridFilled, 0xFFFFFF00, 0);
  m_editor.setTool(kToolSmallSquare);
  send(WM_MOUSEMOVE, cell(3, 3));
  m_editor.paintCells(3, 3, true, 0);
  const Rect all{0, 0, 176, 144};
  m_editor.draw(&all);
  // One run of on cells and the cursor; off cells have colour 0 and emit nothing.
  EXPECT_EQ(builder.count("triangleStrip"), 2);
  EXPECT_EQ(builder.fillColours.back(), 0x3F7F0000u);
  m_editor.setBuilder(nullptr);
  EXPECT_EQ(builder.outstandingReferences(), 0);
}

}  // namespace
