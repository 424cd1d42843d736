// The message box with its "do not show again" check box: the band's geometry over measured
// sizes, the box shown with real clicks on its check box and buttons, and the separator's pixels.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "app/nb_message_box.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/metrics.h"
#include "tests/support/wait_until.h"

namespace {

constexpr NbBoxMetrics kMetrics{23, 2, 2};

TEST(NbMessageBoxLayout, NarrowMessagesWidenToTheCaptionAndTallFontsKeepTheRow) {
  struct Case {
    int boxWidth;
    QSize text;
    int width;      // the new window width
    int shift;      // how far the buttons moved right
    int row, band;
  } cases[] = {
      {150, {200, 12}, 237, 43, 12, 25},  // 200 + 2 x 2 + 33 = 237; (237 - 150) / 2 rounds down
      {300, {200, 12}, 300, 0, 12, 25},   // wide enough already
      {236, {200, 20}, 237, 0, 13, 26},   // one pixel short: half of it is nothing
      {150, {10, 20}, 150, 0, 13, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxWidth);
    const QRect window(100, 50, c.boxWidth, 120);
    const std::vector<QRect> buttons{QRect(40, 60, 75, 23)};
    const NbBoxLayout out = LayoutNbMessageBox(window, buttons, c.text, kMetrics);
    EXPECT_EQ(out.window.width(), c.width);
    EXPECT_EQ(out.buttons[0], buttons[0].translated(c.shift, 0));
    EXPECT_EQ(out.row, c.row);
    EXPECT_EQ(out.band, c.band);
    // Moved by the frame, raised by half the band and made the band taller, less the 7 raised.
    EXPECT_EQ(out.window.left(), 100 - 2);
    EXPECT_EQ(out.window.top(), 50 - 25 - c.band / 2);
    EXPECT_EQ(out.window.height(), 120 - 7 + c.band);
    const int h = 120 - 7 - 25;
    EXPECT_EQ(out.separator, QRect(-1, h, c.width + 1, 3));
    EXPECT_EQ(out.checkBox, QRect(7, h + 6, c.width - 7, c.row));
  }
}

class NbMessageBoxShown : public ::testing::Test {
 protected:
  // Shows the box; steps click in it while it is up; the hook's own answer is Cancel.
  int Show(CnbMessageBox& box, const QString& text, UINT type, const std::function<void(CnbMessageBox*)>& steps) {
    auto previous = pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CnbMessageBox")) return std::nullopt;
      auto* shown = static_cast<CnbMessageBox*>(r.dialog);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(shown->GetDialog(), pwtest::kLiveDeadlineMs));
      steps(shown);
      return IDCANCEL;
    });
    const int answer = box.DoMessageBox(text, type);
    pwui::SetModalHook(previous);
    return answer;
  }
};

TEST_F(NbMessageBoxShown, TwoClicksLeaveTheStateAndTheButtonPressedIsTheAnswer) {
  for (const BOOL initial : {FALSE, TRUE}) {
    SCOPED_TRACE(initial);
    CnbMessageBox box;
    box.SetDontShowAgain(initial);
    const int answer = Show(box, QStringLiteral("保存しますか?"), MB_YESNO | MB_ICONQUESTION, [&](CnbMessageBox* b) {
      QCheckBox* check = b->GetCheckBox();
      ASSERT_TRUE(check);
      EXPECT_EQ(check->text(), QStringLiteral("今後表示はしない"));
      EXPECT_EQ(check->isChecked(), initial != 0);
      QTest::mouseClick(check, Qt::LeftButton);
      EXPECT_EQ(check->isChecked(), initial == 0);
      EXPECT_EQ(b->GetDontShowAgain(), initial == 0);
      QTest::mouseClick(check, Qt::LeftButton);
      EXPECT_EQ(check->isChecked(), initial != 0);
      QTest::mouseClick(b->GetButton(IDNO), Qt::LeftButton);
    });
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(box.GetDontShowAgain(), initial);
  }
}

TEST_F(NbMessageBoxShown, OneClickIsReadAfterTheBoxClosedAndANarrowMessageWidensTheBox) {
  CnbMessageBox::SetCheckBoxText(QStringLiteral("今後表示はしない、このメッセージはもう出さない"));
  CnbMessageBox box;  // the string table's caption replaces the one set
  ASSERT_EQ(CnbMessageBox::CheckBoxText(), QStringLiteral("今後表示はしない"));
  CnbMessageBox::SetCheckBoxText(QStringLiteral("今後表示はしない、このメッセージはもう出さない"));
  int width = 0, checkRight = 0, needed = 0;
  const int answer = Show(box, QStringLiteral("OK?"), MB_OK, [&](CnbMessageBox* b) {
    QTest::mouseClick(b->GetCheckBox(), Qt::LeftButton);
    width = b->GetDialog()->width();
    needed = QFontMetrics(b->GetCheckBox()->font()).horizontalAdvance(CnbMessageBox::CheckBoxText()) + 33;
    checkRight = b->GetCheckBox()->geometry().right();
    const QRect ok = b->GetButton(IDOK)->geometry();
    EXPECT_GE(ok.left(), 12);
    EXPECT_LE(ok.right(), width);
    const QByteArray folder = qgetenv("PW_LIVE_SHOTS");
    if (!folder.isEmpty()) b->GetDialog()->grab().save(QString::fromUtf8(folder + "/nb_message_box.png"));
    QTest::mouseClick(b->GetButton(IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_TRUE(box.GetDontShowAgain());
  // The client is the caption + 33 wide: the window's 2 x SM_CXEDGE is the frame.
  EXPECT_EQ(width, needed);
  EXPECT_EQ(width, box.GetLayout().window.width() - 2 * pwscreen::GetSystemMetrics(SM_CXEDGE));
  EXPECT_EQ(checkRight, box.GetLayout().checkBox.right());
  CnbMessageBox::LoadCheckBoxText(kStrDontShowAgain);
}

TEST(NbSeparator, TwoLinesShadowThenHighlightVerticalWhenTall) {
  const COLORREF s = pwscreen::GetSysColor(COLOR_BTNSHADOW), h = pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT);
  const QRgb shadow = qRgb(int(s & 0xFF), int((s >> 8) & 0xFF), int((s >> 16) & 0xFF));
  const QRgb highlight = qRgb(int(h & 0xFF), int((h >> 8) & 0xFF), int((h >> 16) & 0xFF));
  ASSERT_NE(shadow, highlight);
  struct Case {
    QSize size;
    QPoint first, last, step;  // the shadow line's ends; step to the highlight line
  } cases[] = {
      {{40, 3}, {2, 1}, {37, 1}, {0, 1}},
      {{3, 40}, {1, 2}, {1, 37}, {1, 0}},
      {{10, 10}, {2, 4}, {7, 4}, {0, 1}},  // square is horizontal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.width());
    QImage image(c.size, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
      QPainter painter(&image);
      PaintSeparatorLine(painter, QRect(QPoint(0, 0), c.size));
    }
    EXPECT_EQ(image.pixel(c.first), shadow);
    EXPECT_EQ(image.pixel(c.last), shadow);
    EXPECT_EQ(image.pixel(c.first + c.step), highlight);
    EXPECT_EQ(image.pixel(c.last + c.step), highlight);
    const QPoint beyond = c.last + (c.step.x() ? QPoint(0, 1) : QPoint(1, 0));
    EXPECT_EQ(image.pixel(beyond), qRgb(0, 0, 0)) << "the margin of 2 stays clear";
    EXPECT_EQ(image.pixel(c.first - (c.step.x() ? QPoint(0, 1) : QPoint(1, 0))), qRgb(0, 0, 0));
  }
}

}  // namespace
