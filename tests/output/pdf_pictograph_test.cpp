// A page whose rectangle is filled with a pictograph, written as PDF and rendered by Poppler: the
// copies stand where the screen shows them, inside the rectangle's clip.
#include <gtest/gtest.h>

#include "core/screen_dpi.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/pictographs.h"
#include "objects/object_procs.h"
#include "output/pdf_driver.h"
#include "tests/objects/kinds/solid_rects.h"
#include "tests/output/pdf_job_fixture.h"

namespace {

using namespace pwoutput;

constexpr int kRed = 10, kBlue = 11;
constexpr int32_t kPt = 256;

class PdfPictograph : public pwtest::PdfJobFixture {
 protected:
  void SetUp() override {
    PdfJobFixture::SetUp();
    // The document's colours run to 10000.
    SetColour(kRed, 10000, 0, 0);
    SetColour(kBlue, 0, 0, 10000);
    SetScreenDpiX(96);
    ASSERT_EQ(NewObjectList(&pictograph_), 1);
    // 18 x 36 points: red on the left, blue on the right.
    pwtest::AddSolidRects(port_, pictograph_, {{LRect{0, 0, 18 * kPt, 18 * kPt}, kRed},
                                               {LRect{0, 18 * kPt, 18 * kPt, 36 * kPt}, kBlue}});
  }
  void TearDown() override {
    // The page's rectangle refers to the drawing: it goes first.
    if (host_ >= 0) {
      ObjectRecordAt(list_, host_)->flags &= ~kObjAttachedList;
      ObjectRecordAt(list_, host_)->link = 0;
    }
    DisposeObjectList(nullptr, pictograph_, 1);
    SetScreenDpiX(0);
    PdfJobFixture::TearDown();
  }
  Handle pictograph_ = nullptr;
  int16_t host_ = -1;
};

TEST_F(PdfPictograph, TiledCopiesAreClippedToTheRectangle) {
  Begin(Rect{0, 0, 300, 300});
  // The rectangle spans 72..144 points down and 72..226 across, framed in blue (a shape with
  // neither a fill nor a frame writes nothing).
  host_ = Add(LRect{72 * kPt, 72 * kPt, 144 * kPt, 226 * kPt}, kKindRect, RectObjectProc, nullptr, 1);
  ObjectRecord* r = At(host_);
  auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
  a->fillMode = 0x80 | kPictoTile;
  a->fillParam2 = 1;  // from the top left
  a->linePattern = 3;
  a->lineColor = kBlue;
  a->lineWidth = kPt / 4;
  r->flags |= kObjAttachedList;
  r->link = pwbytes::ToSlot(pictograph_);
  ASSERT_EQ(PDFDriverProc(kDriverDrawPage, port_, &context_), 1);
  const std::string content = Content();
  EXPECT_NE(content.find("% Picto"), std::string::npos) << content;
  ASSERT_EQ(Write(), 1);
  ExpectQpdfCheckPasses();
  const QImage page = Render(72);
  ASSERT_FALSE(page.isNull());
  if (qEnvironmentVariableIsSet("PW_PICTO_OUT")) page.save(qEnvironmentVariable("PW_PICTO_OUT"));
  auto colour = [&](int x, int y) {
    const QColor c = page.pixelColor(x, y);
    if (c.red() > 200 && c.green() < 60 && c.blue() < 60) return 'r';
    if (c.blue() > 200 && c.red() < 60 && c.green() < 60) return 'b';
    if (c.red() > 240 && c.green() > 240 && c.blue() > 240) return 'w';
    return '?';
  };
  struct Probe {
    int x, y;
    char expected;
  } probes[] = {
      {80, 80, 'r'},  {100, 80, 'b'},  {116, 80, 'r'},  {134, 80, 'b'}, {80, 100, 'r'}, {100, 140, 'b'},
      {222, 80, 'r'}, {230, 80, 'w'},  {60, 80, 'w'},   {80, 150, 'w'}, {80, 60, 'w'},
  };
  for (const Probe& p : probes) EXPECT_EQ(colour(p.x, p.y), p.expected) << p.x << "," << p.y;
}

}  // namespace
