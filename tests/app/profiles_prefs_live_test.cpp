// The colour profiles page of the preferences sheet (編集 › 基本設定 › "プロファイル") in the program
// started as pw7 starts, over a colour folder of generated profiles: the printer and intent
// questions, "Show RGB Swatch" asking nothing, and the image profile bits of the import and export
// page left alone.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "app/pref_sheet.h"
#include "app/profiles_page.h"
#include "core/document_bridge.h"
#include "platform/icm/icm.h"
#include "platform/mfc/stacked_tabs.h"
#include "platform/profile/profile.h"
#include "tests/app/started_program_menus.h"
#include "tests/ui/colour/colour_fixture.h"
#include "ui/colour/color_mgr.h"

namespace {

using pwtest::StartedProgramMenus;

const QString kEdit = QStringLiteral("編集");
constexpr UINT kPreferencesCommand = 32918;
constexpr int kProfilesTab = 3;
constexpr int kApplyId = 12321;

class ProfilesPrefsLive : public StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    ASSERT_TRUE(StartWithSample());
    pwprofile::WriteProfileString(QStringLiteral("Preferences"), QStringLiteral("DocumentTemplate"), QString());
    ASSERT_TRUE(icc_.isValid());
    ASSERT_TRUE(pwicm::WriteInstalledProfiles(icc_.path()));
    for (const char* name : {"Press A", "Press B"})
      pwcolortest::WriteFile(icc_.path() + '/' + QString::fromLatin1(name) + QStringLiteral(".icc"),
                             pwcolortest::MinimalProfile(pwicm::kSpaceCMYK, pwicm::Signature("prtr"),
                                                         pwcolortest::DescElement(name)));
    pwicm::SetColorDirectory(icc_.path());
    pwprofile::DeleteProfileSection(kColorManagementSection);
  }
  void TearDown() override {
    pwprofile::DeleteProfileSection(kColorManagementSection);
    pwicm::SetColorDirectory(QString());
    StartedProgramMenus::TearDown();
  }
  void RunPage(const std::function<void(CPrefSheet*, CProfilesPage*)>& work) {
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CPrefSheet")) return IDCANCEL;
      auto* sheet = static_cast<CPrefSheet*>(r.dialog);
      QTest::mouseClick(sheet->GetTabStrip()->TabButton(kProfilesTab), Qt::LeftButton);
      auto* page = dynamic_cast<CProfilesPage*>(sheet->GetActivePage());
      EXPECT_NE(page, nullptr);
      if (page) work(sheet, page);
      ran = true;
      return IDCANCEL;
    };
    ASSERT_TRUE(Choose(kEdit, kPreferencesCommand));
    modal_ = nullptr;
    ASSERT_TRUE(ran);
  }
  // Another entry of the list, chosen with the keyboard as a person would.
  static void ChooseOther(QComboBox* box) {
    ASSERT_NE(box, nullptr);
    ASSERT_GE(box->count(), 2);
    box->setFocus();
    QTest::keyClick(box, box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
  }
  static uint32_t Flags() {
    uint32_t flags = 0, a = 0, b = 0;
    GetPrefsFlags(&flags, &a, &b);
    return flags;
  }

  QTemporaryDir icc_;
};

// No on the printer question puts the list back and leaves the page unchanged; the swatch box asks
// nothing; the intent asks once; Apply asks about the palettes and keeps bits 20 and 21 as the
// import and export page left them.
TEST_F(ProfilesPrefsLive, QuestionsGuardCmykChangesAndTheImageBitsAreLeftAlone) {
  uint32_t a = 0, b = 0, flags = 0;
  GetPrefsFlags(&flags, &a, &b);
  SetPrefsFlags(flags & ~0x300000u, a, b);
  RunPage([&](CPrefSheet* sheet, CProfilesPage* page) {
    QComboBox* printer = page->List(kProfilesPrinter);
    ASSERT_NE(printer, nullptr);
    EXPECT_FALSE(page->GetDlgItem(kProfilesRGB)->isVisible());
    const int before = printer->currentIndex();
    boxes_.clear();
    boxAnswer_ = IDNO;
    ChooseOther(printer);
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(printer->currentIndex(), before) << "No puts the list back";
    EXPECT_FALSE(sheet->GetButton(kApplyId)->isEnabled());

    boxes_.clear();
    QTest::mouseClick(qobject_cast<QAbstractButton*>(page->GetDlgItem(kProfilesShowSwatch)), Qt::LeftButton, {},
                      QPoint(6, 5));
    EXPECT_TRUE(boxes_.empty()) << "the swatch box asks nothing";
    EXPECT_TRUE(sheet->GetButton(kApplyId)->isEnabled());

    boxAnswer_ = IDYES;
    ChooseOther(page->List(kProfilesIntent));
    EXPECT_EQ(boxes_.size(), 1u) << "the intent asks once";
    // The import and export page changes its bits while this page is open.
    uint32_t f = 0, x = 0, y = 0;
    GetPrefsFlags(&f, &x, &y);
    SetPrefsFlags(f | 0x300000u, x, y);
    boxes_.clear();
    boxAnswer_ = IDNO;
    QTest::mouseClick(sheet->GetButton(kApplyId), Qt::LeftButton);
    EXPECT_EQ(boxes_.size(), 1u) << "the palettes question";
  });
  EXPECT_EQ(pwprofile::GetProfileInt(QStringLiteral("Preferences"), QStringLiteral("Show RGB Swatch"), 0), 1);
  EXPECT_EQ(Flags() & 0x300000u, 0x300000u);
}

// Successive tips of a profile list alternate between the path and the header's intent; the
// intent list shows its own line.
TEST_F(ProfilesPrefsLive, AProfileListsTipAlternatesBetweenPathAndIntent) {
  QStringList tips;
  QString intentTip;
  RunPage([&](CPrefSheet*, CProfilesPage* page) {
    for (int i = 0; i < 3; ++i) {
      page->NormaliseTipCounters();
      tips << page->GetToolTipText(kProfilesMonitor);
    }
    intentTip = page->GetToolTipText(kProfilesIntent);
  });
  ASSERT_EQ(tips.size(), 3);
  EXPECT_TRUE(tips[0].startsWith(QStringLiteral("プロファイルへのパス : "))) << tips[0].toStdString();
  EXPECT_TRUE(tips[1].startsWith(QStringLiteral("デフォルトのプロファイル仕様 : "))) << tips[1].toStdString();
  EXPECT_EQ(tips[2], tips[0]);
  EXPECT_EQ(intentTip, QStringLiteral("デフォルトの色変換仕様"));
}

}  // namespace
