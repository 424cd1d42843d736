// The chart gallery's thumbnail and grouped views in a shown window that stands for the gallery
// dialog, worked with real mouse and key input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>
#include <QTreeWidget>

#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "tests/support/test_support.h"
#include "tests/ui/gallery/gallery_fixture.h"
#include "ui/gallery/chart_list_ctrl.h"

namespace pwtest {
namespace {

using namespace pwgallerytest;

// An id that has no string gives an empty QString instead of failing.
QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// A COLORREF keeps red in its lowest byte and blue in its third, while QRgb has them the other way
// round, so the bytes are taken apart and put together again: 0x00D77800 becomes red 0x00, green
// 0x78, blue 0xD7.
QRgb SysRgb(int index) {
  const COLORREF c = pwscreen::GetSysColor(index);
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Only an exact match counts, with the alpha byte masked off so that images of different formats
// compare alike. QRect's right() and bottom() are the last pixels inside it, hence the inclusive
// loops. The rectangle must lie within the image, as pixel() has no valid result outside it.
int CountColour(const QImage& image, const QRect& r, QRgb colour) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

// Pixels of text drawn in a colour: the antialiased glyphs of some faces reach the colour itself
// only at a few pixels, so the near ones count too.
int CountNearColour(const QImage& image, const QRect& r, QRgb colour) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Each channel may be off by 24 on its own: for a grey of 109, values from 85 to 133 count.
      // The background must differ by more than that in some channel, or it would be counted as
      // text.
      n += std::abs(qRed(p) - qRed(colour)) <= 24 && std::abs(qGreen(p) - qGreen(colour)) <= 24 &&
           std::abs(qBlue(p) - qBlue(colour)) <= 24;
    }
  return n;
}

// The dialog's stand-in: the thumbnail list and the tree side by side, the chart area with the
// preview below the tree, the description along the bottom.
class GalleryWindow : public QWidget {
 public:
  // Not owned. It is null before the fixture has made the views and again from TearDown on, and
  // paintEvent then draws the background alone.
  GalleryViews* views = nullptr;
  const GalleryPaintAreas areas{QRect(330, 230, 240, 110), 236, QRect(10, 350, 560, 60)};

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(SysRgb(COLOR_BTNFACE)));
    if (views) views->PaintGallery(&p, areas);
  }
};

// Owns the objects in an order that matters: the views point at the owner, the items and the two
// widgets, so views_ is declared after them and is destroyed first. A test sets owner_.filter,
// calls Open once to build the items, then changes the filter and calls Refresh. Input goes to the
// real widgets, and results are read back from items_, views_ and what the owner recorded.
class GalleryViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwlibrary::ResetLibraryIds();
    ASSERT_TRUE(items_.CreateImageLists());
    owner_.bar = &bar_;
    window_.resize(580, 420);
    // The window is the parent of the list and the tree and deletes them; the fixture keeps plain
    // pointers.
    list_ = new CChartListCtrl(&window_);
    list_->setGeometry(10, 10, 310, 310);
    tree_ = new QTreeWidget(&window_);
    tree_->setGeometry(330, 10, 240, 210);
    views_ = std::make_unique<GalleryViews>(&owner_, &items_, list_, tree_);
    window_.views = views_.get();
    pwmessages::WindowSpec spec;
    // The procedure captures the fixture and uses views_, so the native window must not outlive
    // either. It counts the hint message before passing it on, which lets a test tell that the
    // message really came.
    spec.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == PWM_GALLERYEMPTYHINT) {
        ++hints_;
        views_->OnEmptyHint();
        return 0;
      }
      return pwmessages::DefWindowProc(h, m, w, l);
    };
    owner_.window = pwmessages::CreateNativeWindow(spec);
    ASSERT_NE(owner_.window, 0u);
    views_->SetUp();
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    // Key input and the focus checks need an active window; being exposed is not enough.
    QApplication::setActiveWindow(&window_);
  }
  void TearDown() override {
    // Members are destroyed after TearDown, views_ before window_. Clearing the pointer keeps a
    // late paint from reaching views that are gone.
    window_.views = nullptr;
    pwmessages::DestroyWindow(owner_.window);
  }

  // Builds the table and opens the view as the gallery does.
  void Open(int view) {
    // A failed assertion here leaves only this helper, and the calling test runs on. Filter fields
    // other than the view must be set before the call if the first fill is to use them.
    ASSERT_TRUE(items_.BuildItems());
    owner_.filter.view = view;
    views_->OnViewSwitch();
  }
  void Refresh() { views_->RefreshView(); }
  // In viewport coordinates, without scrolling, so the entry has to be in sight already. Entry 15
  // is the last of the fourth column, which ends at 4 * 72 = 288, within the list's width of 310.
  QPoint Centre(int entry) const { return list_->visualRect(list_->model()->index(entry, 0)).center(); }
  void Click(int entry, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, keys, Centre(entry));
  }
  // The events of a double click, as the system delivers them to the widget under the mouse.
  static void DoubleClick(QWidget* w, QPoint at) {
    const QPointF p(at), g(w->mapToGlobal(at));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
      // button() names the left button in each of the events, but buttons() tells what is still
      // held, which after a release is nothing.
      const bool down = type != QEvent::MouseButtonRelease;
      QMouseEvent e(type, p, g, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    }
  }
  QTreeWidgetItem* Node(int i) const { return tree_->topLevelItem(i); }
  void ClickTree(QTreeWidgetItem* item) {
    // An item out of sight has no usable rectangle, so the scroll comes first. It also opens a
    // closed parent, which lets a test click a child without expanding its group.
    tree_->scrollToItem(item);
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, tree_->visualItemRect(item).center());
  }
  const GalleryItem* EntryItem(int entry) const {
    // The entry's data is the address of its GalleryItem stored as an integer, so comparing these
    // pointers with items_.Selection() checks identity, not just an equal type.
    return reinterpret_cast<const GalleryItem*>(list_->EntryData(entry));
  }
  void AllGroupSwitches(int on) {
    GalleryFilter& f = owner_.filter;
    f.bar = f.line = f.scatter = f.area = f.pie = f.table = f.contour = f.statistics = f.vector = on;
  }
  void PaintNow() {
    // repaint() paints before it returns; the events processed afterwards deliver whatever that
    // paint posted, such as the hint message.
    window_.repaint();
    QApplication::processEvents();
  }

  LibMgrBar bar_;
  TestOwner owner_;
  GalleryItems items_{&owner_};
  GalleryWindow window_;
  CChartListCtrl* list_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  std::unique_ptr<GalleryViews> views_;
  int hints_ = 0;
};

TEST_F(GalleryViewsTest, ThumbnailsFillColumnsOfFourFromTheTopLeftAndTheFirstIsSelected) {
  Open(0);
  EXPECT_TRUE(list_->isVisible());
  EXPECT_FALSE(tree_->isVisible());
  EXPECT_TRUE(owner_.groupSwitchesShown);
  ASSERT_EQ(list_->count(), 54);  // the 2D built-in charts
  EXPECT_EQ(views_->ShownCount(), 54);
  // Entry i stands at (72 * (i / 4), 72 * (i % 4)): entry 5 is in column 1, row 1, at (72, 72).
  const std::vector<QPoint> places = {{0, 0}, {0, 72}, {0, 144}, {0, 216}, {72, 0}, {72, 72}};
  for (int i = 0; i < int(places.size()); ++i) EXPECT_EQ(list_->GetEntryPosition(i), places[size_t(i)]) << i;
  // The last entry: 53 / 4 is 13 with 1 left over, so column 13, row 1.
  EXPECT_EQ(list_->GetEntryPosition(53), QPoint(13 * 72, 72));
  EXPECT_TRUE(list_->item(0)->text().isEmpty());
  EXPECT_EQ(list_->GetSelectedEntry(), 0);
  ASSERT_NE(items_.Selection(), nullptr);
  EXPECT_EQ(items_.Selection()->chartType, 1);
  EXPECT_TRUE(owner_.okEnabled);
  EXPECT_EQ(views_->SelectedName(), "横棒グラフ");
  EXPECT_EQ(owner_.shownName, "横棒グラフ");
  EXPECT_EQ(views_->Description(), Text(14001));
  // The entries show their own pictures of the strip.
  EXPECT_EQ(list_->item(1)->data(CChartListCtrl::kImageRole).toInt(), EntryItem(1)->imageIndex);
}

TEST_F(GalleryViewsTest, AllGroupsOffLeaveAnEmptyListWithTheHintAndOKDisabled) {
  Open(0);
  ASSERT_TRUE(owner_.okEnabled);
  AllGroupSwitches(0);
  Refresh();
  EXPECT_EQ(list_->count(), 0);
  EXPECT_EQ(views_->ShownCount(), 0);
  EXPECT_EQ(items_.Selection(), nullptr);
  EXPECT_FALSE(owner_.okEnabled);
  // The gallery's paint posts the hint message; the list draws the hint when it comes.
  PaintNow();
  // At least one, not exactly one: the window may be painted more than once while the list is
  // empty.
  EXPECT_GE(hints_, 1);
  EXPECT_EQ(list_->EmptyHint(), Text(1230));
  const QImage shown = list_->viewport()->grab().toImage();
  EXPECT_GT(CountNearColour(shown, QRect(20, 30, 200, 60), SysRgb(COLOR_GRAYTEXT)), 20);
  // Charts again: the hint goes and the first thumbnail is chosen.
  owner_.filter.line = 1;
  Refresh();
  EXPECT_TRUE(list_->EmptyHint().isEmpty());
  EXPECT_EQ(list_->count(), 10);
  ASSERT_NE(items_.Selection(), nullptr);
  EXPECT_EQ(items_.Selection()->chartType, 3);
  EXPECT_TRUE(owner_.okEnabled);
}

TEST_F(GalleryViewsTest, AFilteredOutSelectionMovesToTheFirstThumbnailAndToNothingInTheTree) {
  Open(0);
  Click(15);  // the first line chart
  ASSERT_NE(items_.Selection(), nullptr);
  EXPECT_EQ(items_.Selection()->chartType, 3);
  EXPECT_EQ(owner_.shownName, "折れ線グラフ");
  // The bar charts fill entries 0 to 14, so without them the chosen line chart moves from entry 15
  // to entry 0.
  owner_.filter.bar = 0;
  Refresh();
  // Still shown: still selected, now as the first entry.
  EXPECT_EQ(items_.Selection()->chartType, 3);
  EXPECT_EQ(list_->GetSelectedEntry(), 0);
  owner_.filter.bar = 1;
  owner_.filter.line = 0;
  Refresh();
  ASSERT_NE(items_.Selection(), nullptr);
  EXPECT_EQ(items_.Selection()->chartType, 1);
  EXPECT_EQ(list_->GetSelectedEntry(), 0);
  EXPECT_TRUE(owner_.okEnabled);

  owner_.filter.line = 1;
  owner_.filter.view = 1;
  views_->OnViewSwitch();
  EXPECT_TRUE(tree_->isVisible());
  EXPECT_FALSE(list_->isVisible());
  EXPECT_FALSE(owner_.groupSwitchesShown);
  // The selection carries over to the tree.
  ASSERT_NE(tree_->currentItem(), nullptr);
  EXPECT_EQ(tree_->currentItem()->text(0), "横棒グラフ");
  ClickTree(Node(1)->child(2));
  ASSERT_NE(items_.Selection(), nullptr);
  EXPECT_EQ(items_.Selection()->chartType, 14);
  // The chosen chart is 2D, so the 3D filter removes it. Unlike the thumbnail list, the tree
  // chooses no replacement, and OK goes grey.
  owner_.filter.dimension = 1;
  Refresh();
  EXPECT_EQ(items_.Selection(), nullptr);
  EXPECT_TRUE(tree_->selectedItems().isEmpty());
  EXPECT_FALSE(owner_.okEnabled);
}

TEST_F(GalleryViewsTest, AGroupNodeDisablesOKAndShowsItsNameDescriptionAndHint) {
  Open(1);
  ASSERT_EQ(tree_->topLevelItemCount(), 9);
  EXPECT_EQ(views_->ShownCount(), 54);
  ClickTree(Node(0));
  EXPECT_EQ(items_.Selection(), nullptr);
  EXPECT_FALSE(owner_.okEnabled);
  EXPECT_EQ(owner_.shownName, "横棒/縦棒");
  EXPECT_EQ(views_->Description(), Text(1232));
  ClickTree(Node(2));
  EXPECT_EQ(owner_.shownName, "散布図");
  EXPECT_EQ(views_->Description(), Text(1244));
  // The preview holds the hint text, in grey; a chosen chart shows its thumbnail instead.
  QImage preview(240, 110, QImage::Format_RGB32);
  preview.fill(SysRgb(COLOR_BTNFACE));
  {
    // The painter lives in a block of its own so that it has finished with the image before the
    // pixels are read.
    QPainter p(&preview);
    views_->DrawPreview(&p, preview.rect());
  }
  EXPECT_GT(CountNearColour(preview, preview.rect(), SysRgb(COLOR_GRAYTEXT)), 20);
  ClickTree(Node(2)->child(0));
  EXPECT_TRUE(owner_.okEnabled);
  ASSERT_NE(items_.Selection(), nullptr);
  EXPECT_EQ(items_.Selection()->chartType, 9);
  preview.fill(SysRgb(COLOR_BTNFACE));
  {
    QPainter p(&preview);
    views_->DrawPreview(&p, preview.rect());
  }
  const QImage thumbnail = items_.Thumbnails()->GetImage(items_.Selection()->imageIndex);
  // (240 - 72) / 2 = 84 and (110 - 72) / 2 = 19.
  const QRect square(84, 19, 72, 72);  // centred in the area
  // QImage's comparison also looks at the format, so both sides are converted to the same one.
  EXPECT_EQ(preview.copy(square).convertToFormat(QImage::Format_RGB32), thumbnail.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(CountColour(preview, preview.rect(), SysRgb(COLOR_GRAYTEXT)), 0);
  // A double click chooses only an item.
  tree_->scrollToItem(Node(2)->child(1));
  DoubleClick(tree_->viewport(), tree_->visualItemRect(Node(2)->child(1)).center());
  EXPECT_EQ(owner_.oks, 1);
  tree_->scrollToItem(Node(0));
  DoubleClick(tree_->viewport(), tree_->visualItemRect(Node(0)).center());
  EXPECT_EQ(items_.Selection(), nullptr);
  EXPECT_EQ(owner_.oks, 1);
}

TEST_F(GalleryViewsTest, TheTreeShowsTheGroupsThatHaveCharts) {
  FakeLibrary special({{3, 2, "column"}, {3, 26, "scatter"}, {4, 49, "histogram"}});
  owner_.special = &special;
  struct Case {
    const char* what;
    int dimension, basic;
    std::vector<QString> nodes;
    int shown;
  };
  const Case cases[] = {
      {"3D with basic charts", 1, 1, {"立体横棒/縦棒", "立体折れ線", "立体散布図", "立体領域", "立体等高線"}, 10},
      {"3D, special only, none 3D", 1, 0, {}, 0},
      {"2D, special only", 0, 0, {"横棒/縦棒", "散布図", "統計"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    owner_.filter.dimension = c.dimension;
    owner_.filter.basicCharts = c.basic;
    // Opened anew in each round, after the filter is set, so that the items and the nodes are
    // built for this case.
    Open(1);
    std::vector<QString> nodes;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) nodes.push_back(Node(i)->text(0));
    EXPECT_EQ(nodes, c.nodes);
    EXPECT_EQ(views_->ShownCount(), c.shown);
  }
  // Only library items of the group count, and only from a shown source.
  EXPECT_EQ(views_->CountGroupLibraryItems(0), 1);
  EXPECT_EQ(views_->CountGroupLibraryItems(1), 0);
  // Neither a rebuild nor a refresh follows: the count reads the filter at the time of the call.
  owner_.filter.specialCharts = 0;
  EXPECT_EQ(views_->CountGroupLibraryItems(0), 0);
}

TEST_F(GalleryViewsTest, AClickOrAKeyLeavesExactlyOneEntrySelected) {
  Open(0);
  Click(0);
  Click(5);
  EXPECT_EQ(list_->selectedItems().size(), 1);
  EXPECT_EQ(list_->GetSelectedEntry(), 5);
  // In a list with extended selection, Ctrl would add entry 6 to entry 5; here it has to replace
  // it.
  Click(6, Qt::ControlModifier);
  EXPECT_EQ(list_->selectedItems().size(), 1);
  EXPECT_EQ(list_->GetSelectedEntry(), 6);
  EXPECT_EQ(items_.Selection(), EntryItem(6));
  // Entry 6 sits at (72, 144): the one to its right is entry 10, the one below entry 7.
  QTest::keyClick(list_, Qt::Key_Right);
  EXPECT_EQ(list_->GetSelectedEntry(), 10);
  EXPECT_EQ(items_.Selection(), EntryItem(10));
  // Entry 10 sits at (144, 144), so the one below it is entry 11 at (144, 216).
  QTest::keyClick(list_, Qt::Key_Down);
  EXPECT_EQ(list_->GetSelectedEntry(), 11);
  EXPECT_EQ(list_->selectedItems().size(), 1);
  EXPECT_EQ(owner_.shownName, EntryItem(11)->Name());
}

TEST_F(GalleryViewsTest, ADragFromAThumbnailMovesNothing) {
  Open(0);
  std::vector<QPoint> before;
  for (int i = 0; i < list_->count(); ++i) before.push_back(list_->GetEntryPosition(i));
  const QPoint from = Centre(1);
  QTest::mousePress(list_->viewport(), Qt::LeftButton, {}, from);
  for (int step = 1; step <= 10; ++step) {
    // A move carries no button of its own but reports the left one as held, which is what makes it
    // a drag. The first step, 15 across and 4 down, already exceeds Qt's default start distance of
    // 10. The last ends over entry 10, yet entry 1 must stay the selected one.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(15 * step, 4 * step)),
                     list_->viewport()->mapToGlobal(QPointF(from + QPoint(15 * step, 4 * step))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list_->viewport(), &move);
  }
  QTest::mouseRelease(list_->viewport(), Qt::LeftButton, {}, from + QPoint(150, 40));
  for (int i = 0; i < list_->count(); ++i) EXPECT_EQ(list_->GetEntryPosition(i), before[size_t(i)]) << i;
  EXPECT_EQ(list_->GetSelectedEntry(), 1);
  EXPECT_EQ(list_->selectedItems().size(), 1);
}

TEST_F(GalleryViewsTest, ADoubleClickEndsTheGalleryAsOKEvenOnEmptySpace) {
  Open(0);
  AllGroupSwitches(0);
  Refresh();
  // With thumbnails present this point would lie on entry 5; with none it is empty space, and OK
  // comes with no chart type, reported as -1.
  QTest::mouseDClick(list_->viewport(), Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(owner_.oks, 1);
  EXPECT_EQ(views_->GetSelectedChartType(), -1);
  owner_.filter.pie = 1;
  Refresh();
  QTest::mouseDClick(list_->viewport(), Qt::LeftButton, {}, Centre(2));
  EXPECT_EQ(owner_.oks, 2);
  EXPECT_EQ(views_->GetSelectedChartType(), 38);
}

// The tip is looked up by chart type, not taken from the library item: "my candles" has type 46
// and gets the built-in chart's name, while type 37 has no built-in chart and gets an empty tip.
TEST_F(GalleryViewsTest, InfoTipsNameTheBuiltInChartOfTheType) {
  FakeLibrary special({{3, 46, "my candles"}, {3, 37, "bullet"}});
  owner_.special = &special;
  Open(0);
  for (int i = 0; i < list_->count(); ++i) {
    const GalleryItem* item = EntryItem(i);
    SCOPED_TRACE(item->Name().toStdString());
    if (item->source == 0) EXPECT_EQ(views_->InfoTip(i), item->Name());
    else if (item->chartType == 46) EXPECT_EQ(views_->InfoTip(i), "ろうそく足チャート");
    else EXPECT_EQ(views_->InfoTip(i), QString());
  }
  EXPECT_EQ(views_->InfoTip(-1), QString());
  // Hovering shows the tip of the entry under the mouse.
  QHelpEvent hover(QEvent::ToolTip, Centre(3), list_->viewport()->mapToGlobal(Centre(3)));
  // The tool tip event is sent directly, so the test need not wait for the hover delay.
  QApplication::sendEvent(list_->viewport(), &hover);
  EXPECT_EQ(QToolTip::text(), EntryItem(3)->Name());
}

TEST_F(GalleryViewsTest, TheSelectionStaysVisibleWhenTheListLosesTheFocus) {
  Open(0);
  Click(4);
  // The thumbnail view hides the tree, and a hidden widget cannot take the focus.
  tree_->show();
  tree_->setFocus();
  QApplication::processEvents();
  ASSERT_FALSE(list_->hasFocus());
  const QImage shown = list_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect selected(list_->visualRect(list_->model()->index(4, 0)));
  const QRect plain(list_->visualRect(list_->model()->index(5, 0)));
  const QImage selectedPicture = items_.Thumbnails()->GetImage(EntryItem(4)->imageIndex).convertToFormat(QImage::Format_RGB32);
  const QImage plainPicture = items_.Thumbnails()->GetImage(EntryItem(5)->imageIndex).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.copy(plain), plainPicture);
  EXPECT_NE(shown.copy(selected), selectedPicture);
  // Blended with the highlight: white turns half way to it.
  const QRgb h = SysRgb(COLOR_HIGHLIGHT);
  // A point near the top middle where the thumbnail is white. With a highlight blue of 215 the
  // blend gives (255 + 215) / 2 = 235; the tolerance of 2 allows for rounding.
  const QRgb corner = shown.pixel(selected.left() + 36, selected.top() + 4);
  EXPECT_NEAR(qBlue(corner), (255 + qBlue(h)) / 2, 2);
  EXPECT_NEAR(qRed(corner), (255 + qRed(h)) / 2, 2);
}

TEST_F(GalleryViewsTest, TheDescriptionIsDrawnWithTheSmallFont) {
  Open(0);
  EXPECT_EQ(views_->SmallFont().pixelSize(), 10);  // the 12-pixel GUI font, two smaller
  QImage image(580, 420, QImage::Format_RGB32);
  // White differs from the button face, so the pixels show where the description's background
  // begins.
  image.fill(Qt::white);
  {
    QPainter p(&image);
    views_->DrawDescription(&p, window_.areas.descriptionBox);
  }
  // The box (10, 350, 560, 60) shrinks to x 16 to 565 and y 366 to 403. The bottom right pixel
  // inside must be button face, and the one just left of the box still white.
  const QRect box = window_.areas.descriptionBox.adjusted(6, 16, -4, -6);
  EXPECT_EQ(image.pixel(box.right(), box.bottom()) & 0xFFFFFF, SysRgb(COLOR_BTNFACE) & 0xFFFFFF);
  EXPECT_EQ(image.pixel(box.left() - 1, box.top()) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_GT(CountColour(image, box, SysRgb(COLOR_WINDOWTEXT)), 20);
  // The whole window, both views shown; PW_GALLERY_SHOT names a file for the picture.
  owner_.filter.view = 1;
  // Filled directly instead of through OnViewSwitch, which would hide the thumbnail list; this way
  // both views are in the picture.
  views_->FillGroupedView();
  tree_->show();
  tree_->expandItem(Node(0));
  PaintNow();
  // Without the variable nothing is saved, and no check depends on the picture.
  if (const QByteArray shot = qgetenv("PW_GALLERY_SHOT"); !shot.isEmpty())
    window_.grab().save(QString::fromLocal8Bit(shot));
}

}  // namespace
}  // namespace pwtest
