// The chart attribute request and the cancel-aware sheet on the sample's column chart in its page
// window: the real settings store, the real undo history of the document, and a sheet worked with
// real clicks while it runs modally.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "chart/chart_engine_services.h"
#include "document/undo_mgr.h"
#include "model/chart_request_services.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/doc_chart_list.h"
#include "objects/object_undo.h"
#include "objects/undo_services.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "platform/uisink/uisink.h"
#include "tests/app/live_page_fixture.h"
#include "tests/support/sample_document.h"
#include "platform/mfc/dialog_template.h"
#include "ui/dialogs/cancel_dialog.h"
#include "ui/dialogs/chart_attr_request.h"
#include "ui/dialogs/two_d_opt_pages.h"
#include "ui/dialogs/two_d_opt_sheet.h"

namespace {

// The program's own chart services with the writes noted and, when asked, refused for one record.
const ChartRequestServices* gProgram = nullptr;
std::vector<int16_t> gWrites;
std::set<int16_t> gRefused;
int gRegenerations = 0;

PWStatus NotedSet(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length) {
  gWrites.push_back(id);
  if (gRefused.count(id)) return 4022;
  return gProgram->setChartRecord(id, sub, subsub, buffer, length);
}
bool NotedRegenerate(GrafPtr port, int16_t chartId, bool refuse) {
  ++gRegenerations;
  return gProgram->regenerateChartNow(port, chartId, refuse);
}

// The chart layer installs no undo steps for chart settings yet: these copy and exchange the
// chart's settings store in its chart list entry, as a chart-options step needs.
Handle CopyStore(GrafPtr, int16_t chartId) {
  ChartEntry entry{};
  Handle list = GetDocChartList();
  if (!list || KeyedStoreGet(list, 0, chartId, &entry, sizeof entry) != kStatusOK) return nullptr;
  Handle store = pwbytes::FromSlot<char*>(entry.store);
  if (!store) return nullptr;
  const int32_t size = pwml_GetHandleSize(store);
  Handle copy = pwml_NewHandle(size);
  if (copy) std::memcpy(*copy, *store, size_t(size));
  return copy;
}
Handle ExchangeStore(GrafPtr, int16_t chartId, Handle store) {
  ChartEntry entry{};
  Handle list = GetDocChartList();
  if (!list || KeyedStoreGet(list, 0, chartId, &entry, sizeof entry) != kStatusOK) return store;
  Handle held = pwbytes::FromSlot<char*>(entry.store);
  entry.store = pwbytes::ToSlot(store);
  if (KeyedStorePut(list, 0, chartId, &entry, sizeof entry) != kStatusOK) return store;
  // The engine's current chart holds the old store; the next use loads the chart again.
  SetCurrentChartId(-1);
  return held;
}
int16_t RegenerateForUndo(GrafPtr port, int16_t chartId) {
  return gProgram->regenerateChartNow(port, chartId, false) ? 1 : 0;
}

// The spacing record's first value, which the sheet below writes.
constexpr int kSpacingGroup = 20;

class ChartDialogsLive : public pwframetest::LivePageTest {
 protected:
  void SetUp() override {
    pwframetest::LivePageTest::SetUp();
    ASSERT_TRUE(OpenSample(pwtest::SampleOptions{}));
    Settle();
    chartId_ = BarChartId();
    ASSERT_GT(chartId_, 0);
    gProgram = &GetChartRequestServices();
    noted_ = *gProgram;
    noted_.setChartRecord = NotedSet;
    noted_.regenerateChartNow = NotedRegenerate;
    SetChartRequestServices(&noted_);
    gWrites.clear();
    gRefused.clear();
    gRegenerations = 0;
  }
  void TearDown() override {
    pwui::SetModalHook(nullptr);
    if (gProgram) SetChartRequestServices(gProgram);
    gProgram = nullptr;
    pwframetest::LivePageTest::TearDown();
  }
  int16_t BarChartId() {
    const LRect frame = pwtest::SampleLayout{}.barFrame;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = h ? h->head : -1, n = 0; i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord r = *ObjectRecordAt(List(), i);
      LRect f{};
      if (r.kind == kKindChart && GetChartFrame(nullptr, r.chartId, &f) == kStatusOK && f.top == frame.top &&
          f.left == frame.left)
        return r.chartId;
      i = r.next;
    }
    return 0;
  }
  CPWCanvas* Canvas() { return Wnd()->GetCanvas(); }
  // A fresh request of the chart with the groups read.
  ChartAttrRequest Read(ChartAttrGroups groups) {
    ChartAttrRequest r;
    r.chartId = chartId_;
    r.axis = 1;
    r.mask = groups.mask;
    r.mask2 = groups.mask2;
    Canvas()->GetChartAttributes(r.data());
    return r;
  }
  int16_t Spacing() { return pwbytes::GetI16LE(Read({ChartGroup(kSpacingGroup), 0}).rec72); }
  // The chart chosen with a click. Its chart id goes into the selection as choosing one of its
  // elements puts it there (what the chart's undo steps copy), which the page window does not do yet.
  void SelectChart() {
    const LRect frame = pwtest::SampleLayout{}.barFrame;
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                      At(LPoint{frame.top + 20 * 256, frame.left + 20 * 256}));
    Settle();
    Handle sel = pwbytes::FromSlot<char*>(Record()->selectionRecord);
    ASSERT_TRUE(sel && *sel);
    auto* s = reinterpret_cast<SelectionRecord*>(*sel);
    ASSERT_EQ(s->oneSelected, 1);
    ASSERT_EQ(ObjectRecordAt(List(), s->singleIndex)->chartId, chartId_);
    s->chartId = chartId_;
  }
  int32_t HistoryCount() {
    return doc_->GetUndoManager()->GetActionCount(reinterpret_cast<intptr_t>(doc_), kUndoStack);
  }

  int16_t chartId_ = 0;
  ChartRequestServices noted_;
};

TEST(ChartAttrRequestTest, ANewRequestHasEmptyMasksAndNoSeriesOrErrorBarAxis) {
  alignas(ChartAttrRequest) unsigned char memory[sizeof(ChartAttrRequest)];
  std::memset(memory, 0xAB, sizeof memory);
  auto* r = new (memory) ChartAttrRequest;
  EXPECT_EQ(r->mask, 0u);
  EXPECT_EQ(r->mask2, 0u);
  EXPECT_EQ(r->series, -1);
  EXPECT_EQ(r->errorBarAxis, -1);
  EXPECT_EQ(std::vector<uint8_t>(r->equationText, r->equationText + 1000), std::vector<uint8_t>(1000, 0));
  // The canvas reads the places by its own offsets.
  EXPECT_EQ(pwbytes::GetI16LE(memory + chartreq::kSubIndex3), -1);
  EXPECT_EQ(pwbytes::GetI16LE(memory + chartreq::kValueAxis), -1);
  r->~ChartAttrRequest();
}

TEST_F(ChartDialogsLive, AnApplyStoresTheEditedGroupAloneByteForByte) {
  const ChartAttrRequest before = Read({ChartGroup(14), 0});
  ChartAttrRequest request;
  request.chartId = chartId_;
  request.axis = 1;
  const ChartAttrGroups load{ChartGroup(14) | ChartGroup(15) | ChartGroup(kSpacingGroup), ChartGroup(0)};
  const uint8_t spacing[4] = {0x21, 0x00, 0xF0, 0xFF};  // 33 and -16
  bool sawStored = false;
  const int16_t stored = ApplyChartAttributes(
      Canvas(), request, {ChartGroup(kSpacingGroup), 0},
      [&](ChartAttrRequest& r) {
        // The unedited fields hold what is stored, read just now.
        sawStored = std::memcmp(r.rec72, Read({ChartGroup(kSpacingGroup), 0}).rec72, 4) == 0;
        std::memcpy(r.rec72, spacing, 4);
      },
      load);
  EXPECT_EQ(stored, 1);
  EXPECT_TRUE(sawStored);
  EXPECT_EQ(gWrites, std::vector<int16_t>{72});
  EXPECT_EQ(gRegenerations, 1);
  EXPECT_EQ(request.mask, load.mask);
  EXPECT_EQ(request.mask2, load.mask2);
  const ChartAttrRequest after = Read({ChartGroup(14) | ChartGroup(15) | ChartGroup(kSpacingGroup), 0});
  EXPECT_EQ(std::vector<uint8_t>(after.rec72, after.rec72 + 4), std::vector<uint8_t>(spacing, spacing + 4));
  EXPECT_EQ(std::memcmp(after.chartRec, before.chartRec, 80), 0);
}

TEST_F(ChartDialogsLive, EmptyMasksStoreNothingAndStillRegenerate) {
  ChartAttrRequest request;
  request.chartId = chartId_;
  bool changed = false;
  EXPECT_EQ(ApplyChartAttributes(Canvas(), request, {}, [&](ChartAttrRequest&) { changed = true; },
                                 {ChartGroup(14), 0}),
            1);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(gWrites.empty());
  EXPECT_EQ(gRegenerations, 1);
  EXPECT_EQ(ApplyChartAttributes(nullptr, request, {ChartGroup(14), 0}, nullptr, {}), 0);
  EXPECT_EQ(gRegenerations, 1);
}

TEST_F(ChartDialogsLive, AFailedGroupAnswersZeroAndTheGroupsAfterItAreStillStored) {
  // Chart record (group 14), record 74 (15), spacing (20), record 95 (22), in their write order.
  const ChartAttrGroups groups{ChartGroup(14) | ChartGroup(15) | ChartGroup(20) | ChartGroup(22), 0};
  const struct {
    int16_t refused;
    int16_t answer;
  } cases[] = {{0, 1}, {1, 0}, {74, 0}, {72, 0}, {95, 0}};
  int16_t value = 40;
  for (const auto& c : cases) {
    gRefused = {c.refused};
    gWrites.clear();
    ++value;
    ChartAttrRequest request;
    request.chartId = chartId_;
    const int16_t answer = ApplyChartAttributes(
        Canvas(), request, groups,
        [&](ChartAttrRequest& r) {
          pwbytes::PutU16LE(r.rec72, uint16_t(value));
          r.rec95[0] = uint8_t(value);
        },
        {});
    EXPECT_EQ(answer, c.answer) << "refusing " << c.refused;
    EXPECT_EQ(gWrites, (std::vector<int16_t>{1, 74, 72, 95})) << "refusing " << c.refused;
    gRefused.clear();
    const ChartAttrRequest after = Read({ChartGroup(20) | ChartGroup(22), 0});
    if (c.refused != 72) { EXPECT_EQ(pwbytes::GetI16LE(after.rec72), value) << "refusing " << c.refused; }
    if (c.refused != 95) { EXPECT_EQ(after.rec95[0], uint8_t(value)) << "refusing " << c.refused; }
  }
}

// The 2D options sheet with the grid page, whose apply step writes the next spacing value.
class SpacingSheet : public C2DOptSheet {
 public:
  SpacingSheet(CWnd* wnd, CPWCanvas* canvas, int16_t chartId)
      : C2DOptSheet(17, wnd, canvas, QStringLiteral("グリッド オプション"), 43, chartId, 0) {}
  BOOL ApplyGridGeneral(C2DOptGridGeneral&) override {
    ++next;
    if (!write) return TRUE;
    return ApplyChartAttributes(
        m_pCanvas, m_request, {ChartGroup(kSpacingGroup), 0},
        [this](ChartAttrRequest& r) { pwbytes::PutU16LE(r.rec72, uint16_t(next)); }, {});
  }
  int next = 100;
  bool write = true;
};

// A grid page that can refuse the sheet's Cancel, as a page with a question would.
class RefusingGridPage : public C2DOptGridGeneral {
 public:
  BOOL OnQueryCancel() override { return refuse ? FALSE : TRUE; }
  bool refuse = false;
};

class CancelAwareSheetLive : public ChartDialogsLive {
 protected:
  void SetUp() override {
    ChartDialogsLive::SetUp();
    if (HasFatalFailure()) return;
    SelectChart();
    if (HasFatalFailure()) return;
    ObjectUndoServices steps = GetObjectUndoServices();
    steps.copyChartSettings = CopyStore;
    steps.exchangeChartSettings = ExchangeStore;
    steps.regenerateChartNow = RegenerateForUndo;
    savedUndo_ = SetObjectUndoServices(steps);
    installedUndo_ = true;
    sheet_ = std::make_unique<SpacingSheet>(Wnd(), Canvas(), chartId_);
    sheet_->AddPage(&page_);
  }
  void TearDown() override {
    sheet_.reset();
    if (installedUndo_) SetObjectUndoServices(savedUndo_);
    ChartDialogsLive::TearDown();
  }
  // Runs the sheet while work presses its buttons; the answer is how the sheet ended.
  intptr_t RunSheet(const std::function<void()>& work) {
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      if (request.dialog != sheet_.get()) return std::nullopt;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet_->GetSafeWidget()));
      work();
      return IDCANCEL;
    });
    const intptr_t result = sheet_->DoModal();
    pwui::SetModalHook(nullptr);
    Settle();
    return result;
  }
  // A change on the page, then Apply.
  void ChangeAndApply() {
    QWidget* box = page_.GetDlgItem(C2DOptGridGeneral::kIdSquareGrid);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
    ASSERT_TRUE(sheet_->GetButton(ID_APPLY_NOW)->isEnabled());
    Press(ID_APPLY_NOW);
  }
  void Press(int id) { QTest::mouseClick(sheet_->GetButton(id), Qt::LeftButton); }

  RefusingGridPage page_;
  std::unique_ptr<SpacingSheet> sheet_;
  ObjectUndoServices savedUndo_;
  bool installedUndo_ = false;
};

TEST_F(CancelAwareSheetLive, CancelUndoesExactlyTheAppliedSteps) {
  const int16_t opening = Spacing();
  const int32_t history = HistoryCount();
  EXPECT_EQ(RunSheet([&] {
              for (int i = 0; i < 3; ++i) ChangeAndApply();
              EXPECT_EQ(Spacing(), 103);
              EXPECT_EQ(sheet_->GetAppliedCount(), 3);
              EXPECT_EQ(HistoryCount(), history + 3);
              Press(IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_EQ(Spacing(), opening);
  EXPECT_EQ(HistoryCount(), history);
}

TEST_F(CancelAwareSheetLive, ARefusedCancelKeepsTheSteps) {
  const int16_t opening = Spacing();
  RunSheet([&] {
    ChangeAndApply();
    ChangeAndApply();
    page_.refuse = true;
    Press(IDCANCEL);
    EXPECT_EQ(Spacing(), 102);
    EXPECT_EQ(sheet_->GetAppliedCount(), 2);
    page_.refuse = false;
    Press(IDCANCEL);
  });
  EXPECT_EQ(Spacing(), opening);
}

TEST_F(CancelAwareSheetLive, AnApplyThatRecordedNothingIsNotUndone) {
  // A step of the document's from before the sheet, which Cancel must leave alone.
  ASSERT_NE(PrepareObjectUndo(Port(), kUndoChartOptions), 0);
  ChartAttrRequest request;
  request.chartId = chartId_;
  ApplyChartAttributes(Canvas(), request, {ChartGroup(kSpacingGroup), 0},
                       [](ChartAttrRequest& r) { pwbytes::PutU16LE(r.rec72, 7); }, {});
  const int32_t history = HistoryCount();
  RunSheet([&] {
    ChangeAndApply();
    // The port without its object list: the Apply is made, but no step reaches the history.
    const uint32_t list = Record()->objectList;
    Record()->objectList = 0;
    sheet_->write = false;
    ChangeAndApply();
    Record()->objectList = list;
    EXPECT_EQ(sheet_->GetAppliedCount(), 1);
    EXPECT_EQ(HistoryCount(), history + 1);
    Press(IDCANCEL);
  });
  EXPECT_EQ(Spacing(), 7);
  EXPECT_EQ(HistoryCount(), history);
  EXPECT_TRUE(doc_->CanUndo());
}

TEST_F(CancelAwareSheetLive, TwelveAppliesAndCancelRestoreTheOpeningState) {
  const int16_t opening = Spacing();
  RunSheet([&] {
    for (int i = 0; i < 12; ++i) ChangeAndApply();
    EXPECT_EQ(Spacing(), 112);
    EXPECT_EQ(sheet_->GetAppliedCount(), 10);
    Press(IDCANCEL);
  });
  EXPECT_EQ(Spacing(), opening);
}

// Applies past a full history, then Cancel: the steps made before the sheet are still there, and
// they undo what they did.
TEST_F(CancelAwareSheetLive, CancelAfterAppliesIntoAFullHistoryKeepsTheStepsMadeBefore) {
  const int16_t first = Spacing();
  RunSheet([&] {
    ChangeAndApply();
    ChangeAndApply();
    Press(IDOK);
  });
  const int32_t history = HistoryCount();
  ASSERT_GE(history, 2);
  const int16_t opening = Spacing();
  ASSERT_NE(opening, first);
  // A new sheet, as the next opening of the dialog makes.
  const int next = sheet_->next;
  sheet_ = std::make_unique<SpacingSheet>(Wnd(), Canvas(), chartId_);
  sheet_->next = next;
  sheet_->AddPage(&page_);
  RunSheet([&] {
    for (int i = 0; i < 12; ++i) ChangeAndApply();
    EXPECT_EQ(sheet_->GetAppliedCount(), std::max(1, kDocUndoLimit - history));
    Press(IDCANCEL);
  });
  EXPECT_EQ(Spacing(), opening);
  EXPECT_EQ(HistoryCount(), history);
  doc_->Undo(0);
  doc_->Undo(0);
  Settle();
  EXPECT_EQ(Spacing(), first);
}

TEST_F(CancelAwareSheetLive, ApplyThenOKKeepsEveryStep) {
  const int32_t history = HistoryCount();
  EXPECT_EQ(RunSheet([&] {
              ChangeAndApply();
              ChangeAndApply();
              // Nothing changed since: OK records no further step.
              Press(IDOK);
            }),
            IDOK);
  EXPECT_EQ(Spacing(), 102);
  EXPECT_EQ(HistoryCount(), history + 2);
  EXPECT_EQ(sheet_->GetAppliedCount(), 2);
}

// A dialog of the symbol dialog's shape: Apply 32802 and Cancel 32797, and a menu command that
// applies a background (33066), each handled by the dialog, which records its step and writes.
constexpr UINT kTestDialogTemplate = 64001;

class SpacingDialog : public CCancelDialog {
 public:
  SpacingDialog(CPWCanvas* canvas, int16_t chartId) : CCancelDialog(kTestDialogTemplate, nullptr), canvas_(canvas) {
    request_.chartId = chartId;
    if (!FindDialogTemplate(kTestDialogTemplate)) {
      DialogTemplate t;
      t.cx = 120;
      t.cy = 40;
      t.caption = QStringLiteral("記号");
      t.items = {{DialogItemClass::Button, 32802, QStringLiteral("適用(&A)"), 4, 20, 50, 14, WS_TABSTOP},
                 {DialogItemClass::Button, 32797, QStringLiteral("キャンセル"), 60, 20, 50, 14, WS_TABSTOP}};
      RegisterDialogTemplate(kTestDialogTemplate, std::move(t));
    }
  }
  void OnApply() {
    RecordAppliedStep(canvas_, kUndoSymbols);
    ++next;
    ApplyChartAttributes(canvas_, request_, {ChartGroup(kSpacingGroup), 0},
                         [this](ChartAttrRequest& r) { pwbytes::PutU16LE(r.rec72, uint16_t(next)); }, {});
  }
  void OnClose() { EndDialog(IDCANCEL); }
  int next = 200;

 protected:
  const CommandMap* GetCommandMap() const override {
    static const CommandMap map = [base = CCancelDialog::GetCommandMap()] {
      CommandMap m(base);
      m.OnCommand(32802, &SpacingDialog::OnApply).OnCommand(33066, &SpacingDialog::OnApply)
          .OnCommand(32797, &SpacingDialog::OnClose);
      return m;
    }();
    return &map;
  }

 private:
  CPWCanvas* canvas_;
  ChartAttrRequest request_;
};

TEST_F(CancelAwareSheetLive, ADialogUndoesItsButtonAndMenuStepsOnItsOwnCancel) {
  const int16_t opening = Spacing();
  const int32_t history = HistoryCount();
  SpacingDialog dialog(Canvas(), chartId_);
  pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
    if (request.dialog != &dialog) return std::nullopt;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.GetSafeWidget()));
    QTest::mouseClick(dialog.GetDlgItem(32802), Qt::LeftButton);
    // The apply-background command reaching the dialog counts as a step too.
    dialog.SendToOwner(WM_COMMAND, WPARAM(33066), 0);
    EXPECT_EQ(Spacing(), 202);
    EXPECT_EQ(dialog.GetAppliedCount(), 2);
    QTest::mouseClick(dialog.GetDlgItem(32797), Qt::LeftButton);
    return IDOK;
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  pwui::SetModalHook(nullptr);
  Settle();
  pwtest::PumpUntil([&] { return (Spacing()) == (opening) && (HistoryCount()) == (history); });
  EXPECT_EQ(Spacing(), opening);
  EXPECT_EQ(HistoryCount(), history);
}

}  // namespace
