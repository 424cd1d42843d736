// The program started as pw7 starts, with a 3D column chart on its slide: a layout with a title
// and a graph placeholder, picked in the layout window's list and applied from its context menu,
// moves the chart into the graph placeholder whole, and Ctrl+Z brings the page back as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "chart/chart_objects.h"
#include "chart/chart_regeneration.h"
#include "core/port_links.h"
#include "model/doc_record.h"
#include "objects/object_procs.h"
#include "tests/app/axis_sheet_live.h"
#include "tests/support/object_dump.h"
#include "tests/support/wait_until.h"
#include "text/kinds/page_objects.h"
#include "text/styled/text_element.h"
#include "ui/layout/layout_doc_template.h"
#include "ui/layout/layout_template.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_apply_view.h"
#include "ui/layout/lyt_doc.h"

namespace {

const QString kView = QStringLiteral("表示");
constexpr UINT kCmdLayoutWindow = 33050;
constexpr int kPt = 256;

class LayoutApplyChartLive : public pwtest::AxisSheetLive {
 protected:
  void SetUp() override {
    pwtest::AxisSheetLive::SetUp();
    modal_ = [](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QLatin1String("PWContextMenu")) return std::nullopt;
      return IDCANCEL;
    };
  }
  void TearDown() override {
    if (CLayoutWindow* window = GetLayoutWindow(); window && window->Widget()->isVisible()) window->ShowWithBar(SW_HIDE);
    pwtest::AxisSheetLive::TearDown();
  }
  CLytApplyView* OpenList() {
    // The window outlives a start of the program in this process: shown already, the command
    // would hide it.
    CLayoutWindow* window = GetLayoutWindow();
    if (!(window && window->Widget()->isVisible()) && !Choose(kView, kCmdLayoutWindow)) return nullptr;
    window = GetLayoutWindow();
    if (!window || !QTest::qWaitForWindowExposed(window->Widget(), pwtest::kLiveDeadlineMs)) return nullptr;
    window->Widget()->resize(520, 420);
    CLytDoc* doc = CLytDoc::FromPointer(doc_->GetDocLayoutDoc());
    CLytApplyView* list = doc ? doc->GetApplyView() : nullptr;
    if (list) window->SwitchView(list);
    Settle();
    return list;
  }
  void ChooseFromMenu(QListWidget* list, int row, const QString& text) {
    const QRect rect = list->visualItemRect(list->item(row));
    QTimer::singleShot(0, [text] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* a : menu->actions())
        if (a->text() == text) {
          menu->setActiveAction(a);
          QTest::keyClick(menu, Qt::Key_Return);
          return;
        }
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(), list->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(list->viewport(), &event);
    Settle();
  }
  void ClickItem(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    Settle();
  }
  // The page's objects with their members and attributes, and the settings of every chart on it.
  std::string PageState() {
    std::string out = pwtest::DumpObjectList(List(), pwtest::DumpOptions{true});
    for (int16_t i = ObjectListHeaderOf(List())->head; i >= 0; i = ObjectRecordAt(List(), i)->next) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (r->kind != kKindChart3D && r->kind != kKindChart) continue;
      uint8_t options[kChartOptionsSize] = {};
      if (GetChartOptions(r->chartId, options) == kStatusOK)
        out += "options " + QByteArray(reinterpret_cast<const char*>(options), kChartOptionsSize).toHex().toStdString() + "\n";
    }
    return out;
  }
  int16_t LinkLayoutIdOfSlide() {
    Handle link = GetPortSelectionRecord(Wnd()->GetCanvas()->GetPort());
    return link && *link ? pwbytes::GetI16LE(*link + kPageLinkLayoutId) : int16_t(-2);
  }
  // Each member of the chart as its kind, key, fill, line and colours, in drawing order (its text
  // size follows the chart's size).
  std::vector<std::string> MemberStyles(int16_t chartIndex) {
    std::vector<std::string> out;
    const ObjectRecord* r = ObjectRecordAt(List(), chartIndex);
    Handle sub = r ? pwbytes::FromSlot<char*>(r->data) : nullptr;
    const ObjectListHeader* header = sub ? ObjectListHeaderOf(sub) : nullptr;
    for (int16_t i = header ? header->head : -1; i >= 0 && out.size() < 100000; i = ObjectRecordAt(sub, i)->next) {
      const ObjectRecord* m = ObjectRecordAt(sub, i);
      out.push_back(std::to_string(m->kind) + " " + std::to_string(m->elementId) + " " +
                    QByteArray(reinterpret_cast<const char*>(m->attributes), 12).toHex().toStdString());
    }
    return out;
  }
  int CountMembers(int16_t chartIndex) {
    const ObjectRecord* r = ObjectRecordAt(List(), chartIndex);
    Handle sub = r ? pwbytes::FromSlot<char*>(r->data) : nullptr;
    int n = 0;
    const ObjectListHeader* header = sub ? ObjectListHeaderOf(sub) : nullptr;
    for (int16_t i = header ? header->head : -1; i >= 0 && n < 100000; i = ObjectRecordAt(sub, i)->next) ++n;
    return n;
  }
  // The page's window, then the screen, into PW_SHOT_DIR when it is set.
  void Shot(const char* name) {
    const QString out = qEnvironmentVariable("PW_SHOT_DIR");
    if (out.isEmpty()) return;
    Wnd()->GetWidget()->grab().save(QDir(out).filePath(QString::fromLatin1(name)));
    if (QScreen* screen = Wnd()->GetWidget()->screen())
      screen->grabWindow(0).save(QDir(out).filePath(QStringLiteral("screen_") + QString::fromLatin1(name)));
  }
};

TEST_F(LayoutApplyChartLive, ATitleLayoutMovesThe3DChartWholeAndCtrlZBringsThePageBack) {
  ASSERT_TRUE(StartWithSample(5));
  CLytApplyView* view = OpenList();
  ASSERT_NE(view, nullptr);
  QListWidget* list = view->List();
  CLytDoc* doc = view->GetDocument();
  CPWCanvas* canvas = doc->GetChartCanvas();
  ASSERT_NE(canvas, nullptr);
  // The common background, made on the slide's canvas as the background window would.
  CPWCanvas* edit = doc->GetEditCanvas();
  if (!edit) doc->SetEditCanvas(canvas);
  const int16_t common = doc->CreateBackground(0, kWindowBackgroundKind);
  doc->SetEditCanvas(edit);
  ASSERT_GT(common, 0);
  DocRecordOf(doc_->GetDocRecord())->backgroundPageId = common;

  // A new layout from the list's menu, given a title and a graph placeholder.
  const int before = list->count();
  ChooseFromMenu(list, std::max(0, list->count() - 1), QStringLiteral("新規作成(&N)"));
  ShowLayoutView(TRUE);
  ASSERT_TRUE(WaitFor([&] { return list->count() == before + 1; }));
  Settle();
  Handle drawing = view->GetItemDrawing(before);
  const int16_t layoutId = WindowRecordOf(drawing)->pageId;
  SetLayoutPageName(doc_->GetDocRecord(), layoutId, QStringLiteral("Title"));
  list->item(before)->setText(QStringLiteral("Title"));
  {
    Handle objects = pwbytes::FromSlot<char*>(WindowRecordOf(drawing)->objectList);
    const struct {
      uint16_t kind;
      LRect box;
    } placeholders[] = {{kPlaceholderTitle, LRect{30 * kPt, 40 * kPt, 90 * kPt, 560 * kPt}},
                 {kPlaceholderGraph, LRect{120 * kPt, 60 * kPt, 420 * kPt, 540 * kPt}}};
    for (const auto& s : placeholders) {
      const int16_t i = SetObjectKindAndProc(canvas->GetPort(), objects, s.kind, ObjectProcId(CommonObjectProc));
      ASSERT_GE(i, 0);
      Handle text = NewObjectTextData(canvas->GetPort(), s.box, "{\\rtf1 slot}");
      ASSERT_NE(text, nullptr);
      objects = pwbytes::FromSlot<char*>(WindowRecordOf(drawing)->objectList);
      ObjectRecord* r = ObjectRecordAt(objects, i);
      r->bounds = r->geometry = s.box;
      r->data = pwbytes::ToSlot(text);
    }
  }

  int16_t chart = -1;
  for (int16_t i = ObjectListHeaderOf(List())->head; i >= 0; i = ObjectRecordAt(List(), i)->next)
    if (ObjectRecordAt(List(), i)->kind == kKindChart3D) chart = i;
  ASSERT_GE(chart, 0) << "the sample's first chart is a 3D chart";
  // The sample was drawn in another run under its own preferences: drawn once again in this one,
  // the chart shows the element styles this run gives it, as a chart made here does.
  ASSERT_TRUE(RegenerateChartNow(Wnd()->GetCanvas()->GetPort(), ObjectRecordAt(List(), chart)->chartId, false));
  Settle();
  const int members = CountMembers(chart);
  const std::vector<std::string> styles = MemberStyles(chart);
  ASSERT_GT(members, 5) << "the chart has its fills, planes and axes";
  const std::string was = PageState();
  Shot("layout_apply_before.png");

  ClickItem(list, before);
  ASSERT_EQ(view->GetCurrentId(), layoutId);
  ChooseFromMenu(list, before, QStringLiteral("適用(&A) "));
  Settle();
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? std::string() : boxes_[0]);
  Shot("layout_apply_after.png");
  ASSERT_NE(ObjectRecordAt(List(), chart), nullptr);
  // A copy: the list moves with the calls below.
  const ObjectRecord placedRecord = *ObjectRecordAt(List(), chart);
  const ObjectRecord* placed = &placedRecord;
  EXPECT_EQ(placed->kind, kKindChart3D);
  EXPECT_EQ(CountMembers(chart), members) << "the chart keeps every part";
  EXPECT_EQ(MemberStyles(chart), styles) << "each part keeps its fill, line and colours";
  // The title placeholder the page had no text for comes onto it in the placeholder's box.
  int titles = 0;
  for (int16_t i = ObjectListHeaderOf(List())->head; i >= 0; i = ObjectRecordAt(List(), i)->next)
    if (const ObjectRecord* r = ObjectRecordAt(List(), i); r->kind == kPlaceholderTitle + kAppliedKindOffset) {
      ++titles;
      EXPECT_EQ(r->bounds.top, 30 * kPt);
      EXPECT_EQ(r->bounds.left, 40 * kPt);
      EXPECT_EQ(r->bounds.right, 560 * kPt);
      EXPECT_GT(r->bounds.bottom, r->bounds.top + 8 * kPt) << "a line of the prompt tall at least";
    }
  EXPECT_EQ(titles, 1);
  const std::string applied = PageState();
  EXPECT_NE(applied, was) << "the page took the layout";
  EXPECT_EQ(LinkLayoutIdOfSlide(), layoutId);
  const LRect graph{120 * kPt, 60 * kPt, 420 * kPt, 540 * kPt};
  // The 3D box is fitted to the placeholder; the labels around it may stand out of it.
  const int32_t v = (placed->bounds.top + placed->bounds.bottom) / 2, h = (placed->bounds.left + placed->bounds.right) / 2;
  EXPECT_TRUE(std::abs(v - (graph.top + graph.bottom) / 2) < 12 * kPt && std::abs(h - (graph.left + graph.right) / 2) < 12 * kPt)
      << "the chart stands centred in the graph placeholder: " << placed->bounds.top << "," << placed->bounds.left << ","
      << placed->bounds.bottom << "," << placed->bounds.right;

  // One undoable step: Ctrl+Z in the page's window brings the page back exactly.
  Wnd()->GetWidget()->activateWindow();
  Wnd()->GetWidget()->setFocus();
  Settle();
  QTest::keyClick(Wnd()->GetWidget(), Qt::Key_Z, Qt::ControlModifier);
  Settle();
  Shot("layout_apply_undone.png");
  pwtest::ExpectDump(PageState(), was);
  EXPECT_EQ(LinkLayoutIdOfSlide(), 0) << "the slide is again never laid out";
  // Ctrl+Y puts the layout back, the chart whole.
  QTest::keyClick(Wnd()->GetWidget(), Qt::Key_Y, Qt::ControlModifier);
  WaitFor([&] { return PageState() == applied; });
  Settle();
  EXPECT_EQ(PageState(), applied);
  EXPECT_EQ(LinkLayoutIdOfSlide(), layoutId);
}

}  // namespace
