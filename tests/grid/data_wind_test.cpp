// The data window's arithmetic and its answers that need no window: the drag and screen
// geometry, the undo names of data actions, the stored default cell format, and the link ids and
// overlaps of its linked ranges.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/intl_data_mgr.h"
#include "data/cell_info.h"
#include "document/grid_cntr_item.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "platform/locale/locale.h"
#include "platform/profile/profile.h"

namespace {

// RECT is a plain C structure without operator==, so the edges are compared one by one.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The size stays 100 by 100 throughout. Left and top belong to the rectangle, right and bottom do
// not: for the point y = 200 the bottom must be 201, which puts the top at 101.
TEST(DataWindGeometry, PullRectToPointMovesTheLeastThatCoversThePoint) {
  struct Case {
    POINT point;
    RECT expected;
  } cases[] = {
      {{50, 50}, {10, 20, 110, 120}},     // inside: stays
      {{5, 50}, {5, 20, 105, 120}},       // left of it
      {{110, 50}, {11, 20, 111, 120}},    // on the right edge, which is outside
      {{50, 200}, {10, 101, 110, 201}},   // below
      {{0, 0}, {0, 0, 100, 100}},         // above and left
  };
  for (const Case& c : cases)
    EXPECT_TRUE(Same(PullRectToPoint(RECT{10, 20, 110, 120}, c.point), c.expected)) << c.point.x << "," << c.point.y;
}

TEST(DataWindGeometry, MoveDragFollowsThePoint) {
  RECT r{10, 10, 60, 40};
  POINT last{20, 20};
  // The step is the new point less the last one: (25 - 20, 12 - 20) = (5, -8), added to all four
  // edges. The last point then becomes the new one, so that the next step is not counted twice.
  MoveTrackingRect(&r, &last, POINT{25, 12});
  EXPECT_TRUE(Same(r, RECT{15, 2, 65, 32}));
  EXPECT_EQ(last.x, 25);
  EXPECT_EQ(last.y, 12);
}

// The hit codes are the Windows values HTLEFT (10) to HTBOTTOMRIGHT (17). A step of (5, -5) moves
// just the edges its code names; with code 11 and x = -10 the right edge would go to 200 - 110 =
// 90, left of 100, so the move is refused.
TEST(DataWindGeometry, SizeDragMovesTheEdgesOfItsHitCode) {
  struct Case {
    int hit;
    POINT to;
    RECT expected;
    bool pointTaken;
  } cases[] = {
      {10, {105, 95}, {105, 100, 200, 200}, true},   // left
      {11, {105, 95}, {100, 100, 205, 200}, true},   // right
      {12, {105, 95}, {100, 95, 200, 200}, true},    // top
      {13, {105, 95}, {105, 95, 200, 200}, true},    // top-left
      {14, {105, 95}, {100, 95, 205, 200}, true},    // top-right
      {15, {105, 95}, {100, 100, 200, 195}, true},   // bottom
      {16, {105, 95}, {105, 100, 200, 195}, true},   // bottom-left
      {17, {105, 95}, {100, 100, 205, 195}, true},   // bottom-right
      {11, {-10, 100}, {100, 100, 200, 200}, false}, // right past left: inverted, kept
      {15, {100, -20}, {100, 100, 200, 200}, false}, // bottom past top: inverted, kept
  };
  for (const Case& c : cases) {
    RECT r{100, 100, 200, 200};
    POINT last{100, 100};
    SizeTrackingRect(&r, &last, c.to, c.hit);
    EXPECT_TRUE(Same(r, c.expected)) << "hit " << c.hit;
    // A refused move must leave the last point alone as well as the rectangle.
    EXPECT_EQ(last.x == c.to.x && last.y == c.to.y, c.pointTaken) << "hit " << c.hit;
  }
  // After a refused move the next is measured from the last accepted point.
  RECT r{100, 100, 200, 200};
  POINT last{100, 100};
  SizeTrackingRect(&r, &last, POINT{-10, 100}, 11);
  // Measured from x = 100 the step is 10 and the right edge goes to 210. Had the refused point
  // been taken, the step would be 120 and the edge would land on 320.
  SizeTrackingRect(&r, &last, POINT{110, 100}, 11);
  EXPECT_TRUE(Same(r, RECT{100, 100, 210, 200}));
}

// One corner on the desktop is enough for a window to keep its place; with none it goes to the
// origin at its own size. A window larger than the desktop is cut to the desktop's size where it
// stands: 10 + 1024 = 1034 and 10 + 768 = 778.
TEST(DataWindGeometry, KeepOnScreen) {
  const RECT desktop{0, 0, 1024, 768};
  struct Case {
    const char* what;
    RECT window;
    RECT expected;
  } cases[] = {
      {"on the desktop", {100, 100, 300, 300}, {100, 100, 300, 300}},
      {"one corner on it", {1000, 700, 1200, 900}, {1000, 700, 1200, 900}},
      {"no corner on it", {1100, 800, 1300, 1000}, {0, 0, 200, 200}},
      {"left of it", {-500, 100, -300, 300}, {0, 0, 200, 200}},
      {"taller and wider", {10, 10, 2010, 1010}, {10, 10, 1034, 778}},
  };
  for (const Case& c : cases) EXPECT_TRUE(Same(KeepRectOnScreen(c.window, desktop), c.expected)) << c.what;
}

// The limit is 728 - 15 = 713: that value still passes unchanged, and 714 is the first to be
// pulled back.
TEST(DataWindGeometry, TheCaptionStaysFifteenPixelsAboveTheWorkAreaBottom) {
  EXPECT_EQ(LimitCaptionTop(100, 728), 100);
  EXPECT_EQ(LimitCaptionTop(713, 728), 713);
  EXPECT_EQ(LimitCaptionTop(714, 728), 713);
  EXPECT_EQ(LimitCaptionTop(2000, 728), 713);
}

// Kinds outside the known range, here 15 and -1, give 0 and not a neighbouring name.
TEST(DataWindNames, DataActionNameIds) {
  struct Case {
    int kind, id;
  } cases[] = {{0, 40071}, {1, 40072}, {2, 40060}, {3, 40075}, {9, 40067}, {12, 40070}, {13, 40064},
               {14, 40074}, {15, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(DataActionNameId(c.kind), c.id) << c.kind;
}

// ---- the default cell format

class CellDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwlocale::SetUserDefaultLCID(0x0411);
    DisposeIntlDataMgr();
    // A null key clears the whole section. It is done before and after each test, so that a stored
    // font name or image cannot leak into another one.
    pwprofile::WriteProfileString(QStringLiteral("Preferences"), QString(), QString());
  }
  void TearDown() override {
    pwprofile::WriteProfileString(QStringLiteral("Preferences"), QString(), QString());
    DisposeIntlDataMgr();
  }
  // Calls the window procedure directly with the value's address in the LPARAM, so no native
  // window is needed. The answer is 1 when the value was filled in and 0 when it was left alone.
  LRESULT Ask(PWCellValue* value) { return window_.WindowProc(kGridMsgGetCellDefaults, 0, LPARAM(value)); }
  static QString Name(const PWCellValue& v) {
    return v.GetFontName() ? QString::fromUtf16(v.GetFontName()) : QString();
  }
  // A stored format: centred, red text, 14 points, bold.
  static QByteArray Image() {
    PWCellValue v;
    v.SetAlignment(2);
    CellColor red;
    red.red = 10000;
    v.SetTextColor(red);
    v.SetFontSize(14);
    v.SetFontStyle(1);
    // The name and the text are set on purpose, so the tests can show that neither travels in the
    // image.
    v.SetFontName(u"Arial");
    v.SetText(u"sample");
    return WriteCellDefaultsImage(v);
  }
  DataWind window_;
};

TEST_F(CellDefaultsTest, WithNeitherValueTheLocaleDataFont) {
  PWCellValue v;
  EXPECT_EQ(Ask(&v), 1);
  EXPECT_EQ(Name(v), QStringLiteral("ＭＳ Ｐゴシック"));
  EXPECT_EQ(v.GetFontSize(), -12);
  EXPECT_EQ(v.GetFontStyle(), 128 << 16);
}

// The stored name counts only together with an image: without one the value keeps its flags and
// gets no name.
TEST_F(CellDefaultsTest, AFontNameAloneChangesNothing) {
  pwprofile::WriteProfileString(QStringLiteral("Preferences"), QStringLiteral("Font Name"), QStringLiteral("Arial"));
  PWCellValue v;
  const uint32_t flags = v.GetFlags();
  EXPECT_EQ(Ask(&v), 0);
  EXPECT_EQ(v.GetFlags(), flags);
  EXPECT_TRUE(Name(v).isEmpty());
}

TEST_F(CellDefaultsTest, TheImageIsWrittenWithoutItsReferences) {
  const QByteArray image = Image();
  ASSERT_EQ(image.size(), 172);
  const auto* p = reinterpret_cast<const uint8_t*>(image.constData());
  // Each of these offsets is a 4-byte slot that must be zero in the stored image, since an address
  // from one run means nothing in another.
  for (int at : {32, 36, 152, 168}) {
    uint32_t slot;
    // Copied out instead of read through a cast pointer, which would depend on alignment and break
    // the aliasing rules.
    std::memcpy(&slot, p + at, 4);
    EXPECT_EQ(slot, 0u) << at;
  }
  uint32_t flags;
  std::memcpy(&flags, p + 12, 4);
  // With these flags off, the image does not claim a text or a name that its zeroed slots cannot
  // supply. The alignment flag shows that the rest are kept.
  EXPECT_EQ(flags & (kCellInfoText | kCellInfoFontName), 0u);
  EXPECT_NE(flags & kCellInfoAlignment, 0u);
}

TEST_F(CellDefaultsTest, OnlyAnImageOfExactly172BytesIsRead) {
  pwprofile::WriteProfileString(QStringLiteral("Preferences"), QStringLiteral("Font Name"), QStringLiteral("Arial"));
  struct Case {
    int size;
    LRESULT answer;
    bool read;
  } cases[] = {{172, 1, true}, {171, 0, false}, {300, 0, false}};
  for (const Case& c : cases) {
    QByteArray stored = Image();
    // Size 171 cuts the last byte off, 300 pads with 0x55, and 172 leaves the image as it was.
    // Both wrong sizes must be refused whole, with no field taken over.
    stored.resize(c.size, '\x55');
    ASSERT_TRUE(pwprofile::WriteProfileBinary(QStringLiteral("Preferences"), QStringLiteral("Cell Defaults"), stored));
    PWCellValue v;
    EXPECT_EQ(Ask(&v), c.answer) << c.size;
    EXPECT_EQ(v.GetAlignment() == 2, c.read) << c.size;
    EXPECT_EQ(v.GetFontSize() == 14, c.read) << c.size;
    CellColor text;
    v.GetTextColor(text);
    EXPECT_EQ(text.red == 10000, c.read) << c.size;
    // The stored name, never the image's text or name slots.
    EXPECT_EQ(Name(v), c.read ? QStringLiteral("Arial") : QString()) << c.size;
    EXPECT_EQ(v.GetText(), nullptr) << c.size;
  }
}

// Two sources are layered: the locale supplies the font name, and the image overrides size and
// style. The locale's style, 128 << 16, is replaced entirely by the image's 1.
TEST_F(CellDefaultsTest, AnImageWithoutAFontNameKeepsTheLocaleFont) {
  ASSERT_TRUE(pwprofile::WriteProfileBinary(QStringLiteral("Preferences"), QStringLiteral("Cell Defaults"), Image()));
  PWCellValue v;
  EXPECT_EQ(Ask(&v), 1);
  EXPECT_EQ(Name(v), QStringLiteral("ＭＳ Ｐゴシック"));
  EXPECT_EQ(v.GetFontSize(), 14) << "the image's size over the locale's";
  EXPECT_EQ(v.GetFontStyle(), 1);
}

// ---- link ids and overlaps

CPWGridCntrItem* Item(int id, int sheet, RECT range) {
  // Allocated on the heap and not deleted by the tests, which hand each item to a window. The
  // casts to 16 bits hold for the ids used here, at most 9999.
  auto* item = new CPWGridCntrItem;
  item->objInfo.itemId = int16_t(id);
  item->objInfo.pageNumber = int16_t(sheet);
  item->cellRange = range;
  return item;
}

TEST(DataWindLinks, LinkIdsStartAtTwoAndFillGaps) {
  DataWind window;
  EXPECT_EQ(window.NextFreeLinkId(), 2);
  CPWGridCntrItem* a = window.NewEmbeddedItem();
  CPWGridCntrItem* b = window.NewEmbeddedItem();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->objInfo.itemId, 2);
  EXPECT_EQ(b->objInfo.itemId, 3);
  // The record as made: kind 3, flags 16, the reserved words, the live id in the item slot.
  EXPECT_EQ(a->objInfo.kind, 3);
  EXPECT_EQ(a->objInfo.flags, 16u);
  EXPECT_EQ(a->objInfo.page, -1);
  EXPECT_EQ(a->objInfo.objectIndex, -1);
  EXPECT_EQ(a->objInfo.item, a->LiveId());
  // Frees id 2 while 3 stays in use, so the next free id is the gap and not 4. The pointer a is
  // not used from here on.
  EXPECT_TRUE(window.DeleteItemById(2));
  EXPECT_EQ(window.NextFreeLinkId(), 2);
  EXPECT_EQ(window.FindItemById(3), b);
  EXPECT_FALSE(window.DeleteItemById(2));
}

TEST(DataWindLinks, NoIdWhenAll9998AreTaken) {
  DataWind window;
  // Ids 2 to 9999 make 9998 items. The range's right edge of -1 lies left of its left edge, so
  // these items cover no columns.
  for (int id = 2; id < 10000; ++id) window.AddEmbeddedItem(Item(id, 1, RECT{0, 0, -1, 0}));
  EXPECT_EQ(window.NextFreeLinkId(), 0);
  EXPECT_EQ(window.NewEmbeddedItem(), nullptr);
  EXPECT_EQ(window.GetEmbeddedItemCount(), 9998);
}

// Ranges are in cells with both ends included. A new range ending at column 2 touches the old one
// starting at 3 and counts as overlapping, while one starting at 6, next to the old end at 5, does
// not.
TEST(DataWindLinks, ANewRangeOverlapsWhatItsRightOrBottomEdgeTouches) {
  DataWind window;
  // The old link covers columns 3 to 5, rows 3 to 5 of sheet 1.
  CPWGridCntrItem* old = Item(2, 1, RECT{3, 3, 5, 5});
  window.AddEmbeddedItem(old);
  // The new item is already in the window while it is tested, with a range that covers no columns.
  // The range under test is passed separately.
  CPWGridCntrItem* fresh = Item(3, 1, RECT{0, 0, -1, 0});
  window.AddEmbeddedItem(fresh);
  struct Case {
    const char* what;
    RECT range;
    bool overlaps;
  } cases[] = {
      {"inside", {4, 4, 4, 4}, true},
      {"touching with its right edge", {0, 3, 2, 5}, true},
      {"touching with its bottom edge", {3, 0, 5, 2}, true},
      {"touching its corner", {0, 0, 2, 2}, true},
      {"a column apart", {0, 3, 1, 5}, false},
      {"touching with its left edge", {6, 3, 8, 5}, false},
      {"touching with its top edge", {3, 6, 5, 8}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(window.FindOverlappingItem(fresh, c.range) == old, c.overlaps) << c.what;
  // The sheet is taken from the item and not from the range, so moving the item to sheet 2 ends
  // the overlap with the same cells.
  fresh->objInfo.pageNumber = 2;
  EXPECT_EQ(window.FindOverlappingItem(fresh, RECT{4, 4, 4, 4}), nullptr) << "another sheet";
}

// The paste must both report failure and leave the list of items empty. Opening the source of an
// id that no item has gives 0.
TEST(DataWindLinks, NoLinkIsMadeFromTheClipboard) {
  DataWind window;
  EXPECT_FALSE(window.CanPasteLink());
  EXPECT_FALSE(window.PasteLink());
  EXPECT_EQ(window.GetEmbeddedItemCount(), 0);
  EXPECT_EQ(window.OpenLinkSource(2), 0);
}

}  // namespace
