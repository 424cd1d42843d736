#pragma once
// A library file of picture items, each a rectangle painted over its frame, and the library list's
// 適用, for the live tests that place or apply library items.
#include <gtest/gtest.h>

#include <vector>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QString>
#include <QTest>
#include <QTimer>

#include "tests/support/wait_until.h"
#include "toolbox/drawing.h"
#include "toolbox/gworld.h"
#include "toolbox/pictures.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/library/chart_library.h"
#include "ui/library/library_format.h"

namespace picturelibrary {

// One item: its name, its frame, and the paint's colour (the port's own foreground when nil).
struct PictureItem {
  QString name;
  Rect frame;
  const RGBColor* colour = nullptr;
};

// The items in order, each a rectangle painted over its frame.
inline void MakePictureLibrary(const QString& path, const std::vector<PictureItem>& items) {
  CPWWinLibrary lib;
  int32_t code = 0;
  ASSERT_TRUE(lib.Open(path, &code, true));
  for (const PictureItem& item : items) {
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    pwml_GetGWorld(&savedPort, &savedDevice);
    GWorldPtr world = nullptr;
    ASSERT_EQ(pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &item.frame, nullptr, nullptr, 0), noErr);
    pwml_SetGWorld(world, nullptr);
    PicHandle picture = pwml_OpenPicture(&item.frame);
    ASSERT_NE(picture, nullptr);
    if (item.colour) pwml_RGBForeColor(item.colour);
    pwml_PaintRect(&item.frame);
    pwml_ClosePicture();
    pwml_SetGWorld(savedPort, savedDevice);
    pwml_DisposeGWorld(world);
    LibraryItemData data;
    data.picture = reinterpret_cast<Handle>(picture);
    LibraryTemplate t{};
    t.contentFlags = kTemplatePicture;
    t.kind = kTemplateKindPicture;
    pwlibrary::SetTemplateName(&t, item.name);
    ASSERT_TRUE(lib.AddItem(&t, &data));
    data.DisposeBlocks();
  }
  ASSERT_TRUE(lib.Close(true));
}

inline void MakePictureLibrary(const QString& path, const Rect& frame, const QString& name,
                               const RGBColor* colour = nullptr) {
  MakePictureLibrary(path, {{name, frame, colour}});
}

// 適用 of the library list's context menu, opened at the point given, chosen with the mouse; false
// when the menu did not open or offered it disabled.
inline bool ApplyWithContextMenu(QListWidget* list, QPoint at) {
  bool chosen = false;
  QTimer::singleShot(0, list, [&chosen] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      if (PWContextMenu::CommandOf(action) != 33063 || !action->isEnabled()) continue;
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
      chosen = true;
      return;
    }
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &event);
  pwtest::PumpUntilIdle();
  return chosen;
}

}  // namespace picturelibrary
