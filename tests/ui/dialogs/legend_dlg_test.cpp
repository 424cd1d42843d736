// The legend dialog over a drawing window that hands it chosen legend settings: its layouts by
// chart class, the show box, the enable rule, the size checks and what Apply writes back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/mfc/dialog_template.h"
#include "platform/uisink/uisink.h"
#include "ui/dialogs/legend_dlg.h"
#include "views/drawing_wnd.h"
#include "tests/support/wait_until.h"

namespace {

using L = CLegendDlg;

// A drawing window without a canvas whose legend settings are the test's.
class LegendWnd : public CDrawingWnd {
 public:
  // The record arrives as an untyped pointer and must point to a whole LegendSettings, which is
  // overwritten with the test's values. The 1 returned here is what the live test expects from a
  // successful read.
  int32_t GetChartStyle(void* record) override {
    *static_cast<LegendSettings*>(record) = given;
    return 1;
  }
  // Keeps a copy of the record for each call, so the size of written tells how often settings were
  // sent and a later change in the dialog cannot alter an earlier entry. Success is 0 here, unlike
  // the getter's 1.
  int32_t SetChartStyle(const void* record) override {
    written.push_back(*static_cast<const LegendSettings*>(record));
    return 0;
  }
  // Notes how the edit ended: true after OK, false after Cancel. One entry per call also lets a
  // test see that the edit was ended exactly once.
  int32_t EndLegendEdit(const void*, BOOL on) override {
    ended.push_back(on != 0);
    return 1;
  }
  LegendSettings given{};
  std::vector<LegendSettings> written;
  std::vector<bool> ended;
};

// Settings with every size inside its range, so nothing is clamped unless a test asks for it. The
// base and overlay sizes differ (width 20 against 30, spacing 2 against -3), which shows which
// part a field is bound to. The hidden flags stay zero, so both legends count as shown.
LegendSettings Plain(int32_t type, bool second) {
  LegendSettings s{};
  s.chartType = type;
  s.baseWidth = 20;
  s.baseHeight = 10;
  s.baseSpacing = 2;
  s.overlayWidth = 30;
  s.overlayHeight = 12;
  s.overlaySpacing = -3;
  s.twoLegendsPossible = 1;
  s.secondLegendExists = second ? 1 : 0;
  s.overlayType = second ? 3 : 0;
  return s;
}

class LegendDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Answers each message box at once with IDOK, so a refused entry cannot stall the test, and
    // keeps the texts in the order they came up.
    oldBoxes_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return IDOK;
    });
  }
  void TearDown() override {
    pwui::SetMessageBoxHook(oldBoxes_);
    pwui::SetModalHook(nullptr);
  }
  // Runs the dialog over the settings while work drives it; Cancel ends it unless work did.
  intptr_t Run(const LegendSettings& given, const std::function<void(L&)>& work) {
    // Set before the dialog is constructed, so the window hands out these settings at whatever
    // point the dialog asks for them.
    wnd_.given = given;
    L dialog(nullptr, &wnd_);
    bool ran = false;
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      // Another dialog's request is passed over: work is not run on it and ran stays unchanged.
      if (request.dialog != &dialog) return std::nullopt;
      ran = true;
      EXPECT_EQ(request.resourceId, int(kLegendTemplate));
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.GetSafeWidget()));
      work(dialog);
      return IDCANCEL;
    });
    const intptr_t result = dialog.DoModal();
    // The hook holds references to dialog, ran and work, which end with this call, so it must be
    // removed before returning.
    pwui::SetModalHook(nullptr);
    // The expectations sit inside work; without this check a dialog that never came up would let
    // them all be skipped unnoticed.
    EXPECT_TRUE(ran);
    return result;
  }
  static QWidget* Item(L& d, int id) { return d.GetDlgItem(id); }
  // A control that does not exist counts as not visible, so expecting false accepts both a hidden
  // and an absent one. isHidden looks at the control's own state: a control inside a hidden parent
  // is not reported as hidden by that alone.
  static bool Visible(L& d, int id) { return Item(d, id) && !Item(d, id)->isHidden(); }
  // Qt reports a child of a disabled parent as disabled too, so false can come from the control
  // itself or from its parent. A missing control also gives false.
  static bool Enabled(L& d, int id) { return Item(d, id) && Item(d, id)->isEnabled(); }
  static QComboBox* List(L& d) { return qobject_cast<QComboBox*>(Item(d, L::kIdList)); }
  static QCheckBox* ShowBox(L& d) { return qobject_cast<QCheckBox*>(Item(d, L::kIdShow)); }
  static void Click(L& d, int id) {
    QWidget* w = Item(d, id);
    ASSERT_NE(w, nullptr) << id;
    // Aims near the left edge at half height, where a check box has its box in a left-to-right
    // layout. The centre of a wide check box may lie beyond its label.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  static void Type(L& d, int id, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(Item(d, id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    // Selecting everything makes the keys replace the old text instead of adding to it. The focus
    // stays in the field, so a test that needs the entry checked moves the focus on afterwards.
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // A list entry chosen as a person chooses it: the list opened, the entry picked with the keys.
  static void Choose(L& d, int index) {
    // The keys move one entry at a time, so going from 3 to 0 also selects 2 and 1 on the way, and
    // the dialog sees those choices too. The index must exist in the list, or the loops would not
    // end.
    QComboBox* list = List(d);
    list->setFocus();
    while (list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > index) QTest::keyClick(list, Qt::Key_Up);
  }

  // One window serves every Run of a test, and Run does not empty written or ended, so records
  // from several runs would add up.
  LegendWnd wnd_;
  std::vector<QString> boxes_;
  pwui::MessageBoxHook oldBoxes_;
};

TEST_F(LegendDlgTest, AChartWithOneLegendShowsOnlyTheWideShowBox) {
  LegendSettings s = Plain(11, false);
  s.twoLegendsPossible = 0;
  Run(s, [](L& d) {
    EXPECT_EQ(d.GetWindowText(), QStringLiteral("凡例"));
    QCheckBox* box = ShowBox(d);
    EXPECT_EQ(box->text(), QStringLiteral("凡例の表示"));
    // The box takes twice the width that 50 dialog units map to, as it has the row to itself
    // without the list.
    EXPECT_EQ(box->width(), MapDialogSize(50, 10).width() * 2);
    EXPECT_TRUE(Visible(d, L::kIdShow));
    for (int id : {L::kIdList, L::kIdSecondGroup, L::kIdSecondReverse, L::kIdSecondWidth, L::kIdSecondHeight,
                   L::kIdSecondSpacing})
      EXPECT_FALSE(Visible(d, id)) << id;
    EXPECT_TRUE(Visible(d, L::kIdFirstWidth));
    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_FALSE(Enabled(d, L::kIdApply));
  });
}

// The list's entries and the first selection by class and state.
TEST_F(LegendDlgTest, TheListAndItsFirstSelectionFollowTheClassAndTheShownLegends) {
  struct Case {
    const char* name;
    int32_t type;
    bool second, baseHidden, overlayHidden;
    std::vector<QString> items;
    int selection;
  };
  const std::vector<QString> plain{"基本グラフの凡例", "オーバーレイグラフの凡例", "基本グラフとオーバーレイグラフの凡例",
                                   "両方の凡例の組み合わせ"};
  const std::vector<QString> scale{"目盛", "シリーズ", "シリーズと目盛"};
  // Which part a hidden flag removes depends on the class. With the overlay hidden, type 75 is
  // left with its scale (entry 0), but type 39 with its series (entry 1), because there the base
  // part is the series.
  const Case cases[] = {
      // Without a canvas the overlay settings stay zero: the legends count as combined.
      {"plain, base only", 2, true, false, true, plain, 3},
      {"plain, both", 2, true, false, false, plain, 3},
      {"plain without an overlay", 2, false, false, true, {"基本グラフの凡例"}, 0},
      {"scale only", 12, false, false, false, {"目盛"}, 0},
      {"scale first, scale only shown", 75, true, false, true, scale, 0},
      {"scale second, scale only shown", 39, true, true, false, scale, 0},
      {"scale second, series only shown", 39, true, false, true, scale, 1},
  };
  for (const Case& c : cases) {
    LegendSettings s = Plain(c.type, c.second);
    s.baseHidden = c.baseHidden;
    s.overlayHidden = c.overlayHidden;
    Run(s, [&](L& d) {
      std::vector<QString> items;
      for (int i = 0; i < List(d)->count(); ++i) items.push_back(List(d)->itemText(i));
      EXPECT_EQ(items, c.items) << c.name;
      EXPECT_EQ(List(d)->currentIndex(), c.selection) << c.name;
    });
  }
}

TEST_F(LegendDlgTest, TheShowBoxGoesFromMixedToClearedToSet) {
  LegendSettings s = Plain(2, true);
  Run(s, [](L& d) {
    // Base shown, overlay hidden, both named.
    d.m_legend.overlayHidden = 1;
    // Entry 2 names both legends. With one shown and the other hidden, recomputing the state must
    // give the mixed mark. The fields are changed directly here, so ComputeShowState has to be
    // called by hand.
    List(d)->setCurrentIndex(2);
    d.ComputeShowState();
    EXPECT_EQ(ShowBox(d)->checkState(), Qt::PartiallyChecked);
    // The first click on a mixed box hides both legends and locks the list; the next one shows
    // both again and unlocks it.
    Click(d, L::kIdShow);
    EXPECT_EQ(ShowBox(d)->checkState(), Qt::Unchecked);
    EXPECT_EQ(d.m_legend.baseHidden, 1);
    EXPECT_EQ(d.m_legend.overlayHidden, 1);
    EXPECT_FALSE(Enabled(d, L::kIdList));
    Click(d, L::kIdShow);
    EXPECT_EQ(ShowBox(d)->checkState(), Qt::Checked);
    EXPECT_EQ(d.m_legend.baseHidden, 0);
    EXPECT_EQ(d.m_legend.overlayHidden, 0);
    EXPECT_EQ(d.m_legend.baseFlags & 0x2000, 0);
    EXPECT_EQ(d.m_legend.overlayFlags & 0x2000, 0);
    EXPECT_TRUE(Enabled(d, L::kIdList));
    EXPECT_TRUE(Enabled(d, L::kIdApply));
  });
}

TEST_F(LegendDlgTest, ChoosingTheCombinedEntryShowsBothAndJoinsThem) {
  LegendSettings s = Plain(2, true);
  s.overlayHidden = 1;
  Run(s, [](L& d) {
    // The dialog opens on entry 3, since the zero overlay settings mean combined legends. Moving
    // to entry 0 must therefore set separateLegends before the return to 3 can be seen to clear
    // it.
    Choose(d, 0);
    EXPECT_EQ(d.m_overlay.separateLegends, 1);
    EXPECT_FALSE(Enabled(d, L::kIdSecondGroup));
    Choose(d, 3);
    EXPECT_EQ(d.m_overlay.separateLegends, 0);
    EXPECT_EQ(d.m_legend.overlayHidden, 0);
    // The combined legend takes the base group's sizes only.
    EXPECT_TRUE(Enabled(d, L::kIdFirstWidth));
    EXPECT_FALSE(Enabled(d, L::kIdSecondWidth));
    Choose(d, 1);
    EXPECT_EQ(d.m_overlay.separateLegends, 1);
    EXPECT_EQ(d.m_legend.baseHidden, 1);
    EXPECT_FALSE(Enabled(d, L::kIdFirstWidth));
    EXPECT_TRUE(Enabled(d, L::kIdSecondWidth));
  });
}

// Heights and second widths by chart type.
TEST_F(LegendDlgTest, SomeTypesHaveNoHeightsOrNoSecondWidth) {
  struct Case {
    int32_t type;
    bool heightShown, secondWidthEnabled;
  };
  // Type 44 belongs to the scale-second class and is checked in its own branch, which ends early.
  // The other rows compare both flags of the case.
  for (const Case& c : {Case{2, true, true}, Case{44, false, true}, Case{9, false, false}, Case{22, false, false},
                        Case{26, false, false}}) {
    LegendSettings s = Plain(c.type, true);
    Run(s, [&](L& d) {
      // Both legends named: both groups live.
      Choose(d, 2);
      ASSERT_EQ(List(d)->currentIndex(), 2) << c.type;
      if (c.type == 44) {
        EXPECT_EQ(d.GetKind(), L::Kind::kScaleSecond);
        EXPECT_FALSE(Visible(d, L::kIdFirstHeight));
        EXPECT_FALSE(Enabled(d, L::kIdFirstHeight));
        EXPECT_FALSE(Visible(d, L::kIdSecondHeight));
        return;
      }
      EXPECT_EQ(Visible(d, L::kIdFirstHeight), c.heightShown) << c.type;
      EXPECT_TRUE(Visible(d, L::kIdSecondWidth)) << c.type;
      EXPECT_EQ(Enabled(d, L::kIdSecondWidth), c.secondWidthEnabled) << c.type;
      EXPECT_TRUE(Enabled(d, L::kIdSecondReverse)) << c.type;
    });
  }
}

TEST_F(LegendDlgTest, AStoredSizeOutsideTheRangeShowsClampedAndApplyWritesIt) {
  LegendSettings s = Plain(2, true);
  s.baseWidth = 200;
  s.overlaySpacing = -90;
  Run(s, [&](L& d) {
    EXPECT_EQ(d.GetDlgItemText(L::kIdFirstWidth), QStringLiteral("127"));
    EXPECT_EQ(d.GetDlgItemText(L::kIdSecondSpacing), QStringLiteral("-40"));
    // Clamping alone is not relied on to enable Apply; reversing the order gives it a change to
    // write. The record then carries the clamped sizes as well: 200 became 127 and -90 became -40.
    Click(d, L::kIdFirstReverse);
    Click(d, L::kIdApply);
    ASSERT_EQ(wnd_.written.size(), 1u);
    EXPECT_EQ(wnd_.written[0].baseWidth, 127);
    EXPECT_EQ(wnd_.written[0].overlaySpacing, -40);
    EXPECT_EQ(wnd_.written[0].baseReversed, 1);
    EXPECT_EQ(wnd_.written[0].baseFlags & 0x400000, 0x400000);
    EXPECT_FALSE(Enabled(d, L::kIdApply));
    Click(d, L::kIdOK);
  });
  EXPECT_EQ(wnd_.ended, (std::vector<bool>{true}));
}

TEST_F(LegendDlgTest, AnEntryOutsideItsRangeIsRefusedWithTheRange) {
  Run(Plain(2, true), [&](L& d) {
    Choose(d, 2);
    Type(d, L::kIdFirstWidth, "0");
    // An entry is checked when its field loses the focus, so the focus is moved to the height
    // field after each one. The wait lets the move arrive before the next keys are sent.
    Item(d, L::kIdFirstHeight)->setFocus();
    pwtest::WaitUntil([&] { return Item(d, L::kIdFirstHeight)->hasFocus(); });
    Type(d, L::kIdFirstSpacing, "-41");
    Item(d, L::kIdFirstHeight)->setFocus();
    pwtest::WaitUntil([&] { return Item(d, L::kIdFirstHeight)->hasFocus(); });
    Type(d, L::kIdSecondHeight, "50");
    Item(d, L::kIdFirstHeight)->setFocus();
    pwtest::WaitUntil([&] { return Item(d, L::kIdFirstHeight)->hasFocus(); });
    Click(d, L::kIdApply);
  });
  // Only two messages are due: 0 lies below 1 and -41 below -40, while 50 is a valid height. The
  // refused fields keep 20 and 2 in the written record, and 50 goes through.
  EXPECT_EQ(boxes_, (std::vector<QString>{"凡例のサイズ 0 が無効です。.\n\n1 ～ 127 の値を使ってください。",
                                          "凡例のサイズ -41 が無効です。.\n\n-40 ～ 40 の値を使ってください。"}));
  ASSERT_EQ(wnd_.written.size(), 1u);
  EXPECT_EQ(wnd_.written[0].baseWidth, 20);
  EXPECT_EQ(wnd_.written[0].baseSpacing, 2);
  EXPECT_EQ(wnd_.written[0].overlayHeight, 50);
}

// The series group of a scale-second chart edits the base part; the spacing left over is the
// overlay's.
TEST_F(LegendDlgTest, AScaleSecondChartsGroupsExchangeTheirParts) {
  LegendSettings s = Plain(63, true);
  Run(s, [&](L& d) {
    EXPECT_EQ(d.GetDlgItemText(L::kIdSecondGroup), QStringLiteral("シリーズ"));
    EXPECT_FALSE(Visible(d, L::kIdFirstGroup));
    EXPECT_TRUE(Visible(d, L::kIdFirstSpacing));
    EXPECT_FALSE(Visible(d, L::kIdSecondSpacing));
    // The 20 is the base width shown in the second group, and the -3 is the overlay spacing shown
    // in the first group's field. Writing back must cross over the same way, so 25 lands in
    // baseWidth and 5 in overlaySpacing.
    EXPECT_EQ(d.GetDlgItemText(L::kIdSecondWidth), QStringLiteral("20"));
    EXPECT_EQ(d.GetDlgItemText(L::kIdFirstSpacing), QStringLiteral("-3"));
    Type(d, L::kIdSecondWidth, "25");
    Type(d, L::kIdFirstSpacing, "5");
    Item(d, L::kIdSecondHeight)->setFocus();
    pwtest::WaitUntil([&] { return Item(d, L::kIdSecondHeight)->hasFocus(); });
    Click(d, L::kIdSecondReverse);
    Click(d, L::kIdApply);
  });
  ASSERT_EQ(wnd_.written.size(), 1u);
  EXPECT_EQ(wnd_.written[0].baseWidth, 25);
  EXPECT_EQ(wnd_.written[0].overlaySpacing, 5);
  // The base spacing has no visible field in this layout, so it must come back unchanged.
  EXPECT_EQ(wnd_.written[0].baseSpacing, 2);
  EXPECT_EQ(wnd_.written[0].baseReversed, 1);
  EXPECT_EQ(wnd_.written[0].overlayReversed, 0);
}

TEST_F(LegendDlgTest, CancelEndsTheEditWithoutRegenerating) {
  EXPECT_EQ(Run(Plain(2, false), [](L& d) { Click(d, L::kIdCancel); }), IDCANCEL);
  // The edit is still ended once on Cancel, but with false, and no settings are written.
  EXPECT_EQ(wnd_.ended, (std::vector<bool>{false}));
  EXPECT_TRUE(wnd_.written.empty());
}

}  // namespace

namespace {

// An entry refused on leaving its field gives way in the field to the size the spin keeps, which
// Apply writes: the field never shows a size the chart does not get.
TEST_F(LegendDlgTest, ARefusedEntryShowsAgainTheSizeApplyWrites) {
  Run(Plain(2, true), [&](L& d) {
    Choose(d, 2);
    const struct {
      int id;
      const char* typed;
      const char* shown;
    } cases[] = {{L::kIdFirstWidth, "0", "20"}, {L::kIdFirstSpacing, "-41", "2"}, {L::kIdFirstWidth, "300", "20"}};
    // The cases share one dialog, and the width is tried twice, below its range with 0 and above
    // it with 300. The second refusal must again bring back 20, not something left from the first.
    for (const auto& c : cases) {
      Type(d, c.id, QString::fromLatin1(c.typed));
      Item(d, L::kIdFirstHeight)->setFocus();
      pwtest::WaitUntil([&] { return Item(d, L::kIdFirstHeight)->hasFocus(); });
      EXPECT_EQ(d.GetDlgItemText(c.id), QString::fromLatin1(c.shown)) << c.typed;
    }
    EXPECT_EQ(boxes_.size(), 3u);
    Click(d, L::kIdApply);
  });
  ASSERT_EQ(wnd_.written.size(), 1u);
  EXPECT_EQ(wnd_.written[0].baseWidth, 20);
  EXPECT_EQ(wnd_.written[0].baseSpacing, 2);
}

}  // namespace
