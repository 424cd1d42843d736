// The data sheet's cell format dialog over a real grid, worked with Qt input: one window per
// grid reloaded on each opening, Apply writing only what a page changed, the activation and
// refresh rules, the value-kind message, Help by page and Cancel.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

#include "core/user_guide.h"
#include "grid/win_cell.h"
#include "platform/messages/window.h"
#include "platform/win32/dialogs.h"
#include "tests/grid/grid_parts_fixture.h"
#include "ui/dialogs/cell_props_dlg.h"

namespace {

using gridparts::GridPartsTest;

// Drives the dialog as a user would: the grid's own command opens it and mouse clicks work its
// controls. Requests for help are caught in topics_ instead of opening the guide.
class CellPropsDialogTest : public GridPartsTest {
 protected:
  void SetUp() override {
    GridPartsTest::SetUp();
    oldGuide_ = SetUserGuideOpener([this](int topic) { topics_.push_back(topic); });
  }
  void TearDown() override {
    // The opener set in SetUp captures this fixture, so it must be replaced before the fixture
    // goes away.
    SetUserGuideOpener(oldGuide_);
    GridPartsTest::TearDown();
  }
  // A failed ASSERT in a helper leaves the helper, not the test that called it; the test runs on
  // with the failure recorded.
  void Put(int col, int32_t row, const char16_t* text) { ASSERT_TRUE(grid_->StoreCellText(col, row, text)); }
  void Select(int col, int32_t row) {
    grid_->ClearSelection();
    grid_->SelectRange(col, row, col, row, TRUE);
  }
  // Sends the format command to the grid's window, lets pending events run and returns the dialog
  // the grid holds. It may be null, so callers assert on it first.
  CDlgCellProps* Open() {
    pwmessages::SendMessage(grid_->GetSafeHwnd(), WM_COMMAND, WPARAM(kGridCmdCellFormat), 0);
    Pump();
    return grid_->GetFormatDialog();
  }
  void Click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    Pump();
  }
  // A check box takes a click on its box.
  void ClickBox(QWidget* w) {
    ASSERT_NE(w, nullptr);
    // Aims 6 pixels from the left edge, because the middle of a wide control can lie beyond the
    // box and its label.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    Pump();
  }
  // Asks the tab strip for the tab's rectangle and clicks its centre, so the page changes by the
  // same path as for a user.
  void ClickTab(CDlgCellProps* dlg, int index) {
    PWTabCtl3D* strip = dlg->Tabs().GetStrip3D();
    RECT r{};
    ASSERT_TRUE(strip->GetTabRect(index, &r));
    QWidget* w = pwmessages::WindowWidget(strip->m_hWnd);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Pump();
  }
  static bool ApplyEnabled(CDlgCellProps* dlg) { return dlg->GetDlgItem(kCellPropsApplyId)->isEnabled(); }

  std::vector<int> topics_;
  std::function<void(int)> oldGuide_;
};

TEST_F(CellPropsDialogTest, TwoOpeningsReuseOneWindowAndReloadIt) {
  Put(1, 1, u"7");
  Put(2, 1, u"abc");
  Select(1, 1);
  CDlgCellProps* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->IsVisible());
  EXPECT_EQ(dlg->GetWindowText(), QStringLiteral("セルの書式"));
  EXPECT_EQ(dlg->DataTypePage().DataType(), 0) << "a number";
  // Kept to compare addresses later: an equal pointer shows that the window was not built anew.
  QWidget* window = dlg->GetSafeWidget();
  Select(2, 1);
  EXPECT_EQ(Open(), dlg);
  EXPECT_EQ(dlg->GetSafeWidget(), window) << "the same window";
  EXPECT_EQ(dlg->DataTypePage().DataType(), 3) << "reloaded from the text cell";
  EXPECT_EQ(dlg->Value().GetValueKind(), kCellKindText);
  // The tabs and the sample are there for the user.
  EXPECT_EQ(dlg->Tabs().GetPageCount(), 3);
  QString name;
  ASSERT_TRUE(dlg->Tabs().GetPageInfo(2, &name, nullptr, nullptr, nullptr));
  EXPECT_EQ(name, QStringLiteral("外観"));
  ASSERT_NE(dlg->GetSampleWindow(), nullptr);
  // Compares addresses: the sample works from the dialog's own value, not from a copy that could
  // fall behind it.
  EXPECT_EQ(dlg->GetSampleWindow()->GetCellFormat(), &dlg->Value());
}

TEST_F(CellPropsDialogTest, ChangingOnlyTheFontAppliesTheFontBitsAndKeepsTheRest) {
  Put(1, 1, u"7");
  Select(1, 1);
  PWCellValue right;
  right.SetAlignment(4);
  // Gives the cell an alignment through mask 0x10, so the test has a setting that applying a font
  // must not disturb.
  grid_->ApplySelectionFormat(right, 0x10);
  const QString before = QString::fromUtf16(grid_->GetGridCell(1, 1)->GetFontName());
  CDlgCellProps* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(*dlg->GetChangeFlags(), 0u) << "opening changes nothing";
  ClickTab(dlg, 1);
  ASSERT_EQ(dlg->ShownPage(), 1);
  QComboBox* font = dlg->TextPage().FontCombo();
  ASSERT_TRUE(font->isVisible());
  // Takes the entry after the current one, or the first when the current one is last. The key sent
  // below, Down or Home, makes the same move in the list.
  const int next = font->currentIndex() + 1 < font->count() ? font->currentIndex() + 1 : 0;
  const QString chosen = font->itemText(next);
  ASSERT_NE(chosen, before);
  font->setFocus();
  QTest::keyClick(font, next > font->currentIndex() ? Qt::Key_Down : Qt::Key_Home);
  Pump();
  ASSERT_EQ(font->currentText(), chosen);
  // Two bits, 0x20000 and 0x40000: picking one font marks both, since a face brings its character
  // set along.
  EXPECT_EQ(*dlg->GetChangeFlags(), 0x60000u) << "the face and its character set";
  Click(dlg->GetDlgItem(kCellPropsApplyId));
  PWWinCell* cell = grid_->GetGridCell(1, 1);
  EXPECT_EQ(QString::fromUtf16(cell->GetFontName()), chosen);
  // The low three bits hold the alignment compared here; the mask leaves out whatever else the
  // value carries.
  EXPECT_EQ(cell->GetAlignment() & 0x7, 4) << "the alignment stays";
  EXPECT_EQ(cell->GetValueKind(), kCellKindNumber);
  EXPECT_EQ(*dlg->GetChangeFlags(), 0x60000u) << "the bits stay until the next load";
}

TEST_F(CellPropsDialogTest, ApplyStaysDisabledUntilAPageChangesSomething) {
  Put(1, 1, u"7");
  Select(1, 1);
  CDlgCellProps* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  EXPECT_FALSE(ApplyEnabled(dlg));
  ClickTab(dlg, 1);
  ClickBox(dlg->TextPage().GetDlgItem(CCPFont::kIdUnderline));
  EXPECT_TRUE(ApplyEnabled(dlg));
  Click(dlg->GetDlgItem(kCellPropsApplyId));

  // The button goes off although the change bits stay set after Apply, so its state cannot be read
  // from the bits alone.
  EXPECT_FALSE(ApplyEnabled(dlg));
  EXPECT_NE(grid_->GetGridCell(1, 1)->GetFontStyle() & kFontStyleUnderline, 0);
}

TEST_F(CellPropsDialogTest, AnActivationAfterAnInactiveSpellReloadsAndARefreshClearsTheBits) {
  Put(1, 1, u"7");
  Put(2, 1, u"abc");
  Select(1, 1);
  CDlgCellProps* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  ClickTab(dlg, 1);
  ClickBox(dlg->TextPage().GetDlgItem(CCPFont::kIdStrikeOut));
  ASSERT_NE(*dlg->GetChangeFlags(), 0u);
  const uint32_t changed = *dlg->GetChangeFlags();
  // The selection moves while the dialog is open; what follows tests when the dialog takes notice
  // of it.
  Select(2, 1);
  const int reloads = dlg->ReloadCount();
  // Still active: nothing is read.
  dlg->SendMessage(WM_ACTIVATE, WPARAM(WA_ACTIVE), 0);
  EXPECT_EQ(dlg->ReloadCount(), reloads);
  // The reload needs both steps: the dialog must first have been inactive, as an activation while
  // it is active was ignored above.
  dlg->SendMessage(WM_ACTIVATE, WPARAM(WA_INACTIVE), 0);
  dlg->SendMessage(WM_ACTIVATE, WPARAM(WA_CLICKACTIVE), 0);
  EXPECT_EQ(dlg->ReloadCount(), reloads + 1);
  EXPECT_EQ(dlg->Value().GetValueKind(), kCellKindText) << "the new selection's format";
  EXPECT_EQ(dlg->DataTypePage().DataType(), 3);
  // Bits 16 to 22, the font's 0x60000 among them, are masked out on both sides; the remaining bits
  // must survive the reload.
  EXPECT_EQ(*dlg->GetChangeFlags() & ~0x7F0000u, changed & ~0x7F0000u) << "an activation keeps the other pages' bits";
  // Off while the data type page has its message box up.
  dlg->EnableActivateRefresh(FALSE);
  EXPECT_TRUE(dlg->IsRefreshSuspended());
  // The same pair of messages that caused a reload above must now leave the count alone.
  dlg->SendMessage(WM_ACTIVATE, WPARAM(WA_INACTIVE), 0);
  dlg->SendMessage(WM_ACTIVATE, WPARAM(WA_ACTIVE), 0);
  EXPECT_EQ(dlg->ReloadCount(), reloads + 1);
  dlg->EnableActivateRefresh(TRUE);
  *dlg->GetChangeFlags() = 0x80;
  PWWinValueCell trigger;
  dlg->SendMessage(kGridMsgGetSelectionFormat, WPARAM(&trigger), 0);
  // The bit 0x80 was set by hand, with no page involved, and the refresh still clears it. This is
  // where it differs from an activation, which keeps such bits.
  EXPECT_EQ(*dlg->GetChangeFlags(), 0u);
  EXPECT_FALSE(ApplyEnabled(dlg));
  // A null trigger, or a hidden dialog, does nothing.
  const int now = dlg->ReloadCount();
  dlg->SendMessage(kGridMsgGetSelectionFormat, 0, 0);
  dlg->ShowWindow(false);
  dlg->SendMessage(kGridMsgGetSelectionFormat, WPARAM(&trigger), 0);
  // One count covers both cases, the null trigger and the hidden dialog, since either would have
  // raised it.
  EXPECT_EQ(dlg->ReloadCount(), now);
}

TEST_F(CellPropsDialogTest, AKindChangeShowsTheDataTypeTabWithItsChoice) {
  Put(1, 1, u"7");
  Select(1, 1);
  CDlgCellProps* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  ClickTab(dlg, 2);
  ASSERT_EQ(dlg->ShownPage(), 2);
  // The message carries two kinds. When they differ, as 64 and 256 do, the data type page comes to
  // the front; when they are equal, as further down, the shown page stays.
  dlg->SendMessage(kCellPropsKindChanged, 64, 256);
  Pump();
  EXPECT_EQ(dlg->ShownPage(), 0);
  auto* currency = qobject_cast<QAbstractButton*>(dlg->DataTypePage().GetDlgItem(CCPDataType::kIdCurrencyType));
  ASSERT_NE(currency, nullptr);
  EXPECT_TRUE(currency->isChecked());
  EXPECT_EQ(currency->text(), QStringLiteral("通貨(&C)"));
  EXPECT_TRUE(currency->isVisible());
  // The same kind twice changes nothing.
  ClickTab(dlg, 1);
  dlg->SendMessage(kCellPropsKindChanged, 64, 64);
  EXPECT_EQ(dlg->ShownPage(), 1);
}

TEST_F(CellPropsDialogTest, HelpAsksForTheTopicOfTheShownPage) {
  Put(1, 1, u"7");
  Select(1, 1);
  CDlgCellProps* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  for (int page : {2, 0, 1}) {
    ClickTab(dlg, page);
    Click(dlg->GetDlgItem(kCellPropsHelpId));
  }
  // The topics in the order of the visits: page 2 asks for 78, page 0 for 73 and page 1 for 81, so
  // the numbers do not follow the order of the tabs.
  EXPECT_EQ(topics_, (std::vector<int>{78, 73, 81}));
}

TEST_F(CellPropsDialogTest, CancelHidesTheWindowAndKeepsIt) {
  Put(1, 1, u"7");
  Select(1, 1);
  CDlgCellProps* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  ClickTab(dlg, 1);
  ClickBox(dlg->TextPage().GetDlgItem(CCPFont::kIdUnderline));
  Click(dlg->GetDlgItem(IDCANCEL));
  EXPECT_FALSE(dlg->IsVisible());
  // Hidden but not destroyed: the next opening returns the same dialog object.
  EXPECT_TRUE(dlg->IsWindow());
  EXPECT_EQ(grid_->GetGridCell(1, 1)->GetFontStyle() & kFontStyleUnderline, 0) << "nothing applied";
  EXPECT_EQ(Open(), dlg);
  EXPECT_TRUE(dlg->IsVisible());
  // OK applies what changed, then hides.
  ClickTab(dlg, 1);
  // The box was ticked before Cancel, so this click also shows that reopening reloaded it from the
  // cell. Had the tick survived, the click would clear it and the last check would fail.
  ClickBox(dlg->TextPage().GetDlgItem(CCPFont::kIdUnderline));
  Click(dlg->GetDlgItem(IDOK));
  EXPECT_FALSE(dlg->IsVisible());
  EXPECT_NE(grid_->GetGridCell(1, 1)->GetFontStyle() & kFontStyleUnderline, 0);
}

}  // namespace
