// The program started as pw7 starts: the data window a person hid stays hidden for the next
// document made, and one shown again is shown again, once the document is closed; a session in
// which a document was only opened leaves what was remembered as it was, and a document made
// while the data window is remembered hidden never shows it.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QRect>
#include <QScreen>
#include <QObject>
#include <QString>
#include <QWidget>

#include "app/child_frame.h"
#include "core/commands.h"
#include "document/pw_doc.h"
#include "grid/data_wind.h"
#include "platform/profile/profile.h"
#include "platform/screen/screen.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/program_restart.h"

namespace {

constexpr UINT kDataWindowCommand = 32858;

class DataWindowVisibilityLive : public pwtest::LiveProgramTest {
 protected:
  void SetUp() override {
    LiveProgramTest::SetUp();
    pwprofile::DeleteProfileSection(QString::fromLatin1(kDataWindowSection));
  }
  void TearDown() override {
    LiveProgramTest::TearDown();
    pwprofile::DeleteProfileSection(QString::fromLatin1(kDataWindowSection));
  }
  bool Shown() { return child_ && child_->IsDataWindowVisible(); }
  int Remembered() {
    return pwprofile::GetProfileInt(QString::fromLatin1(kDataWindowSection), QStringLiteral("Visible"), -1);
  }
  // ファイル › 終了, then the start again with nothing on the command line.
  bool EndAndStartAgain() { return pwtest::EndWithExitCommand(*this) && StartProgramWith(); }
  // ファイル › 閉じる on the unchanged document (no question), then the New button.
  bool CloseAndMakeAnother() {
    if (!Choose(QStringLiteral("ファイル"), ID_FILE_CLOSE)) return false;
    if (!WaitFor([&] { return DocumentCount() == 0; })) return false;
    return NewDocumentWithButton();
  }
};

TEST_F(DataWindowVisibilityLive, TheNextDocumentsDataWindowIsShownAsTheClosedOnesWas) {
  ASSERT_TRUE(StartProgramWith());
  ASSERT_TRUE(NewDocumentWithButton());
  ASSERT_TRUE(WaitFor([&] { return Shown(); })) << "a first document shows its data window";

  ASSERT_TRUE(Choose(QStringLiteral("データ"), kDataWindowCommand));
  ASSERT_TRUE(WaitFor([&] { return !Shown(); }));
  ASSERT_TRUE(CloseAndMakeAnother());
  Settle();
  EXPECT_FALSE(Shown()) << "hidden as the closed document's was";
  EXPECT_EQ(pwprofile::GetProfileInt(QString::fromLatin1(kDataWindowSection), QStringLiteral("Visible"), -1), 0);

  ASSERT_TRUE(Choose(QStringLiteral("データ"), kDataWindowCommand));
  ASSERT_TRUE(WaitFor([&] { return Shown(); }));
  ASSERT_TRUE(CloseAndMakeAnother());
  EXPECT_TRUE(WaitFor([&] { return Shown(); })) << "shown again";
}

// Every top-level window shown while it is installed.
class ShownWindows : public QObject {
 public:
  ShownWindows() { qApp->installEventFilter(this); }
  ~ShownWindows() override { qApp->removeEventFilter(this); }
  bool Saw(QWidget* w) const { return w && shown_.count(w) != 0; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show)
      if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) shown_.insert(w);
    return false;
  }

 private:
  std::set<QWidget*> shown_;
};

// Before the first start the profile holds what an earlier session left (nothing, hidden or
// shown); a session opens a document, shows nothing of its data and ends; the next start's new
// document shows its data window as that earlier session left it.
TEST_F(DataWindowVisibilityLive, ASessionThatOnlyOpenedADocumentLeavesTheRememberedVisibility) {
  struct Row {
    const char* what;
    int before;  // -1: nothing remembered
    bool shown;
  } rows[] = {{"nothing remembered", -1, true}, {"hidden", 0, false}, {"shown", 1, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    pwprofile::DeleteProfileSection(QString::fromLatin1(kDataWindowSection));
    if (row.before >= 0)
      pwprofile::WriteProfileInt(QString::fromLatin1(kDataWindowSection), QStringLiteral("Visible"), row.before);
    ASSERT_TRUE(StartWithSampleFile());
    Settle();
    ASSERT_FALSE(Shown()) << "the file keeps no data window shown";
    ASSERT_TRUE(EndAndStartAgain());
    EXPECT_EQ(Remembered(), row.before) << "the open changed what was remembered";
    ASSERT_TRUE(NewDocumentWithButton());
    Settle();
    EXPECT_EQ(Shown(), row.shown);
    pwtest::ExitProgram(app_);
  }
}

// A new document with its data shown, then a file opened in front of it: the new one waits with
// its data window hidden. The program's end asks each in turn, and the next start's document
// shows its data window.
TEST_F(DataWindowVisibilityLive, TheDataWindowOfADocumentNotActiveAtTheEndIsRememberedShown) {
  const QString path = dir_.filePath(QStringLiteral("sample.pw7"));
  pwtest::SaveSampleAsAnotherRun(path);
  ASSERT_TRUE(StartProgramWith());
  ASSERT_TRUE(NewDocumentWithButton());
  CChildFrame* first = child_;
  ASSERT_TRUE(WaitFor([&] { return Shown(); }));
  ASSERT_TRUE(ChooseWithFile(QStringLiteral("ファイル"), ID_FILE_OPEN, path));
  ASSERT_TRUE(WaitFor([&] { return DocumentCount() == 2 && TakeDocument(1); }));
  ASSERT_TRUE(WaitFor([&] { return !first->IsDataWindowVisible(); }));
  ASSERT_TRUE(EndAndStartAgain());
  EXPECT_EQ(Remembered(), 1);
  ASSERT_TRUE(NewDocumentWithButton());
  EXPECT_TRUE(WaitFor([&] { return Shown(); }));
}

// Remembered hidden: the new document's data window is made but never shown, and the new
// document's frame is the one the tools and the text bar work on.
TEST_F(DataWindowVisibilityLive, ANewDocumentWithTheDataWindowRememberedHiddenNeverShowsIt) {
  pwprofile::WriteProfileInt(QString::fromLatin1(kDataWindowSection), QStringLiteral("Visible"), 0);
  ASSERT_TRUE(StartProgramWith());
  ShownWindows shown;
  ASSERT_TRUE(NewDocumentWithButton());
  Settle();
  ASSERT_NE(child_->GetDataWindow(), nullptr);
  EXPECT_FALSE(shown.Saw(child_->GetDataWindow()->GetWidget())) << "the data window came up and went";
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Main()->GetTextTarget(), child_);
  EXPECT_FALSE(Main()->IsTextTargetDataWindow());
}

// A saved document keeps its data window: shown or hidden, and where the person put it (in the
// main window's client coordinates); a place kept beyond the screen's work area comes back on it.
TEST_F(DataWindowVisibilityLive, AReopenedDocumentsDataWindowIsShownAndPlacedAsItWasSaved) {
  ASSERT_TRUE(StartProgramWith());
  QWidget* main = Main()->GetMainWindow();
  const RECT area = pwscreen::Screen().workArea;
  const QRect work(area.left, area.top, area.right - area.left, area.bottom - area.top);
  struct Row {
    const char* what;
    bool shown;
    bool beyondWork;
  } rows[] = {{"shown", true, false}, {"hidden", false, false}, {"shown beyond the work area", true, true}};
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(NewDocumentWithButton());
    if (!Shown()) ASSERT_TRUE(Choose(QStringLiteral("データ"), kDataWindowCommand));
    ASSERT_TRUE(WaitFor([&] { return Shown(); }));
    // Where the window system puts it when the person drags its title.
    QWidget* data = child_->GetDataWindow()->GetWidget();
    const QSize size = data->size();
    const QPoint origin = main->mapToGlobal(QPoint(0, 0));
    data->move(row.beyondWork ? work.bottomRight() - QPoint(40, 30) : origin + QPoint(310, 170));
    const QPoint put = data->geometry().topLeft();
    if (!row.shown) {
      ASSERT_TRUE(Choose(QStringLiteral("データ"), kDataWindowCommand));
      ASSERT_TRUE(WaitFor([&] { return !Shown(); }));
    }

    const QString path = dir_.filePath(QStringLiteral("d%1.pw7").arg(n++));
    ASSERT_TRUE(ChooseWithFile(QStringLiteral("ファイル"), ID_FILE_SAVE_AS, path));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(path) && !doc_->IsModified(); }));
    ASSERT_TRUE(Choose(QStringLiteral("ファイル"), ID_FILE_CLOSE));
    ASSERT_TRUE(WaitFor([&] { return DocumentCount() == 0; }));
    ASSERT_TRUE(ChooseWithFile(QStringLiteral("ファイル"), ID_FILE_OPEN, path));
    ASSERT_TRUE(WaitFor([&] { return DocumentCount() == 1 && TakeDocument(0); }));
    Settle();

    EXPECT_EQ(Shown(), row.shown);
    ASSERT_NE(child_->GetDataWindow(), nullptr);
    QWidget* backData = child_->GetDataWindow()->GetWidget();
    EXPECT_EQ(backData->size(), size);
    if (row.beyondWork) {
      const QRect back = backData->geometry();
      EXPECT_TRUE(work.contains(back)) << back.x() << "," << back.y() << " " << back.width() << "x"
                                       << back.height() << " on " << work.width() << "x" << work.height();
      EXPECT_GE(backData->frameGeometry().top(), work.top()) << "its title bar on the screen";
    } else {
      EXPECT_EQ(backData->geometry().topLeft() - main->mapToGlobal(QPoint(0, 0)), put - origin);
    }
    ASSERT_TRUE(Choose(QStringLiteral("ファイル"), ID_FILE_CLOSE));
    ASSERT_TRUE(WaitFor([&] { return DocumentCount() == 0; }));
  }
}

}  // namespace
