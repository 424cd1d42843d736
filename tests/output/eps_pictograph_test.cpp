// A page whose rectangle is filled with a pictograph, written as EPS and rendered by Ghostscript.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "core/core_vars.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "objects/kinds/pictographs.h"
#include "objects/object_procs.h"
#include "output/eps_document.h"
#include "tests/objects/kinds/solid_rects.h"
#include "tests/output/eps_render.h"
#include "tests/output/ps_job_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace pwoutput;

// The last two entries of the 12-entry colour table made in SetUp; a higher index needs a larger
// table and count.
constexpr int kRed = 10, kBlue = 11;
constexpr int32_t kPt = 256;

class EpsPictograph : public pwtest::PSJobFixture {
 protected:
  // The skip leaves SetUp before any handle is made, yet TearDown still runs, which is why it
  // tests each one first.
  void SetUp() override {
    PSJobFixture::SetUp();
    gs_ = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs_.isEmpty()) GTEST_SKIP() << "ghostscript (gs) is not installed";
    doc_ = pwml_NewHandleClear(sizeof(DocRecord));
    table_ = pwml_NewHandleClear(2 + 12 * kDocColorEntrySize);
    pwbytes::PutU16LE(*table_, 12);
    // Process inks, 0 to 10000: red is magenta and yellow, blue cyan and magenta.
    const int16_t inks[2][4] = {{0, 10000, 10000, 0}, {10000, 10000, 0, 0}};
    // The inks start at byte 6 of an entry, after three RGB words that stay zero here.
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < 4; ++i) pwbytes::PutU16LE(*table_ + 2 + (kRed + k) * kDocColorEntrySize + 6 + 2 * i, uint16_t(inks[k][i]));
    DocRecordOf(doc_)->colorTable = pwbytes::ToSlot(table_);
    Record()->docRecord = pwbytes::ToSlot(doc_);
    SetCurrentCanvasPort(port_);
    ASSERT_EQ(NewObjectList(&pictograph_), 1);
    // Two squares of 18 points side by side, red on the left and blue on the right, so one copy of
    // the tile measures 36 by 18 points.
    pwtest::AddSolidRects(port_, pictograph_, {{LRect{0, 0, 18 * kPt, 18 * kPt}, kRed},
                                               {LRect{0, 18 * kPt, 18 * kPt, 36 * kPt}, kBlue}});
  }
  void TearDown() override {
    // The rectangle is unhooked first, so that it does not point to a disposed list when the base
    // fixture takes down the page.
    if (host_ >= 0) {
      ObjectRecordAt(list_, host_)->flags &= ~kObjAttachedList;
      ObjectRecordAt(list_, host_)->link = 0;
    }
    if (pictograph_) DisposeObjectList(nullptr, pictograph_, 1);
    SetCurrentCanvasPort(nullptr);
    if (doc_) {
      Record()->docRecord = 0;
      pwml_DisposeHandle(doc_);
      pwml_DisposeHandle(table_);
    }
    PSJobFixture::TearDown();
  }
  QString gs_;
  Handle doc_ = nullptr, table_ = nullptr, pictograph_ = nullptr;
  int16_t host_ = -1;
};

// The rectangle runs from 72 to 226 points across, 154 wide: four whole tiles of 36 and 10 points
// of a fifth. That cut tile is what shows the clipping.
TEST_F(EpsPictograph, TiledCopiesAreClippedToTheRectangle) {
  host_ = Add(LRect{72 * kPt, 72 * kPt, 144 * kPt, 226 * kPt}, kKindRect, RectObjectProc, nullptr, 1);
  ObjectRecord* r = At(host_);
  auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
  a->fillMode = 0x80 | kPictoTile;
  a->fillParam2 = 1;
  a->linePattern = 1;
  // The flag and the link belong together; TearDown takes both back through host_.
  r->flags |= kObjAttachedList;
  r->link = pwbytes::ToSlot(pictograph_);

  const LRect area{0, 0, 216 * kPt, 300 * kPt};
  PSOutputProc(kDriverOpen, port_, &context_);
  context_.areaLRect = area;
  context_.pageLRect = area;
  EPSDriverProc(kDriverBeginDocument, port_, &context_);
  EPSDriverProc(kDriverDrawPage, port_, &context_);
  EPSDriverProc(kDriverFinish, port_, &context_);
  const std::string eps = Out();
  EXPECT_NE(eps.find("% Picto"), std::string::npos);
  EXPECT_NE(eps.find("savestate gsave eoclip newpath"), std::string::npos);
  QImage page;
  ASSERT_NO_FATAL_FAILURE(pwtest::RenderEps(gs_, eps, "eps-picto", 72, &page));
  ASSERT_FALSE(page.isNull());
  if (qEnvironmentVariableIsSet("PW_PICTO_OUT")) page.save(qEnvironmentVariable("PW_PICTO_OUT"));
  // The bands are wide because RenderEps runs Ghostscript without -dUseFastColor, so the inks need
  // not come out as pure RGB. A colour between the bands gives '?', which no probe expects.
  auto colour = [&](int x, int y) {
    const QColor c = page.pixelColor(x, y);
    if (c.red() > 180 && c.green() < 90 && c.blue() < 90) return 'r';
    if (c.blue() > 100 && c.red() < 90 && c.green() < 90) return 'b';
    if (c.red() > 240 && c.green() > 240 && c.blue() > 240) return 'w';
    return '?';
  };
  // At 72 dpi a pixel is a point. x 116 is 44 points in, 8 into the second tile, so red. The fifth
  // tile's red square would cover 216 to 234: 222 shows it, while 230 must be white as it lies
  // past the edge at 226.
  struct Probe {
    int x, y;
    char expected;
  } probes[] = {
      {80, 80, 'r'}, {100, 80, 'b'}, {116, 80, 'r'}, {134, 80, 'b'}, {80, 100, 'r'}, {100, 140, 'b'},
      {222, 80, 'r'}, {230, 80, 'w'}, {60, 80, 'w'}, {80, 150, 'w'}, {80, 60, 'w'},
  };
  for (const Probe& p : probes) EXPECT_EQ(colour(p.x, p.y), p.expected) << p.x << "," << p.y;
}

}  // namespace
