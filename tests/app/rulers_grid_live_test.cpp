// The rulers and grid dialog in the program started as pw7 starts: opened from 表示 ›
// ルーラーとグリッド, worked with the keyboard and the mouse; OK gives the canvas window its grid.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/user_guide.h"
#include "platform/messages/window.h"
#include "tests/app/started_program_menus.h"
#include "views/drawing_wnd.h"
#include "views/rulers_grid_dlg.h"

namespace {

using pwtest::StartedProgramMenus;

const QString kView = QStringLiteral("表示");
constexpr UINT kCmdRulersAndGrid = 2137;

class RulersGridLive : public StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    oldSound_ = pwui::SetSoundHook([this](const pwui::SoundRequest& r) {
      if (r.wave.isEmpty()) beeps_.push_back(r.beepType);
      return true;
    });
    oldGuide_ = SetUserGuideOpener([this](int topic) { topics_.push_back(topic); });
  }
  void TearDown() override {
    SetUserGuideOpener(oldGuide_);
    pwui::SetSoundHook(oldSound_);
    StartedProgramMenus::TearDown();
  }
  // Runs the dialog from the menu; steps work it and end it (or the hook's Cancel stands).
  bool Run(const std::function<void(CRulersAndGridDlg*)>& steps) {
    bool reached = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CRulersAndGridDlg")) return IDCANCEL;
      reached = true;
      auto* d = static_cast<CRulersAndGridDlg*>(r.dialog);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(d->GetSafeWidget()));
      // The dialog's controls up, and what its start posted run (one drain takes it all).
      pwtest::PumpUntil([d] { return SizeEdit(d) && SizeEdit(d)->isVisible(); });
      pwmessages::DispatchWaiting();
      steps(d);
      return IDCANCEL;
    };
    const bool chosen = Choose(kView, kCmdRulersAndGrid);
    modal_ = nullptr;
    return chosen && reached;
  }
  static QLineEdit* SizeEdit(CRulersAndGridDlg* d) { return qobject_cast<QLineEdit*>(d->GetDlgItem(kRulersGridSize)); }
  static QString Size(CRulersAndGridDlg* d) { return SizeEdit(d)->text(); }
  // The unit chosen in the list with the arrow keys (stepping off and back when it is chosen already).
  void ChooseUnit(CRulersAndGridDlg* d, int units) {
    auto* list = qobject_cast<QComboBox*>(d->GetDlgItem(kRulersGridUnits));
    ASSERT_TRUE(list);
    list->setFocus();
    if (list->currentIndex() == units && units > 0) QTest::keyClick(list, Qt::Key_Up);
    if (list->currentIndex() == units) QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > units) QTest::keyClick(list, Qt::Key_Up);
    while (list->currentIndex() < units) QTest::keyClick(list, Qt::Key_Down);
  }
  // Types the text over the size and leaves the box with Tab.
  void TypeSize(CRulersAndGridDlg* d, const QString& text) {
    QLineEdit* edit = SizeEdit(d);
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  static void Spin(CRulersAndGridDlg* d, bool up) {
    QWidget* spin = d->GetDlgItem(kRulersGridSizeSpin);
    ASSERT_TRUE(spin);
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, up ? 2 : spin->height() - 3));
  }
  static void Click(CRulersAndGridDlg* d, int id) {
    auto* b = qobject_cast<QAbstractButton*>(d->GetDlgItem(id));
    ASSERT_TRUE(b);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  struct Shown {
    int units;
    long spacing;  // hundredths
    BOOL grid;
    BOOL snap;
    bool operator==(const Shown&) const = default;
  };
  Shown WindowState() { return {Wnd()->GetUnits(), std::lround(Wnd()->GetGridSpacing() * 100),  Wnd()->IsGridShown(), Wnd()->IsSnapToGrid()}; }

  std::vector<UINT> beeps_;
  std::vector<int> topics_;
  pwui::SoundHook oldSound_;
  std::function<void(int)> oldGuide_;
};

// A new unit starts at its default size; the arrows step to multiples of the step and stop at the
// range with a beep; a typed size out of range is told and pulled back to the range.
TEST_F(RulersGridLive, UnitsArrowsAndTypedSizesKeepToTheUnitsRange) {
  ASSERT_TRUE(StartWithSample());
  struct Step {
    int units;        // -1: keep the unit
    QString typed;    // empty: nothing typed
    int spin;         // +1 up, -1 down, 0 none
    QString shown;
    size_t beeps;
    size_t boxes;
  };
  const Step steps[] = {
      {kUnitsCentimetres, {}, 0, "0.50", 0, 0},
      {-1, {}, +1, "0.60", 0, 0},
      {kUnitsCentimetres, {}, -1, "0.20", 0, 0},
      {kUnitsInches, "0.33", +1, "0.35", 0, 0},
      {-1, "0.10", -1, "0.10", 1, 0},
      {-1, "1", 0, "1", 1, 0},
      {kUnitsPoints, {}, 0, "8.00", 1, 0},
      {-1, "200", 0, "144.00", 1, 1},
  };
  std::vector<std::string> seen;
  ASSERT_TRUE(Run([&](CRulersAndGridDlg* d) {
    for (const Step& s : steps) {
      SCOPED_TRACE(s.shown.toStdString());
      if (s.units >= 0) ChooseUnit(d, s.units);
      if (!s.typed.isEmpty()) TypeSize(d, s.typed);
      if (s.spin) Spin(d, s.spin > 0);
      EXPECT_EQ(Size(d), s.shown);
      EXPECT_EQ(beeps_.size(), s.beeps);
      EXPECT_EQ(boxes_.size(), s.boxes);
    }
    double size = 0;
    EXPECT_EQ(pwmessages::SendMessage(d->m_hWnd, kMsgRulersGridSize, 0, LPARAM(&size)), 1);
    EXPECT_DOUBLE_EQ(size, 144.0);
    EXPECT_EQ(pwmessages::SendMessage(d->m_hWnd, kMsgRulersGridSize, 0, 0), 0);
    Click(d, kRulersGridHelp);
    seen = boxes_;
    Click(d, IDOK);
  }));
  ASSERT_EQ(beeps_, std::vector<UINT>{MB_OK});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "グリッドの値が正しくありません。200\n\nポイント は、次の範囲内でなければなりません。\n\t4.00 ～ 144.00");
  EXPECT_EQ(topics_, std::vector<int>{176});
  EXPECT_EQ(Wnd()->GetUnits(), kUnitsPoints);
  EXPECT_DOUBLE_EQ(Wnd()->GetGridSpacing(), 144.0);
  // The command shows the window's settings again the next time.
  ASSERT_TRUE(Run([&](CRulersAndGridDlg* d) {
    EXPECT_EQ(Size(d), "144.00");
    EXPECT_EQ(qobject_cast<QComboBox*>(d->GetDlgItem(kRulersGridUnits))->currentIndex(), kUnitsPoints);
  }));
}

// The check boxes and the size reach the window on OK; the same changes and Cancel leave it.
TEST_F(RulersGridLive, OkGivesTheWindowItsGridAndCancelLeavesIt) {
  ASSERT_TRUE(StartWithSample());
  Wnd()->SetGridShown(FALSE, FALSE);
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  const Shown before = WindowState();
  for (const int ending : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(ending);
    ASSERT_TRUE(Run([&](CRulersAndGridDlg* d) {
      EXPECT_FALSE(qobject_cast<QCheckBox*>(d->GetDlgItem(kRulersGridShowGrid))->isChecked());
      EXPECT_TRUE(qobject_cast<QCheckBox*>(d->GetDlgItem(kRulersGridShowRulers))->isChecked());
      Click(d, kRulersGridShowGrid);
      Click(d, kRulersGridSnap);
      ChooseUnit(d, kUnitsInches);
      TypeSize(d, "0.5");
      Spin(d, true);
      EXPECT_EQ(Size(d), "0.55");
      const QByteArray folder = qgetenv("PW_LIVE_SHOTS");
      if (!folder.isEmpty()) d->GetSafeWidget()->grab().save(QString::fromUtf8(folder + "/rulers_grid.png"));
      Click(d, ending);
    }));
    if (ending == IDCANCEL) {
      EXPECT_EQ(WindowState(), before);
    }
  }
  EXPECT_EQ(WindowState(), (Shown{kUnitsInches, 55, TRUE, TRUE}));
}

// Opened on a caller's own record, as the preferences open it: help names the preferences'
// topic, Cancel leaves the record and OK writes the unit, the states and the size.
TEST(RulersGridOwnRecord, HelpTopicAndTheRecordWrittenOnlyByOk) {
  std::vector<int> topics;
  auto oldGuide = SetUserGuideOpener([&](int topic) { topics.push_back(topic); });
  for (const int ending : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(ending);
    RulersAndGridSettings record{};
    record.helpContext = 1;
    record.units = kUnitsPoints;
    record.gridSize = 12.0;
    const RulersAndGridSettings before = record;
    auto oldModal = pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* d = static_cast<CRulersAndGridDlg*>(r.dialog);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(d->GetSafeWidget()));
      EXPECT_EQ(qobject_cast<QLineEdit*>(d->GetDlgItem(kRulersGridSize))->text(), "12.00");
      QTest::mouseClick(qobject_cast<QAbstractButton*>(d->GetDlgItem(kRulersGridHelp)), Qt::LeftButton);
      QTest::mouseClick(qobject_cast<QAbstractButton*>(d->GetDlgItem(kRulersGridShowRulers)), Qt::LeftButton);
      QWidget* spin = d->GetDlgItem(kRulersGridSizeSpin);
      QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, 2));
      QTest::mouseClick(qobject_cast<QAbstractButton*>(d->GetDlgItem(ending)), Qt::LeftButton);
      return IDCANCEL;
    });
    CRulersAndGridDlg dialog(&record, nullptr);
    EXPECT_EQ(dialog.DoModal(), ending);
    pwui::SetModalHook(oldModal);
    if (ending == IDCANCEL) {
      EXPECT_EQ(std::tie(record.showGrid, record.showRulers, record.snapToGrid, record.units, record.gridSize),
                std::tie(before.showGrid, before.showRulers, before.snapToGrid, before.units, before.gridSize));
    } else {
      EXPECT_EQ(record.units, kUnitsPoints);
      EXPECT_EQ(record.showRulers, 1);
      EXPECT_EQ(record.showGrid, 0);
      EXPECT_DOUBLE_EQ(record.gridSize, 16.0);
      EXPECT_EQ(record.helpContext, 1);
    }
  }
  SetUserGuideOpener(oldGuide);
  EXPECT_EQ(topics, (std::vector<int>{3176, 3176}));
}

}  // namespace
