/*
 * Checks the font manager from measuring to drawing: a port's font settings or a text style become
 * a LOGFONTW, the font made from it is measured, and the measurements land in width tables that
 * equal fonts share. The tables, the font map, the render flags and the screen resolution are
 * state of the whole process, so tests start from the fixture's empty map and tables and put back
 * what they change. Font setters act on the current port, which therefore has to be chosen first.
 * Tests that look fonts up by name build the map beforehand.
 */
#include "text/fonts/font_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/render_flags.h"
#include "core/utilities.h"
#include "core/screen_dpi.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "tests/support/packed.h"
#include "tests/text/font_fixture.h"
#include "tests/toolbox/quickdraw_fixture.h"

namespace {

using fonttest::FontTest;
using fonttest::NumberOf;

int32_t WidthAt(uint32_t tableSlot, int code) {
  Handle table = pwbytes::FromSlot<char*>(tableSlot);
  return int32_t(pwbytes::GetU32LE(*table + 4 * code));
}

// The word carries the character set in its low byte and pitch and family in its high byte. The
// record's field is signed, hence the cast here and the casts back to uint16_t where it is
// compared.
TextStyle Style(int16_t font, int8_t size, uint8_t face = 0, uint16_t word = 0) {
  TextStyle s{};
  s.font = font;
  s.size = size;
  s.face = face;
  s.styleKey = int16_t(word);
  return s;
}

class FontManagerTest : public FontTest {
 protected:
  // Render flags outlive a test, so they are cleared before the shared teardown; otherwise the
  // zoom cases would change the heights later tests get.
  void TearDown() override {
    GetRenderFlags() = RenderFlags{};
    FontTest::TearDown();
  }
  FontInfoRecord Info(GrafPtr port, uint16_t word) {
    FontInfoRecord info{};
    EXPECT_EQ(GetFontInfoForPort(&info, word, port), 1);
    return info;
  }
  static PWWinFontMgr& Mgr() { return TheFontManager(); }
};

TEST_F(FontManagerTest, WidthTablesAreSharedByEqualFonts) {
  GrafPtr other = NewPort();
  struct Setting {
    int16_t font, size, face;
    uint16_t word;
  };
  const Setting base{kArialFontNumber, 12, 0, 0};
  const struct {
    Setting second;
    bool shared;
  } cases[] = {
      {base, true},
      {{kArialFontNumber, 12, 0, 0x0080}, false},  // another character set
      {{kArialFontNumber, 12, 1, 0}, false},       // bold
      {{kArialFontNumber, 14, 0, 0}, false},
      {{kSystemFontNumber, 12, 0, 0}, false},
  };
  for (const auto& c : cases) {
    // Starting each case without tables makes the count below speak for this pair alone: 1 if the
    // second request found the first table, 2 if it made its own.
    DisposeFontTables();
    pwml_MacSetPort(port_);
    const FontInfoRecord first = Info(port_, base.word);
    // The setters take no port, so the other port must be current before they run. All three
    // values are set each time because the port still holds those of the previous case.
    pwml_MacSetPort(other);
    pwml_TextFont(c.second.font);
    pwml_TextSize(c.second.size);
    pwml_TextFace(c.second.face);
    const FontInfoRecord second = Info(other, c.second.word);
    EXPECT_EQ(first.widthTable == second.widthTable, c.shared) << c.second.word << " " << c.second.face;
    EXPECT_EQ(Mgr().WidthTableCount(), c.shared ? 1u : 2u);
  }
}

TEST_F(FontManagerTest, WidthTableContents) {
  const FontInfoRecord info = Info(nullptr, 0);
  Handle table = pwbytes::FromSlot<char*>(info.widthTable);
  ASSERT_EQ(pwml_GetHandleSize(table), kWidthTableSize);
  EXPECT_EQ(pwbytes::GetI16LE(*table + kWidthTableFontNumber), kArialFontNumber);
  EXPECT_EQ(pwbytes::GetU16LE(*table + kWidthTableVOutput), 256);
  EXPECT_EQ(pwbytes::GetU16LE(*table + kWidthTableHOutput), 256);
  WidthTableEntry* entry = nullptr;
  LOGFONTW lf{};
  const HFONT portFont = HFONT(uintptr_t(pwml_GetPortHFONT(port_)));
  ASSERT_TRUE(pwfonts::GetFontLogFont(portFont, &lf));
  TEXTMETRICW tm{};
  ASSERT_TRUE(pwfonts::GetFontTextMetrics(portFont, &tm));
  INT w = 0;
  ASSERT_TRUE(pwfonts::GetFontCharWidthW(portFont, 'W', 'W', &w));
  DeleteObject(portFont);
  // The lookup compares font records, so the port's record is first brought to the form the table
  // was filed under: normal weight, and zeros for the character set and pitch, as the word 0
  // passed to Info gave them.
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = 0;
  lf.lfPitchAndFamily = 0;
  ASSERT_TRUE(FindWidthTable(&lf, &entry));
  // SetUp disposed of all tables and Info made one, so the match is the first entry.
  EXPECT_EQ(entry->index, 0);
  // Whole pixels become 16.16 fixed point: an ascent of 11 is stored as 720896.
  EXPECT_EQ(info.ascent, tm.tmAscent << 16);
  EXPECT_EQ(info.descent, tm.tmDescent << 16);
  EXPECT_EQ(info.widMax, tm.tmMaxCharWidth << 16);
  EXPECT_EQ(WidthAt(info.widthTable, 'W'), w << 16);
  EXPECT_GT(w, 0);
}

TEST_F(FontManagerTest, TabIsHalfAnInchInEveryTable) {
  // A name lookup does not build the map and would answer 0 for every name while it is empty.
  BuildFontMapSilently();
  for (const char* name : {"Arial", "System", "Courier New", "DejaVu Serif", "ＭＳ ゴシック"}) {
    const int16_t number = NumberOf(QString::fromUtf8(name));
    // Zero means the name was not found, except for System, which is let through with that number.
    if (!number && std::strcmp(name, "System") != 0) {
      ADD_FAILURE() << name << " not in the font list";
      continue;
    }
    pwml_TextFont(number);
    for (int16_t size : {9, 36}) {
      pwml_TextSize(size);
      // Code 9 is the tab. 48 is half of 96 pixels per inch, and the entry is the same at 9 and 36
      // points, unlike the width of a glyph.
      EXPECT_EQ(WidthAt(Info(nullptr, 0).widthTable, 9), 48 << 16) << name << " " << size;
    }
  }
}

TEST_F(FontManagerTest, ToolboxShutdownLeavesNoTableAndNoHolder) {
  Info(nullptr, 0);
  pwml_TextSize(20);
  // The second size forces a second table. Its handle is kept so that it can be looked at after
  // the shutdown.
  Handle table = pwbytes::FromSlot<char*>(Info(nullptr, 0).widthTable);
  ASSERT_EQ(Mgr().WidthTableCount(), 2u);
  ASSERT_FALSE(ProcessFontMap().empty());
  const int32_t handles = pwml_AllocatedHandleCount();
  ToolboxShutdown();  // the application's reference: the last one
  EXPECT_EQ(Mgr().WidthTableCount(), 0u);
  EXPECT_TRUE(ProcessFontMap().empty());
  // Each of the two tables owned one handle, and the shutdown frees nothing else that is counted.
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles - 2);
  EXPECT_EQ(pwml_GetHandleSize(table), 0);
}

TEST_F(FontManagerTest, LogFontFromTextStyle) {
  BuildFontMapSilently();
  const struct {
    uint8_t face;
    LONG weight;
    BYTE italic, underline, strikeOut;
  } cases[] = {
      {0, FW_NORMAL, 0, 0, 0}, {1, FW_BOLD, 0, 0, 0},  {2, FW_NORMAL, 1, 0, 0},
      {4, FW_NORMAL, 0, 1, 0}, {64, FW_NORMAL, 0, 0, 1}, {2 | 4 | 64 | 1, FW_BOLD, 1, 1, 1},
      {8 | 16 | 32, FW_NORMAL, 0, 0, 0},
  };
  // Face bits 1, 2, 4 and 64 give bold, italic, underline and strike-out; 8, 16 and 32 have no
  // counterpart in the record and must leave it plain. The word 0x2280 splits into character set
  // 0x80 and pitch and family 0x22.
  for (const auto& c : cases) {
    const TextStyle style = Style(kArialFontNumber, 18, c.face, 0x2280);
    LOGFONTW lf;
    ASSERT_TRUE(GetLogFontForText(0, &style, &lf));
    EXPECT_EQ(lf.lfWeight, c.weight) << int(c.face);
    EXPECT_EQ(lf.lfItalic, c.italic) << int(c.face);
    EXPECT_EQ(lf.lfUnderline, c.underline) << int(c.face);
    EXPECT_EQ(lf.lfStrikeOut, c.strikeOut) << int(c.face);
    EXPECT_EQ(lf.lfHeight, -18);
    EXPECT_EQ(lf.lfCharSet, 0x80);
    EXPECT_EQ(lf.lfPitchAndFamily, 0x22);
    EXPECT_EQ(pwfonts::FaceName(lf), "Arial");
  }
  // A number the map lacks fails with a cleared record.
  const TextStyle unknown = Style(int16_t(kFontNumbersEnumerated), 12);
  LOGFONTW lf;
  // Every byte is preset to a nonzero value, so the zeros found afterwards can only come from the
  // failed call.
  std::memset(&lf, 0x7F, sizeof lf);
  EXPECT_FALSE(GetLogFontForText(0, &unknown, &lf));
  EXPECT_EQ(lf.lfHeight, 0);
  EXPECT_EQ(lf.lfFaceName[0], 0);
}

TEST_F(FontManagerTest, LogFontBeforeTheMapHasNoFace) {
  const TextStyle style = Style(kArialFontNumber, 10);
  LOGFONTW lf;
  // The last argument overrides the style's 10 points, giving height -30. This call does not build
  // the map: it succeeds and leaves the face name empty.
  ASSERT_TRUE(Mgr().GetLogFontForText(0, &style, &lf, 30));
  EXPECT_TRUE(ProcessFontMap().empty());
  EXPECT_EQ(lf.lfHeight, -30);
  EXPECT_TRUE(pwfonts::FaceName(lf).isEmpty());
}

TEST_F(FontManagerTest, CharsetAndPitchAreWhatTheFontChose) {
  BuildFontMapSilently();
  const int16_t gothic = NumberOf(QStringLiteral("MS Gothic"));
  ASSERT_NE(gothic, 0);
  TEXTMETRICW tm{};
  for (int16_t font : {kArialFontNumber, gothic}) {
    TextStyle style = Style(font, 12);
    // The call returns the word and also writes it into the style, so the log font made next
    // already asks for the chosen character set. Pitch 0x31 with set 128 would give 0x3180.
    const uint16_t word = GetFontCharsetAndPitchOf(&style);
    EXPECT_EQ(uint16_t(style.styleKey), word);
    LOGFONTW lf;
    ASSERT_TRUE(GetLogFontForText(0, &style, &lf));
    pwfonts::TextMetricsOf(pwfonts::QFontForLogFont(lf), lf, &tm);
    EXPECT_EQ(word, uint16_t(tm.tmPitchAndFamily << 8 | tm.tmCharSet)) << font;
    EXPECT_EQ(word & 0xFF, font == gothic ? SHIFTJIS_CHARSET : ANSI_CHARSET);
  }
  // The core's entry for text font records fills the word at +30.
  TextStyle record = Style(gothic, 12);
  EXPECT_EQ(GetFontCharsetAndPitch(reinterpret_cast<uint8_t*>(&record)) & 0xFF, SHIFTJIS_CHARSET);
  EXPECT_EQ(uint16_t(record.styleKey) & 0xFF, SHIFTJIS_CHARSET);
  // With a given character set only the pitch and family come back.
  TextStyle given = Style(kArialFontNumber, 12);
  const uint8_t pitch = GetFontPitchForCharset(&given, ANSI_CHARSET);
  EXPECT_EQ(pitch, uint8_t(uint16_t(given.styleKey) >> 8));
  EXPECT_EQ(uint16_t(given.styleKey) & 0xFF, ANSI_CHARSET);
  EXPECT_NE(pitch, 0);
}

TEST_F(FontManagerTest, ZoomRulesOfTheTextFont) {
  SetScreenDpiX(96);
  const TextStyle style = Style(kArialFontNumber, 12);
  // The numerator is in the low word and the denominator in the high word, so this is 2/1 and the
  // last case below is 1/3.
  const int32_t twice = 2 | (1 << 16);
  const struct {
    RenderFlags flags;
    int32_t ratio;
    LONG height;
  } cases[] = {
      {{}, kUnitRatio, -12},
      {{true, true, false, true}, kUnitRatio, -12},
      {{true, false, false, false}, twice, -32},   // output: points at the screen's resolution
      {{false, true, false, false}, twice, -24},   // 72 units per inch
      {{false, true, true, false}, twice, -32},    // ... at the device's resolution
      {{false, false, false, false}, twice, -32},
      {{false, false, false, true}, twice, -12},   // PostScript export keeps the points
      {{false, false, false, false}, 1 | (3 << 16), -5},
  };
  // Twice 12 points is 24 at 72 units per inch and 24 x 96 / 72 = 32 at the screen's 96. A third
  // gives 4 points, or 5.33 pixels, cut to 5. The angle is in tenths of a degree and reaches the
  // record unchanged.
  for (const auto& c : cases) {
    GetRenderFlags() = c.flags;
    HFONT font = 0;
    ASSERT_TRUE(Mgr().MakeFontForText(0, &style, &font, c.ratio, 450, -1));
    LOGFONTW lf;
    ASSERT_TRUE(pwfonts::GetFontLogFont(font, &lf));
    EXPECT_EQ(lf.lfHeight, c.height) << c.ratio << c.flags.canvasOutput << c.flags.pointUnitRender;
    EXPECT_EQ(lf.lfEscapement, 450);
  }
  SetScreenDpiX(0);
}

TEST_F(FontManagerTest, CachedFontIsMadeOnlyWhenTheFontChanges) {
  LOGFONTW lf{};
  lf.lfHeight = -12;
  pwfonts::SetFaceName(lf, QStringLiteral("Arial"));
  HFONT first = 0, again = 0, other = 0;
  ASSERT_TRUE(Mgr().SelectCachedFont(0, &lf, &first));
  // An equal record returns the same handle. A different face makes a new font and deletes the old
  // one, so a handle from here is good only until the next change.
  ASSERT_TRUE(Mgr().SelectCachedFont(0, &lf, &again));
  EXPECT_EQ(first, again);
  pwfonts::SetFaceName(lf, QStringLiteral("Courier New"));
  ASSERT_TRUE(Mgr().SelectCachedFont(0, &lf, &other));
  EXPECT_NE(other, first);
  EXPECT_FALSE(pwfonts::IsFont(first));
}

TEST_F(FontManagerTest, RotatedRunFont) {
  WindowRecord* w = AttachWindowRecord(port_);
  const struct {
    int16_t angle;
    LONG escapement;
  } angles[] = {{0, 0}, {90, 2700}, {270, 900}, {45, 3150}};
  // Run angles are whole degrees clockwise, escapements tenths of a degree counterclockwise: 45
  // becomes (360 - 45) x 10 = 3150, while 0 stays 0.
  for (const auto& a : angles) {
    RotatedTextRun run;
    run.angle = a.angle;
    run.word = 0x2280;
    run.face = 64;
    LOGFONTW lf;
    ASSERT_TRUE(Mgr().RotatedRunLogFont(run, port_, &lf));
    EXPECT_EQ(lf.lfEscapement, a.escapement) << a.angle;
    EXPECT_EQ(lf.lfOrientation, a.escapement);
    EXPECT_EQ(lf.lfCharSet, 0x80);
    EXPECT_EQ(lf.lfStrikeOut, 1);
  }
  // A canvas mapping its page onto a frame half its size scales by 0.8 x 0.5: 12 points are
  // 16 pixels, then trunc(0.4 x -16 - 0.5).
  w->mapRectsOn = 1;
  w->mapPageRect = LRect{0, 0, 100 * 256, 200 * 256};
  w->mapDisplayRect = LRect{0, 0, 50 * 256, 100 * 256};
  {
    RotatedTextRun run;
    LOGFONTW lf;
    ASSERT_TRUE(Mgr().RotatedRunLogFont(run, port_, &lf));
    // 0.4 x -16 is -6.4; less 0.5 it is -6.9, which truncates to -6.
    EXPECT_EQ(lf.lfHeight, -6);
  }
  // The mapping is switched off so that the loop below tests the zoom alone. At 1/1000 the height
  // would otherwise round to 0, which GDI takes as a request for its default height.
  w->mapRectsOn = 0;
  // No zoom makes the height's magnitude fall below 2.
  for (int16_t denominator : {2, 20, 1000}) {
    w->zoomNumerator = 1;
    w->zoomDenominator = denominator;
    RotatedTextRun run;
    run.angle = 90;
    LOGFONTW lf;
    ASSERT_TRUE(Mgr().RotatedRunLogFont(run, port_, &lf));
    EXPECT_LE(lf.lfHeight, -2) << denominator;
  }
}

TEST_F(FontManagerTest, RotatedRunDrawsAndAdvancesThePen) {
  // A square world at 72 units per inch on a 72 dpi screen: one point is one pixel.
  SetScreenDpiX(72);
  GrafPtr port = NewPort(Rect{0, 0, 200, 200});
  AttachWindowRecord(port)->resolution = 72;
  pwml_MacSetPort(port);
  pwml_TextFont(kArialFontNumber);
  pwml_TextSize(12);
  RotatedTextRun run;
  run.port = port;
  run.angle = 90;
  run.frame = LRect{0, 0, 200 * 256, 200 * 256};
  // LPoint lists the vertical part first, in 1/256 units: the pen is 60 across and 100 down.
  run.pen = LPoint{100 * 256, 60 * 256};
  auto* world = reinterpret_cast<CGrafPort*>(port);
  qdtest::FillWorld32(world, 0xFFFFFF);
  const char16_t text[] = u"xxWIDE";
  // Start 2 and length 4 skip the two leading letters and draw WIDE.
  DrawRotatedTextRun(false, text, 2, 4, &run);
  // The pen moves as if the run were level: only the ink is turned, so the horizontal part grows
  // and the vertical part stays.
  EXPECT_GT(pwtest::Val(run.pen.h), 60 * 256);
  EXPECT_EQ(pwtest::Val(run.pen.v), 100 * 256);
  // Turned by a quarter, the run stands taller than it is wide.
  int left = 1000, right = -1, top = 1000, bottom = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (qdtest::Pixel32(world, x, y) != 0xFFFFFF) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "nothing drawn";
  EXPECT_GT(bottom - top, right - left);
  // The pen point (60, 100) turned a quarter clockwise about (100, 100) is (100, 60): the run
  // starts there and runs down, inside the frame it was laid out in.
  EXPECT_GE(top, 58);
  EXPECT_LE(bottom, 100);
  // With the next check, this makes the ink's span meet columns 88 to 100, a band one 12-pixel
  // type size wide.
  EXPECT_LE(left, 100);
  EXPECT_GE(right, 88);
  SetScreenDpiX(0);
}

TEST_F(FontManagerTest, PointsTurnClockwiseOnTheScreenAsTheGlyphsDo) {
  const struct {
    POINT point;
    int32_t degrees;
    POINT expected;
  } cases[] = {
      {{110, 100}, 90, {100, 110}},
      {{110, 100}, 180, {90, 100}},
      {{100, 90}, 90, {110, 100}},
      {{107, 100}, 0, {107, 100}},
  };
  for (const auto& c : cases) {
    // The point is turned in place, so each case works on a copy. With y growing downward, a point
    // right of the centre lands below it after a clockwise quarter: (110, 100) becomes (100, 110).
    POINT p = c.point;
    RotatePointAbout(&p, POINT{100, 100}, 0, 1, c.degrees);
    EXPECT_EQ(p.x, c.expected.x) << c.degrees;
    EXPECT_EQ(p.y, c.expected.y) << c.degrees;
  }
}

TEST_F(FontManagerTest, DefaultUIFontNameIsCutToCapacity) {
  char16_t full[32];
  EXPECT_EQ(Mgr().GetDefaultUIFontName(full, 32), 32);
  const QString name = QString::fromUtf16(full);
  ASSERT_GE(name.size(), 3);
  char16_t small[4] = {u'?', u'?', u'?', u'?'};
  // The result is the capacity, not the length, and the capacity includes the closing zero: 4
  // leaves room for three characters.
  EXPECT_EQ(Mgr().GetDefaultUIFontName(small, 4), 4);
  EXPECT_EQ(QString::fromUtf16(small), name.left(3));
}

TEST_F(FontManagerTest, TextWidthsScaleTheTableBySize) {
  const uint8_t ww[] = {'W', 'W'};
  const int32_t one = CharWidthInFont('W', 0);
  const FontInfoRecord info = Info(nullptr, 0);
  // A 16.16 width times the size in 1/256 units keeps eight fraction bits, which the shift drops:
  // 131072 (2.0) x 3072 gives 6144, then 24.
  EXPECT_EQ(one, pwml_FixMul(WidthAt(info.widthTable, 'W'), 12 * 256) >> 8);
  EXPECT_GT(one, 0);
  EXPECT_EQ(BytesWidthInFont(ww, 2), 2 * one);
  EXPECT_EQ(BytesWidthInFont(ww, 0), 0);
  EXPECT_FALSE(CoreFontBusy());
  // Without a font manager there is nothing to measure with.
  SetFontManagerOps(FontManagerOps{});
  EXPECT_EQ(BytesWidthInFont(ww, 2), 0);
}

}  // namespace
