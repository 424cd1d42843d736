#pragma once
// A program started as pw7 whose charts are made through the chart gallery from the menu bar,
// with the gallery's stored choices cleared around each test.
#include <QAbstractButton>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTreeWidget>

#include "app/child_frame.h"
#include "core/commands.h"
#include "core/window_record.h"
#include "grid/grid_ctl.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/wait_until.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "views/pw_view_chart_gallery.h"

namespace pwtest {

// Where the gallery's types are clicked: its list, or the grouped view's tree.
enum class GalleryView { List, Grouped };

class GalleryChartLive : public StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    pwprofile::DeleteProfileSection(QString::fromLatin1(kGallerySection));
  }
  void TearDown() override {
    pwprofile::DeleteProfileSection(QString::fromLatin1(kGallerySection));
    StartedProgramMenus::TearDown();
  }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  // The current page's object list.
  Handle List() {
    WindowRecord* w = Port() ? WindowRecordOf(GetPortWindowRecord(Port())) : nullptr;
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  // A header row of names over three columns of three rows of positive numbers put in the data
  // sheet and selected, what a chart is made from; false when the sheet is missing.
  bool PutAndSelectThreeColumns() {
    PWGridCtl* grid = child_ ? child_->GetDataGrid() : nullptr;
    if (!grid) return false;
    const char16_t* names[] = {u"A", u"B", u"C"};
    for (int col = 1; col <= 3; ++col) {
      grid->SetCellText(col, 1, names[col - 1], 0);
      for (int32_t row = 2; row <= 4; ++row)
        grid->SetCellText(col, row, reinterpret_cast<const char16_t*>(QString::number(row + col).utf16()), 0);
    }
    grid->ClearSelection();
    grid->SelectRange(1, 1, 3, 4, FALSE);
    return true;
  }
  // The page's first chart object of the type: its index in the page's list, its chart id in
  // chartId; -1 when there is none.
  int16_t ChartObjectOfType(int16_t type, int16_t* chartId) {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = h ? h->head : -1, n = 0; h && i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord r = *ObjectRecordAt(List(), i);
      if (IsChartObjectKind(int16_t(r.kind)) && r.chartPart == type) {
        *chartId = r.chartId;
        return i;
      }
      i = r.next;
    }
    return -1;
  }
  // The chart of the type made from the gallery (see MakeFromGallery) on the three columns put in
  // and selected, waited for until it is on the page; its index there and its chart id, or -1.
  int16_t MakeOnThreeColumns(int16_t type, int16_t* chartId) {
    if (!PutAndSelectThreeColumns() || MakeFromGallery(type) != type) return -1;
    PumpUntil([&] { return ChartObjectOfType(type, chartId) >= 0; });
    return ChartObjectOfType(type, chartId);
  }

  // グラフ › ギャラリー: the types clicked in turn until the wanted one is chosen (the grouped
  // view: every group opened), with the gallery's sample data when asked, then OK, or Cancel when
  // the type is not offered. The type chosen last; -1 when the menu item could not be chosen.
  // threeD clicks the gallery's 立体 choice first, whose list holds the 3D types.
  int32_t MakeFromGallery(int32_t wanted, GalleryView view = GalleryView::List, bool sampleData = false,
                          bool threeD = false) {
    int32_t chosen = -1;
    bool answered = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CChartGallery")) return IDCANCEL;
      auto* g = static_cast<CChartGallery*>(r.dialog);
      EXPECT_TRUE(pwtest::WaitUntil([&] { return g->GetSafeWidget() && g->GetSafeWidget()->isVisible(); }))
          << "the gallery shows";
      if (auto* sample = qobject_cast<QAbstractButton*>(g->GetDlgItem(kGallerySampleData));
          sampleData && sample && !sample->isChecked())
        QTest::mouseClick(sample, Qt::LeftButton, {}, QPoint(6, sample->height() / 2));
      if (auto* three = qobject_cast<QAbstractButton*>(g->GetDlgItem(kGallery3D)); threeD && three && !three->isChecked()) {
        QTest::mouseClick(three, Qt::LeftButton, {}, QPoint(6, three->height() / 2));
        EXPECT_TRUE(pwtest::WaitUntil([three] { return three->isChecked(); }));
        pwtest::PumpUntilIdle();  // the list's refill
      }
      if (view == GalleryView::Grouped) {
        QTest::mouseClick(qobject_cast<QAbstractButton*>(g->GetDlgItem(kGalleryViewGrouped)), Qt::LeftButton);
        QTreeWidget* tree = g->Tree();
        EXPECT_TRUE(pwtest::WaitUntil([&] { return tree->isVisible() && tree->topLevelItemCount() > 0; }))
            << "the grouped view shows";
        for (int t = 0; t < tree->topLevelItemCount() && chosen != wanted; ++t) {
          QTreeWidgetItem* group = tree->topLevelItem(t);
          tree->expandItem(group);
          for (int c = 0; c < group->childCount() && chosen != wanted; ++c) {
            tree->scrollToItem(group->child(c));
            EXPECT_TRUE(pwtest::WaitUntil([&] {
              return tree->viewport()->rect().contains(tree->visualItemRect(group->child(c)).center());
            })) << "the type scrolled into view";
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(group->child(c)).center());
            chosen = g->GetSelectedChartType();
          }
        }
      } else {
        CChartListCtrl* list = g->List();
        for (int i = 0; i < list->count() && chosen != wanted; ++i) {
          list->scrollToItem(list->item(i));
          QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
          chosen = g->GetSelectedChartType();
        }
      }
      QTest::mouseClick(qobject_cast<QPushButton*>(g->GetDlgItem(chosen == wanted ? IDOK : IDCANCEL)), Qt::LeftButton);
      answered = true;
      return IDCANCEL;
    };
    const bool onMenu = Choose(QStringLiteral("グラフ"), ID_PW_CHART_GALLERY);
    // The gallery answered, and what it made drawn on the page.
    if (onMenu) {
      EXPECT_TRUE(pwtest::PumpUntil([&] {
        return answered && Wnd() && !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr);
      })) << "the gallery came and the page is drawn";
    }
    modal_ = nullptr;
    return onMenu ? chosen : -1;
  }
};

}  // namespace pwtest
