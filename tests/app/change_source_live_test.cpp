// The change-source dialog of a cell link over the started program's main window, worked with
// real typing: Qt's file dialog with the item row, the retry question, and the old link kept.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include "platform/ole/link_moniker.h"
#include "tests/app/started_program_menus.h"
#include "ui/dialogs/change_source_dlg.h"

namespace {

using Names = std::vector<std::optional<QString>>;

class ChangeSourceLive : public pwtest::StartedProgramMenus {};

TEST_F(ChangeSourceLive, ItemRowTypedNameAsksAndNoKeepsTheLink) {
  ASSERT_TRUE(StartWithSample());
  QFile(dir_.filePath(QStringLiteral("other.xls"))).open(QIODevice::WriteOnly);
  modal_ = [](const pwui::ModalRequest&) -> std::optional<int> { return std::nullopt; };
  boxAnswer_ = IDYES;
  auto moniker = pwole::LinkMoniker::Composite(
      Names{dir_.path() + QStringLiteral("\\book.xls"), QStringLiteral("!Sheet1!R1C1:R4C3")});
  const pwole::LinkMoniker* old = moniker.get();
  CPWChangeSourceDialog dialog(Main(), &moniker);
  ASSERT_TRUE(dialog.IsReady());
  int rounds = 0;
  QString itemShown;
  std::function<void()> work = [&] {
    auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!fd || !fd->isVisible()) {
      QTimer::singleShot(30, work);
      return;
    }
    auto* item = fd->findChild<QLineEdit*>(QStringLiteral("2181"));
    auto* name = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(item && name);
    if (rounds == 0) {
      itemShown = item->text();
      item->setFocus();
      item->selectAll();
      QTest::keyClicks(item, QStringLiteral("!Sheet2!R1C1:R9C2"));
      if (const QByteArray shot = qgetenv("PW_SHOT"); !shot.isEmpty()) {
        QTest::qWait(100);  // for a person to look at the screen; nothing reads state after it
        fd->screen()->grabWindow(0).save(QString::fromLocal8Bit(shot));
      }
      name->setFocus();
      name->selectAll();
      QTest::keyClicks(name, QStringLiteral("other.xls"));
    }
    ++rounds;
    // Yes the first time keeps the dialog for another choice, No the second closes it.
    boxAnswer_ = rounds == 1 ? IDYES : IDNO;
    QTest::keyClick(name, Qt::Key_Return);
    if (rounds == 1) QTimer::singleShot(50, work);
  };
  QTimer::singleShot(50, work);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(itemShown, QStringLiteral("!Sheet1!R1C1:R4C3"));
  EXPECT_EQ(dialog.ItemText(), QStringLiteral("!Sheet2!R1C1:R9C2"));
  EXPECT_EQ(dialog.FileText(), dir_.filePath(QStringLiteral("other.xls")));
  const std::string asked = (QStringLiteral("ファイル ") + dir_.filePath(QStringLiteral("other.xls")) +
                             QStringLiteral(" のセルと直接リンクできません。\n\nもう一度やり直しますか?\n"))
                                .toStdString();
  EXPECT_EQ(std::count(boxes_.begin(), boxes_.end(), asked), 2);
  EXPECT_EQ(moniker.get(), old);
}

}  // namespace
