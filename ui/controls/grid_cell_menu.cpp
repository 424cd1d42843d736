#include "ui/controls/grid_cell_menu.h"

#include "grid/grid_ctl.h"
#include "ui/controls/pw_context_menu.h"

void InstallGridCellMenu() {
  PWGridCtl::SetCellMenuMaker([](const CUGMenu& items, QWidget* parent) -> std::unique_ptr<QMenu> {
    auto menu = std::make_unique<PWContextMenu>(parent);
    if (!menu->LoadPopup(0, nullptr, UINT(kGridMenuResource), UINT(kGridMenuImages))) return nullptr;
    // Each item owner-drawn with its text and image, in the state the grid's update gave it.
    for (const GridMenuItemImage& e : kGridMenuItemImages) {
      UINT flags = 0;
      for (const CUGMenu::Item& item : items.m_items)
        if (item.id == e.command) flags = item.flags & (MF_GRAYED | MF_CHECKED);
      menu->ModifyItemByStringId(flags, e.command, e.command, UINT(e.stringId), e.image);
    }
    return menu;
  });
}
