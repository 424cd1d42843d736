/*
 * Checks how a logical font becomes a QFont, and the metrics, extents and character widths
 * measured through font handles. Logical builds the request, CreateFontIndirectW turns it into a
 * handle, and the measuring calls take that handle until DeleteFont ends it. Faces are asked for
 * by their Windows names, so the family results rest on the installed substitutes.
 */
#include <gtest/gtest.h>

#include <QFontInfo>

#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"

namespace {

using namespace pwfonts;

LOGFONTW Logical(const char16_t* face, LONG height, LONG weight = FW_NORMAL, BYTE charSet = DEFAULT_CHARSET) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = charSet;
  SetFaceName(lf, QString::fromUtf16(face));
  return lf;
}

// Compares the number of live fonts before and after each test. A test here must therefore delete
// every handle it makes, or it fails in TearDown.
class FontObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { live_ = LiveFonts(); }
  void TearDown() override { EXPECT_EQ(LiveFonts(), live_); }
  size_t live_ = 0;
};

TEST_F(FontObjectTest, LogicalFontToQFont) {
  LOGFONTW lf = Logical(u"Arial", -16, FW_BOLD);
  lf.lfItalic = 1;
  lf.lfUnderline = 1;
  lf.lfStrikeOut = 1;
  QFont f = QFontForLogFont(lf);
  EXPECT_EQ(f.pixelSize(), 16);
  EXPECT_EQ(f.weight(), QFont::Bold);
  EXPECT_TRUE(f.italic());
  EXPECT_TRUE(f.underline());
  EXPECT_TRUE(f.strikeOut());
  // Kerning stays off so that a text's width is the plain sum of its advances, which the extents
  // test relies on.
  EXPECT_FALSE(f.kerning());

  // A weight of "don't care" becomes normal, not the thinnest weight.
  EXPECT_EQ(QFontForLogFont(Logical(u"Arial", -12, FW_DONTCARE)).weight(), QFont::Normal);
  EXPECT_EQ(QFontForLogFont(Logical(u"Arial", 0)).pixelSize(), 16);  // the default size

  // An empty or unknown face takes the default of its character set and pitch.
  EXPECT_EQ(QFontInfo(QFontForLogFont(Logical(u"", -12, FW_NORMAL, SHIFTJIS_CHARSET))).family(),
            QString("Noto Sans CJK JP"));
  LOGFONTW roman = Logical(u"No Such Face", -12, FW_NORMAL, ANSI_CHARSET);
  // The family bits choose the default when the face is unknown: FF_ROMAN leads to the serif font.
  roman.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
  EXPECT_EQ(QFontInfo(QFontForLogFont(roman)).family(), QString("Liberation Serif"));
}

TEST_F(FontObjectTest, PositiveHeightIsTheCell) {
  // A positive height covers ascent and descent together, so the em comes out smaller than 30 and
  // the difference shows as internal leading. The tolerance of 1 leaves room for rounding to whole
  // pixels.
  const LOGFONTW lf = Logical(u"Arial", 30);
  const HFONT cell = CreateFontIndirectW(&lf);
  TEXTMETRICW tm;
  ASSERT_TRUE(GetFontTextMetrics(cell, &tm));
  EXPECT_NEAR(tm.tmHeight, 30, 1);
  EXPECT_GT(tm.tmInternalLeading, 0);
  DeleteFont(cell);
}

TEST_F(FontObjectTest, TextMetrics) {
  // Proportional faces carry TMPF_FIXED_PITCH and the two monospaced ones lack it, as Win32 gives
  // that bit the reverse of its name's meaning.
  const struct {
    const char16_t* face;
    BYTE charSet;
    BYTE pitchAndFamily;  // of the metric record
  } table[] = {
      {u"Arial", ANSI_CHARSET, FF_SWISS | TMPF_VECTOR | TMPF_TRUETYPE | TMPF_FIXED_PITCH},
      {u"ＭＳ Ｐゴシック", SHIFTJIS_CHARSET, FF_SWISS | TMPF_VECTOR | TMPF_TRUETYPE | TMPF_FIXED_PITCH},
      {u"ＭＳ ゴシック", SHIFTJIS_CHARSET, FF_MODERN | TMPF_VECTOR | TMPF_TRUETYPE},
      {u"Courier New", ANSI_CHARSET, FF_MODERN | TMPF_VECTOR | TMPF_TRUETYPE},
      {u"Times New Roman", ANSI_CHARSET, FF_ROMAN | TMPF_VECTOR | TMPF_TRUETYPE | TMPF_FIXED_PITCH},
  };
  for (const auto& row : table) {
    const LOGFONTW lf = Logical(row.face, -16, FW_BOLD);
    const HFONT font = CreateFontIndirectW(&lf);
    ASSERT_NE(font, 0u);
    TEXTMETRICW tm;
    ASSERT_TRUE(GetFontTextMetrics(font, &tm));
    const std::string name = QString::fromUtf16(row.face).toStdString();
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << name;
    // Height -16 fixes the em at 16 pixels, so the leading is whatever the cell adds: a cell of 19
    // would give 3.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 16) << name;
    EXPECT_GE(tm.tmHeight, 16) << name;
    EXPECT_GT(tm.tmAveCharWidth, 0) << name;
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth) << name;
    EXPECT_EQ(tm.tmWeight, FW_BOLD) << name;
    // The request asked for DEFAULT_CHARSET; the metrics must name a real character set suited to
    // the face.
    EXPECT_EQ(tm.tmCharSet, row.charSet) << name;
    EXPECT_EQ(tm.tmPitchAndFamily, row.pitchAndFamily) << name;
    EXPECT_TRUE(DeleteFont(font));
  }
}

TEST_F(FontObjectTest, ExtentsNarrowAndWide) {
  const LOGFONTW lf = Logical(u"ＭＳ Ｐゴシック", -16);
  const HFONT font = CreateFontIndirectW(&lf);
  TEXTMETRICW tm;
  ASSERT_TRUE(GetFontTextMetrics(font, &tm));
  SIZE wide{}, narrow{};
  ASSERT_TRUE(GetFontTextExtentW(font, u"グラフAb", 5, &wide));
  // The wide call counts UTF-16 units, the narrow one bytes. Three kana and two letters are 5
  // units but 3 * 2 + 2 = 8 bytes in code page 932, and both must measure the same.
  const QByteArray sjis = pwcodepage::FromUnicode(932, u"グラフAb");
  ASSERT_TRUE(GetFontTextExtentA(font, sjis.constData(), int(sjis.size()), &narrow));
  EXPECT_EQ(narrow.cx, wide.cx);
  EXPECT_EQ(wide.cy, tm.tmHeight);
  // The range includes both ends, so 'A' to 'B' fills two entries and widths[0] belongs to 'A'.
  INT widths[2];
  ASSERT_TRUE(GetFontCharWidthW(font, 'A', 'B', widths));
  INT b;
  ASSERT_TRUE(GetFontCharWidthW(font, 'b', 'b', &b));
  SIZE ab{};
  ASSERT_TRUE(GetFontTextExtentW(font, u"Ab", 2, &ab));
  EXPECT_EQ(ab.cx, widths[0] + b);  // whole advances summed
  SIZE empty{};
  ASSERT_TRUE(GetFontTextExtentW(font, u"", 0, &empty));
  // Empty text has no width but keeps the full line height.
  EXPECT_EQ(empty.cx, 0);
  EXPECT_EQ(empty.cy, tm.tmHeight);
  EXPECT_EQ(NarrowTextForFont(font, sjis.constData(), int(sjis.size())), QStringView(u"グラフAb").toString());
  // A null text with a count above zero is refused, not measured as empty.
  EXPECT_FALSE(GetFontTextExtentW(font, nullptr, 3, &empty));
  DeleteFont(font);

  // A fixed-pitch face gives every character the same advance.
  const LOGFONTW mono = Logical(u"Courier New", -20);
  const HFONT courier = CreateFontIndirectW(&mono);
  INT w[3];
  ASSERT_TRUE(GetFontCharWidthW(courier, 'i', 'k', w));
  EXPECT_EQ(w[0], w[1]);
  EXPECT_EQ(w[1], w[2]);
  DeleteFont(courier);
}

TEST_F(FontObjectTest, ObjectsAndBadIds) {
  const HFONT font = CreateFontW(-12, 0, -900, -900, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 34,
                                 u"@ＭＳ Ｐゴシック");
  ASSERT_TRUE(IsFont(font));
  LOGFONTW back{};
  ASSERT_TRUE(GetFontLogFont(font, &back));
  EXPECT_EQ(back.lfEscapement, -900);
  EXPECT_EQ(back.lfPitchAndFamily, 34);
  // The leading @ stays in the stored face name, although it plays no part in finding the family.
  EXPECT_EQ(FaceName(back), QStringView(u"@ＭＳ Ｐゴシック").toString());
  ASSERT_NE(QFontOf(font), nullptr);
  EXPECT_EQ(QFontOf(font)->pixelSize(), 12);
  EXPECT_TRUE(DeleteFont(font));
  // A handle dies once: the second delete reports failure, and the calls after it must refuse the
  // stale handle.
  EXPECT_FALSE(DeleteFont(font));
  EXPECT_FALSE(IsFont(font));
  TEXTMETRICW tm;
  EXPECT_FALSE(GetFontTextMetrics(font, &tm));
  EXPECT_EQ(QFontOf(0), nullptr);
  EXPECT_EQ(CreateFontIndirectW(nullptr), 0u);

  // A face longer than the record's 31 characters is cut.
  LOGFONTW lf{};
  // Of the 40 characters 31 are kept, and the last of the 32 places holds the terminating zero.
  SetFaceName(lf, QString(40, u'x'));
  EXPECT_EQ(FaceName(lf).size(), 31);
  EXPECT_EQ(lf.lfFaceName[31], 0);
}

TEST(FontCharsetTest, CodePageOfCharset) {
  // The default character set counts as Japanese here, whatever the system's own code page is.
  EXPECT_EQ(CodePageOfCharset(DEFAULT_CHARSET), 932u);
  EXPECT_EQ(CodePageOfCharset(SHIFTJIS_CHARSET), 932u);
  EXPECT_EQ(CodePageOfCharset(ANSI_CHARSET), 1252u);
  EXPECT_EQ(CodePageOfCharset(SYMBOL_CHARSET), 42u);
  EXPECT_EQ(CodePageOfCharset(MAC_CHARSET), 10001u);
  EXPECT_EQ(CodePageOfCharset(RUSSIAN_CHARSET), 1251u);
}

}  // namespace
