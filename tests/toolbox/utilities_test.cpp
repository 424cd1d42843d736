/*
 * Checks the toolbox helpers that compute on their arguments: rectangles and points, Pascal and C
 * strings, word breaks and fixed-point numbers. Most tests walk a table of inputs with exact
 * results, in which overflow, wrapping, empty input and division by zero have rows or assertions
 * of their own. The small functions at the top build rectangles and Pascal strings in the form the
 * calls take. The tests share no state and need no fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/codepage/codepage.h"
#include "toolbox/pwml.h"

namespace {

// Takes the edges in the order of the Rect fields, top first. pwml_MacSetRect takes left first, so
// its arguments 1, 2, 3, 4 equal R(2, 1, 4, 3).
Rect R(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  return Rect{top, left, bottom, right};
}

::testing::AssertionResult Same(const Rect& got, const Rect& want) {
  if (std::memcmp(&got, &want, sizeof(Rect)) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << got.top << ", " << got.left << ", " << got.bottom << ", " << got.right << ")";
}

// A Pascal string of the given bytes.
std::string P(const std::string& text) { return std::string(1, char(text.size())) + text; }
// The pointer is borrowed from the string and is valid only while that lives. The tests therefore
// keep the result of P in a named string, or use a temporary within a single call expression.
const unsigned char* U(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

TEST(Rectangles, Intersection) {
  struct Case {
    Rect a, b;
    bool overlap;
    Rect dst;
  } cases[] = {
      {R(0, 0, 10, 10), R(10, 0, 20, 10), false, R(0, 0, 0, 0)},  // touching along a side
      {R(0, 0, 10, 10), R(0, 10, 10, 20), false, R(0, 0, 0, 0)},
      {R(0, 0, 10, 10), R(5, 5, 20, 20), true, R(5, 5, 10, 10)},
      {R(5, 5, 20, 20), R(0, 0, 10, 10), true, R(5, 5, 10, 10)},
      {R(0, 0, 10, 10), R(2, 3, 4, 5), true, R(2, 3, 4, 5)},  // one inside the other
      {R(0, 0, 10, 10), R(20, 20, 30, 30), false, R(0, 0, 0, 0)},
      {R(-10, -10, 10, 10), R(0, 8, 2, 6), true, R(0, 8, 2, 6)},  // inverted b, no area
  };
  // The answer cannot be taken from the area of the result. In the last row left is max(-10, 8) =
  // 8 and right is min(10, 6) = 6, yet the call answers true, because each rectangle starts before
  // the other ends: -10 < 6 and 8 < 10.
  for (const Case& c : cases) {
    // The 99s make sure that a destination left unwritten is noticed: without an overlap it must
    // be set to zeros.
    Rect dst = R(99, 99, 99, 99);
    EXPECT_EQ(bool(pwml_SectRect(&c.a, &c.b, &dst)), c.overlap);
    EXPECT_TRUE(Same(dst, c.dst));
    // The next two calls use a source as the destination too. This fails if an edge is written
    // before the edges still needed have been read.
    Rect a = c.a;
    EXPECT_EQ(bool(pwml_SectRect(&a, &c.b, &a)), c.overlap);
    EXPECT_TRUE(Same(a, c.dst)) << "dst is a";
    Rect b = c.b;
    EXPECT_EQ(bool(pwml_SectRect(&c.a, &b, &b)), c.overlap);
    EXPECT_TRUE(Same(b, c.dst)) << "dst is b";
  }
}

TEST(Rectangles, UnionOffsetInsetAndSet) {
  Rect a = R(0, 0, 10, 10), b = R(5, 5, 20, 20), dst{};
  pwml_MacUnionRect(&a, &b, &dst);
  EXPECT_TRUE(Same(dst, R(0, 0, 20, 20)));
  // Empty sources are not treated apart.
  Rect empty = R(30, 30, 30, 30);
  // The least top and left stay 0 and the greatest bottom and right become 30, so a rectangle
  // without area still stretches the union.
  pwml_MacUnionRect(&a, &empty, &a);
  EXPECT_TRUE(Same(a, R(0, 0, 30, 30)));

  Rect r = R(0, 0, 10, 10);
  // An inset larger than half the side crosses the edges, 0 + 6 = 6 and 10 - 6 = 4. The result
  // stays inverted and is not reduced to an empty rectangle.
  pwml_MacInsetRect(&r, 6, 6);
  EXPECT_TRUE(Same(r, R(6, 6, 4, 4)));
  r = R(0, 0, 10, 20);
  // The first amount is horizontal: -2 widens left to -2 and right to 22, while 3 moves top to 3
  // and bottom from 10 to 7.
  pwml_MacInsetRect(&r, -2, 3);
  EXPECT_TRUE(Same(r, R(3, -2, 7, 22)));

  r = R(1, 2, 3, 4);
  pwml_MacOffsetRect(&r, 10, -20);
  EXPECT_TRUE(Same(r, R(-19, 12, -17, 14)));
  r = R(0, 32767, 0, 32767);
  pwml_MacOffsetRect(&r, 1, 0);
  EXPECT_TRUE(Same(r, R(0, -32768, 0, -32768))) << "16-bit wrap";

  pwml_MacSetRect(&r, 1, 2, 3, 4);  // left, top, right, bottom
  EXPECT_TRUE(Same(r, R(2, 1, 4, 3)));
}

TEST(Rectangles, PointInRectIncludesEveryEdge) {
  const Rect r = R(0, 0, 10, 10);
  struct Case {
    int16_t v, h;
    bool inside;
  } cases[] = {{10, 10, true},  {0, 0, true},   {5, 10, true}, {11, 10, false},
               {10, 11, false}, {-1, 5, false}, {5, -1, false}};
  // A point on the bottom or right edge is inside, although pwml_SectRect sees no overlap between
  // rectangles that share such an edge.
  for (const Case& c : cases) {
    Point pt{c.v, c.h};
    EXPECT_EQ(bool(pwml_MacPtInRect(pt, &r)), c.inside) << c.v << "," << c.h;
  }
}

TEST(Rectangles, EqualityAndPoints) {
  Rect a = R(1, 2, 3, 4), b = R(1, 2, 3, 4), c = R(1, 2, 3, 5);
  EXPECT_TRUE(pwml_MacEqualRect(&a, &b));
  EXPECT_FALSE(pwml_MacEqualRect(&a, &c));

  Point p{};
  pwml_SetPt(&p, 7, -3);
  EXPECT_EQ(p.h, 7);
  EXPECT_EQ(p.v, -3);
  // Point holds v before h, while pwml_SetPt takes h first. The sum for v is -3 + 10 = 7; for h it
  // is 7 + 32767 = 32774, which wraps to 32774 - 65536 = -32762.
  pwml_AddPt(Point{int16_t(10), int16_t(32767)}, &p);
  EXPECT_EQ(p.v, 7);
  EXPECT_EQ(p.h, -32762);
  pwml_AddPt(p, nullptr);  // no destination: nothing
}

TEST(Strings, PascalAndCRoundTrip) {
  // 255 is the longest text that a length byte can describe.
  for (size_t n : {size_t(0), size_t(1), size_t(100), size_t(255)}) {
    std::string text(n, 'x');
    for (size_t i = 0; i < n; ++i) text[i] = char('a' + i % 26);
    std::vector<char> buf(text.begin(), text.end());
    // The conversion works in place and moves the text up by one byte to make room for the length.
    // The text and its zero need n + 1 bytes, so one byte is spare.
    buf.resize(n + 2, 0);
    unsigned char* p = pwml_c2pstr(buf.data());
    ASSERT_EQ(static_cast<void*>(p), static_cast<void*>(buf.data()));
    EXPECT_EQ(p[0], n);
    EXPECT_EQ(std::memcmp(p + 1, text.data(), n), 0);
    char* c = pwml_p2cstr(p);
    EXPECT_EQ(std::string(c), text) << n;

    char copy[257];
    // The fill has no zero in it, so a copy that forgets the terminator cannot compare equal.
    std::memset(copy, 'z', sizeof copy);
    const std::string ps = P(text);
    pwml_p2cstrcpy(copy, U(ps));
    EXPECT_EQ(std::string(copy), text);
  }
  std::vector<char> longText(302, 'q');
  longText[300] = 0;
  EXPECT_EQ(pwml_c2pstr(longText.data())[0], 44) << "300 characters, length byte mod 256";
}

TEST(Strings, Equality) {
  struct Case {
    std::string a, b;
    bool caseSensitive;
    bool equal;
    int16_t iuEqual;
  } cases[] = {
      {"Chart", "Charu", true, false, 1},
      {"Chart", "Charu", false, false, 1},
      {"Chart", "cHART", false, true, 1},
      {"Chart", "cHART", true, false, 1},
      {"Chart", "Chart", true, true, 0},
      {"Chart", "Charts", false, false, 1},
      {"", "", true, true, 0},
      {std::string("a\0x", 3), std::string("a\0y", 3), true, true, 1},  // zero ends the compare
      {"\x82\xa0", "\x82\xa1", false, false, 1},
  };
  // The two calls answer in opposite senses: pwml_IUEqualString gives 0 for equal strings and 1
  // for different ones. It also minds case, and it compares the full counted length, so the
  // strings that differ only after the zero are equal to pwml_EqualString and different to it.
  for (const Case& c : cases) {
    const std::string a = P(c.a), b = P(c.b);
    EXPECT_EQ(bool(pwml_EqualString(U(a), U(b), c.caseSensitive, false)), c.equal)
        << c.a << " / " << c.b;
    EXPECT_EQ(pwml_IUEqualString(U(a), U(b)), c.iuEqual) << c.a << " / " << c.b;
  }
}

TEST(Strings, InternationalOrderOnCodePage932) {
  auto sjis = [](const char16_t* text) { return pwcodepage::FromUnicode(932, QStringView(text)); };
  struct Case {
    QByteArray a, b;
    int16_t order, orderIgnoringCase;
  } cases[] = {
      {"abc", "abc", 0, 0},
      {"abc", "ABC", -1, 0},
      {"abc", "abd", -1, -1},
      {"abd", "abc", 1, 1},
      {"ab", "abc", -1, -1},
      {"", "", 0, 0},
      {sjis(u"ａｂｃ"), "abc", 0, 0},            // width ignored
      {sjis(u"あいう"), sjis(u"アイウ"), 0, 0},  // kana type ignored
      {sjis(u"ｱｲｳ"), sjis(u"アイウ"), 0, 0},
      {sjis(u"あいう"), sjis(u"あいえ"), -1, -1},
      {sjis(u"ＡＢＣ"), "abc", 1, 0},
  };
  // Both calls ignore width and kana type, but only pwml_IUMagIDString ignores case. For
  // pwml_IUMagString lower case comes first: abc before ABC gives -1, and wide ABC against narrow
  // abc gives 1 for its case alone.
  for (const Case& c : cases) {
    const int16_t aLen = int16_t(c.a.size()), bLen = int16_t(c.b.size());
    EXPECT_EQ(pwml_IUMagString(c.a.constData(), c.b.constData(), aLen, bLen), c.order)
        << c.a.toStdString() << " / " << c.b.toStdString();
    EXPECT_EQ(pwml_IUMagIDString(c.a.constData(), c.b.constData(), aLen, bLen), c.orderIgnoringCase)
        << c.a.toStdString() << " / " << c.b.toStdString();
  }
  // Lengths are taken as given; any negative one ends at the zero byte.
  EXPECT_EQ(pwml_IUMagString("abcX", "abcY", 3, 3), 0);
  EXPECT_EQ(pwml_IUMagString("abc\0X", "abc", -1, 3), 0);
  EXPECT_EQ(pwml_IUMagString("abc\0X", "abc", -7, -1), 0);
  // The value -2 keeps a failure apart from the orders -1, 0 and 1.
  EXPECT_EQ(pwml_IUMagString(nullptr, "abc", 3, 3), -2) << "the comparison fails";
}

TEST(Strings, WordBreaksAtWhiteSpace) {
  struct Case {
    const char* text;
    int16_t length, offset;
    bool leadingEdge;
    int16_t first, second;
  } cases[] = {
      {"ab cd", 5, 1, true, 0, 2},
      {"ab cd", 5, 4, true, 2, 4},
      {"ab cd", 5, 0, false, 0, 0},  // start -1: stop
      {"ab cd", 5, 3, false, 2, 2},
      {"abcde", 5, 2, true, 0, 4},  // no white space: the last position
      {" bcde", 5, 2, true, 0, 4},  // found at 0 reads as not found
      {"a\tb\nc", 5, 2, true, 1, 3},
      {"a\xa0"
       "b\x85"
       "c",
       5, 2, true, 0, 4},           // high bytes never count
      {"ab cd", 5, 9, true, 2, 4},  // past the end: the backward scan stays in the text
  };
  // A false leadingEdge starts the search one character earlier, so offset 3 starts on the blank
  // at 2 and both ends are 2. The search goes back to a white space or to 0, and forward to a
  // white space or to length - 1. The ends are the places of the white space itself: with a tab at
  // 1 and a newline at 3, a start at 2 gives 1 and 3.
  for (const Case& c : cases) {
    std::string text(c.text, size_t(c.length));
    OffPair off{-1, -1};
    pwml_FindWordBreaks(text.data(), c.length, c.offset, c.leadingEdge, nullptr, &off, 0);
    EXPECT_EQ(off.offFirst, c.first) << c.text << " at " << c.offset;
    EXPECT_EQ(off.offSecond, c.second) << c.text << " at " << c.offset;
  }
  EXPECT_EQ(pwml_StringWidth(U(P("wide"))), 0);
}

TEST(FixedPoint, MultiplyAndDivide) {
  struct Case {
    Fixed a, b, product, quotient;
  } cases[] = {
      {0x00018000, 0x00018000, 0x00024000, 0x00010000},
      {0x00010000, 0x00030000, 0x00030000, 0x5555},
      {-0x00010000, 0x00030000, -0x00030000, -0x5555},
      {0x00020000, 0x00030000, 0x00060000, 0xAAAB},
      {0x00050000, 0x00010000, 0x00050000, 0x00050000},
      {0x00000001, 0x00008000, 0x00000001, 0x00000002},  // 2^-17 rounds away from zero
      {-0x00000001, 0x00008000, -0x00000001, -0x00000002},
      {0x7FFF0000, 0x00020000, Fixed(0x80000000u), 0x3FFF8000},  // product overflows
      {-0x7FFF0000, 0x00020000, Fixed(0x80000000u), -0x3FFF8000},
      {0x7FFF0000, 0x00008000, 0x3FFF8000, Fixed(0x80000000u)},
  };
  // The low 16 bits are the fraction, so 0x00018000 is 1.5 and its square 2.25 is 0x00024000.
  // Results are rounded to the nearest step: 2 / 3 is 43690.67 steps and gives 0xAAAB. An overflow
  // gives 0x80000000 whatever its sign.
  for (const Case& c : cases) {
    EXPECT_EQ(pwml_FixMul(c.a, c.b), c.product) << std::hex << c.a << " * " << c.b;
    EXPECT_EQ(pwml_FixDiv(c.a, c.b), c.quotient) << std::hex << c.a << " / " << c.b;
  }
  // Division by zero does not follow the overflow rule: a zero or positive dividend gives the
  // largest value, and only a negative one gives 0x80000000.
  EXPECT_EQ(pwml_FixDiv(0x00050000, 0), 0x7FFFFFFF);
  EXPECT_EQ(pwml_FixDiv(0, 0), 0x7FFFFFFF);
  EXPECT_EQ(pwml_FixDiv(-1, 0), Fixed(0x80000000u));
  EXPECT_EQ(pwml_FixDiv(0x12345678, 0x00010000), 0x12345678);
}

TEST(FixedPoint, RatioTruncates) {
  struct Case {
    int16_t numer, denom;
    Fixed ratio;
  } cases[] = {
      {1, 3, 0x5555},
      {2, 3, 0xAAAA},
      {-2, 3, -0xAAAA},
      {0, 0, 0x00010000},
      {7, 7, 0x00010000},
      {5, 0, 0x7FFFFFFF},
      {-5, 0, Fixed(0x80000001u)},
      {3, 2, 0x00018000},
      {-32768, 1, Fixed(0x80000000u)},
  };
  // The ratio is cut off, so 2 / 3 is 0xAAAA where pwml_FixDiv gives 0xAAAB. Equal arguments give
  // 1.0 even for 0 / 0, so equality has to be tested before the zero denominator. The negative
  // limit is 0x80000001, one more than that of pwml_FixDiv.
  for (const Case& c : cases)
    EXPECT_EQ(pwml_FixRatio(c.numer, c.denom), c.ratio) << c.numer << " / " << c.denom;
}

TEST(FixedPoint, RoundingAndConversion) {
  struct Case {
    Fixed x;
    int32_t asLong;
    int16_t rounded;
  } cases[] = {
      {0x00018000, 2, 2},    {Fixed(0xFFFF8000u), 0, 0}, {-0x00018000, -1, -1},
      {-0x00014000, -1, -1}, {0x00010000, 1, 1},         {0x7FFF8000, 32768, -32768},
      {0x00014000, 1, 1},    {-0x00010000, -1, -1},      {0, 0, 0},
  };
  // Halves go up, not away from zero: 1.5 gives 2, but -1.5 gives -1 and -0.5 gives 0. For 32767.5
  // the long result is 32768, which wraps to -32768 in the 16-bit one.
  for (const Case& c : cases) {
    EXPECT_EQ(pwml_Fix2Long(c.x), c.asLong) << std::hex << c.x;
    EXPECT_EQ(pwml_FixRound(c.x), c.rounded) << std::hex << c.x;
  }
  EXPECT_EQ(pwml_Fix2Double(0x00018000), 1.5);
  EXPECT_EQ(pwml_Fix2Double(-0x00004000), -0.25);
  EXPECT_EQ(pwml_Long2Fix(3), 0x00030000);
  EXPECT_EQ(pwml_Long2Fix(-1), Fixed(0xFFFF0000u));
  EXPECT_EQ(pwml_Long2Fix(40000), Fixed(uint32_t(40000u) << 16));
  EXPECT_LT(pwml_Long2Fix(40000), 0) << "wrapped, not saturated";
}

TEST(FixedPoint, FractSquareRoot) {
  struct Case {
    uint32_t x, root;
  } cases[] = {
      {0, 0},
      {0x10000000, 0x20000000},
      {0x40000000, 0x40000000},
      {0x80000000, 0x5A82799A},  // root 2, rounded at its last bit
      {0xFFFFFFFF, 0x80000000},
      {0x00000001, 0x00008000},
  };
  // The value has 30 fraction bits and is read as unsigned: 0x40000000 is 1.0, 0x10000000 is 0.25
  // with the root 0.5, and 0xFFFFFFFF is just below 4, so its root rounds to 2.0, or 0x80000000.
  for (const Case& c : cases)
    EXPECT_EQ(uint32_t(pwml_FracSqrt(Fract(c.x))), c.root) << std::hex << c.x;
}

}  // namespace
