/*
 * Checks how a cell's font, colours, borders and alignment reach a rich edit control that shows a
 * sample of them. The first tests convert between PWCellValue and CHARFORMAT2W in both directions
 * without a sample. The later ones share a fixture whose usual path is to fill a PWCellValue, pass
 * it to ShowCellFormatSample, and then look at the resulting paragraph format, pixels or paint
 * events. The expected sizes rest on 96 dots per inch, where one pixel is 15 twips, and the pixel
 * positions on a sample of 120 by 40.
 */
#include "ui/controls/pw_rich_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "data/cell_info.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/control_window.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/support/wait_until.h"

namespace pwtest {
namespace {

constexpr QRgb kLightGrey = qRgb(220, 220, 220);

// Scales 0..255 channels to the 0..10000 range of CellColor, dropping the fraction: 255 gives
// 10000, and 160 gives 6274.
CellColor Colour(int r, int g, int b) {
  CellColor c;
  c.red = int16_t(r * 10000 / 255);
  c.green = int16_t(g * 10000 / 255);
  c.blue = int16_t(b * 10000 / 255);
  return c;
}

// A style bit has a mixed flag eight bits above it, and the character set sits from bit 16 up. A
// mixed attribute leaves the mask, so its effect is not reported: 0x101 loses CFM_BOLD and comes
// back as 0x100, without the bold bit.
TEST(CellCharFormat, StylesConvertWithTheirMixedFlags) {
  struct Case {
    int32_t style;
    DWORD mask;     // of the four style attributes and the set
    DWORD effects;
    int32_t back;   // the style converted back
  } cases[] = {
      {0x1, CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT, CFE_BOLD, 0x1},
      {0x100 | 0x1, CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT, 0, 0x100},  // bold mixed
      {0x200 | 0x800 | 0x4, CFM_BOLD | CFM_UNDERLINE, CFE_UNDERLINE, 0x200 | 0x800 | 0x4},
      {0xF00, 0, 0, 0xF00},
      {128 << 16 | 0x2, CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT, CFE_ITALIC, 128 << 16 | 0x2},
  };
  for (const Case& c : cases) {
    PWCellValue cell;
    cell.SetFontStyle(c.style);
    CHARFORMAT2W cf{};
    CharFormatFromCellInfo(0, &cell, &cf);
    EXPECT_EQ(cf.cbSize, 116u);
    // The charset bit is set for each style here, even where the character set is 0, so it is
    // taken out and checked by itself.
    EXPECT_EQ(cf.dwMask & ~CFM_CHARSET, c.mask) << std::hex << c.style;
    EXPECT_TRUE(cf.dwMask & CFM_CHARSET);
    EXPECT_EQ(cf.dwEffects, c.effects) << std::hex << c.style;
    // For 128 << 16 | 0x2 the shift leaves 128.
    EXPECT_EQ(cf.bCharSet, BYTE(uint32_t(c.style) >> 16));
    PWCellValue back;
    CellInfoFromCharFormat(0, &cf, &back);
    EXPECT_EQ(back.GetFontStyle(), c.back) << std::hex << c.style;
  }
}

TEST(CellCharFormat, SizeFaceAndColourConvertBothWays) {
  const HDC screen = pwmessages::GetDC(0);
  // A fatal check, since the sizes below hold only at this resolution: 16 pixels * 1440 / 96 = 240
  // twips.
  ASSERT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(FontHeightToTwips(screen, 16, 0, nullptr), 240);
  // Style bits and a face name must not change the height.
  EXPECT_EQ(FontHeightToTwips(screen, 16, 0x7, u"Arial"), 240);
  CHARFORMAT2W cf{};
  cf.yHeight = 240;
  EXPECT_EQ(FontHeightFromCharFormat(screen, &cf, nullptr), 16);
  pwmessages::ReleaseDC(0, screen);

  QWidget host;
  const HWND window = pwmessages::ControlWindow(&host);
  PWCellValue cell;
  cell.SetFontSize(16);
  cell.SetFontName(u"Arial");
  cell.SetTextColor(Colour(255, 0, 0));
  CharFormatFromCellInfo(window, &cell, &cf);
  // The cell was given no font style, so neither the style bits nor CFM_CHARSET may appear.
  EXPECT_EQ(cf.dwMask, CFM_SIZE | CFM_FACE | CFM_COLOR);
  EXPECT_EQ(cf.yHeight, 240);
  EXPECT_EQ(QString::fromUtf16(cf.szFaceName), "Arial");
  // Red is the low byte of a COLORREF; the 2 in the high byte is what PALETTERGB adds.
  EXPECT_EQ(cf.crTextColor, 0x20000FFu) << "palette-relative";
  PWCellValue back;
  CellInfoFromCharFormat(window, &cf, &back);
  EXPECT_EQ(back.GetFontSize(), 16);
  EXPECT_EQ(QString::fromUtf16(back.GetFontName()), "Arial");
  CellColor red{};
  back.GetTextColor(red);
  EXPECT_EQ(red.red, 10000);
  EXPECT_EQ(red.green, 0);
  pwmessages::DestroyWindow(window);
}

// Puts a read-only sample of 120 by 40 pixels in a shown host widget. A failed Create is fatal in
// SetUp, so the test body does not run without a control.
class CellSample : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.resize(300, 200);
    host_.show();
    parent_.m_hWnd = pwmessages::ControlWindow(&host_);
    ASSERT_TRUE(sample_.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, RECT{10, 10, 130, 50}, &parent_, 0));
  }
  void TearDown() override { pwmessages::DestroyWindow(parent_.m_hWnd); }
  // The image is in the sample's own coordinates, so (0, 0) is its corner and not the host's.
  QImage Grab() { return sample_.GetWidget()->grab().toImage(); }

  QWidget host_;
  CWnd parent_;
  PWRichEdit sample_;
};

TEST_F(CellSample, ItIsAReadOnlyControlThatRefusesTheFocus) {
  pwrichedit::RichEditControl* control = pwrichedit::RichEditOf(sample_.m_hWnd);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->Id(), kPWRichEditDefaultId);
  EXPECT_EQ(sample_.GetClassName(), "RichEdit20W");
  EXPECT_EQ(sample_.GetBackgroundColor(), kPWRichEditNoBackground);
  EXPECT_EQ(sample_.GetPalette(), HPALETTE(0)) << "no palette on a true-colour screen";
  host_.activateWindow();
  control->setFocus();
  // Lets pending focus and activation events arrive before the focus is checked.
  QApplication::processEvents();
  EXPECT_FALSE(control->hasFocus());
}

TEST_F(CellSample, WithoutBorderFlagsFourLightGreySidesAreDrawnTwoPixelsIn) {
  PWCellValue cell;
  cell.SetText(u"x");
  cell.SetBackColor(Colour(0, 0, 255));
  sample_.ShowCellFormatSample(&cell);
  // Blue occupies bits 16 to 23, below the same palette-relative high byte.
  EXPECT_EQ(sample_.GetBackgroundColor(), 0x2FF0000u);
  const QImage image = Grab();
  ASSERT_EQ(image.width(), 120);
  ASSERT_EQ(image.height(), 40);
  // The far sides mirror the near ones: 40 - 2 = 38 for the bottom and 120 - 2 = 118 for the
  // right.
  struct Probe {
    int x, y;
    QRgb colour;
  } probes[] = {
      {60, 2, kLightGrey},  {60, 38, kLightGrey}, {2, 20, kLightGrey},  {118, 20, kLightGrey},  // the sides
      {60, 1, qRgb(0, 0, 255)}, {60, 3, qRgb(0, 0, 255)}, {1, 20, qRgb(0, 0, 255)},          // one pixel wide
      {100, 30, qRgb(0, 0, 255)}, {0, 0, qRgb(0, 0, 255)}, {119, 39, qRgb(0, 0, 255)},       // the fill
  };
  // The alpha byte is masked off, so only the colour is compared.
  for (const Probe& p : probes)
    EXPECT_EQ(image.pixel(p.x, p.y) & 0xFFFFFF, p.colour & 0xFFFFFF) << p.x << "," << p.y;
}

TEST_F(CellSample, BorderColoursBringTheirStylesWidthsAndHiddenSides) {
  PWCellValue cell;
  cell.SetText(u"x");
  cell.SetBackColor(Colour(255, 255, 255));
  // Top two pixels wide, left without a line.
  cell.SetBorders(int32_t(0x20 | 0x01000000));
  cell.SetBorderColor(Colour(255, 0, 0), 0);
  sample_.ShowCellFormatSample(&cell);
  const QImage image = Grab();
  EXPECT_EQ(image.pixel(60, 2) & 0xFFFFFF, 0xFF0000u);
  // The second pixel of the line may fall on either side of y 2, and both places are accepted.
  EXPECT_EQ((image.pixel(60, 1) & 0xFFFFFF) == 0xFF0000u || (image.pixel(60, 3) & 0xFFFFFF) == 0xFF0000u, true)
      << "two pixels wide";
  // A hidden side shows the white fill, not the light grey of a cell without border flags.
  EXPECT_EQ(image.pixel(2, 20) & 0xFFFFFF, 0xFFFFFFu) << "the left side is hidden";
  EXPECT_EQ(image.pixel(118, 20) & 0xFFFFFF, 0xFF0000u);
}

// Indents are 60 twips, or 4 pixels, on the side the text is aligned to, and centred text has
// none. The row with 0x10 expects half the space of the bottom row: 359 / 2 = 179 in whole
// numbers. The row with no vertical flag leaves PFM_SPACEBEFORE out of the mask.
TEST_F(CellSample, AlignmentsPlaceTheParagraph) {
  struct Case {
    uint16_t alignment;
    int16_t pixels;
    DWORD mask;
    WORD align;
    LONG spaceBefore, startIndent, rightIndent;
  } cases[] = {
      {0x8 | 0x1, 12, PFM_ALIGNMENT | PFM_SPACEBEFORE | PFM_STARTINDENT, PFA_LEFT, 40, 60, 0},
      {0x8 | 0x2, 20, PFM_ALIGNMENT | PFM_SPACEBEFORE, PFA_CENTER, 0, 0, 0},
      {0x4, 12, PFM_ALIGNMENT | PFM_RIGHTINDENT, PFA_RIGHT, 0, 0, 60},
      // Bottom: the 40-pixel box less 8 is 480 twips, less two thirds of the 180-twip font.
      {0x20 | 0x2, 12, PFM_ALIGNMENT | PFM_SPACEBEFORE, PFA_CENTER, 359, 0, 0},
      {0x10 | 0x2, 12, PFM_ALIGNMENT | PFM_SPACEBEFORE, PFA_CENTER, 179, 0, 0},
  };
  // One sample serves all rows, so each call must replace the format before it: the right indent
  // of 60 in the third row has to be 0 again in the fourth.
  for (const Case& c : cases) {
    PWCellValue cell;
    cell.SetText(u"12");
    cell.SetAlignment(c.alignment);
    cell.SetFontSize(c.pixels);
    sample_.ShowCellFormatSample(&cell);
    const PARAFORMAT2& pf = sample_.GetSampleParaFormat();
    EXPECT_EQ(pf.cbSize, 188u);
    EXPECT_EQ(pf.dwMask, c.mask) << std::hex << c.alignment;
    EXPECT_EQ(pf.wAlignment, c.align) << std::hex << c.alignment;
    EXPECT_EQ(pf.dySpaceBefore, c.spaceBefore) << std::hex << c.alignment;
    EXPECT_EQ(pf.dxStartIndent, c.startIndent);
    EXPECT_EQ(pf.dxRightIndent, c.rightIndent);
  }
}

// A dialog's sample goes before its widget, which goes at the next deferred deletion: a paint in
// between must not reach the sample through its painter.
TEST_F(CellSample, ASampleDestroyedBeforeItsWidgetLeavesNoPainterBehind) {
  auto* sample = new PWRichEdit;
  ASSERT_TRUE(sample->Create(WS_CHILD | WS_VISIBLE | ES_READONLY, RECT{10, 60, 130, 100}, &parent_, 0));
  PWCellValue cell;
  cell.SetText(u"x");
  sample->ShowCellFormatSample(&cell);
  // A QPointer turns null when its widget is deleted, which lets the checks below tell a live
  // viewport from a deleted one.
  QPointer<QWidget> viewport = pwrichedit::RichEditOf(sample->m_hWnd)->viewport();
  // Counted after the sample is shown, so its painter is among the children.
  const qsizetype children = viewport->children().size();
  delete sample;
  ASSERT_TRUE(viewport) << "the widget goes later";
  EXPECT_EQ(viewport->children().size(), children - 1) << "the painter went with the sample";
  // repaint() paints at once, while the sample is gone and the widget still exists.
  viewport->repaint();
  // Delivers the pending deferred deletions explicitly, without returning to an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(viewport);
}

// A sample shown paints and then rests: a paint that set off another one kept a processor busy
// for as long as a cell format dialog stayed open.
TEST_F(CellSample, AShownSamplePaintsAndThenRests) {
  // Counts paint events and returns false, so that the viewport still handles them.
  struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } count;
  QWidget* viewport = pwrichedit::RichEditOf(sample_.m_hWnd)->viewport();
  // Installed before the sample is shown, so the first paint is counted too.
  viewport->installEventFilter(&count);
  PWCellValue cell;
  cell.SetText(u"Sample");
  cell.SetAlignment(0x1 | 0x8);
  sample_.ShowCellFormatSample(&cell);
  EXPECT_TRUE(pwtest::PumpUntil([&] { return count.paints > 0; })) << "the sample was painted";
  // However long the loop then runs, a resting sample is not painted again.
  const int painted = count.paints;
  for (int turn = 0; turn < 50; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents);
  EXPECT_EQ(count.paints, painted);
  viewport->removeEventFilter(&count);
}

TEST_F(CellSample, TheTextIsPaintedInItsColour) {
  PWCellValue cell;
  cell.SetText(u"WWWW");
  cell.SetFontSize(20);
  cell.SetTextColor(Colour(0, 160, 0));
  cell.SetBackColor(Colour(255, 255, 255));
  cell.SetAlignment(0x1 | 0x8);
  sample_.ShowCellFormatSample(&cell);
  const QImage image = Grab();
  // Strong green with little red leaves out the white fill and the light grey border, whose red is
  // 255 and 220. Only a lower bound is checked, as the exact number of pixels depends on the font
  // and its smoothing.
  int green = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGreen(image.pixel(x, y)) > 100 && qRed(image.pixel(x, y)) < 60) ++green;
  EXPECT_GT(green, 20);
}

}  // namespace
}  // namespace pwtest
