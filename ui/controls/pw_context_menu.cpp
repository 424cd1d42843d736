/*
 * Builds pop-up menus on QMenu whose items are measured and drawn with GDI calls, like a Windows
 * owner-drawn menu. OwnerDrawStyle catches items whose QAction carries a record and sends
 * WM_MEASUREITEM and WM_DRAWITEM to the owner window, whose procedure the menu has replaced, or
 * calls MeasureItem and DrawItem directly when no owner is held. LoadPopup or CreatePopup comes
 * first, because both clear the menu and take over the owner; items are then added or changed, and
 * TrackPopupMenu shows the result. Records of submenu items also live in the top menu's records_,
 * and Reset frees them and gives the window its procedure back.
 */
#include "ui/controls/pw_context_menu.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <type_traits>

#include <QAction>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include "core/image_list_loading.h"
#include "core/pwmessages.h"
#include "platform/gdi/gdi.h"
#include "platform/fonts/fonts.h"
#include "platform/messages/current_message.h"
#include "platform/messages/queue.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/wnd.h"
#include "platform/resources/menu_resource.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/metrics.h"
#include "ui/format/palette_window.h"

namespace {

using pwpalette::DrawEdge;
using pwpalette::kBdrRaisedInner;
using pwpalette::kBdrSunkenOuter;
using pwpalette::kBfRect;
using pwpalette::kBfTop;
using pwpalette::kEdgeEtched;

// The property holds a bare pointer as a number. The record belongs to the menu's records_, not to
// the action, so deleting an action does not free its record.
constexpr const char* kRecordProperty = "pwItemData";
constexpr const char* kCommandProperty = "pwCommand";
constexpr const char* kStyledActionProperty = "pwStyledAction";
constexpr int kStrUntitled = 2108;
constexpr int kImageWidth = 16, kImageHeight = 15;
// The box leaves two pixels around the image on each side: 16 + 4 = 20 wide and 15 + 4 = 19 high.
// MeasureItem and DrawItem both count in these units, so a change here moves the text column too.
constexpr int kBoxWidth = kImageWidth + 4, kBoxHeight = kImageHeight + 4;
constexpr int kMaxResourceText = 259;

// The action QMenu is measuring or painting right now: the style is handed only its option.
const QAction* StyledAction(const QWidget* widget) {
  if (!widget) return nullptr;
  return reinterpret_cast<const QAction*>(widget->property(kStyledActionProperty).value<quintptr>());
}

// initStyleOption is const and runs just before the style is called for the same action, so the
// note has to be written through a const_cast. It is overwritten for the next item and means
// nothing outside that pair of calls.
void NoteStyledAction(const QWidget* widget, const QAction* action) {
  const_cast<QWidget*>(widget)->setProperty(kStyledActionProperty, QVariant::fromValue<quintptr>(quintptr(action)));
}

// A submenu of a context menu: tells the shared style which of its items is being drawn.
class ContextSubmenu : public QMenu {
 public:
  using QMenu::QMenu;

 protected:
  // A submenu is a QMenu of its own, so without this override StyledAction would find no action on
  // it and its items would fall back to the plain style.
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
    QMenu::initStyleOption(option, action);
    NoteStyledAction(this, action);
  }
};

UINT StateOfItem(const QStyleOption* option) {
  UINT state = 0;
  if (option->state & QStyle::State_Selected) state |= ODS_SELECTED;
  if (!(option->state & QStyle::State_Enabled)) state |= ODS_GRAYED;
  if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option); item && item->checked)
    state |= ODS_CHECKED;
  return state;
}

// Answers item size and drawing of owner-drawn items by the menu's MeasureItem and DrawItem, as
// the system's menu asks its owner; items without a record are the style's own.
class OwnerDrawStyle : public QProxyStyle {
 public:
  explicit OwnerDrawStyle(PWContextMenu* menu) : menu_(menu) {}

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    const QAction* action = type == CT_MenuItem ? StyledAction(widget) : nullptr;
    // RecordOf answers null for a null action, so one test covers other contents types, widgets
    // without a noted action and items without a record.
    tagPWContextMenuData* record = PWContextMenu::RecordOf(action);
    if (!record) return QProxyStyle::sizeFromContents(type, option, size, widget);
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, PWContextMenu::CommandOf(action), 0, 0, uintptr_t(record)};
    // The message is sent, not posted: measure lives on this stack and its width and height are
    // read as soon as the call returns.
    Dispatch(WM_MEASUREITEM, &measure);
    // The system adds the check-mark column to an owner-drawn item's width.
    const int width = int(measure.itemWidth) + pwscreen::GetSystemMetrics(SM_CXMENUCHECK) - 1;
    return QSize(std::max(width, 0), int(measure.itemHeight));
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const QAction* action = element == CE_MenuItem ? StyledAction(widget) : nullptr;
    tagPWContextMenuData* record = PWContextMenu::RecordOf(action);
    // An empty rectangle goes to the base style as well, since an image of that size could not be
    // painted on.
    if (!record || option->rect.isEmpty()) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    // DrawItem draws by GDI, so it gets an off-screen image with its origin at 0,0 instead of the
    // painter. The image is filled with the menu colour first because DrawItem leaves the
    // background of an unselected item untouched.
    QImage pixels(option->rect.size(), QImage::Format_RGB32);
    const COLORREF menu = pwscreen::GetSysColor(COLOR_MENU);
    pixels.fill(qRgb(GetRValue(menu), GetGValue(menu), GetBValue(menu)));
    HDC dc = pwgdi::CreateImageDC(&pixels);
    DRAWITEMSTRUCT draw{ODT_MENU, 0, PWContextMenu::CommandOf(action), ODA_DRAWENTIRE, StateOfItem(option),
                        CMenu::HandleOfMenu(const_cast<QMenu*>(qobject_cast<const QMenu*>(widget))), dc,
                        RECT{0, 0, pixels.width(), pixels.height()}, uintptr_t(record)};
    Dispatch(WM_DRAWITEM, &draw);
    // The device context is released before the image is read, so no drawing on it is still open
    // when the painter copies the pixels.
    DeleteDC(dc);
    painter->drawImage(option->rect.topLeft(), pixels);
    // The system draws a submenu's arrow beside an owner-drawn item.
    if (action->menu()) {
      QStyleOption arrow(*option);
      const int side = std::min(option->rect.height(), 12);
      arrow.rect = QRect(option->rect.right() - side - 4, option->rect.top() + (option->rect.height() - side) / 2, side, side);
      QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
    }
  }

 private:
  // Through the owner's procedure while the menu holds it, else to the menu itself.
  template <typename Info>
  void Dispatch(UINT message, Info* info) const {
    CWnd* owner = menu_->GetOwner();
    const HWND hwnd = owner ? owner->m_hWnd : 0;
    // Nonzero user data is taken as the sign that a menu has put its own procedure on the window.
    // Without it the message would reach a procedure that knows nothing of the records, so the
    // menu is called directly.
    if (hwnd && pwmessages::IsWindow(hwnd) && pwmessages::GetWindowUserData(hwnd)) {
      pwmessages::SendMessage(hwnd, message, 0, LPARAM(info));
      return;
    }
    if constexpr (std::is_same_v<Info, MEASUREITEMSTRUCT>) menu_->MeasureItem(info);
    else menu_->DrawItem(info);
  }

  PWContextMenu* menu_;
};

// Splits at the last tab and leaves the tab on the accelerator: "Open\tCtrl+O" gives "Open" and
// "\tCtrl+O". Without a tab the accelerator comes back empty and the text whole.
QString SplitAtTab(const QString& text, QString* accelerator) {
  const qsizetype tab = text.lastIndexOf(u'\t');
  if (tab < 0) {
    accelerator->clear();
    return text;
  }
  *accelerator = text.mid(tab);
  return text.left(tab);
}

// Text with a backslash is taken for a path and shortened in the middle, which keeps the part
// after the last backslash readable; other text loses its end.
UINT EllipsisFor(const QString& text) { return text.contains(u'\\') ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS; }

// DT_CALCRECT draws nothing and writes the extent back into the rectangle. DrawTextExW takes a
// writable buffer, so the text is copied rather than handing over the storage of the QString. A
// null height means the caller wants the width alone.
int MeasureText(HDC dc, const QString& text, UINT format, int width, int* height) {
  std::u16string buffer(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
  buffer.push_back(0);
  RECT r{0, 0, width, 0};
  DrawTextExW(dc, reinterpret_cast<WCHAR*>(buffer.data()), int(text.size()), &r, format | DT_CALCRECT, nullptr);
  if (height) *height = r.bottom - r.top;
  return r.right - r.left;
}

void DrawTextIn(HDC dc, const QString& text, RECT rect, UINT format) {
  std::u16string buffer(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
  buffer.push_back(0);
  DrawTextExW(dc, reinterpret_cast<WCHAR*>(buffer.data()), int(text.size()), &rect, format, nullptr);
}

// The item of a command, looked for on this level and then in the submenus, in order, the way
// the system finds an item by command; its own level comes back in level.
QAction* FindItemByCommand(QMenu* menu, UINT command, QMenu** level) {
  // Two passes make an item on this level win over one of the same command in a submenu, even when
  // the submenu stands earlier. If nothing matches, level keeps the value the caller gave it.
  if (!menu) return nullptr;
  const QList<QAction*> items = menu->actions();
  for (QAction* action : items)
    if (!action->isSeparator() && !action->menu() && PWContextMenu::CommandOf(action) == command) {
      if (level) *level = menu;
      return action;
    }
  for (QAction* action : items)
    if (QMenu* sub = action->menu())
      if (QAction* found = FindItemByCommand(sub, command, level)) return found;
  return nullptr;
}

QMenu* SubmenuOfHandle(uintptr_t handle) { return CMenu::MenuOfHandle(HMENU(handle)); }

void ApplyFlags(QAction* action, UINT flags) {
  action->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
  // Checkable is set before checked because Qt shows no check on an action that is not checkable.
  // Flags state the whole condition: leaving out MF_GRAYED enables the item, and leaving out
  // MF_CHECKED clears its mark.
  action->setCheckable(flags & MF_CHECKED);
  action->setChecked(flags & MF_CHECKED);
  // A new column starts at this item.
  action->setProperty("pwColumnBreak", (flags & 0x0020) != 0);
}

// A context menu's own action for a command, with its record as item data.
QAction* MakeItemAction(QObject* parent, UINT command, const QString& text, tagPWContextMenuData* record) {
  // The parent given here decides ownership later: the removal methods delete an action when its
  // parent is the menu and merely take it out otherwise. The command is written both as data and
  // as a property, and CommandOf prefers the property.
  auto* action = new QAction(text, parent);
  action->setData(uint(command));
  action->setProperty(kCommandProperty, uint(command));
  action->setProperty(kRecordProperty, QVariant::fromValue<quintptr>(quintptr(record)));
  return action;
}

PWContextMenu* MenuOfOwner(HWND hwnd) {
  return reinterpret_cast<PWContextMenu*>(pwmessages::GetWindowUserData(hwnd));
}

// Items are made without records; LoadPopup runs MakeItemsOwnerDrawn afterwards to attach them.
// The style is passed down and set on each submenu because Qt does not hand a widget's style on to
// its children.
void BuildResourceItems(QMenu* menu, const std::vector<pwresources::MenuResourceItem>& items, QStyle* style) {
  for (const pwresources::MenuResourceItem& item : items) {
    switch (item.kind) {
      case pwresources::MenuResourceItem::Separator: menu->addSeparator(); break;
      case pwresources::MenuResourceItem::Item: menu->addAction(MakeItemAction(menu, item.id, item.text, nullptr)); break;
      case pwresources::MenuResourceItem::Popup: {
        auto* sub = new ContextSubmenu(item.text, menu);
        sub->setStyle(style);
        BuildResourceItems(sub, item.children, style);
        menu->addMenu(sub);
        break;
      }
    }
  }
}

}  // namespace

PWContextMenu::PWContextMenu(QWidget* parent) : QMenu(parent) {
  Attach(HandleOfMenu(this));
  auto* style = new OwnerDrawStyle(this);
  // setStyle does not take ownership, so the menu is made the style's parent and frees it. The
  // style keeps a pointer back to this menu, and submenus built from a resource share it.
  style->setParent(this);
  setStyle(style);
  records_.reserve(10);
}

PWContextMenu::~PWContextMenu() {
  // The owner's procedure must be restored before the menu goes, otherwise the window's next
  // message would run ContextMenuOwnerProc with a pointer to a destroyed menu.
  Reset();
  if (font_) DeleteObject(font_);
  font_ = 0;
  images_.DeleteImageList();
  disabledImages_.DeleteImageList();
  Detach();
}

void PWContextMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenu::initStyleOption(option, action);
  NoteStyledAction(this, action);
}

tagPWContextMenuData* PWContextMenu::RecordOf(const QAction* action) {
  if (!action) return nullptr;
  return reinterpret_cast<tagPWContextMenuData*>(action->property(kRecordProperty).value<quintptr>());
}

UINT PWContextMenu::CommandOf(const QAction* action) {
  // Separators and submenus count as command 0, as does an action whose data is no number. An
  // action made elsewhere has no command property, so its data is read instead.
  if (!action || action->isSeparator() || action->menu()) return 0;
  if (const QVariant own = action->property(kCommandProperty); own.isValid()) return own.toUInt();
  bool ok = false;
  const UINT id = action->data().toUInt(&ok);
  return ok ? id : 0;
}

// Replaces the window's procedure and user data and keeps both old values for Reset.
// ContextMenuOwnerProc finds its menu through the user data, so that value must stay as set here
// while the menu holds the window. Without a live window owner_ is still recorded, but nothing is
// taken and ownerTaken_ stays as it was.
void PWContextMenu::TakeOverOwner(CWnd* owner) {
  owner_ = owner;
  const HWND hwnd = owner ? owner->m_hWnd : 0;
  if (!hwnd || !pwmessages::IsWindow(hwnd)) return;
  savedProc_ = pwmessages::SetWindowProc(hwnd, &PWContextMenu::ContextMenuOwnerProc);
  savedUserData_ = pwmessages::SetWindowUserData(hwnd, uintptr_t(this));
  ownerWindow_ = hwnd;
  ownerTaken_ = true;
}

// From here the record belongs to the menu. count_ moves together with the size of records_, here
// and in ForgetRecord and RemoveAllItems.
tagPWContextMenuData* PWContextMenu::Store(tagPWContextMenuData* record) {
  records_.push_back(record);
  ++count_;
  return record;
}

void PWContextMenu::ForgetRecord(tagPWContextMenuData* record) {
  auto it = std::find(records_.begin(), records_.end(), record);
  // A pointer that is not in the list, null included, is ignored, so callers may pass the result
  // of RecordOf unchecked.
  if (it == records_.end()) return;
  records_.erase(it);
  --count_;
  delete record;
}

BOOL PWContextMenu::LoadPopup(HINSTANCE, CWnd* owner, UINT menuId, UINT bitmapId) {
  // Reset comes before the takeover: it restores the previously held window from the saved values,
  // which TakeOverOwner is about to overwrite.
  Reset();
  TakeOverOwner(owner);
  const auto items = pwresources::LoadMenuResource(int32_t(menuId));
  const pwresources::MenuResourceItem* popup = nullptr;
  if (items)
    for (const auto& item : *items)
      if (item.kind == pwresources::MenuResourceItem::Popup) {
        popup = &item;
        break;
      }
  // On FALSE the old items are gone and the owner is already taken over, which lasts until the
  // next Reset.
  if (!popup) return FALSE;
  setTitle(popup->text);
  BuildResourceItems(this, popup->children, style());
  if (bitmapId) {
    // The same bitmap is loaded twice: DrawItem paints enabled items from the first list and
    // passes the second to DrawDisabledImage for grayed ones.
    LoadImageList(&images_, kImageWidth, bitmapId, LR_LOADMAP3DCOLORS);
    LoadImageList(&disabledImages_, kImageWidth, bitmapId, LR_LOADTRANSPARENT);
  }
  MakeItemsOwnerDrawn(m_hMenu);
  return TRUE;
}

BOOL PWContextMenu::CreatePopup(HINSTANCE, CWnd* owner, UINT bitmapId) {
  Reset();
  TakeOverOwner(owner);
  if (bitmapId) {
    const QImage strip = LoadBitmapWithFlags(bitmapId, LR_LOADMAP3DCOLORS);
    // Images are 16 wide and as high as the strip, and the strip's top left pixel names the
    // transparent colour. A top left pixel of red 192, green 192, blue 192 makes that grey
    // transparent across the strip. A bitmap that does not load leaves the menu without images and
    // the call still answers TRUE.
    if (!strip.isNull() && images_.Create(kImageWidth, strip.height(), ILC_MASK | ILC_COLOR32, 0, 2))
      images_.Add(strip, qRgb(strip.pixel(0, 0) >> 16 & 0xFF, strip.pixel(0, 0) >> 8 & 0xFF, strip.pixel(0, 0) & 0xFF));
  }
  return TRUE;
}

BOOL PWContextMenu::ContextMenuAddItem(UINT flags, UINT command, const QString& text, int image) {
  auto* record = new tagPWContextMenuData;
  record->text = text;
  // Empty text is replaced before the action is made, so the record and the action show the same
  // name. The literal is used when the string resource cannot be loaded.
  if (record->text.isEmpty()) record->text = pwresources::LoadStringResource(kStrUntitled).value_or(QStringLiteral("(Untitled)"));
  record->image = image;
  record->flags = flags;
  if (flags & MF_SEPARATOR) {
    QAction* separator = addSeparator();
    separator->setProperty(kRecordProperty, QVariant::fromValue<quintptr>(quintptr(record)));
  } else {
    QAction* action = MakeItemAction(this, command, record->text, record);
    ApplyFlags(action, flags);
    addAction(action);
  }
  Store(record);
  return TRUE;
}

BOOL PWContextMenu::AddItemByStringId(UINT flags, UINT command, UINT stringId, int image) {
  auto* record = new tagPWContextMenuData;
  const auto text = pwresources::LoadStringResource(int32_t(stringId));
  record->text = text.value_or(QString());
  record->image = image;
  record->flags = flags;
  if (text) {
    QAction* action = MakeItemAction(this, command, record->text, record);
    ApplyFlags(action, flags);
    addAction(action);
  }
  Store(record);
  return text ? TRUE : FALSE;
}

// Gives a top-level position or -1. By position the number is passed through unchecked, so callers
// test the range themselves. By command the search runs from the end, so of two items with the
// same command the later one is found, whereas FindItemByCommand gives the earlier.
int PWContextMenu::PositionOf(UINT item, UINT flags) const {
  const QList<QAction*> items = actions();
  if (flags & MF_BYPOSITION) return int(item);
  // count_ includes the records of submenu items and can exceed the number of items on this level.
  // With 5 items here and 3 in a submenu count_ is 8, and the search has to start at position 4.
  for (int pos = std::min(count_, int(items.size())) - 1; pos >= 0; --pos)
    if (CommandOf(items[pos]) == item && !items[pos]->isSeparator()) return pos;
  return -1;
}

// Changes an item in place or puts a new action where it stood. By command the item may lie in a
// submenu, and level then names the menu that has to be edited; by position it is looked up on the
// top level. The record found on the old item is carried over to the new action, so data set on it
// survives the change.
BOOL PWContextMenu::ModifyItem(UINT flags, UINT item, uintptr_t newIdOrSubmenu, const QString& text, int image) {
  QMenu* level = this;
  QAction* target = (flags & MF_BYPOSITION) ? actions().value(int(item)) : FindItemByCommand(this, item, &level);
  tagPWContextMenuData* record = RecordOf(target);
  const bool made = !record;
  if (made) record = new tagPWContextMenuData;
  if (!text.isEmpty()) record->text = text;
  record->image = image;
  // MF_BYPOSITION says how the item was found, not what it is, so it is kept out of the stored
  // flags that MeasureItem and DrawItem read later.
  record->flags = flags & ~MF_BYPOSITION;
  if (target) {
    QMenu* submenu = (flags & MF_POPUP) ? SubmenuOfHandle(newIdOrSubmenu) : nullptr;
    QAction* changed = target;
    if (submenu) {
      changed = submenu->menuAction();
      submenu->setTitle(record->text);
    } else if (target->parent() != level || target->menu()) {
      // A shared command action stands in several menus: the item becomes the menu's own.
      changed = MakeItemAction(level, UINT(newIdOrSubmenu), record->text, record);
    } else {
      changed->setData(uint(newIdOrSubmenu));
      changed->setProperty(kCommandProperty, uint(newIdOrSubmenu));
    }
    changed->setProperty(kRecordProperty, QVariant::fromValue<quintptr>(quintptr(record)));
    if (!text.isEmpty() || changed != target) changed->setText(record->text);
    if (!submenu) ApplyFlags(changed, flags);
    if (image >= 0 && image < images_.GetImageCount()) changed->setIcon(images_.ExtractIcon(image));
    if (changed != target) {
      // The new action goes in before the old one is taken out, because the old one marks the
      // place. It is deleted only when this level is its parent; a shared command action still
      // stands in other menus.
      level->insertAction(target, changed);
      level->removeAction(target);
      if (target->parent() == level) delete target;
    }
  }
  if (made) Store(record);
  return TRUE;
}

BOOL PWContextMenu::ModifyItemByStringId(UINT flags, UINT item, UINT newId, UINT stringId, int image) {
  QString text;
  if (stringId) text = pwresources::LoadStringResource(int32_t(stringId)).value_or(QString());
  return ModifyItem(flags, item, newId, text, image);
}

void PWContextMenu::ContextMenuSetItemData(UINT flags, UINT item, void* data) {
  const int pos = PositionOf(item, flags);
  // A position past count_ or a -1 from PositionOf ends here. An action without a record is
  // skipped as well, since the data has nowhere to be kept.
  if (pos < 0 || pos >= count_) return;
  if (tagPWContextMenuData* record = RecordOf(actions().value(pos))) record->data = data;
}

void* PWContextMenu::ContextMenuGetItemData(UINT flags, UINT item) const {
  const int pos = PositionOf(item, flags);
  if (pos < 0 || pos >= count_) return nullptr;
  tagPWContextMenuData* record = RecordOf(actions().value(pos));
  return record ? record->data : nullptr;
}

BOOL PWContextMenu::ContextMenuRemoveItem(UINT item, UINT flags) {
  const int pos = PositionOf(item, flags);
  if (pos < 0 || pos >= count_) return FALSE;
  QAction* action = actions().value(pos);
  if (!action) return FALSE;
  // The record goes first, while the action still exists to give its pointer; afterwards the
  // action may be deleted.
  ForgetRecord(RecordOf(action));
  removeAction(action);
  if (action->parent() == this) delete action;
  return TRUE;
}

// Gives records to the items of a menu and, through recursion, of its submenus. An item that has a
// record is skipped together with anything below it, so a second call does not make duplicates.
// The text is cut to 259 characters, and state is copied into flags because DrawItem tells
// separators and submenus by the flags alone.
void PWContextMenu::MakeItemsOwnerDrawn(HMENU handle) {
  QMenu* menu = MenuOfHandle(handle);
  if (!menu) return;
  const QList<QAction*> items = menu->actions();
  for (QAction* action : items) {
    if (RecordOf(action)) continue;
    auto* record = new tagPWContextMenuData;
    QMenu* submenu = action->menu();
    record->text = (submenu ? submenu->title() : action->text()).left(kMaxResourceText);
    record->flags = action->isSeparator() ? MF_SEPARATOR : 0;
    if (!action->isEnabled()) record->flags |= MF_GRAYED;
    if (action->isChecked()) record->flags |= MF_CHECKED;
    if (submenu) record->flags |= MF_POPUP;
    record->flags |= MF_OWNERDRAW;
    action->setProperty(kRecordProperty, QVariant::fromValue<quintptr>(quintptr(record)));
    Store(record);
    if (submenu) MakeItemsOwnerDrawn(HandleOfMenu(submenu));
  }
}

void PWContextMenu::RemoveAllItems() {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it) delete *it;
  records_.clear();
  count_ = 0;
  const QList<QAction*> items = actions();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    QAction* action = *it;
    removeAction(action);
    // Deleting a submenu also deletes the action that stands for it, so the two deletes must stay
    // alternatives. Actions and submenus with another parent are only taken out of the menu.
    if (QMenu* sub = action->menu(); sub && sub->parent() == this) delete sub;
    else if (action->parent() == this) delete action;
  }
  records_.reserve(10);
}

void PWContextMenu::Reset() {
  if (ownerTaken_) {
    // The window may have been destroyed while the menu held it, in which case there is nothing to
    // restore and only the saved values are cleared.
    if (pwmessages::IsWindow(ownerWindow_)) {
      pwmessages::SetWindowProc(ownerWindow_, savedProc_);
      pwmessages::SetWindowUserData(ownerWindow_, savedUserData_);
    }
    savedProc_ = nullptr;
    savedUserData_ = 0;
    ownerTaken_ = false;
    ownerWindow_ = 0;
  }
  images_.DeleteImageList();
  if (font_) DeleteObject(font_);
  // Clearing the handle makes GetMenuFont build a new font on its next use instead of selecting a
  // deleted one.
  font_ = 0;
  RemoveAllItems();
}

// Limits the width that MeasureItem reserves for the text before the accelerator. The old limit is
// returned so a caller can put it back.
int PWContextMenu::SetMaxTextWidth(int width) {
  const int previous = maxTextWidth_;
  maxTextWidth_ = width;
  return previous;
}

BOOL PWContextMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT*) {
  // The owner updates the items as the menu opens (WM_INITMENUPOPUP), each submenu as it opens.
  if (owner) {
    pwmfc::UpdateMenuCommands(this, owner);
    std::function<void(QMenu*)> connect = [&](QMenu* level) {
      for (QAction* action : level->actions())
        if (QMenu* sub = action->menu(); sub && !sub->property("pwUpdatesConnected").toBool()) {
          // The mark stays on the submenu, so showing the same menu again does not connect it a
          // second time and update its items twice.
          sub->setProperty("pwUpdatesConnected", true);
          pwmfc::ConnectMenuUpdates(sub, owner);
          connect(sub);
        }
    };
    connect(this);
  }
  UINT command = 0;
  trackPoint_ = QPoint(x, y);
  // An answer supplied here stands for the user's choice, and the menu is then not shown.
  if (const auto answer = pwui::AnswerModal({QStringLiteral("PWContextMenu"), 0, this})) {
    command = UINT(*answer);
  } else {
    QAction* chosen = exec(QPoint(x, y));
    if (chosen && chosen->isEnabled()) command = CommandOf(chosen);
  }
  // With TPM_RETURNCMD the caller gets the command itself, 0 when the menu was dismissed, and no
  // message is sent. Otherwise the command is posted, so it is handled after this call has
  // returned, and the result is TRUE whether or not something was chosen.
  if (flags & TPM_RETURNCMD) return BOOL(command);
  const HWND hwnd = owner ? owner->m_hWnd : 0;
  if (command && hwnd) pwmessages::PostMessage(hwnd, WM_COMMAND, WPARAM(command), 0);
  return TRUE;
}

HFONT PWContextMenu::GetMenuFont() {
  if (!font_) {
    // The screen's menu font is the dialog face, as the stock interface font gives it.
    LOGFONTW lf{};
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    font_ = pwfonts::CreateFontIndirectW(&lf);
  }
  return font_;
}

void PWContextMenu::MeasureItem(MEASUREITEMSTRUCT* measure) {
  if (!measure || measure->CtlType != ODT_MENU) return;
  auto* record = reinterpret_cast<tagPWContextMenuData*>(measure->itemData);
  if (!record) return;
  if (record->flags & MF_SEPARATOR) {
    measure->itemHeight = UINT(pwscreen::GetSystemMetrics(SM_CYMENU) / 2);
    measure->itemWidth = 0;
    return;
  }
  HDC dc = CreateCompatibleDC(pwgdi::ScreenDC());
  const HGDIOBJ old = SelectObject(dc, GetMenuFont());
  QString accelerator;
  const QString text = SplitAtTab(record->text, &accelerator);
  const UINT format = DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER;
  int height = 0;
  // The text is shortened to the width when drawn; our measure gives the unshortened extent.
  int width = std::min(MeasureText(dc, text, format | EllipsisFor(record->text), maxTextWidth_, &height), maxTextWidth_);
  if (record->text.lastIndexOf(u'\t') > 0) width += MeasureText(dc, accelerator, format, 0, nullptr);
  SelectObject(dc, old);
  DeleteDC(dc);
  measure->itemHeight = UINT(std::max({height, kBoxHeight, pwscreen::GetSystemMetrics(SM_CYMENU)}));
  // The check-mark column is taken off because OwnerDrawStyle adds it back. For text 100 wide
  // without an accelerator and a check mark 13 wide: 100 + 40 + 5 - 12 = 133 is reported, and the
  // style makes it 145 again. DrawItem takes 23 from the left and 20 from the right, which leaves
  // 102 for the text.
  measure->itemWidth = UINT(std::max(0, width + 2 * kBoxWidth + 5 - (pwscreen::GetSystemMetrics(SM_CXMENUCHECK) - 1)));
}

// Paints in layers: the image or check box at the left, then the highlight, then the text over it.
// The record supplies text, image and kind, while grayed, selected and checked come from
// itemState, so the drawing follows the action's present state and not the flags stored when it
// was added.
void PWContextMenu::DrawItem(DRAWITEMSTRUCT* draw) {
  if (!draw || draw->CtlType != ODT_MENU) return;
  auto* record = reinterpret_cast<tagPWContextMenuData*>(draw->itemData);
  if (!record) return;
  HDC dc = draw->hDC;
  const RECT item = draw->rcItem;
  if (record->flags & MF_SEPARATOR) {
    RECT edge = item;
    edge.top += (item.bottom - item.top) / 2;
    DrawEdge(dc, &edge, kEdgeEtched, kBfTop);
    return;
  }
  const bool grayed = draw->itemState & ODS_GRAYED;
  const bool selected = draw->itemState & ODS_SELECTED;
  const bool checked = draw->itemState & ODS_CHECKED;
  // Centres the box in the item's height. An item 22 high at 0 gives (22 - 19) / 2 = 1, so the box
  // runs from 1 to 20 and the image starts at 2, 3.
  const int boxTop = item.top + (item.bottom - item.top - kBoxHeight) / 2;
  const RECT box{item.left, boxTop, item.left + kBoxWidth, boxTop + kBoxHeight};
  bool boxDrawn = false;
  if (record->image >= 0) {
    const int x = box.left + 2, y = box.top + 2;
    if (grayed) {
      DrawDisabledImage(dc, disabledImages_, record->image, x, y);
    } else {
      if (!checked && !selected) FillSolid(dc, box, pwscreen::GetSysColor(COLOR_MENU));
      else if (checked && !selected) FillDither(dc, box);
      if (selected || checked) {
        RECT edge = box;
        DrawEdge(dc, &edge, checked ? kBdrSunkenOuter : kBdrRaisedInner, kBfRect);
      }
      DrawImageTransparent(dc, images_, record->image, x, y);
      const HWND owner = owner_ ? owner_->m_hWnd : 0;
      // The owner is told after the image is painted, so what it adds lies on top. The message
      // must be sent synchronously because info is a local. Grayed items do not reach this point.
      if (owner && pwmessages::IsWindow(owner)) {
        PWMenuImageDrawInfo info{dc, box, draw->itemID};
        pwmessages::SendMessage(owner, PWM_MENUDRAWIMAGE, WPARAM(&info), 0);
      }
    }
    boxDrawn = true;
  } else if (!(record->flags & MF_POPUP)) {
    // Our items carry no check bitmaps of their own: a checked one shows the system's mark.
    if (checked) DrawCheckBitmap(dc, box, selected, 0);
    boxDrawn = true;
  }
  // The highlight starts one pixel right of the box so that it does not paint over the box's edge.
  // A submenu item without an image has no box and is highlighted across its whole width. An
  // ODA_SELECT call without selection paints the menu colour to remove an old highlight.
  if (selected || (draw->itemAction & ODA_SELECT)) {
    RECT back = item;
    if (boxDrawn) back.left += kBoxWidth + 1;
    FillSolid(dc, back, pwscreen::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  }
  RECT textRect = item;
  textRect.left += kBoxWidth + 3;
  textRect.right -= kBoxWidth;
  SetBkMode(dc, TRANSPARENT);
  const COLORREF grey = pwscreen::GetSysColor(COLOR_GRAYTEXT);
  const COLORREF background = pwscreen::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
  const COLORREF colour = grayed ? grey : pwscreen::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  const HGDIOBJ oldFont = SelectObject(dc, GetMenuFont());
  QString accelerator;
  const QString text = SplitAtTab(record->text, &accelerator);
  const bool hasAccelerator = record->text.lastIndexOf(u'\t') > 0;
  const UINT format = DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER;
  auto drawText = [&](RECT r) {
    DrawTextIn(dc, text, r, format | EllipsisFor(record->text));
    if (hasAccelerator) {
      const int width = MeasureText(dc, accelerator, format, 0, nullptr);
      DrawTextIn(dc, accelerator, RECT{r.right - width, r.top, r.right, r.bottom}, format | DT_RIGHT);
    }
  };
  // Grayed text is embossed: a light copy one pixel down and right, then the grey text on it. On a
  // highlight the light copy is left out unless grey equals the highlight colour, where grey text
  // alone would not show.
  if (grayed && (!selected || grey == background)) {
    SetTextColor(dc, pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT));
    drawText(RECT{textRect.left + 1, textRect.top + 1, textRect.right + 1, textRect.bottom + 1});
  }
  SetTextColor(dc, colour);
  drawText(textRect);
  SelectObject(dc, oldFont);
}

LRESULT PWContextMenu::ContextMenuOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  pwmessages::CurrentMessageScope scope(hwnd, message, wParam, lParam);
  PWContextMenu* menu = MenuOfOwner(hwnd);
  switch (message) {
    case WM_NCDESTROY: {
      if (!menu) return 1;
      // The saved procedure is copied first because Reset clears it. Reset also puts the old
      // procedure back before the window is gone, and the message then continues to that
      // procedure.
      const pwmessages::WindowProc saved = menu->savedProc_;
      menu->Reset();
      return saved ? saved(hwnd, message, wParam, lParam) : pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_MEASUREITEM:
      // MeasureItem and DrawItem ignore structures that are not for a menu or have no record. The
      // answer is 1 either way, and the window's former procedure does not see these two messages
      // while the menu holds the window.
      if (menu) menu->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return 1;
    case WM_DRAWITEM:
      if (menu) menu->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return 1;
    default:
      if (menu && menu->savedProc_) return menu->savedProc_(hwnd, message, wParam, lParam);
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// Builds the state from the live action rather than from the record's flags. A checked, grayed
// item with a record gives MF_CHECKED | MF_GRAYED | MF_OWNERDRAW. A missing item gives UINT(-1),
// which has every bit set, so callers must test for it before masking.
UINT PWContextMenu::GetMenuState(QMenu* level, UINT item, UINT flags) {
  if (!level) return UINT(-1);
  QAction* action = (flags & MF_BYPOSITION) ? level->actions().value(int(item)) : FindItemByCommand(level, item, nullptr);
  if (!action) return UINT(-1);
  UINT state = 0;
  if (action->isSeparator()) state |= MF_SEPARATOR;
  if (!action->isEnabled()) state |= MF_GRAYED;
  if (action->isChecked()) state |= MF_CHECKED;
  if (action->menu()) state |= MF_POPUP;
  if (RecordOf(action)) state |= MF_OWNERDRAW;
  if (action->property("pwColumnBreak").toBool()) state |= 0x0020;
  return state;
}

BOOL PWContextMenu::EnableMenuItem(QMenu* level, UINT item, UINT flags) {
  if (!level) return BOOL(-1);
  QAction* action = (flags & MF_BYPOSITION) ? level->actions().value(int(item)) : FindItemByCommand(level, item, nullptr);
  if (!action) return BOOL(-1);
  // The former state is read before the change and returned; -1 means that no menu or no such item
  // was found.
  const BOOL previous = action->isEnabled() ? MF_ENABLED : MF_GRAYED;
  action->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
  return previous;
}

BOOL PWContextMenu::InsertMenu(UINT position, UINT flags, UINT command, const QString& text) {
  // A position past the end gives null, and insertAction then appends. The item gets no record, so
  // the base style measures and draws it.
  QAction* before = actions().value(int(position));
  QAction* action = nullptr;
  if (flags & MF_SEPARATOR) {
    action = new QAction(this);
    action->setSeparator(true);
  } else {
    action = MakeItemAction(this, command, text, nullptr);
    ApplyFlags(action, flags);
  }
  insertAction(before, action);
  return TRUE;
}

QAction* PWContextMenu::AppendItem(const QString& text, UINT command, uintptr_t data, bool checked) {
  ContextMenuAddItem(checked ? MF_CHECKED : 0, command, text, -1);
  // ContextMenuAddItem appends, so the new item is the last action.
  QAction* action = actions().value(actions().size() - 1);
  if (tagPWContextMenuData* record = RecordOf(action)) record->data = reinterpret_cast<void*>(data);
  return action;
}

// Expects a prompt and a name separated by a line break. A mnemonic in brackets at the end of the
// current text is kept: "Saves the file\nSave" with current text "Store(&S)" gives "Save(&S)". An
// empty result means there is no name to use.
QString CommandItemText(UINT command, const QString& current) {
  const auto string = pwresources::LoadStringResource(int(command));
  if (!string || !string->contains(u'\n')) return {};
  const QString name = string->section(u'\n', 1, 1);
  if (name.isEmpty()) return {};
  const qsizetype mnemonic = current.indexOf(QLatin1String("(&"));
  return mnemonic >= 0 ? name + current.mid(mnemonic) : name;
}

bool PWContextMenu::ModifyItemByStringId(UINT command, int image) {
  QAction* action = FindCommand(command);
  if (!action) return false;
  // A string of one line is a prompt, not a name, and leaves the item's text.
  const QString text = CommandItemText(command, action->text());
  const UINT state = GetMenuState(command, MF_BYCOMMAND);
  // ModifyItem applies its flags as the full state, so the present grayed and checked bits are
  // handed back in; without them a new image would enable and uncheck the item.
  return ModifyItem(state == UINT(-1) ? 0 : state & (MF_GRAYED | MF_DISABLED | MF_CHECKED), command, command, text, image);
}

void PWContextMenu::GiveItemImages(std::span<const PWMenuItemImage> items) {
  for (const PWMenuItemImage& item : items) {
    UINT state = GetMenuState(item.command, MF_BYCOMMAND);
    if (state == UINT(-1)) state = 0;
    // String id 0 stands for no new text, which leaves the text in an existing record as it is.
    ModifyItemByStringId(state & (MF_GRAYED | MF_DISABLED | MF_CHECKED), item.command, item.command, 0, item.image);
  }
}

QAction* PWContextMenu::FindCommand(UINT command) const {
  return FindItemByCommand(const_cast<PWContextMenu*>(this), command, nullptr);
}

void PWContextMenu::RemoveFrom(int position) {
  const QList<QAction*> all = actions();
  // Goes from the end so that the positions still to be visited do not shift; the items before
  // position are left alone.
  for (int i = int(all.size()) - 1; i >= position; --i) {
    if (tagPWContextMenuData* record = RecordOf(all[i])) ForgetRecord(record);
    removeAction(all[i]);
    if (all[i]->parent() == this) delete all[i];
  }
}

// --- Drawing helpers ---

namespace {

// A one-bit bitmap from a predicate per pixel (true: a 1 bit); rows padded to 16 bits.
HBITMAP MonoBitmap(int width, int height, const std::function<bool(int, int)>& bit) {
  // CreateBitmap wants rows of whole 16-bit words: 13 pixels take 2 bytes, 17 take 4. The leftmost
  // pixel is the high bit, so x = 10 sets 0x20 in the second byte of its row.
  const int stride = ((width + 15) / 16) * 2;
  std::vector<uint8_t> bits(size_t(stride) * size_t(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (bit(x, y)) bits[size_t(y * stride + x / 8)] |= uint8_t(0x80 >> (x % 8));
  return CreateBitmap(width, height, 1, 1, bits.data());
}

HBITMAP ColourBitmap(const QImage& image) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = image.width();
  // A negative height makes the rows run from the top down, in the same order as the QImage, so
  // the copy needs no flipping.
  info.bmiHeader.biHeight = -image.height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(pwgdi::ScreenDC(), &info, DIB_RGB_COLORS, &bits, 0, 0);
  if (!bitmap || !bits) return bitmap;
  auto* out = static_cast<uint32_t*>(bits);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Transparent pixels are black, so they add nothing when ORed over the masked place.
      out[y * image.width() + x] = qAlpha(p) == 0 ? 0u : (p & 0x00FFFFFFu);
    }
  return bitmap;
}

}  // namespace

// Draws in two steps: AND with the mask blackens the places the image will cover and keeps the
// rest, then OR lays the colours into the black. The order matters, since OR over the old pixels
// would mix the two pictures.
void DrawImageTransparent(HDC dc, const CImageList& list, int image, int x, int y) {
  const QImage picture = list.GetImage(image);
  if (picture.isNull()) return;
  const int w = picture.width(), h = picture.height();
  HBITMAP mask = MonoBitmap(w, h, [&](int px, int py) { return qAlpha(picture.pixel(px, py)) == 0; });
  HBITMAP colour = ColourBitmap(picture);
  HDC mem = CreateCompatibleDC(dc);
  // When a one-bit bitmap is copied to a colour surface, 0 bits take the target's text colour and
  // 1 bits its background colour. Black and white make the mask work as a plain AND.
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(mem, mask);
  BitBlt(dc, x, y, w, h, mem, 0, 0, SRCAND);
  SelectObject(mem, colour);
  // This matters when the target is one-bit, as in DrawDisabledImage: source pixels equal to the
  // source's background colour become 1 and others 0, so white parts of the image stay white
  // there.
  SetBkColor(mem, RGB(255, 255, 255));
  BitBlt(dc, x, y, w, h, mem, 0, 0, SRCPAINT);
  SelectObject(mem, old);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  DeleteDC(mem);
  DeleteObject(mask);
  DeleteObject(colour);
}

// Reduces the image to a black and white silhouette and stamps it twice in system colours. The
// size comes from image 0, as images of one list share a size. An empty list draws nothing.
void DrawDisabledImage(HDC dc, const CImageList& list, int image, int x, int y) {
  if (list.GetImageCount() == 0) return;
  const QSize size = list.GetImage(0).size();
  const int w = size.width(), h = size.height();
  HBITMAP mono = CreateBitmap(w, h, 1, 1, nullptr);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ oldBitmap = SelectObject(mem, mono);
  // The one-bit bitmap was created without contents, so it is whitened first; pixels the image
  // does not cover then count as empty.
  PatBlt(mem, 0, 0, w, h, WHITENESS);
  DrawImageTransparent(mem, list, image, 0, 0);
  const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  HBRUSH light = CreateSolidBrush(pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT));
  HBRUSH shadow = CreateSolidBrush(pwscreen::GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldBrush = SelectObject(dc, light);
  // The light copy goes one pixel down and right, and the shadow copy is painted after it so that
  // it lies on top and leaves a light rim.
  BitBlt(dc, x + 1, y + 1, w, h, mem, 0, 0, kRopPaintBlackWithBrush);
  SelectObject(dc, shadow);
  BitBlt(dc, x, y, w, h, mem, 0, 0, kRopPaintBlackWithBrush);
  SelectObject(dc, oldBrush);
  SetBkColor(dc, oldBack);
  DeleteObject(light);
  DeleteObject(shadow);
  SelectObject(mem, oldBitmap);
  DeleteDC(mem);
  DeleteObject(mono);
}

void FillDither(HDC dc, const RECT& rect) {
  // Kept for the whole run, as the system's menus keep theirs.
  static HBRUSH brush = [] {
    // Even rows use 0xAA and odd rows 0x55, which gives a checkerboard: in row 0 columns 0, 2, 4
    // and 6 are 1, in row 1 columns 1, 3, 5 and 7.
    HBITMAP pattern = MonoBitmap(8, 8, [](int x, int y) { return ((y % 2 == 0) ? 0xAA : 0x55) & (0x80 >> x); });
    HBRUSH made = CreatePatternBrush(pattern);
    DeleteObject(pattern);
    return made;
  }();
  // A one-bit pattern brush takes its colours from the device context when it paints: 1 bits the
  // background, 0 bits the text colour. Setting them on each call lets the lasting brush follow a
  // change of the system colours.
  const COLORREF oldBack = SetBkColor(dc, pwscreen::GetSysColor(COLOR_BTNFACE));
  const COLORREF oldText = SetTextColor(dc, pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATCOPY);
  SelectObject(dc, old);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATCOPY);
  // The brush has to be out of the device context before it is deleted.
  SelectObject(dc, old);
  DeleteObject(brush);
}

HBITMAP SystemCheckBitmap() {
  static HBITMAP check = [] {
    // A mark of two strokes, three pixels thick, black (0) on white (1).
    static const char* const rows[13] = {
        ".............", ".............", ".............", "..........#..", ".........##..",
        "..#.....###..", "..##...###...", "..###.###....", "...#####.....", "....###......",
        ".....#.......", ".............", ".............",
    };
    return MonoBitmap(13, 13, [](int x, int y) { return rows[y][x] != '#'; });
  }();
  // The bitmap is made once and shared by later calls, so callers must not delete it.
  return check;
}

// Fits the bitmap to the box by comparing widths alone. A narrower one is centred: 13 by 13 in the
// 20 by 19 box starts 3 pixels in from the left and top. Otherwise the box is kept and the middle
// of the bitmap is cut out: one 24 wide is read from column 2. A null bitmap means the system's
// mark.
void DrawCheckBitmap(HDC dc, const RECT& box, bool selected, HBITMAP bitmap) {
  if (!bitmap) bitmap = SystemCheckBitmap();
  BITMAP info{};
  GetObject(bitmap, sizeof(info), &info);
  const int boxW = box.right - box.left, boxH = box.bottom - box.top;
  RECT r = box;
  int srcX = 0, srcY = 0;
  const bool narrower = info.bmWidth < boxW;
  if (narrower) {
    r.left = box.left + (boxW - info.bmWidth) / 2;
    r.top = box.top + (boxH - info.bmHeight) / 2;
    r.right = r.left + info.bmWidth;
    r.bottom = r.top + info.bmHeight;
  } else {
    srcX = (info.bmWidth - boxW) / 2;
    srcY = (info.bmHeight - boxH) / 2;
  }
  if (selected) FillSolid(dc, r, pwscreen::GetSysColor(COLOR_MENU));
  else FillDither(dc, r);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
  const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  BitBlt(dc, r.left + 1, r.top + 1, r.right - r.left, r.bottom - r.top, mem, srcX, srcY, kRopPaintBlackWithBrush);
  SelectObject(dc, oldBrush);
  SetBkColor(dc, oldBack);
  SelectObject(mem, oldBitmap);
  DeleteDC(mem);
  RECT edge = r;
  // For a centred mark the frame is drawn one pixel outside, so 13 by 13 gets a 15 by 15 frame; a
  // bitmap that fills the box has the frame on the box's own border.
  if (narrower) edge = RECT{edge.left - 1, edge.top - 1, edge.right + 1, edge.bottom + 1};
  DrawEdge(dc, &edge, kBdrSunkenOuter, kBfRect);
}
