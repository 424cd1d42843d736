// The lock sign in the program started as pw7 starts: a selected shape locked with the 書式 menu
// shows the 12 x 12 lock at its top-right corner in the window; unlocked, the sign goes.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "draw/lock_image.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "objects/object_list.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/wait_until.h"
#include "core/view_messages.h"

namespace {

const QString kEdit = QStringLiteral("編集");
const QString kFormat = QStringLiteral("書式");
constexpr UINT kSelectAll = 57642, kLock = 33029, kUnlock = 33030;

class LockSignLive : public pwtest::StartedProgramMenus {
 protected:
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  // The page's only shape.
  const ObjectRecord* Shape() {
    Handle list = GetPortObjectList(Port());
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    return h && h->head >= 0 ? ObjectRecordAt(list, h->head) : nullptr;
  }
  // The pixels of the window inside the lock's rectangle that have the padlock's gold body.
  int GoldPixels() {
    const ObjectRecord* r = Shape();
    const QImage* image = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
    if (!r || !image) return -1;
    const Rect at = LockImageRect(Port(), LPoint{r->geometry.top, r->geometry.right});
    int n = 0;
    for (int y = at.top; y < at.bottom; ++y)
      for (int x = at.left; x < at.right; ++x) {
        if (!image->rect().contains(x, y)) continue;
        const QRgb c = image->pixel(x, y);
        n += qRed(c) > 200 && qGreen(c) > 150 && qGreen(c) < 220 && qBlue(c) < 80;
      }
    return n;
  }
  void Repaint() {
    Wnd()->GetWidget()->repaint();
    Settle();
  }
};

TEST_F(LockSignLive, ALockedShapeShowsItsLockAndLosesItWhenUnlocked) {
  ASSERT_TRUE(StartWithSample());
  pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 1, 0);  // the page of one rectangle
  Settle();
  ASSERT_NE(Shape(), nullptr);
  ASSERT_TRUE(Choose(kEdit, kSelectAll));
  ASSERT_TRUE(Shape()->flags & kObjSelected);
  Repaint();
  EXPECT_EQ(GoldPixels(), 0) << "no lock on a shape that is not locked";

  ASSERT_TRUE(Choose(kFormat, kLock));
  ASSERT_TRUE(Shape()->flags & kObjLocked);
  EXPECT_TRUE(pwtest::PumpUntil([&] {
    Repaint();
    return GoldPixels() > 20;
  })) << "the lock shows at the shape's top-right corner";
  if (const QString shot = qEnvironmentVariable("PW_LOCK_SHOT"); !shot.isEmpty()) Wnd()->GetWidget()->grab().save(shot);

  ASSERT_TRUE(Choose(kFormat, kUnlock));
  ASSERT_FALSE(Shape()->flags & kObjLocked);
  EXPECT_TRUE(pwtest::PumpUntil([&] {
    Repaint();
    return GoldPixels() == 0;
  })) << "the lock goes with the lock";
}

}  // namespace
