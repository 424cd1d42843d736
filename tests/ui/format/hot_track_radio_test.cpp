// The image radios: an image in place of the text, hot while the mouse is over them, and still a
// group of radios to real clicks.
#include "ui/controls/hot_track_radio.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>

#include "platform/mfc/dialog.h"

namespace {

// Makes a dialog of two auto radios from a registered template, attaches a control object to each
// by its id, and checks the image, the hot state and the exclusive check marks through events sent
// to the Qt widgets.
constexpr UINT kTemplate = 64991;

class ImageRadioDialog : public CDialog {
 public:
  ImageRadioDialog() : CDialog(kTemplate) {
    DialogTemplate t;
    t.cx = 120;
    t.cy = 40;
    // WS_GROUP on the first button opens the group and 1717 joins it by following without the
    // flag. With the flag on both, checking one would no longer clear the other.
    t.items = {{DialogItemClass::Button, 1716, QStringLiteral("左"), 4, 4, 20, 20, BS_AUTORADIOBUTTON | WS_GROUP},
               {DialogItemClass::Button, 1717, QStringLiteral("中"), 30, 4, 20, 20, BS_AUTORADIOBUTTON}};
    RegisterDialogTemplate(kTemplate, std::move(t));
  }
  void Make() { CreateFromTemplate(nullptr, false); }
};

TEST(HotTrackRadio, ShowsItsImageLightsUpUnderTheMouseAndStaysARadio) {
  ImageRadioDialog dialog;
  dialog.Make();
  CHotTrackRadio left, centre;
  left.Attach(&dialog, 1716);
  centre.Attach(&dialog, 1717);
  QImage image(24, 24, QImage::Format_ARGB32);
  image.fill(Qt::red);
  EXPECT_TRUE(left.SetImage(image).isNull());
  centre.SetImage(image);
  auto* button = qobject_cast<QRadioButton*>(left.GetWidget());
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->text().isEmpty());
  EXPECT_FALSE(button->icon().isNull());
  EXPECT_EQ(button->iconSize(), QSize(24, 24));
  EXPECT_EQ(left.GetImage(), image);

  QWidget* top = dialog.GetSafeWidget();
  top->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  // Enter and Leave are sent by hand, so the hot state under test does not depend on where the
  // real pointer lies.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(button, &enter);
  EXPECT_TRUE(left.IsHot());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  EXPECT_FALSE(left.IsHot());

  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(12, button->height() / 2));
  EXPECT_EQ(left.GetCheck(), 1);
  QTest::mouseClick(centre.GetWidget(), Qt::LeftButton, {}, QPoint(12, centre.GetWidget()->height() / 2));
  EXPECT_EQ(centre.GetCheck(), 1);
  EXPECT_EQ(left.GetCheck(), 0) << "one group";
}

}  // namespace
