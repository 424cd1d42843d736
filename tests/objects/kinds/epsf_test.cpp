/*
 * Checks EPS objects from reading the file's header through creation, fonts, screen drawing and
 * moving to PostScript output. Test files are built as strings and wrapped in handles; those given
 * to the object maker become its own, while those given to the header scan or the font collector
 * stay with the test, which disposes them. An object keeps two rectangles: its geometry is the box
 * the file states, and its bounds are where it is drawn on the page. Its data handle holds the
 * preview bytes followed by the PostScript text, and a second field holds the preview's length,
 * which is where the text starts.
 */
#include "objects/kinds/epsf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/font_list.h"
#include "draw/metafile_bits.h"
#include "objects/kinds/ps_element.h"
#include "objects/track_data.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"
#include "tests/fakes/output/transcript_sink.h"
#include "tests/objects/kinds/picture_fixture.h"

namespace {

using pwtest::kPx;
using pwtest::Px;

// The handle is exactly as long as the text, with no terminator, so sizes can be compared
// directly: "PREVIEW" gives 7 bytes. The result is null when the allocation fails.
Handle TextHandle(const std::string& text) {
  Handle h = pwml_NewHandle(Size(text.size()));
  if (h) std::memcpy(*h, text.data(), text.size());
  return h;
}

// The length comes from the handle, so zero bytes inside the data are kept. The handle must not be
// null.
std::string HandleText(Handle h) { return std::string(*h, size_t(pwml_GetHandleSize(h))); }

// Page units of a PostScript coordinate at 96 dpi: whole points, the fraction dropped.
constexpr int32_t Units(double points) { return int32_t(points * 96 / 72) * 256; }

// The count is reset before each test but the last message is not, so the message means something
// only once the count has gone up.
int gAlerts = 0;
int32_t gLastMessage = 0;
void CountAlerts(int16_t, int32_t message) {
  ++gAlerts;
  gLastMessage = message;
}

class EPSFObjects : public pwtest::PictureFixture {
 protected:
  void SetUp() override {
    PictureFixture::SetUp();
    SetErrorMessageSink(CountAlerts);
    // The earlier suppression setting is kept here and put back in TearDown, so that a test leaves
    // the global state as it found it.
    suppressed_ = SetAlertsSuppressed(false);
    gAlerts = 0;
  }
  void TearDown() override {
    SetAlertsSuppressed(suppressed_);
    SetErrorMessageSink(nullptr);
    PictureFixture::TearDown();
  }
  // A new EPS object of the text and preview; its index, -1 when none was made.
  int16_t NewEPS(const std::string& text, Handle preview = nullptr, int16_t kind = 0) {
    // The new object is found as the tail of the list, so the count is compared before and after
    // to show that one object was added. Both handles pass to the maker even when -1 comes back,
    // so a caller must not dispose them.
    const int16_t before = CountObjects(list_, false);
    if (!NewEPSFObject(port_, TextHandle(text), preview, kind)) return -1;
    EXPECT_EQ(CountObjects(list_, false), before + 1);
    return ObjectListHeaderOf(list_)->tail;
  }
  bool suppressed_ = false;
};

// The box is 72 points wide and 36 high, which is 96 by 48 pixels at 96 dpi.
const std::string kSquare =
    "%!PS-Adobe-3.0 EPSF-3.0\r%%BoundingBox: 10 20 82 56\r%%EndComments\r1 0 0 setrgbcolor 10 20 72 36 rectfill\r";

// The header scan: CR, LF and CR LF lines; keywords without regard to case; a later box over an
// earlier one; nothing after the end of the comments or past the 256th line; no box that is not
// four numbers with a width and a height.
TEST_F(EPSFObjects, TheHeaderScanReadsTheBoundingBox) {
  std::string late = "%!PS\r";
  for (int i = 0; i < 260; ++i) late += "%line\r";
  late += "%%BoundingBox: 0 0 10 10\r";
  // The four numbers are in points, as the file writes them, and go unread where no box is
  // expected.
  const struct {
    const char* name;
    std::string text;
    bool found;
    double llx, lly, urx, ury;
  } cases[] = {
      {"cr", "%!PS\r%%BoundingBox: 10 20 82 56\r", true, 10, 20, 82, 56},
      {"lf", "%!PS\n%%BoundingBox: 10 20 82 56\n", true, 10, 20, 82, 56},
      {"crlf", "%!PS\r\n%%Title: x\r\n%%BoundingBox: 1.5 2 3 4\r\n", true, 1.5, 2, 3, 4},
      {"lower case", "%!PS\r%%boundingbox: 0 0 5 6\r", true, 0, 0, 5, 6},
      {"later box", "%!PS\r%%BoundingBox: 0 0 5 6\r%%BoundingBox: 1 1 9 9\r", true, 1, 1, 9, 9},
      {"atend", "%!PS\r%%BoundingBox: (atend)\r", false, 0, 0, 0, 0},
      {"zero width", "%!PS\r%%BoundingBox: 5 0 5 6\r", false, 0, 0, 0, 0},
      {"three numbers", "%!PS\r%%BoundingBox: 0 0 5\r", false, 0, 0, 0, 0},
      {"after the comments", "%!PS\r%%EndComments\r%%BoundingBox: 0 0 5 6\r", false, 0, 0, 0, 0},
      {"first line", "%%BoundingBox: 0 0 5 6\r", false, 0, 0, 0, 0},
      {"past line 256", late, false, 0, 0, 0, 0},
      {"no header", "hello\r%%BoundingBox: 0 0 5 6\r", false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Handle h = TextHandle(c.text);
    EPSScanState s;
    EXPECT_EQ(ReadEPSHeader(h, &s), c.found) << c.name;
    if (c.found) {
      // Fractions are dropped from each coordinate after scaling to pixels: 10 points are 13.33
      // pixels, so 13 * 256 = 3328, while 1.5 points are exactly 2 pixels, so 512. Width and
      // height are the differences of these rounded values, not rounded widths of their own.
      EXPECT_EQ(s.llx, Units(c.llx)) << c.name;
      EXPECT_EQ(s.lly, Units(c.lly)) << c.name;
      EXPECT_EQ(s.urx, Units(c.urx)) << c.name;
      EXPECT_EQ(s.ury, Units(c.ury)) << c.name;
      EXPECT_EQ(s.width, s.urx - s.llx) << c.name;
      EXPECT_EQ(s.height, s.ury - s.lly) << c.name;
    }
    pwml_DisposeHandle(h);
  }
}

// A DOS-format header names the PostScript section, which moves to the start; a section outside
// the data is no section.
TEST_F(EPSFObjects, ADosHeaderGivesItsPostScriptSection) {
  const std::string ps = "%!PS\r%%BoundingBox: 0 0 5 6\r";
  // The two magic numbers are the same four bytes in opposite order, and the byte order of the
  // offset and length fields goes with them.
  const struct {
    const char* name;
    uint8_t magic[4];
    bool bigEndian;
    uint32_t offset;
    bool found;
  } cases[] = {
      {"as the header is read", {0xC6, 0xD3, 0xD0, 0xC5}, true, 30, true},
      {"as files hold it", {0xC5, 0xD0, 0xD3, 0xC6}, false, 30, true},
      {"section past the end", {0xC5, 0xD0, 0xD3, 0xC6}, false, 3000, false},
  };
  for (const auto& c : cases) {
    // The header is 30 bytes, so an offset of 30 names the text that directly follows it. With 28
    // bytes of PostScript and 22 trailing bytes the file is 80 bytes long, and an offset of 3000
    // lies outside it.
    std::string file(30, '\0');
    std::memcpy(file.data(), c.magic, 4);
    auto put = [&](size_t at, uint32_t v) {
      if (c.bigEndian) {
        pwbytes::PutU32BE(file.data() + at, v);
      } else {
        pwbytes::PutU32LE(file.data() + at, v);
      }
    };
    put(4, c.offset);
    put(8, uint32_t(ps.size()));
    file += ps + "trailing preview bytes";
    Handle h = TextHandle(file);
    EPSScanState s;
    EXPECT_EQ(ReadEPSHeader(h, &s), c.found) << c.name;
    if (c.found) {
      // The scan changes the handle in place: the header is gone from the front and the trailing
      // bytes are cut off as well.
      EXPECT_EQ(HandleText(h), ps) << c.name;
    }
    pwml_DisposeHandle(h);
  }
}

TEST_F(EPSFObjects, NewEPSFObjectPlacesTheBoxAndKeepsThePreviewFirst) {
  const int16_t plain = NewEPS(kSquare);
  ASSERT_GE(plain, 0);
  const ObjectRecord* r = At(plain);
  EXPECT_EQ(r->kind, kKindEPSF);
  EXPECT_EQ(ObjectProcById(r->proc), EPSFObjectProc);
  EXPECT_EQ(r->flags, kObjSelected);
  EXPECT_EQ(r->data2, 0u);
  // The top takes the file's lower y and the bottom its upper y, which keeps top below bottom in
  // value although PostScript's y axis points up. In pixels the box is 26, 13, 74, 109.
  const LRect box{Units(20), Units(10), Units(56), Units(82)};
  EXPECT_EQ(std::memcmp(&r->geometry, &box, sizeof box), 0);
  // A new object starts 72 pixels in from the top and left of the page. Its size of 48 by 96
  // pixels agrees with the geometry, 74 - 26 and 109 - 13.
  const LRect bounds{72 * 256, 72 * 256, 72 * 256 + Units(36), 72 * 256 + Units(72)};
  EXPECT_EQ(std::memcmp(&r->bounds, &bounds, sizeof bounds), 0);
  EXPECT_EQ(HandleText(pwbytes::FromSlot<char*>(r->data)), kSquare);

  const int16_t previewed = NewEPS(kSquare, TextHandle("PREVIEW"), kPreviewKindMetafile);
  ASSERT_GE(previewed, 0);
  r = At(previewed);
  // The value is the preview's length in bytes, and so also the offset of the PostScript text in
  // the joined handle.
  EXPECT_EQ(r->data2, 7u);
  EXPECT_EQ(r->flags, kObjSelected | kObjMetafilePreview);
  EXPECT_EQ(HandleText(pwbytes::FromSlot<char*>(r->data)), "PREVIEW" + kSquare);
  EXPECT_EQ(gAlerts, 0);

  // A failure disposes both handles given: the importer leaves none behind.
  const int32_t handles = pwml_AllocatedHandleCount();
  // An "(atend)" box does not count as a box, so the maker gives up after it has been handed both
  // handles.
  EXPECT_EQ(NewEPSFObject(port_, TextHandle("%!PS\r%%BoundingBox: (atend)\r"), TextHandle("PREVIEW"),
                          kPreviewKindMetafile),
            0);
  EXPECT_EQ(gAlerts, 1);
  EXPECT_EQ(gLastMessage, kNoBoundingBoxAlert);
  EXPECT_EQ(CountObjects(list_, false), 2);
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles);
}

// The names after "%%DocumentFonts:" and on "%%+" lines, twelve at most.
TEST_F(EPSFObjects, DocumentFontsAreTheCommentsNames) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> fonts;
  } cases[] = {
      {"one line", "%!PS\r%%DocumentFonts: Times-Roman Helvetica\r%%EndComments\r", {"Times-Roman", "Helvetica"}},
      {"continued", "%!PS\n%%DocumentFonts: A B\n%%+ C\n%%+ D E\n%%Title: x\n%%+ F\n", {"A", "B", "C", "D", "E"}},
      {"thirteen", "%!PS\r%%DocumentFonts: F1 F2 F3 F4 F5 F6 F7 F8\r%%+ F9 F10 F11 F12 F13\r",
       {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"}},
      {"none", "%!PS\r%%Title: x\r", {}},
  };
  for (const auto& c : cases) {
    // The three bytes "PRE" stand in for a preview, and the 3 passed below tells the collector to
    // start after them. In the "continued" case the title line ends the font comment, so the later
    // "%%+ F" adds nothing.
    Handle h = TextHandle("PRE" + c.text);
    char names[kEPSMaxDocumentFonts][64];
    const int n = CollectEPSDocumentFonts(h, 3, names);
    // Each name becomes a string up to its terminator, so the collector has to end every name it
    // counts within its 64 bytes.
    std::vector<std::string> got(names, names + n);
    EXPECT_EQ(got, c.fonts) << c.name;
    pwml_DisposeHandle(h);
  }
}

// Message 64 notes each name that names a font at size 12.
TEST_F(EPSFObjects, DocumentFontsAreNoted) {
  // The current services are copied first, so that replacing the font lookup leaves the other
  // services as they were.
  PictureKindServices s = GetPictureKindServices();
  s.findFontByPSName = [](const uint8_t* name, int16_t* number, uint8_t* face) {
    // The name is a Pascal string: its length is in byte 0 and its characters start at byte 1.
    const std::string n(reinterpret_cast<const char*>(name + 1), name[0]);
    // A name without a font is skipped, so the three names in the file leave two records, with
    // fonts 7 and 9.
    if (n == "Unknown") return false;
    *number = n == "Times-Bold" ? 7 : 9;
    *face = n == "Times-Bold" ? 1 : 0;
    return true;
  };
  SetPictureKindServices(s);
  const int16_t i = NewEPS("%!PS\r%%BoundingBox: 0 0 5 6\r%%DocumentFonts: Times-Bold Unknown Helvetica\r");
  ASSERT_GE(i, 0);
  // The list has to be open before the message is sent. Finishing it hands over a handle, which
  // the test disposes.
  NewFontList();
  EXPECT_EQ(Send(i, kObjMsgFontsUsed), 1);
  Handle fonts = FinishFontList();
  ASSERT_NE(fonts, nullptr);
  ASSERT_EQ(pwml_GetHandleSize(fonts), Size(2 * sizeof(UsedFontRecord)));
  const auto* used = reinterpret_cast<const UsedFontRecord*>(*fonts);
  EXPECT_EQ(used[0].font, 7);
  EXPECT_EQ(used[0].face, 1);
  EXPECT_EQ(used[0].size, 12);
  EXPECT_EQ(used[1].font, 9);
  pwml_DisposeHandle(fonts);
  EXPECT_EQ(Send(i, kObjMsgFontsUsedAll), 1) << "text-font collection does not apply";
}

// Without a preview the box shows its diagonals and the words in white outlined black; a metafile
// preview plays into the bounds; a picture preview leaves its black out.
TEST_F(EPSFObjects, TheScreenShowsThePreviewOrAPlaceholder) {
  const int16_t plain = NewEPS(kSquare);
  // The bounds are replaced by a box of 300 by 100 pixels so that the checked pixels are known,
  // and the flags are cleared because a new object starts out selected.
  At(plain)->bounds = Px(20, 20, 120, 320);
  At(plain)->flags = 0;
  ASSERT_EQ(Draw(plain), 1);
  EXPECT_LT(At(20 + 150, 20 + 50).lightness(), 128) << "the diagonals cross at the centre";
  // The falling diagonal drops 100 pixels over 300, so 10 pixels in from the left edge it is about
  // 3 pixels down.
  EXPECT_LT(At(30, 23).lightness(), 160) << "the diagonal near the corner";
  int black = 0, whiteInside = 0;
  // Row 70 is the middle of the box, where the words stand. It must hold both dark outline pixels
  // and white ones, since a solid bar or a bare diagonal would give too few of one or the other.
  for (int x = 40; x < 300; ++x) {
    const QColor c = At(x, 70);
    black += c.lightness() < 80;
  }
  for (int x = 40; x < 300; ++x) whiteInside += IsWhite(x, 70);
  EXPECT_GT(black, 20) << "outlined letters across the middle";
  EXPECT_GT(whiteInside, 20);
  EXPECT_TRUE(IsWhite(10, 70) && IsWhite(330, 70));
  DeleteObjectAt(port_, list_, plain, 0);

  // A metafile preview: red over the left half of a 100 x 100 frame.
  image_.fill(Qt::white);
  // The frame is in hundredths of a millimetre: 26.46 mm is 100 pixels at 96 dpi.
  const RECT frame{0, 0, 2646, 2646};
  const HDC dc = CreateEnhMetaFileW(pwgdi::ScreenDC(), nullptr, &frame, nullptr);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, red);
  // With the null pen a rectangle comes out one pixel smaller each way, so these corners fill 50
  // by 100 pixels, the left half of the frame.
  Rectangle(dc, 0, 0, 51, 101);
  const HENHMETAFILE emf = CloseEnhMetaFile(dc);
  // The brush is deleted after the metafile's device context is closed, because a brush must not
  // be deleted while it is selected into one.
  DeleteObject(red);
  // The first call, without a buffer, returns the size needed; the second one copies the bits,
  // after which the metafile itself can go.
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, UINT(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  const int16_t meta =
      NewEPS(kSquare, TextHandle(std::string(bytes.begin(), bytes.end())), kPreviewKindMetafile);
  // The frame is stretched to 200 pixels across, from x 50 to 250, so the red ends at x 150: pixel
  // 60 is red and pixel 200 stays white.
  At(meta)->bounds = Px(50, 50, 150, 250);
  ASSERT_EQ(Draw(meta), 1);
  EXPECT_EQ(At(60, 100), QColor(Qt::red));
  EXPECT_TRUE(IsWhite(200, 100));
  DeleteObjectAt(port_, list_, meta, 0);

  // A picture preview: black on the left, blue on the right, over green.
  image_.fill(Qt::green);
  // The picture is 8 by 4 pixels and is stretched to the same box, so the black half covers x 50
  // to 150 and the blue half the rest.
  PicHandle picture = MakePicture(Rect{0, 0, 4, 8}, [](int x, int) { return x < 4 ? QColor(Qt::black) : QColor(Qt::blue); });
  const int16_t pict = NewEPS(kSquare, reinterpret_cast<Handle>(picture), 0);
  At(pict)->bounds = Px(50, 50, 150, 250);
  ASSERT_EQ(Draw(pict), 1);
  EXPECT_EQ(At(70, 100), QColor(Qt::green)) << "the black is transparent";
  EXPECT_EQ(At(230, 100), QColor(Qt::blue));
}

// Moving moves the drawn bounds only; hit tests use them; the box stays the file's.
TEST_F(EPSFObjects, TheBoundsMoveAndAreHitAndTheBoxStays) {
  const int16_t i = NewEPS(kSquare);
  At(i)->bounds = Px(20, 20, 60, 100);
  const LRect box = At(i)->geometry;
  TrackData td;
  std::memset(&td, 0, sizeof td);
  // The object moves by the current point less the anchor, here 10 down and 30 to the right, so
  // its top left goes from 20, 20 to 30, 50.
  td.anchor = pwtest::PxPt(0, 0);
  td.current = pwtest::PxPt(10, 30);
  ReshapeBlock b{&td, list_, i, LPoint{0, 0}};
  ASSERT_EQ(EPSFObjectProc(kObjMsgMove, port_, &b), 1);
  const LRect moved = Px(30, 50, 70, 130);
  EXPECT_EQ(std::memcmp(&At(i)->bounds, &moved, sizeof moved), 0);
  EXPECT_EQ(std::memcmp(&At(i)->geometry, &box, sizeof box), 0);
  // The previous rectangle equals the present bounds, so mapping it to the tracked one must give
  // the tracked rectangle itself, twice as high and twice as wide.
  td.previousRect = Px(30, 50, 70, 130);
  td.trackedRect = Px(30, 50, 110, 210);
  ASSERT_EQ(EPSFObjectProc(kObjMsgResize, port_, &b), 1);
  const LRect grown = Px(30, 50, 110, 210);
  EXPECT_EQ(std::memcmp(&At(i)->bounds, &grown, sizeof grown), 0);
  EXPECT_EQ(std::memcmp(&At(i)->geometry, &box, sizeof box), 0);
  // A reshape tracks the drawn bounds and ends with the tracked rectangle as the new bounds.
  TrackData reshape;
  std::memset(&reshape, 0, sizeof reshape);
  ReshapeBlock r{&reshape, list_, i, LPoint{0, 0}};
  ASSERT_EQ(EPSFObjectProc(kObjMsgBeginReshape, port_, &r), 1);
  EXPECT_EQ(std::memcmp(&reshape.element.geometry, &grown, sizeof grown), 0);
  // Top and bottom are swapped, as are left and right. The end of the reshape has to put them in
  // order before they become the bounds.
  reshape.element.geometry = Px(110, 210, 30, 50);  // dragged past the far corner
  ASSERT_EQ(EPSFObjectProc(kObjMsgEndReshape, port_, &r), 1);
  EXPECT_EQ(std::memcmp(&At(i)->bounds, &grown, sizeof grown), 0) << "normalised";
  EXPECT_EQ(std::memcmp(&At(i)->geometry, &box, sizeof box), 0);
  // A handle still held by the tracked element after the reshape is freed here, since nothing
  // further in the test would do it.
  if (Handle copy = pwbytes::FromSlot<char*>(reshape.element.data)) pwml_DisposeHandle(copy);
  At(i)->attributes[0] = 2;  // hit inside as a filled box
  // The first point is inside the new bounds; the second lies at 20, above their top of 30.
  EXPECT_GT(HitAt(i, pwtest::PxPt(60, 100)), 0);
  EXPECT_EQ(HitAt(i, pwtest::PxPt(20, 100)), 0);
  EXPECT_EQ(std::memcmp(&At(i)->geometry, &box, sizeof box), 0);
}

// The placing operator's element, as the output's writer reads it.
class PlacingSink : public pwfake::TranscriptSink {
 public:
  // The base class notes the call first, so the line of corners, box and offset follows the
  // operator's own line. Other operations get no extra line.
  int16_t PSOperatorProc(int16_t operation, PSElement* e) override {
    TranscriptSink::PSOperatorProc(operation, e);
    if (operation == kPSPlaceEPS) {
      // Nine numbers of at most 11 characters and the words between them fit well within 200
      // bytes.
      char line[200];
      std::snprintf(line, sizeof line, "corners %d,%d %d,%d box %d,%d,%d,%d offset %d", e->point1.v, e->point1.h,
                    e->point2.v, e->point2.h, e->bounds.top, e->bounds.left, e->bounds.bottom, e->bounds.right,
                    e->epsOffset);
      lines.push_back(line);
      // The file handle is borrowed from the element, not owned, while the attributes are copied
      // so that the test can look at them after the message has returned.
      file = e->epsData;
      hasRecord = e->objectRecord != nullptr;
      std::memcpy(attributes, e->attributes, sizeof attributes);
    }
    return 1;
  }
  Handle file = nullptr;
  bool hasRecord = false;
  uint8_t attributes[32] = {};
};

// PostScript: the file placed from the bounds' corners on the page, its box in the file's own
// points (the geometry at 72 / 96), the part after the preview; a shadow its attributes name is
// no part of it.
TEST_F(EPSFObjects, PostScriptPlacesTheFileInItsBoxAfterThePreview) {
  const int16_t i = NewEPS(kSquare, TextHandle("PREVIEW"), kPreviewKindMetafile);
  ASSERT_GE(i, 0);
  ObjectAttributes* a = reinterpret_cast<ObjectAttributes*>(At(i)->attributes);
  a->shadowOn = 1;
  a->shadowPattern = 3;
  a->lineColor = 9;
  // The sink is not passed to anything, so it has to exist before the message is sent for the
  // output to reach it.
  PlacingSink sink;
  ASSERT_EQ(Send(i, kObjMsgPostScript), 1);
  // The corners come from the bounds: 18432, 18432 to 30720, 43008. The box is scaled back from
  // values that had already lost their fraction, so 20 points became 6656 and return as 6656 * 3 /
  // 4 = 4992, which is 19.5 points in 256ths.
  const std::string tail = "corners " + std::to_string(72 * 256) + "," + std::to_string(72 * 256) + " " +
                           std::to_string(72 * 256 + Units(36)) + "," + std::to_string(72 * 256 + Units(72)) +
                           " box " + std::to_string(Units(20) * 3 / 4) + "," + std::to_string(Units(10) * 3 / 4) +
                           "," + std::to_string(Units(56) * 3 / 4) + "," + std::to_string(Units(82) * 3 / 4) +
                           " offset 7";
  // The whole transcript is compared, so an extra operator, such as one for the shadow set above,
  // would fail the test.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"PSEmitComment EPS", "InitPSElement",
                                                  "PSOperatorProc " + std::to_string(kPSPlaceEPS), tail}));
  // The element carries the object's own handle, not a copy, which is why the offset of 7 is
  // needed to pass over the preview.
  EXPECT_EQ(sink.file, pwbytes::FromSlot<char*>(At(i)->data));
  EXPECT_TRUE(sink.hasRecord);
  EXPECT_EQ(sink.attributes[3], 9) << "the element carries the object's attributes";
}

}  // namespace
