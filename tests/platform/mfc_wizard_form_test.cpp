// The wizard form of the property sheet: pages in a stack, Back and Next asking the active page
// where to go, Finish asking whether to end, and the modeless form.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/mfc/dialog_template.h"
#include "platform/mfc/property_sheet.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "tests/support/wait_until.h"

namespace pwtest {
namespace {

// Each page answers Back, Next and Finish from its fields, so a test can change the answers while
// the sheet is open.
class StepPage : public CPropertyPage {
 public:
  explicit StepPage(UINT id) : CPropertyPage(id) { RegisterDialogTemplate(id, DialogTemplate{200, 100, {}, {}}); }
  LRESULT OnWizardBack() override { return back; }
  LRESULT OnWizardNext() override { return next; }
  BOOL OnWizardFinish() override {
    ++finishes;
    return finish;
  }
  LRESULT back = 0, next = 0;
  BOOL finish = TRUE;
  int finishes = 0;
};

// The order of the AddPage calls sets the indexes: one is 0, two is 1, three is 2.
class StepSheet : public CPropertySheet {
 public:
  StepSheet() : CPropertySheet(QStringLiteral("ウィザード")) {
    SetWizardMode();
    AddPage(&one);
    AddPage(&two);
    AddPage(&three);
  }
  StepPage one{9301}, two{9302}, three{9303};
};

void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

TEST(MfcWizardForm, BackAndNextGoWhereTheActivePageSays) {
  StepSheet sheet;
  std::vector<int> visited;
  std::vector<bool> finishShown;
  // The five steps visit 1, 1, 0, 2, 2. From page 0 the answer 9303 jumps straight to index 2,
  // past the second page.
  pwui::ModalHook old = pwui::SetModalHook([&](const pwui::ModalRequest&) -> std::optional<int> {
    EXPECT_EQ(sheet.GetTabControl(), nullptr);
    EXPECT_NE(sheet.GetPageStack(), nullptr);
    finishShown.push_back(sheet.GetButton(ID_WIZFINISH)->isVisible());
    EXPECT_TRUE(sheet.GetButton(ID_WIZBACK)->isVisible());
    EXPECT_TRUE(sheet.GetButton(ID_WIZNEXT)->isVisible());
    EXPECT_NE(sheet.GetDlgItem(kIdWizardDivider), nullptr);
    auto step = [&](int id) {
      Click(sheet.GetButton(id));
      visited.push_back(sheet.GetActiveIndex());
    };
    step(ID_WIZNEXT);  // 0: the next page
    sheet.two.next = -1;
    step(ID_WIZNEXT);  // -1: stays
    sheet.two.back = 0;
    step(ID_WIZBACK);
    sheet.one.next = 9303;
    step(ID_WIZNEXT);  // a template id: that page
    EXPECT_EQ(sheet.GetPageStack()->currentIndex(), 2);
    step(ID_WIZNEXT);  // past the last page: stays
    // The flags replace the whole set of enabled buttons: with PSWIZB_BACK alone, Next and Finish
    // are both disabled. Finish has to be enabled again before it can be clicked.
    sheet.SetWizardButtons(PSWIZB_BACK);
    finishShown.push_back(sheet.GetButton(ID_WIZNEXT)->isEnabled());
    finishShown.push_back(sheet.GetButton(ID_WIZFINISH)->isEnabled());
    sheet.SetWizardButtons(PSWIZB_FINISH);
    sheet.three.finish = FALSE;
    // The page is asked and answers FALSE, so the sheet stays open; the second click, with TRUE,
    // ends it.
    Click(sheet.GetButton(ID_WIZFINISH));
    EXPECT_EQ(sheet.three.finishes, 1);
    sheet.three.finish = TRUE;
    Click(sheet.GetButton(ID_WIZFINISH));
    return IDCANCEL;
  });
  // Finish has already ended the sheet, so its result stands and not the IDCANCEL the hook returns
  // afterwards.
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  pwui::SetModalHook(old);
  EXPECT_EQ(visited, (std::vector<int>{1, 1, 0, 2, 2}));
  EXPECT_EQ(finishShown, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(sheet.three.finishes, 2);
}

TEST(MfcWizardForm, AModelessSheetEndsOnlyWithItsWindow) {
  StepSheet sheet;
  ASSERT_TRUE(sheet.Create());
  EXPECT_TRUE(sheet.IsModeless());
  QDialog* dialog = sheet.GetDialogWidget();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, pwtest::kLiveDeadlineMs));
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(sheet.GetActivePage(), &sheet.one);
  EXPECT_TRUE(sheet.one.IsWindowMade());
  // A page's widget stands in the sheet's client coordinates.
  EXPECT_EQ(sheet.one.GetSafeWidget()->mapTo(dialog, QPoint(0, 0)), QPoint(0, 0));
  // In a modal sheet these buttons would end it; here the window has to stay open until
  // DestroySheetWindow is called.
  Click(sheet.GetButton(IDCANCEL));
  Click(sheet.GetButton(ID_WIZFINISH));
  EXPECT_TRUE(dialog->isVisible());
  // A second Create is refused while the window exists.
  EXPECT_FALSE(sheet.Create());
  sheet.DestroySheetWindow();
  EXPECT_FALSE(sheet.IsWindowMade());
  // The pages' windows go with the sheet's, though the page objects live on as members.
  EXPECT_FALSE(sheet.one.IsWindowMade());
}

}  // namespace
}  // namespace pwtest
