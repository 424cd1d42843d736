// The folder the file dialogs open in when the caller gives none.
#include "platform/mfc/file_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/uisink/uisink.h"

namespace {

// A home of its own with or without a documents folder, and a working folder elsewhere, so that
// an answer that falls back on the working folder shows.
class FileDialogFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid() && work_.isValid() && other_.isValid());
    oldHome_ = qgetenv("HOME");
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    oldCurrent_ = QDir::currentPath();
    qputenv("HOME", home_.path().toUtf8());
    // The configuration folder moves along with the home, so that the user's own settings cannot
    // name another documents folder.
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
    QDir::setCurrent(work_.path());
  }
  void TearDown() override {
    // The working folder is left before the temporary folders are removed, which happens when the
    // fixture's members are destroyed.
    QDir::setCurrent(oldCurrent_);
    qputenv("HOME", oldHome_);
    if (oldConfig_.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldConfig_);
  }
  QString Documents() const { return home_.path() + "/Documents"; }

  QTemporaryDir home_, work_, other_;
  QByteArray oldHome_, oldConfig_;
  QString oldCurrent_;
};

TEST_F(FileDialogFolders, NoFolderGivenOpensInTheDocumentsThenTheHomeNeverTheWorkingFolder) {
  // This has to come before mkpath, while the home has no documents folder yet.
  EXPECT_EQ(FileDialogStartFolder(QString()), home_.path()) << "no documents folder: the home";
  ASSERT_TRUE(QDir().mkpath(Documents()));
  // An existing folder is returned just as given, even with its trailing slash; one that does not
  // exist counts as none given.
  const struct {
    QString given;
    QString opens;
  } rows[] = {
      {QString(), Documents()},
      {other_.path(), other_.path()},
      {other_.path() + "/", other_.path() + "/"},
      {other_.path() + "/gone", Documents()},
  };
  for (const auto& row : rows) {
    const QString opens = FileDialogStartFolder(row.given);
    EXPECT_EQ(opens, row.opens) << row.given.toStdString();
    EXPECT_NE(QDir(opens).absolutePath(), work_.path()) << row.given.toStdString();
  }
}

TEST_F(FileDialogFolders, WithoutAFolderTheDialogOpensWhereTheProposedNameIsElseInTheDocuments) {
  ASSERT_TRUE(QDir().mkpath(Documents()));
  QString seen;
  auto previous = pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != "CFileDialog") return IDCANCEL;
    // By the time the hook runs, DoModal has put its choice into m_initialDir, so the start folder
    // can be read from there.
    seen = static_cast<CFileDialog*>(r.dialog)->m_initialDir;
    return IDCANCEL;
  });
  // A folder set by the caller wins over the folder of the proposed name and is kept even if it
  // does not exist. Without one, the name's folder is used if it exists; a bare name or a missing
  // folder leads to the documents.
  const struct {
    QString folder, name, opens;
  } rows[] = {
      {QString(), QString(), Documents()},
      {QString(), QStringLiteral("文書 1.pw7"), Documents()},
      {QString(), other_.path() + "/kept.pw7", other_.path()},
      {QString(), other_.path() + "/gone/kept.pw7", Documents()},
      {QStringLiteral("/stored/but/gone/"), QString(), QStringLiteral("/stored/but/gone/")},
      {home_.path(), other_.path() + "/kept.pw7", home_.path()},
  };
  for (const auto& row : rows) {
    CFileDialog dialog(FALSE, QString(), row.name, OFN_HIDEREADONLY);
    dialog.m_initialDir = row.folder;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(seen, row.opens) << row.folder.toStdString() << " " << row.name.toStdString();
  }
  pwui::SetModalHook(previous);
}

}  // namespace
