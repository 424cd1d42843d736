// The program started as pw7 starts with the sample, whose first page charts a block of its
// sheet; a new last page gets a chart of the same block and one of a second sheet from the
// gallery. With one page shown, a person edits the sheet in the data window: every page's charts
// of the sheet follow the edit, a page not shown among them, each page's canvas grows to its own
// charts, the other sheet's chart stays as it was, and 元に戻す gives every page back as it stood
// before the edit (its charts' objects, their settings, its picture and its page grid), whichever
// page is shown then, やり直し as it stood after it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QPushButton>

#include "core/port_links.h"
#include "grid/pw_tab.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/undo_services.h"
#include "platform/profile/profile.h"
#include "tests/app/data_sheet_live.h"
#include "tests/support/object_dump.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "views/pw_view.h"
#include "views/pw_view_chart_gallery.h"

namespace {

using namespace pwtest::sheet;

const QString kChartMenu = QStringLiteral("グラフ");

// One page as the document holds it: its page grid, its objects with their parts, and each
// chart's settings as stored.
struct PageState {
  int16_t across = 0, down = 0;
  std::string objects;
  std::vector<std::string> settings;
};

class DataStepPagesLive : public DataSheetLive {
 protected:
  void SetUp() override {
    DataSheetLive::SetUp();
    pwprofile::DeleteProfileSection(QString::fromLatin1(kGallerySection));
  }
  void TearDown() override {
    pwprofile::DeleteProfileSection(QString::fromLatin1(kGallerySection));
    DataSheetLive::TearDown();
  }

  // The gallery from the menu bar on the selected cells: the first type clicked, the target box's
  // entry chosen with the keys (0 the page shown, 1 a new one), OK.
  void ChartFromGallery(int targetEntry) {
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CChartGallery")) return IDCANCEL;
      auto* g = static_cast<CChartGallery*>(r.dialog);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(g->GetSafeWidget(), 30000));
      pwtest::PumpUntilIdle();
      auto* target = qobject_cast<QComboBox*>(g->GetDlgItem(kGalleryTargetBox));
      target->setFocus();
      while (target->currentIndex() < targetEntry) QTest::keyClick(target, Qt::Key_Down);
      while (target->currentIndex() > targetEntry) QTest::keyClick(target, Qt::Key_Up);
      CChartListCtrl* list = g->List();
      if (list->count() > 0)
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
      ran = true;
      QTest::mouseClick(qobject_cast<QPushButton*>(g->GetDlgItem(IDOK)), Qt::LeftButton);
      return IDCANCEL;
    };
    const bool chosen = Choose(kChartMenu, ID_PW_CHART_GALLERY);
    modal_ = nullptr;
    for (int i = 0; i < 10; ++i) Settle();
    ASSERT_TRUE(chosen && ran) << "グラフ › ギャラリー";
  }
  QPoint TabPoint(int index) {
    RECT r{};
    grid_->GetSheetTabs()->GetTabRect(index, &r);
    return QPoint((r.left + r.right) / 2, grid_->GetSheetTabs()->GetWidget()->height() / 2);
  }
  void ClickTab(int index) {
    QTest::mouseClick(grid_->GetSheetTabs()->GetWidget(), Qt::LeftButton, Qt::NoModifier, TabPoint(index));
    Settle();
    ASSERT_TRUE(WaitFor([&] { return grid_->GetCurrentTab() == index; })) << "sheet " << index;
  }

  // The sample's pages, then a new last page with a chart of the sample's block and one of a
  // second sheet's cells; the first page shown again, the charts drawn after a save.
  void MakePages() {
    ASSERT_NO_FATAL_FAILURE(PrepareSheet());
    newPage_ = view_->GetCanvasCount();
    ASSERT_NO_FATAL_FAILURE(DragBlock(0, 0, 4, 2));
    ASSERT_NO_FATAL_FAILURE(ChartFromGallery(1));
    ASSERT_EQ(view_->GetCanvasCount(), newPage_ + 1);
    ASSERT_EQ(view_->GetCurrentCanvasIndex(), newPage_);
    ASSERT_TRUE(Choose(kData, ID_PW_DATA_NEW_SHEET, kInsert));
    ASSERT_TRUE(WaitFor([&] { return grid_->GetSheetCount() == 2 && grid_->GetCurrentTab() == 1; }));
    ASSERT_NO_FATAL_FAILURE(Type(1, 0, "North"));
    ASSERT_NO_FATAL_FAILURE(Type(2, 0, "South"));
    ASSERT_NO_FATAL_FAILURE(Type(0, 1, "Tea"));
    ASSERT_NO_FATAL_FAILURE(Type(1, 1, "12"));
    ASSERT_NO_FATAL_FAILURE(Type(2, 1, "30"));
    ASSERT_NO_FATAL_FAILURE(DragBlock(0, 0, 2, 1));
    ASSERT_NO_FATAL_FAILURE(ChartFromGallery(0));
    ASSERT_EQ(view_->GetCanvasCount(), newPage_ + 1);
    ASSERT_EQ(ChartCount(newPage_), 2u) << "the last page holds a chart of each sheet";
    ASSERT_NO_FATAL_FAILURE(ClickTab(0));
    ASSERT_NO_FATAL_FAILURE(ShowPage(0));
    ChartsFollow();
    ASSERT_NO_FATAL_FAILURE(RebuildAfterASave());
  }

  // The page made with the charts, the last.
  int newPage_ = 0;
  // The count of the pictures of the pages taken, which names them for a person to look at.
  int shots_ = 0;

  // The page shown with Ctrl+Page Up and Down typed into the page window, as a person steps
  // through the pages.
  void ShowPage(int index) {
    while (view_->GetCurrentCanvasIndex() != index) {
      const int at = view_->GetCurrentCanvasIndex();
      QTest::keyClick(Wnd()->GetWidget(), at < index ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::ControlModifier);
      Settle();
      ASSERT_TRUE(WaitFor([&] { return view_->GetCurrentCanvasIndex() != at; })) << "page " << index;
    }
    Settle();
  }
  GrafPtr PortOfPage(int index) {
    CDrawingWnd* wnd = view_->GetCanvasWndAt(index);
    return wnd && wnd->GetCanvas() ? wnd->GetCanvas()->GetPort() : nullptr;
  }
  Handle ListOfPage(int index) { return pwtest::PageObjectList(view_->GetCanvasWndAt(index)); }
  std::vector<int16_t> ChartIdsOf(int index) {
    std::vector<int16_t> ids;
    Handle list = ListOfPage(index);
    for (int16_t i : DrawingOrderOf(list))
      if (const ObjectRecord* r = ObjectRecordAt(list, i);
          r && (r->kind == kKindChart || r->kind == kKindChart3D) && r->chartId > 0)
        ids.push_back(r->chartId);
    return ids;
  }
  size_t ChartCount(int index) { return ChartIdsOf(index).size(); }
  // One chart's own objects.
  std::string ChartDump(int index, int16_t chartId) {
    Handle list = ListOfPage(index);
    for (int16_t i : DrawingOrderOf(list))
      if (const ObjectRecord* r = ObjectRecordAt(list, i); r && r->chartId == chartId && (r->flags & kObjHasSubList))
        return pwtest::DumpObjectLine(list, i, 0, {true}) + "\n" +
               pwtest::DumpObjectList(pwbytes::FromSlot<char*>(r->data), {true});
    return std::string();
  }
  PageState StateOf(int index) {
    PageState s;
    GrafPtr port = PortOfPage(index);
    const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    if (!w) return s;
    s.across = w->pagesAcross;
    s.down = w->pagesDown;
    s.objects = pwtest::DumpObjectList(ListOfPage(index), {true});
    for (int16_t id : ChartIdsOf(index)) {
      Handle store = CopyChartSettingsStore(port, id);
      s.settings.push_back(store ? Hex(*store, pwml_GetHandleSize(store)) : std::string("none"));
      if (store) pwml_DisposeHandle(store);
    }
    return s;
  }
  // Each page as stored and as drawn, the first page shown again at the end.
  struct Pages {
    std::vector<PageState> states;
    std::vector<QImage> pictures;
  };
  Pages PagesNow() {
    ChartsFollow();
    Pages p;
    for (int i = 0; i < view_->GetCanvasCount(); ++i) p.states.push_back(StateOf(i));
    for (int i = 0; i < view_->GetCanvasCount(); ++i) {
      ShowPage(i);
      p.pictures.push_back(Page());
      if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty())
        p.pictures.back().save(dir + QStringLiteral("/pages_%1_%2.png").arg(shots_).arg(i + 1));
    }
    ++shots_;
    ShowPage(0);
    return p;
  }
  static void ExpectPages(const Pages& now, const Pages& then, const char* when) {
    ASSERT_EQ(now.states.size(), then.states.size()) << when;
    for (size_t i = 0; i < now.states.size(); ++i) {
      EXPECT_EQ(now.states[i].across, then.states[i].across) << when << ": page " << i + 1 << " across";
      EXPECT_EQ(now.states[i].down, then.states[i].down) << when << ": page " << i + 1 << " down";
      pwtest::ExpectDump(now.states[i].objects, then.states[i].objects);
      ASSERT_EQ(now.states[i].settings.size(), then.states[i].settings.size()) << when << ": page " << i + 1;
      for (size_t c = 0; c < now.states[i].settings.size(); ++c) {
        const std::string& a = now.states[i].settings[c];
        const std::string& b = then.states[i].settings[c];
        size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        EXPECT_TRUE(a == b) << when << ": page " << i + 1 << " chart " << c + 1 << "'s settings differ at byte " << at / 2
                            << " of " << a.size() / 2 << " (" << b.size() / 2 << " before): "
                            << a.substr(at / 2 * 2, 16) << " for " << b.substr(at / 2 * 2, 16);
      }
      EXPECT_TRUE(now.pictures[i] == then.pictures[i]) << when << ": page " << i + 1 << " drawn";
    }
  }
};

struct EditRow {
  const char* name;
  std::function<void(DataStepPagesLive&)> edit;
  const char16_t* action;
  // The charts of the first and the last page outgrow their pages.
  bool grows = false;
  // The edit is made with the last page shown; its undo and redo with the first.
  bool lastPageShown = false;
};

void PrintTo(const EditRow& row, std::ostream* os) { *os << row.name; }

using T = DataStepPagesLive;

const EditRow kEdits[] = {
    {"a number typed over a charted one", [](T& t) { t.Type(1, 1, "90"); }, u"セルテキストの変更"},
    {"a long series name typed, whose charts outgrow their pages",
     [](T& t) { t.Type(0, 2, "Costs of every region and every product line all year"); }, u"セルテキストの変更", true},
    {"a long series name typed with the last page shown",
     [](T& t) { t.Type(0, 2, "Costs of every region and every product line all year"); }, u"セルテキストの変更", true,
     true},
    {"a number typed with the last page shown", [](T& t) { t.Type(1, 1, "90"); }, u"セルテキストの変更", false, true},
    {"a text pasted with Ctrl+V",
     [](T& t) {
       QGuiApplication::clipboard()->setText(QStringLiteral("11\t12\n13\t14"));
       t.ClickCell(2, 1);
       t.WindowKey(Qt::Key_V, Qt::ControlModifier);
     },
     u"セルの貼り付け"},
    {"a block cleared with Delete",
     [](T& t) {
       t.DragBlock(1, 1, 2, 2);
       t.boxAnswer_ = IDYES;
       QTest::keyClick(t.Cells(), Qt::Key_Delete);
       t.Settle();
     },
     u"セルのクリア"},
    {"a row inserted",
     [](T& t) {
       t.SelectRows(2, 2);
       ASSERT_TRUE(t.Choose(kData, ID_PW_DATA_INSERT_ROWS, kInsert));
     },
     u"行の挿入"},
    {"a row deleted",
     [](T& t) {
       t.SelectRows(1, 1);
       t.boxAnswer_ = IDOK;
       ASSERT_TRUE(t.Choose(kData, ID_PW_DATA_DELETE_ROWS, kDelete));
     },
     u"行の削除"},
    {"a column inserted",
     [](T& t) {
       t.SelectColumns(2, 2);
       ASSERT_TRUE(t.Choose(kData, ID_PW_DATA_INSERT_COLUMNS, kInsert));
     },
     u"列の挿入"},
    {"a column deleted",
     [](T& t) {
       t.SelectColumns(3, 3);
       t.boxAnswer_ = IDOK;
       ASSERT_TRUE(t.Choose(kData, ID_PW_DATA_DELETE_COLUMNS, kDelete));
     },
     u"列の削除"},
    {"a formula entered over a charted column", [](T& t) { t.EnterFormula(4, "A+B"); }, u"数式の編集"},
    {"the series rows sorted",
     [](T& t) {
       t.DragBlock(0, 1, kFormulaCol, 2);
       t.SortByNextColumn();
     },
     u"データの並べ替え"},
};

class DataStepPagesRows : public DataStepPagesLive, public ::testing::WithParamInterface<EditRow> {};

TEST_P(DataStepPagesRows, EveryPagesChartsFollowTheEditAndComeBackWithItsUndoAndRedo) {
  const EditRow& row = GetParam();
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(MakePages());
  const Pages before = PagesNow();
  const int page = newPage_;
  ASSERT_EQ(before.states.size(), size_t(page + 1));
  const std::vector<int16_t> secondPage = ChartIdsOf(page);
  ASSERT_EQ(secondPage.size(), 2u);
  // The chart of the second sheet, made last, is drawn last.
  const int16_t otherSheet = secondPage.back();
  const std::string otherBefore = ChartDump(page, otherSheet);

  const int shown = row.lastPageShown ? page : 0;
  ASSERT_NO_FATAL_FAILURE(ShowPage(shown));
  ASSERT_NO_FATAL_FAILURE(row.edit(*this));
  boxAnswer_.reset();
  ASSERT_EQ(view_->GetCurrentCanvasIndex(), shown) << "the edit is made with its page shown";
  ChartsFollow();
  // The page not shown during the edit shows the edited data when it is shown.
  const Pages after = PagesNow();
  if (row.grows) {
    // Each page grows to its own charts, whichever page is shown.
    EXPECT_EQ(after.states[0].across, before.states[0].across + 1) << "the first page grows";
    EXPECT_EQ(after.states[page].across, before.states[page].across + 1) << "the last page grows";
  }
  EXPECT_NE(after.states[0].objects, before.states[0].objects) << "the first page's charts follow the cells";
  EXPECT_NE(after.states[page].objects, before.states[page].objects) << "the last page's chart follows the cells";
  EXPECT_NE(after.pictures[0], before.pictures[0]) << "the first page's charts are drawn anew";
  EXPECT_NE(after.pictures[page], before.pictures[page]) << "the last page's chart is drawn anew";
  EXPECT_EQ(ChartDump(page, otherSheet), otherBefore) << "the chart of the other sheet stays";
  EXPECT_EQ(EditItem(ID_EDIT_UNDO), (Item{Named("元に戻す", row.action), true}));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
    ExpectPages(PagesNow(), before, "元に戻す");
    ASSERT_TRUE(Choose(kEdit, ID_EDIT_REDO));
    ExpectPages(PagesNow(), after, "やり直し");
  }
  EXPECT_EQ(ChartDump(page, otherSheet), otherBefore) << "the chart of the other sheet stays";
}

std::string RowName(const ::testing::TestParamInfo<EditRow>& info) {
  std::string out;
  bool upper = true;
  for (const char* c = info.param.name; *c; ++c) {
    if (std::isalnum(uint8_t(*c))) {
      out += upper ? char(std::toupper(uint8_t(*c))) : *c;
      upper = false;
    } else {
      upper = true;
    }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Edits, DataStepPagesRows, ::testing::ValuesIn(kEdits), RowName);

}  // namespace
