// The built-in pictographs the program compiles in: each shipped index loads and draws, the
// committed files are what the generator makes, and the fill modes lay the real drawings out.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "objects/kinds/pictographs.h"
#include "objects/object_drawing.h"
#include "objects/object_procs.h"
#include "platform/resources/resources.h"
#include "resources/gen/builtin_pictographs.h"
#include "tests/objects/kinds/shape_fixture.h"

namespace {

using pwtest::kPx;
using pwtest::Px;

constexpr int kTileOf2 = 8 + 7 * 9 + 2;    // the digits' tile: blue, third tone
constexpr int kPencilBody = 7;            // yellow
constexpr int kPencilTip = 8 + 7 * 1 + 5;  // light orange
constexpr int kPencilEnd = 8 + 7 * 13 + 4;  // pink

bool Shipped(int index) { return index >= 49 && index <= 141 && index != 112 && (index < 122 || index > 128); }

// A page in the program's own document colours.
class BuiltinPictographPage : public pwtest::ShapeFixture {
 protected:
  void SetUp() override {
    ShapeFixture::SetUp();
    ResetPictographs();
    // The document colour table: 16-byte entries, red, green and blue first in 1/100 percent.
    const std::optional<QByteArray> table = pwresources::LoadResourceBytes(QStringLiteral("ACOLORTABLE"), 291);
    ASSERT_TRUE(table && table->size() >= 16 * 122);
    const int n = int(table->size() / 16);
    pwml_SetHandleSize(palette_, Size(8 + 8 * n));
    pwbytes::PutU16LE(*palette_ + 6, uint16_t(n - 1));
    for (int i = 0; i < n; ++i) {
      for (int c = 0; c < 3; ++c) {
        const int hundredths = pwbytes::GetU16LE(table->constData() + 16 * i + 2 * c);
        const int byte = (hundredths * 255 + 5000) / 10000;
        colours_.resize(size_t(n));
        (c == 0 ? colours_[size_t(i)].r : c == 1 ? colours_[size_t(i)].g : colours_[size_t(i)].b) = byte;
        pwbytes::PutU16LE(*palette_ + 8 + 8 * i + 2 + 2 * c, uint16_t(byte * 0x101));
      }
    }
    savedVisible_ = gDrawingLRect;
    gDrawingLRect = Px(0, 0, 300, 400);
  }
  void TearDown() override {
    gDrawingLRect = savedVisible_;
    ResetPictographs();
    ShapeFixture::TearDown();
  }
  QColor Colour(int index) const {
    const Rgb& c = colours_[size_t(index)];
    return QColor(c.r, c.g, c.b);
  }
  // A frameless rectangle filled with built-in pictograph index in the mode and alignment.
  int16_t AddFilled(LRect bounds, int index, uint8_t mode, uint8_t options) {
    const int16_t i = AddShape(kKindRect, RectObjectProc, bounds, kNone, kNone, 0);
    ObjectAttributes* a = AttributesOf(i);
    a->fillMode = uint8_t(0x80 | mode);
    a->fillParam2 = options;
    a->fillFlags = kPictoHasPictograph | kPictoBuiltIn;
    a->fillParam3 = uint8_t(index);
    return i;
  }
  // 'c' the colour index's colour, 'w' white, '?' anything else, one a point.
  std::string Seen(const std::vector<std::pair<int, int>>& points, int index) const {
    std::string s;
    for (const auto& [x, y] : points) {
      const QColor px = image_.pixelColor(x, y);
      s += pwtest::Near(px, Colour(index)) ? 'c' : px == QColor(Qt::white) ? 'w' : '?';
    }
    return s;
  }
  struct Rgb {
    int r = 0, g = 0, b = 0;
  };
  std::vector<Rgb> colours_;
  LRect savedVisible_{};
};

TEST_F(BuiltinPictographPage, EveryShippedIndexLoadsAndNoOtherDoes) {
  std::set<int16_t> ids;
  for (int16_t id : BuiltinPictographIds()) ids.insert(id);
  for (int index = 0; index < 256; ++index) {
    Handle list = GetBuiltinPictograph(port_, int16_t(index));
    EXPECT_EQ(ids.count(int16_t(2000 + index)), Shipped(index) ? 1u : 0u) << index;
    if (!Shipped(index)) {
      EXPECT_EQ(list, nullptr) << index;
      continue;
    }
    ASSERT_NE(list, nullptr) << index;
    EXPECT_GE(CountObjects(list, false), 1) << index;
    PictoParams p;
    p.pictograph = list;
    LRect frame{};
    ASSERT_TRUE(GetPictographFrame(&p, &frame)) << index;
    EXPECT_TRUE(frame.right > frame.left && frame.bottom > frame.top) << index;
    const ObjectRecord* first = ObjectRecordAt(list, ObjectListHeaderOf(list)->head);
    EXPECT_EQ((first->flags & kObjPolygonClosed) != 0, index == 'H') << index;
    if (index == 'H') {
      EXPECT_EQ(first->kind, kKindPolygon) << "the flag closes a polygon";
    }
  }
  EXPECT_EQ(ids.size(), 85u);
}

TEST_F(BuiltinPictographPage, AnIndexNotShippedDrawsNothing) {
  for (int index : {112, 125, 200}) {
    image_.fill(Qt::white);
    const int16_t i = AddFilled(Px(10, 10, 110, 210), index, '3', 0);
    EXPECT_EQ(DrawPictograph(port_, At(i), PictoScreenTile, nullptr, 0), 0) << index;
    Draw(i);
    EXPECT_EQ(ChangedPixels(), 0) << index;
    FreeObjectRecord(list_, i);
  }
}

TEST_F(BuiltinPictographPage, TheGeneratorRepeatsItsBytesAndTheProgramShipsThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(WriteBuiltinPictographs(dir.filePath("a"), dir.filePath("a.txt")));
  ASSERT_TRUE(WriteBuiltinPictographs(dir.filePath("b"), dir.filePath("b.txt")));
  // Where two byte strings part, for the message.
  auto parts = [](const QByteArray& a, const QByteArray& b) {
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return std::to_string(i) + " of " + std::to_string(a.size()) + "/" + std::to_string(b.size());
  };
  auto read = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QString committed = QStringLiteral(PW_SOURCE_DIR "/resources/PICTOS/");
  for (int16_t id : BuiltinPictographIds()) {
    const QString name = QString::number(id);
    const QByteArray bytes = read(dir.filePath("a/" + name));
    ASSERT_FALSE(bytes.isEmpty()) << id;
    EXPECT_TRUE(bytes == read(dir.filePath("b/" + name))) << id << ": a second run, at " << parts(bytes, read(dir.filePath("b/" + name)));
    EXPECT_TRUE(bytes == read(committed + name))
        << id << ": the committed file differs at " << parts(bytes, read(committed + name))
        << " (cmake --build build --target builtin-pictographs writes it)";
    EXPECT_TRUE(bytes == pwresources::LoadResourceBytes(QStringLiteral("PICTOS"), id).value_or(QByteArray()))
        << id << ": the compiled-in resource";
  }
  EXPECT_EQ(QDir(committed).entryList(QDir::Files).size(), BuiltinPictographIds().size()) << "no stray file";
  EXPECT_EQ(read(dir.filePath("a.txt")), read(QStringLiteral(PW_SOURCE_DIR "/resources/gen/builtin_pictographs.txt")));
}

TEST_F(BuiltinPictographPage, FitDrawsOneCopyOfItsProportionsInsideTheBounds) {
  // Pictograph 50 is a 24 x 30 point tile: over 200 x 100 pixels it is 80 wide, centred.
  const int16_t i = AddFilled(Px(10, 10, 110, 210), 50, '4', 0);
  Draw(i);
  EXPECT_EQ(Seen({{75, 60}, {145, 60}, {110, 12}, {110, 108}}, kTileOf2), "cccc");
  EXPECT_EQ(Seen({{60, 60}, {160, 60}, {15, 60}, {205, 60}, {5, 60}, {110, 115}}, kTileOf2), "wwwwww");
}

TEST_F(BuiltinPictographPage, TileRepeatsItAtNaturalSizeFromTheTopLeft) {
  // 32 x 40 pixels a copy over bounds 80 x 60: two and a half by one and a half, so 3 x 2 copies.
  const int16_t i = AddFilled(Px(10, 10, 70, 90), 50, '5', 1);
  Draw(i);
  EXPECT_EQ(Seen({{13, 18}, {45, 18}, {77, 18}, {13, 58}, {45, 58}, {77, 58}}, kTileOf2), "cccccc");
  EXPECT_EQ(Seen({{95, 18}, {13, 75}, {77, 75}}, kTileOf2), "www") << "clipped to the bounds";
}

TEST_F(BuiltinPictographPage, AThreePartPictographStretchesOnlyItsBody) {
  // The pencil: 48 x 10 points, its eraser the first 7, its tip the last 8. Over a bar of its
  // own height and four times its length the ends keep their lengths.
  const int32_t pt = 256, left = 10 * kPx, top = 20 * kPx;
  const LRect bar{top, left, top + 10 * pt, left + 192 * pt};
  const int16_t i = AddFilled(bar, 106, '8', 0);
  Draw(i);
  const int y = (top + 5 * pt) / kPx;
  auto x = [&](double points) { return int((left + points * pt) / kPx); };
  EXPECT_EQ(Seen({{x(3), y}}, kPencilEnd), "c");
  EXPECT_EQ(Seen({{x(9), y}, {x(100), y}, {x(150), y}, {x(182), y}}, kPencilBody), "cccc")
      << "stretched alike the ends would begin at 28 and 160 points";
  EXPECT_EQ(Seen({{x(186), y}}, kPencilTip), "c");
  EXPECT_EQ(Seen({{x(196), y}}, kPencilTip), "w");
}

}  // namespace
