// The toolbox and update pages of the preferences sheet (編集 › 基本設定) in the program started
// as pw7 starts: the tool switching bit and the new-text-box style, and the update check's
// switch, schedule, ignored release and check made from the page.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QUrl>
#include <QtTest>

#include "app/pref_sheet.h"
#include "app/toolbox_update_prefs_pages.h"
#include "app/update_checker.h"
#include "core/core_vars.h"
#include "core/document_bridge.h"
#include "platform/clock/clock.h"
#include "platform/mfc/stacked_tabs.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "tests/app/started_program_menus.h"
#include "ui/format/obj_edit_sheet.h"

namespace {

using pwtest::StartedProgramMenus;

const QString kEdit = QStringLiteral("編集");
constexpr UINT kPreferencesCommand = 32918;
constexpr int kToolboxTab = 5;
constexpr int kUpdateTab = 6;
constexpr int kApplyId = 12321;
constexpr int64_t kNow = 1767225600;

QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
QString Section() { return QString::fromLatin1(kUpdatesSection); }

class PrefsPagesLive : public StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    ASSERT_TRUE(StartWithSample());
    clock_.SetUnixSeconds(kNow);
    pwclock::InstallClock(&clock_);
    pwresources::SetStringHook([this](int32_t id) -> std::optional<QString> {
      if (id == kStrReleaseListAddress) return address_;
      return std::nullopt;
    });
  }
  void TearDown() override {
    pwresources::SetStringHook(nullptr);
    pwclock::InstallClock(nullptr);
    StartedProgramMenus::TearDown();
  }
  // The sheet opened from the edit menu on the tab given; work runs while it is shown.
  template <class Page>
  void RunPage(int tab, const std::function<void(CPrefSheet*, Page*)>& work) {
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CPrefSheet")) return other_ ? other_(r) : IDCANCEL;
      auto* sheet = static_cast<CPrefSheet*>(r.dialog);
      QTest::mouseClick(sheet->GetTabStrip()->TabButton(tab), Qt::LeftButton);
      auto* page = dynamic_cast<Page*>(sheet->GetActivePage());
      EXPECT_NE(page, nullptr);
      if (page) work(sheet, page);
      ran = true;
      return IDCANCEL;
    };
    ASSERT_TRUE(Choose(kEdit, kPreferencesCommand));
    modal_ = nullptr;
    ASSERT_TRUE(ran);
  }
  static void Click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
  }
  static QString Label(CPropertyPage* page, int id) {
    auto* label = qobject_cast<QLabel*>(page->GetDlgItem(id));
    return label ? label->text() : QStringLiteral("(none)");
  }
  static uint32_t Flags() {
    uint32_t flags = 0, a = 0, b = 0;
    GetPrefsFlags(&flags, &a, &b);
    return flags;
  }

  pwclock::ScriptedClock clock_{0};
  QString address_;
  std::function<std::optional<int>(const pwui::ModalRequest&)> other_;
};

// With the default flags the page shows double click; one click and OK sets bit 0x1000000, and
// double click and Apply clears it again.
TEST_F(PrefsPagesLive, TheToolboxPageSetsTheOneClickBit) {
  ASSERT_EQ(Flags() & kPrefsOneClickTools, 0u);
  bool doubleShown = false;
  RunPage<CToolboxPrefsPage>(kToolboxTab, [&](CPrefSheet* sheet, CToolboxPrefsPage* page) {
    doubleShown = page->IsDlgButtonChecked(kToolboxDoubleClick) && !page->IsDlgButtonChecked(kToolboxOneClick);
    Click(page->GetDlgItem(kToolboxOneClick));
    EXPECT_TRUE(sheet->GetButton(kApplyId)->isEnabled());
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
  });
  EXPECT_TRUE(doubleShown);
  EXPECT_NE(Flags() & kPrefsOneClickTools, 0u);
  bool oneShown = false;
  RunPage<CToolboxPrefsPage>(kToolboxTab, [&](CPrefSheet* sheet, CToolboxPrefsPage* page) {
    oneShown = page->IsDlgButtonChecked(kToolboxOneClick);
    Click(page->GetDlgItem(kToolboxDoubleClick));
    QTest::mouseClick(sheet->GetButton(kApplyId), Qt::LeftButton);
  });
  EXPECT_TRUE(oneShown);
  EXPECT_EQ(Flags() & kPrefsOneClickTools, 0u);
}

// The text button runs the object format sheet in text mode on the record's new-text-box style;
// OK there and Apply here store the sheet's style; Cancel there changes nothing.
TEST_F(PrefsPagesLive, TheToolboxTextButtonEditsTheNewTextBoxStyle) {
  TextStyle before{};
  ASSERT_TRUE(GetNewTextBoxStylePrefs(&before));
  int sheets = 0;
  int answer = IDCANCEL;
  other_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CObjEditSheet")) return IDCANCEL;
    auto* sheet = static_cast<CObjEditSheet*>(r.dialog);
    ++sheets;
    EXPECT_TRUE(sheet->IsTextMode());
    EXPECT_EQ(std::memcmp(sheet->GetTextStyle(), &before, sizeof before), 0);
    reinterpret_cast<uint8_t*>(sheet->GetTextStyle())[2] = 21;
    return answer;
  };
  for (int a : {IDCANCEL, IDOK}) {
    answer = a;
    bool applyOn = false;
    RunPage<CToolboxPrefsPage>(kToolboxTab, [&](CPrefSheet* sheet, CToolboxPrefsPage* page) {
      Click(page->GetDlgItem(kToolboxText));
      applyOn = sheet->GetButton(kApplyId)->isEnabled();
      QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(applyOn, a == IDOK);
    TextStyle after{};
    ASSERT_TRUE(GetNewTextBoxStylePrefs(&after));
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&after)[2], a == IDOK ? 21 : reinterpret_cast<uint8_t*>(&before)[2]);
  }
  EXPECT_EQ(sheets, 2);
}

// The schedule reads "適用しない" while automatic checks are off or none was stored; switched
// on, it names the stored check plus a week, or now when that has passed.
TEST_F(PrefsPagesLive, TheSchedulerTextFollowsTheSwitchAndTheStoredTime) {
  const QString none = Text(kStrScheduleText) + Text(kStrNone);
  ASSERT_FALSE(CSoftwareUpdatePrefsPage::FormatCheckTime(kNow).isEmpty());
  const struct {
    int autoCheck;
    int64_t stored;  // -1: none
    QString before;
    QString after;  // once the box is clicked
  } cases[] = {
      {0, kNow - 3600, none, Text(kStrScheduleText) + CSoftwareUpdatePrefsPage::FormatCheckTime(kNow - 3600 + kAutoCheckInterval)},
      {0, kNow - 2 * kAutoCheckInterval, none, Text(kStrScheduleText) + CSoftwareUpdatePrefsPage::FormatCheckTime(kNow)},
      {1, -1, none, none},
      {1, kNow - 60, Text(kStrScheduleText) + CSoftwareUpdatePrefsPage::FormatCheckTime(kNow - 60 + kAutoCheckInterval), none},
  };
  for (const auto& c : cases) {
    pwprofile::DeleteProfileSection(Section());
    pwprofile::WriteProfileInt(Section(), QString::fromLatin1(kAutoCheckKey), c.autoCheck);
    if (c.stored >= 0) WriteLastAutoCheckTime(c.stored);
    QString before, after;
    bool checkedBefore = false, checkedAfter = false;
    RunPage<CSoftwareUpdatePrefsPage>(kUpdateTab, [&](CPrefSheet* sheet, CSoftwareUpdatePrefsPage* page) {
      before = Label(page, kUpdateSchedule);
      checkedBefore = page->IsDlgButtonChecked(kUpdateAutoCheck);
      Click(page->GetDlgItem(kUpdateAutoCheck));
      after = Label(page, kUpdateSchedule);
      checkedAfter = page->IsDlgButtonChecked(kUpdateAutoCheck);
      QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(before, c.before) << c.autoCheck << " " << c.stored;
    EXPECT_EQ(after, c.after) << c.autoCheck << " " << c.stored;
    EXPECT_EQ(checkedBefore, c.autoCheck != 0);
    EXPECT_EQ(checkedAfter, c.autoCheck == 0);
    EXPECT_EQ(pwprofile::GetProfileInt(Section(), QString::fromLatin1(kAutoCheckKey), -1), c.autoCheck ? 0 : 1);
  }
}

// The ignore text names the ignored release; reset and OK store 0 and "適用しない". The privacy
// notice is our own string 4478.
TEST_F(PrefsPagesLive, ResetAndOkForgetTheIgnoredRelease) {
  pwprofile::WriteProfileInt(Section(), QString::fromLatin1(kIgnoreVersionKey), 705004);
  pwprofile::WriteProfileString(Section(), QString::fromLatin1(kIgnoreVersionNameKey), QStringLiteral("7.4"));
  QString shown, afterReset, privacy;
  RunPage<CSoftwareUpdatePrefsPage>(kUpdateTab, [&](CPrefSheet* sheet, CSoftwareUpdatePrefsPage* page) {
    shown = Label(page, kUpdateIgnore);
    privacy = page->GetPrivacyBox() ? page->GetPrivacyBox()->toPlainText() : QString();
    EXPECT_TRUE(page->GetPrivacyBox() && page->GetPrivacyBox()->isReadOnly());
    Click(page->GetDlgItem(kUpdateReset));
    afterReset = Label(page, kUpdateIgnore);
    if (const QByteArray shot = qgetenv("PW_UPDATE_PAGE_SHOT"); !shot.isEmpty())
      sheet->GetSafeWidget()->grab().save(QString::fromLocal8Bit(shot));
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(shown, Text(kStrIgnoreText) + QStringLiteral("7.4"));
  EXPECT_EQ(afterReset, Text(kStrIgnoreText) + QStringLiteral("適用しない"));
  EXPECT_FALSE(privacy.isEmpty());
  EXPECT_EQ(privacy, Text(kStrPrivacyNotice));
  EXPECT_EQ(pwprofile::GetProfileInt(Section(), QString::fromLatin1(kIgnoreVersionKey), -1), 0);
  EXPECT_EQ(pwprofile::GetProfileString(Section(), QString::fromLatin1(kIgnoreVersionNameKey), QString()),
            QStringLiteral("適用しない"));
}

// "今すぐチェック" runs a manual check: it stores the check time, so the schedule reads a week
// from now; the release ignored in the dialog meanwhile shows only when the page is made again.
TEST_F(PrefsPagesLive, CheckNowStoresTheTimeAndTheScheduleMovesAWeekOn) {
  const QString path = dir_.filePath(QStringLiteral("releases.xml"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<RELEASES><RELEASE><VERSIONNUMBER>705006</VERSIONNUMBER><VERSIONSTRING>7.6</VERSIONSTRING>"
             "<FEATURE>new</FEATURE></RELEASE></RELEASES>");
  file.close();
  address_ = QUrl::fromLocalFile(path).toString();
  pwprofile::WriteProfileInt(Section(), QString::fromLatin1(kAutoCheckKey), 1);
  int offers = 0;
  other_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CNewVersionAvailableDialog")) return IDCANCEL;
    ++offers;
    auto* dialog = static_cast<CDialog*>(r.dialog);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(dialog->GetDlgItem(2266)), Qt::LeftButton);
    return IDOK;
  };
  QString schedule, ignore;
  clock_.SetUnixSeconds(kNow + 500);
  RunPage<CSoftwareUpdatePrefsPage>(kUpdateTab, [&](CPrefSheet*, CSoftwareUpdatePrefsPage* page) {
    Click(page->GetDlgItem(kUpdateCheckNow));
    schedule = Label(page, kUpdateSchedule);
    ignore = Label(page, kUpdateIgnore);
  });
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(GetLastAutoCheckTime(), kNow + 500);
  EXPECT_EQ(schedule, Text(kStrScheduleText) + CSoftwareUpdatePrefsPage::FormatCheckTime(kNow + 500 + kAutoCheckInterval));
  EXPECT_EQ(ignore, Text(kStrIgnoreText) + QStringLiteral("適用しない"));
  RunPage<CSoftwareUpdatePrefsPage>(kUpdateTab, [&](CPrefSheet*, CSoftwareUpdatePrefsPage* page) {
    ignore = Label(page, kUpdateIgnore);
  });
  EXPECT_EQ(ignore, Text(kStrIgnoreText) + QStringLiteral("7.6"));
}

}  // namespace
