// 書式 › プロパティのコピー on one object and プロパティの適用 on another, for every pair of the kinds
// a person puts on a page, in the program started as pw7 starts: a text clicked and typed, a text
// box dragged to a size whose first word has its own face, size and colour, a bullet text, a
// rectangle, an oval, an arrow, a polygon, a group, a picture, the column chart, its title and its
// legend. For each pair the target shows what the source showed (the text bar's face, size and
// effects where the target holds text, the palette's colours and patterns where it holds
// graphics), keeps its place and size, and one undo gives the page back as it was, its objects
// and its picture. With PW_PROPCOPY_LIST set each pair's outcome is printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/font_list.h"
#include "core/font_services.h"
#include "core/port_links.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/placed_objects_live.h"
#include "tests/app/text_bar_live.h"
#include "tests/text/bullet_fixture.h"
#include "text/editor/win_core_rich_edit.h"
#include "text/rtf/gdiplus_rtf_renderer.h"
#include "text/styled/flattened_text.h"
#include "ui/colour/color_palette.h"
#include "ui/controls/text_bar.h"
#include "views/drawing_wnd_input.h"

namespace {

const QString kEdit = QStringLiteral("編集"), kFormat = QStringLiteral("書式");
constexpr UINT kCopyProperties = 33069, kApplyProperties = 33070;
constexpr int16_t kColumnChart = 2;
constexpr int8_t kBoxFirstWordSize = 24;

// What a person sees of the selection's format: the text bar's face, size and effects, and the
// summary the palettes and the property commands read.
struct Shown {
  QString face, size;
  bool bold = false, italic = false, underline = false;
  TextStyle text{};
  ObjectAttributes graphic{};
  std::string Describe() const {
    return face.toStdString() + " " + size.toStdString() + (bold ? " bold" : "") + (italic ? " italic" : "") +
           (underline ? " underline" : "") + " | summary font " + std::to_string(text.font) + " size " +
           std::to_string(text.size) + " face " + std::to_string(text.face) + " colour " + std::to_string(text.color) +
           " | fill " + std::to_string(graphic.fillPattern) + "/" + std::to_string(graphic.fillColor) + " line " +
           std::to_string(graphic.linePattern) + "/" + std::to_string(graphic.lineColor) + " width " +
           std::to_string(graphic.lineWidth);
  }
};

// One record and what hangs on it, its handles and its selection aside (an undo gives blocks back
// as new handles); a text's stored text and the members of a group or chart follow it. Each entry
// names its record by its path, kind and element id, then holds its bytes.
using PageState = std::vector<std::string>;
void AppendState(Handle list, int16_t index, const std::string& path, PageState* out);
void AppendListState(Handle list, const std::string& path, PageState* out) {
  int n = 0;
  for (int16_t i : pwtest::LiveProgram::DrawingOrderOf(list)) AppendState(list, i, path + "/" + std::to_string(n++), out);
}
void AppendState(Handle list, int16_t index, const std::string& path, PageState* out) {
  const ObjectRecord* at = ObjectRecordAt(list, index);
  if (!at) return;
  ObjectRecord r = *at;
  Handle data = pwbytes::FromSlot<char*>(r.data);
  r.flags &= ~kObjSelected;
  r.data = r.data2 = r.link = 0;
  // A chart text's style names the list that owns it, which an undo gives back as a new block.
  if (r.flags & kObjHasText) std::memset(r.attributes + offsetof(TextStyle, owner), 0, sizeof(uint32_t));
  std::string entry = path + " kind " + std::to_string(r.kind) + " element " + std::to_string(r.elementId) +
                      " chart " + std::to_string(r.chartId) + ": ";
  entry.append(reinterpret_cast<const char*>(&r), sizeof r);
  if (data && *data && !(at->flags & kObjHasSubList) && (at->kind == kKindText || at->kind == kKindBulletText))
    entry.append(*data, size_t(pwml_GetHandleSize(data)));
  out->push_back(entry);
  if (data && *data && (at->flags & kObjHasSubList)) AppendListState(data, path, out);
}

// Where two page states part: the first entry that differs, by its name.
std::string Apart(const PageState& a, const PageState& b) {
  const auto name = [](const std::string& e) { return e.substr(0, e.find(':')); };
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) {
      size_t at = 0;
      while (at < a[i].size() && at < b[i].size() && a[i][at] == b[i][at]) ++at;
      return name(a[i]) + " (after: " + name(b[i]) + ") at byte " + std::to_string(int(at) - int(a[i].find(':')) - 2);
    }
  return std::to_string(a.size()) + " records, " + std::to_string(b.size()) + " after";
}

class ObjectPropertiesPairs : public pwtest::PlacedObjects<pwtest::TextBarProgramTest>,
                              public ::testing::WithParamInterface<const char*> {
 public:
  void TearDown() override {
    CloseMenus();
    ResetDrawingWndInputState();
    PlacedObjects::TearDown();
  }

  const ObjectRecord* Record(int16_t index) { return ObjectRecordAt(List(), index); }
  QPoint Centre(const LRect& b) { return At(LPoint{(b.top + b.bottom) / 2, (b.left + b.right) / 2}); }
  SelectionRecord Selection() {
    SelectionRecord s{};
    Handle h = GetPortSelectionRecord(Port());
    if (h && *h) std::memcpy(&s, *h, sizeof s);
    return s;
  }
  PageState State() {
    PageState out;
    AppendListState(List(), "", &out);
    return out;
  }
  Shown Show() {
    app_->RunIdle();
    Settle();
    Shown s;
    s.face = Bar()->GetFontNameList()->currentText();
    s.size = Bar()->GetFontSizeList()->currentText();
    s.bold = Checked(kFontBarBold);
    s.italic = Checked(kFontBarItalic);
    s.underline = Checked(kFontBarUnderline);
    const SelectionRecord sel = Selection();
    s.text = sel.selTextStyle;
    s.graphic = sel.selAttributes;
    return s;
  }

  // ---- Making the objects as a person makes them.

  // The text colour button's palette opened with the mouse and its next colour taken by keys.
  void NextTextColour() {
    app_->RunIdle();
    QToolButton* button = Button(kFontBarTextColour);
    ASSERT_TRUE(button && button->isEnabled());
    CColorPalette* palette = Bar()->GetColorPalette();
    auto done = std::make_shared<bool>(false);
    QTimer::singleShot(0, button, [button, palette, done] {
      QWidget* grabber = QWidget::mouseGrabber();
      QWidget* to = grabber ? grabber : button;
      QTest::mouseRelease(to, Qt::LeftButton, {}, to->mapFromGlobal(button->mapToGlobal(button->rect().center())));
      QTimer::singleShot(200, button, [button, palette, done] {
        if (!palette->IsTracking()) {
          *done = true;
          return;
        }
        for (int i = 0; i < 3; ++i) QTest::keyClick(button, Qt::Key_Right);
        QTest::keyClick(button, Qt::Key_Return);
        QTimer::singleShot(200, button, [palette, done] {
          if (palette->IsTracking()) palette->Cancel();
          *done = true;
        });
      });
    });
    QTest::mousePress(button, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return *done && !palette->IsTracking(); }));
  }
  // A box dragged with the text tool, two words typed, the first given another face, a larger
  // size and another colour from the text bar while it is selected in the editor.
  void MakeTextBox() {
    ASSERT_NO_FATAL_FAILURE(Deselect());
    const std::vector<int16_t> before = DrawingOrder();
    ASSERT_NO_FATAL_FAILURE(Tool(kToolText));
    ASSERT_TRUE(DragPage(AtPoints(6, 380), AtPoints(62, 500)));
    ASSERT_TRUE(WaitFor([&] { return Editing(); })) << "the text editor opened";
    QTest::keyClicks(Editor(), QStringLiteral("Big small"));
    ASSERT_TRUE(WaitFor([&] { return Editor()->toPlainText().contains(QStringLiteral("Big small")); }));
    QTest::keyClick(Editor(), Qt::Key_Home);
    for (int i = 0; i < 3; ++i) QTest::keyClick(Editor(), Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([&] { return Editor()->textCursor().selectedText() == QStringLiteral("Big"); }));
    QComboBox* sizes = Bar()->GetFontSizeList();
    const int size = sizes->findText(QString::number(kBoxFirstWordSize));
    ASSERT_GE(size, 0);
    ASSERT_NO_FATAL_FAILURE(Pick(sizes, size));
    QComboBox* faces = Bar()->GetFontNameList();
    int other = -1;
    for (int i = 0; i < faces->count() && other < 0; ++i)
      if (faces->itemText(i) != faces->currentText() && !faces->itemText(i).startsWith(QLatin1Char('@'))) other = i;
    ASSERT_GE(other, 0) << "a second face is installed";
    boxFace_ = faces->itemText(other);
    ASSERT_NO_FATAL_FAILURE(Pick(faces, other));
    ASSERT_NO_FATAL_FAILURE(NextTextColour());
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_NO_FATAL_FAILURE(KeepNewest("box", before));
  }
  // The objects of the pairs above the sample's charts, each as a person places it; the bullet
  // text as a document holds one.
  void PlaceObjects() {
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_NO_FATAL_FAILURE(KeepPlaced("rectangle", [&] { DrawWith(kToolRectangle, AtPoints(10, 20), AtPoints(50, 70)); }));
    ASSERT_NO_FATAL_FAILURE(KeepPlaced("oval", [&] { DrawWith(kToolOval, AtPoints(10, 80), AtPoints(50, 130)); }));
    ASSERT_NO_FATAL_FAILURE(KeepPlaced("arrow", [&] { DrawWith(kToolArrow, AtPoints(15, 140), AtPoints(45, 190)); }));
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_NO_FATAL_FAILURE(KeepPlaced(
        "polygon", [&] { DrawPolygon({AtPoints(10, 200), AtPoints(18, 250), AtPoints(52, 242), AtPoints(48, 205)}); }));
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(10, 262), AtPoints(30, 292)));
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolOval, AtPoints(35, 300), AtPoints(55, 330)));
    ASSERT_NO_FATAL_FAILURE(GroupInBand("group", AtPoints(4, 256), AtPoints(60, 336)));
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_NO_FATAL_FAILURE(KeepPlaced("text", [&] { TypeText(AtPoints(30, 345), AtPoints(30, 345), QStringLiteral("Plain")); }));
    ASSERT_NO_FATAL_FAILURE(MakeTextBox());
    const int16_t bullet = bullettest::PlaceBoldArialBulletText(
        Port(), List(), LRect{620 * 256, 40 * 256, 720 * 256, 300 * 256}, 16, "One\rTwo", {0, 1});
    ASSERT_GE(bullet, 0);
    placed_["bullet"] = bullet;
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, TRUE);
    ASSERT_TRUE(WaitFor([&] { return PagePainted(); }));
    QImage leaf(60, 40, QImage::Format_RGB32);
    leaf.fill(QColor(0, 160, 0));
    const QString png = dir_.filePath(QStringLiteral("leaf.png"));
    ASSERT_TRUE(leaf.save(png, "PNG"));
    const size_t count = DrawingOrder().size();
    ASSERT_TRUE(InsertImageThroughTheMenu(png));
    ASSERT_TRUE(WaitFor([&] { return DrawingOrder().size() == count + 1 && PagePainted(); })) << "the picture";
    placed_["picture"] = DrawingOrder().back();
    ASSERT_NO_FATAL_FAILURE(Deselect());
    if (const QByteArray folder = qgetenv("PW_LIVE_SHOTS"); !folder.isEmpty())
      PageAreaImage().save(QString::fromUtf8(folder) + QStringLiteral("/propcopy-page.png"));
  }

  // ---- Selecting each kind with the mouse.

  QPoint Grip(const char* name) {
    const ObjectRecord* r = Record(placed_.at(name));
    if (r->kind == kKindGroup) {
      Handle members = pwbytes::FromSlot<char*>(r->data);
      const ObjectListHeader* h = ObjectListHeaderOf(members);
      if (const ObjectRecord* first = h ? ObjectRecordAt(members, h->head) : nullptr) return Centre(first->bounds);
    }
    if (r->kind == kKindText || r->kind == kKindBulletText)
      return At(LPoint{r->bounds.top + 8 * 256, r->bounds.left + 6 * 256});
    return Centre(r->bounds);
  }
  // The chart's text element in the largest type: its title.
  QPoint TitleOfChart() {
    const ObjectRecord* chart = Record(chart_);
    Handle sub = pwbytes::FromSlot<char*>(chart->data);
    const ObjectRecord* best = nullptr;
    const auto size = [](const ObjectRecord* e) { return reinterpret_cast<const TextStyle*>(e->attributes)->size; };
    for (int16_t i : DrawingOrderOf(sub)) {
      const ObjectRecord* e = ObjectRecordAt(sub, i);
      if ((e->flags & kObjHasText) && (!best || size(e) > size(best))) best = e;
    }
    return best ? Centre(best->bounds) : QPoint();
  }
  void Select(const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(Deselect());
    if (name == "chart" || name == "legend" || name == "title") {
      ASSERT_GT(ClickChartOfType(kColumnChart), 0) << "the column chart";
      if (name == "chart") return;
      ASSERT_TRUE(ClickPage(name == "legend" ? AtPoints(102, 264) : TitleOfChart()));
      ASSERT_TRUE(WaitFor([&] { return PagePainted() && Selection().elementIndex >= 0; })) << name << " picked";
      return;
    }
    const int16_t index = placed_.at(name);
    ASSERT_TRUE(ClickPage(Grip(name.c_str())));
    ASSERT_TRUE(WaitFor([&] { return (Record(index)->flags & kObjSelected) && CountObjects(List(), true) == 1; }))
        << name << " selected";
  }
  // Whether the selected target holds text that the text style reaches: a chart part only when
  // the element picked is a text (the legend's click picks its box).
  bool TakesText(const std::string& name) {
    if (IsChartPart(name)) {
      Handle sub = pwbytes::FromSlot<char*>(Record(chart_)->data);
      const ObjectRecord* e = ObjectRecordAt(sub, Selection().elementIndex);
      return e && (e->flags & kObjHasText);
    }
    return name == "text" || name == "box" || name == "bullet";
  }
  bool IsChartPart(const std::string& name) { return name == "title" || name == "legend"; }
  // The target's record as it stands: its place and size.
  LRect BoundsOf(const std::string& name) {
    if (name == "chart" || IsChartPart(name)) return Record(chart_)->bounds;
    return Record(placed_.at(name))->bounds;
  }

  bool Begin() {
    if (!StartWithSampleFile()) return false;
    Wnd()->SetSnapToGrid(FALSE, FALSE);
    boxAnswer_ = IDCANCEL;
    for (int16_t i : DrawingOrder())
      if (Record(i)->chartId > 0 && Canvas()->GetChartTypeOfChart(Record(i)->chartId) == kColumnChart) chart_ = i;
    return chart_ >= 0;
  }

  int16_t chart_ = -1;
  QString boxFace_;
};

const std::vector<std::string>& Kinds() {
  static const std::vector<std::string> kinds = {"text",    "box",   "bullet",  "rectangle", "oval",  "arrow",
                                                 "polygon", "group", "picture", "chart",     "title", "legend"};
  return kinds;
}

// Faults the table knows and leaves, by target (every source): what is wrong. The row's undo is
// not asked for, since it takes back another step.
const std::map<std::string, const char*>& KnownFaults() {
  static const std::map<std::string, const char*> faults = {
  };
  return faults;
}

// The source of the row copied once, then given to every kind in turn, each undone (a whole
// chart takes nothing, so there is nothing to undo).
TEST_P(ObjectPropertiesPairs, WhatTheSourceShowsIsGivenAndOneUndoTakesItBack) {
  const std::string source = GetParam();
  const bool list = qEnvironmentVariableIsSet("PW_PROPCOPY_LIST");
  ASSERT_TRUE(Begin());
  ASSERT_NO_FATAL_FAILURE(PlaceObjects());
  ASSERT_NO_FATAL_FAILURE(Select(source));
  const Shown from = Show();
  if (list) std::cout << "PROPCOPY source " << source << ": " << from.Describe() << "\n";
  ASSERT_TRUE(Choose(kFormat, kCopyProperties)) << "プロパティのコピー";
  // A whole chart is no element of its own: its copy picks up nothing, and what it shows (the
  // summary of all its texts) is not what a target gets.
  const bool copied = source != "chart";
  for (const std::string& target : Kinds()) {
    if (target == source) continue;
    SCOPED_TRACE(source + " onto " + target);
    ASSERT_NO_FATAL_FAILURE(Deselect());
    const PageState before = State();
    const QImage beforePicture = PageAreaImage();
    ASSERT_NO_FATAL_FAILURE(Select(target));
    const bool takesText = TakesText(target);
    const LRect place = BoundsOf(target);
    const QString undoBefore = UndoLabel(), redoBefore = EditLabel(ID_EDIT_REDO);
    ASSERT_TRUE(Choose(kFormat, kApplyProperties)) << "プロパティの適用";
    ASSERT_TRUE(WaitFor([&] { return PagePainted(); }));
    const Shown to = Show();
    if (list)
      std::cout << "PROPCOPY " << source << " -> " << target << ": " << to.Describe() << " | "
                << UndoLabel().toStdString() << "\n";
    if (copied && takesText) {
      EXPECT_EQ(to.face.toStdString(), from.face.toStdString()) << "the text bar's face";
      EXPECT_EQ(to.size.toStdString(), from.size.toStdString()) << "the text bar's size";
      EXPECT_EQ(to.bold, from.bold);
      EXPECT_EQ(to.italic, from.italic);
      EXPECT_EQ(to.underline, from.underline);
    }
    // The patterns, colours and line width where both are objects of their own (a chart's part
    // carries its colours in its text style).
    const auto own = [&](const std::string& n) { return n != "chart" && !IsChartPart(n); };
    if (copied && own(source) && own(target)) {
      EXPECT_EQ(std::memcmp(&to.graphic, &from.graphic, 6), 0) << "the patterns and colours: " << to.Describe();
      // Read as values: the packed block's width lies off its alignment.
      const int32_t toWidth = to.graphic.lineWidth, fromWidth = from.graphic.lineWidth;
      EXPECT_EQ(toWidth, fromWidth) << "the line width";
    }
    // A clicked text is as wide and tall as its words; a chart lays itself out again around a
    // part of another size; everything else keeps its place and size.
    if (!IsChartPart(target)) {
      const LRect now = BoundsOf(target);
      EXPECT_EQ(now.top, place.top) << "the target keeps its place";
      EXPECT_EQ(now.left, place.left) << "the target keeps its place";
      if (target != "text") {
        EXPECT_EQ(now.bottom, place.bottom) << "the target keeps its size";
        EXPECT_EQ(now.right, place.right) << "the target keeps its size";
      }
    }
    if (KnownFaults().count(target)) continue;
    // A whole chart is no element to give properties to: it stays as it was and the history gets
    // no empty step, so 元に戻す still names the step before and the undone step can be redone.
    if (target == "chart") {
      EXPECT_EQ(UndoLabel().toStdString(), undoBefore.toStdString()) << "no step for an apply that changed nothing";
      EXPECT_EQ(EditLabel(ID_EDIT_REDO).toStdString(), redoBefore.toStdString()) << "the redo kept";
      ASSERT_NO_FATAL_FAILURE(Deselect());
      const PageState now = State();
      EXPECT_TRUE(now == before) << "the whole chart is left as it was: " << Apart(before, now);
      EXPECT_TRUE(PageAreaImage() == beforePicture) << "and the page is drawn as before";
      continue;
    }
    ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO)) << "元に戻す";
    ASSERT_TRUE(WaitFor([&] { return PagePainted(); }));
    ASSERT_NO_FATAL_FAILURE(Deselect());
    const PageState after = State();
    EXPECT_TRUE(after == before) << "one undo gives the objects back as they were: " << Apart(before, after);
    EXPECT_TRUE(PageAreaImage() == beforePicture) << "and the page is drawn as before";
    if (HasFailure())
      if (const QByteArray folder = qgetenv("PW_LIVE_SHOTS"); !folder.isEmpty())
        PageAreaImage().save(QString::fromUtf8(folder) + QStringLiteral("/propcopy-%1-%2.png")
                                                             .arg(QString::fromStdString(source), QString::fromStdString(target)));
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, ObjectPropertiesPairs,
                         ::testing::Values("text", "box", "bullet", "rectangle", "oval", "arrow", "polygon", "group",
                                           "picture", "chart", "title", "legend"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Each kind that holds text, selected with the mouse: the text bar and the selection's summary
// (what プロパティのコピー takes) show the face, size and effects of its first characters.
class TextBarOfEachKind : public ObjectPropertiesPairs {
 public:
  struct Real {
    QString face;
    int size = 0;
    bool bold = false;
  };
  // A rich text's first character as its stored RTF holds it.
  static Real OfRichText(const ObjectRecord* r) {
    Handle flat = pwbytes::FromSlot<char*>(r->data);
    int32_t offset = 0, length = 0;
    uint16_t flags = 0;
    Real real;
    if (!flat || !*flat ||
        !FlattenedTextOf(reinterpret_cast<const uint8_t*>(*flat), pwml_GetHandleSize(flat), &offset, &length, &flags))
      return real;
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    GetRTFCharFormat(&cf, QByteArray(*flat + offset, length));
    real.face = QString::fromUtf16(cf.szFaceName);
    real.size = int(cf.yHeight / 20);
    real.bold = cf.dwEffects & CFE_BOLD;
    return real;
  }
  // A chart text's style is its attributes.
  Real OfChartText(const std::string& name) {
    const SelectionRecord s = Selection();
    Handle sub = pwbytes::FromSlot<char*>(Record(chart_)->data);
    const ObjectRecord* e = ObjectRecordAt(sub, s.elementIndex);
    Real real;
    if (!e || !(e->flags & kObjHasText)) {
      ADD_FAILURE() << name << ": the picked element holds no text";
      return real;
    }
    TextStyle style{};
    std::memcpy(&style, e->attributes, sizeof style);
    char16_t face[kFontNameChars] = {};
    GetFontNameForNumber(style.font, face);
    real.face = QString::fromUtf16(face);
    real.size = style.size;
    real.bold = style.face & 1;
    return real;
  }
};

TEST_F(TextBarOfEachKind, ShowsTheFaceAndSizeOfTheSelectedText) {
  ASSERT_TRUE(Begin());
  ASSERT_NO_FATAL_FAILURE(PlaceObjects());
  struct Row {
    const char* name;
    std::function<Real(TextBarOfEachKind&)> real;
  };
  const std::vector<Row> rows = {
      {"text", [](TextBarOfEachKind& t) { return OfRichText(t.Record(t.placed_.at("text"))); }},
      {"box",
       [](TextBarOfEachKind& t) {
         const Real stored = OfRichText(t.Record(t.placed_.at("box")));
         EXPECT_EQ(stored.face.toStdString(), t.boxFace_.toStdString()) << "the first word's face is stored";
         EXPECT_EQ(stored.size, kBoxFirstWordSize) << "the first word's size is stored";
         return stored;
       }},
      {"bullet", [](TextBarOfEachKind&) { return Real{QStringLiteral("Arial"), 16, true}; }},
      {"title", [](TextBarOfEachKind& t) { return t.OfChartText("title"); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(Select(row.name));
    const Shown shown = Show();
    const Real real = row.real(*this);
    ASSERT_FALSE(real.face.isEmpty());
    EXPECT_EQ(shown.face.toStdString(), real.face.toStdString()) << "the text bar's face";
    EXPECT_EQ(shown.size.toStdString(), std::to_string(real.size)) << "the text bar's size";
    EXPECT_EQ(shown.bold, real.bold) << "the text bar's bold";
    char16_t face[kFontNameChars] = {};
    GetFontNameForNumber(shown.text.font, face);
    EXPECT_EQ(QString::fromUtf16(face).toStdString(), real.face.toStdString()) << "the summary's face";
    EXPECT_EQ(int(shown.text.size), real.size) << "the summary's size";
    EXPECT_EQ((shown.text.face & 1) != 0, real.bold) << "the summary's bold";
  }
}

}  // namespace
