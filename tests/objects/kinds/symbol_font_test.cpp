// The program's own symbol font on the screen: its markers drawn by the symbol kind sit on their
// points, and its glyphs are each a different marker centred on its box.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPainterPath>
#include <QRawFont>

#include <cstring>
#include <set>
#include <vector>

#include "chart/element_defaults.h"
#include "core/font_services.h"
#include "objects/kinds/symbol_series.h"
#include "objects/object_list.h"
#include "platform/fonts/fonts.h"
#include "platform/fonts/program_fonts.h"
#include "tests/objects/kinds/shape_fixture.h"
#include "tests/support/least_forms.h"

namespace {

using pwtest::kPx;
using pwtest::PxPt;

TEST(ProgramSymbolFont, EveryCodeIsADistinctMarkerCentredOnItsAdvanceAndLineBox) {
  ASSERT_TRUE(pwfonts::AddProgramFonts());
  const QRawFont raw(pwfonts::ProgramSymbolFontFile(), 1000);
  ASSERT_TRUE(raw.isValid());
  EXPECT_EQ(raw.familyName(), QStringLiteral("VexaSymbol"));
  EXPECT_DOUBLE_EQ(raw.ascent(), 1000);
  EXPECT_DOUBLE_EQ(raw.descent(), 0);
  std::set<QString> shapes;
  for (char32_t code = 33; code < 112; ++code) {
    SCOPED_TRACE(int(code));
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(char16_t(code))));
    ASSERT_EQ(glyphs.size(), 1);
    ASSERT_NE(glyphs[0], 0u) << "a glyph, not the missing one";
    // Text in the symbol character set asks for the same glyph at U+F000 + code.
    EXPECT_EQ(raw.glyphIndexesForString(QString(QChar(char16_t(0xF000 + code)))), glyphs);
    const QPainterPath path = raw.pathForGlyph(glyphs[0]);
    const QRectF box = path.boundingRect();
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR(raw.advancesForGlyphIndexes(glyphs).value(0).x(), 1000, 0.5);
    // y grows downward from the baseline: the line box's centre is 500 above it.
    EXPECT_NEAR(box.center().x(), 500, 2);
    EXPECT_NEAR(box.center().y(), -500, 2);
    EXPECT_LE(box.width(), 900);
    EXPECT_LE(box.height(), 900);
    QString key;
    for (int i = 0; i < path.elementCount(); ++i)
      key += QString::asprintf("%d %.0f %.0f;", int(path.elementAt(i).type), path.elementAt(i).x, path.elementAt(i).y);
    shapes.insert(key);
  }
  EXPECT_EQ(shapes.size(), 112u - 33u) << "every code a marker of its own";
  EXPECT_TRUE(raw.pathForGlyph(raw.glyphIndexesForString(QStringLiteral(" ")).value(0)).isEmpty());
}

TEST(ProgramSymbolFont, TheScreenDrawsItAsItselfNotASubstitute) {
  const pwfonts::FontFamily* family = pwfonts::FindFontFamily(QStringLiteral("VexaSymbol"));
  ASSERT_NE(family, nullptr);
  EXPECT_FALSE(family->alias);
  EXPECT_EQ(pwfonts::ResolveFontFamily(QStringLiteral("VexaSymbol")), QStringLiteral("VexaSymbol"));
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("VexaSymbol"))).family(), QStringLiteral("VexaSymbol"));
  {
    // The program's font manager answers no name before its font map has arrived; the Toolbox's
    // font list has the face from the start.
    const pwtest::LeastFontManager toolboxFonts;
    EXPECT_GT(GetFontNumberForName(u"VexaSymbol"), 0);
  }
  // So the charts' default symbols are characters of it, not pictographs standing in.
  EXPECT_FALSE(SymbolFontMissing());
}

class SymbolFontKind : public pwtest::ShapeFixture {
 protected:
  // The red ink within 30 pixels of p.
  QRect InkAround(QPoint p) const {
    QRect box;
    for (int y = p.y() - 30; y <= p.y() + 30; ++y)
      for (int x = p.x() - 30; x <= p.x() + 30; ++x) {
        const QColor c = image_.pixelColor(x, y);
        if (c.red() > 128 && c.green() < 128 && c.blue() < 128) box |= QRect(x, y, 1, 1);
      }
    return box;
  }
  int16_t DrawSymbol(QPoint at, char16_t code, int8_t size) {
    TextStyle s{};
    s.font = GetFontNumberForName(u"VexaSymbol");
    s.size = size;
    s.color = pwtest::kRed;
    s.styleWord8 = int16_t(code);
    ObjectRecord r{};
    r.kind = kKindSymbol;
    r.origin = PxPt(at.y(), at.x());
    std::memcpy(r.attributes, &s, sizeof s);
    return SymbolObjectProc(kObjMsgDraw, port_, &r);
  }
};

// A filled square, circle and triangle, an open circle and a cross: each one's ink is centred on
// its point, at about the size asked; codes from 112 draw nothing in this font.
TEST_F(SymbolFontKind, AMarkerSitsOnItsPoint) {
  struct Case {
    char16_t code;
    int8_t size;
    bool ink;
  } cases[] = {{u'B', 24, true}, {u'J', 24, true}, {u'H', 18, true}, {u'1', 12, true},
               {u'7', 24, true}, {u'p', 24, false}, {char16_t(0xD0), 24, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int(c.code));
    image_.fill(Qt::white);
    const QPoint at(100, 80);
    EXPECT_EQ(DrawSymbol(at, c.code, c.size), 1);
    const QRect ink = InkAround(at);
    if (!c.ink) {
      EXPECT_TRUE(ink.isEmpty());
      continue;
    }
    ASSERT_FALSE(ink.isEmpty());
    const double px = c.size * 96.0 / 72.0;  // the em in pixels
    // Pixel (x, y) covers x to x + 1: the point is a pixel's corner. The text's baseline snaps to
    // a whole pixel, hence the pixel and a half.
    EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, at.x(), 1.5);
    EXPECT_NEAR((ink.top() + ink.bottom() + 1) / 2.0, at.y(), 1.5);
    EXPECT_GT(ink.width(), px * 0.5);
    EXPECT_LT(ink.width(), px);
  }
}

}  // namespace
