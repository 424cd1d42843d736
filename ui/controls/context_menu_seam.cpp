#include "ui/controls/context_menu_seam.h"

#include "platform/resources/bitmap_resource.h"
#include "platform/resources/string_table.h"

PWContextMenu::PWContextMenu(QWidget* parent) : QMenu(parent) {}

bool PWContextMenu::LoadPopup(int menuId, int bitmapId) {
  strip_ = pwresources::LoadBitmapResource(bitmapId);
  clear();
  // Menus 328 and 340 are the library bar's and its lists'; their items are given here as the
  // menu resource gives them.
  struct Item {
    UINT command;
    const char* text;
  };
  static const Item k328[] = {{32931, "新規作成(&N)..."}, {32837, "開く(&O)..."}, {33061, "閉じる(&C)"}, {0, nullptr}};
  static const Item k340[] = {{33063, "適用(&A)"}, {33064, "名前の変更(&R)"}, {33065, "削除(&D)"},
                              {0, nullptr},        {57634, "コピー(&C)"},     {57637, "貼り付け(&P)"}};
  const Item* items = nullptr;
  size_t count = 0;
  if (menuId == 328) {
    items = k328;
    count = std::size(k328);
  } else if (menuId == 340) {
    items = k340;
    count = std::size(k340);
  } else {
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    if (!items[i].text) {
      addSeparator();
      continue;
    }
    AppendItem(QString::fromUtf8(items[i].text), items[i].command);
  }
  return true;
}

QAction* PWContextMenu::AppendItem(const QString& text, UINT command, uintptr_t data, bool checked) {
  QAction* action = addAction(text);
  action->setProperty("pwCommand", uint(command));
  action->setData(QVariant::fromValue<qulonglong>(data));
  if (checked) {
    action->setCheckable(true);
    action->setChecked(true);
  }
  return action;
}

bool PWContextMenu::ModifyItemByStringId(UINT command, int image) {
  QAction* action = FindCommand(command);
  if (!action) return false;
  // The command string's short name (its second line), keeping the item's mnemonic and ellipsis;
  // a string of one line is a prompt, not a name, and leaves the item's text.
  if (const auto text = pwresources::LoadStringResource(int(command)); text && text->contains(u'\n')) {
    const QString name = text->section(u'\n', 1, 1);
    const QString old = action->text();
    const qsizetype mnemonic = old.indexOf(QLatin1String("(&"));
    if (!name.isEmpty()) action->setText(mnemonic >= 0 ? name + old.mid(mnemonic) : name);
  }
  // Strips of 15-high images use 16-wide cells, as the tool bars' strips do.
  const int height = strip_.height();
  const int side = height == 15 ? 16 : height;
  if (side > 0 && (image + 1) * side <= strip_.width())
    action->setIcon(QIcon(QPixmap::fromImage(strip_.copy(image * side, 0, side, height))));
  return true;
}

QAction* PWContextMenu::FindCommand(UINT command) const {
  for (QAction* action : actions())
    if (CommandOf(action) == command) return action;
  return nullptr;
}

UINT PWContextMenu::CommandOf(const QAction* action) {
  return action ? UINT(action->property("pwCommand").toUInt()) : 0;
}

void PWContextMenu::RemoveFrom(int position) {
  QList<QAction*> all = actions();
  for (int i = int(all.size()) - 1; i >= position; --i) {
    removeAction(all[i]);
    delete all[i];
  }
}
