// The drawing window's chart menus: the axis submenu and the chart options popup.
#include "views/drawing_wnd_chart_menu.h"

#include <optional>
#include <vector>

#include <QAction>
#include <QMenu>

#include "chart/chart_objects.h"
#include "model/canvas.h"
#include "model/chart_attribute_request.h"
#include "platform/bytes.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/menu.h"
#include "platform/resources/menu_resource.h"
#include "platform/resources/string_table.h"
#include "ui/controls/pw_context_menu.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_edit.h"

namespace {

// Axis labels and axis letters are both looked up as string ids counted from this base.
constexpr int32_t kAxisLabelBase = 28700;
constexpr int32_t kSpiderChart = 41;
constexpr int32_t kVectorChartTwo = 44;
// The vector chart's third axis carries the magnitudes, which only its XY mode 3 (start,
// magnitude and angle) plots: the chart header and the vector options (record 280, its XY mode
// the word at 2) are asked for in a chart attribute request.
constexpr int16_t kChartStateAxisQuery = 3;
constexpr uint32_t kChartStateAxisFlags = 0x10004000;
// Both offsets are bytes into the chart state request, which puts the XY mode word at 1752 + 2 =
// 1754.
constexpr int32_t kVectorOptionsAt = 1752;
constexpr int32_t kVectorXYModeAt = kVectorOptionsAt + 2;

bool IsTernaryType(int32_t type) { return type == 30 || type == 42; }

// The types whose second table names no axis letter worth showing beside the label.
bool LabelsWithoutLetter(int32_t type) {
  switch (type) {
    case 16: case 23: case 24: case 25: case 29: return true;
    default: return false;
  }
}

// Kinds 22 to 29 borrow the label of a lower id, so several kinds can read the same; the rest map
// straight, kind 3 to 28703.
int32_t AxisLabelId(int32_t kind) {
  switch (kind) {
    case 22: case 24: return 28701;
    case 23: case 29: return 28706;
    case 25: return 28702;
    case 26: return 28703;
    case 27: return 28704;
    case 28: return 28705;
    default: return kAxisLabelBase + kind;
  }
}

std::optional<QString> Text(int32_t id) { return pwresources::LoadStringResource(id); }

void ClearMenu(QMenu* menu) {
  // The loop runs over a copy of the list, because removeAction changes the menu's own list on
  // each step.
  const QList<QAction*> items = menu->actions();
  for (QAction* item : items) {
    menu->removeAction(item);
    // The menu's own items go with it; shared command actions stay the application's.
    if (item->parent() == menu) delete item;
  }
}

}  // namespace

UINT ChartMenuItemCommand(const QAction* action) {
  if (!action || action->isSeparator() || action->menu()) return 0;
  // The item's own property comes first; only an item without it is looked up among the shared
  // command actions.
  if (const QVariant own = action->property("pwCommand"); own.isValid()) return own.toUInt();
  return pwmfc::CommandId(action);
}

// Separators and submenus report command 0, so a search for 0 finds the first of those rather than
// nothing.
QAction* FindChartMenuItem(QMenu* menu, UINT command) {
  if (!menu) return nullptr;
  for (QAction* item : menu->actions())
    if (ChartMenuItemCommand(item) == command) return item;
  return nullptr;
}

QAction* AppendChartMenuItem(QMenu* menu, UINT command, const QString& text) {
  if (auto* context = dynamic_cast<PWContextMenu*>(menu)) return context->AppendItem(text, command);
  // In a context menu's submenu the item is the menu's own: the menu sends the chosen command,
  // and the shared action would send it a second time as it triggers.
  for (QObject* up = menu ? menu->parent() : nullptr; up; up = up->parent())
    if (dynamic_cast<PWContextMenu*>(up)) {
      QAction* own = menu->addAction(text);
      own->setData(command);
      return own;
    }
  QAction* action = pwmfc::CommandAction(command);
  // The text is set on the shared action itself, so every other place that shows this action takes
  // the new label too.
  action->setText(text);
  menu->addAction(action);
  return action;
}

// The new menu has no parent, so the caller must take ownership of it. Popups nested inside the
// resource's popup are left out; only its separators and plain items are copied.
QMenu* LoadChartMenuPopup(int resourceId, QMenu* like) {
  const auto items = pwresources::LoadMenuResource(resourceId);
  if (!items || items->empty() || items->front().kind != pwresources::MenuResourceItem::Popup) return nullptr;
  const pwresources::MenuResourceItem& popup = items->front();
  QMenu* menu = dynamic_cast<PWContextMenu*>(like) ? new PWContextMenu : new QMenu;
  menu->setTitle(popup.text);
  for (const pwresources::MenuResourceItem& item : popup.children) {
    if (item.kind == pwresources::MenuResourceItem::Separator) menu->addSeparator();
    else if (item.kind == pwresources::MenuResourceItem::Item) AppendChartMenuItem(menu, item.id, item.text);
  }
  return menu;
}

int32_t FillAxisMenuFor(QMenu* menu, int32_t type, uint32_t flags, int32_t radarAxes, bool positionTwoEnabled) {
  if (!menu) return 0;
  ClearMenu(menu);
  if (IsTernaryType(type)) {
    AppendChartMenuItem(menu, kCmdValueAxis, Text(28701).value_or(QString()));
    return 1;
  }
  if (type == kSpiderChart) {
    const QString label = Text(28702).value_or(QString());
    // Axis numbers start at 1, so the first item sends 34472 and axis 3 sends 34474.
    for (int32_t i = 1; i <= radarAxes; ++i)
      AppendChartMenuItem(menu, kCmdRadarAxisFirst + UINT(i), label + QStringLiteral(" %1").arg(i));
    return 1;
  }
  if (type < 1 || type > kAxisRoleTypes) return 0;
  const uint8_t* kinds = nullptr;
  const uint8_t* letters = nullptr;
  GetAxisRoleTables(&kinds, &letters);
  if (!kinds || !letters) return 0;
  // The tables hold five bytes per type, starting with type 1: type 44 begins at 5 * 43 = 215.
  // Only the first three bytes of a row are used here.
  const uint8_t* kindRow = kinds + 5 * (type - 1);
  const uint8_t* letterRow = letters + 5 * (type - 1);
  int32_t added = 0;
  for (int position = 0; position < 3; ++position) {
    int32_t kind = kindRow[position];
    if (kind == 0) {
      // The placeholder goes in only while the menu is empty, so a row of zeros shows it once. It
      // does not count as an axis: added stays 0, and the context menu then greys the whole
      // submenu.
      if (menu->actions().isEmpty()) AppendChartMenuItem(menu, kCmdNoAxis, Text(28723).value_or(QStringLiteral("None")));
      continue;
    }
    // The swap comes before the label and command lookups, so both follow the exchanged kind.
    if (flags & kChartFlagHorizontal) {
      if (kind == 1) kind = 2;
      else if (kind == 2) kind = 1;
    }
    std::optional<QString> label = Text(AxisLabelId(kind));
    if (!label) continue;
    // A letter whose string is missing leaves the label bare, while a missing label above drops
    // the item altogether.
    if (!LabelsWithoutLetter(type) && letterRow[position] != 0)
      if (auto letter = Text(kAxisLabelBase + letterRow[position])) *label += u' ' + *letter;
    const UINT command = AxisCommandOfKind(kind);
    if (command == 0) continue;
    QAction* item = AppendChartMenuItem(menu, command, *label);
    // The state is set both ways, not just to disabled, because a shared action would otherwise
    // keep what an earlier fill gave it.
    if (type == kVectorChartTwo && position == 2) item->setEnabled(positionTwoEnabled);
    added = 1;
  }
  return added;
}

int32_t CDrawingWnd::FillAxisMenu(int32_t chartId, void* menu) {
  auto* target = static_cast<QMenu*>(menu);
  if (!target) return 0;
  uint8_t header[80] = {};
  int32_t type = 0;
  uint32_t flags = 0;
  // When the main record can't be read, type stays 0; FillAxisMenuFor then empties the menu and
  // returns 0.
  if (canvas_ && canvas_->GetChartMainRecord(int16_t(chartId), header)) {
    type = pwbytes::GetI16LE(header);
    flags = pwbytes::GetU32LE(header + 4);
  }
  const int32_t radarAxes = type == kSpiderChart && canvas_ ? canvas_->GetChartValueCount(int16_t(chartId)) : 0;
  bool positionTwo = false;
  if (type == kVectorChartTwo) {
    std::vector<uint8_t> state(chartreq::kRequestSize, 0);
    pwbytes::PutU16LE(state.data() + chartreq::kChartId, uint16_t(chartId));
    pwbytes::PutU16LE(state.data() + chartreq::kIndex, uint16_t(kChartStateAxisQuery));
    pwbytes::PutU32LE(state.data() + chartreq::kMask1Low, kChartStateAxisFlags);
    // The answer is read from the same buffer that carried the request. The constant serves twice,
    // as the index asked for and as the XY mode 3 that enables the third axis; a failed request
    // leaves that item disabled.
    positionTwo = GetChartState(state.data()) != 0 &&
                  pwbytes::GetI16LE(state.data() + kVectorXYModeAt) == kChartStateAxisQuery;
  }
  return FillAxisMenuFor(target, type, flags, radarAxes, positionTwo);
}

bool ReplaceWithChartOptionsPopup(QMenu* menu, const QString& title) {
  if (!menu) return false;
  const QList<QAction*> items = menu->actions();
  qsizetype position = 0;
  for (qsizetype i = 0; i < items.size(); ++i)
    if (ChartMenuItemCommand(items[i]) == kCmdBaseChartOptions) {
      position = i;
      break;
    }
  // The popup is loaded before the menu is touched, so a missing resource leaves the menu as it
  // was.
  QMenu* popup = LoadChartMenuPopup(kMenuChartOptionsPopup, menu);
  if (!popup) return false;
  // Passing the window flags along keeps the popup a popup: setParent with the parent alone would
  // clear them and make it a plain child widget. From here on the menu owns it.
  popup->setParent(menu, popup->windowFlags());
  popup->setTitle(title);
  // value() gives null for an empty menu, in which case the popup is simply appended.
  QAction* replaced = items.value(position);
  if (replaced) {
    // The popup goes in first because the old item marks the place; once that item is removed
    // there is nothing to insert before.
    menu->insertMenu(replaced, popup);
    menu->removeAction(replaced);
    if (replaced->parent() == menu) delete replaced;
  } else {
    menu->addMenu(popup);
  }
  return true;
}

// Charts without the overlay flag keep the menu as loaded. The result is 1 either way, so it does
// not tell whether the popup was put in.
int32_t CDrawingWnd::AdjustChartMenu(int32_t chartId, void* menu) {
  auto* target = static_cast<QMenu*>(menu);
  uint8_t header[80] = {};
  if (target && canvas_ && canvas_->GetChartMainRecord(int16_t(chartId), header) &&
      (pwbytes::GetU32LE(header + 4) & kChartFlagOverlay))
    ReplaceWithChartOptionsPopup(target, Text(kStrChartOptionsPopupTitle).value_or(QString()));
  return 1;
}
