#include "objects/text_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "objects/polygon_build.h"
#include "objects/text_box_corners.h"
#include "tests/objects/selection_fixture.h"

namespace {

using pwtest::Px;

class TextObjects : public pwtest::PageFixture {
 protected:
  // The drawing layer's own stand-in box routines, whatever the program installed.
  void SetUp() override {
    PageFixture::SetUp();
    SetTextBoxRoutines({});
  }
  // Both settings outlive the fixture, so a routine or metafile flag left set here would change
  // what the next test sees.
  void TearDown() override {
    SetTextBoxRoutines(installed_);
    gRecordingMetafile = 0;
    PageFixture::TearDown();
  }
  int16_t AddKind(uint16_t kind, uint32_t flags = 0) {
    const int16_t i = Add(Px(10, 10, 30, 110), kind, RectObjectProc);
    // The flags are added to those the record already has, so whatever Add set stays.
    At(i)->flags |= flags;
    return i;
  }
  // The routines the program installed, put back after the test.
  const TextBoxRoutines installed_ = [] {
    // SetTextBoxRoutines hands back the set it replaces, so the current set is read by swapping in
    // an empty one and putting it back. This runs while the fixture is constructed; read after
    // SetUp, it would save the empty set.
    const TextBoxRoutines r = SetTextBoxRoutines({});
    SetTextBoxRoutines(r);
    return r;
  }();
};

// chartId is one running number over texts and bullets together, while chartPart counts within
// each family: the second bullet text is 4 overall but 2 among bullets. A locked text uses up its
// numbers and stores them negated (-6, -4). The layout title gets 0 and uses none, so the layout
// text after it is 7.
TEST_F(TextObjects, NumberingGoesBackToFrontByFamily) {
  struct Row {
    uint16_t kind;
    uint32_t flags;
    int16_t chartId, chartPart;
  };
  // Back to front: T1 B1 T2 B2 T3, then a locked text, a layout title (kind 120), a layout text
  // (121) and layout bullets (122).
  const std::vector<Row> rows = {
      {kKindText, 0, 1, 1},       {kKindBulletText, 0, 2, 1}, {kKindText, 0, 3, 2},
      {kKindBulletText, 0, 4, 2}, {kKindText, 0, 5, 3},       {kKindText, kObjLocked, -6, -4},
      {120, 0, 0, 0},             {121, 0, 7, 5},             {122, 0, 8, 3},
  };
  std::vector<int16_t> index;
  for (const Row& r : rows) index.push_back(AddKind(r.kind, r.flags));
  EXPECT_EQ(RenumberTextObjects(port_, list_), 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(At(index[i])->chartId, rows[i].chartId);
    EXPECT_EQ(At(index[i])->chartPart, rows[i].chartPart);
  }
  // Numbering again gives the same numbers: the counters start afresh.
  RenumberTextObjects(port_, list_);
  // Had the running number gone on from 8, this fifth object would now be 13.
  EXPECT_EQ(At(index[4])->chartId, 5);
  EXPECT_EQ(At(index[5])->chartId, -6);
}

// The title keeps 42 and takes no number. The numbered chart takes 1 without having it written,
// the other chart takes none, so the text becomes 2. Its chartPart is still 1, because a chart is
// not counted in the text family.
TEST_F(TextObjects, ALayoutTitleTextIsSkippedAndNumberedChartsCount) {
  const int16_t title = AddKind(kKindText);
  At(title)->origin.h = kLayoutTitleMark;
  At(title)->chartId = 42;
  const int16_t chart = AddKind(kKindChart);
  At(chart)->chartPart = kNumberedChartPart;
  At(chart)->chartId = 9;
  const int16_t chartOther = AddKind(kKindChart);
  At(chartOther)->chartId = 11;
  const int16_t text = AddKind(kKindText);
  RenumberTextObjects(port_, list_);
  EXPECT_EQ(At(title)->chartId, 42);
  // The chart keeps its chart id; it only counts.
  EXPECT_EQ(At(chart)->chartId, 9);
  EXPECT_EQ(At(chartOther)->chartId, 11);
  EXPECT_EQ(At(text)->chartId, 2);
  EXPECT_EQ(At(text)->chartPart, 1);
}

// A sheared transform, as the chart engine may give one.
void Shear(TextTransformRecord* t) {
  // 256 stands for 1, so the axes are (1, 0) and (0.5, 1). They are not at right angles, which no
  // plain rotation can give.
  t->a = 256, t->b = 0, t->c = 128, t->d = 256;
  t->offset = t->geometryTopLeft;
}
void Flat(TextTransformRecord* t) { t->a = t->b = t->c = t->d = 0; }

// A turned box still counts as unskewed; only Shear with the metafile flag set answers 0. The same
// Shear with the flag clear answers 1.
TEST_F(TextObjects, SkewIsOnlySeenWhileAMetafileIsRendered) {
  struct Row {
    bool transformed;
    uint16_t rotation;
    TextBoxRoutine transform;
    int16_t metafile;
    uint8_t unskewed;
  };
  const Row rows[] = {
      {false, 0, nullptr, 1, 1},   {true, 190, nullptr, 1, 1}, {true, 145, nullptr, 1, 1},
      {true, 0, Shear, 1, 0},      {true, 0, Shear, 0, 1},     {true, 100, nullptr, 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.rotation);
    const int16_t i = AddKind(kKindChartText, r.transformed ? kObjFreeTransform : 0);
    At(i)->rotation = r.rotation;
    SetTextBoxRoutines(TextBoxRoutines{nullptr, r.transform});
    gRecordingMetafile = r.metafile;
    EXPECT_EQ(IsTextTransformUnskewed(port_, At(i), nullptr), r.unskewed);
  }
}

TEST_F(TextObjects, TheStandInTurnsTheBoxAboutItsTopLeft) {
  const int16_t i = AddKind(kKindChartText, kObjFreeTransform);
  At(i)->geometry = LRect{0, 0, 2560, 5120};  // 10 by 20 points
  At(i)->rotation = 190;
  TextTransformRecord t;
  // The record has to be filled first, since the two routines after it work from what it holds.
  FillTextTransformRecord(nullptr, At(i), &t, nullptr);
  ComputeTextBoxCorners(&t);
  ComputeTextBoxTransform(&t);
  // The record is packed: its fields are copied out before they are compared.
  const int32_t matrix[4] = {t.a, t.b, t.c, t.d};
  EXPECT_EQ(matrix[0], 0);
  EXPECT_EQ(matrix[1], 256);
  EXPECT_EQ(matrix[2], -256);
  EXPECT_EQ(matrix[3], 0);
  // Top-left, top-right, bottom-right, bottom-left: the top edge now runs down the page.
  const int32_t expected[4][2] = {{0, 0}, {5120, 0}, {5120, -2560}, {0, -2560}};
  // With 256 as 1, the new h is (h * a + v * c) / 256 and the new v is (h * b + v * d) / 256. The
  // bottom-right corner, v 2560 and h 5120, so goes to v 5120 and h -2560.
  for (int k = 0; k < 4; ++k) {
    const int32_t v = t.corners[k].v, h = t.corners[k].h;
    EXPECT_EQ(v, expected[k][0]) << k;
    EXPECT_EQ(h, expected[k][1]) << k;
  }
}

TEST_F(TextObjects, ABoxWithoutTransformHasItsBoundsCornersWidenedTwoPoints) {
  const int16_t i = AddKind(kKindChartText);
  At(i)->bounds = LRect{1000, 2000, 3000, 6000};
  Handle h = GetTextBoxCorners(At(i), nullptr, 0);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(pwml_GetHandleSize(h), 40);
  // Five v, h pairs of four bytes each make the 40 bytes, the last repeating the first to close
  // the outline. Only the sides are widened, by 512: left 2000 becomes 1488 and right 6000 becomes
  // 6512, while top and bottom stay.
  const int32_t expected[10] = {1000, 6512, 3000, 6512, 3000, 1488, 1000, 1488, 1000, 6512};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(pwbytes::GetI32LE(*h + 4 * k), expected[k]) << k;
  pwml_DisposeHandle(h);

  Handle poly = TextObjectOutline(port_, At(i));
  ASSERT_NE(poly, nullptr);
  ASSERT_EQ(PolygonPointCount(poly), 5);
  const Point* p = PolygonPoints(poly);
  EXPECT_EQ(p[0].h, p[4].h);
  EXPECT_EQ(p[0].v, p[4].v);
  EXPECT_GT(p[0].h, p[2].h);  // top-right first, then bottom-right, bottom-left, top-left
  EXPECT_GT(p[1].v, p[0].v);
  DisposePolygonHandle(poly);
}

TEST_F(TextObjects, AFlatTransformLeavesTheGraphicsAsItWas) {
  QImage image(50, 50, QImage::Format_RGB32);
  pwgdiplus::Graphics g(&image);
  const pwgdiplus::Matrix before(2, 0, 0, 2, 5, 5);
  const int16_t i = AddKind(kKindChartText, kObjFreeTransform);
  for (TextBoxRoutine routine : {Flat, Shear}) {
    // Set again on each pass, so that both routines start from the same matrix. The comparison
    // must hold for Flat and fail for Shear.
    g.SetTransform(&before);
    SetTextBoxRoutines(TextBoxRoutines{nullptr, routine});
    SetTextTransform(&g, port_, At(i), nullptr);
    pwgdiplus::Matrix after;
    g.GetTransform(&after);
    EXPECT_EQ(after.ToQTransform() == before.ToQTransform(), routine == Flat);
  }
  // Without the flag the box's origin is only added to the transform.
  At(i)->flags &= ~kObjFreeTransform;
  // Starting from identity matters: the 5, 5 shift used above would pass the check below even if
  // nothing were added.
  g.ResetTransform();
  SetTextTransform(&g, port_, At(i), nullptr);
  pwgdiplus::Matrix moved;
  g.GetTransform(&moved);
  EXPECT_TRUE(moved.ToQTransform().isTranslating());
}

TEST_F(TextObjects, APackedStyleSetsThePortWithItsSizeZoomed) {
  struct Row {
    int16_t numerator, denominator;
    uint8_t size;
    int16_t expected;
  };
  const Row rows[] = {{1, 1, 12, 12}, {1, 1, 1, 1}, {2, 1, 12, 24}, {1, 2, 12, 6}, {1, 4, 5, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.numerator * 100 + row.denominator);
    // The size is scaled by the window's zoom, so the zoom must be in the record before the style
    // is applied. Size 5 at 1:4 is 1.25 and 2 is expected, while an unzoomed 1 stays 1.
    Record()->zoomNumerator = row.numerator;
    Record()->zoomDenominator = row.denominator;
    // Font 3, the size, face 5; colour index 7 in the second word's second byte.
    const uint32_t packed[2] = {0x05000003u | uint32_t(row.size) << 16, 0x0700u};
    SetPortTextFromPacked(port_, packed);
    EXPECT_EQ(port_->txFont, 3);
    EXPECT_EQ(port_->txSize, row.expected);
    EXPECT_EQ(port_->txFace, 5);
  }
}

TEST(MeasureString, TheSameThreeValuesOnEveryRun) {
  const MeasureFont request{kArialFontNumber, 12};
  int32_t width = 0, height = 0;
  const int16_t descent = MeasureStringGdip(u"Quarterly sales", &request, &width, &height);
  // The limits are loose, as the exact figures depend on the font; the loop below is what demands
  // equal results.
  EXPECT_GT(width, 50 * 256);
  EXPECT_GT(height, 12 * 256);
  EXPECT_GE(descent, 2);
  for (int run = 0; run < 3; ++run) {
    int32_t w = 0, h = 0;
    EXPECT_EQ(MeasureStringGdip(u"Quarterly sales", &request, &w, &h), descent);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
  }
  int32_t shortWidth = 0;
  MeasureStringGdip(u"Q", &request, &shortWidth, nullptr);
  EXPECT_LT(shortWidth, width);
}

TEST(TextPlacement, FiveFieldsAreCopiedAndTheBlockKept) {
  uint8_t block[24];
  for (int k = 0; k < 6; ++k) pwbytes::PutU32LE(block + 4 * k, uint32_t(k + 1) * 1000);
  TextPlacementContext context;
  FillTextPlacement(&context, block);
  // The sixth value, 6000, has no field and is reached only through the kept pointer, so the block
  // must outlive the context.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(context.fields[k], (k + 1) * 1000);
  EXPECT_EQ(context.placement, block);
}

}  // namespace
