// The general page of the preferences sheet (編集 › 基本設定 › 全般) in the program started as pw7
// starts: the recent-file count and its correction, the document template check, the switches
// that land in the preferences words, and the rulers and grid of new windows in display units.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "app/general_prefs_page.h"
#include "app/pref_sheet.h"
#include "core/document_bridge.h"
#include "platform/bytes.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/stacked_tabs.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/wait_until.h"
#include "views/rulers_grid_dlg.h"

namespace {

using pwtest::StartedProgramMenus;

const QString kEdit = QStringLiteral("編集");
const QString kPrefs = QStringLiteral("Preferences");
constexpr UINT kPreferencesCommand = 32918;
constexpr int kGeneralTab = 0;

// Runs the real preferences sheet for each test. SetUp starts the program and stores a template
// that exists; a test then writes its profile values, and RunPage opens the sheet and hands the
// live page to the test's lambda. Message box texts gather in boxes_, while other dialogs opened
// meanwhile go to other_.
class GeneralPrefsLive : public StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    ASSERT_TRUE(StartWithSample());
    // An existing template, so that only the tests about a missing one are asked.
    template_ = dir_.filePath(QStringLiteral("DocumentTemplate.pw7"));
    QFile file(template_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("template");
    file.close();
    // Written before any sheet opens, because the page reads the key while opening. A test that
    // wants another template overwrites it before RunPage.
    pwprofile::WriteProfileString(kPrefs, QStringLiteral("DocumentTemplate"), template_);
  }
  // The sheet opened from the edit menu on the general page, once its template check has run.
  void RunPage(const std::function<void(CPrefSheet*, CGeneralPrefsPage*)>& work) {
    // Tells a sheet that opened and was worked from a command that opened nothing; without it a
    // lambda that never ran would pass unseen.
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      // Dialogs raised from inside the sheet come through this same handler. They go to other_
      // when a test has set it and are cancelled otherwise, so none waits for a user.
      if (r.name != QLatin1String("CPrefSheet")) return other_ ? other_(r) : IDCANCEL;
      auto* sheet = static_cast<CPrefSheet*>(r.dialog);
      // The click makes the general page active whichever tab the sheet opened on; the cast below
      // needs that page.
      QTest::mouseClick(sheet->GetTabStrip()->TabButton(kGeneralTab), Qt::LeftButton);
      auto* page = dynamic_cast<CGeneralPrefsPage*>(sheet->GetActivePage());
      EXPECT_NE(page, nullptr);
      if (page) {
        EXPECT_TRUE(pwtest::PumpUntil([&] { return page->GetSafeWidget() && page->GetSafeWidget()->isVisible(); }))
            << "the general page shows";
      }
      if (page) work(sheet, page);
      ran = true;
      // The sheet's own result is always cancel. A test that wants its changes stored must click
      // the sheet's OK inside work, which commits before this return.
      return IDCANCEL;
    };
    ASSERT_TRUE(Choose(kEdit, kPreferencesCommand));
    // The handler holds references to ran and work, which end with this call.
    modal_ = nullptr;
    ASSERT_TRUE(ran);
  }
  static QLineEdit* CountField(CGeneralPrefsPage* page) {
    return qobject_cast<QLineEdit*>(page->GetDlgItem(kGeneralRecentCount));
  }
  // Reads either kind of control, since the template path and the count are not shown by the same
  // widget type. A missing control gives "(none)" as well, because qobject_cast of null is null.
  static QString Shown(CGeneralPrefsPage* page, int id) {
    QWidget* w = page->GetDlgItem(id);
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    return QStringLiteral("(none)");
  }
  // Types as a user would, since the correction hangs on the field being left: Tab moves the focus
  // away, Return presses the sheet's OK. The old text is selected first so that the digits replace
  // it instead of joining it.
  static void TypeCount(CGeneralPrefsPage* page, const QString& text, Qt::Key leaveWith = Qt::Key_Tab) {
    QLineEdit* edit = CountField(page);
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 30000));
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, leaveWith);
  }
  // Builds the expected text from the program's own string resource. The first replacement removes
  // the first %d, so the second search finds the upper limit's place; swapping the two lines would
  // swap the limits.
  static QString CountMessage() {
    QString text = pwresources::LoadStringResource(4431).value_or(QString());
    text.replace(text.indexOf(QStringLiteral("%d")), 2, QStringLiteral("1"));
    text.replace(text.indexOf(QStringLiteral("%d")), 2, QStringLiteral("10"));
    return text;
  }
  // Gives the first of the three preference words; the other two are fetched because the call
  // fills all three.
  static uint32_t Flags() {
    uint32_t flags = 0, a = 0, b = 0;
    GetPrefsFlags(&flags, &a, &b);
    return flags;
  }

  QString template_;
  std::function<std::optional<int>(const pwui::ModalRequest&)> other_;
};

// A stored count out of 1..10, negative ones too, shows 5.
TEST_F(GeneralPrefsLive, StoredCountsOutOfRangeShowFive) {
  // 0 and 11 lie just outside the range, -3 covers the sign, and 7 is the control that must come
  // through unchanged.
  for (int stored : {0, 11, -3, 7}) {
    pwprofile::WriteProfileInt(kPrefs, QStringLiteral("Recent File List Entries"), stored);
    QString shown;
    RunPage([&](CPrefSheet*, CGeneralPrefsPage* page) { shown = Shown(page, kGeneralRecentCount); });
    EXPECT_EQ(shown, QString::number(stored == 7 ? 7 : 5)) << stored;
  }
  EXPECT_TRUE(boxes_.empty());
}

// Leaving the count at 12 says to use 1 to 10 and puts 10; 0 puts 1. OK pressed with Enter in the
// field corrects it as well, and 10 is stored.
TEST_F(GeneralPrefsLive, ABadCountIsCorrectedAsTheFieldIsLeftAndOnOk) {
  QString after12, after0;
  RunPage([&](CPrefSheet*, CGeneralPrefsPage* page) {
    TypeCount(page, QStringLiteral("12"));
    after12 = Shown(page, kGeneralRecentCount);
    TypeCount(page, QStringLiteral("0"));
    after0 = Shown(page, kGeneralRecentCount);
  });
  EXPECT_EQ(after12, QStringLiteral("10"));
  EXPECT_EQ(after0, QStringLiteral("1"));
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(QString::fromStdString(boxes_[0]), CountMessage());
  // Emptied so that boxes_[0] below belongs to the second run.
  boxes_.clear();
  RunPage([&](CPrefSheet* sheet, CGeneralPrefsPage* page) {
    TypeCount(page, QStringLiteral("12"), Qt::Key_Return);
    // Return may already have closed the sheet, so OK is clicked only while it still shows.
    if (sheet->GetSafeWidget() && sheet->GetSafeWidget()->isVisible())
      QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
  });
  // At least one, not exactly one: Return and the click after it may each bring up the message.
  ASSERT_GE(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_[0]), CountMessage());
  EXPECT_EQ(pwprofile::GetProfileInt(kPrefs, QStringLiteral("Recent File List Entries"), -1), 10);
}

// A template that is gone is asked about; No shows "なし" and OK stores an empty key. Yes opens
// the browse dialog, whose choice is shown and clears both warnings.
TEST_F(GeneralPrefsLive, AMissingTemplateIsAskedAbout) {
  const QString gone = dir_.filePath(QStringLiteral("gone.pw7"));
  pwprofile::WriteProfileString(kPrefs, QStringLiteral("DocumentTemplate"), gone);
  boxAnswer_ = IDNO;
  QString shown;
  RunPage([&](CPrefSheet* sheet, CGeneralPrefsPage* page) {
    shown = Shown(page, kGeneralTemplatePath);
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
  });
  QString question = pwresources::LoadStringResource(4418).value_or(QString());
  question.replace(question.indexOf(QStringLiteral("%s")), 2, gone);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_[0]), question);
  EXPECT_EQ(shown, QStringLiteral("なし"));
  // The default "-" would come back for an absent key, so a match shows that the key was written.
  EXPECT_EQ(pwprofile::GetProfileString(kPrefs, QStringLiteral("DocumentTemplate"), QStringLiteral("-")), QString());

  // The first run emptied the key, so the missing path is put back to raise the question again.
  // Both warnings start at 1 so that the zeros at the end can come only from the run.
  pwprofile::WriteProfileString(kPrefs, QStringLiteral("DocumentTemplate"), gone);
  pwprofile::WriteProfileInt(kPrefs, QStringLiteral("No Template Warning"), 1);
  pwprofile::WriteProfileInt(kPrefs, QStringLiteral("Old Template Warning"), 1);
  boxAnswer_ = IDYES;
  QString title, filterFirst;
  // Set before RunPage because the question, and with it the browse dialog, comes while the page
  // opens, ahead of the lambda.
  other_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CFileDialog")) return IDCANCEL;
    auto* dialog = static_cast<CFileDialog*>(r.dialog);
    title = dialog->m_title;
    filterFirst = dialog->m_filters.empty() ? QString() : dialog->m_filters.front().pattern;
    dialog->m_fileName = template_;
    return IDOK;
  };
  RunPage([&](CPrefSheet* sheet, CGeneralPrefsPage* page) {
    shown = Shown(page, kGeneralTemplatePath);
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(title, QStringLiteral("文書テンプレートを開く"));
  EXPECT_EQ(filterFirst, QStringLiteral("*.pw7"));
  EXPECT_EQ(shown, template_);
  EXPECT_EQ(pwprofile::GetProfileString(kPrefs, QStringLiteral("DocumentTemplate"), QString()), template_);
  EXPECT_EQ(pwprofile::GetProfileInt(kPrefs, QStringLiteral("No Template Warning"), -1), 0);
  EXPECT_EQ(pwprofile::GetProfileInt(kPrefs, QStringLiteral("Old Template Warning"), -1), 0);
}

// OK with the hidden preview box untouched sets 0x4000000; the TIFF box sets 0x2000000.
TEST_F(GeneralPrefsLive, OkSetsTheNoPreviewBitAndTheClickedSwitches) {
  // Both bits must start clear, or finding them set afterwards would prove nothing.
  ASSERT_EQ(Flags() & (kPrefsNoPictPreview | kPrefsTiffClipboard), 0u);
  RunPage([&](CPrefSheet* sheet, CGeneralPrefsPage* page) {
    EXPECT_FALSE(page->GetDlgItem(kGeneralPreview)->isEnabled());
    QWidget* tiff = page->GetDlgItem(kGeneralTiff);
    // Clicks near the left edge, where a check box has its mark; the middle of a wide box can lie
    // beyond its label, where Qt ignores the click.
    QTest::mouseClick(tiff, Qt::LeftButton, {}, QPoint(6, tiff->height() / 2));
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(Flags() & (kPrefsNoPictPreview | kPrefsTiffClipboard), kPrefsNoPictPreview | kPrefsTiffClipboard);
}

// A spacing of 3628 units in centimetres reads 0.5 in the rulers-and-grid dialog; applying 0.5 cm
// stores 3628 in the longs and 3628.5 in the doubles.
TEST_F(GeneralPrefsLive, TheGridSpacingGoesInDisplayUnitsWithFourDecimals) {
  // Byte 0 is the display unit, byte 1 holds flags, the longs sit at 4 and 8 and the doubles at 16
  // and 32. The doubles go through memcpy because a char array need not be aligned for them.
  char block[48] = {};
  const double spacing = 3628.0;
  block[0] = 1;
  block[1] = 0x07;
  pwbytes::PutU32LE(block + 4, 3628);
  pwbytes::PutU32LE(block + 8, 3628);
  std::memcpy(block + 16, &spacing, 8);
  std::memcpy(block + 32, &spacing, 8);
  ASSERT_EQ(SetRulerPrefs(block), 1);
  double seen = -1;
  int units = -1;
  other_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CRulersAndGridDlg")) return IDCANCEL;
    RulersAndGridSettings* s = static_cast<CRulersAndGridDlg*>(r.dialog)->GetSettings();
    seen = s->gridSize;
    units = s->units;
    // The spacing is left alone, yet it is converted back on the way out: 3628 reads 0.5, and 0.5
    // gives 3628.5. The longs drop the half.
    s->snapToGrid = 1;
    return IDOK;
  };
  RunPage([&](CPrefSheet* sheet, CGeneralPrefsPage* page) {
    QTest::mouseClick(qobject_cast<QPushButton*>(page->GetDlgItem(kGeneralRulersGrid)), Qt::LeftButton);
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
  });
  EXPECT_DOUBLE_EQ(seen, 0.5);
  EXPECT_EQ(units, 1);
  char after[48] = {};
  ASSERT_EQ(GetRulerPrefs(after), 1);
  double d16 = 0, d32 = 0;
  std::memcpy(&d16, after + 16, 8);
  std::memcpy(&d32, after + 32, 8);
  EXPECT_EQ(after[0], 1);
  // The flags went in as 0x07, so 0x08 and 0x10 have been added and the earlier three bits kept.
  EXPECT_EQ(uint8_t(after[1]), 0x1F);
  EXPECT_EQ(pwbytes::GetI32LE(after + 4), 3628);
  EXPECT_EQ(pwbytes::GetI32LE(after + 8), 3628);
  EXPECT_DOUBLE_EQ(d16, 3628.5);
  EXPECT_DOUBLE_EQ(d32, 3628.5);
}

// Needs no started program. 4608 in unit 0 reads 0.25, so one whole is 18432 page units; the
// unlisted unit 9 gives the same result as unit 0. Zero and a negative value keep their sign and
// size.
TEST(DisplayUnits, FourDecimalsEachWay) {
  const struct {
    double units;
    int unit;
    double shown;
  } cases[] = {{3628, 1, 0.5}, {4608, 0, 0.25}, {256, 2, 1.0}, {3072, 3, 1.0}, {3273.5, 4, 1.0}, {4608, 9, 0.25},
               {0, 1, 0.0}, {-3628, 1, -0.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(PageUnitsToDisplay(c.units, c.unit), c.shown) << c.units << " " << c.unit;
  // Not the exact inverse of the first case: 3628 reads 0.5, but 0.5 returns 3628.5.
  EXPECT_DOUBLE_EQ(DisplayToPageUnits(0.5, 1), 3628.5);
}

}  // namespace
