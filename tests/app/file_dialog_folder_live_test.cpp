// The folders the file dialogs of the File menu open in, started as pw7 starts and the menu items
// clicked on the real menu bar, with the working folder put elsewhere so a dialog that fell back
// on it would show.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include "core/commands.h"
#include "document/doc_windows.h"
#include "document/pw_doc_template.h"
#include "output/export_dialog.h"
#include "output/win_export.h"
#include "platform/mfc/file_dialog.h"
#include "platform/profile/profile.h"
#include "tests/app/started_program_menus.h"

namespace {

constexpr UINT kCmdExportImage = 33004;

class FileDialogFolderLive : public pwtest::StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    ASSERT_TRUE(home_.isValid() && work_.isValid());
    oldHome_ = qgetenv("HOME");
    oldCurrent_ = QDir::currentPath();
    qputenv("HOME", home_.path().toUtf8());
    ASSERT_TRUE(QDir().mkpath(Documents()));
    QDir::setCurrent(work_.path());
  }
  void TearDown() override {
    QDir::setCurrent(oldCurrent_);
    qputenv("HOME", oldHome_);
    StartedProgramMenus::TearDown();
  }
  QString Documents() const { return home_.path() + "/Documents"; }
  // Clicks the File menu's item and notes the folder its dialog opened in; the dialog is cancelled.
  QString FolderOf(UINT id, const QString& sub = QString()) {
    QString folder;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QLatin1String("CFileDialog")) folder = static_cast<CFileDialog*>(r.dialog)->m_initialDir;
      if (r.name == QLatin1String("CExportDlg"))
        if (QFileDialog* dialog = static_cast<CExportDlg*>(r.dialog)->fileDialog())
          folder = dialog->directory().absolutePath();
      return IDCANCEL;
    };
    EXPECT_TRUE(Choose(QStringLiteral("ファイル"), id, sub)) << id;
    Settle();
    modal_ = nullptr;
    return folder;
  }

  QTemporaryDir home_, work_;
  QByteArray oldHome_;
  QString oldCurrent_;
};

TEST_F(FileDialogFolderLive, OpenStartsInItsStoredFolderSaveAsWhereTheDocumentIsExportInTheDocuments) {
  ASSERT_TRUE(StartWithSample());
  const QString docs = QString::fromLatin1(kDocumentsSection);
  // Never chosen: open starts in the program folder; later in the folder last chosen.
  pwprofile::DeleteProfileSection(docs);
  EXPECT_EQ(FolderOf(ID_FILE_OPEN), DocProgramFolder());
  pwprofile::WriteProfileString(docs, "Open_Path", dir_.path() + u'/');
  EXPECT_EQ(FolderOf(ID_FILE_OPEN), dir_.path() + u'/');
  pwprofile::DeleteProfileSection(docs);
  // Save As proposes the document's own name: it opens in the document's folder.
  EXPECT_EQ(FolderOf(ID_FILE_SAVE_AS), QDir(dir_.path()).absolutePath());
  // A new document has no folder yet: the user's documents.
  const int documents = DocumentCount();
  ASSERT_TRUE(Choose(QStringLiteral("ファイル"), ID_FILE_NEW));
  ASSERT_TRUE(WaitFor([&] { return DocumentCount() > documents; }));
  Settle();
  EXPECT_EQ(FolderOf(ID_FILE_SAVE_AS), Documents());

  // No export yet: the export dialog opens in the user's documents, not the working folder.
  const QString exports = QString::fromLatin1(kExportSection);
  pwprofile::WriteProfileString(exports, "Export_Path", QString());
  const QString first = FolderOf(kCmdExportImage, QStringLiteral("エクスポート"));
  EXPECT_EQ(first, Documents());
  EXPECT_NE(first, work_.path());
  pwprofile::WriteProfileString(exports, "Export_Path", dir_.path() + u'/');
  EXPECT_EQ(FolderOf(kCmdExportImage, QStringLiteral("エクスポート")), QDir(dir_.path()).absolutePath());
  EXPECT_EQ(std::count(dialogs_.begin(), dialogs_.end(), "CFileDialog"), 4) << ::testing::PrintToString(dialogs_);
}

}  // namespace
