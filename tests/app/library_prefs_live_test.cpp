// The libraries page of the preferences sheet (編集 › 基本設定 › "ライブラリ") in the program started
// as pw7 starts, over a data folder of its own: the folder's "*.lb6" files offered, the stored
// list written as full paths with their checks, an unchecked outside library dropped, and a
// library browsed to that is listed already (in any letter case) not added twice.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "app/library_prefs_page.h"
#include "app/pref_sheet.h"
#include "platform/file/data_folder.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/stacked_tabs.h"
#include "platform/profile/profile.h"
#include "tests/app/started_program_menus.h"

namespace {

using pwtest::StartedProgramMenus;

const QString kEdit = QStringLiteral("編集");
const QString kPrefs = QStringLiteral("Preferences");
const QString kListSection = QStringLiteral("Preferences\\Libraries");
constexpr UINT kPreferencesCommand = 32918;
constexpr int kLibraryTab = 4;
constexpr int kApplyId = 12321;

// Drives the real preferences sheet: a test seeds the profile, RunPage opens the sheet and hands
// the page to the test's lambda, and Shown and Stored read back the list and the profile. Each
// test starts with an empty stored list, so what it does not seed comes from the folder.
class LibraryPrefsLive : public StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    ASSERT_TRUE(StartWithSample());
    pwprofile::WriteProfileString(kPrefs, QStringLiteral("DocumentTemplate"), QString());
    ASSERT_TRUE(data_.isValid() && outside_.isValid());
    ASSERT_TRUE(QDir(data_.path()).mkpath(QStringLiteral("Libraries")));
    // Just the two "*.lb6" names should be offered; Old.lbr and New.lb7 are there to be passed
    // over. The counts of 2 and 3 in the tests rest on this set.
    for (const char* name : {"Charts.lb6", "Maps.lb6", "Old.lbr", "New.lb7"}) Touch(Folder().filePath(QString::fromLatin1(name)));
    pwfile::SetDataFolder(data_.path());
    // The entries and their count live in different sections, so both are reset; Stored reads the
    // count first and then that many entries.
    pwprofile::DeleteProfileSection(kListSection);
    pwprofile::WriteProfileInt(kPrefs, QStringLiteral("Libraries"), 0);
  }
  void TearDown() override {
    pwfile::SetDataFolder(QString());
    StartedProgramMenus::TearDown();
  }
  QDir Folder() const { return QDir(data_.filePath(QStringLiteral("Libraries"))); }
  // A failed open ends Touch alone, and the caller carries on. The file is closed, and its bytes
  // written out, when f goes out of scope.
  static void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("lib");
  }
  // Installs a modal handler, then chooses the menu command; the handler runs work while the sheet
  // is up. It captures locals by reference, so it must not outlive this call. A fatal assertion
  // inside work leaves just that lambda, and the test goes on after RunPage.
  void RunPage(const std::function<void(CPrefSheet*, CLibraryPrefsPage*)>& work) {
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      // Other dialogs, such as a file dialog opened from within work, come through the same
      // handler; other_ answers them, or they are cancelled if it is unset.
      if (r.name != QLatin1String("CPrefSheet")) return other_ ? other_(r) : IDCANCEL;
      auto* sheet = static_cast<CPrefSheet*>(r.dialog);
      // The tab has to be clicked first, since GetActivePage is then expected to give the
      // libraries page.
      QTest::mouseClick(sheet->GetTabStrip()->TabButton(kLibraryTab), Qt::LeftButton);
      auto* page = dynamic_cast<CLibraryPrefsPage*>(sheet->GetActivePage());
      EXPECT_NE(page, nullptr);
      if (page) work(sheet, page);
      ran = true;
      // The sheet is always left by Cancel, so a test that wants its changes stored must click
      // Apply inside work.
      return IDCANCEL;
    };
    ASSERT_TRUE(Choose(kEdit, kPreferencesCommand));
    modal_ = nullptr;
    ASSERT_TRUE(ran);
  }
  // "text:checked" of each item in list order.
  static QStringList Shown(CLibraryPrefsPage* page) {
    QStringList out;
    QListWidget* list = page->List();
    for (int i = 0; list && i < list->count(); ++i)
      out << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? QStringLiteral(":1") : QStringLiteral(":0"));
    return out;
  }
  // Space toggles the current item, so the row is made current first. A row of -1, FindLibrary's
  // answer for a library not listed, fails here before any key is sent.
  static void ToggleCheck(QListWidget* list, int row) {
    ASSERT_GE(row, 0);
    list->setCurrentRow(row);
    list->setFocus();
    QTest::keyClick(list->viewport(), Qt::Key_Space);
  }
  // Reads the list back as "path:check", with keys numbered from 1: a count of 1 reads "ファイル 1"
  // and "ファイル 1_Checked". A missing check reads as -1, which keeps it apart from a stored 0.
  static QStringList Stored() {
    QStringList out;
    const int n = pwprofile::GetProfileInt(kPrefs, QStringLiteral("Libraries"), 0);
    for (int i = 1; i <= n; ++i) {
      const QString key = QStringLiteral("ファイル %1").arg(i);
      out << pwprofile::GetProfileString(kListSection, key, QString()) + u':' +
                 QString::number(pwprofile::GetProfileInt(kListSection, key + QStringLiteral("_Checked"), -1));
    }
    return out;
  }

  // Two separate folders, so a file in outside_ is never among the data folder's libraries.
  QTemporaryDir data_;
  QTemporaryDir outside_;
  std::function<std::optional<int>(const pwui::ModalRequest&)> other_;
};

TEST_F(LibraryPrefsLive, AnEmptyProfileOffersTheFolderLibrariesUnchecked) {
  RunPage([&](CPrefSheet*, CLibraryPrefsPage* page) {
    EXPECT_EQ(Shown(page), (QStringList{QStringLiteral("Charts.lb6:0"), QStringLiteral("Maps.lb6:0")}));
  });
}

// After Apply the entries are full paths; reopening lists each once with its check; an outside
// library stays while checked and goes once unchecked.
TEST_F(LibraryPrefsLive, ApplyStoresFullPathsAndAnUncheckedOutsideLibraryGoes) {
  const QString outside = QDir(outside_.path()).filePath(QStringLiteral("Mine.lb7"));
  Touch(outside);
  // Seeds one stored entry by hand: the count, the full path and its check, in the form Stored
  // reads.
  pwprofile::WriteProfileInt(kPrefs, QStringLiteral("Libraries"), 1);
  pwprofile::WriteProfileString(kListSection, QStringLiteral("ファイル 1"), outside);
  pwprofile::WriteProfileInt(kListSection, QStringLiteral("ファイル 1_Checked"), 1);
  RunPage([&](CPrefSheet* sheet, CLibraryPrefsPage* page) {
    // Two libraries from the folder and the stored outside one.
    ASSERT_EQ(page->List()->count(), 3);
    // The letter case differs from Maps.lb6 on purpose: the lookup must ignore it.
    const int maps = page->FindLibrary(QStringLiteral("maps.LB6"));
    ASSERT_GE(maps, 0);
    ToggleCheck(page->List(), maps);
    EXPECT_TRUE(sheet->GetButton(kApplyId)->isEnabled());
    QTest::mouseClick(sheet->GetButton(kApplyId), Qt::LeftButton);
  });
  const QString charts = QDir(Folder()).absoluteFilePath(QStringLiteral("Charts.lb6"));
  const QString maps = QDir(Folder()).absoluteFilePath(QStringLiteral("Maps.lb6"));
  QStringList stored = Stored();
  // Both sides are sorted, so this check does not depend on the order in which entries are stored.
  stored.sort();
  QStringList want{outside + QStringLiteral(":1"), charts + QStringLiteral(":0"), maps + QStringLiteral(":1")};
  want.sort();
  EXPECT_EQ(stored, want);

  RunPage([&](CPrefSheet* sheet, CLibraryPrefsPage* page) {
    QStringList shown = Shown(page);
    shown.sort();
    // Folder libraries are shown by bare name though stored as full paths; the outside one is
    // shown by its full path. Matching the two forms keeps Charts and Maps from appearing twice.
    QStringList again{outside + QStringLiteral(":1"), QStringLiteral("Charts.lb6:0"), QStringLiteral("Maps.lb6:1")};
    again.sort();
    EXPECT_EQ(shown, again) << "each library once";
    ToggleCheck(page->List(), page->FindLibrary(outside));
    QTest::mouseClick(sheet->GetButton(kApplyId), Qt::LeftButton);
  });
  RunPage([&](CPrefSheet* sheet, CLibraryPrefsPage* page) {
    EXPECT_EQ(page->FindLibrary(outside), -1) << "an unchecked outside library is dropped";
    EXPECT_EQ(page->List()->count(), 2);
    // Checking Charts gives the page a change to apply, so that the list is written again without
    // the outside library.
    ToggleCheck(page->List(), page->FindLibrary(QStringLiteral("Charts.lb6")));
    QTest::mouseClick(sheet->GetButton(kApplyId), Qt::LeftButton);
  });
  // Compared unsorted, so the stored order counts here: Charts, then Maps.
  EXPECT_EQ(Stored(), (QStringList{charts + QStringLiteral(":1"), maps + QStringLiteral(":1")}))
      << "and from the profile at the next apply";
}

// A browsed file listed already, under its bare name or its path in other letter case, adds
// nothing; a new one comes unchecked; the browse alone changes nothing.
TEST_F(LibraryPrefsLive, BrowsingToAListedLibraryAddsNothing) {
  const QString outside = QDir(outside_.path()).filePath(QStringLiteral("Mine.lb7"));
  QString chosen;
  QString title;
  // Stands in for the user in the file dialog. It reads chosen when the dialog opens, so each step
  // below sets chosen before clicking Browse.
  other_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CFileDialog")) return IDCANCEL;
    auto* dialog = static_cast<CFileDialog*>(r.dialog);
    title = dialog->m_title;
    dialog->m_fileName = chosen;
    return IDOK;
  };
  RunPage([&](CPrefSheet* sheet, CLibraryPrefsPage* page) {
    // Nothing is stored, so the list holds the bare names Charts.lb6 and Maps.lb6; both full paths
    // must match them, the first despite its capitals, and the count stays 2.
    for (const QString& path : {Folder().filePath(QStringLiteral("CHARTS.LB6")), Folder().filePath(QStringLiteral("maps.lb6"))}) {
      chosen = path;
      QTest::mouseClick(qobject_cast<QAbstractButton*>(page->GetDlgItem(kLibraryPrefsBrowse)), Qt::LeftButton);
      EXPECT_EQ(page->List()->count(), 2) << path.toStdString();
    }
    chosen = outside;
    QTest::mouseClick(qobject_cast<QAbstractButton*>(page->GetDlgItem(kLibraryPrefsBrowse)), Qt::LeftButton);
    EXPECT_EQ(page->List()->count(), 3);
    const int row = page->FindLibrary(outside);
    ASSERT_GE(row, 0);
    EXPECT_EQ(page->List()->item(row)->checkState(), Qt::Unchecked);
    // Adding an unchecked library does not count as a change, so Apply stays disabled.
    EXPECT_FALSE(sheet->GetButton(kApplyId)->isEnabled());
  });
  // The title is set just in the handler above, so this also shows that Browse reached the file
  // dialog.
  EXPECT_EQ(title, QStringLiteral("ライブラリを開く"));
}

}  // namespace
