// The stored link's split and the change-source dialog, answered by hooks and run as Qt's own
// file dialog with real typing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/ole/link_moniker.h"
#include "platform/ole/ole_client_item.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/dialogs/change_source_dlg.h"

using namespace Qt::StringLiterals;

namespace {

using pwole::LinkMoniker;
using Names = std::vector<std::optional<QString>>;

// A result of 1 means a file part was found, 0 that none was, with both outputs then empty. The
// file part ends at the first component carrying the extension, and everything nameable after it
// is joined into the item.
TEST(SplitLinkMonikerTest, FilePartThenItemPart) {
  struct Case {
    const char* what;
    std::unique_ptr<LinkMoniker> moniker;
    // When left empty, the split goes by .xls in either letter case: Book.XLS ends the file part,
    // while book.csv does not and so pulls "!x" into the file.
    QString extension;
    int result;
    QString file, item;
  };
  Case cases[] = {
      {"file then item", LinkMoniker::Composite(Names{u"C:\\data\\Book.XLS"_s, u"!Sheet1!R1C1:R3C2"_s}), {}, 1,
       u"C:\\data\\Book.XLS"_s, u"!Sheet1!R1C1:R3C2"_s},
      {"items after the file join", LinkMoniker::Composite(Names{u"C:\\a.xls"_s, u"!S"_s, u"!R1C1"_s}), {}, 1,
       u"C:\\a.xls"_s, u"!S!R1C1"_s},
      {"file component alone", LinkMoniker::Composite(Names{u"D:\\b.xls"_s}), {}, 1, u"D:\\b.xls"_s, {}},
      {"no component with the extension: all file",
       LinkMoniker::Composite(Names{u"C:\\dir\\"_s, u"book.csv"_s, u"!x"_s}), {}, 1,
       u"C:\\dir\\book.csv!x"_s, {}},
      {"another extension asked", LinkMoniker::Composite(Names{u"C:\\b.wks"_s, u"!A1"_s}), u".WKS"_s, 1,
       u"C:\\b.wks"_s, u"!A1"_s},
      {"simple moniker", LinkMoniker::Simple(u"C:\\c.xls!A1"_s), {}, 1, u"C:\\c.xls!A1"_s, {}},
      {"unnameable component stops the names", LinkMoniker::Composite(Names{u"C:\\a.xls"_s, std::nullopt, u"!z"_s}),
       {}, 1, u"C:\\a.xls"_s, {}},
      {"unnameable first component", LinkMoniker::Composite(Names{std::nullopt, u"!z"_s}), {}, 0, {}, {}},
      {"unnameable simple moniker", LinkMoniker::Simple(std::nullopt), {}, 0, {}, {}},
  };
  // By reference, since a row owns its moniker through a unique_ptr and cannot be copied.
  for (Case& c : cases) {
    // Both outputs start filled, so a row that expects an empty part also proves that the call
    // clears stale text.
    QString file = u"old"_s, item = u"old"_s;
    EXPECT_EQ(pwole::SplitLinkMoniker(c.moniker.get(), &file, &item, c.extension), c.result) << c.what;
    EXPECT_EQ(file, c.file) << c.what;
    EXPECT_EQ(item, c.item) << c.what;
  }
  QString file = u"x"_s, item = u"y"_s;
  EXPECT_EQ(pwole::SplitLinkMoniker(nullptr, &file, &item), 0);
  EXPECT_TRUE(file.isEmpty() && item.isEmpty());
}

TEST(LinkMonikerTest, ParsedDisplayNameComesBackAndBindingIsUnavailable) {
  // Starts at neither success nor failure, so the check for S_OK shows that Parse wrote it.
  int32_t status = 1;
  auto m = LinkMoniker::Parse(u"/d/a.xls!S!R1C1"_s, &status);
  ASSERT_TRUE(m);
  EXPECT_EQ(status, pwole::S_OK);
  EXPECT_EQ(m->Components().size(), 3u);
  EXPECT_EQ(m->DisplayName().value_or(QString()), u"/d/a.xls!S!R1C1"_s);
  // A text that begins with an item has no file to start from, so Parse gives null and a negative
  // status.
  EXPECT_FALSE(LinkMoniker::Parse(u"!only item"_s, &status));
  EXPECT_LT(status, 0);
  // This holds only while no binder is set, which is why the fixture below clears its binder after
  // each test.
  EXPECT_EQ(pwole::BindLinkMoniker(*m), pwole::MK_E_UNAVAILABLE);
}

// Runs the dialog without a user: each showing takes the next name from answers_, and each
// question gets boxAnswer_.
class ChangeSourceDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    oldModal_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != u"CFileDialog") return std::nullopt;
      // The name check above is what this cast rests on: in these tests the only dialog shown
      // under that name is this class.
      auto* dialog = static_cast<CPWChangeSourceDialog*>(r.dialog);
      ++shown_;
      if (answers_.empty()) return std::nullopt;
      const QString name = answers_.front();
      answers_.erase(answers_.begin());
      if (name.isEmpty()) return IDCANCEL;
      // Set before IDOK is returned, because the dialog builds the new link from m_fileName once
      // it is accepted.
      dialog->m_fileName = name;
      return IDOK;
    });
    oldBox_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      questions_.push_back(r.text);
      EXPECT_EQ(r.type, UINT(MB_YESNO | MB_ICONQUESTION));
      return boxAnswer_;
    });
  }
  void TearDown() override {
    pwui::SetModalHook(oldModal_);
    pwui::SetMessageBoxHook(oldBox_);
    // A binder left in place would also serve later tests, and those that count on a failing bind
    // would then link.
    pwole::SetLinkBinder(nullptr);
  }

  QTemporaryDir dir_;
  pwui::ModalHook oldModal_;
  pwui::MessageBoxHook oldBox_;
  // Used up from the front, one for each showing, so a test that retries needs one name more than
  // it has retries.
  std::vector<QString> answers_;
  std::vector<QString> questions_;
  int shown_ = 0;
  // No by default, so a failed link ends DoModal after one question instead of showing the dialog
  // again.
  int boxAnswer_ = IDNO;
};

TEST_F(ChangeSourceDialogTest, ProposesTheOldFileAndItsFolder) {
  const QString folder = dir_.path();
  struct Case {
    QString file;
    QString name, directory, initialDir;
  };
  const Case cases[] = {
      // Without a backslash the whole file part is the folder.
      {folder, {}, folder, folder},
      {u"C:\\Data\\Book1.xls"_s, u"Book1.xls"_s, u"C:\\Data"_s, {}},
      // A folder that does not exist here, or a relative one, is not opened.
      {u"data\\Book1.xls"_s, u"Book1.xls"_s, u"data"_s, {}},
      // A name steering out of the folder keeps only its last part.
      {folder + u"\\../../etc/passwd"_s, u"passwd"_s, folder, folder},
      {u"C:\\x\\.."_s, {}, u"C:\\x"_s, {}},
  };
  for (const Case& c : cases) {
    auto moniker = LinkMoniker::Composite(Names{c.file});
    CPWChangeSourceDialog dialog(nullptr, &moniker);
    ASSERT_TRUE(dialog.IsReady()) << c.file.toStdString();
    // The name is what follows the backslash, cut to its last part: "../../etc/passwd" leaves
    // "passwd", and ".." leaves nothing.
    EXPECT_EQ(dialog.m_fileName, c.name) << c.file.toStdString();
    EXPECT_EQ(dialog.DirectoryText(), c.directory) << c.file.toStdString();
    EXPECT_EQ(dialog.m_initialDir, c.initialDir) << c.file.toStdString();
    EXPECT_EQ(dialog.m_title, u"セルのリンクソースの検索"_s);
    EXPECT_EQ(dialog.m_defaultExt, u"xls"_s);
    ASSERT_EQ(dialog.m_filters.size(), 2u);
    EXPECT_EQ(dialog.m_filters[0].pattern, u"*.xls"_s);
    EXPECT_EQ(dialog.m_filters[1].pattern, u"*.*"_s);
  }
}

TEST_F(ChangeSourceDialogTest, NotReadyGivesCancelUnseen) {
  std::unique_ptr<LinkMoniker> none;
  std::unique_ptr<LinkMoniker> unnamed = LinkMoniker::Simple(std::nullopt);
  // The cast gives the list one element type; a bare nullptr beside the two addresses would not
  // let it be deduced.
  for (std::unique_ptr<LinkMoniker>* m : {static_cast<std::unique_ptr<LinkMoniker>*>(nullptr), &none, &unnamed}) {
    CPWChangeSourceDialog dialog(nullptr, m);
    EXPECT_FALSE(dialog.IsReady());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  // Counted over all three cases: Cancel came back without the modal hook ever being asked.
  EXPECT_EQ(shown_, 0);
}

TEST_F(ChangeSourceDialogTest, FailedLinkAsksAndNoLeavesTheMoniker) {
  auto moniker = LinkMoniker::Composite(Names{u"C:\\d\\old.xls"_s, u"!Sheet1"_s});
  // Kept as a raw pointer to compare identity: after No the caller must still hold the same
  // object, not an equal copy.
  const LinkMoniker* old = moniker.get();
  CPWChangeSourceDialog dialog(nullptr, &moniker);
  // 100% in the path is text, not a format.
  answers_ = {dir_.filePath(u"new 100%s.xls"_s)};
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(moniker.get(), old);
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0], u"ファイル "_s + dir_.filePath(u"new 100%s.xls"_s) +
                               u" のセルと直接リンクできません。\n\nもう一度やり直しますか?\n"_s);
  EXPECT_FALSE(dialog.IsLinked());
}

TEST_F(ChangeSourceDialogTest, YesRetriesAndALinkReplacesTheMoniker) {
  // Static so that the binder can use them without a capture. They outlive the test, hence the
  // reset of the counter before use.
  static QString bound;
  static int binds = 0;
  binds = 0;
  pwole::SetLinkBinder([](const LinkMoniker& m) -> int32_t {
    ++binds;
    bound = m.DisplayName().value_or(QString());
    // The first bind fails and the second succeeds, so Yes to the single question leads to a
    // second showing and then to OK.
    return binds == 1 ? pwole::MK_E_CANTOPENFILE : pwole::S_OK;
  });
  boxAnswer_ = IDYES;
  auto moniker = LinkMoniker::Composite(Names{u"C:\\d\\old.xls"_s, u"!Sheet1!R1C1"_s});
  CPWChangeSourceDialog dialog(nullptr, &moniker);
  EXPECT_EQ(dialog.ItemText(), u"!Sheet1!R1C1"_s);
  answers_ = {u"/d/first.xls"_s, u"/d/second.xls"_s};
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(shown_, 2);
  EXPECT_EQ(questions_.size(), 1u);
  // Only the file changes: the item split from the old link is joined to the newly chosen name.
  EXPECT_EQ(bound, u"/d/second.xls!Sheet1!R1C1"_s);
  ASSERT_TRUE(moniker);
  EXPECT_EQ(moniker->DisplayName().value_or(QString()), u"/d/second.xls!Sheet1!R1C1"_s);
}

TEST_F(ChangeSourceDialogTest, AnEmptyItemLinksTheFileAndTooLongANameCannotLink) {
  static QString bound;
  bound.clear();
  pwole::SetLinkBinder([](const LinkMoniker& m) -> int32_t {
    bound = m.DisplayName().value_or(QString());
    return pwole::S_OK;
  });
  auto moniker = LinkMoniker::Composite(Names{u"C:\\d\\old.xls"_s, u"!S"_s});
  {
    CPWChangeSourceDialog dialog(nullptr, &moniker);
    dialog.SetItemText(QString());
    answers_ = {u"/d/plain.xls"_s};
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(bound, u"/d/plain.xls"_s);
    // With no item there is nothing to join, so the caller receives a simple moniker of the file
    // alone.
    EXPECT_FALSE(moniker->IsComposite());
  }
  bound.clear();
  auto again = LinkMoniker::Composite(Names{u"C:\\d\\old.xls"_s, u"!S"_s});
  CPWChangeSourceDialog dialog(nullptr, &again);
  // The slash makes this one character longer than kMaxDisplayName, even before the item "!S" is
  // added.
  const QString longPath = u"/"_s + QString(CPWChangeSourceDialog::kMaxDisplayName, u'a');
  answers_ = {longPath};
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The binder would have stored a name here, so an empty text shows that the link failed before
  // binding.
  EXPECT_TRUE(bound.isEmpty());
  EXPECT_EQ(questions_.size(), 1u);
}

// Qt's dialog itself: the item row under the type row shows the old item; typing a name and
// Enter asks the question, and No closes with Cancel.
TEST_F(ChangeSourceDialogTest, RealDialogShowsTheItemRowAndAsks) {
  // Only the modal hook goes, so Qt's dialog really opens; the message box hook stays and answers
  // No.
  pwui::SetModalHook(nullptr);
  QFile(dir_.filePath(u"book.xls"_s)).open(QIODevice::WriteOnly);
  auto moniker = LinkMoniker::Composite(Names{dir_.path() + u"\\old.xls"_s, u"!Sheet1!R1C1:R2C2"_s});
  const LinkMoniker* old = moniker.get();
  CPWChangeSourceDialog dialog(nullptr, &moniker);
  QString itemShown, titleShown, folderShown;
  bool itemBelowType = false;
  // Queued before DoModal, which blocks in its own event loop; the timer fires inside that loop.
  // What it reads is copied to locals and checked after the dialog has closed.
  QTimer::singleShot(50, [&] {
    auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(fd);
    titleShown = fd->windowTitle();
    folderShown = fd->directory().absolutePath();
    auto* edit = fd->findChild<QLineEdit*>(u"2181"_s);
    ASSERT_TRUE(edit);
    itemShown = edit->text();
    auto* nameEdit = fd->findChild<QLineEdit*>(u"fileNameEdit"_s);
    ASSERT_TRUE(nameEdit);
    QWidget* typeCombo = fd->findChild<QWidget*>(u"fileTypeCombo"_s);
    // Both positions are mapped to the dialog, since y values relative to different parents could
    // not be compared.
    itemBelowType = typeCombo && edit->mapTo(fd, QPoint()).y() > typeCombo->mapTo(fd, QPoint()).y();
    // Clears the proposed old name first, or the typed keys would be added to it.
    nameEdit->clear();
    QTest::keyClicks(nameEdit, u"book.xls"_s);
    QTest::keyClick(nameEdit, Qt::Key_Return);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(titleShown, u"セルのリンクソースの検索"_s);
  // Compared as QDir, so two spellings of the same folder count as equal.
  EXPECT_EQ(QDir(folderShown), QDir(dir_.path()));
  EXPECT_EQ(itemShown, u"!Sheet1!R1C1:R2C2"_s);
  EXPECT_TRUE(itemBelowType);
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_TRUE(questions_[0].contains(dir_.filePath(u"book.xls"_s)));
  EXPECT_EQ(moniker.get(), old);
}

}  // namespace
