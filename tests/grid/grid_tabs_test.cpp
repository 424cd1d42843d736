// The data sheet's tab strip: renaming in place, the lock, the sizing edge, the menu and the
// drawing, driven by real mouse and key input.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPointer>

#include "grid/pw_tab.h"
#include "platform/gdi/gdi.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/metrics.h"
#include "tests/grid/grid_parts_fixture.h"
#include "ui/controls/tab_edit.h"

namespace {

using gridparts::GridPartsTest;

// Works on the strip's Qt widget with QTest input and then reads the result back from the strip,
// the grid and the recorded messages. Each test starts with two sheets, the first one current, and
// an empty message list.
class GridTabsTest : public GridPartsTest {
 protected:
  void SetUp() override {
    GridPartsTest::SetUp();
    ASSERT_NE(Tabs(), nullptr);
    ASSERT_EQ(grid_->NewSheet(), 1);
    grid_->SelectSheet(0, TRUE);
    tabs_ = Tabs()->GetWidget();
    ASSERT_NE(tabs_, nullptr);
    Pump();
    // Making and selecting sheets can leave messages behind, and several tests count them exactly.
    messages_.clear();
  }
  // The rectangle depends on label widths and scrolling, so the point is worked out just before
  // each click. EXPECT is used because an ASSERT cannot stand in a function that returns a value.
  QPoint TabPoint(int index) {
    RECT r{};
    EXPECT_EQ(Tabs()->GetTabRect(index, &r), 1);
    return QPoint((r.left + r.right) / 2, tabs_->height() / 2);
  }
  std::u16string Label(int index) {
    std::u16string label;
    Tabs()->GetTabLabel(index, &label);
    return label;
  }
  CPWTabEdit* Edit() { return Tabs()->GetRenameEdit(); }
  // Opens a rename of the current tab by a double click and types the text over the label.
  void RenameTo(const QString& text) {
    QTest::mouseDClick(tabs_, Qt::LeftButton, Qt::NoModifier, TabPoint(grid_->GetCurrentTab()));
    Pump();
    ASSERT_TRUE(Tabs()->IsRenaming());
    ASSERT_NE(Edit(), nullptr);
    ASSERT_TRUE(Edit()->isVisible());
    // With the whole label selected, the insertion replaces it; an empty text therefore leaves the
    // field empty.
    Edit()->selectAll();
    Edit()->insert(text);
  }
  QImage Paint() {
    QImage image(tabs_->width(), tabs_->height(), QImage::Format_RGB32);
    // The strip is drawn into an image instead of on the screen. Magenta makes any pixel the strip
    // leaves unpainted stand out from its greys, black and white.
    image.fill(Qt::magenta);
    const HDC dc = pwgdi::CreateImageDC(&image);
    Tabs()->PaintTo(dc, RECT{0, 0, image.width(), image.height()});
    // The context draws into this image, so it is released before the image is handed out.
    DeleteDC(dc);
    return image;
  }
  // The darkest grey level in the label area of a tab.
  int DarkestInLabel(const QImage& image, int index) {
    RECT r{};
    Tabs()->GetTabRect(index, &r);
    int darkest = 255;
    // Three rows at the top and bottom and two columns at the right are left out, to keep the
    // tab's outline from being taken for its text. The range is cut to the image, since a tab can
    // reach past the strip; if nothing is left, the result is 255.
    for (int y = 3; y < image.height() - 3; ++y)
      for (int x = std::max<int>(0, r.left); x < std::min<int>(image.width(), r.right - 2); ++x)
        darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
  }

  QWidget* tabs_ = nullptr;
};

TEST_F(GridTabsTest, TheStripShowsTheSheetsWithTheLocalesFontAndTheWalkedRectangles) {
  EXPECT_EQ(Label(0), u"データ 1");
  EXPECT_EQ(Label(1), u"データ 2");
  EXPECT_EQ(Tabs()->GetTabCount(), 2);
  EXPECT_NE(Tabs()->GetTabFont(), 0u);
  // Starts with text in it, so that the empty result shows the failing call cleared the string.
  std::u16string label = u"x";
  EXPECT_EQ(Tabs()->GetTabLabel(64, &label), 0);
  EXPECT_TRUE(label.empty());
  EXPECT_EQ(Tabs()->GetTabLabel(-1, &label), 0);
  RECT r{};
  EXPECT_EQ(Tabs()->GetTabRect(64, &r), 0);
  // Tab 1: from the scroll buttons, past tab 0, 10 in from where it starts.
  const int buttons = 2 * pwscreen::GetSystemMetrics(SM_CXHSCROLL);
  ASSERT_EQ(Tabs()->GetTabRect(1, &r), 1);
  EXPECT_EQ(r.left, buttons + Tabs()->GetTabWidth(0) + 10);
  // The right edge carries no such inset, so the rectangle is 10 narrower than the tab's width.
  EXPECT_EQ(r.right, buttons + Tabs()->GetTabWidth(0) + Tabs()->GetTabWidth(1));
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.bottom, tabs_->height() - 1);
  Tabs()->SetScrollOffset(7);
  ASSERT_EQ(Tabs()->GetTabRect(1, &r), 1);
  // Scrolling by 7 moves the rectangle 7 to the left.
  EXPECT_EQ(r.left, buttons - 7 + Tabs()->GetTabWidth(0) + 10);
  Tabs()->SetScrollOffset(0);
  // A click on the second tab shows that sheet.
  QTest::mouseClick(tabs_, Qt::LeftButton, Qt::NoModifier, TabPoint(1));
  Pump();
  EXPECT_EQ(grid_->GetCurrentSheetIndex(), 1);
  EXPECT_EQ(grid_->GetCurrentTab(), 1);
}

TEST_F(GridTabsTest, ARenameToAnotherTabsNameInAnyCaseIsRefused) {
  // Gives the second tab the name that the first one will then try to take in three spellings.
  grid_->SetSheetData(1, int16_t(grid_->GetSheetId(1)), u"Temp", FALSE);
  Pump();
  messages_.clear();
  for (const char* name : {"Temp", "TEMP", "temp"}) {
    SCOPED_TRACE(name);
    // Takes the message boxes of this pass only; a new sink each time is what makes a count of one
    // right.
    pwui::RecordingSink sink;
    RenameTo(QString::fromLatin1(name));
    QTest::keyClick(Edit(), Qt::Key_Return);
    Pump();
    EXPECT_FALSE(Tabs()->IsRenaming());
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, QStringLiteral("同じ名前のデータシートが既に存在します。"));
    EXPECT_EQ(sink.boxes[0].type & 0xF, UINT(MB_OK));
    EXPECT_EQ(Label(0), u"データ 1");
    // A refused rename must not be announced to the parent either.
    EXPECT_EQ(Count(kGridMsgSheetListChanged), 0);
  }
}

TEST_F(GridTabsTest, EnterAndAClickElsewhereKeepTheNameEndRenameFalseAndEscapeDropIt) {
  struct Case {
    const char* name;
    int how;  // 0 Enter, 1 focus elsewhere, 2 EndRename(false), 3 Escape, 4 an empty name
    bool kept;
  } const cases[] = {{"売上", 0, true}, {"原価", 1, true}, {"捨てる", 2, false}, {"戻す", 3, false},
                     {"", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Read in each pass, because a kept name becomes the label that the next case starts from: the
    // third case has to fall back to the name the second one set.
    const std::u16string before = Label(0);
    messages_.clear();
    RenameTo(QString::fromUtf8(c.name));
    if (c.how == 0) QTest::keyClick(Edit(), Qt::Key_Return);
    // Moving the focus away closes the field and keeps the text, as Enter does.
    if (c.how == 1) other_->setFocus();
    if (c.how == 2) Tabs()->EndRename(FALSE);
    if (c.how == 3) QTest::keyClick(Edit(), Qt::Key_Escape);
    Pump();
    EXPECT_FALSE(Tabs()->IsRenaming());
    // The field is only hidden after a rename, not destroyed, so Edit() can still be asked here.
    EXPECT_FALSE(Edit()->isVisible());
    if (!c.kept) {
      EXPECT_EQ(Label(0), before);
      EXPECT_EQ(Count(kGridMsgSheetListChanged), 0);
      continue;
    }
    EXPECT_EQ(QString::fromStdU16String(Label(0)), QString::fromUtf8(c.name));
    std::u16string name;
    EXPECT_EQ(grid_->GetSheetName(0, &name), 0);
    EXPECT_EQ(QString::fromStdU16String(name), QString::fromUtf8(c.name)) << "the grid's tab list";
    // One rename gives exactly one list message, with 2 in wParam and the sheet's id in lParam,
    // and one data message with the id in the high word.
    ASSERT_EQ(Count(kGridMsgSheetListChanged), 1);
    EXPECT_EQ(Last(kGridMsgSheetListChanged)->wParam, 2u);
    EXPECT_EQ(Last(kGridMsgSheetListChanged)->lParam, LPARAM(grid_->GetSheetId(0)));
    ASSERT_EQ(Count(kGridMsgDataChanged), 1);
    EXPECT_EQ(Last(kGridMsgDataChanged)->wParam >> 16, WPARAM(grid_->GetSheetId(0)));
    EXPECT_EQ(Last(kGridMsgDataChanged)->wParam & 0xFFFF, 0u) << "flag 0";
  }
}

TEST_F(GridTabsTest, TheRenameFieldTakesSixtyFourCharactersAndNotTheSixtyFifth) {
  RenameTo(QString());
  Edit()->clear();
  // Typed key by key, as a user would, so the limit acts on input: the 65th character is dropped
  // and the first 64 stay.
  QTest::keyClicks(Edit(), QString(65, QLatin1Char('a')));
  EXPECT_EQ(Edit()->text(), QString(64, QLatin1Char('a')));
  QTest::keyClick(Edit(), Qt::Key_Return);
  Pump();
  EXPECT_EQ(Label(0), std::u16string(64, u'a'));
}

TEST_F(GridTabsTest, LockedTabsIgnoreEveryButtonAndDrawTheOtherLabelsGrey) {
  const QImage open = Paint();
  EXPECT_LT(DarkestInLabel(open, 1), 60) << "the other tab's label in the window text colour";
  // The return value is the state before the change: 0 when locking here, 1 when unlocking below.
  EXPECT_EQ(grid_->LockSheetTabs(TRUE), 0);
  EXPECT_TRUE(Tabs()->IsLocked());
  int menus = 0;
  // Called in place of showing the menu. It counts the call and returns 0, so no command is
  // chosen. It holds a reference to a local variable, so the former tracker has to be back before
  // the test ends.
  auto previous = CPWTab::SetMenuTracker([&](QMenu*, QPoint) -> UINT { return ++menus, 0; });
  QTest::mouseClick(tabs_, Qt::LeftButton, Qt::NoModifier, TabPoint(1));
  QTest::mouseDClick(tabs_, Qt::LeftButton, Qt::NoModifier, TabPoint(0));
  QTest::mouseClick(tabs_, Qt::RightButton, Qt::NoModifier, TabPoint(1));
  Pump();
  EXPECT_EQ(grid_->GetCurrentSheetIndex(), 0);
  EXPECT_FALSE(Tabs()->IsRenaming());
  EXPECT_EQ(menus, 0);
  const QImage locked = Paint();
  // A COLORREF keeps red in its lowest byte, then green, then blue, so the parts are shifted out
  // in that order for qGray.
  const int grey = qGray(pwscreen::GetSysColor(COLOR_GRAYTEXT) & 0xFF, (pwscreen::GetSysColor(COLOR_GRAYTEXT) >> 8) & 0xFF,
                         (pwscreen::GetSysColor(COLOR_GRAYTEXT) >> 16) & 0xFF);
  // Eight levels of slack allow for small differences in drawing, while a label in the dark text
  // colour, below 60 in the unlocked picture, would still be caught.
  EXPECT_GE(DarkestInLabel(locked, 1), grey - 8) << "no darker than the grey text";
  EXPECT_LT(DarkestInLabel(locked, 0), 60) << "the current tab's label stays dark";
  EXPECT_EQ(grid_->LockSheetTabs(FALSE), 1);
  QTest::mouseClick(tabs_, Qt::RightButton, Qt::NoModifier, TabPoint(1));
  Pump();
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(grid_->GetCurrentSheetIndex(), 1) << "the right button selects the tab first";
  CPWTab::SetMenuTracker(previous);
}

TEST_F(GridTabsTest, TheCurrentTabIsJoinedToTheCellsByItsWhiteTopLine) {
  const QImage image = Paint();
  RECT r{};
  Tabs()->GetTabRect(0, &r);
  // The current tab's top edge between its slants is white; the other tab's is its outline.
  EXPECT_EQ(image.pixel((r.left + r.right) / 2, 0) & 0xFFFFFF, 0xFFFFFFu);
  Tabs()->GetTabRect(1, &r);
  EXPECT_NE(image.pixel((r.left + r.right) / 2, 0) & 0xFFFFFF, 0xFFFFFFu);
  // The etched right edge: black at the last pixel column, then the shadow.
  const int last = image.width() - 1;
  EXPECT_EQ(image.pixel(last, tabs_->height() / 2) & 0xFFFFFF, 0u);
  const COLORREF shadow = pwscreen::GetSysColor(COLOR_BTNSHADOW);
  // COLORREF and QRgb hold red and blue in opposite places, so the shadow colour is rebuilt from
  // its parts before the comparison.
  EXPECT_EQ(image.pixel(last - 1, tabs_->height() / 2) & 0xFFFFFF,
            uint32_t(qRgb(GetRValue(shadow), GetGValue(shadow), GetBValue(shadow)) & 0xFFFFFF));
}

TEST_F(GridTabsTest, TheSizingEdgeStaysBetweenTheFirstTabAndFifteenBeforeTheRight) {
  RECT parent{};
  pwmessages::GetClientRect(grid_->GetSafeHwnd(), &parent);
  struct Case {
    // Positions too far left end at the first tab's width, or at 5 if that is larger; 260 is taken
    // as it is; 5000 ends 15 short of the grid window's right side.
    int x;
    int expected;
  } const cases[] = {{-300, std::max(5, Tabs()->GetTabWidth(0))},
                     {3, std::max(5, Tabs()->GetTabWidth(0))},
                     {260, 260},
                     {5000, int(parent.right) - 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // Worked out in each pass, because the drag before has changed the strip's width.
    const QPoint edge(tabs_->width() - 3, tabs_->height() / 2);
    // The pointer has to be over the edge before the button goes down, since the strip notes the
    // edge on a mouse move and the press then starts the sizing.
    QTest::mouseMove(tabs_, edge);
    Pump();
    ASSERT_TRUE(Tabs()->IsOverSizingEdge());
    QTest::mousePress(tabs_, Qt::LeftButton, Qt::NoModifier, edge);
    Pump();
    ASSERT_TRUE(Tabs()->IsSizing());
    QTest::mouseMove(tabs_, QPoint(c.x, tabs_->height() / 2));
    Pump();
    // Checked before the button is released: the width follows the pointer during the drag.
    EXPECT_EQ(GI()->m_tabWidth, c.expected);
    QTest::mouseRelease(tabs_, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, tabs_->height() / 2));
    Pump();
    EXPECT_FALSE(Tabs()->IsSizing());
    // The widget is no wider than the row heading and the cells together, even where m_tabWidth
    // holds a larger value.
    EXPECT_EQ(tabs_->width(), std::min(c.expected, GI()->m_sideHdgWidth + GI()->m_gridWidth));
  }
}

TEST_F(GridTabsTest, TheMenuGreysDeleteWithOneSheetAndAddsASheetUnderTheRedrawLock) {
  // Takes away the sheet that SetUp added, since delete is greyed only when a single sheet is
  // left.
  grid_->RemoveSheet(1);
  Pump();
  ASSERT_EQ(grid_->GetSheetCount(), 1);
  std::vector<std::pair<UINT, bool>> seen;
  // Stands in for the user's choice: it notes each entry's command id and whether it is enabled,
  // then returns the command to carry out.
  auto previous = CPWTab::SetMenuTracker([&](QMenu* menu, QPoint) -> UINT {
    seen.clear();
    for (QAction* a : menu->actions()) seen.emplace_back(a->data().toUInt(), a->isEnabled());
    return kTabCmdAddSheet;
  });
  messages_.clear();
  QTest::mouseClick(tabs_, Qt::RightButton, Qt::NoModifier, TabPoint(0));
  Pump();
  const std::vector<std::pair<UINT, bool>> expected = {
      {kTabCmdAddSheet, true}, {kTabCmdDeleteSheet, false}, {kTabCmdRename, true}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(grid_->GetSheetCount(), 2);
  EXPECT_EQ(PWGridCtl::GetRedrawLockDepth(), 0) << "the lock is given back";
  EXPECT_GE(Count(kGridMsgDataChanged), 1);
  // With two sheets delete is offered, and it removes the current one.
  bool offered = false;
  // The return value is dropped on purpose: it is the tracker set above, and previous already
  // holds the one to restore.
  CPWTab::SetMenuTracker([&](QMenu* menu, QPoint) -> UINT {
    for (QAction* a : menu->actions())
      if (a->data().toUInt() == kTabCmdDeleteSheet) offered = a->isEnabled();
    return kTabCmdDeleteSheet;
  });
  {
    pwui::RecordingSink sink;  // the question before the removal, answered OK
    // The right click first makes tab 1 current, so it is the newly added sheet that delete
    // removes.
    QTest::mouseClick(tabs_, Qt::RightButton, Qt::NoModifier, TabPoint(1));
    Pump();
  }
  EXPECT_TRUE(offered);
  EXPECT_EQ(grid_->GetSheetCount(), 1);
  EXPECT_EQ(Tabs()->GetTabCount(), 1);
  CPWTab::SetMenuTracker([](QMenu*, QPoint) -> UINT { return kTabCmdRename; });
  QTest::mouseClick(tabs_, Qt::RightButton, Qt::NoModifier, TabPoint(0));
  Pump();
  EXPECT_TRUE(Tabs()->IsRenaming()) << "the rename command opens the field";
  // Closes the field without keeping its text, so the test does not end in the middle of a rename.
  Tabs()->EndRename(FALSE);
  CPWTab::SetMenuTracker(previous);
}

TEST_F(GridTabsTest, TheGridGoesWhileATabAndARowLabelAreBeingEdited) {
  grid_->SetSH_NumberCols(2);
  grid_->SetSH_Width(90);
  grid_->RefreshGrid(TRUE);
  Pump();
  // Leaves a rename open with its text typed but not confirmed, so the grid is destroyed in the
  // middle of an edit.
  RenameTo(QStringLiteral("半分"));
  auto* side = dynamic_cast<CPWSideHdng*>(grid_->m_CUGSideHdg);
  ASSERT_NE(side, nullptr);
  ASSERT_EQ(side->StartLabelEdit(3), 1);
  // A QPointer becomes null when its widget is deleted, so the test can see that both fields are
  // gone without touching freed memory.
  QPointer<QLineEdit> label(side->GetLabelEdit());
  QPointer<CPWTabEdit> rename(Edit());
  DestroyGrid();
  // The fields went with their parts; focus moves and events reach nothing that is gone.
  EXPECT_TRUE(label.isNull());
  EXPECT_TRUE(rename.isNull());
  other_->setFocus();
  Pump();
}

}  // namespace
