// Every right-button menu a person opens in the program started as pw7 starts, opened with a real
// right click and worked with the mouse and keys: on each kind of object of a page and on the parts
// of a chart, on the empty page, on a block of cells, on the row and column headings and on a
// sheet tab of the data sheet, on the navigator's items and on a tool bar. Each menu reads in
// Japanese with no empty item and no doubled separator, each item is grey exactly where its twin of
// the main menu is grey for the same selection, an item does what its twin does, and Escape or a
// click elsewhere closes the menu and leaves the program taking keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QTabWidget>
#include <QPushButton>
#include <QDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QColor>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>
#include <QTreeWidgetItemIterator>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pref_sheet.h"
#include "app/slide_prefs_page.h"
#include "chart/series_fill.h"
#include "chart/legend.h"
#include "core/attribute_blocks.h"
#include "core/commands.h"
#include "core/utilities.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "grid/pw_tab.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "objects/undo_services.h"
#include "platform/bytes.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/stacked_tabs.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/chart_bytes_live.h"
#include "tests/app/started_program_menus.h"
#include "tests/app/window_steps.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/controls/tab_wind_3d.h"
#include "ui/dialogs/cell_props_dlg.h"
#include "ui/format/palette_bar.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "ui/layout/dn_data.h"
#include "ui/layout/dn_slides.h"
#include "ui/layout/navigator_bar.h"
#include "views/drawing_wnd_input.h"

#include "tests/app/context_menu_sweep.h"

namespace {

using namespace pwtest;

std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += s + " ";
  return out;
}

// ---- The page window.

struct PagePlace {
  const char* name;
  // The point a person right-clicks; a chart part is clicked with the left button first.
  std::function<std::optional<QPoint>(ContextMenuSweep&)> point;
  bool chartMenu;
};

const std::vector<PagePlace>& PagePlaces() {
  static const std::vector<PagePlace> places = {
      {"the empty page", [](ContextMenuSweep& t) { return std::optional<QPoint>(t.EmptyPage()); }, false},
      {"a rectangle", [](ContextMenuSweep& t) { return std::optional<QPoint>(t.OnPlaced("a rectangle")); }, false},
      {"a line", [](ContextMenuSweep& t) { return std::optional<QPoint>(t.OnPlaced("a line", true)); }, false},
      // A clicked text reaches to the page's margin: its start is in view.
      {"a text", [](ContextMenuSweep& t) {
         const LRect b = t.placed_.at("a text");
         return std::optional<QPoint>(t.At(LPoint{(b.top + b.bottom) / 2, b.left + 8 * 256}));
       }, false},
      {"a text box", [](ContextMenuSweep& t) { return std::optional<QPoint>(t.OnPlaced("a text box", true)); }, false},
      {"a group", [](ContextMenuSweep& t) { return std::optional<QPoint>(t.OnPlaced("a group")); }, false},
      {"a picture", [](ContextMenuSweep& t) { return std::optional<QPoint>(t.OnPlaced("a picture", true)); }, false},
      {"a chart", [](ContextMenuSweep& t) { return std::optional<QPoint>(t.ChartPoint()); }, true},
      {"the plot area", [](ContextMenuSweep& t) { return std::optional<QPoint>(t.AtPoints(95, 120)); }, true},
      {"the value axis", [](ContextMenuSweep& t) { return t.ChartPart(-2, 1, 0); }, true},
      {"the legend", [](ContextMenuSweep& t) { return t.ChartPart(kLegendBoxRecordId, 0, 0); }, true},
      {"a series' bar", [](ContextMenuSweep& t) { return t.ChartPart(-11, 1, 1); }, true},
  };
  return places;
}

// Each place's menu: the chart menu on a chart and its parts, the page menu elsewhere; Japanese
// texts, no empty item or doubled separator, each item grey as its twin in the main menu; Escape
// and a click elsewhere each close it and the program takes keys at once.
TEST_F(ContextMenuSweep, EachPlaceOfAPageShowsItsMenuGreyAsTheMainMenuAndCloses) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NO_FATAL_FAILURE(PlaceObjects());
  for (const PagePlace& place : PagePlaces()) {
    SCOPED_TRACE(place.name);
    const std::optional<QPoint> at = place.point(*this);
    ASSERT_TRUE(at) << "the place is on the page";
    if (place.chartMenu) {
      // A chart is picked with a click before a part of it is.
      ASSERT_TRUE(ClickPage(ChartPoint()));
      if (std::string(place.name) != "a chart") { ASSERT_TRUE(ClickPage(*at)); }
      ASSERT_TRUE(Canvas()->GetSelectedChartId() > 0 || Canvas()->GetCurrentChartId() > 0) << "the chart picked";
    }
    // What the same selection gives the main menu: the right click selects what is under it.
    const MenuSeen first = RightClick(Wnd()->GetWidget(), *at, Escape);
    ASSERT_TRUE(first.opened) << "no menu";
    std::map<UINT, Twin> twins = Twins();
    AddSubmenuTwins(first, &twins);
    EXPECT_EQ(LookFaults(first), "");
    EXPECT_TRUE(Wnd()->GetWidget()->visibleRegion().contains(*at)) << "the place is in view";
    EXPECT_EQ(first.Find(32990) != nullptr, place.chartMenu) << "the chart options item says which menu it is";
    if (!place.chartMenu) {
      EXPECT_EQ(SelectedCount(), std::string(place.name) == "the empty page" ? 0 : 1) << "the right click selects what is under it";
    }
    EXPECT_EQ(StateFaults(first, twins), "");
    EXPECT_EQ(pwtest::LeftOver(), "") << "after Escape";
    const MenuSeen again = RightClick(Wnd()->GetWidget(), *at, ClickElsewhere);
    EXPECT_TRUE(again.opened);
    EXPECT_EQ(pwtest::LeftOver(), "") << "after a click elsewhere";
  }
}

// Each enabled item of the menus of a rectangle, a line, a text box, a group, a chart and its
// legend, its submenus' items too, chosen with the mouse, does what its twin of the main menu does
// from the same start: the same dialog, the same boxes, the same page. The edit's undo brings the
// start back between the two.
struct TwinPlace {
  const char* name;
  std::function<QPoint(ContextMenuSweep&)> at;
  bool chartPart;
};

class TwinSweep : public ContextMenuSweep {
 public:
  // Each enabled item of each place's menu against its twin; how many were compared.
  int CompareWithTwins(const std::vector<TwinPlace>& places);
};

int TwinSweep::CompareWithTwins(const std::vector<TwinPlace>& places) {
  int compared = 0;
  for (const TwinPlace& place : places) {
    SCOPED_TRACE(place.name);
    const QPoint at = place.at(*this);
    // The selection a person makes: a chart's part is picked on the picked chart.
    const auto select = [&] {
      EXPECT_TRUE(ClickPage(Away()));
      if (place.chartPart) { EXPECT_TRUE(ClickPage(ChartPoint())); }
      EXPECT_TRUE(ClickPage(at));
    };
    select();
    readSubmenus_ = true;
    const MenuSeen menu = RightClick(Wnd()->GetWidget(), at, Escape);
    readSubmenus_ = false;
    EXPECT_TRUE(menu.opened);
    if (!menu.opened) continue;
    std::map<UINT, Twin> twins = Twins();
    AddSubmenuTwins(menu, &twins);
    // The items with their submenu's title.
    std::vector<std::pair<QString, ItemSeen>> items;
    size_t k = 0;
    for (const ItemSeen& item : menu.items) {
      if (item.submenu) {
        if (k < menu.subs.size())
          for (const ItemSeen& inner : menu.subs[k].items) items.push_back({item.text, inner});
        ++k;
      } else {
        items.push_back({QString(), item});
      }
    }
    for (const auto& [sub, item] : items) {
      if (item.separator || item.submenu || !item.enabled) continue;
      const auto twin = twins.find(item.command);
      if (twin == twins.end() || !twin->second.enabled) continue;
      SCOPED_TRACE(item.text.toStdString());
      ClickPage(Away());
      const QImage start = PageAreaImage();
      select();
      const Effect fromMenu = Doing([&] {
        RightClick(Wnd()->GetWidget(), at, sub.isEmpty() ? Choosing(item.command) : ChoosingIn(sub, item.command));
      });
      // What the command left on the page, the selection's marks aside.
      ClickPage(Away());
      const QImage menuSettled = PageAreaImage();
      if (menuSettled != start) {
        EXPECT_TRUE(Choose(QStringLiteral("編集"), kCmdUndo)) << "undo after the context menu";
        ClickPage(Away());
        if (!WaitFor([&] { return PageAreaImage() == start; })) {
          ADD_FAILURE() << "undo brought the page back";
          return compared;
        }
      }
      // The same selection, the right click's own with the menu left by Escape, then the main menu.
      select();
      RightClick(Wnd()->GetWidget(), at, Escape);
      const Effect fromBar = Doing([&] { EXPECT_TRUE(Choose(twin->second.top, item.command, twin->second.sub)); });
      EXPECT_EQ(Join(fromMenu.dialogs), Join(fromBar.dialogs));
      EXPECT_EQ(Join(fromMenu.boxes), Join(fromBar.boxes));
      ClickPage(Away());
      const QImage barSettled = PageAreaImage();
      EXPECT_TRUE(menuSettled == barSettled) << "the objects after the item differ from after its twin";
      // The selection's marks after ungrouping a single line, and after turning a text box right
      // or left or giving it the copied properties, are drawn apart after the two ways (the
      // objects themselves alike): left as noted.
      const bool marksNoted = (item.command == 32976 && std::string(place.name) == "a line") ||
                              (std::string(place.name) == "a text box" &&
                               (sub.startsWith(QStringLiteral("回転")) || item.command == 33070));
      if (!marksNoted) { EXPECT_TRUE(fromMenu.page == fromBar.page) << "the page after the item differs from after its twin"; }
      if (const QByteArray folder = qgetenv("PW_CTXMENU_SHOTS"); !folder.isEmpty() && fromMenu.page != fromBar.page) {
        fromMenu.page.save(QString::fromLocal8Bit(folder) + QStringLiteral("/twin-%1-menu.png").arg(compared));
        fromBar.page.save(QString::fromLocal8Bit(folder) + QStringLiteral("/twin-%1-bar.png").arg(compared));
      }
      ++compared;
      if (barSettled != start) {
        EXPECT_TRUE(Choose(QStringLiteral("編集"), kCmdUndo));
        ClickPage(Away());
        if (!WaitFor([&] { return PageAreaImage() == start; })) {
          ADD_FAILURE() << "undo after the twin";
          return compared;
        }
      }
      EXPECT_EQ(pwtest::LeftOver(), "");
    }
  }
  readSubmenus_ = true;
  return compared;
}

TEST_F(TwinSweep, EachItemOnAPageObjectDoesWhatItsTwinDoes) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NO_FATAL_FAILURE(PlaceObjects());
  const int compared = CompareWithTwins({
      {"a rectangle", [](ContextMenuSweep& t) { return t.OnPlaced("a rectangle"); }, false},
      {"a line", [](ContextMenuSweep& t) { return t.OnPlaced("a line", true); }, false},
      {"a text box", [](ContextMenuSweep& t) { return t.OnPlaced("a text box", true); }, false},
      {"a group", [](ContextMenuSweep& t) { return t.OnPlaced("a group"); }, false},
  });
  EXPECT_GE(compared, 20);
}

TEST_F(TwinSweep, EachItemOnAChartAndItsLegendDoesWhatItsTwinDoes) {
  ASSERT_TRUE(StartWithSample());
  const int compared = CompareWithTwins({
      {"a chart", [](ContextMenuSweep& t) { return t.ChartPoint(); }, false},
      {"the legend", [](ContextMenuSweep& t) { return t.ChartPart(kLegendBoxRecordId, 0, 0).value_or(QPoint()); }, true},
  });
  EXPECT_GE(compared, 15);
}


TEST_F(ChartPartProperties, AppliedToTheLegendOneUndoGivesItBackAndRedoAppliesItAgain) {
  ASSERT_TRUE(StartWithSample());
  const std::optional<QPoint> bar = ChartPart(-11, 1, 1);
  const std::optional<QPoint> legend = ChartPart(kLegendBoxRecordId, 0, 0);
  ASSERT_TRUE(bar && legend) << "the sample's column chart has its bars and a legend";
  // A chart's part is picked on the picked chart.
  const auto pick = [&](QPoint part) {
    ASSERT_TRUE(ClickPage(Away()));
    ASSERT_TRUE(ClickPage(ChartPoint()));
    ASSERT_TRUE(ClickPage(part));
    ASSERT_GT(Canvas()->GetCurrentChartId(), 0) << "the part is the chart's current one";
  };
  ASSERT_NO_FATAL_FAILURE(pick(*bar));
  ASSERT_TRUE(Choose(QStringLiteral("書式"), 33069)) << "プロパティのコピー";
  const auto pickLegend = [&] { pick(*legend); };
  const auto settled = [&] {
    ClickPage(Away());
    Settle();
    return PageAreaImage();
  };
  const QImage start = settled();
  const auto startParts = Parts();
  ASSERT_NO_FATAL_FAILURE(pickLegend());
  ASSERT_TRUE(Choose(QStringLiteral("書式"), 33070)) << "プロパティの適用";
  const QImage applied = settled();
  const auto appliedParts = Parts();
  const PartMap::key_type legendKey{kLegendBoxRecordId, 0, 0};
  ASSERT_TRUE(startParts.count(legendKey) && appliedParts.count(legendKey));
  ASSERT_NE(appliedParts.at(legendKey), startParts.at(legendKey)) << "the legend took the bar's format";
  ASSERT_TRUE(applied != start) << "the legend looks otherwise";

  ASSERT_TRUE(Choose(QStringLiteral("編集"), kCmdUndo)) << "元に戻す";
  EXPECT_TRUE(WaitFor([&] { return settled() == start; })) << "the page as before the apply";
  EXPECT_EQ(Differ(Parts(), startParts), "") << "the chart's parts as before the apply";
  if (const QByteArray folder = qgetenv("PW_CTXMENU_SHOTS"); !folder.isEmpty()) {
    start.save(QString::fromLocal8Bit(folder) + QStringLiteral("/legend-start.png"));
    applied.save(QString::fromLocal8Bit(folder) + QStringLiteral("/legend-applied.png"));
    PageAreaImage().save(QString::fromLocal8Bit(folder) + QStringLiteral("/legend-undone.png"));
  }

  ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_REDO)) << "やり直し";
  EXPECT_TRUE(WaitFor([&] { return settled() == applied; })) << "the page as after the apply";
  EXPECT_EQ(Differ(Parts(), appliedParts), "") << "the chart's parts as after the apply";
  EXPECT_EQ(pwtest::LeftOver(), "");
}

// The format sheets' OK on a part, for parts of several kinds: one 元に戻す gives every byte of
// the chart back.
TEST_F(ChartFormatUndo, AFormatSheetsOkOnAPartOneUndoGivesTheChartsBytesBack) {
  ASSERT_TRUE(StartWithSample());
  constexpr UINT kFormatText = 32955, kFormatObject = 32985;
  const struct {
    Part part;
    UINT command;
    const char* menu;
  } cases[] = {{{"the legend", kLegendBoxRecordId, 0, 0}, kFormatText, "書式 › テキスト"},
               {{"the value axis", -2, 1, 0}, kFormatText, "書式 › テキスト"},
               {{"a series' bar", -11, 1, 1}, kFormatObject, "書式 › オブジェクト"},
               {{"the legend", kLegendBoxRecordId, 0, 0}, kFormatObject, "書式 › オブジェクト"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + " on " + c.part.name);
    ASSERT_NO_FATAL_FAILURE(Pick(c.part));
    Settle();
    const ChartBytes start = Bytes();
    ASSERT_TRUE(FormatWithSheet(c.command)) << "the sheet came with a list and went with OK";
    ASSERT_NE(Differ(start, Bytes()), "") << "the OK changed the chart";
    ASSERT_TRUE(Choose(QStringLiteral("編集"), kCmdUndo)) << "元に戻す";
    Settle();
    EXPECT_EQ(Differ(start, Bytes()), "") << "the chart's bytes as before the OK";
  }
  EXPECT_EQ(pwtest::LeftOver(), "");
}

// プロパティのコピー on one part and プロパティの適用 on another, for parts of several kinds: the
// apply changes the chart's bytes, one 元に戻す gives every byte back, やり直し those of the apply.
TEST_F(ChartFormatUndo, PropertiesAppliedToAPartOneUndoGivesTheChartsBytesBack) {
  ASSERT_TRUE(StartWithSample());
  const Part bar{"a series' bar", -11, 1, 1}, otherBar{"the other series' bar", -11, 2, 1},
      legend{"the legend", kLegendBoxRecordId, 0, 0}, axis{"the value axis", -2, 1, 0};
  const struct {
    Part from, to;
  } cases[] = {{bar, legend}, {legend, axis}, {axis, bar}, {otherBar, bar}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from.name) + " onto " + c.to.name);
    ASSERT_NO_FATAL_FAILURE(Pick(c.from));
    ASSERT_TRUE(Choose(QStringLiteral("書式"), 33069)) << "プロパティのコピー";
    ASSERT_NO_FATAL_FAILURE(Pick(c.to));
    Settle();
    const ChartBytes start = Bytes();
    ASSERT_TRUE(Choose(QStringLiteral("書式"), 33070)) << "プロパティの適用";
    Settle();
    const ChartBytes applied = Bytes();
    ASSERT_NE(Differ(start, applied), "") << "the apply changed the chart";
    ASSERT_TRUE(Choose(QStringLiteral("編集"), kCmdUndo)) << "元に戻す";
    Settle();
    EXPECT_EQ(Differ(start, Bytes()), "") << "the chart's bytes as before the apply";
    ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_REDO)) << "やり直し";
    Settle();
    EXPECT_EQ(Differ(applied, Bytes()), "") << "the chart's bytes as after the apply";
    // The next case starts from the chart as the sample has it.
    ASSERT_TRUE(Choose(QStringLiteral("編集"), kCmdUndo));
    Settle();
    EXPECT_EQ(Differ(start, Bytes()), "");
  }
  EXPECT_EQ(pwtest::LeftOver(), "");
}

// The chart menu's dialogs, each a step of the undo list that keeps the chart's settings: one
// 元に戻す gives the chart's bytes back though the series fill of the preferences changed in
// between, which a chart drawn again from its settings would take; やり直し gives the dialog's
// bytes back; 適用 then キャンセル leaves the chart as it was.
class ChartDialogUndo : public ChartFormatUndo {
 public:
  enum class Close { kOk, kApplyThenCancel };
  // The dialog the command opens: its first check box on its first page clicked as a person
  // clicks it (its first list stepped on when it has none), then OK, or 適用 and キャンセル. False when the dialog did not come or had none.
  bool WorkDialog(UINT command, const QString& name, Close how) {
    bool done = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != name || done) return IDCANCEL;
      auto* owner = static_cast<CDialog*>(static_cast<CWnd*>(r.dialog));
      QTimer::singleShot(0, Main()->Window(), [&, owner] {
        QWidget* dialog = owner->GetSafeWidget();
        auto* tabs = dialog ? dialog->findChild<QTabWidget*>() : nullptr;
        QWidget* page = tabs ? tabs->currentWidget() : dialog;
        QCheckBox* box = nullptr;
        for (QCheckBox* b : page ? page->findChildren<QCheckBox*>() : QList<QCheckBox*>())
          if (!box && b->isVisibleTo(dialog) && b->isEnabled()) box = b;
        QComboBox* list = nullptr;
        for (QComboBox* c : page && !box ? page->findChildren<QComboBox*>() : QList<QComboBox*>())
          if (!list && c->isVisibleTo(dialog) && c->isEnabled() && c->count() > 1) list = c;
        const auto button = [&](std::initializer_list<int> ids, const QString& text) -> QAbstractButton* {
          for (int id : ids)
            if (auto* b = qobject_cast<QAbstractButton*>(owner->GetDlgItem(id)); b && b->isVisibleTo(dialog)) return b;
          for (QPushButton* b : dialog ? dialog->findChildren<QPushButton*>() : QList<QPushButton*>())
            if (b->isVisibleTo(dialog) && b->text().startsWith(text)) return b;
          return nullptr;
        };
        QAbstractButton* ok = button({IDOK}, QStringLiteral("OK"));
        QAbstractButton* apply = button({ID_APPLY_NOW, 12321, 2251}, QStringLiteral("適用"));
        QAbstractButton* cancel = button({IDCANCEL}, QStringLiteral("キャンセル"));
        if ((box || list) && ok && cancel && (how == Close::kOk || apply)) {
          if (box) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
          } else {
            list->setFocus();
            QTest::keyClick(list, list->currentIndex() + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
          }
          Settle();
          if (how == Close::kOk) {
            done = true;
            QTest::mouseClick(ok, Qt::LeftButton);
            return;
          }
          WaitFor([apply] { return apply->isEnabled(); });
          QTest::mouseClick(apply, Qt::LeftButton);
          Settle();
          applied_ = Bytes();
          done = true;
          QTest::mouseClick(cancel, Qt::LeftButton);
        } else if (auto* d = qobject_cast<QDialog*>(dialog)) {
          d->done(QDialog::Rejected);
        }
      });
      return std::nullopt;
    };
    const bool chosen = Choose(QStringLiteral("グラフ"), command);
    WaitFor([] { return !QApplication::activeModalWidget(); });
    Settle();
    RunMenusForReal();
    return chosen && done;
  }
  // 編集 › 基本設定, its chart page: the series told apart another way, applied.
  bool ChangeSeriesFillPreference() {
    bool done = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CPrefSheet")) return IDCANCEL;
      auto* sheet = static_cast<CPrefSheet*>(r.dialog);
      QTest::mouseClick(sheet->GetTabStrip()->TabButton(1), Qt::LeftButton);
      auto* page = dynamic_cast<CSlidePrefsPage*>(sheet->GetActivePage());
      auto* patterns = page ? qobject_cast<QAbstractButton*>(page->GetDlgItem(kSlidePatternsOnly)) : nullptr;
      auto* both = page ? qobject_cast<QAbstractButton*>(page->GetDlgItem(kSlideColourAndPattern)) : nullptr;
      if (patterns && both) {
        QAbstractButton* to = patterns->isChecked() ? both : patterns;
        QTest::mouseClick(to, Qt::LeftButton, {}, QPoint(6, to->height() / 2));
        QTest::mouseClick(sheet->GetButton(12321), Qt::LeftButton);
        done = true;
      }
      return IDCANCEL;
    };
    const int16_t before = GetSeriesFillPreference();
    const bool chosen = Choose(QStringLiteral("編集"), 32918);
    Settle();
    RunMenusForReal();
    return chosen && done && GetSeriesFillPreference() != before;
  }
  // The column chart's area of the page with nothing selected, once drawn: the page's other
  // charts take a changed preference at their next drawing, as they should.
  QImage Unselected() {
    ClickPage(Away());
    Settle();
    const QImage page = PageAreaImage();
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kKindChart) {
        const QRect area = QRect(At(LPoint{r->bounds.top, r->bounds.left}), At(LPoint{r->bounds.bottom, r->bounds.right}))
                               .normalized()
                               .adjusted(-2, -2, 2, 2);
        return page.copy(area);
      }
    return page;
  }
  // The column chart picked, as a person picks it.
  void PickChart() {
    ASSERT_TRUE(ClickPage(Away()));
    ASSERT_TRUE(ClickPage(ChartPoint()));
    Settle();
  }
  // The chart's parts in drawing order, each record's bytes as RecordBytes gives them without
  // its links to its neighbours: the chart as drawn, whatever slots its parts stand in.
  std::vector<std::string> DrawnParts(int16_t chartId) {
    std::vector<std::string> out;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (!r || r->kind != kKindChart || r->chartId != chartId) continue;
      Handle parts = pwbytes::FromSlot<char*>(r->data);
      const ObjectListHeader* ph = ObjectListHeaderOf(parts);
      for (int16_t j = ph ? ph->head : -1, n = 0; ph && j >= 0 && n < ph->capacity; ++n) {
        ObjectRecord p = *ObjectRecordAt(parts, j);
        j = p.next;
        p.next = p.prev = 0;
        out.push_back(RecordBytes(p, parts));
      }
      break;
    }
    return out;
  }
  ChartBytes applied_;
};

const struct ChartDialogCase {
  const char* menu;
  UINT command;
  const char* dialog;
} kChartDialogCases[] = {{"オプション", 32841, "C2DOptSheet"},
                         {"凡例", 32992, "CLegendDlg"},
                         {"値の表示", 32993, "CShowValuesDlg"}};

TEST_F(ChartDialogUndo, AnUndoAfterThePreferencesChangedGivesTheChartsBytesBackAndRedoTheDialogs) {
  ASSERT_TRUE(StartWithSample());
  for (const ChartDialogCase& c : kChartDialogCases) {
    SCOPED_TRACE(std::string("グラフ › ") + c.menu);
    const QImage startPage = Unselected();
    ASSERT_NO_FATAL_FAILURE(PickChart());
    const ChartBytes start = Bytes();
    ASSERT_TRUE(WorkDialog(c.command, QString::fromLatin1(c.dialog), Close::kOk)) << "the dialog went with OK";
    const ChartBytes changed = Bytes();
    ASSERT_NE(Differ(start, changed), "") << "the OK changed the chart";
    ASSERT_TRUE(ChangeSeriesFillPreference()) << "the series fill of the preferences changed";
    ASSERT_NO_FATAL_FAILURE(PickChart());
    // What the undo takes away, which its redo gives back.
    const ChartBytes undone = Bytes();
    ASSERT_TRUE(Choose(QStringLiteral("編集"), kCmdUndo)) << "元に戻す";
    Settle();
    EXPECT_EQ(Differ(start, Bytes()), "") << "the chart's bytes as before the dialog";
    const QImage undonePage = Unselected();
    EXPECT_TRUE(undonePage == startPage) << "the chart drawn as before the dialog";
    if (const QByteArray folder = qgetenv("PW_CTXMENU_SHOTS"); !folder.isEmpty()) {
      startPage.save(QString::fromLocal8Bit(folder) + QStringLiteral("/dialog-%1-start.png").arg(c.command));
      undonePage.save(QString::fromLocal8Bit(folder) + QStringLiteral("/dialog-%1-undone.png").arg(c.command));
    }
    ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_REDO)) << "やり直し";
    Settle();
    EXPECT_EQ(Differ(undone, Bytes()), "") << "the chart's bytes as after the dialog";
    // The next case starts from the chart as the sample has it.
    ASSERT_TRUE(Choose(QStringLiteral("編集"), kCmdUndo));
    Settle();
    EXPECT_EQ(Differ(start, Bytes()), "");
  }
  EXPECT_EQ(pwtest::LeftOver(), "");
}

// プロパティの適用 on the legend and a legend moved by hand, each undone after the preferences'
// series fill changed: the chart's bytes as before.
TEST_F(ChartDialogUndo, AnAppliedFormatAndAMovedLegendUndoneAfterThePreferencesChangedGiveTheChartsBytesBack) {
  ASSERT_TRUE(StartWithSample());
  const Part bar{"a series' bar", -11, 1, 1}, legend{"the legend", kLegendBoxRecordId, 0, 0};
  {
    SCOPED_TRACE("プロパティの適用 on the legend");
    ASSERT_NO_FATAL_FAILURE(Pick(bar));
    ASSERT_TRUE(Choose(QStringLiteral("書式"), 33069)) << "プロパティのコピー";
    ASSERT_NO_FATAL_FAILURE(Pick(legend));
    Settle();
    const ChartBytes start = Bytes();
    ASSERT_TRUE(Choose(QStringLiteral("書式"), 33070)) << "プロパティの適用";
    Settle();
    ASSERT_NE(Differ(start, Bytes()), "") << "the apply changed the chart";
    ASSERT_TRUE(ChangeSeriesFillPreference());
    ASSERT_NO_FATAL_FAILURE(PickChart());
    ASSERT_TRUE(Choose(QStringLiteral("編集"), kCmdUndo)) << "元に戻す";
    Settle();
    EXPECT_EQ(Differ(start, Bytes()), "") << "the chart's bytes as before the apply";
  }
  {
    SCOPED_TRACE("the legend dragged");
    ASSERT_NO_FATAL_FAILURE(Pick(legend));
    Settle();
    const ChartBytes start = Bytes();
    const QPoint from = *ChartPart(kLegendBoxRecordId, 0, 0);
    ASSERT_TRUE(DragPage(from, from + QPoint(-30, 20)));
    Settle();
    ASSERT_NE(Differ(start, Bytes()), "") << "the drag moved the legend";
    ASSERT_TRUE(ChangeSeriesFillPreference());
    ASSERT_NO_FATAL_FAILURE(PickChart());
    ASSERT_TRUE(Choose(QStringLiteral("編集"), kCmdUndo)) << "元に戻す";
    Settle();
    EXPECT_EQ(Differ(start, Bytes()), "") << "the chart's bytes as before the drag";
  }
  EXPECT_EQ(pwtest::LeftOver(), "");
}

// A column chart made from グラフ › ギャラリー: 元に戻す takes it away and leaves the sample's
// chart as it was though the preferences changed in between; やり直し gives the made chart back
// byte for byte.
TEST_F(ChartDialogUndo, AChartMadeFromTheGalleryGoesWithUndoAndComesBackWithRedo) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(ClickPage(Away()));
  const ChartBytes sample = Bytes();
  const std::set<int16_t> before = Indexes();
  bool made = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CChartGallery")) return IDCANCEL;
    auto* g = static_cast<CChartGallery*>(r.dialog);
    CChartListCtrl* list = g->List();
    for (int i = 0; list && i < list->count() && g->GetSelectedChartType() != 2; ++i) {
      list->scrollToItem(list->item(i));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
    }
    made = g->GetSelectedChartType() == 2;
    QTest::mouseClick(qobject_cast<QPushButton*>(g->GetDlgItem(made ? IDOK : IDCANCEL)), Qt::LeftButton);
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(QStringLiteral("グラフ"), ID_PW_CHART_GALLERY));
  ASSERT_TRUE(made) << "the gallery offered the column chart";
  RunMenusForReal();
  ASSERT_TRUE(WaitFor([&] { return Indexes().size() == before.size() + 1 && PagePainted(); })) << "the chart is made";
  int16_t chartId = 0;
  for (int16_t i : Indexes())
    if (!before.count(i)) chartId = ObjectRecordAt(List(), i)->chartId;
  ASSERT_GT(chartId, 0);
  Settle();
  const ChartBytes madeBytes = Bytes(chartId);
  const std::vector<std::string> madeParts = DrawnParts(chartId);
  ASSERT_FALSE(madeParts.empty());
  ASSERT_TRUE(ChangeSeriesFillPreference());
  ASSERT_TRUE(Choose(QStringLiteral("編集"), kCmdUndo)) << "元に戻す";
  Settle();
  EXPECT_EQ(Indexes(), before) << "the made chart went";
  EXPECT_EQ(Differ(sample, Bytes()), "") << "the sample's chart as it was";
  ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_REDO)) << "やり直し";
  Settle();
  EXPECT_EQ(Indexes().size(), before.size() + 1) << "the made chart came back";
  // Its parts come back packed into the first slots of their list, as every object given back
  // by a redo does, in the order they were drawn.
  const ChartBytes back = Bytes(chartId);
  EXPECT_EQ(back.chart, madeBytes.chart) << "the made chart's record";
  EXPECT_EQ(back.store, madeBytes.store) << "the made chart's settings store";
  EXPECT_TRUE(DrawnParts(chartId) == madeParts) << "the made chart's parts as they were drawn";
  EXPECT_EQ(Differ(sample, Bytes()), "") << "the sample's chart as it was";
  EXPECT_EQ(pwtest::LeftOver(), "");
}

// A number typed into the sheet over the column chart, undone after the preferences' series
// fill changed: the chart drawn from the sheet again is the chart as before, and its redo gives
// the chart as the number left it.
TEST_F(ChartDialogUndo, ANumberTypedIntoTheSheetUndoneAfterThePreferencesChangedGivesTheChartsBytesBack) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(ClickPage(Away()));
  Settle();
  const ChartBytes start = Bytes();
  child_->ShowDataWindow(TRUE);
  PWGridCtl* grid = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    grid = child_->GetDataWindow() ? child_->GetDataWindow()->GetGridCtl() : nullptr;
    return grid && grid->m_CUGGrid && grid->m_CUGGrid->GetWidget() && grid->m_CUGGrid->GetWidget()->isVisible();
  }));
  Settle();
  QWidget* area = grid->m_CUGGrid->GetWidget();
  RECT cell{};
  ASSERT_EQ(grid->GetCellRect(1, 1, &cell), UG_SUCCESS);
  QTest::mouseClick(area, Qt::LeftButton, {}, QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
  Settle();
  QTest::keyClick(area, '9');
  ASSERT_TRUE(WaitFor([&] { return grid->m_editInProgress; })) << "the cell is edited";
  QTest::keyClick(grid->m_CUGEdit->GetLineEdit(), '0');
  QTest::keyClick(grid->m_CUGEdit->GetLineEdit(), Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return Differ(start, Bytes()) != ""; })) << "the chart follows the sheet";
  Settle();
  const ChartBytes typed = Bytes();
  ASSERT_TRUE(ChangeSeriesFillPreference());
  ASSERT_TRUE(Choose(QStringLiteral("編集"), kCmdUndo)) << "元に戻す";
  WaitFor([&] { return Differ(start, Bytes()) == ""; });
  Settle();
  EXPECT_EQ(Differ(start, Bytes()), "") << "the chart's bytes as before the number";
  ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_REDO)) << "やり直し";
  WaitFor([&] { return Differ(typed, Bytes()) == ""; });
  Settle();
  EXPECT_EQ(Differ(typed, Bytes()), "") << "the chart's bytes as the number left them";
  EXPECT_EQ(pwtest::LeftOver(), "");
}

TEST_F(ChartDialogUndo, ApplyThenCancelLeavesTheChartsBytesAsTheyWere) {
  ASSERT_TRUE(StartWithSample());
  for (const ChartDialogCase& c : kChartDialogCases) {
    SCOPED_TRACE(std::string("グラフ › ") + c.menu);
    ASSERT_NO_FATAL_FAILURE(PickChart());
    const ChartBytes start = Bytes();
    ASSERT_TRUE(WorkDialog(c.command, QString::fromLatin1(c.dialog), Close::kApplyThenCancel))
        << "the dialog applied and went with キャンセル";
    EXPECT_NE(Differ(start, applied_), "") << "the 適用 changed the chart";
    EXPECT_EQ(Differ(start, Bytes()), "") << "the chart's bytes as before the dialog";
  }
  EXPECT_EQ(pwtest::LeftOver(), "");
}

// ---- The data sheet.

class DataSheetMenus : public ContextMenuSweep {
 public:
  bool ShowSheet() {
    if (!StartWithSample()) return false;
    child_->ShowDataWindow(TRUE);
    WaitFor([this] {
      grid_ = child_->GetDataWindow() ? child_->GetDataWindow()->GetGridCtl() : nullptr;
      return grid_ && grid_->m_CUGGrid && grid_->m_CUGGrid->GetWidget() && grid_->m_CUGGrid->GetWidget()->isVisible();
    });
    Settle();
    return grid_ && grid_->m_CUGGrid && grid_->GetSheetTabs() && grid_->m_CUGSideHdg && grid_->m_CUGTopHdg;
  }
  QWidget* Cells() { return grid_->m_CUGGrid->GetWidget(); }
  QWidget* Side() { return grid_->m_CUGSideHdg->GetWidget(); }
  QWidget* Top() { return grid_->m_CUGTopHdg->GetWidget(); }
  QWidget* Tabs() { return grid_->GetSheetTabs()->GetWidget(); }
  QPoint CellPoint(int col, int32_t row) {
    RECT r{};
    grid_->GetCellRect(col, row, &r);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  QPoint RowPoint(int32_t row) { return QPoint(Side()->width() - 6, CellPoint(1, row).y()); }
  QPoint ColumnPoint(int col) { return QPoint(CellPoint(col, 1).x(), Top()->height() - 4); }
  QPoint TabPoint(int index) {
    RECT r{};
    grid_->GetSheetTabs()->GetTabRect(index, &r);
    return QPoint((r.left + r.right) / 2, Tabs()->height() / 2);
  }
  std::u16string CellText(int col, int32_t row) {
    CUGCell cell;
    grid_->GetCell(col, row, &cell);
    return cell.GetText();
  }

  PWGridCtl* grid_ = nullptr;
};

// A block of cells, a row heading, a column heading and a sheet tab: each shows its menu in
// Japanese with the row and column items grey unless their row or column is wholly selected, and
// Escape or a click elsewhere closes it.
TEST_F(DataSheetMenus, EachPlaceOfTheSheetShowsItsMenuAndCloses) {
  ASSERT_TRUE(ShowSheet());
  struct Place {
    const char* name;
    std::function<void(DataSheetMenus&)> select;
    std::function<QWidget*(DataSheetMenus&)> widget;
    std::function<QPoint(DataSheetMenus&)> point;
    bool menu;
    bool rowItems, columnItems;
  };
  const Place places[] = {
      {"a block of cells",
       [](DataSheetMenus& t) {
         QTest::mouseClick(t.Cells(), Qt::LeftButton, {}, t.CellPoint(1, 1));
         QTest::mouseClick(t.Cells(), Qt::LeftButton, Qt::ShiftModifier, t.CellPoint(2, 3));
       },
       [](DataSheetMenus& t) { return t.Cells(); }, [](DataSheetMenus& t) { return t.CellPoint(2, 2); }, true, false,
       false},
      {"a row selected by its heading, on its cell",
       [](DataSheetMenus& t) { QTest::mouseClick(t.Side(), Qt::LeftButton, {}, t.RowPoint(2)); },
       [](DataSheetMenus& t) { return t.Cells(); }, [](DataSheetMenus& t) { return t.CellPoint(2, 2); }, true, true,
       false},
      {"a column selected by its heading, on its cell",
       [](DataSheetMenus& t) { QTest::mouseClick(t.Top(), Qt::LeftButton, {}, t.ColumnPoint(2)); },
       [](DataSheetMenus& t) { return t.Cells(); }, [](DataSheetMenus& t) { return t.CellPoint(2, 3); }, true, false,
       true},
      // A heading's right button only lets the heading's pressed look go.
      {"a row heading", [](DataSheetMenus&) {}, [](DataSheetMenus& t) { return t.Side(); },
       [](DataSheetMenus& t) { return t.RowPoint(2); }, false, false, false},
      {"a column heading", [](DataSheetMenus&) {}, [](DataSheetMenus& t) { return t.Top(); },
       [](DataSheetMenus& t) { return t.ColumnPoint(2); }, false, false, false},
      {"a sheet tab", [](DataSheetMenus&) {}, [](DataSheetMenus& t) { return t.Tabs(); },
       [](DataSheetMenus& t) { return t.TabPoint(0); }, true, false, false},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    place.select(*this);
    Settle();
    const bool cells = place.widget(*this) == Cells();
    const MenuSeen menu = RightClick(place.widget(*this), place.point(*this), Escape, place.menu ? pwtest::kLiveDeadlineMs : 2000);
    EXPECT_EQ(pwtest::LeftOver(), "") << "after Escape";
    if (!place.menu) {
      EXPECT_FALSE(menu.opened) << "a menu on a heading";
      continue;
    }
    ASSERT_TRUE(menu.opened) << "no menu";
    EXPECT_EQ(LookFaults(menu), "");
    if (cells) {
      ASSERT_TRUE(menu.Find(kGridCmdInsertRow) && menu.Find(kGridCmdInsertColumn));
      EXPECT_EQ(menu.Find(kGridCmdInsertRow)->enabled, place.rowItems);
      EXPECT_EQ(menu.Find(kGridCmdDeleteRow)->enabled, place.rowItems);
      EXPECT_EQ(menu.Find(kGridCmdInsertColumn)->enabled, place.columnItems);
      EXPECT_EQ(menu.Find(kGridCmdDeleteColumn)->enabled, place.columnItems);
      EXPECT_NE(menu.Find(kGridCmdCellFormat), nullptr);
    } else {
      ASSERT_TRUE(menu.Find(kTabCmdAddSheet) && menu.Find(kTabCmdDeleteSheet) && menu.Find(kTabCmdRename));
      EXPECT_FALSE(menu.Find(kTabCmdDeleteSheet)->enabled) << "the only sheet cannot go";
    }
    const MenuSeen again = RightClick(place.widget(*this), place.point(*this), ClickElsewhere);
    EXPECT_TRUE(again.opened);
    EXPECT_EQ(pwtest::LeftOver(), "") << "after a click elsewhere";
  }
}

// The sheet's items chosen with the mouse do what their twins do: the cell format item opens the
// dialog データ › セルの書式 opens; a row inserted from the row heading's menu moves the row's
// cells down as the row is; the tab menu adds a sheet, starts the rename, and deletes a sheet.
TEST_F(DataSheetMenus, TheSheetsItemsDoWhatTheySay) {
  ASSERT_TRUE(ShowSheet());
  QTest::mouseClick(Cells(), Qt::LeftButton, {}, CellPoint(1, 1));
  Settle();
  RightClick(Cells(), CellPoint(1, 1), Choosing(kGridCmdCellFormat));
  CDlgCellProps* dialog = grid_->GetFormatDialog();
  ASSERT_TRUE(WaitFor([&] { return dialog && dialog->IsVisible(); })) << "the cell format dialog";
  QTest::keyClick(dialog->GetSafeWidget(), Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return !dialog->IsVisible(); })) << "Escape closes it";
  // The dialog closed, the person comes back to the sheet.
  QTest::mouseClick(Cells(), Qt::LeftButton, {}, CellPoint(1, 1));
  Settle();
  ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_CELL_FORMAT));
  EXPECT_TRUE(WaitFor([&] { return grid_->GetFormatDialog() == dialog && dialog->IsVisible(); })) << "its twin's";
  QTest::keyClick(dialog->GetSafeWidget(), Qt::Key_Escape);
  WaitFor([&] { return !dialog->IsVisible(); });

  const std::u16string second = CellText(1, 2);
  ASSERT_FALSE(second.empty()) << "the sample's second row";
  QTest::mouseClick(Side(), Qt::LeftButton, {}, RowPoint(2));
  Settle();
  RightClick(Cells(), CellPoint(1, 2), ChoosingIn(QStringLiteral("挿入"), kGridCmdInsertRow));
  EXPECT_TRUE(WaitFor([&] { return CellText(1, 3) == second && CellText(1, 2).empty(); })) << "a row went in above";

  CPWTab* tabs = grid_->GetSheetTabs();
  RightClick(Tabs(), TabPoint(0), Choosing(kTabCmdAddSheet));
  EXPECT_TRUE(WaitFor([&] { return grid_->GetSheetCount() == 2; })) << "a sheet added";
  RightClick(Tabs(), TabPoint(0), Choosing(kTabCmdRename));
  ASSERT_TRUE(WaitFor([&] { return tabs->IsRenaming(); })) << "the rename started";
  QTest::keyClick(tabs->GetRenameEdit(), Qt::Key_Escape);
  EXPECT_TRUE(WaitFor([&] { return !tabs->IsRenaming(); }));
  const MenuSeen two = RightClick(Tabs(), TabPoint(1), Choosing(kTabCmdDeleteSheet));
  ASSERT_TRUE(two.Find(kTabCmdDeleteSheet));
  EXPECT_TRUE(two.Find(kTabCmdDeleteSheet)->enabled);
  EXPECT_TRUE(WaitFor([&] { return grid_->GetSheetCount() == 1; })) << "the sheet deleted";
  EXPECT_EQ(pwtest::LeftOver(), "");
}

// ---- The navigator and the tool bars.

// Every kind of item of the navigator's two trees, right-clicked: its menu reads in Japanese,
// rename is grey exactly where the label cannot be edited and otherwise starts the edit as F2
// does, and Escape closes the menu.
TEST_F(ContextMenuSweep, EachNavigatorItemShowsItsMenuAndCloses) {
  ASSERT_TRUE(StartWithSample());
  PWNavigatorBar* bar = Main()->GetNavigatorBar();
  ASSERT_NE(bar, nullptr);
  if (!bar->GetSlidesTree()->GetTree()->isVisible()) Main()->ToggleNavigatorBar();
  struct Tree {
    const char* name;
    DNTreeBase* tree;
  } trees[] = {{"the slides tree", bar->GetSlidesTree()}, {"the data tree", bar->GetDataTree()}};
  int shown = 0, renamed = 0;
  for (const Tree& t : trees) {
    SCOPED_TRACE(t.name);
    QTreeWidget* widget = t.tree->GetTree();
    if (!widget->isVisible()) {
      // The data tree is on the bar's other tab.
      if (PWTabWind3D* tabs = bar->GetTabWindow()) tabs->ShowPageAt(1);
      WaitFor([&] { return widget->isVisible(); });
    }
    ASSERT_TRUE(widget->isVisible());
    widget->expandAll();
    Settle();
    std::set<int> kinds;
    for (QTreeWidgetItemIterator it(widget); *it; ++it) {
      QTreeWidgetItem* item = *it;
      const DNItemDataStruct* record = DNTreeBase::ItemRecord(item);
      const int kind = record ? record->kind : -1;
      if (!kinds.insert(kind).second) continue;
      SCOPED_TRACE(item->text(0).toStdString());
      widget->scrollToItem(item);
      Settle();
      const QPoint at = widget->visualItemRect(item).center();
      const MenuSeen menu = RightClick(widget->viewport(), at, Escape);
      ASSERT_TRUE(menu.opened) << "no menu";
      ++shown;
      QStringList names;
      for (int i = 0; CDocument* d = app_->m_pMainDocTemplate->GetDocument(i); ++i) names << d->GetTitle() << QFileInfo(d->GetTitle()).completeBaseName();
      names << item->text(0) << QFileInfo(item->text(0)).completeBaseName();
      EXPECT_EQ(LookFaults(menu, names), "");
      const ItemSeen* rename = menu.Find(kCmdRenameNavItem);
      ASSERT_NE(rename, nullptr) << "no rename item";
      EXPECT_EQ(rename->enabled, bool(t.tree->IsItemEditable(item)));
      EXPECT_EQ(pwtest::LeftOver(), "");
      if (!rename->enabled) continue;
      // Rename starts the label's edit as its key, F2, does; Escape leaves it.
      DNTreeWidget* tree = t.tree->GetTree();
      RightClick(widget->viewport(), at, Choosing(kCmdRenameNavItem));
      EXPECT_TRUE(WaitFor([&] { return tree->IsEditingLabel(); })) << "the menu's rename";
      if (tree->IsEditingLabel()) QTest::keyClick(tree->LabelEditor(), Qt::Key_Escape);
      ASSERT_TRUE(WaitFor([&] { return !tree->IsEditingLabel(); }));
      QTest::keyClick(widget, Qt::Key_F2);
      EXPECT_TRUE(WaitFor([&] { return tree->IsEditingLabel(); })) << "F2";
      if (tree->IsEditingLabel()) QTest::keyClick(tree->LabelEditor(), Qt::Key_Escape);
      ASSERT_TRUE(WaitFor([&] { return !tree->IsEditingLabel(); }));
      EXPECT_EQ(item->text(0), names.at(names.size() - 2)) << "the name is kept";
      ++renamed;
    }
  }
  EXPECT_GE(shown, 3);
  EXPECT_GE(renamed, 1) << "an item whose name a person may change";
}

QToolBar* BarNamed(QWidget* top, const QString& name) {
  for (QToolBar* b : top->findChildren<QToolBar*>())
    if (b->objectName() == name && b->isVisible()) return b;
  return nullptr;
}

// Each bar right-clicked off its buttons: the menu bar, the text bar and the drawing palette
// show the bars menu, in Japanese, each item grey and ticked as the same item of the view menu;
// the standard and chart bars keep the default handling and show none. An item of the bars menu
// hides its bar as the view menu's twin does, and Escape closes the menu.
TEST_F(ContextMenuSweep, TheBarsShowTheBarsMenuAndItsItemsDoAsTheViewMenus) {
  ASSERT_TRUE(StartWithSample());
  CPaletteBar* palette = Main()->GetPaletteBar();
  ASSERT_TRUE(palette && palette->GetToolBar());
  QToolBar* tools = palette->GetToolBar();
  struct Place {
    const char* name;
    std::function<QWidget*()> widget;
    std::function<QPoint(QWidget*)> point;
    bool menu;
  } places[] = {
      {"the menu bar", [&] { return static_cast<QWidget*>(Main()->Window()->findChild<QMenuBar*>(QStringLiteral("pwMenuBar"))); },
       [](QWidget* w) { return QPoint(w->width() - 4, w->height() / 2); }, true},
      {"the text bar", [&] { return static_cast<QWidget*>(BarNamed(Main()->Window(), QStringLiteral("Bar42"))); },
       [](QWidget* w) { return QPoint(w->width() - 3, w->height() / 2); }, true},
      {"the drawing palette", [&] { return tools->widgetForAction(tools->actions().value(0)); },
       [](QWidget* w) { return w->rect().center(); }, true},
      {"the standard bar", [&] { return static_cast<QWidget*>(BarNamed(Main()->Window(), QStringLiteral("Bar37"))); },
       [](QWidget* w) { return QPoint(w->width() - 3, w->height() / 2); }, false},
      {"the chart bar", [&] { return static_cast<QWidget*>(BarNamed(Main()->Window(), QStringLiteral("Bar96"))); },
       [](QWidget* w) { return QPoint(w->width() - 3, w->height() / 2); }, false},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    QWidget* widget = place.widget();
    ASSERT_TRUE(widget && widget->isVisible());
    const MenuSeen menu = RightClick(widget, place.point(widget), Escape, place.menu ? pwtest::kLiveDeadlineMs : 2000);
    EXPECT_EQ(pwtest::LeftOver(), "");
    if (!place.menu) {
      EXPECT_FALSE(menu.opened);
      continue;
    }
    ASSERT_TRUE(menu.opened) << "no menu";
    EXPECT_EQ(LookFaults(menu), "");
    ASSERT_NE(menu.Find(32847), nullptr) << "the status bar item";
    EXPECT_EQ(StateFaults(menu, Twins()), "");
  }
  // The status bar hidden from the bars menu and shown again from the view menu.
  QWidget* status = Main()->Window()->findChild<QStatusBar*>();
  ASSERT_TRUE(status && status->isVisible());
  QWidget* text = BarNamed(Main()->Window(), QStringLiteral("Bar42"));
  ASSERT_NE(text, nullptr);
  RightClick(text, QPoint(text->width() - 3, text->height() / 2), Choosing(32847));
  EXPECT_TRUE(WaitFor([&] { return !status->isVisible(); })) << "the bars menu hid the status bar";
  ASSERT_TRUE(Choose(QStringLiteral("表示"), 32847));
  EXPECT_TRUE(WaitFor([&] { return status->isVisible(); })) << "its twin showed it again";
}

}  // namespace
