// The About box of the program started as pw7 starts: ヘルプ › バージョン情報 shows the picture with
// the release line over it, and a click anywhere closes it.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/about_dlg.h"
#include "core/commands.h"
#include "platform/messages/dispatch.h"
#include "platform/resources/string_table.h"
#include "tests/app/started_program_menus.h"

namespace {

using pwtest::StartedProgramMenus;

TEST(AboutBox, TheReleaseLineNamesTheVersionAndTheProgramFilesDateByTheLanguage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("pw7"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The write is buffered and may reach the disk only when f closes at the end of this block,
    // which would stamp the file with the current time. So the date is set afterwards, through a
    // second open.
    f.write("x");
  }
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2009, 3, 5), QTime(12, 0)), QFileDevice::FileModificationTime));
  }
  struct Case {
    const char* language;
    const char* version;
    // jpn puts " J" after the version and writes year/month/day; enu has no letter and writes
    // month/day/year. With an empty version the spaces on both sides of it remain, hence the two
    // before J.
    const char* line;
  } const cases[] = {
      {"jpn", "1.2.3", "Release 1.2.3 J, Build date 2009/03/05"},
      {"enu", "1.2.3", "Release 1.2.3, Build date 03/05/2009"},
      {"jpn", "", "Release  J, Build date 2009/03/05"},
  };
  for (const Case& c : cases) {
    // The hook answers id 11 with this case's language. It holds c by reference, so it must not
    // outlive the loop pass; the next pass replaces it, and the reset after the loop drops the
    // last one.
    pwresources::SetStringHook([&](int32_t id) -> std::optional<QString> {
      if (id == 11) return QString::fromLatin1(c.language);
      return std::nullopt;
    });
    EXPECT_EQ(CAboutDlg::MakeReleaseLine(QString::fromLatin1(c.version), CAboutDlg::GetBuildDateText(file)).toStdString(),
              c.line)
        << c.language << " " << c.version;
  }
  pwresources::SetStringHook(nullptr);
}

class AboutBoxLive : public StartedProgramMenus {};

TEST_F(AboutBoxLive, TheHelpMenuShowsThePictureWithTheReleaseLineAndAClickClosesIt) {
  ASSERT_TRUE(StartWithSample());
  bool pictured = false, closedByClick = false;
  QString release;
  QSize size;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CAboutDlg")) return IDCANCEL;
    auto* box = static_cast<CAboutDlg*>(r.dialog);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(box->GetSafeWidget(), 30000));
    pwtest::WaitUntil([box] { return !box->GetPicture().isNull(); });
    pictured = !box->GetPicture().isNull();
    // Text and size are read before the click, because the widget may be gone once the box closes.
    release = box->GetDlgItemText(kAboutReleaseText);
    QWidget* face = box->GetSafeWidget()->findChild<QWidget*>(QStringLiteral("aboutFace"));
    size = box->GetSafeWidget()->size();
    // Without the face no click is made, closedByClick stays false and the last check fails.
    if (face) {
      QTest::mouseClick(face, Qt::LeftButton, {}, QPoint(40, 300));
      pwtest::PumpUntil([box] { return !box->GetSafeWidget() || !box->GetSafeWidget()->isVisible(); });
      closedByClick = !box->GetSafeWidget() || !box->GetSafeWidget()->isVisible();
    }
    return IDOK;
  };
  ASSERT_TRUE(Choose(QStringLiteral("ヘルプ"), ID_APP_ABOUT));
  pwtest::PumpUntil([&] { return (dialogs_.size()) == (1u) && (dialogs_[0]) == ("CAboutDlg") && (pictured); });
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0], "CAboutDlg");
  EXPECT_TRUE(pictured) << "the program's picture resource loads";
  EXPECT_TRUE(release.startsWith(QStringLiteral("Release ") + CAboutDlg::GetProductVersionText() +
                                 QStringLiteral(" J, Build date ")))
      << release.toStdString();
  // An empty version would still pass the prefix check above, since both sides would read "Release
  // J, Build date ".
  EXPECT_FALSE(CAboutDlg::GetProductVersionText().isEmpty());
  // In dialog units with a 7 x 15 base, 442 * 7 / 4 = 773.5 rounds to 774 and 255 * 15 / 8 = 478.1
  // to 478.
  EXPECT_EQ(size, QSize(774, 478)) << "442 x 255 units";
  EXPECT_TRUE(closedByClick);
}

}  // namespace
