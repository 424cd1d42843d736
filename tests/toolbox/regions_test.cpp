/*
 * Tests the region calls on bare regions, on a media layer that notes the name of the function
 * reached, and on a port's clip, drawing, recording and invalidation. The base fixture keeps the
 * handles a test makes and disposes them at its end; the port fixture adds a 20 by 20 world whose
 * drawing context is painted and read back pixel by pixel. Rectangles run top, left, bottom, right
 * and points vertical before horizontal, while context calls take x before y. The forwarding test
 * stops the library to switch media layers and starts it again for the tests that follow.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QSettings>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"
#include "tests/support/test_support.h"
#include "tests/toolbox/media_layer_fixture.h"
#include "toolbox/pwml.h"

namespace {

Rect R(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  return Rect{top, left, bottom, right};
}

Point Pt(int16_t v, int16_t h) { return Point{v, h}; }

::testing::AssertionResult BoxIs(RgnHandle rgn, const Rect& want) {
  const Rect& got = (*rgn)->rgnBBox;
  if (std::memcmp(&got, &want, sizeof(Rect)) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << got.top << ", " << got.left << ", " << got.bottom << ", " << got.right << ")";
}

// Region handles made by a test, disposed at its end.
class Regions : public ::testing::Test {
 protected:
  // Disposes what New recorded. A test that disposes such a handle itself must first take it out
  // of made_.
  void TearDown() override {
    for (RgnHandle r : made_) pwml_DisposeRgn(r);
  }
  RgnHandle New() {
    RgnHandle r = pwml_NewRgn();
    EXPECT_NE(r, nullptr);
    made_.push_back(r);
    return r;
  }
  // Goes through New, so the result is disposed with the others.
  RgnHandle Of(const Rect& rect) {
    RgnHandle r = New();
    pwml_RectRgn(r, &rect);
    return r;
  }
  std::vector<RgnHandle> made_;
};

TEST_F(Regions, NewRegionIsEmptyWithTheRecordLayout) {
  RgnHandle r = New();
  EXPECT_EQ(pwml_GetHandleSize(reinterpret_cast<Handle>(r)), 16);
  EXPECT_EQ((*r)->rgnSize, 16);
  EXPECT_EQ((*r)->reserved, 0);
  // Even an empty region owns a platform region; emptiness is not shown by a zero here.
  EXPECT_NE((*r)->gdiRegion, 0u);
  EXPECT_TRUE(pwml_EmptyRgn(r));
  EXPECT_TRUE(BoxIs(r, R(0, 0, 0, 0)));
}

// Regions are half open: (10, 20, 30, 40) holds rows 10 to 29 and columns 20 to 39.
TEST_F(Regions, RectangleRegionBoxAndPointsOnItsEdges) {
  RgnHandle r = Of(R(10, 20, 30, 40));
  EXPECT_TRUE(BoxIs(r, R(10, 20, 30, 40)));
  EXPECT_FALSE(pwml_EmptyRgn(r));
  struct Case {
    Point pt;
    bool inside;
  } cases[] = {
      {Pt(10, 20), true},   // top-left belongs to the region
      {Pt(29, 39), true},   // the last pixel inside
      {Pt(30, 40), false},  // bottom-right does not
      {Pt(30, 20), false}, {Pt(10, 40), false}, {Pt(9, 20), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bool(pwml_PtInRgn(c.pt, r)), c.inside) << c.pt.v << ", " << c.pt.h;

  pwml_SetEmptyRgn(r);
  EXPECT_TRUE(pwml_EmptyRgn(r));
  EXPECT_TRUE(BoxIs(r, R(0, 0, 0, 0)));
}

TEST_F(Regions, EmptyRectanglesGiveEmptyRegions) {
  // No height, no width, or neither. The position is dropped too: (10, 10, 10, 20) ends with the
  // box (0, 0, 0, 0).
  for (const Rect& rect : {R(10, 10, 10, 20), R(10, 10, 20, 10), R(0, 0, 0, 0)}) {
    RgnHandle r = Of(rect);
    EXPECT_TRUE(pwml_EmptyRgn(r));
    EXPECT_TRUE(BoxIs(r, R(0, 0, 0, 0)));
  }
}

TEST_F(Regions, SetOperationsOnOverlappingSquares) {
  // a = (0, 0, 10, 10), b = (5, 5, 15, 15); probes in a only, in both, in b only, in neither.
  const Point onlyA = Pt(2, 2), both = Pt(7, 7), onlyB = Pt(12, 12), neither = Pt(2, 12);
  struct Case {
    const char* name;
    std::function<void(RgnHandle, RgnHandle, RgnHandle)> op;
    Rect box;
    bool inA, inBoth, inB;
  } cases[] = {
      {"sect", pwml_SectRgn, R(5, 5, 10, 10), false, true, false},
      {"union", pwml_MacUnionRgn, R(0, 0, 15, 15), true, true, true},
      {"diff", pwml_DiffRgn, R(0, 0, 10, 10), true, false, false},
      {"xor", pwml_MacXorRgn, R(0, 0, 15, 15), true, false, true},
  };
  // Fresh regions for each operation keep one case from feeding the next. The difference is a
  // minus b: it loses the corner (5, 5, 10, 10) but keeps the box of a, so the box alone can't
  // tell them apart and the probes are needed.
  for (const Case& c : cases) {
    RgnHandle a = Of(R(0, 0, 10, 10)), b = Of(R(5, 5, 15, 15)), dst = New();
    c.op(a, b, dst);
    EXPECT_TRUE(BoxIs(dst, c.box)) << c.name;
    EXPECT_EQ(bool(pwml_PtInRgn(onlyA, dst)), c.inA) << c.name;
    EXPECT_EQ(bool(pwml_PtInRgn(both, dst)), c.inBoth) << c.name;
    EXPECT_EQ(bool(pwml_PtInRgn(onlyB, dst)), c.inB) << c.name;
    // Row 2, column 12 lies within the box (0, 0, 15, 15) of the union and the xor but in neither
    // square, so a result that filled its box would fail here.
    EXPECT_FALSE(pwml_PtInRgn(neither, dst)) << c.name;
    // The arguments are left as they were.
    EXPECT_TRUE(BoxIs(a, R(0, 0, 10, 10))) << c.name;
    EXPECT_TRUE(BoxIs(b, R(5, 5, 15, 15))) << c.name;
  }
}

TEST_F(Regions, CombiningIntoAnArgument) {
  RgnHandle a = Of(R(0, 0, 10, 10)), b = Of(R(0, 10, 10, 20));
  // The destination may also be a source, and in the difference below it is both sources at once.
  pwml_MacUnionRgn(a, b, a);
  EXPECT_TRUE(BoxIs(a, R(0, 0, 10, 20)));
  pwml_DiffRgn(a, a, a);
  EXPECT_TRUE(pwml_EmptyRgn(a));
  EXPECT_TRUE(BoxIs(a, R(0, 0, 0, 0)));
}

TEST_F(Regions, DisjointIntersectionIsEmpty) {
  // The destination starts with a pixel in it, so a call that left it untouched would not pass as
  // empty.
  RgnHandle a = Of(R(0, 0, 10, 10)), b = Of(R(20, 20, 30, 30)), dst = Of(R(1, 1, 2, 2));
  pwml_SectRgn(a, b, dst);
  EXPECT_TRUE(pwml_EmptyRgn(dst));
  EXPECT_TRUE(BoxIs(dst, R(0, 0, 0, 0)));
  // Touching along a side shares no pixel either.
  RgnHandle c = Of(R(0, 10, 10, 20));
  pwml_SectRgn(a, c, dst);
  EXPECT_TRUE(pwml_EmptyRgn(dst));
}

TEST_F(Regions, EqualityIsBySetNotByConstruction) {
  RgnHandle whole = Of(R(0, 0, 10, 20));
  RgnHandle left = Of(R(0, 0, 10, 10)), right = Of(R(0, 10, 10, 20)), joined = New();
  // Two halves meeting at column 10 cover the same pixels as the single rectangle, though they
  // were put together differently.
  pwml_MacUnionRgn(left, right, joined);
  EXPECT_TRUE(pwml_MacEqualRgn(whole, joined));
  EXPECT_FALSE(pwml_MacEqualRgn(whole, left));

  // An L shape has the box of the whole rectangle but is not equal to it.
  RgnHandle notch = Of(R(5, 15, 10, 20)), ell = New();
  pwml_DiffRgn(whole, notch, ell);
  EXPECT_TRUE(BoxIs(ell, R(0, 0, 10, 20)));
  EXPECT_FALSE(pwml_MacEqualRgn(whole, ell));

  // All empty regions are equal, wherever their rectangle was.
  RgnHandle e1 = New(), e2 = Of(R(40, 40, 40, 90));
  // One was never given a rectangle, the other got one of zero height at row 40.
  EXPECT_TRUE(pwml_MacEqualRgn(e1, e2));
}

TEST_F(Regions, CopyIsIndependentOfItsSource) {
  RgnHandle src = Of(R(1, 2, 3, 4)), dst = New();
  pwml_MacCopyRgn(src, dst);
  EXPECT_TRUE(BoxIs(dst, R(1, 2, 3, 4)));
  EXPECT_NE((*src)->gdiRegion, (*dst)->gdiRegion);
  // If both handles shared one platform region, this move would show in the copy as well.
  pwml_MacOffsetRgn(src, 100, 100);
  EXPECT_TRUE(BoxIs(dst, R(1, 2, 3, 4)));
  EXPECT_TRUE(pwml_PtInRgn(Pt(1, 2), dst));
}

TEST_F(Regions, OffsetMovesBoxAndPoints) {
  RgnHandle r = Of(R(10, 20, 30, 40));
  pwml_MacOffsetRgn(r, -25, 5);  // dh, dv
  // The horizontal distance comes first: columns 20 and 40 become -5 and 15, rows 10 and 30 become
  // 15 and 35.
  EXPECT_TRUE(BoxIs(r, R(15, -5, 35, 15)));
  EXPECT_TRUE(pwml_PtInRgn(Pt(15, -5), r));
  EXPECT_FALSE(pwml_PtInRgn(Pt(10, 20), r));

  RgnHandle e = New();
  // An empty region has nothing to move, so its box stays at zero instead of becoming (50, 50, 50,
  // 50).
  pwml_MacOffsetRgn(e, 50, 50);
  EXPECT_TRUE(pwml_EmptyRgn(e));
  EXPECT_TRUE(BoxIs(e, R(0, 0, 0, 0)));
}

TEST_F(Regions, BoxBeyondSixteenBitsIsClampedNotWrapped) {
  RgnHandle r = Of(R(0, 32000, 10, 32100));
  // The sides go to 33000 and 33100, past the 16-bit limit of 32767, so both are held there. The
  // box then has no width while the region still has pixels, so emptiness can't be judged from the
  // box.
  pwml_MacOffsetRgn(r, 1000, 0);
  EXPECT_TRUE(BoxIs(r, R(0, 32767, 10, 32767)));
  EXPECT_FALSE(pwml_EmptyRgn(r));
  // Moving back brings the exact sides again: clamping touches the box in the record, not the
  // region behind it.
  pwml_MacOffsetRgn(r, -1000, 0);
  EXPECT_TRUE(BoxIs(r, R(0, 32000, 10, 32100)));
}

TEST_F(Regions, RectangleTests) {
  RgnHandle ell = Of(R(0, 0, 20, 20)), notch = Of(R(10, 10, 20, 20));
  // Leaves an L, the square without its lower right quarter, written over the first argument.
  pwml_DiffRgn(ell, notch, ell);
  struct Case {
    Rect r;
    bool meets;
  } cases[] = {
      {R(0, 0, 5, 5), true},       // inside
      {R(-5, -5, 1, 1), true},     // overlapping a corner
      {R(12, 12, 18, 18), false},  // in the notch, inside the box
      {R(20, 0, 30, 10), false},   // touching the bottom edge
      {R(100, 100, 110, 110), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bool(pwml_RectInRgn(&c.r, ell)), c.meets)
        << c.r.top << ", " << c.r.left << ", " << c.r.bottom << ", " << c.r.right;
  EXPECT_FALSE(pwml_RectInRgn(nullptr, ell));
}

TEST_F(Regions, UnusableHandlesAreIgnored) {
  RgnHandle good = Of(R(0, 0, 10, 10));
  // A handle whose master pointer is null, and no handle at all.
  Handle emptied = pwml_NewHandle(16);
  pwml_EmptyHandle(emptied);
  auto dead = reinterpret_cast<RgnHandle>(emptied);
  // Questions about an unusable region answer "empty" or "no", and calls that change regions do
  // nothing. The good region is source or destination in several of them and must come out with
  // its box unchanged each time.
  for (RgnHandle bad : {RgnHandle(nullptr), dead}) {
    EXPECT_TRUE(pwml_EmptyRgn(bad));
    EXPECT_FALSE(pwml_MacEqualRgn(bad, good));
    EXPECT_FALSE(pwml_MacEqualRgn(good, bad));
    EXPECT_FALSE(pwml_PtInRgn(Pt(1, 1), bad));
    const Rect r = R(0, 0, 5, 5);
    EXPECT_FALSE(pwml_RectInRgn(&r, bad));
    pwml_RectRgn(bad, &r);
    pwml_MacOffsetRgn(bad, 1, 1);
    pwml_SetEmptyRgn(bad);
    // An unusable source is not treated as an empty one: a copy from it does not clear the
    // destination.
    pwml_MacCopyRgn(bad, good);
    pwml_MacUnionRgn(good, bad, good);
    pwml_SectRgn(bad, good, good);
    pwml_DisposeRgn(bad);
    EXPECT_TRUE(BoxIs(good, R(0, 0, 10, 10)));
  }
  pwml_RectRgn(good, nullptr);
  EXPECT_TRUE(BoxIs(good, R(0, 0, 10, 10)));
  // pwml_DisposeRgn ignored this handle in the loop, so it is still the test's to release.
  pwml_DisposeHandle(emptied);
  EXPECT_EQ(pwml_GetGrayRgn(), nullptr);
}

TEST(RegionLifetime, DisposeFreesThePlatformRegion) {
  RgnHandle r = pwml_NewRgn();
  ASSERT_NE(r, nullptr);
  // Read before the disposal, since the record can't be read through the handle afterwards.
  const HRGN h = (*r)->gdiRegion;
  ASSERT_NE(pwgdi::RegionOf(h), nullptr);
  pwml_DisposeRgn(r);
  EXPECT_EQ(pwgdi::RegionOf(h), nullptr);
}

TEST(RegionLifetime, StoppingTheLibraryFreesRegionsNotDisposed) {
  RgnHandle r = pwml_NewRgn();
  ASSERT_NE(r, nullptr);
  const HRGN h = (*r)->gdiRegion;
  // The restart has to find and free the platform region, as nothing here disposes the handle.
  // From this point r must not be used; the saved h is looked up instead.
  pwtest::RestartToolbox();
  EXPECT_EQ(pwgdi::RegionOf(h), nullptr);
}

// On a media layer that has every name, each region call reaches the function of its name.
TEST(RegionForwarding, EveryCallReachesTheMediaLayer) {
  const auto setFolder = mediatest::SetMediaLayerFolder;

  // The folder is changed while the library is stopped, so the next start takes its media layer
  // from there.
  pwml_Terminate();
  setFolder(PW_MEDIA_NAMED_DIR);
  const int16_t status = pwml_Initialize(2);
  // RTLD_NOLOAD gives a handle only if the module is already loaded, so a result here shows that
  // pwml_Initialize loaded it. It also adds a reference, which the dlclose below gives back.
  void* module = dlopen(PW_MEDIA_NAMED_DIR "QTMLClient", RTLD_NOW | RTLD_NOLOAD);
  // The symbol is a variable holding a C string, so dlsym gives the address of that pointer, which
  // the loop can both clear and read.
  auto** lastCalled = module ? static_cast<const char**>(dlsym(module, "LastCalled")) : nullptr;
  EXPECT_EQ(status, 0);
  ASSERT_NE(lastCalled, nullptr);

  const Rect r = R(0, 0, 1, 1);
  // The arguments are mostly null, because what counts is the name noted by the layer and not the
  // result.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"NewRgn", [] { pwml_NewRgn(); }},
      {"DisposeRgn", [] { pwml_DisposeRgn(nullptr); }},
      {"RectRgn", [&] { pwml_RectRgn(nullptr, &r); }},
      {"SetEmptyRgn", [] { pwml_SetEmptyRgn(nullptr); }},
      {"MacCopyRgn", [] { pwml_MacCopyRgn(nullptr, nullptr); }},
      {"SectRgn", [] { pwml_SectRgn(nullptr, nullptr, nullptr); }},
      {"MacUnionRgn", [] { pwml_MacUnionRgn(nullptr, nullptr, nullptr); }},
      {"DiffRgn", [] { pwml_DiffRgn(nullptr, nullptr, nullptr); }},
      {"MacXorRgn", [] { pwml_MacXorRgn(nullptr, nullptr, nullptr); }},
      {"MacOffsetRgn", [] { pwml_MacOffsetRgn(nullptr, 1, 1); }},
      {"EmptyRgn", [] { pwml_EmptyRgn(nullptr); }},
      {"MacEqualRgn", [] { pwml_MacEqualRgn(nullptr, nullptr); }},
      {"PtInRgn", [] { pwml_PtInRgn(Pt(0, 0), nullptr); }},
      {"RectInRgn", [&] { pwml_RectInRgn(&r, nullptr); }},
      {"GetGrayRgn", [] { pwml_GetGrayRgn(); }},
      {"GetClip", [] { pwml_GetClip(nullptr); }},
      {"SetClip", [] { pwml_SetClip(nullptr); }},
      {"InvalRgn", [] { pwml_InvalRgn(nullptr); }},
      {"MacFillRgn", [] { pwml_MacFillRgn(nullptr, nullptr); }},
      {"MacFrameRgn", [] { pwml_MacFrameRgn(nullptr); }},
      {"MacInvertRgn", [] { pwml_MacInvertRgn(nullptr); }},
      {"OpenRgn", [] { pwml_OpenRgn(); }},
      {"CloseRgn", [] { pwml_CloseRgn(nullptr); }},
  };
  for (const auto& [name, call] : calls) {
    *lastCalled = nullptr;
    // The name was cleared just before, so a call that stops short of the layer can't pass on the
    // name left by the previous one.
    call();
    EXPECT_STREQ(*lastCalled ? *lastCalled : "", name);
  }

  // Undoes the setup: the folder goes back first, then the library stops, the extra module
  // reference is dropped, and the library starts again for later tests.
  setFolder(QString());
  pwml_Terminate();
  if (module) dlclose(module);
  ASSERT_EQ(pwml_Initialize(1), 0);
}

}  // namespace

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
// Different from each other and from white and black, so a pixel tells which colour of the context
// painted it.
constexpr COLORREF kText = RGB(255, 0, 0), kBack = RGB(0, 0, 255);

// A 20 by 20 offscreen world made current and painted white.
class PortRegions : public Regions {
 protected:
  void SetUp() override {
    // Saved before the world becomes current, so TearDown can put the earlier port back.
    pwml_GetPort(&saved_);
    const Rect bounds = R(0, 0, 20, 20);
    ASSERT_EQ(pwml_QTNewGWorld(&world_, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), 0);
    pwml_MacSetPort(port());
    // The context belongs to the port: tests draw through it, and the fixture does not delete it.
    dc_ = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(port())));
    ASSERT_NE(dc_, 0u);
    Paint(kWhite);
  }
  void TearDown() override {
    // The override hides the base version, so the regions are disposed by an explicit call. The
    // old port is made current before the world goes, so the current port doesn't refer to a
    // disposed world.
    Regions::TearDown();
    pwml_MacSetPort(saved_);
    pwml_DisposeGWorld(world_);
  }
  GrafPtr port() const { return reinterpret_cast<GrafPtr>(world_); }
  RgnHandle ClipRgn() const {
    return reinterpret_cast<RgnHandle>(pwbytes::FromSlot<char*>(port()->clipRgn));
  }
  // Drawn through the context, so the port's clip applies and pixels outside it keep their colour.
  void Paint(COLORREF c) {
    const HBRUSH brush = CreateSolidBrush(c);
    const RECT all{0, 0, 20, 20};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // Two squares with a gap between them: a region that is not its box.
  RgnHandle TwoSquares() {
    // The box of the result is (0, 0, 15, 15), and (7, 7) lies in the gap within it.
    RgnHandle a = Of(R(0, 0, 5, 5)), b = Of(R(10, 10, 15, 15)), both = New();
    pwml_MacUnionRgn(a, b, both);
    return both;
  }

  GrafPtr saved_ = nullptr;
  GWorldPtr world_ = nullptr;
  HDC dc_ = 0;
};

TEST_F(PortRegions, SetClipClipsTheDrawingContextAndCopiesIntoThePort) {
  RgnHandle notch = Of(R(10, 10, 20, 20)), ell = Of(R(0, 0, 20, 20));
  pwml_DiffRgn(ell, notch, ell);
  pwml_SetClip(ell);
  // The port keeps its own handle and takes over the contents, not the argument.
  EXPECT_NE(ClipRgn(), ell);
  EXPECT_TRUE(pwml_MacEqualRgn(ClipRgn(), ell));
  EXPECT_TRUE(BoxIs(ClipRgn(), R(0, 0, 20, 20)));

  // The port's clip is a copy: disposing the argument leaves it, and the context's, intact.
  made_.erase(std::find(made_.begin(), made_.end(), ell));
  // Already removed from made_ above, or TearDown would dispose it a second time.
  pwml_DisposeRgn(ell);
  EXPECT_TRUE(pwml_PtInRgn(Pt(5, 15), ClipRgn()));
  EXPECT_FALSE(pwml_PtInRgn(Pt(15, 15), ClipRgn()));
  Paint(kBlack);
  EXPECT_EQ(At(15, 15), CLR_INVALID);  // outside the clip, the context reads nothing

  // The widest rectangle that 16-bit coordinates allow, which makes the whole world readable
  // again.
  RgnHandle open = Of(R(-32768, -32768, 32767, 32767));
  pwml_SetClip(open);
  // The black paint went through the L-shaped clip, so three quarters are black and the notch
  // still has the white from SetUp.
  EXPECT_EQ(At(5, 5), kBlack);
  EXPECT_EQ(At(15, 5), kBlack);
  EXPECT_EQ(At(5, 15), kBlack);
  EXPECT_EQ(At(15, 15), kWhite);  // in the notch
  EXPECT_EQ(At(10, 10), kWhite);
  Paint(kBlack);
  EXPECT_EQ(At(15, 15), kBlack);
}

TEST_F(PortRegions, GetClipGivesTheClipBoxAsARectangle) {
  RgnHandle squares = TwoSquares(), got = New();
  pwml_SetClip(squares);
  pwml_GetClip(got);
  EXPECT_TRUE(BoxIs(got, R(0, 0, 15, 15)));
  EXPECT_TRUE(pwml_PtInRgn(Pt(7, 7), got));  // in the gap: the box, not the region
  EXPECT_FALSE(pwml_MacEqualRgn(got, squares));
  // This clip reaches far past the world, so the box read next shows the limit set by the bitmap.
  RgnHandle open = Of(R(-32768, -32768, 32767, 32767));
  pwml_SetClip(open);
  // Unclipped, the box is the world's bitmap.
  pwml_GetClip(got);
  EXPECT_TRUE(BoxIs(got, R(0, 0, 20, 20)));
}

TEST_F(PortRegions, FillUsesThePatternRowsAndTheContextColours) {
  SetTextColor(dc_, kText);
  SetBkColor(dc_, kBack);
  // A diagonal: row i has only pixel i set, so a row out of place shows.
  Pattern diagonal;
  // The high bit is the leftmost pixel: row 0 is 0x80 and row 3 is 0x10, with pixel 3 set.
  for (int i = 0; i < 8; ++i) diagonal.pat[i] = uint8_t(0x80 >> i);
  RgnHandle squares = TwoSquares();
  pwml_MacFillRgn(squares, &diagonal);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(At(i, i), kBack) << i;  // set bits take the background colour, as on the device
    // The pixel to the right of the diagonal is clear. At row 4 the remainder wraps to column 0,
    // which keeps the probe inside the 5 by 5 square.
    EXPECT_EQ(At((i + 1) % 5, i), kText) << i;
  }
  // The pattern is aligned to the context's origin, not to the region.
  EXPECT_EQ(At(10, 10), kBack);
  // Patterns repeat every 8 pixels: row 10 uses pattern row 2, whose set pixel falls on column 10,
  // while column 11 is pixel 3 and clear.
  EXPECT_EQ(At(11, 10), kText);
  EXPECT_EQ(At(7, 7), kWhite);    // the gap
  EXPECT_EQ(At(17, 17), kWhite);  // outside
  pwml_MacFillRgn(squares, nullptr);
  EXPECT_EQ(At(7, 7), kWhite);
}

TEST_F(PortRegions, InvertTwiceRestores) {
  RgnHandle squares = TwoSquares();
  // White turns black in the squares and the gap stays as it was; a second pass gives the first
  // colours back.
  pwml_MacInvertRgn(squares);
  EXPECT_EQ(At(2, 2), kBlack);
  EXPECT_EQ(At(12, 12), kBlack);
  EXPECT_EQ(At(7, 7), kWhite);
  pwml_MacInvertRgn(squares);
  EXPECT_EQ(At(2, 2), kWhite);
  EXPECT_EQ(At(12, 12), kWhite);
}

TEST_F(PortRegions, FrameTakesThePenPatternAndSize) {
  SetTextColor(dc_, kWhite);
  // Set pattern bits draw in the background colour, so a solid pen gives a black frame here.
  SetBkColor(dc_, kBlack);  // the solid pen pattern's set bits
  RgnHandle box = Of(R(5, 5, 15, 15));
  pwml_MacFrameRgn(box);  // the pen is 1 by 1 after the port was made current
  // The frame lies inside the region: its last row and column is 14, and (4, 4) just outside stays
  // white.
  EXPECT_EQ(At(5, 5), kBlack);
  EXPECT_EQ(At(14, 14), kBlack);
  EXPECT_EQ(At(6, 6), kWhite);
  EXPECT_EQ(At(4, 4), kWhite);

  Paint(kWhite);
  port()->pnSize = Point{2, 3};  // 2 high, 3 wide
  // A thicker pen grows inward, covering columns 5 to 7 on the left and rows 5 and 6 on top.
  pwml_MacFrameRgn(box);
  EXPECT_EQ(At(7, 10), kBlack);  // left side, 3 wide
  EXPECT_EQ(At(8, 10), kWhite);
  EXPECT_EQ(At(10, 6), kBlack);  // top side, 2 high
  EXPECT_EQ(At(10, 7), kWhite);

  // A pen pattern of clear bits draws in the text colour.
  Paint(kWhite);
  SetTextColor(dc_, kText);
  auto pen = reinterpret_cast<PixPatHandle>(
      pwbytes::FromSlot<char*>(reinterpret_cast<CGrafPtr>(world_)->pnPixPat));
  // Clears the eight pattern rows of the pen. Its size is still 2 by 3, so column 5 remains part
  // of the frame.
  std::memset((*pen)->pat1Data.pat, 0, 8);
  pwml_MacFrameRgn(box);
  EXPECT_EQ(At(5, 10), kText);
}

TEST_F(PortRegions, RecordingWithNothingDrawnGivesTheOnePixelRegion) {
  RgnHandle r = Of(R(2, 2, 9, 9));
  pwml_OpenRgn();
  // The slot marks an open recording: it holds a context other than the world's until the close
  // sets it to 0.
  EXPECT_NE(port()->rgnSave, 0u);
  EXPECT_NE(port()->rgnSave, uint32_t(dc_));
  pwml_CloseRgn(r);
  EXPECT_EQ(port()->rgnSave, 0u);
  // The earlier contents of r are replaced, not added to.
  EXPECT_TRUE(BoxIs(r, R(0, 0, 1, 1)));
  EXPECT_TRUE(pwml_PtInRgn(Pt(0, 0), r));

  // Drawing lands on the world again.
  pwml_MacInvertRgn(r);
  EXPECT_EQ(At(0, 0), kBlack);
}

TEST_F(PortRegions, RecordingTakesTheOutlinesDrawn) {
  RgnHandle r = New();
  pwml_OpenRgn();
  const HDC recording = HDC(port()->rgnSave);
  // Takes left, top, right, bottom, so 2, 3, 12, 8 comes back as the box (3, 2, 8, 12).
  Rectangle(recording, 2, 3, 12, 8);
  pwml_CloseRgn(r);
  EXPECT_TRUE(BoxIs(r, R(3, 2, 8, 12)));
  EXPECT_TRUE(pwml_PtInRgn(Pt(5, 5), r));
  EXPECT_FALSE(pwml_PtInRgn(Pt(9, 5), r));
}

TEST_F(PortRegions, OpeningTwiceRecordsOnceAndRestoresTheWorld) {
  RgnHandle r = New();
  pwml_OpenRgn();
  pwml_OpenRgn();
  // Recordings do not nest: one close ends what two opens began.
  pwml_CloseRgn(r);
  EXPECT_TRUE(BoxIs(r, R(0, 0, 1, 1)));
  EXPECT_EQ(port()->rgnSave, 0u);
  pwml_MacInvertRgn(r);
  EXPECT_EQ(At(0, 0), kBlack);
}

TEST_F(PortRegions, ClosingWithoutARecordingChangesNothing) {
  RgnHandle r = Of(R(2, 2, 9, 9));
  pwml_CloseRgn(r);
  EXPECT_TRUE(BoxIs(r, R(2, 2, 9, 9)));
  port()->rgnSave = uint32_t(dc_);  // a stale value, not a recording
  // The slot holds the world's own context. The close must see that this is no recording, and
  // neither delete the context nor clear the slot.
  pwml_CloseRgn(r);
  EXPECT_TRUE(BoxIs(r, R(2, 2, 9, 9)));
  EXPECT_EQ(port()->rgnSave, uint32_t(dc_));
  port()->rgnSave = 0;
  Paint(kBlack);
  EXPECT_EQ(At(1, 1), kBlack);  // the world's context is still alive
  pwml_OpenRgn();
  pwml_CloseRgn(nullptr);  // an unusable region leaves the recording open
  EXPECT_NE(port()->rgnSave, 0u);
  // A usable region now ends the recording that the null one left open.
  pwml_CloseRgn(r);
  EXPECT_EQ(port()->rgnSave, 0u);
}

TEST_F(PortRegions, InvalidatesTheWindowOfAWindowPort) {
  pwmessages::WindowSpec spec;
  spec.width = 40;
  spec.height = 30;
  spec.proc = pwmessages::DefWindowProc;
  const HWND window = pwmessages::CreateNativeWindow(spec);
  ASSERT_NE(window, 0u);
  GrafPtr windowPort =
      pwml_CreatePortAssociation(reinterpret_cast<void*>(uintptr_t(window)), nullptr, 2);
  ASSERT_NE(windowPort, nullptr);
  pwml_MacSetPort(windowPort);
  // Starts from a window with nothing to update, so the area found below comes from pwml_InvalRgn
  // alone.
  pwmessages::ValidateRegion(window, QRegion(0, 0, 40, 30));
  RgnHandle squares = TwoSquares();
  pwml_InvalRgn(squares);
  RECT box{};
  // The update rectangle is the box around both squares, with the gap included.
  EXPECT_TRUE(pwmessages::GetUpdateRect(window, &box));
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 15);
  EXPECT_EQ(box.bottom, 15);

  // On an offscreen world nothing is invalidated.
  pwmessages::ValidateRegion(window, QRegion(0, 0, 40, 30));
  // The world becomes current again, which also means the window's port is no longer in use when
  // its association and then the window are destroyed.
  pwml_MacSetPort(port());
  pwml_InvalRgn(squares);
  EXPECT_FALSE(pwmessages::GetUpdateRect(window, &box));
  pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(windowPort));
  pwmessages::DestroyWindow(window);
}

}  // namespace
