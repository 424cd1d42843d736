// The dash table as stored, and the dash button and palette: the style and flags of the value
// through SetSelection, a choice and the drawing tool bar's other cell, and the samples.
#include "ui/format/dash_style_palette.h"

#include <gtest/gtest.h>

#include "core/core_vars.h"
#include "core/port_links.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/resources/resources.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/ui/format/palette_fixture.h"

namespace pwtest {
namespace {

// Checks a dash value as two parts, a style in the low four bits and flags above them, through the
// stored table, the button and the palette. The fixture builds the colour table, document and
// window record by hand and makes their port the current canvas, because the button's face is
// drawn with that document's colours. Choices are made inside the palette's own loop: one callback
// opens it and another supplies the mouse or key input that ends it. DarkRuns then reads the drawn
// dashes back from the window image.
constexpr UINT kButtonId = 1301;

TEST(DashTable, SixteenEntriesAfterALittleEndianCount) {
  const auto bytes = pwresources::LoadResourceBytes(QStringLiteral("DASHES_TABLE"), 503);
  ASSERT_TRUE(bytes);
  // The size is 2 bytes of count and 16 entries of 7 bytes: 2 + 16 * 7 = 114.
  ASSERT_EQ(bytes->size(), 114);
  EXPECT_EQ(uint8_t((*bytes)[0]), 0x10);
  EXPECT_EQ(uint8_t((*bytes)[1]), 0x00);
  // Skips the count and five entries, so this points at the sixth entry, at byte 37.
  const uint8_t* e6 = reinterpret_cast<const uint8_t*>(bytes->constData()) + 2 + 7 * 5;
  EXPECT_EQ((std::vector<int>{e6[0], e6[1], e6[2], e6[3]}), (std::vector<int>{2, 1, 2, 0}));
}

// A current canvas whose document's colour 0 is white and 1 black.
class DashPickerTest : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    port_ = layer_.NewPort();
    doc_ = pwml_NewHandleClear(kDocRecordHeaderSize);
    // Room for the 8-byte header and two colour entries of 8 bytes each.
    Handle table = pwml_NewHandleClear(8 + 8 * 2);
    auto* ct = reinterpret_cast<ColorTable*>(*table);
    // The field holds the last index and not the count, so 1 means two entries.
    ct->ctSize = 1;
    ct->ctTable[0] = ColorSpec{0, RGBColor{0xFFFF, 0xFFFF, 0xFFFF}};
    ct->ctTable[1] = ColorSpec{1, RGBColor{0, 0, 0}};
    DocRecordOf(doc_)->paletteTable = pwbytes::ToSlot(table);
    // This link lets the code go from the current port to its window record, then to the document
    // and its colours.
    WindowRecordOf(GetPortWindowRecord(port_))->docRecord = pwbytes::ToSlot(doc_);
    savedCanvas_ = SetCurrentCanvasPort(port_);
  }
  void TearDown() override {
    // The button goes first, while the canvas and the document it draws with still exist.
    button_.DestroyWindow();
    SetCurrentCanvasPort(savedCanvas_);
    // The link is cut before the document is freed, so the window record is not left with a dead
    // handle. The colour table is freed before the document because its handle is read out of the
    // document's record.
    WindowRecordOf(GetPortWindowRecord(port_))->docRecord = 0;
    pwml_DisposeHandle(pwbytes::FromSlot<char*>(DocRecordOf(doc_)->paletteTable));
    pwml_DisposeHandle(doc_);
    PaletteTest::TearDown();
  }
  void Make() {
    ASSERT_TRUE(button_.Create(WS_VISIBLE, 0, RECT{20, 20, 140, 44}, owner_.wnd.m_hWnd, kButtonId));
    Pump();
  }
  // The palette opened from the button appears while the mouse is still down, so that press is
  // released over the button first. The pick is queued with Then, to run after the release has
  // been dealt with. The point (70, 32) is in the owner's coordinates and lies within the button
  // made by Make.
  void ChooseCell(CPaletteMenu& palette, int cell, std::function<void()> open, bool fromButton) {
    WithLoop(palette, [&, cell, fromButton] {
      if (fromButton) QTest::mouseRelease(owner_.Window(), Qt::LeftButton, {}, QPoint(70, 32));
      Then([&, cell] {
        QWindow* w = PaletteWindow(palette);
        QTest::mousePress(w, Qt::LeftButton, {}, CellCentre(palette, cell));
        QTest::mouseRelease(w, Qt::LeftButton, {}, CellCentre(palette, cell));
      });
    }, open);
  }
  // Dark runs along the middle row of the face.
  std::vector<int> DarkRuns() {
    pwmessages::InvalidateRect(button_.m_hWnd, nullptr, true);
    Pump();
    const RECT face = button_.FaceRect();
    const pwpalette::FrameInsets in = button_.Window().Insets();
    const QImage image = button_.Window().WindowImage();
    // The insets turn face coordinates into positions in the whole window image; the row is midway
    // between the face's inner top and bottom.
    const int y = in.top + ((face.top + 2) + (face.bottom - 1)) / 2;
    std::vector<int> runs;
    int run = 0;
    for (int x = in.left + face.left; x < in.left + face.right; ++x) {
      if (qGray(image.pixel(x, y)) < 128) {
        ++run;
      } else if (run) {
        runs.push_back(run);
        run = 0;
      }
    }
    // A run that reaches the right edge has no light pixel after it to close it, so it is added
    // here.
    if (run) runs.push_back(run);
    return runs;
  }

  pwfake::FakePortLayer layer_;
  GrafPtr port_ = nullptr;
  Handle doc_ = nullptr;
  GrafPtr savedCanvas_ = nullptr;
  PaletteOwner owner_;
  CDashStyleButton button_;
};

TEST_F(DashPickerTest, TheCellsOfEachMode) {
  CDashStylePalette plain, other;
  plain.BuildItems(0);
  other.BuildItems(1);
  ASSERT_EQ(plain.GetItemCount(), 16);
  ASSERT_EQ(other.GetItemCount(), 17);
  EXPECT_EQ(plain.GetTitle(), QStringLiteral("実線/点線"));
  const RECT& first = plain.Items()[0].rect;
  const RECT& last = plain.Items()[15].rect;
  EXPECT_EQ(first.right - first.left, 79);
  EXPECT_EQ(first.bottom - first.top, 19);
  // Sixteen cells in two columns make eight rows, so the last row starts seven cell heights, 133
  // pixels, below the first.
  EXPECT_EQ(last.top - first.top, 7 * 19);  // the bottom right of eight rows
  EXPECT_EQ(last.left, first.right);
  EXPECT_TRUE(plain.Items()[0].tip.isEmpty());
  // The additional cell of mode 1 spans both columns, from the left of cell 0 to the right of cell
  // 15.
  const RECT& wide = other.Items()[16].rect;
  EXPECT_EQ(other.Items()[16].tip, QStringLiteral("その他..."));
  EXPECT_EQ(wide.left, other.Items()[0].rect.left);
  EXPECT_EQ(wide.right, other.Items()[15].rect.right);
  EXPECT_GT(wide.top, other.Items()[15].rect.bottom);  // below a gap
}

TEST_F(DashPickerTest, SetSelectionKeepsTheStyleAndTheWholeValue) {
  const struct {
    // In 0x35 the low digit 5 is the style and 0x30 the flags; GetSelection gives the style alone
    // and DashValue both.
    int value, selection, dash;
  } cases[] = {{0x35, 5, 0x35}, {0x4F, 15, 0x4F}, {0x10, 0, 0x10}};
  for (const auto& c : cases) {
    button_.SetSelection(c.value);
    EXPECT_EQ(button_.GetSelection(), c.selection) << c.value;
    EXPECT_EQ(button_.DashValue(), c.dash) << c.value;
  }
}

TEST_F(DashPickerTest, AChoiceReplacesTheStyleAndKeepsTheFlags) {
  Make();
  button_.SetSelection(0x45);
  ChooseCell(button_.Palette(), 7, [&] {
    QTest::mousePress(owner_.Window(), Qt::LeftButton, {}, QPoint(70, 32));
    Pump();
  }, true);
  EXPECT_EQ(button_.GetSelection(), 7);
  // Only the low digit changes: 0x45 with cell 7 chosen gives 0x47, so the flag 0x40 stays.
  EXPECT_EQ(button_.DashValue(), 0x47);
  Pump();
  EXPECT_EQ(owner_.choices, (std::vector<std::pair<int, int>>{{7, int(kButtonId)}}));
  // Escape changes nothing.
  owner_.choices.clear();
  WithLoop(button_.Palette(), [&] { QTest::keyClick(button_.GetWidget(), Qt::Key_Escape); }, [&] {
    QTest::keyClick(button_.GetWidget(), Qt::Key_Space);
    Pump();
  });
  EXPECT_EQ(button_.DashValue(), 0x47);
  Pump();
  EXPECT_TRUE(owner_.choices.empty());
}

TEST_F(DashPickerTest, TheToolBarsPaletteGivesBackTheCallersFlags) {
  CDashStylePalette palette;
  palette.BuildItems(1);
  palette.SetOwner(owner_.wnd.m_hWnd);
  const struct {
    // The value comes back as its flags within 0xF0 joined with the chosen style: 0x23 with cell 5
    // gives 0x25, and 0x1C3 with cell 0 gives 0xC0, losing the 0x100 bit. Cell 16 is no style, so
    // the style bits become 0 and only the return value tells that it was chosen.
    int cell, value, result, after;
  } cases[] = {{16, 0x23, 16, 0x20}, {5, 0x23, 5, 0x25}, {0, 0x1C3, 0, 0xC0}};
  for (const auto& c : cases) {
    int value = c.value;
    // The press comes before the palette opens and the release falls on a cell, so this is one
    // press, drag and release.
    QTest::mousePress(owner_.Window(), Qt::LeftButton, {}, QPoint(300, 200));  // held as it opens
    Pump();
    const int result = Track(palette, &owner_.wnd, POINT{600, 100}, &value, [&] {
      QTest::mouseMove(PaletteWindow(palette), CellCentre(palette, c.cell));
      QTest::mouseRelease(PaletteWindow(palette), Qt::LeftButton, {}, CellCentre(palette, c.cell));
    });
    EXPECT_EQ(result, c.result) << c.cell;
    EXPECT_EQ(value, c.after) << c.cell;
  }
  // -1 shows no cell, and Escape leaves it.
  int value = -1;
  // Starts at a number the palette is not expected to give, so a callback that did not run is not
  // mistaken for -1.
  int shown = -2;
  const int result = Track(palette, &owner_.wnd, POINT{600, 100}, &value, [&] {
    shown = palette.GetSelected();
    Key(owner_.Widget(), Qt::Key_Escape);
  });
  EXPECT_EQ(shown, -1);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(result, -1);
}

TEST_F(DashPickerTest, TheFaceShowsTheDashes) {
  Make();
  button_.SetSelection(0);
  const std::vector<int> solid = DarkRuns();
  ASSERT_EQ(solid.size(), 1u);
  EXPECT_GT(solid[0], 60);
  button_.SetSelection(6);  // dots of 1 and gaps of 2
  const std::vector<int> dotted = DarkRuns();
  EXPECT_GT(dotted.size(), 15u);
  // The limit is 2 and not 1, which leaves room for a dot that covers a second pixel.
  for (int run : dotted) EXPECT_LE(run, 2);
  button_.SetSelection(4);  // 10 and 10
  const std::vector<int> plain = DarkRuns();
  // 0x14 is style 4 again with the flag 0x10; longer dashes and gaps leave fewer runs on the same
  // width.
  button_.SetSelection(0x14);  // doubled
  const std::vector<int> doubled = DarkRuns();
  ASSERT_GE(plain.size(), 3u);
  ASSERT_GE(doubled.size(), 2u);
  EXPECT_LT(doubled.size(), plain.size());
  // Without a current canvas the face stays white.
  SetCurrentCanvasPort(nullptr);
  // The canvas can be left null here, since TearDown puts the saved one back.
  EXPECT_TRUE(DarkRuns().empty());
}

}  // namespace
}  // namespace pwtest
