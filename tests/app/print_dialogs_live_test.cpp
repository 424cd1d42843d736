// The print dialogs of a document's window, worked as a person works them: the dialog shown by
// the modal hook, its options tab chosen on the tab bar, the choices clicked, the print button
// pressed.
#include "views/print_dialogs.h"

#include <functional>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "platform/win32/richedit.h"
#include "tests/app/live_page_fixture.h"
#include "ui/controls/check_combo.h"
#include "core/view_messages.h"

namespace pwframetest {
namespace {

// Each test hands its clicks to Run as a Work callback. DoModal then reaches the modal hook set in
// SetUp, which shows the dialog, opens its options tab, runs the callback and turns the dialog's
// final state into the modal result. After Run returns, the test reads the choices back from the
// dialog object, which must therefore outlive the call.
class PrintDialogsLiveTest : public LivePageTest {
 protected:
  using Work = std::function<void(CPrintDialog*)>;

  void SetUp() override {
    LivePageTest::SetUp();
    ASSERT_TRUE(OpenNew());
    oldModalHook_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      // Requests under other names get nullopt, so this hook neither counts nor drives them.
      if (r.name != QLatin1String("CPrintDialog")) return std::nullopt;
      ++shown_;
      auto* dialog = static_cast<CPrintDialog*>(r.dialog);
      dialog->GetDialogWidget()->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog->GetDialogWidget()));
      ChooseOptionsTab(dialog);
      Shot(r.resourceId);
      if (work_) work_(dialog);
      // The result is read from visibility: the print button closes the dialog, so a hidden one
      // counts as IDOK. A callback that never presses print, or leaves early on a failed ASSERT,
      // leaves it visible; it is then hidden here and reported as IDCANCEL.
      const bool printed = !dialog->GetDialogWidget()->isVisible();
      if (!printed) dialog->GetDialogWidget()->hide();
      return printed ? IDOK : IDCANCEL;
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so the earlier one goes back before the fixture is torn
    // down.
    pwui::SetModalHook(oldModalHook_);
    LivePageTest::TearDown();
  }

  // The tab the template's controls are on, chosen with a click on its tab.
  void ChooseOptionsTab(CPrintDialog* dialog) {
    QWidget* radio = dialog->GetDlgItem(kPrintAllRadio);
    ASSERT_NE(radio, nullptr);
    // Walks up from the radio button to the enclosing QTabWidget. The lookup passes the radio's
    // direct parent, so that parent has to be the tab page itself; with another container in
    // between, indexOf would give -1 and the assertion would stop the helper.
    for (QWidget* w = radio->parentWidget(); w; w = w->parentWidget())
      if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        const int index = tabs->indexOf(radio->parentWidget());
        ASSERT_GE(index, 0);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        EXPECT_EQ(tabs->currentIndex(), index);
        return;
      }
    ADD_FAILURE() << "the template's controls are on no tab";
  }
  // Under a display, PW_PRINT_DIALOG_SHOTS names a folder for a picture of each dialog.
  static void Shot(int templateId, const char* what = "") {
    const QByteArray dir = qgetenv("PW_PRINT_DIALOG_SHOTS");
    if (dir.isEmpty()) return;
    QTest::qWait(300);  // for the screenshot a person looks at; nothing reads the state after it
    // Grabs the whole primary screen, not just the dialog. The suffix keeps a second picture of
    // the same template from overwriting the first.
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(QString::fromLocal8Bit(dir)).filePath(
        QStringLiteral("print-%1%2.png").arg(templateId).arg(QLatin1String(what))));
  }
  static void Click(CPrintDialog* dialog, int id) {
    QWidget* w = dialog->GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    // Clicks near the left edge, at half height, where the box or circle sits: a control 20 high
    // is hit at (8, 10). The centre of a wide control can lie past its label, where Qt ignores the
    // click.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
  }
  static void PressPrint(CPrintDialog* dialog) {
    // The button is found by its standard role, so the lookup does not depend on the translated
    // caption.
    auto* box = dialog->GetDialogWidget()->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
  }
  // Opens the check combo with a click, clicks the boxes of the items, closes it with Escape.
  static void TickInList(CCheckCombo* combo, std::initializer_list<int> items) {
    QTest::mouseClick(combo, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->view()->window()));
    for (int item : items) {
      // The box has a place to click only once the popup is laid out, hence the wait above. The
      // click goes to the middle of the rectangle, so left 2 and right 16 give x = 9.
      const RECT r = combo->GetCheckBoxRect(item);
      QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, {},
                        QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    // The item count only picks the picture's name: the tests that open a list use four canvases
    // or three sheets.
    Shot(combo->count() == 4 ? kPrintSlidesTemplate : kPrintDataTemplate, "-list");
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    // Polls until the popup is gone, so that the next click lands on the dialog and not on the
    // open list.
    QTRY_VERIFY(!combo->view()->isVisible());
  }
  // The dialog printing to a file of the test's, so that no printer is needed.
  template <typename Dialog>
  intptr_t Run(Dialog& dialog, Work work) {
    dialog.GetPrinter()->setOutputFileName(dir_.filePath(QStringLiteral("printed.pdf")));
    // The callback stays stored after the call and may hold references to the test's locals. Every
    // dialog should be opened through Run, or the hook would replay the previous callback.
    work_ = std::move(work);
    return dialog.DoModal();
  }
  // Four canvases, the second current.
  void MakeFourCanvases() {
    // A new document already has one canvas, so three additions make four. The index sent next is
    // zero-based: 1 selects the second.
    for (int i = 0; i < 3; ++i) pwmessages::SendMessage(view_->m_hWnd, PWM_VIEWADDCANVAS, 0, 0);
    pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 1, 0);
    Settle();
    ASSERT_EQ(view_->GetCanvasCount(), 4);
    ASSERT_EQ(view_->GetCurrentCanvasIndex(), 1);
  }
  // Shows the data window before fetching it. Returns null when the in-place frame is not a
  // CChildFrame, so callers check the result first.
  DataWind* DataWindow() {
    auto* child = dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame);
    if (!child) return nullptr;
    child->ShowDataWindow(TRUE);
    Settle();
    return child->GetDataWindow();
  }

  pwui::ModalHook oldModalHook_;
  Work work_;
  // Counts the print dialogs the hook has handled in the current test.
  int shown_ = 0;
};

TEST_F(PrintDialogsLiveTest, TheCanvasDialogOpensOnTheCurrentCanvasWithItsListShut) {
  MakeFourCanvases();
  CPrintSlidesDlg dialog(FALSE, kViewPrintFlags, view_);
  // Masking first means that all of these bits must be set, while other flags are ignored.
  EXPECT_EQ(dialog.m_pd.Flags & 0x45800u, 0x45800u);
  EXPECT_EQ(dialog.m_pd.lpPrintTemplateName, kPrintSlidesTemplate);
  // Stays 1 even with four canvases, whereas the data dialog reports its number of sheets here.
  EXPECT_EQ(dialog.m_pd.nMaxPage, 1);
  Run(dialog, [](CPrintDialog* d) {
    auto* slides = static_cast<CPrintSlidesDlg*>(d);
    CCheckCombo* combo = slides->GetCanvasCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(d->GetDialogWidget()->windowTitle(), "キャンバスの印刷");
    EXPECT_TRUE(d->IsDlgButtonChecked(kPrintSelectionRadio));
    EXPECT_EQ(static_cast<QRadioButton*>(d->GetDlgItem(kPrintSelectionRadio))->text(), "現在のキャンバス(&U)");
    // The list can be used only while the pages radio is chosen, though the current canvas is
    // ticked in it from the start.
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(combo->GetWindowText(), "(クリックしてください)");
    EXPECT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->GetCheck(1) != 0, true);  // the current canvas starts ticked
    EXPECT_TRUE(d->GetDlgItem(kPrintHelpButton)->isVisible());
    // The view's help flag shows help and hides nothing: printing to a file is still offered.
    EXPECT_TRUE(d->GetPrintDialog()->testOption(QAbstractPrintDialog::PrintToFile));
    EXPECT_FALSE(d->GetPrintDialog()->testOption(QAbstractPrintDialog::PrintPageRange));
    Click(d, kPrintPagesRadio);
    EXPECT_TRUE(combo->isEnabled());
    Click(d, kPrintAllRadio);
    EXPECT_FALSE(combo->isEnabled());
  });
  // Without this check, the expectations in the callback could be skipped unnoticed if the hook
  // never ran.
  EXPECT_EQ(shown_, 1);
}

TEST_F(PrintDialogsLiveTest, TheCanvasRangeChosenComesBackInTheFlagsAndTheTicks) {
  MakeFourCanvases();
  struct Case {
    const char* name;
    int radio;
    DWORD flags;  // of PD_SELECTION | PD_PAGENUMS
    std::vector<bool> checked;
  };
  // Every case ticks item 3 beside the already ticked item 1, then picks its final radio. Only the
  // pages radio keeps the ticks, giving {1, 3}; the other two must come back with none, even
  // though the list had some.
  const Case cases[] = {
      {"the ticked ones", kPrintPagesRadio, PD_PAGENUMS, {false, true, false, true}},
      {"the current one", kPrintSelectionRadio, PD_SELECTION, {false, false, false, false}},
      {"all of them", kPrintAllRadio, 0, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPrintSlidesDlg dialog(FALSE, kViewPrintFlags, view_);
    const intptr_t answer = Run(dialog, [&c](CPrintDialog* d) {
      // The list is disabled until this radio is chosen, so it has to come before the ticking.
      Click(d, kPrintPagesRadio);
      TickInList(static_cast<CPrintSlidesDlg*>(d)->GetCanvasCombo(), {3});
      Click(d, c.radio);
      PressPrint(d);
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(dialog.m_pd.Flags & (PD_SELECTION | PD_PAGENUMS), c.flags);
    std::vector<bool> checked;
    for (int i = 0; i < 4; ++i) checked.push_back(dialog.IsCanvasChecked(i));
    EXPECT_EQ(checked, c.checked);
    // Indexes just outside 0 to 3 must answer false.
    EXPECT_FALSE(dialog.IsCanvasChecked(4));
    EXPECT_FALSE(dialog.IsCanvasChecked(-1));
    if (c.flags == PD_PAGENUMS) {
      // The stored values differ: 0x40 for the canvas ticked at the start, 0x10 for the one
      // clicked. Both count as checked, so callers should rely on IsCanvasChecked and not compare
      // with a single value.
      EXPECT_EQ(dialog.canvasChecks, (std::vector<UINT>{0, 0x40, 0, 0x10}));
    }
    EXPECT_EQ(dialog.GetPrintWhat(), 0);
  }
}

TEST_F(PrintDialogsLiveTest, ChartsAndNotesAndTextAsBitmapsAreChosenInTheDialog) {
  CPrintSlidesDlg dialog(FALSE, kViewPrintFlags, view_);
  Run(dialog, [](CPrintDialog* d) {
    auto* what = static_cast<CPrintSlidesDlg*>(d)->GetPrintWhatCombo();
    ASSERT_NE(what, nullptr);
    ASSERT_EQ(what->count(), 2);
    EXPECT_EQ(what->itemText(0), "すべてのオブジェクト");
    EXPECT_EQ(what->itemText(1), "グラフとコメント");
    EXPECT_EQ(what->currentIndex(), 0);
    what->setFocus();
    // One step down moves from index 0 to 1, the value GetPrintWhat returns after the dialog
    // closes.
    QTest::keyClick(what, Qt::Key_Down);
    EXPECT_EQ(what->currentText(), "グラフとコメント");
    Click(d, kPrintTextAsBitmapCheck);
    PressPrint(d);
  });
  EXPECT_EQ(dialog.GetPrintWhat(), 1);
  EXPECT_EQ(dialog.GetPrintTextAsBitmap(), 1);
  // No range radio was clicked, so the default choice, the current canvas, is what comes back.
  EXPECT_EQ(dialog.m_pd.Flags & (PD_SELECTION | PD_PAGENUMS), PD_SELECTION);
  // The device keeps the copies: the record asks for one.
  EXPECT_EQ(dialog.m_pd.nCopies, 1);
}

TEST_F(PrintDialogsLiveTest, HelpLeavesEitherDialogOpen) {
  DataWind* data = DataWindow();
  ASSERT_NE(data, nullptr);
  struct Case {
    const char* name;
    bool isData;
    LRESULT answer;  // of the hook to the help button's command
  };
  for (const Case& c : {Case{"canvases", false, 0}, Case{"data", true, 1}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CPrintDialog> dialog;
    // Both dialogs are held through the base class, so one callback serves the two cases.
    if (c.isData) dialog = std::make_unique<CPrintDataDlg>(FALSE, kViewPrintFlags, data);
    else dialog = std::make_unique<CPrintSlidesDlg>(FALSE, kViewPrintFlags, view_);
    const intptr_t answer = Run(*dialog, [&c](CPrintDialog* d) {
      Click(d, kPrintHelpButton);
      EXPECT_TRUE(d->GetDialogWidget()->isVisible());
      // Sent directly as well as clicked, because a click gives no access to the handler's return
      // value.
      EXPECT_EQ(pwmessages::SendMessage(d->m_hWnd, WM_COMMAND, kPrintHelpButton, 0), c.answer);
      // The help notification of the dialog's page: the data dialog answers it.
      NMHDR help{d->m_hWnd, 0, UINT(-605)};
      EXPECT_EQ(pwmessages::SendMessage(d->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&help)), c.answer);
      EXPECT_TRUE(d->GetDialogWidget()->isVisible());
    });
    // Print was never pressed, so the hook reports a cancel; help must not have closed the dialog.
    EXPECT_EQ(answer, IDCANCEL);
  }
}

TEST_F(PrintDialogsLiveTest, TheDataDialogListsTheSheetsAndPrintsTheSelectedPart) {
  DataWind* data = DataWindow();
  ASSERT_NE(data, nullptr);
  PWGridCtl* grid = data->GetGridCtl();
  ASSERT_NE(grid, nullptr);
  // Sheets added as the sheet command adds them, each with its tab.
  while (grid->GetSheetCount() < 3) ASSERT_EQ(grid->NewSheet(), 1);
  // Selecting the last sheet makes the starting tick and the current index differ from a default
  // of 0.
  grid->SelectSheet(2, FALSE);
  ASSERT_EQ(grid->GetCurrentSheetIndex(), 2);
  struct Case {
    const char* name;
    int radio;
    DWORD flags;
    int selectedPart;
    bool all;
    std::vector<bool> checked;
  };
  // The selected part and all sheets both come back with neither range flag, so only
  // GetPrintSelectedPart and IsPrintAllSheets tell them apart. For the ticked sheets, sheet 2
  // starts ticked and the click adds sheet 0, giving {true, false, true}.
  const Case cases[] = {
      {"the selected part", kPrintSelectedPartRadio, 0, 1, false, {false, false, false}},
      {"the ticked sheets", kPrintPagesRadio, PD_PAGENUMS, 0, false, {true, false, true}},
      {"the current sheet", kPrintSelectionRadio, PD_SELECTION, 0, false, {false, false, false}},
      {"all sheets", kPrintAllRadio, 0, 0, true, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPrintDataDlg dialog(FALSE, kViewPrintFlags, data);
    EXPECT_EQ(dialog.m_pd.Flags & 0x45800u, 0x45800u);
    EXPECT_EQ(dialog.m_pd.nMaxPage, 3);
    EXPECT_EQ(dialog.m_pd.lpPrintTemplateName, kPrintDataTemplate);
    Run(dialog, [&c, grid](CPrintDialog* d) {
      CCheckCombo* combo = static_cast<CPrintDataDlg*>(d)->GetSheetCombo();
      ASSERT_NE(combo, nullptr);
      ASSERT_EQ(combo->count(), 3);
      for (int i = 0; i < 3; ++i) {
        std::u16string name;
        grid->GetSheetName(i, &name);
        EXPECT_EQ(combo->itemText(i), QString::fromStdU16String(name));
      }
      EXPECT_EQ(combo->currentIndex(), 2);
      EXPECT_NE(combo->GetCheck(2), 0u);
      EXPECT_FALSE(combo->isEnabled());
      EXPECT_EQ(combo->GetWindowText(), "(クリックしてください)");
      Click(d, kPrintPagesRadio);
      EXPECT_TRUE(combo->isEnabled());
      TickInList(combo, {0});
      Click(d, c.radio);
      // The selected-part radio belongs to the same exclusive choice: it is checked only in its
      // own case, and the list is enabled only for the pages radio.
      EXPECT_EQ(d->IsDlgButtonChecked(kPrintSelectedPartRadio), c.radio == kPrintSelectedPartRadio);
      EXPECT_EQ(combo->isEnabled(), c.radio == kPrintPagesRadio);
      PressPrint(d);
    });
    EXPECT_EQ(dialog.m_pd.Flags & (PD_SELECTION | PD_PAGENUMS), c.flags);
    EXPECT_EQ(dialog.GetPrintSelectedPart(), c.selectedPart);
    EXPECT_EQ(dialog.IsPrintAllSheets(), c.all);
    std::vector<bool> checked;
    for (int i = 0; i < 3; ++i) checked.push_back(dialog.IsSheetChecked(i));
    EXPECT_EQ(checked, c.checked);
    // The choice of range does not change the maximum: it is still the sheet count after printing.
    EXPECT_EQ(dialog.m_pd.nMaxPage, 3);
  }
}

}  // namespace
}  // namespace pwframetest
