// The pattern table as the pickers read it, and the pattern button and palette: their selection,
// choosing with real Qt input, the face in the document's colours and its transparency.
#include "ui/format/pattern_palette.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/core_vars.h"
#include "draw/patterns.h"
#include "model/doc_record.h"
#include "core/port_links.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/ui/format/palette_fixture.h"
#include "toolbox/memory.h"

namespace pwtest {
namespace {

constexpr UINT kButtonId = 1201;

// Gives the pattern's eight bytes as sixteen upper-case hex digits. Each snprintf writes two
// digits and a terminating zero, the next round overwrites that zero, and the last one lands in
// out[16].
std::string Hex(int16_t n) {
  Pattern p{};
  GetPatternByIndex(n, &p);
  char out[17] = {};
  for (int i = 0; i < 8; ++i) snprintf(out + 2 * i, 3, "%02X", unsigned(p.pat[i]));
  return out;
}

TEST(PatternTable, EntriesTintsAndOutOfRangeNumbers) {
  LoadPatternTable();
  const struct {
    int16_t n;
    const char* bytes;
  } entries[] = {
      {49, "AA55AA55AA55AA55"}, {64, "0000000000000000"}, {0, "FFFFFFFFFFFFFFFF"}, {65, "FFFFFFFFFFFFFFFF"},
      {1, "0000000000000000"},  {3, "FFFFFFFFFFFFFFFF"},  {17, "0102040810204080"}, {33, "007E7E7E7E7E7E00"},
  };
  // Numbers 1 to 64 are table entries. 0 and 65 lie just outside and read as eight FF bytes, the
  // same as entry 3.
  for (const auto& e : entries) EXPECT_EQ(Hex(e.n), e.bytes) << e.n;
  // The tints run from nearly solid (34) to nearly none (63), as the screen hatches them.
  const auto ink = [](int16_t n) {
    Pattern p{};
    GetPatternByIndex(n, &p);
    int bits = 0;
    // Counts the set bits of the 8 by 8 pattern, 0 to 64. Entry 49, AA55 repeated, has 32.
    for (uint8_t b : p.pat) bits += __builtin_popcount(b);
    return bits;
  };
  // Stops at 62 because each step compares n with n + 1, so the last pair is 62 and 63. Neighbours
  // may have equal ink.
  for (int16_t n = 34; n < 63; ++n) EXPECT_GE(ink(n), ink(int16_t(n + 1))) << n;
  const struct {
    int16_t n, tint;
  } tints[] = {{34, 32}, {49, 17}, {63, 3}, {64, 0}, {33, 0}, {10, 0}, {0, 0}};
  // The tinted numbers sampled here follow 66 - n: 34 gives 32, 49 gives 17 and 63 gives 3.
  // Numbers outside 34 to 63 give 0.
  for (const auto& t : tints) EXPECT_EQ(GetPatternTintIndex(t.n), t.tint) << t.n;
  const struct {
    int16_t n, result, flag;
  } pens[] = {{1, 0, 0}, {3, 1, 0}, {4, 1, 1}};
  for (const auto& p : pens) {
    // Starts the flag at the opposite of what is expected, so a call that left it alone would
    // fail. For pattern 4 it starts at 0 and has to become 1.
    gPenHasPattern = int16_t(1 - p.flag);
    EXPECT_EQ(SetPenPatternByIndex(p.n) != 0, p.result != 0) << p.n;
    EXPECT_EQ(gPenHasPattern != 0, p.flag != 0) << p.n;
  }
}

// A current document whose colours 0 and 1 are red and green, no canvas.
class PatternPickerTest : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    LoadPatternTable();
    doc_ = pwml_NewHandleClear(kDocRecordHeaderSize);
    // Eight bytes of header and two entries of eight bytes. ctSize holds the number of entries
    // less one, hence 1 for two colours.
    Handle table = pwml_NewHandleClear(8 + 8 * 2);
    auto* ct = reinterpret_cast<ColorTable*>(*table);
    ct->ctSize = 1;
    ct->ctTable[0] = ColorSpec{0, RGBColor{0xFFFF, 0, 0}};
    ct->ctTable[1] = ColorSpec{1, RGBColor{0, 0xFFFF, 0}};
    DocRecordOf(doc_)->paletteTable = pwbytes::ToSlot(table);
    // With no current canvas the colours come from the current document. Both previous values are
    // kept for TearDown to put back.
    savedCanvas_ = SetCurrentCanvasPort(nullptr);
    savedDoc_ = SetCurrentDocRecord(doc_);
  }
  // The button goes while its document is still current. The colour table has to be disposed
  // before the document, because its handle is read out of the document record.
  void TearDown() override {
    button_.DestroyWindow();
    SetCurrentDocRecord(savedDoc_);
    SetCurrentCanvasPort(savedCanvas_);
    pwml_DisposeHandle(pwbytes::FromSlot<char*>(DocRecordOf(doc_)->paletteTable));
    pwml_DisposeHandle(doc_);
    PaletteTest::TearDown();
  }
  // The button covers 20 to 120 by 20 to 44 in the owner, so the point (70, 32) that ChooseCell
  // presses is its centre. A failed assertion leaves this helper but not the test that called it.
  void Make() {
    ASSERT_TRUE(button_.Create(WS_VISIBLE, 0, RECT{20, 20, 120, 44}, owner_.wnd.m_hWnd, kButtonId));
    Pump();
  }
  void Repaint() {
    pwmessages::InvalidateRect(button_.m_hWnd, nullptr, true);
    Pump();
  }
  // The colour in the middle of the face.
  uint32_t FaceCentre() {
    // FaceRect is relative to the client area while the window image includes the frame, so the
    // left and top insets are added. The mask drops the alpha byte and leaves RRGGBB.
    const RECT face = button_.FaceRect();
    const pwpalette::FrameInsets in = button_.Window().Insets();
    return button_.Window().WindowImage().pixel(in.left + (face.left + face.right) / 2,
                                                in.top + (face.top + face.bottom) / 2) & 0xFFFFFFu;
  }
  // The last function opens the palette by pressing the button, and the first one runs inside the
  // palette's loop. It releases that opening press before it clicks the cell, so the cell gets a
  // press and release of its own.
  void ChooseCell(int cell) {
    WithLoop(button_.Palette(), [&] {
      QTest::mouseRelease(owner_.Window(), Qt::LeftButton, {}, QPoint(70, 32));
      Then([&, cell] {
        QWindow* w = PaletteWindow(button_.Palette());
        QTest::mousePress(w, Qt::LeftButton, {}, CellCentre(button_.Palette(), cell));
        QTest::mouseRelease(w, Qt::LeftButton, {}, CellCentre(button_.Palette(), cell));
      });
    }, [&] {
      QTest::mousePress(owner_.Window(), Qt::LeftButton, {}, QPoint(70, 32));
      Pump();
    });
  }

  Handle doc_ = nullptr;
  Handle savedDoc_ = nullptr;
  GrafPtr savedCanvas_ = nullptr;
  PaletteOwner owner_;
  CPatternButton button_;
};

TEST_F(PatternPickerTest, TheLayoutHasThreeWideTextCellsOverTenRowsOfSix) {
  CPatternPalette& p = button_.Palette();
  p.BuildItems(0);
  ASSERT_EQ(p.GetItemCount(), 63);
  EXPECT_EQ(p.GetColumns(), 6);
  EXPECT_EQ(p.GetTitle(), QStringLiteral("塗りつぶしスタイル"));
  EXPECT_EQ(p.Items()[0].tip, QStringLiteral("パターンなし\n面の塗りや線のパターンをなくします。"));
  EXPECT_EQ(p.Items()[2].tip.left(4), QStringLiteral("純色前景"));
  EXPECT_TRUE(p.Items()[3].tip.isEmpty());
  const RECT& wide = p.Items()[1].rect;
  const RECT& first = p.Items()[3].rect;
  const RECT& last = p.Items()[62].rect;
  EXPECT_EQ(wide.right - wide.left, 6 * (first.right - first.left));
  // Items 3 to 8 are the first row of small cells, so item 8 marks the right edge. Ten rows of six
  // end at item 3 + 60 - 1 = 62.
  EXPECT_EQ(last.right, p.Items()[8].rect.right);  // the bottom-right cell
  EXPECT_EQ(last.top - first.top, 9 * (first.bottom - first.top));
  EXPECT_GT(first.top, wide.bottom);  // a gap and a separator after the text cells
}

TEST_F(PatternPickerTest, SetSelectionKeepsPatternNumbersUpTo63) {
  const struct {
    int value, stored;
  } cases[] = {{63, 63}, {64, 0}, {-5, 0}, {1, 1}, {0, 0}, {2, 2}};
  // 64 is a valid table entry, but the palette has 63 cells, so it is stored as 0 just like a
  // negative number.
  for (const auto& c : cases) {
    button_.SetSelection(c.value);
    EXPECT_EQ(button_.GetSelection(), c.stored) << c.value;
  }
}

TEST_F(PatternPickerTest, ChoosingACellPostsItsPatternNumber) {
  Make();
  const struct {
    int cell, pattern;
  } cases[] = {{0, 1}, {62, 63}, {3, 4}};
  for (const auto& c : cases) {
    owner_.choices.clear();
    // Pattern 10 is none of the expected results, so each round has to change the selection. Cell
    // numbers start at 0 and patterns at 1: cell 62 is pattern 63.
    button_.SetSelection(10);
    ChooseCell(c.cell);
    EXPECT_EQ(button_.GetSelection(), c.pattern) << c.cell;
    // The button holds the new pattern as soon as the palette closes. The owner's record is
    // checked after the pump, when the posted message has been delivered.
    Pump();
    EXPECT_EQ(owner_.choices, (std::vector<std::pair<int, int>>{{c.pattern, int(kButtonId)}})) << c.cell;
  }
  // Escape leaves the button and its owner as they were.
  owner_.choices.clear();
  WithLoop(button_.Palette(), [&] { QTest::keyClick(button_.GetWidget(), Qt::Key_Escape); }, [&] {
    QTest::keyClick(button_.GetWidget(), Qt::Key_Space);
    Pump();
  });
  // 4 is what the last round above left behind by choosing cell 3.
  EXPECT_EQ(button_.GetSelection(), 4);
  Pump();
  EXPECT_TRUE(owner_.choices.empty());
}

TEST_F(PatternPickerTest, ThePaletteShowsTheButtonsPatternAsItsCell) {
  Make();
  button_.SetSelection(5);
  // Neither a cell number nor the expected 4, so the test fails if the function inside the loop
  // does not run.
  int shown = -2;
  WithLoop(button_.Palette(), [&] {
    shown = button_.Palette().GetSelected();
    QTest::keyClick(button_.GetWidget(), Qt::Key_Escape);
  }, [&] {
    QTest::keyClick(button_.GetWidget(), Qt::Key_Space);
    Pump();
  });
  EXPECT_EQ(shown, 4);
}

TEST_F(PatternPickerTest, TheFaceIsDrawnInTheButtonsColours) {
  Make();
  // Taken before a pattern is chosen. Patterns 1 and 0 have to leave this colour in the middle of
  // the face.
  const uint32_t faceColour = FaceCentre();
  // Fore 1 (green), back 0 (red): pattern 2 is the background, 3 the foreground.
  const struct {
    int pattern;
    uint32_t centre;
  } cases[] = {{2, 0xFF0000u}, {3, 0x00FF00u}, {1, faceColour}, {0, faceColour}};
  for (const auto& c : cases) {
    button_.SetSelection(c.pattern);
    Repaint();
    EXPECT_EQ(FaceCentre(), c.centre) << c.pattern;
  }
  // TRUE sets the foreground entry and FALSE the background entry, so these two calls swap them.
  // Pattern 2 shows the background, which is now entry 1, green.
  button_.SetPatternColor(0, TRUE);
  button_.SetPatternColor(1, FALSE);
  button_.SetSelection(2);
  Repaint();
  EXPECT_EQ(FaceCentre(), 0x00FF00u);
  // Without a document nothing is painted over the face.
  SetCurrentDocRecord(nullptr);
  Repaint();
  EXPECT_EQ(FaceCentre(), faceColour);
}

// The colours are reached from the canvas port through its window record to the document and its
// table. Blue and yellow differ from the fixture's red and green, so the pixel tells which
// document was used: pattern 3 shows entry 1, yellow here and green there.
TEST_F(PatternPickerTest, TheCurrentCanvassColoursComeBeforeTheCurrentDocuments) {
  pwfake::FakePortLayer layer;
  const GrafPtr canvas = layer.NewPort();
  Handle canvasDoc = pwml_NewHandleClear(kDocRecordHeaderSize);
  Handle table = pwml_NewHandleClear(8 + 8 * 2);
  auto* ct = reinterpret_cast<ColorTable*>(*table);
  ct->ctSize = 1;
  ct->ctTable[0] = ColorSpec{0, RGBColor{0, 0, 0xFFFF}};
  ct->ctTable[1] = ColorSpec{1, RGBColor{0xFFFF, 0xFFFF, 0}};
  DocRecordOf(canvasDoc)->paletteTable = pwbytes::ToSlot(table);
  WindowRecordOf(GetPortWindowRecord(canvas))->docRecord = pwbytes::ToSlot(canvasDoc);
  Make();
  button_.SetSelection(3);
  SetCurrentCanvasPort(canvas);
  Repaint();
  EXPECT_EQ(FaceCentre(), 0xFFFF00u);
  // A canvas without a document falls back on the current document.
  WindowRecordOf(GetPortWindowRecord(canvas))->docRecord = 0;
  Repaint();
  EXPECT_EQ(FaceCentre(), 0x00FF00u);
  // The canvas is taken away and the button destroyed before the handles go, so no later paint can
  // reach the disposed table. The port layer is local too and ends before TearDown.
  SetCurrentCanvasPort(nullptr);
  button_.DestroyWindow();
  pwml_DisposeHandle(table);
  pwml_DisposeHandle(canvasDoc);
}

TEST_F(PatternPickerTest, TransparencySetsTheAlphaAndInvalidatesOnlyOnAChange) {
  Make();
  const struct {
    int percent;
    uint8_t alpha;
  } cases[] = {{0, 255}, {50, 127}, {100, 0}, {0x100 + 50, 127}};
  // Alpha is 255 * (100 - percent) / 100 rounded down, so 50 gives 127. The low byte of the
  // percentage counts: 0x100 + 50 acts as 50.
  for (const auto& c : cases) {
    button_.SetPatternTransparency(c.percent);
    EXPECT_EQ(button_.Alpha(), c.alpha) << c.percent;
  }
  button_.SetPatternTransparency(0);
  // Clears the update left by the calls above, so that the next check sees the effect of one call.
  // The pump before the last call does the same for the repeated value.
  Pump();
  RECT update{};
  button_.SetPatternTransparency(50);
  EXPECT_TRUE(pwmessages::GetUpdateRect(button_.m_hWnd, &update));
  Pump();
  button_.SetPatternTransparency(50);
  EXPECT_FALSE(pwmessages::GetUpdateRect(button_.m_hWnd, &update));
}

TEST_F(PatternPickerTest, BothWindowsHoldAPortWhileTheyExist) {
  Make();
  EXPECT_NE(button_.Port(), nullptr);
  // TearDown destroys the button once more, so DestroyWindow has to accept a window that is
  // already gone.
  button_.DestroyWindow();
  EXPECT_EQ(button_.Port(), nullptr);
}

}  // namespace
}  // namespace pwtest
