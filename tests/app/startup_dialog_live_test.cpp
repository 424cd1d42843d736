// The program started as pw7 starts, with no file: the welcome dialog opens over the main
// window, and a person's choice in it is carried out by the main frame.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "document/pw_doc.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/win_cell.h"
#include "document/pw_doc_template.h"
#include "objects/doc_chart_list.h"
#include "core/keyed_store.h"
#include "platform/messages/dispatch.h"
#include "platform/mfc/doc_template.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/support/wait_until.h"
#include "ui/controls/hot_track_radio.h"
#include "ui/dialogs/startup_dlg.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"

namespace {

// Starts the program with no file named and plays the person at the welcome dialog from inside a
// modal hook. A test puts its clicks in work_, and in gallery_ for the chart gallery, before it
// calls Start; the hook runs them while the dialog is up, and the start's outcome is then read
// from the document template. Start waits for the condition it is given and then runs the loop
// until idle, so a second dialog or document would show in the counts. The exit comes before the
// old hooks are put back, because closing the program can still ask something.
class StartupDialogLiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    scope_.UseProgramStartupDialog();
    // Boxes are answered as their default button does, so none waits for a person while a test
    // runs.
    oldBoxHook_ = pwui::SetMessageBoxHook(
        [](const pwui::MessageBoxRequest& r) { return pwui::DefaultMessageBoxAnswer(r.type); });
    oldModal_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      // A test that sets no gallery_ falls through to the branch below, where the gallery is noted
      // in others_ like the rest.
      if (r.name == QLatin1String("CChartGallery") && gallery_) return gallery_(static_cast<CChartGallery*>(r.dialog));
      if (r.name != QStringLiteral("CDlgStartup")) {
        others_ << r.name;
        // With gallery_ set any other dialog is cancelled, and its name stays in others_ for the
        // test to find; without it the hook gives no answer.
        return gallery_ ? std::optional<int>(IDCANCEL) : std::nullopt;
      }
      // Counted before work_ runs, and added up over all the starts of one test.
      ++shown_;
      auto* dialog = static_cast<CDlgStartup*>(r.dialog);
      QWidget* w = dialog->GetSafeWidget();
      // Activation goes through the window system and takes effect later, so the clicks of work_
      // wait until the dialog really is the active window.
      w->activateWindow();
      QApplication::setActiveWindow(w);
      pwtest::WaitUntil([w] { return w->isActiveWindow(); });
      auto* frame = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
      // The parent may be a widget inside the main window: window() climbs to the top-level one
      // before the two are compared.
      parentOk_ = frame && w->parentWidget() && w->parentWidget()->window() == static_cast<QWidget*>(frame->Window());
      if (work_) work_(dialog);
      // The answer is the same whatever work_ clicked, so the tests that press OK rely on what the
      // click itself set off in the dialog, not on this value.
      return IDCANCEL;
    });
  }
  void TearDown() override {
    // Does nothing when app_ is null, so a test that ended before its start can still be torn
    // down.
    pwtest::ExitProgram(app_);
    pwui::SetModalHook(oldModal_);
    pwui::SetMessageBoxHook(oldBoxHook_);
  }
  // The start, then done() waited for (what the start's dialog or its own new document leads to),
  // and what is posted then run, for the checks that no second dialog or document came.
  bool Start(const std::function<bool()>& done) {
    // settle is skipped when InitInstance fails. The result of PumpUntil is dropped, so Start
    // returns true even if done() never held; the tests check the state again themselves.
    return pwtest::StartProgram(app_, dir_.filePath(QStringLiteral("instance")), {}, [&] {
      pwtest::PumpUntil(done);
      pwtest::PumpUntilIdle();
    });
  }
  // Reads through app_ without a check, so it may be called from done() or after Start, but not
  // after ExitProgram has reset app_.
  int Documents() { return app_->m_pMainDocTemplate->GetDocumentCount(); }

  // Members are destroyed in reverse order: the folder, which holds the instance's path, goes
  // last, after app_ and scope_.
  QTemporaryDir dir_;
  pwtest::ProgramStartScope scope_;
  std::unique_ptr<CPWApp> app_;
  pwui::MessageBoxHook oldBoxHook_;
  pwui::ModalHook oldModal_;
  // Run inside the modal hook; left empty, the welcome dialog is cancelled at once.
  std::function<void(CDlgStartup*)> work_;
  // Its value becomes the gallery's answer. Setting it also makes the hook cancel the other
  // dialogs.
  std::function<int(CChartGallery*)> gallery_;
  QStringList others_;
  int shown_ = 0;
  bool parentOk_ = false;
};

TEST_F(StartupDialogLiveTest, EnteringNewDataMakesADocumentWithItsDataWindow) {
  work_ = [](CDlgStartup* dialog) {
    QTest::mouseClick(dialog->GetChoiceButton(1), Qt::LeftButton);
    QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
  };
  ASSERT_TRUE(Start([&] {
    // Evaluated again and again while the loop runs, so each pointer on the way to the data window
    // may still be null.
    auto* doc = Documents() == 1 ? dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(0)) : nullptr;
    auto* child = doc ? dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame) : nullptr;
    return shown_ == 1 && child && child->IsDataWindowShown() && child->GetDataWindow();
  }));
  EXPECT_EQ(shown_, 1);
  EXPECT_TRUE(parentOk_) << "the dialog stands over the main window";
  ASSERT_EQ(Documents(), 1);
  auto* doc = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(0));
  auto* child = doc ? dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame) : nullptr;
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->IsDataWindowShown());
  // The default of 0 makes a missing entry fail here: the 1 must have been written.
  EXPECT_EQ(pwprofile::GetProfileInt(QStringLiteral("Preferences"), QStringLiteral("Execute_Once"), 0), 1);
  // The person types into the sheet at once: its window is the active one.
  DataWind* data = child->GetDataWindow();
  ASSERT_NE(data, nullptr);
  // Without an active window there is no focus widget, and the keys below would have nowhere to
  // go.
  ASSERT_TRUE(QTest::qWaitForWindowActive(data->GetWidget()->window()));
  // Each key to whatever has the focus then: the first opens the cell's editor.
  for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_Return}) {
    // Fetched anew for each key, because the editor opened by the first key takes the focus from
    // the sheet.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key);
  }
  PWGridCtl* grid = child->GetDataGrid();
  ASSERT_NE(grid, nullptr);
  // The keys 1, 2 and Return make the text 12, which arrives as the number 12.0. The check after
  // the wait reports a value that never came.
  pwtest::PumpUntil([&] { return grid->GetGridCell(1, 1)->GetNumber() == 12.0; });
  EXPECT_EQ(grid->GetGridCell(1, 1)->GetNumber(), 12.0) << "typed into the first cell";
  doc->SetModifiedFlag(FALSE);  // the end of the program asks nothing
}

TEST_F(StartupDialogLiveTest, CancelStartsNothingAndDontShowAgainKeepsItAwayNextTime) {
  // work_ is still empty here, so the dialog is cancelled without a click.
  ASSERT_TRUE(Start([&] { return shown_ == 1; }));
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(Documents(), 0);
  // The first program has to be gone before the next Start: StartProgram builds the new
  // application object before its assignment destroys the old one.
  pwtest::ExitProgram(app_);

  // Ticks the box that keeps the dialog away, then takes choice 3. The hook reads work_ when it is
  // called, so it can be changed between starts.
  work_ = [](CDlgStartup* dialog) {
    QTest::mouseClick(dialog->GetDlgItem(kStartupDontShow), Qt::LeftButton);
    QTest::mouseClick(dialog->GetChoiceButton(3), Qt::LeftButton);
    QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
  };
  // shown_ still holds 1 from the first start, so this start's dialog makes it 2.
  ASSERT_TRUE(Start([&] { return shown_ == 2 && Documents() == 1; }));
  EXPECT_EQ(shown_, 2);
  EXPECT_EQ(Documents(), 1) << "a new document";
  pwtest::ExitProgram(app_);

  // The preference says no dialog: the start makes its new document itself.
  ASSERT_TRUE(Start([&] { return Documents() == 1; }));
  // Still 2: the loop ran until idle, so a dialog of the third start would have made it 3.
  EXPECT_EQ(shown_, 2);
  EXPECT_EQ(Documents(), 1);
}

TEST_F(StartupDialogLiveTest, TheFirstRunOffersTheInstalledSampleAndADoubleClickOpensIt) {
  QStringList entries;
  work_ = [&](CDlgStartup* dialog) {
    CListBox& list = dialog->GetList();
    for (int i = 0; i < list.GetCount(); ++i) entries << list.GetText(i);
    auto* widget = qobject_cast<QListWidget*>(list.GetWidget());
    // The item's rectangle is in the viewport's coordinates, so the clicks go to the viewport and
    // not to the list widget.
    const QRect r = widget->visualItemRect(widget->item(0));
    // A double click's first click, then the second.
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, r.center());
    // The double click alone carries the choice; neither a choice button nor OK is pressed.
    QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, r.center());
  };
  ASSERT_TRUE(Start([&] {
    auto* doc = Documents() == 1 ? dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(0)) : nullptr;
    // A document made new has no path, so waiting for one tells the opened sample apart from an
    // untitled document.
    return doc && !doc->GetPathName().isEmpty();
  }));
  ASSERT_EQ(entries.size(), 2);
  // The end of the path is compared, as the folder above Examples depends on where the program is
  // installed.
  EXPECT_TRUE(entries[0].endsWith(QStringLiteral("/Examples/グラフの例.pw7"))) << entries[0].toStdString();
  ASSERT_EQ(Documents(), 1);
  auto* doc = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(0));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(QFileInfo(doc->GetPathName()).fileName(), QStringLiteral("グラフの例.pw7"));
}

TEST_F(StartupDialogLiveTest, ASampleChartMakesADocumentAndOpensTheGalleryWithSampleData) {
  work_ = [](CDlgStartup* dialog) {
    QTest::mouseClick(dialog->GetChoiceButton(2), Qt::LeftButton);
    QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
  };
  int galleries = 0;
  bool sampleData = false;
  gallery_ = [&](CChartGallery* g) {
    ++galleries;
    // Copied while the gallery is up, for the check after the start.
    sampleData = g->GetSampleData();
    // The gallery's list filled and shown by what it posted at its start, then a chart picked.
    CChartListCtrl* list = g->List();
    EXPECT_TRUE(pwtest::PumpUntil([list] { return list->isVisible() && list->count() > 0; }));
    if (list->count() > 0)
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    auto* ok = qobject_cast<QPushButton*>(g->GetDlgItem(IDOK));
    // A click on a disabled button does nothing, so OK is pressed after the selection has arrived
    // and enabled it.
    EXPECT_TRUE(pwtest::PumpUntil([g, ok] { return g->GetSelectedChartType() >= 0 && ok->isEnabled(); }));
    QTest::mouseClick(ok, Qt::LeftButton);
    // The chart comes from the OK click above, although the hook's own answer is a cancel.
    return IDCANCEL;
  };
  const auto charted = [&] {
    auto* doc = Documents() == 1 ? dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(0)) : nullptr;
    Handle charts = doc ? GetDocRecordChartList(doc->GetDocRecord()) : nullptr;
    // Exactly one gallery and one chart. Null charts, before the document has its list, count as
    // not ready.
    return galleries == 1 && charts && KeyedStoreCount(charts, 0) == 1;
  };
  ASSERT_TRUE(Start(charted));
  EXPECT_EQ(shown_, 1);
  ASSERT_EQ(Documents(), 1);
  EXPECT_EQ(galleries, 1) << "the new document's view opens the gallery";
  // Any other dialog was cancelled by the hook and would have left its name here.
  EXPECT_TRUE(others_.isEmpty()) << others_.join(u' ').toStdString();
  EXPECT_TRUE(sampleData) << "with its sample data on";
  auto* doc = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(0));
  ASSERT_NE(doc, nullptr);
  Handle charts = GetDocRecordChartList(doc->GetDocRecord());
  EXPECT_EQ(charts ? KeyedStoreCount(charts, 0) : 0, 1) << "the chosen chart of the sample data";
}

}  // namespace

namespace {

// The words beside a choice's picture, as a person sees them.
QLabel* LabelOf(CDlgStartup* dialog, int choice) {
  // The label is found by its buddy, the control its words belong to. Null when no visible label
  // has this button as its buddy.
  for (QLabel* label : dialog->GetSafeWidget()->findChildren<QLabel*>())
    if (label->isVisible() && label->buddy() == dialog->GetChoiceButton(choice)) return label;
  return nullptr;
}

TEST_F(StartupDialogLiveTest, ClickingTheWordsOfTheSampleChoiceAndOkMakesTheSampleChart) {
  std::vector<int> picked;
  work_ = [&](CDlgStartup* dialog) {
    // Each choice's words pick it, as its picture does.
    for (int choice : {0, 1, 3, 4, 2}) {
      // Choice 2 comes last in the order, because OK acts on the choice left checked at the end.
      QLabel* label = LabelOf(dialog, choice);
      // A failed assertion leaves this lambda alone: OK is then not pressed, and the checks after
      // Start fail too.
      ASSERT_NE(label, nullptr) << choice;
      QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(label->width() / 3, label->height() / 2));
      // All five buttons are looked at after each click, so two checked at once would make picked
      // longer than five entries.
      for (int i = 0; i < 5; ++i)
        if (dialog->GetChoiceButton(i)->isChecked()) picked.push_back(i);
    }
    // A picture of the dialog is saved when the variable names a folder; the outcome of the test
    // does not depend on it.
    if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty())
      dialog->GetSafeWidget()->grab().save(dir + QStringLiteral("/startup_sample_choice.png"));
    QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
  };
  int galleries = 0;
  gallery_ = [&](CChartGallery* g) {
    ++galleries;
    EXPECT_TRUE(g->GetSampleData());
    // The gallery settles (its list filled and shown by what it posted itself at its start)
    // before the person clicks, as it does for a person; then a chart is picked and OK'd.
    CChartListCtrl* list = g->List();
    EXPECT_TRUE(pwtest::PumpUntil([list] { return list->isVisible() && list->count() > 0; }));
    if (list->count() > 0)
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    auto* ok = qobject_cast<QPushButton*>(g->GetDlgItem(IDOK));
    EXPECT_TRUE(pwtest::PumpUntil([g, ok] { return g->GetSelectedChartType() >= 0 && ok->isEnabled(); }));
    QTest::mouseClick(ok, Qt::LeftButton);
    return IDCANCEL;
  };
  ASSERT_TRUE(Start([&] {
    auto* doc = Documents() == 1 ? dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(0)) : nullptr;
    Handle charts = doc ? GetDocRecordChartList(doc->GetDocRecord()) : nullptr;
    // The same end state as when the choice's picture is clicked: one gallery and one chart in the
    // new document.
    return galleries == 1 && charts && KeyedStoreCount(charts, 0) == 1;
  }));
  EXPECT_EQ(picked, (std::vector<int>{0, 1, 3, 4, 2})) << "one choice checked after each click, the one clicked";
  ASSERT_EQ(Documents(), 1);
  EXPECT_EQ(galleries, 1);
  auto* doc = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(0));
  ASSERT_NE(doc, nullptr);
  Handle charts = GetDocRecordChartList(doc->GetDocRecord());
  EXPECT_EQ(charts ? KeyedStoreCount(charts, 0) : 0, 1) << "the chart of the sample data";
}

}  // namespace
