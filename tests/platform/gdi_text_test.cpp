/*
 * Text output is checked in two ways: by the pixels it leaves on a white canvas, and by the calls
 * that a recording context passes to its recorder. The base fixture selects an Arial font into the
 * canvas context, and its helpers measure a string, draw it and return the bounding box of what
 * was painted. Expected boxes are computed from measured extents and text metrics, so few glyph
 * sizes are written into the tests. The formatted-text fixture adds a recording context with the
 * same font, which shows how a string was split and where its pieces went. Fonts are deselected
 * before they are deleted, except where the deletion of a selected font is itself under test.
 */
#include <gtest/gtest.h>

#include <QRect>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/registry.h"
#include "tests/platform/gdi_canvas.h"

namespace {

using gditest::Canvas;

constexpr uint32_t kRed = 0xFF0000;  // as a 32-bit pixel
// The capital reaches high and the g descends below the baseline, so the ink spans most of the
// cell. Several calls pass its length as a literal 3, so a longer text needs changes there too.
constexpr const char16_t* kText = u"Hag";

class GdiText : public ::testing::Test {
 protected:
  // The negative height asks for a character height of 20 rather than a cell height. The
  // previously selected font is kept, so that TearDown can put it back before deleting this one.
  void SetUp() override {
    font =
        pwfonts::CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"Arial");
    ASSERT_TRUE(pwfonts::IsFont(font));
    old = SelectObject(c.dc, font);
  }
  void TearDown() override {
    SelectObject(c.dc, old);
    DeleteObject(font);
  }
  // The box of the pixels that are neither white nor (when given) the background colour.
  QRect Ink(uint32_t background = 0xFFFFFF) const {
    // The box starts as a null rectangle, and uniting that with a pixel gives just the pixel. If
    // nothing was painted the result stays empty, which callers test with isEmpty().
    QRect box;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        if (c.At(x, y) != 0xFFFFFF && c.At(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
  }
  // The argument lies above 0xFFFFFF and so equals no 0x00RRGGBB pixel. The background test then
  // excludes nothing, and filled cells count along with glyphs.
  QRect Painted() const { return Ink(0x1000000); }  // anything not white
  // Resets pixels only. Modes, colours, alignment and clip of the context survive, so a test has
  // to undo those itself.
  void Clear() {
    for (int i = 0; i < c.w * c.h; ++i) c.bits[i] = 0xFFFFFF;
  }
  // Measures with whatever font and mapping the context has at that moment, in logical units.
  // Tests that change either one take their reference size beforehand.
  SIZE Extent(const char16_t* s) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(c.dc, s, int(std::char_traits<char16_t>::length(s)), &size));
    return size;
  }
  BOOL Draw(int x, int y, const char16_t* s) {
    return TextOutW(c.dc, x, y, s, int(std::char_traits<char16_t>::length(s)));
  }
  Canvas c{240, 90};
  HFONT font = 0;
  HGDIOBJ old = 0;
};

TEST_F(GdiText, InkLandsInsideTheExtentBox) {
  SetBkMode(c.dc, TRANSPARENT);
  const SIZE size = Extent(kText);
  EXPECT_GT(size.cx, 20);
  EXPECT_GE(size.cy, 20);
  ASSERT_TRUE(Draw(10, 10, kText));
  const QRect ink = Ink();
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_TRUE(QRect(10, 10, size.cx, size.cy).contains(ink))
      << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
  // The glyphs fill most of the box: the capital's top and the descender's bottom.
  EXPECT_GT(ink.width(), size.cx * 3 / 4);
  EXPECT_GT(ink.height(), size.cy / 2);
  // Solid pixels only: the text colour or untouched.
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) ASSERT_TRUE(c.At(x, y) == 0 || c.At(x, y) == 0xFFFFFF);
}

// The XOR mode would turn white into 0xFF5FFF under this green. Finding just 0x00A000 and white
// shows that text ignores the raster operation.
TEST_F(GdiText, ColourNotRasterOperation) {
  SetBkMode(c.dc, TRANSPARENT);
  SetTextColor(c.dc, RGB(0, 160, 0));
  SetROP2(c.dc, R2_XORPEN);
  Draw(10, 10, kText);
  bool green = false;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      ASSERT_TRUE(c.At(x, y) == 0x00A000 || c.At(x, y) == 0xFFFFFF);
      // Without this flag a canvas on which nothing was drawn would pass the loop.
      green |= c.At(x, y) == 0x00A000;
    }
  EXPECT_TRUE(green);
}

TEST_F(GdiText, OpaqueModeFillsTheCell) {
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, RGB(255, 0, 0));
  const SIZE size = Extent(kText);
  Draw(10, 10, kText);
  // The filled cell is exactly the measured extent, with its top left corner at the reference
  // point. Later tests rely on this to locate text by its background.
  EXPECT_EQ(Painted(), QRect(10, 10, size.cx, size.cy));
  EXPECT_FALSE(Ink(kRed).isEmpty());
  // An empty string draws no cell.
  Clear();
  EXPECT_TRUE(TextOutW(c.dc, 10, 10, u"", 0));
  EXPECT_TRUE(Painted().isEmpty());
}

// The cell (filled in the opaque mode) against the reference point (100, 45).
TEST_F(GdiText, AlignmentMovesTheCell) {
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, RGB(255, 0, 0));
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
  const SIZE s = Extent(kText);
  EXPECT_EQ(s.cy, tm.tmHeight);
  const struct {
    UINT align;
    QRect cell;
  } cases[] = {
      {TA_LEFT | TA_TOP, QRect(100, 45, s.cx, s.cy)},
      {TA_RIGHT | TA_TOP, QRect(100 - s.cx, 45, s.cx, s.cy)},
      {TA_CENTER | TA_TOP, QRect(100 - s.cx / 2, 45, s.cx, s.cy)},
      {TA_LEFT | TA_BASELINE, QRect(100, 45 - tm.tmAscent, s.cx, s.cy)},
      {TA_LEFT | TA_BOTTOM, QRect(100, 45 - s.cy, s.cx, s.cy)},
      {TA_RIGHT | TA_BOTTOM, QRect(100 - s.cx, 45 - s.cy, s.cx, s.cy)},
  };
  for (const auto& k : cases) {
    Clear();
    // The alignment stays in the context, so each case replaces the one before. Centring uses
    // integer division: a width of 35 would start the cell 17 pixels left of the reference point.
    SetTextAlign(c.dc, k.align);
    EXPECT_EQ(GetTextAlign(c.dc), k.align);
    Draw(100, 45, kText);
    EXPECT_EQ(Painted(), k.cell) << "align " << k.align;
  }
}

TEST_F(GdiText, UpdateCurrentPosition) {
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, RGB(255, 0, 0));
  const SIZE a = Extent(u"ab"), b = Extent(u"cd");
  SetTextAlign(c.dc, TA_UPDATECP);
  MoveToEx(c.dc, 10, 20, nullptr);
  Draw(500, 500, u"ab");  // the point given is not used
  Draw(500, 500, u"cd");
  POINT cp;
  GetCurrentPositionEx(c.dc, &cp);
  // Each call advances the position by the width it drew, so the second string begins where the
  // first ended and the two cells form one unbroken box.
  EXPECT_EQ(cp.x, 10 + a.cx + b.cx);
  EXPECT_EQ(cp.y, 20);
  EXPECT_EQ(Painted(), QRect(10, 20, a.cx + b.cx, a.cy));

  // Right-aligned text ends at the position, which moves to its start; centred text leaves it.
  Clear();
  SetTextAlign(c.dc, TA_UPDATECP | TA_RIGHT);
  MoveToEx(c.dc, 200, 20, nullptr);
  Draw(0, 0, u"ab");
  GetCurrentPositionEx(c.dc, &cp);
  EXPECT_EQ(cp.x, 200 - a.cx);
  EXPECT_EQ(Painted(), QRect(200 - a.cx, 20, a.cx, a.cy));
  SetTextAlign(c.dc, TA_UPDATECP | TA_CENTER);
  Draw(0, 0, u"cd");
  GetCurrentPositionEx(c.dc, &cp);
  EXPECT_EQ(cp.x, 200 - a.cx);
}

TEST_F(GdiText, ClippingCutsTheText) {
  SetBkMode(c.dc, TRANSPARENT);
  const SIZE s = Extent(kText);
  // Cut by a clipping rectangle of the call.
  RECT r{10, 10, 10 + s.cx / 2, 10 + s.cy / 2};
  // The rectangle is half the extent in both directions, so it cuts through the text. With the
  // transparent mode and no opaque flag it only limits the output and is not filled.
  ASSERT_TRUE(ExtTextOutW(c.dc, 10, 10, ETO_CLIPPED, &r, kText, 3, nullptr));
  QRect ink = Ink();
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_TRUE(QRect(10, 10, s.cx / 2, s.cy / 2).contains(ink));
  // Cut by the context's clip.
  Clear();
  IntersectClipRect(c.dc, 0, 0, 10 + s.cx / 3, c.h);
  Draw(10, 10, kText);
  ink = Ink();
  ASSERT_FALSE(ink.isEmpty());
  // QRect::right() is the last column inside the box, hence the -1 against the exclusive edge of
  // the clip.
  EXPECT_LE(ink.right(), 10 + s.cx / 3 - 1);
  // The opaque rectangle is cut by the clip too, and drawn with no text at all.
  Clear();
  RECT all{0, 0, c.w, c.h};
  SetBkColor(c.dc, RGB(255, 0, 0));
  // The background mode is still transparent here. The flag fills the rectangle regardless of it,
  // and needs neither a string nor a length.
  ASSERT_TRUE(ExtTextOutW(c.dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr));
  EXPECT_EQ(Painted(), QRect(0, 0, 10 + s.cx / 3, c.h));
  // A null region removes the clip. It has survived every Clear() so far and could otherwise cut
  // the box tested next.
  SelectClipRgn(c.dc, 0);
  // Clipped and opaque: the rectangle is filled, the cell outside it is not.
  Clear();
  SetBkMode(c.dc, OPAQUE);
  RECT box{20, 20, 40, 40};
  ExtTextOutW(c.dc, 30, 30, ETO_CLIPPED | ETO_OPAQUE, &box, kText, 3, nullptr);
  EXPECT_EQ(Painted(), QRect(20, 20, 20, 20));
}

TEST_F(GdiText, ExtentsSpacingAndNarrowText) {
  const SIZE s = Extent(kText);
  SIZE direct{};
  ASSERT_TRUE(pwfonts::GetFontTextExtentW(font, reinterpret_cast<const WCHAR*>(kText), 3, &direct));
  EXPECT_EQ(s.cx, direct.cx);
  EXPECT_EQ(s.cy, direct.cy);
  // The setter returns the previous value, 0 for a new context. The extra is added after each
  // character, the last included, so three characters grow by 3 * 4 = 12.
  EXPECT_EQ(SetTextCharacterExtra(c.dc, 4), 0);
  EXPECT_EQ(GetTextCharacterExtra(c.dc), 4);
  EXPECT_EQ(Extent(kText).cx, s.cx + 12);
  SetTextCharacterExtra(c.dc, 0);

  // Advances given by the caller place each character.
  SetBkMode(c.dc, TRANSPARENT);
  // The second character starts at 10 + 60 = 70, far beyond the natural width of the first. The
  // columns from 25 to 64 must therefore stay blank.
  const INT dx[] = {60, 60};
  ExtTextOutW(c.dc, 10, 10, 0, nullptr, u"ll", 2, dx);
  const QRect ink = Ink();
  EXPECT_GE(ink.right(), 70);
  EXPECT_LT(ink.left(), 20);
  for (int x = 25; x < 65; ++x)
    for (int y = 0; y < c.h; ++y) ASSERT_EQ(c.At(x, y), 0xFFFFFFu) << x << "," << y;

  // Narrow text goes through the font's code page; the wide and narrow forms agree.
  HFONT jp = pwfonts::CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                                  u"ＭＳ Ｐゴシック");
  SelectObject(c.dc, jp);
  const QByteArray bytes = pwcodepage::FromUnicode(932, u"日本a");
  // Two double-byte characters and one single byte: 2 + 2 + 1. The narrow calls count these bytes,
  // the wide ones three UTF-16 units.
  ASSERT_EQ(bytes.size(), 5);
  SIZE narrow{}, wide{};
  ASSERT_TRUE(GetTextExtentPoint32A(c.dc, bytes.constData(), 5, &narrow));
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, reinterpret_cast<const WCHAR*>(u"日本a"), 3, &wide));
  EXPECT_EQ(narrow.cx, wide.cx);
  EXPECT_GT(narrow.cx, 0);
  Clear();
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, RGB(255, 0, 0));
  ASSERT_TRUE(TextOutA(c.dc, 5, 5, bytes.constData(), 5));
  EXPECT_EQ(Painted(), QRect(5, 5, wide.cx, wide.cy));
  // Per-byte advances: a double-byte character takes the sum of its two.
  Clear();
  // Each of the two kanji takes 10 + 10 and the letter 10, so the opaque cell is 50 pixels wide.
  const INT bytesDx[] = {10, 10, 10, 10, 10};
  ExtTextOutA(c.dc, 5, 5, 0, nullptr, bytes.constData(), 5, bytesDx);
  EXPECT_EQ(Painted().width(), 50);
  SelectObject(c.dc, font);
  DeleteObject(jp);

  // Bad input has to end in a failure result and not in a crash: a null string with a length, a
  // negative length, a handle that is no context, and glyph indices in place of characters.
  EXPECT_FALSE(TextOutW(c.dc, 0, 0, nullptr, 2));
  EXPECT_FALSE(TextOutW(c.dc, 0, 0, u"a", -1));
  EXPECT_FALSE(TextOutW(0xDEAD0, 0, 0, u"a", 1));
  EXPECT_FALSE(ExtTextOutW(c.dc, 0, 0, ETO_GLYPH_INDEX, nullptr, u"a", 1, nullptr));
  SIZE none{};
  EXPECT_FALSE(GetTextExtentPoint32W(0xDEAD0, u"a", 1, &none));
}

TEST_F(GdiText, FittingAndCharacterWidths) {
  INT w[3];
  // Both ends of the range are included, so 'H' to 'J' fills all three elements.
  ASSERT_TRUE(GetCharWidth32W(c.dc, 'H', 'J', w));
  const SIZE h = Extent(u"H"), ha = Extent(u"Ha");
  EXPECT_EQ(w[0], h.cx);
  INT fit = -1, dx[3] = {};
  SIZE size{};
  // The limit is the exact width of two characters, which still counts as fitting. It affects only
  // the fit count: the running widths and the total size cover the whole string, here all three
  // characters.
  ASSERT_TRUE(GetTextExtentExPointW(c.dc, reinterpret_cast<const WCHAR*>(kText), 3, ha.cx, &fit, dx,
                                    &size));
  EXPECT_EQ(fit, 2);
  EXPECT_EQ(dx[0], h.cx);
  EXPECT_EQ(dx[1], ha.cx);
  EXPECT_EQ(dx[2], size.cx);
  EXPECT_EQ(size.cx, Extent(kText).cx);
  GetTextExtentExPointW(c.dc, reinterpret_cast<const WCHAR*>(kText), 3, h.cx - 1, &fit, nullptr,
                        &size);
  EXPECT_EQ(fit, 0);
  // Both bytes of a double-byte character end where the character ends.
  HFONT jp = pwfonts::CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                                  u"ＭＳ Ｐゴシック");
  SelectObject(c.dc, jp);
  const QByteArray bytes = pwcodepage::FromUnicode(932, u"日a");
  INT bdx[3] = {};
  // Counts and running widths are per byte in this form, so two characters give a fit of 3 and
  // three entries.
  ASSERT_TRUE(GetTextExtentExPointA(c.dc, bytes.constData(), 3, 1000, &fit, bdx, &size));
  EXPECT_EQ(fit, 3);
  EXPECT_EQ(bdx[0], bdx[1]);
  EXPECT_EQ(bdx[2], size.cx);
  EXPECT_LT(bdx[1], bdx[2]);
  SelectObject(c.dc, font);
  DeleteObject(jp);
}

TEST_F(GdiText, UnderlineSpansTheText) {
  HFONT under =
      pwfonts::CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 1, 0, ANSI_CHARSET, 0, 0, 0, 0, u"Arial");
  SelectObject(c.dc, under);
  SetBkMode(c.dc, TRANSPARENT);
  const SIZE s = Extent(u"i i");
  Draw(10, 10, u"i i");
  TEXTMETRICW tm;
  GetTextMetricsW(c.dc, &tm);
  // Some row below the baseline is ink from the first to the last column.
  bool full = false;
  // The search covers the rows from the baseline down to the bottom of the cell. The string has
  // spaces between its letters, so a row can be black across the full width only if the underline
  // runs through the gaps.
  for (int y = 10 + tm.tmAscent; y < 10 + s.cy && !full; ++y) {
    int n = 0;
    for (int x = 10; x < 10 + s.cx; ++x) n += c.At(x, y) == 0;
    full = n == s.cx;
  }
  EXPECT_TRUE(full);
  SelectObject(c.dc, font);
  DeleteObject(under);
}

TEST_F(GdiText, ScaledMappingKeepsLogicalExtents) {
  const SIZE s = Extent(kText);
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, RGB(255, 0, 0));
  SetMapMode(c.dc, MM_ANISOTROPIC);
  SetWindowExtEx(c.dc, 1, 1, nullptr);
  SetViewportExtEx(c.dc, 2, 2, nullptr);
  // The font grows with the mapping, so the logical width stays the same. On the device everything
  // doubles: the point (5, 5) lands at (10, 10) and the cell is twice as wide and high.
  const SIZE scaled = Extent(kText);
  EXPECT_EQ(scaled.cx, s.cx);
  Draw(5, 5, kText);
  EXPECT_EQ(Painted(), QRect(10, 10, 2 * s.cx, 2 * s.cy));
  EXPECT_FALSE(Ink(kRed).isEmpty());
}

TEST_F(GdiText, EscapementTurnsTheTextAboutTheReferencePoint) {
  const SIZE s = Extent(kText);
  // Escapement and orientation are in tenths of a degree, so 900 is a quarter turn. The reference
  // extent was taken above with the unturned font, and its width becomes the height here.
  HFONT up = pwfonts::CreateFontW(-20, 0, 900, 900, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                                  u"Arial");
  SelectObject(c.dc, up);
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, RGB(255, 0, 0));
  SetTextAlign(c.dc, TA_UPDATECP);
  MoveToEx(c.dc, 100, 80, nullptr);
  Draw(0, 0, kText);
  // A quarter turn to the left: the text climbs from the point, its cells to the right of it.
  const QRect painted = Painted();
  // The expected box has one pixel of slack on every side for rounding in the rotation. The two
  // checks after it keep the cell from being much smaller.
  EXPECT_TRUE(QRect(99, 79 - s.cx, s.cy + 2, s.cx + 2).contains(painted));
  EXPECT_GT(painted.height(), s.cx - 2);
  EXPECT_GT(painted.width(), s.cy - 2);
  POINT cp;
  GetCurrentPositionEx(c.dc, &cp);
  // The position follows the turned baseline: it moves up by the text width and not sideways.
  EXPECT_EQ(cp.x, 100);
  EXPECT_EQ(cp.y, 80 - s.cx);
  SelectObject(c.dc, font);
  DeleteObject(up);
}

TEST_F(GdiText, FontObjectsThroughTheContextLayer) {
  LOGFONTW lf{};
  EXPECT_EQ(GetObject(font, 0, nullptr), int(sizeof(LOGFONTW)));
  ASSERT_EQ(GetObject(font, sizeof lf, &lf), int(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -20);
  EXPECT_EQ(pwfonts::FaceName(lf), QStringLiteral("Arial"));
  EXPECT_EQ(GetObjectType(font), OBJ_FONT);
  WCHAR face[32];
  // The result counts the terminator, 5 + 1. With room for three, the name is cut to two
  // characters and still terminated.
  EXPECT_EQ(GetTextFaceW(c.dc, 32, face), 6);
  EXPECT_EQ(std::u16string(face), u"Arial");
  EXPECT_EQ(GetTextFaceW(c.dc, 3, face), 3);
  EXPECT_EQ(std::u16string(face), u"Ar");

  // Stock fonts are font objects that deleting leaves alive.
  for (int index : {SYSTEM_FONT, DEFAULT_GUI_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT}) {
    const HGDIOBJ stock = GetStockObject(index);
    EXPECT_TRUE(pwfonts::IsFont(stock)) << index;
    EXPECT_EQ(GetObjectType(stock), OBJ_FONT);
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_TRUE(pwfonts::IsFont(stock));
    EXPECT_EQ(GetStockObject(index), stock);
  }
  ASSERT_EQ(GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf), int(sizeof lf));
  EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);

  // A new context draws with the system font; a font deleted while selected falls back to it.
  HDC other = CreateCompatibleDC(0);
  EXPECT_EQ(pwgdi::TextFontOfDC(other), GetStockObject(SYSTEM_FONT));
  HFONT temp = pwfonts::CreateFontW(-10, 0, 0, 0, 0, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"Arial");
  SelectObject(other, temp);
  EXPECT_EQ(pwgdi::TextFontOfDC(other), temp);
  // Deletion succeeds although the font is still selected. The handle stops being a font at once,
  // and the context must go on measuring with the system font rather than a dead handle.
  EXPECT_TRUE(DeleteObject(temp));
  EXPECT_FALSE(pwfonts::IsFont(temp));
  EXPECT_EQ(pwgdi::TextFontOfDC(other), GetStockObject(SYSTEM_FONT));
  SIZE size{};
  EXPECT_TRUE(GetTextExtentPoint32W(other, u"a", 1, &size));
  EXPECT_GT(size.cx, 0);
  DeleteDC(other);
}

// What a recording context hands its recorder for text.
struct TextRecorder : pwgdi::DCRecorder {
  std::vector<std::vector<int32_t>> args;
  std::vector<std::u16string> texts;
  std::vector<std::vector<INT>> dxs;
  void Record(HDC, pwgdi::GdiCall call, const int32_t* a, int count, const void* data,
              size_t bytes) override {
    if (call != pwgdi::GdiCall::ExtTextOut) return;
    args.emplace_back(a, a + count);
    const int n = a[7];
    texts.emplace_back(static_cast<const char16_t*>(data), size_t(n));
    EXPECT_EQ(bytes, size_t(n) * 6);
    std::vector<INT> dx(static_cast<size_t>(n));
    // Copied bytewise because the advances start at offset 2 * n, which is not a multiple of 4
    // when n is odd.
    std::memcpy(dx.data(), static_cast<const uint8_t*>(data) + n * 2, size_t(n) * 4);
    dxs.push_back(dx);
  }
};

TEST(GdiTextRecording, TextIsRecordedInWideForm) {
  auto recorder = std::make_unique<TextRecorder>();
  // The raw pointer is taken before ownership moves to the context. It is valid only until
  // DeleteDC.
  TextRecorder* rec = recorder.get();
  HDC dc = pwgdi::CreateRecordingDC(std::move(recorder));
  HFONT jp = pwfonts::CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                                  u"ＭＳ Ｐゴシック");
  HGDIOBJ old = SelectObject(dc, jp);
  const QByteArray bytes = pwcodepage::FromUnicode(932, u"表a");
  EXPECT_TRUE(TextOutA(dc, 3, 4, bytes.constData(), int(bytes.size())));
  RECT r{1, 2, 30, 40};
  const INT dx[] = {7, 8};
  EXPECT_TRUE(ExtTextOutW(dc, 5, 6, ETO_CLIPPED, &r, u"xy", 2, dx));
  ASSERT_EQ(rec->texts.size(), 2u);
  EXPECT_EQ(rec->texts[0], u"表a");
  EXPECT_EQ(rec->args[0], (std::vector<int32_t>{3, 4, 0, 0, 0, 0, 0, 2, 0}));
  EXPECT_EQ(rec->texts[1], u"xy");
  EXPECT_EQ(rec->args[1], (std::vector<int32_t>{5, 6, int32_t(ETO_CLIPPED), 1, 2, 30, 40, 2, 1}));
  EXPECT_EQ(rec->dxs[1], (std::vector<INT>{7, 8}));
  // Laid-out advances go with text drawn without them, the character extra included.
  SIZE one{};
  GetTextExtentPoint32W(dc, u"x", 1, &one);
  SetTextCharacterExtra(dc, 3);
  // Three units but two characters: the letter and a surrogate pair. The whole advance of the
  // pair, extra included, goes to its first half, so a player that adds up units arrives at the
  // right width.
  EXPECT_TRUE(TextOutW(dc, 0, 0, u"x\U0001D400", 3));
  ASSERT_EQ(rec->dxs.size(), 3u);
  EXPECT_EQ(rec->dxs[2][0], one.cx + 3);
  EXPECT_GT(rec->dxs[2][1], 3);
  EXPECT_EQ(rec->dxs[2][2], 0);  // the second half of the pair
  EXPECT_EQ(rec->args[2][8], 0);
  SelectObject(dc, old);
  DeleteObject(jp);
  DeleteDC(dc);
}

}  // namespace

namespace {

// Formatted text: where the lines go, seen through a recording context, and pixels on a canvas.
class DrawTextTest : public GdiText {
 protected:
  // The base part has to run first, because it creates the font that the recording context shares.
  void SetUp() override {
    GdiText::SetUp();
    auto r = std::make_unique<TextRecorder>();
    rec = r.get();
    rdc = pwgdi::CreateRecordingDC(std::move(r));
    SelectObject(rdc, font);
    GetTextMetricsW(c.dc, &tm);
  }
  void TearDown() override {
    // The shared font is released from this context before the base TearDown deletes it.
    SelectObject(rdc, GetStockObject(SYSTEM_FONT));
    DeleteDC(rdc);
    GdiText::TearDown();
  }
  // Clears earlier entries, so indices count from this call. The rectangle is passed by value, so
  // changes made to it do not reach the caller. A length of -1 means that the string is
  // null-terminated.
  int Recorded(const char16_t* s, RECT r, UINT format) {
    rec->args.clear();
    rec->texts.clear();
    return DrawTextW(rdc, reinterpret_cast<const WCHAR*>(s), -1, &r, format);
  }
  TextRecorder* rec = nullptr;
  HDC rdc = 0;
  TEXTMETRICW tm{};
};

TEST_F(DrawTextTest, SingleLinePlacement) {
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, RGB(255, 0, 0));
  const SIZE s = Extent(kText);
  // The rectangle is 200 by 60 at (10, 10). The answer is the distance from its top to the bottom
  // of the text: the text height at the top, the full 60 at the bottom, and the offset plus the
  // text height when centred.
  const struct {
    UINT format;
    int x, y, answer;
  } cases[] = {
      {DT_LEFT | DT_TOP, 10, 10, s.cy},
      {DT_CENTER | DT_VCENTER, 10 + (200 - s.cx) / 2, 10 + (60 - s.cy) / 2, (60 - s.cy) / 2 + s.cy},
      {DT_RIGHT | DT_BOTTOM, 210 - s.cx, 70 - s.cy, 60},
  };
  for (const auto& k : cases) {
    Clear();
    RECT r{10, 10, 210, 70};
    EXPECT_EQ(
        DrawTextW(c.dc, reinterpret_cast<const WCHAR*>(kText), 3, &r, k.format | DT_SINGLELINE),
        k.answer)
        << k.format;
    EXPECT_EQ(Painted(), QRect(k.x, k.y, s.cx, s.cy)) << k.format;
  }
  EXPECT_EQ(GetTextAlign(c.dc), TA_LEFT | TA_TOP);  // restored
}

TEST_F(DrawTextTest, LinesBreaksAndTheNeededRectangle) {
  const SIZE two = Extent(u"aaa bbb"), three = Extent(u"aaa bbb ccc");
  // Two pixels wider than the first two words, so the third has to wrap. Calculating then shrinks
  // the right edge to the widest line, 5 + two.cx, and sets the bottom to the height of two lines.
  RECT r{5, 5, 5 + two.cx + 2, 500};
  EXPECT_EQ(DrawTextW(c.dc, reinterpret_cast<const WCHAR*>(u"aaa bbb ccc"), -1, &r,
                      DT_WORDBREAK | DT_CALCRECT),
            2 * tm.tmHeight);
  EXPECT_EQ(r.right, 5 + two.cx);
  EXPECT_EQ(r.bottom, 5 + 2 * tm.tmHeight);
  // A line that fits exactly must not wrap: the width here equals the extent of the whole string.
  RECT wide{5, 5, 5 + three.cx, 500};
  EXPECT_EQ(DrawTextW(c.dc, reinterpret_cast<const WCHAR*>(u"aaa bbb ccc"), -1, &wide,
                      DT_WORDBREAK | DT_CALCRECT),
            tm.tmHeight);
  // Hard breaks, with and without word breaking; a single line keeps them as text.
  Recorded(u"one\r\ntwo\nthree", RECT{0, 0, 300, 300}, DT_LEFT);
  ASSERT_EQ(rec->texts.size(), 3u);
  EXPECT_EQ(rec->texts[2], u"three");
  EXPECT_EQ(rec->args[2][1], 2 * tm.tmHeight);
  Recorded(u"aaa bbb ccc", RECT{0, 0, two.cx + 2, 300}, DT_WORDBREAK);
  ASSERT_EQ(rec->texts.size(), 2u);
  // The space at which the line breaks belongs to neither line.
  EXPECT_EQ(rec->texts[0], u"aaa bbb");
  EXPECT_EQ(rec->texts[1], u"ccc");
  // A word wider than the rectangle stands on its own line.
  Recorded(u"a wordwiderthanthebox b", RECT{0, 0, 30, 300}, DT_WORDBREAK);
  ASSERT_EQ(rec->texts.size(), 3u);
  EXPECT_EQ(rec->texts[1], u"wordwiderthanthebox");
  // Japanese text breaks between its characters.
  Recorded(u"日本語日本語日本語日本語", RECT{0, 0, 60, 300}, DT_WORDBREAK);
  EXPECT_GT(rec->texts.size(), 2u);
}

TEST_F(DrawTextTest, PrefixesAndTabs) {
  Recorded(u"&File && more", RECT{0, 0, 300, 100}, DT_SINGLELINE);
  ASSERT_EQ(rec->texts.size(), 1u);
  EXPECT_EQ(rec->texts[0], u"File & more");
  Recorded(u"&File", RECT{0, 0, 300, 100}, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(rec->texts[0], u"&File");
  // The marked character is underlined just below the baseline.
  SetBkMode(c.dc, TRANSPARENT);
  RECT r{10, 10, 200, 60};
  DrawTextW(c.dc, reinterpret_cast<const WCHAR*>(u"&File"), -1, &r, DT_SINGLELINE);
  const int f = Extent(u"F").cx;
  // The mark is drawn as wide as the character F, one row below the baseline row. The next check,
  // past its end, makes sure that the rest of the word is not underlined.
  for (int x = 10; x < 10 + f; ++x) EXPECT_EQ(c.At(x, 10 + tm.tmAscent + 1), 0u) << x;
  EXPECT_EQ(c.At(10 + f + 1, 10 + tm.tmAscent + 1), 0xFFFFFFu);
  Clear();
  DrawTextW(c.dc, reinterpret_cast<const WCHAR*>(u"&File"), -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
  for (int x = 10; x < 10 + f; ++x) ASSERT_EQ(c.At(x, 10 + tm.tmAscent + 1), 0xFFFFFFu) << x;

  Recorded(u"a\tb", RECT{3, 0, 400, 100}, DT_SINGLELINE | DT_EXPANDTABS);
  ASSERT_EQ(rec->texts.size(), 2u);
  // A tab splits the line into two output calls. The stops are counted from the left edge of the
  // rectangle, by default every 8 average character widths. With DT_TABSTOP the second byte of the
  // format gives the number, here 4.
  EXPECT_EQ(rec->args[1][0], 3 + 8 * tm.tmAveCharWidth);
  Recorded(u"a\tb", RECT{3, 0, 400, 100}, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
  EXPECT_EQ(rec->args[1][0], 3 + 4 * tm.tmAveCharWidth);
}

TEST_F(DrawTextTest, EllipsesAndClipping) {
  const int width = Extent(u"Hello").cx;
  Recorded(u"Hello world, longer", RECT{0, 0, width, 100}, DT_SINGLELINE | DT_END_ELLIPSIS);
  ASSERT_EQ(rec->texts.size(), 1u);
  const std::u16string shortened = rec->texts[0];
  EXPECT_EQ(shortened.substr(shortened.size() - 3), u"...");
  // The dots are part of what has to fit, so more of the text is given up than the overflow alone.
  EXPECT_LE(Extent(shortened.c_str()).cx, width);
  Recorded(u"Hi", RECT{0, 0, width, 100}, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_EQ(rec->texts[0], u"Hi");  // what fits stays whole

  const int path = Extent(u"C:\\...\\file.txt").cx;
  Recorded(u"C:\\folder\\deeper\\file.txt", RECT{0, 0, path + 1, 100},
           DT_SINGLELINE | DT_PATH_ELLIPSIS);
  ASSERT_EQ(rec->texts.size(), 1u);
  // The path form shortens the middle and keeps the drive and the file name. The rectangle is one
  // pixel wider than this result, too narrow for the full path.
  EXPECT_EQ(rec->texts[0], u"C:\\...\\file.txt");

  // Clipped to the rectangle unless told otherwise.
  SetBkMode(c.dc, TRANSPARENT);
  RECT r{10, 10, 30, 60};
  DrawTextW(c.dc, reinterpret_cast<const WCHAR*>(kText), 3, &r, DT_SINGLELINE);
  EXPECT_TRUE(QRect(10, 10, 20, 50).contains(Ink()));
  Clear();
  DrawTextW(c.dc, reinterpret_cast<const WCHAR*>(kText), 3, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(Ink().right(), 30);
  EXPECT_EQ(DrawTextW(c.dc, nullptr, 3, &r, 0), 0);
  EXPECT_EQ(DrawTextW(c.dc, reinterpret_cast<const WCHAR*>(kText), 3, nullptr, 0), 0);
}

TEST_F(DrawTextTest, MarginsAndTabLengthOfTheExtendedForm) {
  // After the size come a tab length of 2, a left margin of 7, a right margin of 5 and the output
  // count. Tab stops start at the left margin, so the letter after the tab lands at 7 plus two
  // average widths.
  DRAWTEXTPARAMS p{sizeof p, 2, 7, 5, 0};
  WCHAR text[] = {u'a', u'\t', u'b', 0};
  rec->args.clear();
  RECT r{0, 0, 300, 100};
  DrawTextExW(rdc, text, -1, &r, DT_SINGLELINE | DT_EXPANDTABS, &p);
  ASSERT_EQ(rec->args.size(), 2u);
  EXPECT_EQ(rec->args[0][0], 7);
  EXPECT_EQ(rec->args[1][0], 7 + 2 * tm.tmAveCharWidth);
  EXPECT_EQ(p.uiLengthDrawn, 3u);
  rec->args.clear();
  DrawTextExW(rdc, text, 1, &r, DT_SINGLELINE | DT_RIGHT, &p);
  // Right alignment works against the margin: 300 - 5 = 295 is where the text ends.
  EXPECT_EQ(rec->args[0][0], 295 - Extent(u"a").cx);
  // A size field of 0 does not describe a valid structure, so the call draws nothing and returns
  // 0.
  DRAWTEXTPARAMS bad{0, 0, 0, 0, 0};
  EXPECT_EQ(DrawTextExW(rdc, text, -1, &r, 0, &bad), 0);
}

}  // namespace
