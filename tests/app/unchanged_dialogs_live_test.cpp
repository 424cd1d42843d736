// Every dialog a person opens on a chart, left without a change: for each chart type of the
// gallery, made from its sample data on a new canvas, each dialog of the グラフ menu, of the
// chart's right-button menu and of a double click on each kind of its parts is opened and closed
// with OK, then opened again and closed with キャンセル. After each the chart's record, its parts,
// its settings store and its picture are as before; キャンセル leaves the document unmarked; an
// OK takes no undo step, or one named in Japanese whose undo gives the same bytes back. Each
// dialog opens, shows no English and leaves no modal window behind. PW_UNCHANGED_ONLY, when set,
// keeps the roads whose names hold it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTimer>

#include "core/keyed_store.h"
#include "objects/kinds/symbol_series.h"
#include "tests/app/context_menu_sweep.h"
#include "tests/app/dialog_checker.h"
#include "toolbox/memory.h"
#include "ui/gallery/gallery_items.h"
#include "views/pw_view_chart_gallery.h"

namespace {

using namespace pwtest;

enum class Road { kMenu, kRightClick, kDoubleClick };

constexpr int16_t kChangeRecord = 131;

// One way to a dialog: a command of the グラフ menu (in its submenu when sub is given) or of the
// chart's right-button menu, or a double click on the chart's part of the element, series and point.
struct Opening {
  std::string name;
  Road road;
  UINT command = 0;
  QString sub;
  int16_t element = 0, series = 0, point = 0;
};

const QString kChartMenu = QStringLiteral("グラフ");
const QString kAxisMenu = QStringLiteral("軸(&X)");

// The グラフ menu's items that open a dialog; the axis items in its submenu.
const struct {
  UINT command;
  const char* name;
  bool axis;
} kMenuDialogs[] = {{32841, "オプション", false},   {32991, "オーバーレイ", false}, {33037, "X軸", true},
                    {33038, "Y軸", true},           {33041, "Z軸", true},           {33042, "シリーズ軸", true},
                    {33043, "半径軸", true},        {33044, "角度軸", true},        {33045, "球軸", true},
                    {33046, "ベクトル軸", true},    {33047, "変動幅軸", true},      {32992, "凡例", false},
                    {33028, "記号", false},         {32993, "値の表示", false},     {32995, "誤差線", false},
                    {32996, "曲線のあてはめ", false}, {32994, "奥行き", false},     {32997, "立体表示", false},
                    {33057, "絵柄", false},         {32947, "コメント", false}};

// The chart's right-button menu's items that open a dialog.
const struct {
  UINT command;
  const char* name;
  const char* sub;
} kRightClickDialogs[] = {{33037, "値軸", "軸(&X)"},  {33038, "カテゴリ軸", "軸(&X)"}, {32990, "グラフオプション", nullptr},
                          {32992, "凡例", nullptr},   {32993, "値の表示", nullptr},     {32995, "誤差範囲", nullptr},
                          {33028, "シンボル", nullptr}, {32985, "オブジェクト", nullptr}};

// Roads whose OK changes the chart's settings store and nothing a person sees, by a road's name
// and chart type (0 for any), with the reason. The chart's record, parts and picture must still be
// as before.
const struct {
  const char* road;
  int32_t chartType;
  const char* reason;
} kKnownStoreChanges[] = {
    {"コメント", 0, "OK stamps the note's change time and stores the note, as the notes command does on each OK"},
    {"凡例", 21, "OK rebuilds the chart, as the legend's OK always does, and the build puts the chart's placed box lower than the gallery's build did"},
    {"Y軸", 21, "OK rebuilds the chart, and the build puts the chart's placed box lower than the gallery's build did"},
    {"凡例", 38, "OK rebuilds the chart, as the legend's OK always does, and the build puts the chart's placed box otherwise than the gallery's build did"},
    {"凡例", 30, "OK rebuilds the chart, as the legend's OK always does, and the build fills in six bytes the gallery's build left zero"},
    {"凡例", 42, "OK rebuilds the chart, as the legend's OK always does, and the build fills in six bytes the gallery's build left zero"},
    {"角度軸", 22, "OK writes the groups the angle axis's pages mark on each OK, and stores the records the build had not made"},
    {"オプション", 40, "OK stores two words of record 80 that the gallery's build left zero"},
    {"誤差線", 0, "OK applies, as the error bars' OK always does, and writes each series' bars (none) into the store"},
    {"誤差範囲", 0, "OK applies, as the error bars' OK always does, and writes each series' bars (none) into the store"},
};
// Faults still open, by road and chart type: their OK changes the chart's bytes, which are told;
// the picture is still checked. The legend's OK always rebuilds the chart, the menu's road first.
const struct {
  const char* road;
  int32_t chartType;
  const char* reason;
} kOpenFaults[] = {
    {"グラフ › 凡例", 39, "the first rebuild after the gallery's build makes the axes' parts otherwise; later rebuilds keep them"},
    {"グラフ › 凡例", 63, "the first rebuild after the gallery's build makes the axes' parts otherwise; later rebuilds keep them"},
    {"グラフ › 凡例", 64, "the first rebuild after the gallery's build makes the axes' parts otherwise; later rebuilds keep them"},
    {"グラフ › 凡例", 65, "the first rebuild after the gallery's build makes the axes' parts otherwise; later rebuilds keep them"},
    {"グラフ › 凡例", 66, "the first rebuild after the gallery's build makes the axes' parts otherwise; later rebuilds keep them"},
    {"誤差範囲", 75, "the undo of the error bars' step leaves the mean symbols' points marked as the right click's hit test left them; the next click clears them"},
};
const char* OpenFault(const std::string& road, int32_t chartType) {
  for (const auto& k : kOpenFaults)
    if (road.find(k.road) != std::string::npos && k.chartType == chartType) return k.reason;
  return nullptr;
}

const char* KnownStoreChange(const std::string& road, int32_t chartType) {
  for (const auto& k : kKnownStoreChanges)
    if (road.find(k.road) != std::string::npos && (!k.chartType || k.chartType == chartType)) return k.reason;
  return nullptr;
}

class UnchangedDialogs : public ChartFormatUndo, public ::testing::WithParamInterface<int32_t> {
 protected:
  void TearDown() override {
    SetChartGalleryRunner_seam(nullptr);
    ChartFormatUndo::TearDown();
  }
  // The gallery's answer with its default settings: sample data, auto plot, on a new canvas.
  bool MakeFromGallery(int32_t type) {
    ChartGalleryResult given;
    given.chartType = type;
    given.mode = true;
    given.keepChart = true;
    given.target = kGalleryNewCanvas;
    SetChartGalleryRunner_seam([given](CPWView*, int, ChartGalleryResult* out) {
      *out = given;
      return intptr_t(IDOK);
    });
    CDrawingWnd* before = Wnd();
    const bool chosen = Choose(kChartMenu, ID_PW_CHART_GALLERY);
    const bool made = chosen && WaitFor([&] { return Wnd() != before && PagePainted(); });
    SetChartGalleryRunner_seam(nullptr);
    return made && (FirstChartId() > 0 || Multiples());
  }
  // The page's chart of several small charts, which keeps its charts in its own list.
  const ObjectRecord* Multiples() {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kKindChartMultiples) return r;
    return nullptr;
  }
  // Its record, and each of its charts' bytes as the parts, one after another.
  ChartBytes MultiplesBytes() {
    const ObjectRecord record = *Multiples();
    ChartBytes out;
    out.chart = pwtest::RecordBytes(record, nullptr);
    Handle sub = pwbytes::FromSlot<char*>(record.data);
    std::vector<int16_t> ids;
    const ObjectListHeader* h = ObjectListHeaderOf(sub);
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(sub, i); r && (r->kind == kKindChart || r->kind == kKindChart3D))
        ids.push_back(r->chartId);
    for (int16_t id : ids) {
      const ChartBytes inner = pwtest::ChartBytesOf(Port(), sub, id);
      out.parts.push_back(inner.chart);
      out.parts.push_back(inner.store);
      out.parts.push_back(inner.header);
      out.parts.insert(out.parts.end(), inner.parts.begin(), inner.parts.end());
    }
    return out;
  }
  // What a dialog left without a change must leave as it was.
  struct Seen {
    ChartBytes bytes;
    QImage page;
    QString undo;  // the 編集 menu's undo item, with " (grey)" when it is grey
    bool modified = false;
  };
  Seen Look() {
    ClickPage(Away());
    Settle();
    Seen s;
    s.bytes = Multiples() ? MultiplesBytes() : Bytes(FirstChartId());
    // A symbol series keeps the point the last click on the chart hit, which each click rewrites
    // as it hit-tests the parts: pick state, not the chart.
    for (std::string& part : s.bytes.parts)
      if (part.size() >= sizeof(ObjectRecord) &&
          pwbytes::GetU16LE(part.data() + offsetof(ObjectRecord, kind)) == kKindSymbolSeries)
        std::memset(part.data() + offsetof(ObjectRecord, data2), 0, sizeof(uint32_t));
    // The chart's change record tells the next build what changed since the last one, and every
    // build zeroes it: a dialog's OK that rebuilds the chart clears marks that an earlier step,
    // such as naming the new chart, left in it. What to redo is no part of the chart.
    if (!s.bytes.store.empty()) {
      Handle store = pwml_NewHandle(Size(s.bytes.store.size()));
      std::memcpy(*store, s.bytes.store.data(), s.bytes.store.size());
      if (const int32_t at = KeyedStoreFind(store, 0, kChangeRecord); at > 0)
        s.bytes.store.replace(size_t(at), size_t(KeyedStoreSize(store, 0, kChangeRecord)),
                              size_t(KeyedStoreSize(store, 0, kChangeRecord)), '\0');
      pwml_DisposeHandle(store);
    }
    s.page = PageAreaImage();
    if (QMenu* edit = OpenMenu(QStringLiteral("編集")))
      if (QAction* undo = ItemOf(edit, kCmdUndo)) s.undo = undo->text() + (undo->isEnabled() ? "" : " (grey)");
    CloseMenus();
    s.modified = doc_ && doc_->IsModified();
    return s;
  }
  std::string Changed(const Seen& was, const Seen& is) {
    std::string out = Differ(was.bytes, is.bytes);
    if (was.page.isNull() || is.page.isNull()) out += "the page did not paint; ";
    else if (was.page != is.page) out += "the picture; ";
    return out;
  }
  // The chart picked as a person picks it: a click inside its frame, near its top middle.
  bool PickChart() {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind != kKindFreeSlot && r->chartId > 0) {
        const ObjectRecord chart = *r;
        return ClickChartAt(chart.chartId, LPoint{chart.bounds.top + (chart.bounds.bottom - chart.bounds.top) / 4,
                                                  (chart.bounds.left + chart.bounds.right) / 2});
      }
    return false;
  }
  // The chart's part picked on the picked chart.
  bool PickPart(const Opening& o) {
    const std::optional<QPoint> at = ChartPart(o.element, o.series, o.point);
    return at && PickChart() && ClickPage(*at) && Canvas()->GetCurrentChartId() > 0;
  }
  // The double click's second press as the window gives it after a click at the point, and its
  // release.
  void DoubleClick(QPoint at) {
    QWidget* w = Wnd()->GetWidget();
    const QPointF global = w->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }

  // What a dialog met on its way showed.
  struct Met {
    std::vector<std::string> dialogs;  // every modal asked for
    std::string faults;
    bool closed = false;  // the first dialog came and its button was clicked
    bool notOffered = false;  // the right-button menu has the item grey, or not at all
  };
  // The road to the dialog taken, and the first dialog that comes closed with its button (IDOK
  // or IDCANCEL) once shown; any dialog after it is cancelled and told.
  Met OpenAndClose(const Opening& o, int button) {
    Met met;
    bool inFirst = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QLatin1String("PWContextMenu")) return std::nullopt;
      met.dialogs.push_back(r.name.toStdString());
      if (inFirst || met.closed) {
        met.faults += "another dialog " + r.name.toStdString() + " came; ";
        return IDCANCEL;
      }
      inFirst = true;
      auto* poll = new QTimer(Main()->Window());
      poll->setInterval(10);
      QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        Settle();
        const QString name = QString::fromStdString(met.dialogs.front());
        Sweep sweep;
        // The chart types' names write their X, Y and Z axes, and quality control, as one word
        // ("XY縦棒グラフ", "XYZ等高線グラフ", "QC P管理図").
        struct Checker : DialogChecker {
          using DialogChecker::DialogChecker;
          void Text(const QString& where, QString text) {
            DialogChecker::Text(where, text.replace(QStringLiteral("XYZ"), QStringLiteral("X Y Z")).replace(QStringLiteral("XY"), QStringLiteral("X Y")).replace(QStringLiteral("QC"), QStringLiteral("Q C")));
          }
        } check(sweep, name);
        check.Text(QStringLiteral("title"), dialog->windowTitle());
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
          if (!w->isVisibleTo(dialog)) continue;
          if (auto* l = qobject_cast<QLabel*>(w))
            check.Text(QStringLiteral("label"), Qt::mightBeRichText(l->text())
                                                    ? QTextDocumentFragment::fromHtml(l->text()).toPlainText()
                                                    : l->text());
          else if (auto* b = qobject_cast<QAbstractButton*>(w)) check.Text(QStringLiteral("button"), b->text());
          else if (auto* g = qobject_cast<QGroupBox*>(w)) check.Text(QStringLiteral("group"), g->title());
          else if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) check.Text(QStringLiteral("tab"), t->tabText(i));
        }
        for (const std::string& f : sweep.faults) met.faults += f + "; ";
        const QString text = button == IDOK ? QStringLiteral("OK") : QStringLiteral("キャンセル");
        QPushButton* press = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
          if (!press && b->isVisibleTo(dialog) && b->isEnabled() && b->text().remove(u'&').startsWith(text)) press = b;
        if (!press) {
          met.faults += "no " + text.toStdString() + " button; ";
          if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
          return;
        }
        met.closed = true;
        QTest::mouseClick(press, Qt::LeftButton);
      });
      poll->start();
      return std::nullopt;
    };
    switch (o.road) {
      case Road::kMenu:
        if (!PickChart() || !Choose(kChartMenu, o.command, o.sub)) met.faults += "the item is missing or grey; ";
        break;
      case Road::kRightClick: {
        if (!PickChart() || !ChartAnchor()) {
          met.faults += "the chart was not picked; ";
          break;
        }
        // The item clicked when the menu offers it; Escape when it is grey or missing.
        const auto choose = [&](QMenu* menu) {
          QMenu* in = o.sub.isEmpty() ? menu : pwtest::OpenSubmenuOf(menu, o.sub);
          for (QAction* a : in ? in->actions() : QList<QAction*>())
            if (!a->isSeparator() && !a->menu() && CommandOfAction(a) == o.command && a->isVisible() && a->isEnabled()) {
              QTest::mouseMove(in, in->actionGeometry(a).center());
              QTest::mouseClick(in, Qt::LeftButton, {}, in->actionGeometry(a).center());
              return;
            }
          met.notOffered = true;
          if (in && in != menu) QTest::keyClick(in, Qt::Key_Escape);
          QTest::keyClick(menu, Qt::Key_Escape);
        };
        const MenuSeen seen = RightClick(Wnd()->GetWidget(), *ChartAnchor(), choose);
        if (!seen.opened) met.faults += "no menu; ";
        break;
      }
      case Road::kDoubleClick:
        if (!PickPart(o)) met.faults += "the part was not picked; ";
        else DoubleClick(*ChartPart(o.element, o.series, o.point));
        break;
    }
    // Each road runs its dialog before it returns.
    WaitFor([&] { return !QApplication::activeModalWidget(); }, 2000);
    Settle();
    if (QApplication::activeModalWidget()) met.faults += "a modal window is left; ";
    RunMenusForReal();
    return met;
  }
  // Where the chart is right-clicked: the point PickChart picks it at.
  std::optional<QPoint> ChartAnchor() {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind != kKindFreeSlot && r->chartId > 0)
        return At(LPoint{r->bounds.top + (r->bounds.bottom - r->bounds.top) / 4, (r->bounds.left + r->bounds.right) / 2});
    return std::nullopt;
  }
  // The element codes a double click opens a dialog on, each met once: the first part of each.
  std::vector<Opening> DoubleClickOpenings() {
    static const std::set<int16_t> codes = {2,   3,   4,   5,   6,   21,  39,  64,  65,  38,  40,  41,  46,  42,  43,
                                            44,  69,  130, 242, 58,  59,  120, 121, 269, 270, 271, 301, 302, 303, 103,
                                            104, 111, 112, 113, 114, 272, 318};
    std::vector<Opening> out;
    std::set<int16_t> met;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (!r || r->kind == kKindFreeSlot || r->chartId <= 0) continue;
      Handle parts = pwbytes::FromSlot<char*>(r->data);
      const ObjectListHeader* ph = ObjectListHeaderOf(parts);
      for (int16_t j = ph ? ph->head : -1, n = 0; ph && j >= 0 && n < ph->capacity; ++n) {
        const ObjectRecord p = *ObjectRecordAt(parts, j);
        j = p.next;
        const int16_t code = int16_t(std::abs(p.elementId));
        if (!codes.count(code) || met.count(code) || p.bounds.bottom <= p.bounds.top || p.bounds.right <= p.bounds.left)
          continue;
        met.insert(code);
        out.push_back({"a double click on element " + std::to_string(code), Road::kDoubleClick, 0, QString(), p.elementId,
                       p.chartId, p.chartPart});
      }
      break;
    }
    return out;
  }
  std::vector<Opening> Openings() {
    std::vector<Opening> out;
    for (const auto& d : kMenuDialogs)
      out.push_back({std::string("グラフ › ") + (d.axis ? "軸 › " : "") + d.name, Road::kMenu, d.command,
                     d.axis ? kAxisMenu : QString()});
    for (const auto& d : kRightClickDialogs)
      out.push_back({std::string("the right click's ") + d.name, Road::kRightClick, d.command,
                     d.sub ? QString::fromUtf8(d.sub) : QString()});
    for (const Opening& o : DoubleClickOpenings()) out.push_back(o);
    return out;
  }
  // Whether the road leads anywhere for this chart: its menu item shown and enabled.
  bool Offered(const Opening& o) {
    if (o.road != Road::kMenu) return true;
    if (!PickChart()) return false;
    const ItemState s = StateOf(kChartMenu, o.command, o.sub);
    return s.present && s.enabled;
  }
};

TEST_P(UnchangedDialogs, EachDialogLeftWithOkOrCancelLeavesTheChartAsItWas) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(MakeFromGallery(GetParam())) << "the chart is made";
  // The document saved, as a person might: a mark a キャンセル leaves is then seen.
  doc_->SetModifiedFlag(FALSE);
  int opened = 0, byRoad[3] = {};
  const QString only = qEnvironmentVariable("PW_UNCHANGED_ONLY");
  for (const Opening& o : Openings()) {
    if (!only.isEmpty() && !QString::fromStdString(o.name).contains(only)) continue;
    if (!Offered(o)) continue;
    SCOPED_TRACE(o.name);
    const Seen start = Look();
    const Met ok = OpenAndClose(o, IDOK);
    // A double click on a part that opens nothing on this chart is no road to a dialog.
    if (o.road == Road::kDoubleClick && ok.dialogs.empty() && ok.faults.empty()) continue;
    if (ok.notOffered) continue;
    ++opened;
    ++byRoad[int(o.road)];
    EXPECT_TRUE(ok.closed) << "no dialog came, or it had no OK: " << ok.faults;
    EXPECT_EQ(ok.faults, "");
    const Seen afterOk = Look();
    const std::string okChange = Differ(start.bytes, afterOk.bytes);
    const bool storeOnly = okChange.rfind("its settings store", 0) == 0 && okChange.find("; ") + 2 == okChange.size();
    if (const char* open = OpenFault(o.name, GetParam())) {
      std::printf("open fault: %s: %s: %s\n", o.name.c_str(), open, okChange.c_str());
      EXPECT_TRUE(!afterOk.page.isNull() && afterOk.page == start.page) << "the picture after OK";
    } else if (const char* known = KnownStoreChange(o.name, GetParam()); known && storeOnly) {
      std::printf("known: %s: %s\n", o.name.c_str(), known);
      ChartBytes same = start.bytes;
      same.store = afterOk.bytes.store;
      EXPECT_EQ(Changed(Seen{same, start.page, {}, false}, afterOk), "") << "OK without a change";
    } else {
      EXPECT_EQ(Changed(start, afterOk), "") << "OK without a change";
    }
    if (afterOk.undo != start.undo) {
      std::printf("step: %s: %s\n", o.name.c_str(), afterOk.undo.toStdString().c_str());
      EXPECT_TRUE(StrayLatin(afterOk.undo).isEmpty()) << "the undo item " << afterOk.undo.toStdString();
      ASSERT_TRUE(Choose(QStringLiteral("編集"), kCmdUndo)) << "元に戻す";
      Settle();
      const Seen undone = Look();
      if (OpenFault(o.name, GetParam())) EXPECT_TRUE(!undone.page.isNull() && undone.page == start.page) << "the picture undone";
      else EXPECT_EQ(Changed(start, undone), "") << "the OK's step undone";
      EXPECT_EQ(undone.undo, start.undo) << "the undo item as before the OK";
    }
    doc_->SetModifiedFlag(FALSE);
    const Seen beforeCancel = Look();
    const Met cancel = OpenAndClose(o, IDCANCEL);
    EXPECT_TRUE(cancel.closed) << "no dialog came, or it had no キャンセル: " << cancel.faults;
    EXPECT_EQ(cancel.faults, "");
    const Seen afterCancel = Look();
    if (OpenFault(o.name, GetParam()))
      EXPECT_TRUE(!afterCancel.page.isNull() && afterCancel.page == beforeCancel.page) << "the picture after キャンセル";
    else EXPECT_EQ(Changed(beforeCancel, afterCancel), "") << "キャンセル";
    EXPECT_FALSE(afterCancel.modified) << "キャンセル marked the document changed";
    EXPECT_EQ(afterCancel.undo, beforeCancel.undo) << "キャンセル took an undo step";
  }
  std::printf("dialogs opened: %d from the menu, %d by the right click, %d by a double click\n", byRoad[0], byRoad[1],
              byRoad[2]);
  EXPECT_GT(opened, 0) << "some dialog opened on the chart";
  EXPECT_EQ(pwtest::LeftOver(), "");
}

std::vector<int32_t> GalleryTypes() {
  std::vector<int32_t> types;
  for (const BuiltInGalleryRow& g : kBuiltInGalleryRows) types.push_back(g.chartType);
  return types;
}

INSTANTIATE_TEST_SUITE_P(Gallery, UnchangedDialogs, ::testing::ValuesIn(GalleryTypes()),
                         [](const ::testing::TestParamInfo<int32_t>& i) { return "chart" + std::to_string(i.param); });

}  // namespace
