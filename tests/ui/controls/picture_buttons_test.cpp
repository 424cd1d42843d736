// The picture radio that takes a template radio's place and the owner-drawn image button: sizes,
// the frames a person sees in each state, the mouse handed back, and the pressed shift.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/mfc/dialog.h"
#include "platform/resources/bitmap_resource.h"
#include "ui/controls/hot_track_radio.h"
#include "ui/controls/image_button.h"

namespace {

constexpr UINT kTemplate = 64981;
constexpr int kFirst = 1770, kSecond = 1779, kPush = 1042;

class PictureDialog : public CDialog {
 public:
  PictureDialog() : CDialog(kTemplate) {
    DialogTemplate t;
    t.cx = 200;
    t.cy = 80;
    t.items = {{DialogItemClass::Button, kFirst, QString(), 4, 4, 40, 37, BS_AUTORADIOBUTTON | WS_GROUP},
               {DialogItemClass::Button, kSecond, QString(), 50, 4, 40, 37, BS_AUTORADIOBUTTON},
               {DialogItemClass::Button, kPush, QStringLiteral("Wizard... "), 100, 50, 80, 14, WS_GROUP}};
    RegisterDialogTemplate(kTemplate, std::move(t));
  }
  void Make() {
    CreateFromTemplate(nullptr, false);
    GetSafeWidget()->show();
  }
  std::vector<std::pair<UINT, WPARAM>> messages;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kWmOptionDoubleClick) messages.push_back({message, wParam});
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

// The pointer moved over the window as the system reports it, so that the widget under it
// (or the one holding the mouse) gets the move.
void MoveTo(QWidget* w, QPoint at) {
  QWidget* top = w->window();
  QTest::mouseMove(top->windowHandle(), w->mapTo(top, at));
  QApplication::processEvents();
}

class PictureButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_.Make();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.GetSafeWidget()));
    ASSERT_TRUE(first_.SubclassDlgItem(&dialog_, kFirst));
    ASSERT_TRUE(second_.SubclassDlgItem(&dialog_, kSecond));
    ASSERT_TRUE(first_.SetBitmaps(377, 435));
    ASSERT_TRUE(second_.SetBitmaps(379, 436));
    QApplication::processEvents();
  }
  HotTrackRadioWidget* Widget(CHotTrackRadio& r) { return dynamic_cast<HotTrackRadioWidget*>(r.GetWidget()); }
  static QImage Picture(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  static QRgb Colour(QWidget* w, QPalette::ColorRole role) { return w->palette().color(role).rgb(); }

  PictureDialog dialog_;
  CHotTrackRadio first_, second_;
};

TEST_F(PictureButtons, SixtyBySixtyNinePicturesMakeASeventyBySixtyNineButtonInItsPlace) {
  QWidget* w = first_.GetWidget();
  ASSERT_TRUE(w);
  const QPoint place = w->pos();
  EXPECT_EQ(w->size(), QSize(70, 69));
  EXPECT_EQ(w->pos(), place);
  EXPECT_EQ(pwresources::LoadBitmapResource(377).size(), QSize(60, 59));
  // A bitmap that is not there: no picture and no resize.
  CHotTrackRadio missing;
  missing.Attach(&dialog_, kPush);
  EXPECT_FALSE(missing.SetBitmaps(1, 2));
}

TEST_F(PictureButtons, ADisabledRadioShowsItsDisabledPictureAndNoFrame) {
  QWidget* w = first_.GetWidget();
  w->setEnabled(false);
  const QImage shot = Picture(w);
  const QImage disabled = first_.GetDisabledImage().convertToFormat(QImage::Format_RGB32);
  const QPoint origin((70 - 60) / 2, (69 - 59) / 2);
  int differing = 0;
  for (int y = 2; y < 57; ++y)
    for (int x = 2; x < 58; ++x)
      if (shot.pixel(origin + QPoint(x, y)) != disabled.pixel(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
  // Face all round: no frame.
  const QRgb face = Colour(w, QPalette::Button);
  for (QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(69, 68), QPoint(35, 0), QPoint(0, 34)})
    EXPECT_EQ(shot.pixel(p), face) << p.x() << "," << p.y();
}

TEST_F(PictureButtons, ACheckedRadioWithoutThePointerShowsOnlyTheSystemFrame) {
  QWidget* w = first_.GetWidget();
  first_.SetCheck(1);
  QApplication::processEvents();
  ASSERT_FALSE(Widget(first_)->IsHovered());
  const QImage shot = Picture(w);
  EXPECT_EQ(shot.pixel(0, 10), Colour(w, QPalette::Mid));
  EXPECT_EQ(shot.pixel(69, 10), Colour(w, QPalette::Midlight));
  // No second, deeper ring.
  EXPECT_EQ(shot.pixel(1, 10), Colour(w, QPalette::Button));
  // With the pointer over it the deep frame shows.
  MoveTo(w, QPoint(20, 20));
  MoveTo(w, QPoint(30, 30));
  QApplication::processEvents();
  ASSERT_TRUE(Widget(first_)->IsHovered());
  EXPECT_EQ(Picture(w).pixel(1, 10), Colour(w, QPalette::Shadow));
  MoveTo(dialog_.GetSafeWidget(), QPoint(300, 120));
}

TEST_F(PictureButtons, AnUncheckedRadioRisesUnderThePointerAndGivesTheMouseBackWhenLeft) {
  QWidget* w = first_.GetWidget();
  QWidget* holder = dialog_.GetDlgItem(kPush);
  MoveTo(w, QPoint(20, 20));
  MoveTo(w, QPoint(30, 30));
  QApplication::processEvents();
  EXPECT_TRUE(Widget(first_)->IsHovered());
  EXPECT_EQ(Picture(w).pixel(0, 10), Colour(w, QPalette::Light));
  MoveTo(w, QPoint(100, 30));
  MoveTo(dialog_.GetSafeWidget(), QPoint(300, 120));
  QApplication::processEvents();
  EXPECT_FALSE(Widget(first_)->IsHovered());
  // The hand-over needs a platform that lets a window hold the mouse (offscreen does not).
  holder->grabMouse();
  if (QWidget::mouseGrabber() != holder) GTEST_SKIP() << "this platform does not grab the mouse";
  // The window that holds the mouse passes the move over the radio on to it.
  QMouseEvent over(QEvent::MouseMove, QPointF(30, 30), w->mapToGlobal(QPointF(30, 30)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &over);
  EXPECT_TRUE(Widget(first_)->IsHovered());
  EXPECT_EQ(QWidget::mouseGrabber(), w);
  EXPECT_EQ(Widget(first_)->SavedCapture(), holder);
  // Outside the frame: the window that had the mouse has it again.
  MoveTo(w, QPoint(100, 30));
  QApplication::processEvents();
  EXPECT_FALSE(Widget(first_)->IsHovered());
  EXPECT_EQ(QWidget::mouseGrabber(), holder);
  EXPECT_EQ(Picture(w).pixel(0, 10), Colour(w, QPalette::Button));
  holder->releaseMouse();
  // Without a window that had it, leaving releases it.
  MoveTo(w, QPoint(30, 30));
  EXPECT_EQ(QWidget::mouseGrabber(), w);
  MoveTo(w, QPoint(100, 30));
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(PictureButtons, TheFrameStaysWhereTheFirstPaintPutIt) {
  QWidget* w = first_.GetWidget();
  Picture(w);
  const QRect frame = Widget(first_)->FrameRect();
  EXPECT_EQ(frame, QRect(0, 0, 70, 69));
  w->resize(90, 90);
  Picture(w);
  EXPECT_EQ(Widget(first_)->FrameRect(), frame);
}

TEST_F(PictureButtons, ClicksChooseOneRadioOfTheGroup) {
  QTest::mouseClick(first_.GetWidget(), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(first_.GetCheck(), 1);
  QTest::mouseClick(second_.GetWidget(), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(second_.GetCheck(), 1);
  EXPECT_EQ(first_.GetCheck(), 0);
}

TEST_F(PictureButtons, ADoubleClickChoosesTheOptionAndTellsTheDialog) {
  QTest::mouseDClick(second_.GetWidget(), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(second_.GetCheck(), 1);
  EXPECT_EQ(first_.GetCheck(), 0);
  ASSERT_EQ(dialog_.messages.size(), 1u);
  EXPECT_EQ(dialog_.messages[0].second, WPARAM(kSecond));
}

// The bounding box of the pixels that differ from the button face.
QRect InkBox(const QImage& shot, QRgb face, const QRect& within) {
  QRect box;
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x)
      if (shot.pixel(x, y) != face) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(ImageButton, APressedButtonShiftsItsPictureAndTextOnePixelRightAndDown) {
  PictureDialog dialog;
  dialog.Make();
  CImageButton button;
  button.SetBitmapId(234);
  ASSERT_TRUE(button.SubclassDlgItem(&dialog, kPush));
  auto* w = dynamic_cast<ImageButtonWidget*>(button.GetWidget());
  ASSERT_TRUE(w);
  ASSERT_FALSE(button.GetImage().isNull());
  EXPECT_EQ(w->text(), QStringLiteral("Wizard... "));
  const QRgb face = w->palette().color(QPalette::Button).rgb();
  // Inside the frame, where only the picture and the text draw.
  const QRect inner = w->rect().adjusted(4, 4, -5, -5);
  const QImage up = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  w->setDown(true);
  const QImage down = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int split = 6 + button.GetImage().width() + 1;
  const QRect textArea(split + 1, inner.top(), inner.right() - split - 1, inner.height());
  EXPECT_EQ(InkBox(down, face, textArea), InkBox(up, face, textArea).translated(1, 1));
  // The picture, a pixel further right and down, inside the frame.
  const QImage picture = button.GetImage();
  const int top = (w->height() - picture.height()) / 2;
  int moved = 0, compared = 0;
  for (int y = std::max(0, 4 - top); y < picture.height() && top + y + 1 < w->height() - 4; ++y)
    for (int x = 0; x < picture.width(); ++x) {
      if (qAlpha(picture.pixel(x, y)) != 255) continue;
      ++compared;
      if (down.pixel(6 + x + 1, top + y + 1) == up.pixel(6 + x, top + y) &&
          up.pixel(6 + x, top + y) == (picture.pixel(x, y) | 0xFF000000u))
        ++moved;
    }
  EXPECT_GT(compared, 20);
  EXPECT_EQ(moved, compared);
  EXPECT_FALSE(InkBox(up, face, textArea).isEmpty());
}

TEST(ImageButton, WithoutABitmapOnlyTheFrameAndTextDraw) {
  PictureDialog dialog;
  dialog.Make();
  CImageButton button;
  ASSERT_TRUE(button.SubclassDlgItem(&dialog, kPush));
  EXPECT_FALSE(button.LoadImageNow());
  auto* w = dynamic_cast<ImageButtonWidget*>(button.GetWidget());
  ASSERT_TRUE(w);
  const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb face = w->palette().color(QPalette::Button).rgb();
  // The picture's place at the left is bare face.
  EXPECT_TRUE(InkBox(shot, face, QRect(6, 3, 16, shot.height() - 7)).isEmpty());
  EXPECT_FALSE(InkBox(shot, face, w->rect().adjusted(24, 4, -5, -5)).isEmpty());
}

}  // namespace
