// A triangle chart made in the program started as pw7 starts: cells of the data sheet selected, グラフ › ギャラリー, the 三角グラフ entry clicked and OK leave a triangle on the page with
// a symbol for each point and its three sides drawn.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QScreen>

#include "core/commands.h"
#include "objects/chart_text_record.h"
#include "toolbox/memory.h"
#include "ui/axis/axis_sheet.h"
#include "ui/axis/axis_title_label.h"
#include "ui/axis/axis_value_ternary.h"
#include "ui/dialogs/chart_attr_request.h"
#include "views/drawing_wnd_chart_menu.h"
#include "grid/grid_ctl.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "tests/app/gallery_chart_live.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"

namespace {

class TernaryChartLive : public pwtest::GalleryChartLive {
 protected:
  // The element ids of the objects of the chart's own list.
  std::vector<int16_t> ChartParts(int16_t chartId) {
    std::vector<int16_t> ids;
    Handle page = List();
    const ObjectListHeader* h = ObjectListHeaderOf(page);
    for (int16_t i = 0; h && i < h->capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(page, i);
      if (!r || r->kind != kKindChart || r->chartId != chartId) continue;
      Handle own = pwbytes::FromSlot<char*>(r->data);
      const ObjectListHeader* oh = ObjectListHeaderOf(own);
      for (int16_t j = oh ? oh->head : -1; j >= 0; j = ObjectRecordAt(own, j)->next)
        ids.push_back(ObjectRecordAt(own, j)->elementId);
    }
    return ids;
  }
  // The texts of the chart's axis titles, as drawn (the objects of its own list).
  std::vector<QString> TitleTexts(int16_t chartId) {
    std::vector<QString> texts;
    Handle page = List();
    // Counts, not pointers into the lists: reading a text allocates, and the lists may move.
    const ObjectListHeader* h = ObjectListHeaderOf(page);
    const int16_t capacity = h ? h->capacity : 0;
    for (int16_t i = 0; i < capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(page, i);
      if (!r || r->kind != kKindChart || r->chartId != chartId) continue;
      Handle own = pwbytes::FromSlot<char*>(r->data);
      const ObjectListHeader* oh = ObjectListHeaderOf(own);
      const int16_t ownCapacity = oh ? oh->capacity : 0;
      for (int16_t j = 0; j < ownCapacity; ++j) {
        const ObjectRecord* at = ObjectRecordAt(own, j);
        if (!at) continue;
        const ObjectRecord t = *at;  // reading the text allocates, and the list may move
        if (t.kind != kKindChartText || t.elementId != -42) continue;
        Handle text = GetObjectTextMetrics(&t);
        char16_t buffer[80] = {};
        if (text) {
          GetTextString(text, buffer, 80);
          pwml_DisposeHandle(text);
        }
        texts.push_back(QString::fromUtf16(buffer));
      }
      break;
    }
    return texts;
  }
  ChartAttrRequest Link(int16_t chartId, int16_t axis) {
    ChartAttrRequest r;
    r.chartId = chartId;
    r.axis = axis;
    r.mask = 0xC00;
    r.mask2 = 0;
    Wnd()->GetCanvas()->GetChartAttributes(r.data());
    return r;
  }
  // Names over four columns and three rows of positive numbers under them, selected: the gallery
  // takes each row as one of the triangle's three values and each column as a point.
  void SelectData() {
    PWGridCtl* grid = child_->GetDataGrid();
    ASSERT_NE(grid, nullptr);
    for (int col = 1; col <= 4; ++col) {
      grid->SetCellText(col, 1, reinterpret_cast<const char16_t*>(QString(QChar(u'P' + col)).utf16()), 0);
      for (int32_t row = 2; row <= 4; ++row)
        grid->SetCellText(col, row, reinterpret_cast<const char16_t*>(QString::number(row * col % 5 + 1).utf16()), 0);
    }
    grid->ClearSelection();
    grid->SelectRange(1, 1, 4, 4, FALSE);
  }
};

TEST_F(TernaryChartLive, TheGalleryMakesATriangleWithASymbolForEachPoint) {
  ASSERT_TRUE(StartWithSample());
  SelectData();
  ASSERT_EQ(MakeFromGallery(30), 30) << "the gallery offers the triangle chart";
  const int16_t made = Wnd()->GetCanvas()->GetSelectedChartId();
  ASSERT_GT(made, 0);
  EXPECT_EQ(Wnd()->GetCanvas()->GetChartTypeOfChart(made), 30);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  const std::vector<int16_t> parts = ChartParts(made);
  EXPECT_EQ(std::count(parts.begin(), parts.end(), int16_t(-21)), 4) << "one symbol a point";
  EXPECT_EQ(std::count(parts.begin(), parts.end(), int16_t(-2)), 3) << "three sides";
  if (const QString shot = qEnvironmentVariable("PW_TERNARY_SHOT"); !shot.isEmpty()) {
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    for (int i = 0; i < 20; ++i) Settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  }
}

// A title typed on the main axis of the triangle (the selector's second entry) takes the place of
// the cell it was linked to: the link keeps the typed text, and the rebuilt chart draws it.
TEST_F(TernaryChartLive, ATitleTypedOnTheMainSideIsKeptAfterTheRebuild) {
  ASSERT_TRUE(StartWithSample());
  SelectData();
  ASSERT_EQ(MakeFromGallery(30), 30);
  const int16_t made = Wnd()->GetCanvas()->GetSelectedChartId();
  ASSERT_GT(made, 0);
  // The main side's title linked to the cell B:1.
  ChartAttrRequest linked = Link(made, 1);
  pwbytes::PutU16LE(linked.axisDocBlock + 8, 3);
  pwbytes::PutU32LE(linked.axisDocBlock + 12, 1);
  pwbytes::PutU32LE(linked.axisDocBlock + 16, 2);
  linked.mask = 0x800;
  ASSERT_NE(Wnd()->GetCanvas()->SetChartAttributes(linked.data(), false), 0);
  ASSERT_EQ(pwbytes::GetI16LE(Link(made, 1).axisDocBlock + 8), 3) << "the link stored";
  bool worked = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    auto* sheet = r.name == QLatin1String("CAxisDialogPropSheet")
                      ? dynamic_cast<CAxisDialogPropSheet*>(static_cast<CDialog*>(r.dialog))
                      : nullptr;
    if (!sheet) return IDCANCEL;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetSafeWidget()));
    QTabBar* tabs = sheet->GetTabControl()->tabBar();
    int at = -1;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == QStringLiteral("表題とラベル")) at = i;
    auto* page = dynamic_cast<CAxisTitleLabelPage*>(sheet->GetPageOf(AxisPageClass::kTitleLabel));
    if (at < 0 || !page) {
      ADD_FAILURE() << "no title page";
      return IDCANCEL;
    }
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(at).center());
    for (int i = 0; i < 5; ++i) Settle();
    EXPECT_TRUE(page->IsTernaryForm());
    auto* selector = qobject_cast<QComboBox*>(page->GetDlgItem(CAxisTitleLabelPage::kIdSelector));
    if (!selector) {
      ADD_FAILURE() << "no selector";
      return IDCANCEL;
    }
    // The selector's second entry, the main side, chosen with the keys.
    selector->setFocus(Qt::TabFocusReason);
    QTest::keyClick(selector, Qt::Key_Home);
    QTest::keyClick(selector, Qt::Key_Down);
    EXPECT_EQ(selector->currentIndex(), 1);
    EXPECT_EQ(sheet->GetTernaryAxis(), 1);
    EXPECT_FALSE(page->GetDlgItemText(CAxisTitleLabelPage::kIdCell).isEmpty());
    CMBCSEdit* edit = page->TitleEdit();
    if (!edit) {
      ADD_FAILURE() << "no title edit";
      return IDCANCEL;
    }
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    for (const QChar ch : QStringLiteral("成分A"))
      QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    EXPECT_TRUE(page->GetDlgItemText(CAxisTitleLabelPage::kIdCell).isEmpty());
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    for (int i = 0; i < 5; ++i) Settle();
    worked = true;
    return IDOK;
  };
  ASSERT_TRUE(Choose(QStringLiteral("グラフ"), kCmdValueAxis, QStringLiteral("軸")));
  modal_ = nullptr;
  for (int i = 0; i < 10; ++i) Settle();
  ASSERT_TRUE(worked);
  const ChartAttrRequest stored = Link(made, 1);
  EXPECT_EQ(pwbytes::GetI16LE(stored.axisDocBlock + 8), 7);
  QString linkText;
  for (int i = 0; i < 63 && pwbytes::GetU16LE(stored.axisDocBlock + 28 + 2 * i); ++i)
    linkText.append(QChar(pwbytes::GetU16LE(stored.axisDocBlock + 28 + 2 * i)));
  EXPECT_EQ(linkText, QStringLiteral("成分A"));
  // Rebuilt once more from its records, the chart still draws the typed title.
  ChartAttrRequest again = Link(made, 1);
  again.mask = 0x400;
  ASSERT_NE(Wnd()->GetCanvas()->SetChartAttributes(again.data(), true), 0);
  for (int i = 0; i < 5; ++i) Settle();
  const std::vector<QString> titles = TitleTexts(made);
  EXPECT_NE(std::find(titles.begin(), titles.end(), QStringLiteral("成分A")), titles.end())
      << titles.size() << " titles";
}

}  // namespace

// The arrangement picked on the ternary value page reaches the chart's record 132, and an OK
// that leaves the picture alone writes the record back as it was.
TEST_F(TernaryChartLive, TheArrangementPickedOnTheValuePageIsStoredAndAnUntouchedOneKept) {
  ASSERT_TRUE(StartWithSample());
  SelectData();
  ASSERT_EQ(MakeFromGallery(30), 30);
  const int16_t made = Wnd()->GetCanvas()->GetSelectedChartId();
  ASSERT_GT(made, 0);
  auto arrangement = [&] {
    ChartAttrRequest r;
    r.chartId = made;
    r.axis = 1;
    r.mask = 0x20000;
    r.mask2 = 0;
    Wnd()->GetCanvas()->GetChartAttributes(r.data());
    return pwbytes::GetU16LE(r.rec132);
  };
  const uint16_t before = arrangement();
  ASSERT_GE(before, 1);
  ASSERT_LE(before, 6);
  for (const int picture : {-1, (before == 4 ? 1 : 3)}) {
    bool worked = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* sheet = r.name == QLatin1String("CAxisDialogPropSheet")
                        ? dynamic_cast<CAxisDialogPropSheet*>(static_cast<CDialog*>(r.dialog))
                        : nullptr;
      if (!sheet) return IDCANCEL;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetSafeWidget()));
      QTabBar* tabs = sheet->GetTabControl()->tabBar();
      int at = -1;
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("値")) at = i;
      auto* page = dynamic_cast<CAxisValueTernary*>(sheet->GetPageOf(AxisPageClass::kTernaryValue));
      if (at < 0 || !page) {
        ADD_FAILURE() << "no ternary value page";
        return IDCANCEL;
      }
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(at).center());
      for (int i = 0; i < 5; ++i) Settle();
      EXPECT_EQ(page->ArrangementButton().GetSelection(), int(before) - 1);
      if (const QString shot = qEnvironmentVariable("PW_TERNARY_VALUE_SHOT"); !shot.isEmpty() && picture < 0)
        sheet->GetSafeWidget()->grab().save(shot);
      if (picture >= 0) {
        page->ArrangementButton().SetSelection(picture);
        page->SetModified(TRUE);
      }
      if (QPushButton* apply = sheet->GetButton(ID_APPLY_NOW); apply && apply->isEnabled())
        QTest::mouseClick(apply, Qt::LeftButton);
      QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
      for (int i = 0; i < 5; ++i) Settle();
      worked = true;
      return IDOK;
    };
    ASSERT_TRUE(Choose(QStringLiteral("グラフ"), kCmdValueAxis, QStringLiteral("軸")));
    modal_ = nullptr;
    for (int i = 0; i < 10; ++i) Settle();
    ASSERT_TRUE(worked);
    EXPECT_EQ(arrangement(), picture < 0 ? before : uint16_t(picture + 1)) << picture;
  }
}
