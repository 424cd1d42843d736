#include "model/document_services.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/chart_list.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "core/window_records.h"
#include "data/cell_table.h"
#include "model/doc_record.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/fakes/model/recording_canvas.h"

namespace {

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

// Every step the document reaches, with its arguments; each passes on to the step installed
// before it, so that the document behaves as in the program.
std::vector<std::string> gCalls;
DocumentServices gInstalled;
PWStatus gNoteAnswer = kStatusOK;
int16_t gNotifyAnswer = 0;

std::string Args(int16_t sheet, int16_t first, int16_t last) {
  return std::to_string(sheet) + " " + std::to_string(first) + " " + std::to_string(last);
}

const DocumentServices kRecording = {
    [] {
      gCalls.push_back("newCellTable");
      return gInstalled.newCellTable();
    },
    [] {
      gCalls.push_back("initDataChangeList");
      return gInstalled.initDataChangeList();
    },
    [](int16_t sheet, int16_t first, int16_t last) {
      gCalls.push_back("noteChangedColumns " + Args(sheet, first, last));
      return gNoteAnswer;
    },
    [](int16_t sheet, int16_t first, int16_t last) {
      gCalls.push_back("notifyChangedColumns " + Args(sheet, first, last));
      return gNotifyAnswer;
    },
    [](Handle list) {
      gCalls.push_back("disposeChartList");
      gInstalled.disposeChartList(list);
    },
};

// Two charts, each holding a settings store and a range summary, in the current document.
void AddTwoCharts(Handle doc) {
  for (int16_t id : {2, 5}) {
    ASSERT_EQ(AddChartEntry(id), kStatusOK);
    Handle list = H(DocRecordOf(doc)->chartList);
    ChartEntry e{};
    KeyedStoreGet(list, 0, id, &e, sizeof e);
    e.store = pwbytes::ToSlot(NewChartStore());
    e.rangeSummary = pwbytes::ToSlot(NewKeyedStore(kKeyedStoreSparse));
    KeyedStorePut(list, 0, id, &e, sizeof e);
  }
}

class DocumentServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDoc_ = GetCurrentDocRecord();
    gInstalled = GetDocumentServices();
    gCalls.clear();
    gNoteAnswer = kStatusOK;
    gNotifyAnswer = 0;
  }
  void TearDown() override {
    SetDocumentServices(gInstalled);
    SetCurrentDocRecord(savedDoc_);
    SetCurrentChartId(-1);
  }
  Handle savedDoc_ = nullptr;
};

TEST_F(DocumentServicesTest, TheTestStartInstallsEveryStepAsTheProgramDoes) {
  EXPECT_NE(gInstalled.newCellTable, nullptr);
  EXPECT_NE(gInstalled.initDataChangeList, nullptr);
  EXPECT_NE(gInstalled.noteChangedColumns, nullptr);
  EXPECT_NE(gInstalled.notifyChangedColumns, nullptr);
  EXPECT_NE(gInstalled.disposeChartList, nullptr);

  // The installed cell table is a working, empty table of one row and one column.
  Handle doc = NewDocRecord();
  const int16_t id = AddSheet(nullptr, doc, 0);
  Handle table = H(FindSheet(doc, id)->dataLink);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(CheckCellTable(table), kStatusOK);
  int32_t rows = -1, columns = -1;
  GetCellTableSize(table, &rows, &columns);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(columns, 1);
  DisposeDocRecord(doc, 1, 0);
}

TEST_F(DocumentServicesTest, DocumentOperationsReachTheInstalledSteps) {
  SetDocumentServices(kRecording);
  pwfake::FakePortLayer ports;
  Handle doc = NewDocRecord();
  SetCurrentDocRecord(doc);
  const int16_t first = AddSheet(nullptr, doc, 0);
  const int16_t second = AddSheet(nullptr, doc, 0);
  (void)AddSheet(nullptr, doc, 8);  // no cell table
  EXPECT_EQ(gCalls, (std::vector<std::string>{"newCellTable", "newCellTable"}));
  EXPECT_NE(H(FindSheet(doc, first)->dataLink), nullptr);

  // A chart that uses the sheet's data keeps the sheet and answers the chart's word.
  GrafPtr port = ports.NewPort();
  WindowRecordOf(GetPortWindowRecord(port))->docRecord = pwbytes::ToSlot(doc);
  gCalls.clear();
  gNotifyAnswer = 7;
  EXPECT_EQ(CloseWindowOfKind(port, int16_t(-second), 0, 2), 7);
  EXPECT_NE(FindSheet(doc, second), nullptr);
  gNotifyAnswer = 0;
  EXPECT_EQ(CloseWindowOfKind(port, int16_t(-second), 0, 2), 1);
  EXPECT_EQ(FindSheet(doc, second), nullptr);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"notifyChangedColumns " + Args(second, 0, 255),
                                              "notifyChangedColumns " + Args(second, 0, 255)}));

  // The bridge passes the step's status on.
  gCalls.clear();
  pwfake::RecordingDocBridge bridge;
  gNoteAnswer = kStatusOutOfMemory;
  EXPECT_EQ(bridge.NoteChangedColumns(first, 3, 4), kStatusOutOfMemory);
  EXPECT_EQ(gCalls, std::vector<std::string>{"noteChangedColumns " + Args(first, 3, 4)});

  // The disposal hands the chart list to the engine, which frees the charts' stores.
  AddTwoCharts(doc);
  const int32_t handles = pwml_AllocatedHandleCount();
  gCalls.clear();
  DisposeDocRecord(doc, 1, 0);
  EXPECT_EQ(gCalls, std::vector<std::string>{"disposeChartList"});
  EXPECT_LT(pwml_AllocatedHandleCount(), handles - 4);
}

TEST_F(DocumentServicesTest, WithoutStepsNothingCrashesAndTheChartsAreStillFreed) {
  SetDocumentServices({});
  pwfake::FakePortLayer ports;
  GrafPtr port = ports.NewPort();
  // The first round may make tables that last the process; the second must give back all it took.
  for (int round = 0; round < 2; ++round) {
    const int32_t before = pwml_AllocatedHandleCount();
    Handle doc = NewDocRecord();
    SetCurrentDocRecord(doc);
    WindowRecordOf(GetPortWindowRecord(port))->docRecord = pwbytes::ToSlot(doc);

    // A data sheet without the data layer has no cell table, as when none could be made.
    const int16_t first = AddSheet(nullptr, doc, 0);
    const int16_t second = AddSheet(nullptr, doc, 0);
    ASSERT_GT(first, 0);
    EXPECT_EQ(FindSheet(doc, first)->dataLink, 0u);
    EXPECT_NE(FindSheet(doc, first)->sheetData, 0u);

    // No change is tracked, and no chart holds a sheet back.
    pwfake::RecordingDocBridge bridge;
    EXPECT_EQ(bridge.NoteChangedColumns(first, 0, 3), kStatusOK);
    EXPECT_EQ(InitDocChangeList(), kStatusOK);
    EXPECT_EQ(CloseWindowOfKind(port, int16_t(-second), 0, 2), 1);
    EXPECT_EQ(FindSheet(doc, second), nullptr);

    // The charts' stores go with the list, as their entries name them.
    AddTwoCharts(doc);
    DisposeDocChartList(nullptr);
    DisposeDocRecord(doc, 1, 0);
    if (round == 1) {
      EXPECT_EQ(pwml_AllocatedHandleCount(), before);
    }
  }
}

TEST_F(DocumentServicesTest, TheCurrentChartIsForgottenWhenItsDocumentChangesOrGoes) {
  pwfake::RecordingDocBridge one, two;
  ASSERT_EQ(one.NewDocRecord(), 1);
  ASSERT_EQ(two.NewDocRecord(), 1);
  ASSERT_EQ(one.MakeCurrent(), 1);

  SetCurrentChartId(5);
  EXPECT_EQ(one.MakeCurrent(), 1);  // already current: the chart stays
  EXPECT_EQ(GetCurrentChartId(), 5);
  EXPECT_EQ(two.MakeCurrent(), 1);
  EXPECT_EQ(GetCurrentChartId(), -1);

  SetCurrentChartId(5);
  EXPECT_EQ(one.DisposeDocRecord(), 1);
  EXPECT_EQ(GetCurrentChartId(), -1);

  // Without the chart engine's steps too.
  SetDocumentServices({});
  SetCurrentChartId(6);
  EXPECT_EQ(two.DisposeDocRecord(), 1);
  EXPECT_EQ(GetCurrentChartId(), -1);
}

}  // namespace
