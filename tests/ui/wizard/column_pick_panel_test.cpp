/*
 * Checks how a column pick panel deals selected columns out to roles, with a scripted selection in
 * place of a real worksheet. Open writes an options file with one panel of roles and starts a
 * wizard whose single page reads its roles from that file and its columns from source_. The page
 * takes the selection as it opens, so the blocks are set before Open; later changes need a call to
 * AddColumnsFromSelection. Results are read in three places: the lines of the list, the current
 * slot and the roles handed to finish_.
 */
#include "ui/wizard/column_pick_panel.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/mfc/dialog_template.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "tests/support/test_support.h"
#include "tests/ui/wizard/chart_options_fixture.h"
#include "ui/wizard/chart_finish.h"
#include "ui/wizard/options_manager.h"
#include "ui/wizard/wizard_sheet.h"
#include "ui/wizard/wzd_data_source.h"

namespace pwtest {
namespace {

// The panel number has to agree in the options file, the dialog template and RolePanel, or the
// page finds no roles or no dialog.
constexpr UINT kRolePanel = 900;
constexpr int32_t kRoleText = 40300;
constexpr UINT kCycleText = 40390;

// Selection blocks as the test gives them; names "col N".
class ScriptedSource : public WzdBaseDataSource {
 public:
  HWND GetViewHandle() override { return 0; }
  BOOL GetColumnName(int column, QString& name) override {
    name = QStringLiteral("col %1").arg(column);
    return TRUE;
  }
  CWnd* GetViewWindow() override { return nullptr; }
  BOOL GetExtent(int*, int*, int*, int*) override { return FALSE; }
  BOOL GetFirstSelection(RECT* block) override {
    // Rewinds, so each pass over the selection starts at the first block, even after a test has
    // replaced the blocks.
    next_ = 0;
    return GetNextSelection(block);
  }
  BOOL GetNextSelection(RECT* block) override {
    // Comparing with >= also ends the walk when the blocks were replaced by a shorter list. The
    // caller's rectangle stays untouched then.
    if (next_ >= blocks.size()) return FALSE;
    *block = blocks[next_++];
    return TRUE;
  }
  BOOL GetRowsAndColumns(int*, int*) override { return TRUE; }
  void FillColumnList(QComboBox*) override {}
  BOOL HitTest(int, int) override { return TRUE; }

  std::vector<RECT> blocks;

 private:
  size_t next_ = 0;
};

// Supplies what the base panel leaves to its pages and counts the notifications, so a test can
// tell that they ran.
class RolePanel : public WzdBaseColumnPickPanel {
 public:
  explicit RolePanel(WzdBaseDataSource* source) : WzdBaseColumnPickPanel(kRolePanel, source) {}
  UINT GetPanelID() override { return kRolePanel; }
  QListWidget* GetColumnList() override { return list_.data(); }
  int GetRoleCount() override {
    std::vector<OptionLocus*>* options = GetOptions();
    // A missing option list and an empty one both count as no roles.
    return options ? int(options->size()) : 0;
  }
  void OnRolesAssigned() override { ++assigned; }
  void OnSlotChanged() override { ++changes; }
  void UpdateWizardButtons() override {
    ++buttonUpdates;
    // The value 5 goes out once the roles are assigned, and the wizard's Finish button is then
    // found enabled; before that it is 1.
    EnableWizardButtons(AreRolesAssigned() ? 5 : 1);
  }
  BOOL OnInitDialog() override {
    // The base call comes first, since the list needs the dialog's widget as its parent.
    WzdBaseColumnPickPanel::OnInitDialog();
    list_ = new QListWidget(GetSafeWidget());
    list_->setGeometry(200, 10, 300, 150);
    // In Qt a child added to a visible parent stays hidden until it is shown.
    list_->show();
    return TRUE;
  }
  // The role of each line and the number its label shows.
  std::vector<std::pair<int, int>> Lines() {
    // Takes "R1 (3): col 4" apart into {1, 3}: the character after R is the role, the digits
    // between the parentheses the cycle number. One character is enough because the text hook
    // serves roles 0 to 9.
    std::vector<std::pair<int, int>> lines;
    for (int i = 0; list_ && i < list_->count(); ++i) {
      const QString text = list_->item(i)->text();
      const int role = text.mid(1, 1).toInt();
      const int number = text.section(u'(', 1).section(u')', 0, 0).toInt();
      lines.emplace_back(role, number);
    }
    return lines;
  }
  // Null before OnInitDialog has run, and null again once Qt deletes the list with its parent.
  QPointer<QListWidget> list_;
  int assigned = 0, changes = 0, buttonUpdates = 0;
};

class RoleWizard : public WzdBaseWizardSheet {
 public:
  RoleWizard(const WzdLaunchInfo& info, WzdBaseDataSource* source) : WzdBaseWizardSheet(info), panel(source) {
    // Called here and not in the base constructor, because AddPanels is virtual and hands out
    // panel, which exists only after the base is built.
    CreateWizard();
  }
  void AddPanels() override { AddPage(&panel); }
  BOOL OnFinish() override { return TRUE; }
  RolePanel panel;
};

class ColumnPickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<QTemporaryDir>(TempRoot() + "/colXXXXXX");
    pwprofile::DeleteProfileSection(OptionsManager::SectionOf(kRolePanel));
    RegisterDialogTemplate(kRolePanel, DialogTemplate{300, 120, {}, {}});
    // The arg call fills %1 and leaves %d for the panel, so role 1 reads "R1 (%d)" until its cycle
    // number goes in.
    pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
      if (id >= kRoleText && id < kRoleText + 10) return QStringLiteral("R%1 (%d)").arg(id - kRoleText);
      if (id == int32_t(kCycleText)) return QStringLiteral("周期 %d");
      return std::nullopt;
    });
  }
  void TearDown() override {
    delete slot_;
    pwresources::SetStringHook(nullptr);
  }
  // Roles "r0", "r1", ... with the used-once flag where once is set.
  RoleWizard* Open(const std::vector<bool>& once) {
    pwwzdtest::WzdBytes b;
    b.U32(1).U32(kRolePanel).U32(uint32_t(once.size()));
    // Names r0, r1 and so on keep the roles in order when the manager sorts them by name. That
    // holds up to ten roles, since "r10" would sort before "r2".
    for (size_t i = 0; i < once.size(); ++i)
      b.Option(int32_t(i + 1), QByteArray("r") + QByteArray::number(int(i)), uint32_t(kRoleText + int32_t(i)),
               0, 0, 0, once[i] ? 1 : 0, {});
    const QString path = dir_->filePath("roles.wzd");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b.Data());
    // Closed before the wizard is built, so the bytes are on disk when it reads them.
    f.close();
    WzdLaunchInfo info;
    // The stream name is a whole path and no package is named, so the file is read as a bare
    // options stream.
    WzdLaunchInfo::SetText(info.optionsStream, path);
    finish_ = new PWWzdChartFinish(&source_);
    info.finish = finish_;
    auto* wizard = new RoleWizard(info, &source_);
    slot_ = wizard;
    wizard->SetOwnerSlot(&slot_);
    // source_ is a member of the fixture and not a heap object, so the finish action must not
    // delete it.
    finish_->SetOwnsDataSource(false);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard->GetDialogWidget()));
    return wizard;
  }
  // n columns from column 1 in one block of rows 1 to 9.
  void SelectColumns(int n) { source_.blocks = {RECT{1, 1, n, 9}}; }

  std::unique_ptr<QTemporaryDir> dir_;
  ScriptedSource source_;
  // Borrowed, and replaced by every Open, so it belongs to the latest wizard.
  PWWzdChartFinish* finish_ = nullptr;
  WzdBaseWizardSheet* slot_ = nullptr;
  pwui::RecordingSink sink_;
};

TEST_F(ColumnPickTest, RolesRepeatFromTheFirstRepeatableOneWithTheirCycleNumbers) {
  struct Case {
    const char* name;
    std::vector<bool> once;
    int columns;
    std::vector<std::pair<int, int>> lines;  // role and number of each line
  };
  // In the first case column 1 goes to the once role and columns 2 to 4 to the other as numbers 1
  // to 3, leaving number 4 empty. In the last case the once role is passed over after its first
  // use.
  const Case cases[] = {
      {"once, repeatable", {true, false}, 4, {{0, 1}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {"two once, two repeatable",
       {true, true, false, false},
       8,
       {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {2, 2}, {3, 2}, {2, 3}, {3, 3}, {2, 4}}},
      // The last line is the empty slot that waits for the next column.
      {"repeatable, once", {false, true}, 3, {{0, 1}, {1, 1}, {0, 2}, {0, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectColumns(c.columns);
    RoleWizard* wizard = Open(c.once);
    EXPECT_EQ(wizard->panel.Lines(), c.lines);
    // Slots count from zero, so the index of the waiting line equals the number of columns placed.
    EXPECT_EQ(wizard->panel.GetCurrentSlot(), c.columns);
    // The wizard has to clear slot_ as it goes, because TearDown deletes the same pointer again
    // after the last case.
    delete slot_;
  }
}

TEST_F(ColumnPickTest, RolesUsedOnceOverwriteTheLastSlotAndUpdateTheButtons) {
  SelectColumns(3);
  RoleWizard* wizard = Open({true, true});
  RolePanel& panel = wizard->panel;
  EXPECT_EQ(panel.Lines(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
  // Column 2 fills the second slot and column 3 replaces it. No repeatable role exists, so no
  // further slot opens.
  EXPECT_EQ(panel.GetCurrentSlot(), 1);
  EXPECT_TRUE(panel.GetColumnList()->item(1)->text().endsWith(QStringLiteral("col 3")));
  EXPECT_TRUE(panel.AreRolesAssigned());
  // Columns 2 and 3 each leave the roles complete, hence at least two calls.
  EXPECT_GE(panel.assigned, 2);
  EXPECT_TRUE(wizard->GetButton(ID_WIZFINISH)->isEnabled());
  // Each column went to the finish action with the block's rows; the third took the last slot.
  EXPECT_EQ(finish_->GetRoles(), (std::vector<PWWzdChartFinish::Role>{{0, 1, 1, 9}, {1, 3, 1, 9}}));
}

TEST_F(ColumnPickTest, ThreeColumnsFillThreeSlotsAndASingleCellOnlyMakesASlotCurrent) {
  // A rectangle holds first column, first row, last column, last row; this one is the single cell
  // in column 4, row 2.
  source_.blocks = {RECT{4, 2, 4, 2}};
  RoleWizard* wizard = Open({true, false, false});
  RolePanel& panel = wizard->panel;
  EXPECT_EQ(panel.GetCurrentSlot(), 0);
  EXPECT_EQ(panel.GetColumnList()->count(), 1);
  EXPECT_TRUE(finish_->GetRoles().empty());
  EXPECT_FALSE(panel.AreRolesAssigned());

  source_.blocks = {RECT{2, 3, 4, 7}};
  // The slot made current by the single cell is still empty, so column 2 starts at role 0 and rows
  // 3 to 7 go with each column.
  panel.AddColumnsFromSelection();
  EXPECT_EQ(finish_->GetRoles(),
            (std::vector<PWWzdChartFinish::Role>{{0, 2, 3, 7}, {1, 3, 3, 7}, {2, 4, 3, 7}}));
  EXPECT_EQ(panel.GetCurrentSlot(), 3);
  EXPECT_TRUE(panel.AreRolesAssigned());
  const QString line = panel.GetColumnList()->item(1)->text();
  EXPECT_TRUE(line.startsWith(QStringLiteral("R1 (1): \t"))) << line.toStdString();
  EXPECT_TRUE(line.endsWith(QStringLiteral("col 3")));

  // A line chosen again restarts the assignment there.
  panel.GetColumnList()->setCurrentRow(1);
  // Slot 0 keeps its column, slot 1 stays as an emptied line and the slots after it go: two lines,
  // but one role in the finish action.
  panel.TruncateSlots(panel.GetColumnList());
  EXPECT_EQ(finish_->GetRoleCount(), 1);
  EXPECT_EQ(panel.GetColumnList()->count(), 2);
  EXPECT_EQ(panel.GetCurrentSlot(), 1);
  EXPECT_FALSE(panel.AreRolesAssigned());
}

TEST_F(ColumnPickTest, ALabelShorterThanHalfTheListLessSixteenPixelsGetsOneTab) {
  struct Case {
    int listWidth;
    bool tab;
  };
  SelectColumns(0);
  source_.blocks.clear();
  RoleWizard* wizard = Open({true, false});
  RolePanel& panel = wizard->panel;
  panel.AdvanceSlot();
  // Measured in the list's own font, so the widths below hold on any system font.
  const int label = QFontMetrics(panel.GetColumnList()->font()).horizontalAdvance(QStringLiteral("R0 (1): "));
  // For a label of width L the first list gives half its width less 16 as L + 20, which leaves
  // room for the tab; the second gives L - 16, which does not.
  for (const Case& c : {Case{2 * (label + 16) + 40, true}, Case{2 * label, false}}) {
    SCOPED_TRACE(c.listWidth);
    // The fixed width includes the frame on both sides, so it is added to leave the intended inner
    // width.
    panel.GetColumnList()->setFixedWidth(c.listWidth + panel.GetColumnList()->frameWidth() * 2);
    panel.SetSlotColumn(QStringLiteral("col 1"), 1);
    const QString text = panel.GetColumnList()->item(0)->text();
    EXPECT_EQ(text, c.tab ? QStringLiteral("R0 (1): \tcol 1") : QStringLiteral("R0 (1): col 1"));
  }
}

TEST_F(ColumnPickTest, TheDescriptionShowsTheCycleNumber) {
  struct Case {
    std::vector<bool> once;
    int columns;
    const char* text;
  };
  // Four columns fill roles 0, 1, 2 and 1 again, so the waiting slot is role 2 in cycle 2. With
  // nothing selected a lone repeatable role shows 0, while a once role in front gives 1.
  for (const Case& c : {Case{{true, false, false}, 4, "周期 2:"}, Case{{false}, -1, "周期 0:"},
                        Case{{true, false, false}, -1, "周期 1:"}}) {
    SCOPED_TRACE(c.text);
    source_.blocks.clear();
    if (c.columns > 0) SelectColumns(c.columns);
    RoleWizard* wizard = Open(c.once);
    RolePanel& panel = wizard->panel;
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.GetDescriptionStatic() != nullptr; }));
    panel.SetDescriptionID(kCycleText);
    // Setting the id alone is not relied on; this call writes the text, and the panel adds the
    // colon that the string lacks.
    panel.UpdateDescription();
    EXPECT_EQ(panel.GetDescriptionStatic()->text(), QString::fromUtf8(c.text));
    delete slot_;
  }
}

TEST_F(ColumnPickTest, APageWithoutRolesRefusesActivation) {
  RoleWizard* wizard = Open({});
  // A page that returns FALSE from OnSetActive is not shown in MFC.
  EXPECT_FALSE(wizard->panel.OnSetActive());
  EXPECT_TRUE(wizard->panel.GetSlots().empty());
}

}  // namespace
}  // namespace pwtest
