// A table chart made in the program started as pw7 starts: cells of the data sheet selected,
// グラフ › ギャラリー, the table type clicked and OK leave a table on the page, one text and one
// background a cell, the selected values shown.
#include <gtest/gtest.h>

#include <QPushButton>

#include "core/commands.h"
#include "grid/grid_ctl.h"
#include "model/canvas.h"
#include "model/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/profile/profile.h"
#include "tests/app/started_program_menus.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"

namespace {

class TableChartLive : public pwtest::StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    pwprofile::DeleteProfileSection(QString::fromLatin1(kGallerySection));
  }
  void TearDown() override {
    pwprofile::DeleteProfileSection(QString::fromLatin1(kGallerySection));
    StartedProgramMenus::TearDown();
  }
  Handle Page() {
    GrafPtr port = Wnd()->GetCanvas()->GetPort();
    WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  // The texts of the objects of the chart's own list, and the number of its rectangles.
  void ChartContents(int16_t chartId, std::vector<std::u16string>* texts, int* rectangles) {
    Handle page = Page();
    const ObjectListHeader* h = ObjectListHeaderOf(page);
    for (int16_t i = 0; h && i < h->capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(page, i);
      if (!r || r->kind != kKindChart || r->chartId != chartId) continue;
      Handle list = pwbytes::FromSlot<char*>(r->data);
      for (int16_t j = ObjectListHeaderOf(list)->head; j >= 0; j = ObjectRecordAt(list, j)->next) {
        const ObjectRecord* o = ObjectRecordAt(list, j);
        if (o->kind == kKindRect) ++*rectangles;
        if (o->kind != kKindText) continue;
        Handle record = UnflattenStyledText(nullptr, pwbytes::FromSlot<char*>(o->data));
        if (!record) continue;
        const StyledTextRecord* t = RecordOf(record);
        std::u16string text;
        for (int32_t c = 0; c + 1 < t->textLength; ++c) text.push_back(char16_t(uint8_t((*SlotHandle(t->text))[c])));
        DisposeStyledText(record);
        texts->push_back(text);
      }
    }
  }
};

TEST_F(TableChartLive, TheGallerysTableShowsTheSelectedCells) {
  ASSERT_TRUE(StartWithSample());
  PWGridCtl* grid = child_->GetDataGrid();
  ASSERT_NE(grid, nullptr);
  const char16_t* values[2][2] = {{u"1", u"3"}, {u"2", u"4"}};
  for (int col = 1; col <= 2; ++col)
    for (int32_t row = 1; row <= 2; ++row) grid->SetCellText(col, row, values[col - 1][row - 1], 0);
  grid->ClearSelection();
  grid->SelectRange(1, 1, 2, 2, FALSE);
  int32_t chosen = -1;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CChartGallery")) return IDCANCEL;
    QTest::qWait(10);
    auto* g = static_cast<CChartGallery*>(r.dialog);
    CChartListCtrl* list = g->List();
    for (int i = 0; i < list->count() && g->GetSelectedChartType() != 40; ++i)
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
    chosen = g->GetSelectedChartType();
    QTest::mouseClick(qobject_cast<QPushButton*>(g->GetDlgItem(IDOK)), Qt::LeftButton);
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(QStringLiteral("グラフ"), ID_PW_CHART_GALLERY));
  modal_ = nullptr;
  for (int i = 0; i < 10; ++i) Pump();
  ASSERT_EQ(chosen, 40);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  const int16_t made = Wnd()->GetCanvas()->GetSelectedChartId();
  ASSERT_GT(made, 0);
  EXPECT_EQ(Wnd()->GetCanvas()->GetChartTypeOfChart(made), 40);
  std::vector<std::u16string> texts;
  int rectangles = 0;
  ChartContents(made, &texts, &rectangles);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"1", u"2", u"3", u"4"}));
  // A background a cell and the table's background (and its frame, when the chart has one).
  EXPECT_GE(rectangles, 5);
}

}  // namespace
