#include "ui/layout/lyt_add_replace.h"

#include <gtest/gtest.h>

#include <functional>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "app/program_install.h"
#include "platform/mfc/dialog_template.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/layout/lyt_blank.h"
#include "ui/layout/lyt_stream.h"

namespace {

// Runs the installed chooser and acts on the shown dialog with real input; answers its result.
int AskWith(const std::function<void(CDialog*)>& act) {
  bool ran = false;
  pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
    if (request.resourceId != int(kLytAddReplaceTemplate)) return std::nullopt;
    ran = true;
    auto* dialog = static_cast<CDialog*>(request.dialog);
    QWidget* w = dialog->GetSafeWidget();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("追加/置換"));
    act(dialog);
    return -99;  // stands only when the input did not end the dialog
  });
  LytAddReplaceChooser chooser = SetLytAddReplaceChooser(nullptr);
  SetLytAddReplaceChooser(chooser);
  const int answer = chooser ? chooser(QStringLiteral("Title")) : -1;
  pwui::SetModalHook(nullptr);
  EXPECT_TRUE(ran);
  return answer;
}

void Click(CDialog* dialog, int id) {
  auto* b = qobject_cast<QPushButton*>(dialog->GetDlgItem(id));
  ASSERT_NE(b, nullptr) << id;
  QTest::mouseClick(b, Qt::LeftButton);
}

TEST(LytAddReplace, StartUpInstallsTheQuestionAsTheReadersChooser) {
  SetLytAddReplaceChooser(nullptr);
  InstallProgramProcedures();
  EXPECT_EQ(SetLytAddReplaceChooser(nullptr), &AskLytAddReplace);
  SetLytAddReplaceChooser(&AskLytAddReplace);
}

TEST(LytAddReplace, RealClicksAnswerAddReplaceAndCancel) {
  InstallProgramProcedures();
  struct Case {
    int button;
    int answer;
  } cases[] = {{kLytAddReplaceAdd, 6}, {kLytAddReplaceReplace, 7}, {IDCANCEL, IDCANCEL}};
  for (const Case& c : cases) EXPECT_EQ(AskWith([&](CDialog* d) { Click(d, c.button); }), c.answer) << c.button;
}

TEST(LytAddReplace, CloseBoxAndEscapeCountAsCancel) {
  InstallProgramProcedures();
  EXPECT_EQ(AskWith([](CDialog* d) { d->GetSafeWidget()->close(); }), IDCANCEL);
  EXPECT_EQ(AskWith([](CDialog* d) { QTest::keyClick(d->GetSafeWidget(), Qt::Key_Escape); }), IDCANCEL);
}

TEST(LytAddReplace, AddIsTheDefaultButton) {
  InstallProgramProcedures();
  EXPECT_EQ(AskWith([](CDialog* d) {
              auto* add = qobject_cast<QPushButton*>(d->GetDlgItem(kLytAddReplaceAdd));
              ASSERT_NE(add, nullptr);
              EXPECT_TRUE(add->isDefault());
              Click(d, kLytAddReplaceAdd);
            }),
            6);
}

// The style-set icon stands at the template's top right, at the icon's own size, and is drawn in
// the dialog's picture there: its blue panel shows where the template puts it.
TEST(LytAddReplace, ShowsTheStyleSetIconAtItsPlace) {
  InstallProgramProcedures();
  EXPECT_EQ(AskWith([](CDialog* d) {
              QWidget* w = d->GetSafeWidget();
              QLabel* icon = nullptr;
              for (QLabel* label : w->findChildren<QLabel*>())
                if (label->property("pwIconResource").toInt() == 4189) icon = label;
              ASSERT_NE(icon, nullptr) << "no icon in the question";
              EXPECT_TRUE(icon->isVisible());
              EXPECT_EQ(icon->geometry(), QRect(MapDialogRect(QRect(191, 7, 20, 20)).topLeft(), QSize(32, 32)));
              const QImage shot = w->grab().toImage();
              // With PW_SHOTS naming a folder, the question's picture is kept there.
              if (const QString out = qEnvironmentVariable("PW_SHOTS"); !out.isEmpty())
                shot.save(out + QStringLiteral("/add_replace.png"));
              int blue = 0;
              for (int y = icon->y(); y < icon->y() + 32; ++y)
                for (int x = icon->x(); x < icon->x() + 32; ++x) {
                  const QColor c = shot.pixelColor(x, y);
                  blue += c.blue() > 150 && c.red() < 100;
                }
              EXPECT_GT(blue, 20) << "the icon is not drawn";
              Click(d, IDCANCEL);
            }),
            IDCANCEL);
}

// Rows of the painted text: the first dark-red row and how many rows hold dark red.
std::pair<int, int> TextRows(CLytBlankView& view, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  view.OnDraw(&p, width, height);
  p.end();
  int first = -1, rows = 0;
  for (int y = 0; y < height; ++y) {
    bool red = false;
    for (int x = 0; x < width && !red; ++x) {
      const QColor c = image.pixelColor(x, y);
      red = c.red() > c.green() + 40 && c.red() > c.blue() + 40;
    }
    if (red) {
      if (first < 0) first = y;
      ++rows;
    }
  }
  return {first, rows};
}

TEST(LytBlankView, TextStartsAQuarterDownAndWrapsWhenNarrow) {
  InstallProgramProcedures();
  CLytBlankView view;
  view.OnInitialUpdate();
  EXPECT_EQ(view.m_strText, QString::fromUtf8("レイアウトを見るには、文書を開いてください。"));
  const auto [wideFirst, wideRows] = TextRows(view, 900, 400);
  const auto [narrowFirst, narrowRows] = TextRows(view, 60, 400);
  EXPECT_GE(wideFirst, 100);
  EXPECT_LT(wideFirst, 130);
  EXPECT_GE(narrowFirst, 100);
  EXPECT_GT(narrowRows, 3 * wideRows);
}

TEST(LytBlankDoc, FindsItsBlankViewAmongItsViews) {
  CLytBlankDoc doc;
  EXPECT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.FindBlankView(), nullptr);
  CLytBlankView view;
  doc.AddView(&view);
  EXPECT_EQ(doc.FindBlankView(), &view);
  doc.RemoveView(&view);
}

}  // namespace
