#pragma once
// The chart menus the drawing window rebuilds for its selected chart: the axis submenu (one item
// per axis the chart type has) and the chart options popup of a chart with an overlay. The
// menus are QMenus of either kind the program shows: the menu bar's (items are the commands'
// shared actions) and the owner-drawn context menus (items carry their command as a property).
#include <cstdint>

#include <QString>

#include "platform/win32/types.h"

class QAction;
class QMenu;

inline constexpr UINT kCmdValueAxis = 33037;
inline constexpr UINT kCmdCategoryAxis = 33038;
inline constexpr UINT kCmdXAxis = 33039;
inline constexpr UINT kCmdYAxis = 33040;
inline constexpr UINT kCmdZAxis = 33041;
inline constexpr UINT kCmdSeriesAxis = 33042;
inline constexpr UINT kCmdRadiusAxis = 33043;
inline constexpr UINT kCmdAngleAxis = 33044;
inline constexpr UINT kCmdSphereAxis = 33045;
inline constexpr UINT kCmdVectorAxis = 33046;
inline constexpr UINT kCmdRangeAxis = 33047;
inline constexpr UINT kCmdNoAxis = 33079;
inline constexpr UINT kCmdRadarAxisFirst = 34471;
inline constexpr UINT kCmdRadarAxisLast = 34727;
inline constexpr UINT kCmdChartOptions = 32841;
inline constexpr UINT kCmdBaseChartOptions = 32990;
inline constexpr UINT kCmdOverlayChartOptions = 33075;
// The overlay chart's options popup and its titles.
inline constexpr int kMenuChartOptionsPopup = 445;
inline constexpr int kStrChartOptionsPopupTitle = 4435;  // with a leading space, for context menus
inline constexpr int kStrChartOptionsMenuTitle = 4436;
inline constexpr int kStrChartOptionsItem = 4434;
// A chart's main record (record 1, 80 bytes): the type in the first word, flags in the second.
inline constexpr uint32_t kChartFlagHorizontal = 0x20;
inline constexpr uint32_t kChartFlagOverlay = 0x8000;

// The command of a menu item of either kind; 0 for a separator or a popup.
UINT ChartMenuItemCommand(const QAction* action);
// The item of the command, searched on this level only; null when absent.
QAction* FindChartMenuItem(QMenu* menu, UINT command);
// Appends a command item in the menu's own kind of item; its action.
QAction* AppendChartMenuItem(QMenu* menu, UINT command, const QString& text);
// The menu of menu resource id's first popup in the kind of items of like; null when missing.
QMenu* LoadChartMenuPopup(int resourceId, QMenu* like);

// The axis submenu of a chart of type with the main-record flags: menu emptied and filled;
// radarAxes is the count for the spider chart (type 41), positionTwoEnabled the state of the
// third item of a type 44 chart. 1 when an axis item was added.
int32_t FillAxisMenuFor(QMenu* menu, int32_t chartType, uint32_t flags, int32_t radarAxes, bool positionTwoEnabled);
// The item of 32990 (the first item when absent) replaced by the options popup of menu 445 under
// title; false when the menu or the resource is missing.
bool ReplaceWithChartOptionsPopup(QMenu* menu, const QString& title);
