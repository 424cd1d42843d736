#pragma once
// The owner-drawn popup menu until its own issue: a QMenu whose items carry command ids, images
// from a strip bitmap and data words.
#include <QImage>
#include <QMenu>

#include "platform/win32/types.h"

class PWContextMenu : public QMenu {
 public:
  explicit PWContextMenu(QWidget* parent = nullptr);
  // The first popup of a menu resource, with images cut from the strip bitmap (square cells of
  // its height); false when the menu is missing.
  bool LoadPopup(int menuId, int bitmapId);
  // Appends a command; its action.
  QAction* AppendItem(const QString& text, UINT command, uintptr_t data = 0, bool checked = false);
  // The item's text from the string of its command id (its first line) and an image of the strip.
  bool ModifyItemByStringId(UINT command, int image);
  QAction* FindCommand(UINT command) const;
  static UINT CommandOf(const QAction* action);
  void SetMinimumWidth(int width) { setMinimumWidth(width); }
  // Removes the items from position on.
  void RemoveFrom(int position);

 private:
  QImage strip_;
};
