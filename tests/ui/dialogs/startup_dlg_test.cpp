// The start-up dialog run modally offscreen, worked with real clicks and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "app/main_frame_services_seam.h"
#include "platform/file/data_folder.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/controls/hot_track_radio.h"
#include "ui/dialogs/startup_dlg.h"

namespace {

// The section that holds the dialog's two settings, read and written by the tests and emptied
// around each of them.
const QString kPrefs = QStringLiteral("Preferences");

// Gives the dialog a temporary data folder and an empty profile, and runs a test's work while it
// is open. The helpers go through dialog_, which is set just for that time, so they may be called
// from inside the work alone.
class StartupDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    QDir(data_.path()).mkpath(QStringLiteral("Examples"));
    QDir(data_.path()).mkpath(QStringLiteral("Resources"));
    pwfile::SetDataFolder(data_.path());
    // Stored settings outlive a test, so they are deleted here as well as at the end; with nothing
    // stored, the dialog behaves as on its first run.
    pwprofile::DeleteProfileSection(kPrefs);
    pwprofile::DeleteProfileSection(QStringLiteral("Recent File List"));
    oldModal_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      ++runs_;
      dialog_ = static_cast<CDlgStartup*>(r.dialog);
      QWidget* w = dialog_->GetSafeWidget();
      // The window must be active, not merely shown, or no child would report the keyboard focus
      // that a test asks about.
      w->activateWindow();
      QApplication::setActiveWindow(w);
      EXPECT_TRUE(QTest::qWaitForWindowActive(w));
      if (work_) work_();
      // The dialog ends with this run, so a later use through the helpers must not find the old
      // pointer.
      dialog_ = nullptr;
      return IDCANCEL;  // stands only when the work did not end the dialog
    });
  }
  void TearDown() override {
    pwui::SetModalHook(oldModal_);
    // The folder setting is cleared before data_ is destroyed and its directory deleted with it.
    pwfile::SetDataFolder(QString());
    pwprofile::DeleteProfileSection(kPrefs);
    pwprofile::DeleteProfileSection(QStringLiteral("Recent File List"));
  }
  // Makes a small file below the data folder. The subfolder has to exist already; SetUp makes
  // Examples and Resources.
  void Touch(const QString& relative) {
    QFile f(data_.filePath(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  // Runs the installed runner as the main frame does.
  int Run(std::function<void()> work) {
    work_ = std::move(work);
    // -9 is neither a button's number nor the -1 for no choice, so a result that was never written
    // shows up.
    choice_ = -9;
    path_.clear();
    return RunStartupDialog(0, &choice_, &path_);
  }
  QListWidget* List() { return qobject_cast<QListWidget*>(dialog_->GetDlgItem(kStartupList)); }
  QStringList Entries() {
    QStringList out;
    for (int i = 0; i < List()->count(); ++i) out << List()->item(i)->text();
    return out;
  }
  // The item's rectangle is in the viewport's coordinates, so the viewport takes the click. The
  // row must be scrolled into view. With twice set, a single click comes first, as in a real
  // double click.
  void ClickEntry(int row, bool twice = false) {
    QListWidget* list = List();
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
  }
  void ClickOk() { QTest::mouseClick(dialog_->GetDlgItem(IDOK), Qt::LeftButton); }
  // Asks whether the item itself was hidden, whatever the state of its parents.
  bool Shown(int id) { return !dialog_->GetDlgItem(id)->isHidden(); }

  QTemporaryDir data_;
  pwui::ModalHook oldModal_;
  CDlgStartup* dialog_ = nullptr;
  std::function<void()> work_;
  int runs_ = 0;
  int choice_ = -9;
  QString path_;
};

TEST_F(StartupDialogTest, TheProgramsStartRunsThisDialog) {
  ASSERT_TRUE(StartupDialogRunnerInstalled());
  // Empty work leaves the hook's Cancel standing, and the count shows that the installed runner
  // reached this dialog exactly once.
  EXPECT_EQ(Run([] {}), IDCANCEL);
  EXPECT_EQ(runs_, 1);
}

// Without document templates the samples' extension is ".pw6".
TEST_F(StartupDialogTest, TheFirstRunListsTheSamplesWithTheFirstChosenAndOkWritesThePreferences) {
  EXPECT_EQ(StartupDocumentExtension(), QStringLiteral(".pw6"));
  // Made in reverse order and beside a text file, so the expected list shows both the sorting by
  // name and the filter on the extension.
  Touch(QStringLiteral("Examples/b.pw6"));
  Touch(QStringLiteral("Examples/a.pw6"));
  Touch(QStringLiteral("Examples/notes.txt"));
  Touch(QStringLiteral("Resources/new_document.bmp"));
  QStringList entries;
  // Both start at the opposite of what is expected, so a run that never reached the work cannot
  // pass.
  bool samplesLabel = false, openLabel = true;
  const int result = Run([&] {
    EXPECT_EQ(dialog_->GetSafeWidget()->windowTitle(), QStringLiteral("Plotwellへようこそ"));
    entries = Entries();
    samplesLabel = Shown(kStartupSamplesLabel);
    openLabel = Shown(kStartupOpenLabel);
    EXPECT_EQ(dialog_->GetList().GetCurSel(), 0);
    ClickOk();
  });
  EXPECT_EQ(result, IDOK);
  const QString a = QDir::cleanPath(data_.filePath(QStringLiteral("Examples/a.pw6")));
  const QString b = QDir::cleanPath(data_.filePath(QStringLiteral("Examples/b.pw6")));
  // The last entry's trailing space is part of its text, and the comparison is exact.
  EXPECT_EQ(entries, (QStringList{a, b, QStringLiteral("その他のファイル... ")}));
  EXPECT_TRUE(samplesLabel);
  EXPECT_FALSE(openLabel);
  EXPECT_EQ(path_, a);
  EXPECT_EQ(choice_, -1) << "no button chosen: nothing to do";
  EXPECT_EQ(pwprofile::GetProfileInt(kPrefs, QStringLiteral("Execute_Once"), 0), 1);
  // The default of 7 tells a stored 1 apart from a value that was never written.
  EXPECT_EQ(pwprofile::GetProfileInt(kPrefs, QStringLiteral("Display Startup Dialog"), 7), 1);
}

TEST_F(StartupDialogTest, LaterRunsListTheRecentDocumentsAndCancelWritesNothing) {
  // Marks the first run as done, which switches the list from samples to recent documents; the
  // sample made next must therefore stay out of it.
  pwprofile::WriteProfileInt(kPrefs, QStringLiteral("Execute_Once"), 1);
  Touch(QStringLiteral("Examples/a.pw6"));
  bool openLabel = false;
  QStringList entries;
  EXPECT_EQ(Run([&] {
              openLabel = Shown(kStartupOpenLabel);
              entries = Entries();
              // Ticks the box before cancelling, so there is a change that Cancel must drop;
              // reading back the default 7 proves nothing was stored.
              QTest::mouseClick(dialog_->GetDlgItem(kStartupDontShow), Qt::LeftButton);
              QTest::mouseClick(dialog_->GetDlgItem(IDCANCEL), Qt::LeftButton);
            }),
            IDCANCEL);
  EXPECT_TRUE(openLabel);
  EXPECT_EQ(entries, QStringList{QStringLiteral("その他のファイル... ")}) << "no recent files; samples are not listed";
  EXPECT_EQ(pwprofile::GetProfileInt(kPrefs, QStringLiteral("Display Startup Dialog"), 7), 7);
}

TEST_F(StartupDialogTest, ClickingAnEntryChoosesOpenAndADoubleClickEndsWithOk) {
  Touch(QStringLiteral("Examples/a.pw6"));
  int afterClick = -1;
  const int result = Run([&] {
    // Row 0 is the sample and row 1 the entry for other files. The click on the list must also
    // select radio button 4.
    ClickEntry(1);
    // Moves the state of the controls into m_nChoice, which would otherwise still hold its earlier
    // value.
    dialog_->UpdateData(TRUE);
    afterClick = dialog_->m_nChoice;
    EXPECT_TRUE(dialog_->GetChoiceButton(4)->isChecked());
    ClickEntry(1, true);
  });
  EXPECT_EQ(afterClick, 4);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(choice_, 4);
  // For this entry the path is the entry's own text, not the name of a file.
  EXPECT_EQ(path_, QStringLiteral("その他のファイル... ")) << "the main frame runs the open command for it";
}

TEST_F(StartupDialogTest, DoubleClickingAPictureButtonEndsWithItsChoice) {
  const int result = Run([&] {
    // No OK is pressed: if the double click did not end the dialog, the hook's Cancel would be the
    // result.
    QTest::mouseDClick(dialog_->GetChoiceButton(1), Qt::LeftButton);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(choice_, 1);
}

TEST_F(StartupDialogTest, TheChoiceKeysPickTheirButtonAndTakeTheFocus) {
  int choice = -1;
  bool focused = false;
  QString listBefore;
  const int result = Run([&] {
    // The focus starts in the list, so the test shows that the key works from there and moves the
    // focus to button 3.
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_D);
    dialog_->UpdateData(TRUE);
    choice = dialog_->m_nChoice;
    focused = dialog_->GetChoiceButton(3)->hasFocus();
    ClickOk();
  });
  EXPECT_EQ(choice, 3);
  EXPECT_TRUE(focused);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(choice_, 3);
}

// Unlike Cancel, OK stores the ticked box, as 0. Button 2 is chosen as well to show that the
// setting and the choice are passed on independently.
TEST_F(StartupDialogTest, DontShowAgainStoresZero) {
  EXPECT_EQ(Run([&] {
              QTest::mouseClick(dialog_->GetDlgItem(kStartupDontShow), Qt::LeftButton);
              QTest::mouseClick(dialog_->GetChoiceButton(2), Qt::LeftButton);
              ClickOk();
            }),
            IDOK);
  EXPECT_EQ(choice_, 2);
  EXPECT_EQ(pwprofile::GetProfileInt(kPrefs, QStringLiteral("Display Startup Dialog"), 7), 0);
}

TEST_F(StartupDialogTest, PicturesComeFromTheResourcesFolderWithTheirKeyColourAsTheFace) {
  // A 2 x 2 picture: magenta key at the first pixel, one red pixel.
  QImage image(2, 2, QImage::Format_RGB32);
  // Fills all four pixels with the key colour; the one at the top left is the pixel that names the
  // key.
  image.fill(QColor(255, 0, 255));
  image.setPixel(1, 1, qRgb(255, 0, 0));
  ASSERT_TRUE(image.save(data_.filePath(QStringLiteral("Resources/import_data.bmp")), "BMP"));
  QImage shown, missing;
  QColor face;
  // The pictures and the colour are copied out because the dialog is gone when Run returns.
  Run([&] {
    shown = dialog_->GetChoiceRadio(0)->GetImage();
    missing = dialog_->GetChoiceRadio(1)->GetImage();
    face = dialog_->GetChoiceButton(0)->palette().color(QPalette::Button);
  });
  ASSERT_EQ(shown.size(), QSize(2, 2));
  // The key pixel must come out in the button's face colour, while the red one at (1, 1) stays as
  // it was saved.
  EXPECT_EQ(QColor(shown.pixel(0, 0)), face);
  EXPECT_EQ(QColor(shown.pixel(1, 1)), QColor(255, 0, 0));
  EXPECT_TRUE(missing.isNull()) << "a missing picture leaves the button without one";
}

}  // namespace
