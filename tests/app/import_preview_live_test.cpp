// The picture import dialog's preview, started as pw7 starts: 挿入 › イメージ(&I)... from the real
// menu bar; in the dialog a picture's name typed shows its preview and its size text beside the
// file list; another type empties the name but keeps the preview; a name of no file clears both;
// a larger dialog keeps the preview beside the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>

#include "exchange/import_dlg.h"
#include "output/import_preview.h"
#include "output/win_import.h"
#include "platform/profile/profile.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/wait_until.h"

namespace {

constexpr UINT kCmdInsertImage = 33002;

class ImportPreviewLive : public pwtest::StartedProgramMenus {
 protected:
  // Opens the dialog from the menu and runs the steps on it while it is shown, then cancels it.
  bool WithImportDialog(const std::function<void(CImportDlg*, QFileDialog*)>& steps) {
    modal_ = [](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QLatin1String("CImportDlg")) return std::nullopt;  // the real dialog runs
      return IDCANCEL;
    };
    bool worked = false;
    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      CImportDlg* owner = OpenImportDialog();
      if (!dialog || !owner || worked) return;
      worked = true;
      poll.stop();
      steps(owner, dialog);
      dialog->reject();
    });
    poll.start();
    const bool chosen = Choose(QStringLiteral("挿入"), kCmdInsertImage);
    // A slow run opens the dialog late: wait for it, or it stays open with nobody to close it.
    QElapsedTimer waited;
    waited.start();
    while (!worked && waited.elapsed() < 30000) Settle();
    poll.stop();
    modal_ = nullptr;
    Settle();
    return chosen && worked;
  }
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    // The name's handler runs on a zero timer; the callers wait for what it shows.
    EXPECT_TRUE(pwtest::RunPosted());
  }
  static int GreenIn(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += c.red() < 40 && c.green() > 130 && c.blue() < 40;
      }
    return n;
  }
};

TEST_F(ImportPreviewLive, APictureChosenShowsItsPreviewAndItsSizeBesideTheFileList) {
  ASSERT_TRUE(StartWithSample());
  pwprofile::DeleteProfileSection(QString::fromLatin1(kImportSection));
  QImage picture(60, 40, QImage::Format_RGB32);
  picture.fill(QColor(0, 160, 0));
  const QString png = dir_.filePath(QStringLiteral("leaf.png"));
  ASSERT_TRUE(picture.save(png, "PNG"));

  QString title, shownText, keptName, clearedText;
  bool previewShown = false, keptAfterType = false, clearedForMissing = false, besideAfterResize = false;
  int greenBefore = 0, greenAfterResize = 0;
  ASSERT_TRUE(WithImportDialog([&](CImportDlg* dlg, QFileDialog* dialog) {
    title = dialog->windowTitle();
    QComboBox* types = dlg->TypeCombo();
    QLineEdit* name = dlg->FileNameEdit();
    auto* feedback = qobject_cast<QLabel*>(dlg->Control(kImportFeedbackText));
    ASSERT_TRUE(types && name && feedback);
    // The all-files type, by keys, then the picture's name typed.
    types->setFocus();
    // A list that does not take the keys fails the test rather than hanging it.
    for (int k = 0; k < 2 * types->count() && types->currentIndex() + 1 < types->count(); ++k)
      QTest::keyClick(types, Qt::Key_Down);
    EXPECT_EQ(types->currentIndex() + 1, types->count()) << "the last type, by keys";
    EXPECT_TRUE(pwtest::RunPosted());  // the type change runs on a zero timer
    const int allFiles = types->count();
    Type(name, png);
    previewShown = QTest::qWaitFor([&] { return GetPreviewFormat() == allFiles && !feedback->text().isEmpty(); }, 30000);
    shownText = feedback->text();
    EXPECT_TRUE(pwtest::RunPosted());  // what the preview posted runs before its picture is taken
    const QRect area = dlg->PreviewRectInDialog();
    const QImage shot = dialog->grab().toImage();
    greenBefore = GreenIn(shot, area);
    const QByteArray shots = qgetenv("PW_LIVE_SHOTS");
    if (!shots.isEmpty()) {
      shot.save(QString::fromUtf8(shots + "/i238-import-preview.png"));
      // Held a moment, for a capture of the whole screen as well.
      QTest::qWait(1500);  // nothing is read after it
    }

    // Another type than the preview's: the name goes, the preview stays.
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Up);
    EXPECT_TRUE(pwtest::RunPosted());  // the type change runs on a zero timer
    keptName = name->text();
    keptAfterType = dlg->importer()->previewImage() != nullptr && GetPreviewFormat() == allFiles;

    // The name of no file: preview and description go.
    Type(name, dir_.filePath(QStringLiteral("none.png")));
    clearedForMissing = QTest::qWaitFor([&] { return GetPreviewFormat() == 0 && feedback->text().isEmpty(); }, 30000);
    clearedText = feedback->text();

    // The picture again, then a larger dialog: the preview follows, beside the file list.
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Down);
    EXPECT_TRUE(pwtest::RunPosted());  // the type change runs on a zero timer
    Type(name, png);
    EXPECT_TRUE(QTest::qWaitFor([&] { return GetPreviewFormat() == allFiles; }, 30000));
    dialog->resize(dialog->width() + 200, dialog->height() + 120);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg->PreviewRectInDialog().bottom() - area.bottom() == 120; }, 30000));
    const QRect moved = dlg->PreviewRectInDialog();
    auto* list = dialog->findChild<QWidget*>(QStringLiteral("splitter"));
    const QRect listRect(list->mapTo(dialog, QPoint(0, 0)), list->size());
    besideAfterResize = moved.top() > listRect.bottom() && moved.left() >= listRect.left() &&
                        moved.bottom() < dialog->height() && moved.bottom() - area.bottom() == 120 &&
                        moved.width() > area.width();
    greenAfterResize = GreenIn(dialog->grab().toImage(), moved);
  }));
  EXPECT_EQ(title, QStringLiteral("イメージの挿入"));
  EXPECT_TRUE(previewShown);
  EXPECT_TRUE(shownText.contains(QStringLiteral("イメージのサイズ :\t60 x 40"))) << shownText.toStdString();
  EXPECT_TRUE(shownText.contains(QStringLiteral("バイト"))) << shownText.toStdString();
  // The picture is stretched over the preview's area.
  EXPECT_GT(greenBefore, 2000);
  EXPECT_TRUE(keptName.isEmpty()) << keptName.toStdString();
  EXPECT_TRUE(keptAfterType);
  EXPECT_TRUE(clearedForMissing) << clearedText.toStdString();
  EXPECT_TRUE(besideAfterResize);
  EXPECT_GT(greenAfterResize, greenBefore);
  EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
}

}  // namespace
