/*
 * Draws the layout layers of a slide and checks which background drawings are painted, at what
 * page offsets and in what order. The fixture fixes the slide's page size, opens the update
 * rectangle wide and swaps in preferences of its own. The tests build background drawings holding
 * one recording object, tie them to a window through its link record and run the drawing code. The
 * object's procedure notes its kind and the global drawing offset in a shared list, which is then
 * compared with the expected one. That list and the drawing globals outlive a test, so SetUp
 * resets them and TearDown puts the drawing state back.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "app/program_install.h"
#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "model/shared_routines.h"
#include "draw/output_flags.h"
#include "draw/page_coords.h"
#include "core/document_bridge.h"
#include "objects/canvas_window_seam.h"
#include "objects/object_procs.h"
#include "tests/ui/layout/lyt_doc_fixture.h"
#include "ui/layout/slide_background.h"

namespace lyttest {
namespace {

constexpr int32_t kH = 40000, kW = 30000;  // the slide's page height and width

// Each drawn object: which drawing it belongs to (its kind) and the drawing offset it got.
struct Drawn {
  int kind;
  int32_t v, h;
  bool operator==(const Drawn&) const = default;
};
// Filled in drawing order, so comparing whole vectors checks the order of tiles and layers as well
// as their content.
std::vector<Drawn> gDrawn;
// Stays -1 until a draw on the slide's port reads the flag, which tells "never drawn" from "drawn
// with the flag at 0".
int gLinkFlagSeen = -1;
GrafPtr gSlidePort = nullptr;

// Stands in for an object's real procedure. Messages other than draw are answered 1 without an
// entry, and draw answers 1 as well so that the drawing goes on.
int16_t RecordingProc(int16_t message, GrafPtr port, void* data) {
  if (message != kObjMsgDraw) return 1;
  const auto* r = static_cast<const ObjectRecord*>(data);
  gDrawn.push_back({r->kind, gLOffset.v, gLOffset.h});
  Handle link = GetPortSelectionRecord(port);
  // Read in mid-draw, because the flag is back at 0 once DrawTiledBackground has returned.
  if (port == gSlidePort && link && *link) gLinkFlagSeen = uint8_t((*link)[kPageLinkBackgroundFlag]);
  return 1;
}

class SlideBackgroundTest : public LytDocTest {
 protected:
  void SetUp() override {
    LytDocTest::SetUp();
    InstallProgramProcedures();
    // The fixture made its windows before: they take the kinds' procedures as the canvas's
    // creation gives them.
    SetWindowProcType(background_->Record(), 1);
    gDrawn.clear();
    gLinkFlagSeen = -1;
    gSlidePort = slide_->Port();
    WindowRecord* w = WindowRecordOf(slide_->Record());
    w->pageHeight = kH;
    w->pageWidth = kW;
    SetPages(1, 1);
    savedRect_ = gDrawingLRect;
    // Wide enough that no tile is skipped unless a test narrows it: ten pages reach only 400000
    // down and 300000 across.
    gDrawingLRect = LRect{-1000000, -1000000, 1000000, 1000000};
    savedOffset_ = gLOffset;
    gLOffset = {};
    // Preferences of its own, so that the output flag can be turned.
    savedPrefs_ = SetPrefsHandle(pwml_NewHandleClear(872));
  }
  void TearDown() override {
    gDrawingLRect = savedRect_;
    gLOffset = savedOffset_;
    GetOutputFlags().printing = 0;
    // SetPrefsHandle gives back the handle it replaces. The saved preferences are therefore in
    // place again before the test's own handle is disposed.
    pwml_DisposeHandle(SetPrefsHandle(savedPrefs_));
    gSlidePort = nullptr;
    LytDocTest::TearDown();
  }
  void SetPages(int16_t down, int16_t across) {
    WindowRecordOf(slide_->Record())->pagesDown = down;
    WindowRecordOf(slide_->Record())->pagesAcross = across;
  }
  // A background drawing holding one recording object of that kind.
  Handle Background(uint16_t kind) {
    const int16_t id = lyt_->CreateBackground(0, 0x200);
    EXPECT_GT(id, 0);
    Handle drawing = lyt_->backgrounds.at(id)->drawing;
    Handle list = pwbytes::FromSlot<char*>(WindowRecordOf(drawing)->objectList);
    // The kind has no meaning of its own here. It is the mark by which gDrawn tells one background
    // drawing from another.
    const int16_t i = SetObjectKindAndProc(slide_->Port(), list, kind, ObjectProcId(RecordingProc));
    EXPECT_GE(i, 0);
    // The rectangle lies inside the first page (40000 by 30000), so the object belongs to one tile
    // only.
    ObjectRecordAt(list, i)->bounds = ObjectRecordAt(list, i)->geometry = LRect{100, 100, 2000, 2000};
    return drawing;
  }
  // Writes the drawing's slot into the window's link record at the given offset; the tests pass a
  // null drawing to take a link away. The assertion leaves only this helper, not the calling test.
  static void Link(Handle record, int32_t offset, Handle drawing) {
    Handle link = pwbytes::FromSlot<char*>(WindowRecordOf(record)->selectionRecord);
    ASSERT_TRUE(link && *link);
    pwbytes::PutU32LE(*link + offset, pwbytes::ToSlot(drawing));
  }
  // Only adds flags. A caller that needs one off has to clear it first, as the table test does.
  void SetDocFlag(uint32_t flag) {
    SetDocFlags(doc_, GetDocFlags(doc_) | flag);
  }
  // The layers as the object engine's page drawing takes them.
  int16_t DrawLayers(GrafPtr port) { return DrawLayoutLayers(port, 1) && DrawLayoutLayers(port, 0); }

  LRect savedRect_{};
  LPoint savedOffset_{};
  // Stay zero: the base words to which the table test adds the backgrounds bit or from which it
  // strips it.
  uint32_t prefs_[3] = {};
  Handle savedPrefs_ = nullptr;
};

TEST_F(SlideBackgroundTest, TheBackgroundRepeatsOnEveryPageTheSlideSpans) {
  Link(slide_->Record(), kPageLinkBackgroundDrawing, Background(1));
  struct Row {
    int16_t down, across;
    int rows, columns;
  };
  // Page counts of 0, 11 and -1 are drawn as 10. For 2 by 3 there are six tiles, row by row, the
  // last at offset 40000, 60000.
  for (const Row& row : {Row{2, 3, 2, 3}, Row{1, 0, 1, 10}, Row{11, 1, 10, 1}, Row{-1, 2, 10, 2}}) {
    gDrawn.clear();
    SetPages(row.down, row.across);
    const LRect before = gDrawingLRect;
    EXPECT_EQ(DrawTiledBackground(slide_->Port(), 1), 1);
    std::vector<Drawn> expected;
    for (int i = 0; i < row.rows; ++i)
      for (int j = 0; j < row.columns; ++j) expected.push_back({1, i * kH, j * kW});
    EXPECT_EQ(gDrawn, expected) << row.down << " by " << row.across;
    // Drawing moves the rectangle and the offset for the tiles; both must be back afterwards or
    // the layers drawn next would be displaced.
    EXPECT_EQ(std::tie(gDrawingLRect.top, gDrawingLRect.left, gDrawingLRect.bottom, gDrawingLRect.right),
              std::tie(before.top, before.left, before.bottom, before.right));
    EXPECT_EQ(gLOffset.v, 0);
    EXPECT_EQ(gLOffset.h, 0);
  }
  // The slide's link says a background is being drawn only while it is.
  EXPECT_EQ(gLinkFlagSeen, 1);
  EXPECT_EQ(uint8_t((*GetPortSelectionRecord(slide_->Port()))[kPageLinkBackgroundFlag]), 0);
}

TEST_F(SlideBackgroundTest, ATileOutsideTheUpdateRectangleIsSkipped) {
  Link(slide_->Record(), kPageLinkBackgroundDrawing, Background(1));
  SetPages(2, 3);
  // Only the second tile of the first row.
  gDrawingLRect = LRect{10, kW + 10, kH - 10, 2 * kW - 10};
  // The rectangle spans 30010 to 59990 across and 10 to 39990 down. The first tile ends at 30000,
  // the third starts at 60000 and the second row at 40000, so one tile is left.
  EXPECT_EQ(DrawTiledBackground(slide_->Port(), 1), 1);
  EXPECT_EQ(gDrawn, (std::vector<Drawn>{{1, 0, kW}}));
  EXPECT_EQ(std::tie(gDrawingLRect.top, gDrawingLRect.left, gDrawingLRect.bottom, gDrawingLRect.right),
            std::make_tuple(10, kW + 10, kH - 10, 2 * kW - 10));
}

// The first and second backgrounds, and the second's own background under it, as the document,
// the output and the slide's links allow them; kinds 1 first, 2 second, 3 under the second.
TEST_F(SlideBackgroundTest, WhichBackgroundsALayerPassDraws) {
  Handle first = Background(1), second = Background(2), under = Background(3);
  // Set once for the table: the second background has its own background throughout, yet it shows
  // only in the row where the slide has no first one and nothing is hidden.
  Link(second, kPageLinkBackgroundDrawing, under);
  struct Row {
    const char* name;
    bool linkFirst;
    uint32_t docFlags;
    bool printing;
    bool prefsBackgrounds;
    std::vector<int> kinds;
  };
  const Row rows[] = {
      {"both", true, 0, false, false, {1, 2}},
      {"printing without the preference", true, 0, true, false, {2}},
      {"printing with the preference", true, 0, true, true, {1, 2}},
      {"backgrounds hidden", true, kDocHidesBackgrounds, false, false, {2}},
      {"second backgrounds hidden", true, kDocHidesSecondBackgrounds, false, false, {1}},
      {"no first: the second's own under it", false, 0, false, false, {3, 2}},
      {"no first, backgrounds hidden: nothing under", false, kDocHidesBackgrounds, false, false, {2}},
  };
  for (const Row& row : rows) {
    gDrawn.clear();
    Link(slide_->Record(), kPageLinkBackgroundDrawing, row.linkFirst ? first : nullptr);
    Link(slide_->Record(), kPageLinkSecondBackgroundDrawing, second);
    // Both flags are cleared before the row's own is added, since SetDocFlag cannot remove what an
    // earlier row set.
    SetDocFlags(doc_, GetDocFlags(doc_) & ~(kDocHidesBackgrounds | kDocHidesSecondBackgrounds));
    SetDocFlag(row.docFlags);
    GetOutputFlags().printing = row.printing;
    SetPrefsFlags(row.prefsBackgrounds ? (prefs_[0] | kPrefsOutputBackgrounds) : (prefs_[0] & ~kPrefsOutputBackgrounds),
                  prefs_[1], prefs_[2]);
    EXPECT_EQ(DrawLayers(slide_->Port()), 1) << row.name;
    std::vector<int> kinds;
    for (const Drawn& d : gDrawn) kinds.push_back(d.kind);
    EXPECT_EQ(kinds, row.kinds) << row.name;
  }
  // A second background whose drawing has no background of its own shows nothing at all.
  gDrawn.clear();
  SetDocFlags(doc_, GetDocFlags(doc_) & ~(kDocHidesBackgrounds | kDocHidesSecondBackgrounds));
  GetOutputFlags().printing = 0;
  // With the slide's first link and the second's own link both empty, even the second background's
  // object of kind 2 is not drawn.
  Link(slide_->Record(), kPageLinkBackgroundDrawing, nullptr);
  Link(second, kPageLinkBackgroundDrawing, nullptr);
  EXPECT_EQ(DrawLayers(slide_->Port()), 1);
  EXPECT_TRUE(gDrawn.empty());
}

TEST_F(SlideBackgroundTest, ABackgroundWindowShowsNoBackground) {
  // Confirms the procedure given in SetUp, so that an empty list below is due to the kind of
  // window.
  ASSERT_EQ(WindowProcOf(WindowRecordOf(background_->Record())), BackgroundWindowProc);
  Link(background_->Record(), kPageLinkBackgroundDrawing, Background(1));
  EXPECT_EQ(DrawLayers(background_->Port()), 1);
  EXPECT_TRUE(gDrawn.empty());
}

TEST_F(SlideBackgroundTest, AStoppedTileStopsTheSlide) {
  Handle first = Background(1);
  Link(slide_->Record(), kPageLinkBackgroundDrawing, first);
  Handle list = pwbytes::FromSlot<char*>(WindowRecordOf(first)->objectList);
  // The object now answers 0 to draw and records nothing. That 0 has to come back through the tile
  // loop and DrawLayers, with the rectangle restored although the loop ended early.
  ObjectRecordAt(list, ObjectListHeaderOf(list)->head)->proc =
      ObjectProcId([](int16_t message, GrafPtr, void*) -> int16_t { return message == kObjMsgDraw ? 0 : 1; });
  SetPages(2, 2);
  const LRect before = gDrawingLRect;
  EXPECT_EQ(DrawLayers(slide_->Port()), 0);
  EXPECT_EQ(gDrawingLRect.left, before.left);
  EXPECT_EQ(gDrawingLRect.top, before.top);
}

TEST_F(SlideBackgroundTest, TheBackgroundWindowProcedurePassesToTheCanvas) {
  EXPECT_EQ(GetStandardWindowProcs().background, BackgroundWindowProc);
  EXPECT_TRUE(IsDrawingWindow(background_->Port()));
}

}  // namespace
}  // namespace lyttest
