#include "output/ps_printer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/core_vars.h"
#include "core/utilities.h"
#include "draw/device_helpers.h"
#include "draw/page_coords.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "tests/output/ps_job_fixture.h"

namespace {

using namespace pwoutput;

std::vector<pwtest::EscapeCall> gSent;
int gQueried = 0;
// A printer that takes the NT pass-through and nothing else.
int PassThroughPrinter(HDC, int escape, int inSize, const void* in, void*) {
  // The query's input is the number of the escape being asked about, as four bytes; with any other
  // size asked stays 0.
  if (escape == kQueryEscapeSupport) {
    int32_t asked = 0;
    if (inSize == 4) std::memcpy(&asked, in, 4);
    gQueried = asked;
    return asked == kPostScriptPassThrough ? 1 : 0;
  }
  // Kept by byte count, not as a C string, because the block starts with a binary length: 12 is
  // the bytes 0C 00, and the zero would end a C string.
  gSent.push_back({escape, std::string(static_cast<const char*>(in), size_t(inSize))});
  return 1;
}

struct Comment {
  int16_t kind;
  std::string text;
};
std::vector<Comment> gComments;
// A comment without data is recorded with empty text, so a null handle is never read.
void RecordComment(int16_t kind, int16_t size, Handle data) {
  gComments.push_back({kind, data ? std::string(*data, size_t(size)) : std::string()});
}

// Takes over the handle and disposes of it, so a builder's result can be passed straight in but
// not used again.
std::string Text(Handle h) {
  std::string s(*h, size_t(pwml_GetHandleSize(h)));
  pwml_DisposeHandle(h);
  return s;
}

class PrinterJob : public pwtest::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    SetCurrentCanvasPort(port_);
    gSent.clear();
    gComments.clear();
    gQueried = 0;
    SetPSPicCommentProc(RecordComment);
  }
  // The job is closed while its escape procedure is still installed, and only then are the globals
  // cleared for the next test.
  void TearDown() override {
    ClosePrinterPostScriptJob();
    SetPrinterEscapeProc(nullptr);
    SetPSPicCommentProc(nullptr);
    gPicCommentSuppress = 0;
    gPSOperatorProc = nullptr;
    gPSPort = nullptr;
    SetCurrentCanvasPort(nullptr);
    PageFixture::TearDown();
  }
  // An object of kind over a rectangle of w x h pixels.
  ObjectRecord* Shape(uint16_t kind, int w, int h) {
    const int16_t i = SetObjectKindAndProc(port_, list_, kind, 0);
    ObjectRecord* r = At(i);
    // The order is top, left, bottom, right, so the height comes before the width.
    r->geometry = LRect{0, 0, PixToL(port_, h), PixToL(port_, w)};
    r->bounds = r->geometry;
    return r;
  }
};

TEST_F(PrinterJob, WithoutAnEscapeNoJobOpens) {
  EXPECT_EQ(IsPostScriptPrinter(0), 0);
  EXPECT_EQ(IsPostScriptPrinter(77), 0);
  EXPECT_EQ(OpenPrinterPostScriptJob(77, 0), 0);
  EXPECT_EQ(gPassThroughDC, HDC(0));
  EXPECT_EQ(ClosePrinterPostScriptJob(), 0);
}

TEST_F(PrinterJob, AnOpenJobSendsCountedBlocksAndClosingClearsIt) {
  SetPrinterEscapeProc(PassThroughPrinter);
  EXPECT_EQ(IsPostScriptPrinter(77), 1);
  EXPECT_EQ(gQueried, kPostScriptPassThrough);
  ASSERT_EQ(OpenPrinterPostScriptJob(77, 1), 1);
  EXPECT_EQ(gPassThroughDC, HDC(77));
  ASSERT_NE(gPSContext, nullptr);
  EXPECT_EQ(gPSContext->toBuffer, 0);
  EXPECT_EQ(gPSContext->grayOutput, 1);
  EXPECT_EQ(gPSContext->includeBackgrounds, 1);
  PSEmit("0123456789");
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].escape, kPostScriptPassThrough);
  // Ten digits and the CR LF make 12 bytes, which is the count; the count's own two bytes bring
  // the block to 14.
  ASSERT_EQ(gSent[0].block.size(), 14u);
  EXPECT_EQ(pwbytes::GetU16LE(gSent[0].block.data()), 12);
  EXPECT_EQ(gSent[0].block.substr(2), "0123456789\r\n");
  EXPECT_EQ(ClosePrinterPostScriptJob(), 1);
  EXPECT_EQ(gPassThroughDC, HDC(0));
  EXPECT_EQ(gPassThroughEscape, 0);
  EXPECT_EQ(gPSContext, nullptr);
  gSent.clear();
  // With the job closed there is no context, and an emit has to be dropped quietly.
  PSEmit("after");
  EXPECT_TRUE(gSent.empty());
  EXPECT_EQ(ClosePrinterPostScriptJob(), 0);
}

TEST_F(PrinterJob, ClipBuildersWriteTheirPathsOverTheCornerNames) {
  const std::string head = "gsave\rmatrix currentmatrix newpath\r";
  // The origin moves to the middle and the scale is half the width and height, so a circle of
  // radius 1 touches all four sides.
  const std::string centre =
      "PW&LEFT PW&RIGHT add 2 div\rPW&TOP PW&BOTTOM add 2 div translate\r"
      "PW&RIGHT PW&LEFT sub 2 div\rPW&BOTTOM PW&TOP sub 2 div scale\r";
  const std::string scale =
      "PW&LEFT PW&TOP translate\rPW&RIGHT PW&LEFT sub 100 div\rPW&BOTTOM PW&TOP sub 50 div scale\r";
  // Kind 6 uses the angles, 0 and 90 coming out a quarter turn back as -90 and 0; kind 5 below
  // gets the same angles and writes the full 0 to 360.
  EXPECT_EQ(Text(BuildArcClipPS(port_, Shape(6, 100, 50), 0, 90)),
            head + centre + "0 0 moveto 0 0 1 -90 0 arc 0 0 lineto closepath\rsetmatrix eoclip\r");
  EXPECT_EQ(Text(BuildArcClipPS(port_, Shape(5, 100, 50), 0, 90)),
            head + centre + "0 0 moveto 0 0 1 0 360 arc 0 0 lineto closepath\rsetmatrix eoclip\r");
  EXPECT_EQ(Text(BuildRectClipPS(port_, Shape(3, 100, 50))),
            head + scale + "0 0 moveto 0 50 lineto 100 50 lineto 100 0 lineto closepath setmatrix eoclip\r");
  ObjectRecord* round = Shape(4, 100, 50);
  // A corner size of 20 pixels gives an arcto radius of 10. Each arcto leaves four numbers on the
  // PostScript stack, hence the pops.
  reinterpret_cast<ObjectAttributes*>(round->attributes)->cornerSize = int16_t(PixToL(port_, 20));
  EXPECT_EQ(Text(BuildRoundRectClipPS(port_, round)),
            head + scale +
                "0 100 add 2 div 0 moveto\r"
                "100 0 100 50 10 arcto 4 { pop } repeat\r100 50 0 50 10 arcto 4 { pop } repeat\r"
                "0 50 0 0 10 arcto 4 { pop } repeat\r0 0 100 0 10 arcto 4 { pop } repeat\r"
                "closepath setmatrix eoclip\r");
}

TEST_F(PrinterJob, PictureCommentsAndTheirSuppression) {
  SendPSPicComment("grestore\r");
  ASSERT_EQ(gComments.size(), 3u);
  EXPECT_EQ(gComments[0].kind, kPicPostScriptBegin);
  EXPECT_EQ(gComments[1].kind, kPicPostScriptHandle);
  EXPECT_EQ(gComments[1].text, "grestore\r");
  EXPECT_EQ(gComments[2].kind, kPicPostScriptEnd);

  gComments.clear();
  // Suppression covers the begin and end comments too, not just the text between them.
  gPicCommentSuppress = -1;
  SendPSPicComment("grestore\r");
  EXPECT_TRUE(gComments.empty());
  gPicCommentSuppress = 0;

  const Rect r{10, 20, 60, 120};
  RgnHandle saved = CaptureCornerPositions(&r, nullptr);
  std::vector<std::string> texts;
  for (const Comment& c : gComments)
    if (c.kind == kPicPostScriptHandle) texts.push_back(c.text);
  // currentpoint leaves x below y, so the vertical name is defined first, for the bottom right
  // corner and then the top left. These are the names the clip builders use.
  const std::vector<std::string> want = {"gsave\r", "currentpoint /PW&BOTTOM exch def /PW&RIGHT exch def\r",
                                         "currentpoint /PW&TOP exch def /PW&LEFT exch def\r", "grestore\r", "gsave\r",
                                         "grestore\r"};
  EXPECT_EQ(texts, want);
  RestoreClipRgn(saved);
}

}  // namespace
