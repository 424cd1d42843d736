#include "text/kinds/page_objects.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/preferences.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "draw/device_helpers.h"
#include "draw/page_coords.h"
#include "model/current_graphics.h"
#include "platform/gdiplus/gdiplus.h"
#include "objects/canvas_engine_services.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/hit_test.h"
#include "objects/mouse_editing_seam.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/page_click.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "platform/richedit/rich_formats.h"
#include "platform/messages/window.h"
#include "text/styled/bullet_text.h"
#include "text/styled/flattened_text.h"
#include "platform/resources/string_table.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/fakes/model/recording_canvas.h"
#include "tests/text/layout_fixture.h"
#include "tests/toolbox/quickdraw_fixture.h"
#include "text/rtf/gdiplus_rtf_renderer.h"
#include "text/styled/object_text.h"
#include "text/styled/text_element.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGray = 0x808080;
constexpr int32_t kPt = 256;

// A 300 x 300 world with a window record, an object list, a selection and a document, as the
// start leaves them; the port is the current canvas port.
class PageObjectsTest : public layouttest::LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    InstallPageObjects();
    port_ = NewPort(Rect{0, 0, 300, 300});
    WindowRecord* w = AttachWindowRecord(port_);
    w->subViewRect = w->contentRect = Rect{0, 0, 300, 300};
    pwml_MacSetPort(port_);
    ResetCurrentRecords();
    Preferences::InitPrefs(1);
    doc_ = pwfake::NewFakeDocRecord(&bridge_);
    SetCurrentDocRecord(doc_);
    ASSERT_EQ(NewObjectList(&list_), 1);
    selection_ = pwml_NewHandleClear(sizeof(SelectionRecord));
    w = WindowRecordOf(GetPortWindowRecord(port_));
    pwbytes::PutSlot(&w->objectList, list_);
    w->selectionRecord = HandleSlot(selection_);
    w->docRecord = pwbytes::ToSlot(doc_);
    reinterpret_cast<SelectionRecord*>(*selection_)->editIndex = -1;
    previousCanvasPort_ = SetCurrentCanvasPort(port_);
    Fill(kWhite);
  }
  void TearDown() override {
    SetCurrentCanvasPort(previousCanvasPort_);
    if (links_) pwports::SetPortLinks(savedLinks_);
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port_));
    ObjectLoopData loop;
    std::vector<int16_t> made;
    if (BeginObjectLoop(port_, list_, &loop, 0, 0)) {
      do made.push_back(loop.index);
      while (NextObjectInLoop(&loop));
      EndObjectLoop(&loop);
    }
    for (int16_t i : made) {
      ObjectRecord* r = At(i);
      if (Handle open = pwbytes::FromSlot<char*>(r->data2); IsValidHandle(open)) DisposeStyledText(open);
      r = At(i);
      if (Handle flat = pwbytes::FromSlot<char*>(r->data); IsValidHandle(flat)) pwml_DisposeHandle(flat);
      r = At(i);
      r->data = r->data2 = 0;
    }
    // The disposals above may have moved the window record's block.
    w = WindowRecordOf(GetPortWindowRecord(port_));
    w->objectList = w->selectionRecord = w->windowProc = w->docRecord = 0;
    DisposeObjectList(list_, nullptr);
    pwml_DisposeHandle(selection_);
    ResetCurrentRecords();
    pwml_DisposeHandle(doc_);
    if (window_) pwmessages::DestroyWindow(window_);
    InstallPageObjects();
    LayoutTest::TearDown();
  }

  ObjectRecord* At(int16_t i) { return ObjectRecordAt(list_, i); }
  const CGrafPort* World() { return reinterpret_cast<const CGrafPort*>(port_); }
  void Fill(uint32_t rgb) { qdtest::FillWorld32(World(), rgb); }
  uint32_t Px(int x, int y) { return qdtest::Pixel32(World(), x, y) & 0xFFFFFF; }

  // The port's window answers the canvas lookup with a canvas of its own.
  void MakeCanvasWindow() {
    pwmessages::WindowSpec spec;
    spec.width = 300;
    spec.height = 300;
    spec.proc = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m != PWM_GETCANVAS) return pwmessages::DefWindowProc(w, m, wp, lp);
      *reinterpret_cast<CPWCanvas**>(wp) = &canvas_;
      return 1;
    };
    window_ = pwmessages::CreateNativeWindow(spec);
    static HWND sWindow = 0;
    static GrafPtr sPort = nullptr;
    sWindow = window_;
    sPort = port_;
    pwports::PortLinks links;
    links.nativeWindow = [](GrafPtr p) { return p == sPort ? sWindow : HWND(0); };
    savedLinks_ = pwports::SetPortLinks(links);
    links_ = true;
  }

  // Message 46 of the kind through the common procedure, in a box 40-240 x 40-140 points.
  int16_t Create(uint16_t kind) {
    TrackData td{};
    td.element.kind = kind;
    td.element.geometry = LRect{40 * kPt, 40 * kPt, 140 * kPt, 240 * kPt};
    return CommonObjectProc(kObjMsgCreate, port_, &td);
  }
  // A layout object of the kind with the slot's placeholder text, as a layout leaves it.
  int16_t Slot(uint16_t kind) {
    const int16_t made = Create(uint16_t(kind - 20));
    EXPECT_GT(made, 0);
    const int16_t i = int16_t(made - 1);
    At(i)->kind = kind;
    At(i)->proc = ObjectProcId(LayoutObjectProc);
    At(i)->flags &= ~kObjSelected;
    return i;
  }
  QByteArray StoredRtf(int16_t i) {
    Handle record = OpenObjectText(port_, At(i), false);
    if (!record) return QByteArray();
    Handle text = SlotHandle(RecordOf(record)->text);
    QByteArray bytes = text && *text ? QByteArray(*text, RecordOf(record)->textLength) : QByteArray();
    DisposeStyledText(record);
    return bytes.trimmed();  // the closing space
  }
  StyleRun FirstRun(int16_t i) {
    Handle record = OpenObjectText(port_, At(i), false);
    StyleRun run{};
    if (record) {
      run = *reinterpret_cast<const StyleRun*>(*SlotHandle(RecordOf(record)->runs));
      DisposeStyledText(record);
    }
    return run;
  }
  uint16_t StoredFlags(int16_t i) {
    Handle record = OpenObjectText(port_, At(i), false);
    const uint16_t flags = record ? RecordOf(record)->flags : 0;
    if (record) DisposeStyledText(record);
    return flags;
  }
  // The plain text of an RTF string, as the renderer reads it.
  static QString PlainOf(const QByteArray& rtf) {
    CGdiplusRTFTextRenderer* r = GetRTFTextRenderer();
    if (!r) return QString();
    r->LoadRTFText(rtf);
    return r->Document()->toPlainText();
  }
  int16_t Draw(int16_t i) {
    const SInt8 state = pwml_HGetState(list_);
    pwml_HLock(list_);
    const int16_t result = CallProcIfValid(At(i)->proc, kObjMsgDraw, port_, At(i));
    pwml_HSetState(list_, state);
    return result;
  }
  int16_t Send(int16_t i, int16_t message, ElementData* e = nullptr) {
    ElementData own{};
    if (!e) e = &own;
    e->port = port_;
    e->list = list_;
    e->index = i;
    const SInt8 state = pwml_HGetState(list_);
    pwml_HLock(list_);
    e->record = At(i);
    e->proc = ObjectProcById(e->record->proc);
    const int16_t result = CallProcIfValid(e->record->proc, message, port_, e);
    pwml_HSetState(list_, state);
    return result;
  }
  int16_t Key(uint8_t character, uint16_t modifiers) {
    TextKeyBlock key{character, 0, modifiers};
    return CommonObjectProc(kObjMsgKey, port_, &key);
  }
  // The local rectangle of a page rectangle.
  Rect Local(LRect r) {
    Rect out{};
    LRectToRect(port_, &r, &out, Point{0, 0});
    return out;
  }
  // The middle of the first line of a paragraph, in the port's pixels.
  bool LevelMiddle(int16_t i, int paragraph, int* x, int* y) {
    for (const LevelLine& line : LevelLinesOf(port_, At(i)))
      if (line.paragraph == paragraph) {
        const Rect r = Local(line.rect);
        *x = (r.left + r.right) / 2;
        *y = (r.top + r.bottom) / 2;
        return true;
      }
    return false;
  }
  bool LevelInverted(int16_t i, int paragraph) {
    int x = 0, y = 0;
    return LevelMiddle(i, paragraph, &x, &y) && Px(x, y) == 0;
  }
  // A bullets object whose text has one paragraph a level, selected and being formatted.
  int16_t FiveLevels() {
    const int16_t i = int16_t(Create(kKindCommonBulletsObject) - 1);
    Handle record = OpenObjectText(port_, At(i), false);
    EXPECT_NE(record, nullptr);
    Handle text = SlotHandle(RecordOf(record)->text);
    QByteArray rtf(*text, RecordOf(record)->textLength);
    DisposeStyledText(record);
    ApplyRTFParagraphPreset(&rtf, QStringLiteral("one\rtwo\rthree\rfour\rfive"), true);
    record = OpenObjectText(port_, At(i), false);
    text = SlotHandle(RecordOf(record)->text);
    pwml_SetHandleSize(text, int32_t(rtf.size()));
    std::memcpy(*text, rtf.constData(), size_t(rtf.size()));
    RecordOf(record)->textLength = int32_t(rtf.size());
    Handle flat = FlattenStyledText(record);
    DisposeStyledText(record);
    pwml_DisposeHandle(pwbytes::FromSlot<char*>(At(i)->data));
    At(i)->data = pwbytes::ToSlot(flat);
    At(i)->flags |= kObjSelected;
    return i;
  }

  pwfake::RecordingDocBridge bridge_;
  pwfake::RecordingCanvas canvas_;
  Handle doc_ = nullptr, list_ = nullptr, selection_ = nullptr;
  GrafPtr previousCanvasPort_ = nullptr;
  HWND window_ = 0;
  pwports::PortLinks savedLinks_{};
  bool links_ = false;
};

}  // namespace

namespace {

// The placeholder strings stand as the table gives them: one template, with the alignment, the
// size and the text of each.
TEST_F(PageObjectsTest, PlaceholderStringsShareOneTemplate) {
  const QString title = PlaceholderRTF(100);
  ASSERT_TRUE(title.startsWith(QStringLiteral(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\froman\\fprq7\\fcharset0 MS UI Gothic;}}")));
  EXPECT_TRUE(title.endsWith(QStringLiteral("\\tx20480\\cf1\\highlight2\\f0\\fs90\\u12479?\\u12452?\\u12488?\\u12523?\\par}")));
  const struct {
    uint16_t kind;
    bool centred;
    const char* size;
    QString text;
  } rows[] = {{100, true, "\\fs90", QStringLiteral("タイトル")},   {101, false, "\\fs48", QStringLiteral("テキスト")},
              {102, false, "\\fs48", QStringLiteral("箇条書き")}, {103, true, "\\fs48", QStringLiteral("グラフ")},
              {124, true, "\\fs48", QStringLiteral("グラフ")},    {105, true, "\\fs48", QStringLiteral("グラフィック")}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    const QString rtf = PlaceholderRTF(row.kind);
    EXPECT_EQ(rtf.contains(QStringLiteral("\\pard\\qc\\tx640")), row.centred);
    EXPECT_TRUE(rtf.contains(QLatin1String(row.size)));
    EXPECT_EQ(PlainOf(rtf.toLatin1()).trimmed(), row.text);
  }
  // 2546 sits inside the prompts' run of ids but belongs to the symbol dialog: no prompt reads it.
  const QString foreign = pwresources::LoadStringResource(2546).value_or(QString());
  for (uint16_t kind = 100; kind <= 105; ++kind) EXPECT_NE(PlaceholderRTF(kind), foreign) << kind;
  EXPECT_TRUE(PlaceholderRTF(34).isEmpty());
}

// 46: the preferences' style changed for the new text and put back; the colour only under the
// placeholder colour option; the frame by window and kind.
TEST_F(PageObjectsTest, CreatingACommonObjectGivesItsPlaceholderInItsStyle) {
  TextStyle prefs{};
  GetDefaultTextStylePrefs(&prefs);
  prefs.size = 12;
  prefs.color = 3;
  prefs.align = 0;
  SetDefaultTextStylePrefs(&prefs);
  const struct {
    uint16_t kind;
    bool coloured, canvas;
    int16_t size;
    bool centred;
    int16_t colour;
    uint8_t pen;
  } rows[] = {
      {100, false, false, 36, true, 3, 1}, {100, true, false, 36, true, 107, 1}, {101, true, false, 24, false, 121, 1},
      {103, true, false, 24, false, 110, 8}, {102, true, false, 24, false, 109, 1}, {105, true, false, 24, false, 109, 8},
      {103, false, true, 24, false, 3, 3},  {100, false, true, 36, true, 3, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.kind << (row.coloured ? " coloured" : "") << (row.canvas ? " canvas" : ""));
    if (row.canvas && !links_) MakeCanvasWindow();
    Handle prefsHandle = GetPrefsHandle();
    uint32_t flags = pwbytes::GetU32LE(*prefsHandle + 4);
    flags = row.coloured ? (flags | 0x800) : (flags & ~0x800u);
    pwbytes::PutU32LE(*prefsHandle + 4, flags);
    const int16_t made = Create(row.kind);
    ASSERT_GT(made, 0);
    const int16_t i = int16_t(made - 1);
    EXPECT_EQ(At(i)->kind, row.kind);
    EXPECT_EQ(At(i)->proc, ObjectProcId(CommonObjectProc));
    EXPECT_EQ(At(i)->attributes[0], 1);
    EXPECT_EQ(At(i)->attributes[1], row.pen);
    EXPECT_EQ(StoredRtf(i).toStdString(), PlaceholderRTF(row.kind).toStdString());
    EXPECT_TRUE(StoredFlags(i) & kStyledRichText);
    const StyleRun run = FirstRun(i);
    EXPECT_EQ(run.size, row.size);
    EXPECT_EQ(run.colorIndex, row.colour);
    EXPECT_EQ((StoredFlags(i) & kStyledAlignCentre) != 0, row.centred);
    TextStyle after{};
    GetDefaultTextStylePrefs(&after);
    EXPECT_EQ(std::memcmp(&after, &prefs, sizeof prefs), 0) << "the preferences' style is put back";
    if (row.kind == kKindCommonBulletsObject) {
      EXPECT_EQ(GetCommonBulletsState().index, i);
      EXPECT_EQ(GetCommonBulletsState().level, -1);
    }
  }
  // No list to make it in: 0, and the style still put back.
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port_));
  const uint32_t list = w->objectList;
  w->objectList = 0;
  EXPECT_EQ(Create(100), 0);
  w->objectList = list;
  TextStyle after{};
  GetDefaultTextStylePrefs(&after);
  EXPECT_EQ(std::memcmp(&after, &prefs, sizeof prefs), 0);
}

// 45: not drawn in a standard drawing window; elsewhere the gray dotted frame without GDI+, none
// on a placeholder box; a stored text that is not rich is given the placeholder again.
TEST_F(PageObjectsTest, ACommonObjectIsFramedInGrayDotsAndHiddenInADrawingWindow) {
  const int16_t i = int16_t(Create(101) - 1);
  const Rect box = Local(At(i)->geometry);
  const auto grayOnTop = [&] {
    int gray = 0, white = 0;
    for (int x = box.left + 4; x < std::min<int>(box.right - 4, 300); ++x) {
      const uint32_t p = Px(x, box.top);
      gray += p == kGray;
      white += p == kWhite;
    }
    return std::pair<int, int>{gray, white};
  };
  EXPECT_EQ(Draw(i), 1);
  const auto [gray, white] = grayOnTop();
  const int seen = std::min<int>(box.right, 300) - box.left;
  EXPECT_GT(gray, seen / 3) << "dots along the top";
  EXPECT_GT(white, seen / 3) << "and gaps between them";
  Fill(kWhite);
  At(i)->flags |= 0x4000;
  EXPECT_EQ(Draw(i), 1);
  EXPECT_EQ(grayOnTop().first, 0);
  At(i)->flags &= ~0x4000u;
  Fill(kWhite);
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port_));
  const StandardWindowProcs saved = GetStandardWindowProcs();
  StandardWindowProcs procs = saved;
  procs.drawing = CanvasWindowProc;
  SetStandardWindowProcs(procs);
  w->windowProc = WindowProcId(CanvasWindowProc);
  EXPECT_EQ(Draw(i), 1);
  SetStandardWindowProcs(saved);
  w->windowProc = 0;
  for (int y = 0; y < 300; y += 3)
    for (int x = 0; x < 300; x += 3) ASSERT_EQ(Px(x, y), kWhite) << x << "," << y;
  // A plain stored text draws as the placeholder, and is kept so.
  Handle record = OpenObjectText(port_, At(i), false);
  RecordOf(record)->flags &= ~kStyledRichText;
  Handle flat = FlattenStyledText(record);
  DisposeStyledText(record);
  pwml_DisposeHandle(pwbytes::FromSlot<char*>(At(i)->data));
  At(i)->data = pwbytes::ToSlot(flat);
  EXPECT_EQ(Draw(i), 1);
  EXPECT_TRUE(StoredFlags(i) & kStyledRichText);
  EXPECT_EQ(StoredRtf(i).toStdString(), PlaceholderRTF(101).toStdString());
}

// 9 and 81: keys type nothing; Return and Shift+Return move the bullets object's level within
// 0-4, the old level's lines put back as they were and the new level's inverted; a click on a
// line makes its paragraph the level.
TEST_F(PageObjectsTest, ReturnAndClicksMoveTheBulletLevelAndInvertItsLines) {
  const int16_t i = FiveLevels();
  ASSERT_EQ(Send(i, kObjMsgOpenForEditing), 1);
  EXPECT_EQ(GetCommonBulletsState().level, -1);

  const QByteArray before = StoredRtf(i);
  EXPECT_EQ(Key('a', 0), 1);
  EXPECT_EQ(StoredRtf(i), before) << "no key is typed into a common object";
  EXPECT_EQ(GetCommonBulletsState().level, -1);
  const struct {
    uint16_t modifiers;
    int16_t level;
  } steps[] = {{0, 0}, {0, 1}, {0, 2}, {0x200, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 4}, {0x200, 3}};
  int16_t previous = -1;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.level);
    EXPECT_EQ(Key(13, step.modifiers), 1);
    EXPECT_EQ(GetCommonBulletsState().level, step.level);
    EXPECT_TRUE(LevelInverted(i, step.level));
    if (previous >= 0 && previous != step.level) {
      EXPECT_FALSE(LevelInverted(i, previous)) << "put back";
    }
    previous = step.level;
  }
  // Everything but the current level's lines is as it was.
  for (int p = 0; p < 5; ++p) EXPECT_EQ(LevelInverted(i, p), p == 3) << p;
  // A click on the third line.
  int x = 0, y = 0;
  ASSERT_TRUE(LevelMiddle(i, 2, &x, &y));
  LPoint click{};
  PtToLPt(port_, Point{int16_t(y), int16_t(x)}, &click);
  ElementData e{};
  SetElementPoint(&e, click);
  EXPECT_EQ(Send(i, kObjMsgTextProperty, &e), 1);
  EXPECT_EQ(GetCommonBulletsState().level, 2);
  EXPECT_TRUE(LevelInverted(i, 2));
  EXPECT_FALSE(LevelInverted(i, 3));
  // A click outside the object: no hit.
  ElementData outside{};
  SetElementPoint(&outside, LPoint{280 * kPt, 280 * kPt});
  EXPECT_EQ(Send(i, kObjMsgTextProperty, &outside), 0);
  // Unhilite takes the highlight away and forgets the object.
  EXPECT_EQ(Send(i, kObjMsgUnhilite) >= 0, true);
  EXPECT_FALSE(LevelInverted(i, 2));
  EXPECT_EQ(GetCommonBulletsState().index, -1);
  EXPECT_EQ(Key(13, 0), 1);
  EXPECT_EQ(GetCommonBulletsState().level, -1) << "no object is being formatted";
}

// 28 on the bullets object reports an empty style.
TEST_F(PageObjectsTest, TheBulletsObjectReportsAnEmptyStyle) {
  const int16_t i = int16_t(Create(kKindCommonBulletsObject) - 1);
  AttributeChangeBlock b{};
  std::memset(b.block, 0x5A, sizeof b.block);
  b.record = At(i);
  EXPECT_EQ(CommonObjectProc(kObjMsgGetTextStyle, port_, &b), 1);
  for (uint8_t byte : b.block) ASSERT_EQ(byte, 0);
}

// The slots of a layout made into their real objects.
TEST_F(PageObjectsTest, ConvertingALayoutSlotMakesItsRealObject) {
  const struct {
    uint16_t kind;
    uint16_t becomes;
    bool text, bulleted;
  } rows[] = {{120, 34, true, false}, {121, 34, true, false}, {122, 49, true, true}, {125, 5, false, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    const int16_t i = Slot(row.kind);
    const SInt8 state = pwml_HGetState(list_);
    pwml_HLock(list_);
    EXPECT_EQ(ConvertLayoutSlot(port_, At(i), nullptr), 1);
    pwml_HSetState(list_, state);
    EXPECT_EQ(At(i)->kind, row.becomes);
    EXPECT_EQ(pwbytes::GetU32LE(reinterpret_cast<char*>(At(i)) + kLayoutSlotCodeOffset), uint32_t(row.kind - 20 + 0x200));
    EXPECT_TRUE(At(i)->flags & kObjDrawnAsRect);
    if (!row.text) {
      EXPECT_EQ(At(i)->proc, ObjectProcId(RectObjectProc));
      EXPECT_EQ(At(i)->data, 0u) << "the slot's text is gone";
      continue;
    }
    EXPECT_TRUE(IsTextElementProc(ObjectProcById(At(i)->proc)) || row.becomes == 49);
    const QByteArray rtf = StoredRtf(i);
    EXPECT_TRUE(PlainOf(rtf).trimmed().isEmpty()) << rtf.constData();
    EXPECT_EQ(rtf.contains("\\pn"), row.bulleted) << rtf.constData();
    EXPECT_TRUE(At(i)->flags & kObjSelected) << "in editing";
    EXPECT_EQ(reinterpret_cast<SelectionRecord*>(*selection_)->editIndex, i);
    At(i)->flags &= ~kObjSelected;
  }
  // Outside the layout kinds nothing changes.
  const int16_t common = int16_t(Create(100) - 1);
  const SInt8 state = pwml_HGetState(list_);
  pwml_HLock(list_);
  EXPECT_EQ(ConvertLayoutSlot(port_, At(common), nullptr), 0);
  pwml_HSetState(list_, state);
  EXPECT_EQ(At(common)->kind, 100);
}

// A graph slot converts nothing: its request is noted with the page object of the same link.
TEST_F(PageObjectsTest, AGraphSlotOnlyNotesItsRequest) {
  for (uint16_t kind : {uint16_t(123), uint16_t(124)}) {
    SCOPED_TRACE(kind);
    const int16_t chart = SetObjectKindAndProc(port_, list_, kKindRect, ObjectProcId(RectObjectProc));
    At(chart)->chartId = 7;
    const int16_t i = Slot(kind);
    At(i)->chartId = 7;
    At(i)->attributes[1] = 8;
    const LRect bounds = At(i)->bounds;
    const SInt8 state = pwml_HGetState(list_);
    pwml_HLock(list_);
    EXPECT_EQ(ConvertLayoutSlot(port_, At(i), nullptr), 1);
    pwml_HSetState(list_, state);
    EXPECT_EQ(At(i)->kind, kind);
    EXPECT_EQ(At(i)->bounds.top, bounds.top);
    EXPECT_EQ(pwbytes::GetU32LE(reinterpret_cast<char*>(At(i)) + kLayoutSlotCodeOffset), 0u);
    EXPECT_EQ(At(i)->attributes[1], kind == 123 ? 3 : 8);
    const GraphSlotRequest request = TakeGraphSlotRequest();
    EXPECT_TRUE(request.pending);
    EXPECT_EQ(request.secondForm, kind == 124);
    EXPECT_EQ(request.linkId, 7);
    EXPECT_EQ(request.pageObject, chart);
    EXPECT_FALSE(TakeGraphSlotRequest().pending) << "taken once";
    FreeObjectRecord(list_, chart);
  }
}

// 57 on a graphic slot: it becomes a rectangle first, then takes the attribute change.
TEST_F(PageObjectsTest, AnAttributeChangeOnAGraphicSlotMakesItARectangleFirst) {
  const int16_t i = Slot(125);
  AttributeChangeBlock b{};
  b.record = At(i);
  b.mask = kAttrFillPattern;
  b.block[0] = 4;
  b.block[1] = 3;
  const SInt8 state = pwml_HGetState(list_);
  pwml_HLock(list_);
  b.record = At(i);
  LayoutObjectProc(kObjMsgSetAttributes, port_, &b);
  pwml_HSetState(list_, state);
  EXPECT_EQ(At(i)->kind, kKindRect);
  EXPECT_EQ(At(i)->attributes[0], 4);
  EXPECT_EQ(LayoutObjectProc(kObjMsgSetAttributes, port_, nullptr), 1);
}

// Leaving a converted title slot empty gives it its prompt again, under the plain preset, and
// makes it the layout object it was; the prompt setter is the one the start installs.
TEST_F(PageObjectsTest, AnEmptiedTitleSlotTakesItsPromptBack) {
  EXPECT_TRUE(PlaceholderPromptSetterInstalled());
  EXPECT_TRUE(LayoutPlaceholderOpenerInstalled());
  const int16_t i = Slot(120);
  OpenLayoutPlaceholder(port_, i);  // the canvas's double-click
  ASSERT_EQ(At(i)->kind, 34);
  RestorePlaceholderText(port_, list_, i);
  EXPECT_EQ(At(i)->kind, 120);
  EXPECT_EQ(At(i)->proc, ObjectProcId(LayoutObjectProc));
  EXPECT_EQ(KeptLayoutKind(At(i)), 0u);
  const QByteArray rtf = StoredRtf(i);
  EXPECT_EQ(PlainOf(rtf).trimmed(), pwresources::LoadStringResource(2551).value_or(QString()));
  EXPECT_FALSE(rtf.contains("\\pn"));
  EXPECT_TRUE(StoredFlags(i) & kStyledRichText);
}

}  // namespace

namespace {

// A layout object draws on the current canvas port whatever port it is given; a common object's
// creation track takes the tracked box, the plain-rectangle flag and the window's tool as kind.
TEST_F(PageObjectsTest, LayoutObjectsDrawOnTheCanvasPortAndCreationTakesTheWindowsTool) {
  const int16_t i = Slot(123);
  At(i)->attributes[1] = 3;  // a solid frame, drawn by the rectangle procedure
  const Rect box = Local(At(i)->geometry);
  const int right = std::min<int>(box.right, 300);
  // Given no port at all, it still draws on the canvas port, on the window's GDI+ output.
  bool fromGetDC = false;
  const HDC dc = GetPortDrawDC(port_, &fromGetDC);
  ASSERT_NE(dc, HDC(0));
  {
    pwgdiplus::Graphics graphics(dc);
    PushCurrentGraphics(&graphics);
    const SInt8 state = pwml_HGetState(list_);
    pwml_HLock(list_);  // as the drawing loop keeps it
    EXPECT_EQ(CallProcIfValid(At(i)->proc, kObjMsgDraw, nullptr, At(i)), 1);
    pwml_HSetState(list_, state);
    PopCurrentGraphics();
  }
  if (fromGetDC) ReleasePortDrawDC(port_, dc);
  pwml_MacSetPort(port_);
  int ink = 0, outside = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) {
      const bool in = x >= box.left - 2 && x <= right + 2 && y >= box.top - 2 && y <= box.bottom + 2;
      (in ? ink : outside) += Px(x, y) != kWhite;
    }
  EXPECT_GT(ink, 50) << "the placeholder's frame and text";
  EXPECT_EQ(outside, 0);

  WindowRecordOf(GetPortWindowRecord(port_))->currentTool = 103;
  TrackData td{};
  td.trackedRect = LRect{1, 2, 3, 4};
  EXPECT_EQ(CommonObjectProc(kObjMsgPrepareCreation, port_, &td), 1);
  EXPECT_EQ(td.element.kind, 103);
  EXPECT_EQ(td.element.geometry.right, 4);
  EXPECT_TRUE(td.element.flags & kObjDrawnAsRect);
}

}  // namespace

namespace {

// 111 on the remembered bullets object, whose rich text shows one paragraph a level: flag 1 puts
// the level's own bullet character on its paragraph, the indents and spacing go there always,
// and the other paragraphs keep theirs; without a remembered object nothing is done.
TEST_F(PageObjectsTest, ALevelFormatGoesOntoItsParagraphOfTheRichBulletsText) {
  const int16_t i = FiveLevels();
  LevelFormatBlock block{1, kLevelFormatSetsChar, int16_t(0x25C6), 0, 0, 18 * kPt, 0, 36 * kPt, 150, 0, 50};
  ASSERT_EQ(Send(i, kObjMsgOpenForEditing), 1);
  const QByteArray before = StoredRtf(i);
  ASSERT_EQ(CommonObjectProc(kObjMsgCommonQuery, port_, &block), 1);
  const QByteArray after = StoredRtf(i);
  ASSERT_NE(after, before);
  CGdiplusRTFTextRenderer* r = GetRTFTextRenderer();
  ASSERT_NE(r, nullptr);
  r->LoadRTFText(after);
  const QTextDocument* doc = r->Document();
  ASSERT_EQ(doc->blockCount(), 5);
  for (int p = 0; p < 5; ++p) {
    SCOPED_TRACE(p);
    const QTextBlockFormat f = doc->findBlockByNumber(p).blockFormat();
    EXPECT_EQ(f.intProperty(pwrichedit::kNumberingProperty), PFN_BULLET);
    EXPECT_EQ(pwrichedit::BulletCharOf(f), p == 1 ? QChar(0x25C6) : QChar(0x2022));
  }
  const QTextBlockFormat level = doc->findBlockByNumber(1).blockFormat(), other = doc->findBlockByNumber(2).blockFormat();
  EXPECT_GT(level.leftMargin(), other.leftMargin()) << "the text indent of 36 points";
  EXPECT_GT(level.bottomMargin(), other.bottomMargin()) << "space after";
  EXPECT_EQ(PlainOf(after), PlainOf(before)) << "the text stays";

  // Without flag 1 the character stays as it is.
  block.which = 0;
  block.bulletChar = 'x';
  ASSERT_EQ(CommonObjectProc(kObjMsgCommonQuery, port_, &block), 1);
  r->LoadRTFText(StoredRtf(i));
  EXPECT_EQ(pwrichedit::BulletCharOf(r->Document()->findBlockByNumber(1).blockFormat()), QChar(0x25C6));
  block.level = 5;
  EXPECT_EQ(CommonObjectProc(kObjMsgCommonQuery, port_, &block), 0) << "there are five levels";
  EXPECT_GE(Send(i, kObjMsgUnhilite), 0);
  block.level = 1;
  EXPECT_EQ(CommonObjectProc(kObjMsgCommonQuery, port_, &block), 0) << "no object is being formatted";
}

}  // namespace
