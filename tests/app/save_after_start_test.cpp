// A document the program opened at its start saves: to another path with Save As, again with
// Save, and the file it wrote opens with the same charts and saves the same bytes again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "chart/series_fill.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/font_services.h"
#include "core/preferences.h"
#include "data/data_mgr.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "grid/grid_ctl.h"
#include "grid/win_cell.h"
#include "model/doc_record.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/doc_template.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/app/started_program_state.h"
#include "tests/support/object_dump.h"
#include "tests/support/sample_document.h"
#include "tests/support/test_support.h"
#include "text/fonts/font_map.h"
#include "toolbox/memory.h"

namespace {

std::vector<std::string> ChartDumps(pwtest::SampleDocument& sample) {
  std::vector<std::string> dumps;
  for (Handle list : sample.chartLists()) dumps.push_back(pwtest::DumpObjectList(list));
  return dumps;
}

// The streams of two compound files whose bytes differ ("<name> missing" when one lacks it).
std::vector<std::string> StreamsThatDiffer(const QString& a, const QString& b) {
  std::vector<std::string> out;
  auto fa = pwstorage::CompoundFile::Open(a, pwstorage::CompoundFile::kRead);
  auto fb = pwstorage::CompoundFile::Open(b, pwstorage::CompoundFile::kRead);
  if (!fa || !fb) return {"a file does not open"};
  for (const QString& name : fa->Root().StreamNames()) {
    const QByteArray* y = fb->Root().FindStream(name);
    if (!y) out.push_back(name.toStdString() + " missing");
    else if (const QByteArray& x = *fa->Root().FindStream(name); *y != x) {
      // The first offsets where it does, or its two sizes.
      std::string where = name.toStdString();
      if (x.size() != y->size())
        where += " size " + std::to_string(x.size()) + " != " + std::to_string(y->size());
      for (qsizetype i = 0, n = 0; i < std::min(x.size(), y->size()) && n < 8; ++i)
        if (x[i] != (*y)[i]) where += " " + std::to_string(i), ++n;
      out.push_back(where);
    }
  }
  for (const QString& name : fb->Root().StreamNames())
    if (!fa->Root().FindStream(name)) out.push_back(name.toStdString() + " missing");
  return out;
}

class SaveAfterStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    kept_.Keep();
    oldBoxHook_ = pwui::SetMessageBoxHook(pwtest::NoteMessageBoxes(&boxes_));
  }
  void TearDown() override {
    Exit();
    pwui::SetMessageBoxHook(oldBoxHook_);
    kept_.Restore();
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  // The sample document saved under preferences of its own, as another run of the program made
  // it; its chart dumps.
  std::vector<std::string> MakeFile(const QString& path) {
    std::vector<std::string> dumps;
    pwtest::SaveSampleAsAnotherRun(path, [&](pwtest::SampleDocument& made) { dumps = ChartDumps(made); });
    return dumps;
  }

  // The program started with the file on its command line, and the loop's first turns.
  CPWDoc* Start(const QString& file) {
    if (!pwtest::StartProgramWithFile(app_, Path("instance"), file)) return nullptr;
    return pwtest::FirstProgramDocument(*app_);
  }
  void Exit() { pwtest::ExitProgram(app_); }
  // A step's end: what it set going (posted messages, deferred deletions) has run.
  void Pump() { pwtest::PumpUntilIdle(); }

  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  std::vector<std::string> boxes_;
  pwtest::KeptProcessState kept_;
  pwui::MessageBoxHook oldBoxHook_;
};

TEST_F(SaveAfterStart, ADocumentOpenedAtTheStartSavesAndOpensAgainAsItWas) {
  const QString first = Path("sample.pw7");
  const std::vector<std::string> dumps = MakeFile(first);
  ASSERT_EQ(dumps.size(), 3u);
  CPWDoc* doc = Start(first);
  ASSERT_NE(doc, nullptr);
  // The start's own notices (no printer) are not the save's.
  boxes_.clear();
  Handle record = doc->GetDocRecord();
  ASSERT_NE(record, nullptr);
  // The grid the data manager reads the sheets into is the one in the frame's data window.
  auto* child = dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame);
  ASSERT_NE(child, nullptr);
  ASSERT_NE(doc->GetDataMgr(), nullptr);
  EXPECT_EQ(doc->GetDataMgr()->GetGridCtl(), static_cast<PWDataMgrGrid*>(child->GetDataGrid()));
  // The open made the document's sheet known to its record, which a save writes from.
  ASSERT_NE(DocRecordOf(record), nullptr);
  EXPECT_EQ(DocRecordOf(record)->sheetCount, 1);
  EXPECT_EQ(DocRecordOf(record)->sheetSlots, 1);

  // Save As to another folder under the file's own name, then Save over it: the file keeps its
  // name, so the two saves give the same bytes. What the program's windows add (the view count, the
  // pages' zoom and grid steps as the view shows them) makes them differ from the file opened.
  for (const char* folder : {"again", "kept"}) ASSERT_TRUE(QDir(dir_.path()).mkdir(folder));
  QString second = Path("again/sample.pw7");
  ASSERT_TRUE(doc->DoSave(&second, TRUE)) << (boxes_.empty() ? "" : boxes_.back());
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_EQ(doc->GetPathName(), second);
  const QString kept = Path("kept/sample.pw7");
  ASSERT_TRUE(QFile::copy(second, kept));
  doc->SetModifiedFlag(TRUE);
  ASSERT_TRUE(doc->DoFileSave());
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(StreamsThatDiffer(kept, second), std::vector<std::string>{});
  Exit();

  // The saved file opens with the charts that were made.
  pwtest::SampleDocument reopened;
  ASSERT_TRUE(pwtest::OpenSampleDocument(reopened, second));
  const std::vector<std::string> again = ChartDumps(reopened);
  ASSERT_EQ(again.size(), dumps.size());
  for (size_t i = 0; i < dumps.size(); ++i) pwtest::ExpectDump(again[i], dumps[i]);
  // Its two pages, the common background its view gave it and the blank background its layout
  // document made.
  EXPECT_EQ(reopened.pageCount(), 4);
  // With the sheet's cells.
  const pwtest::SampleData data;
  PWGridCtl& grid = reopened.grid();
  for (int s = 0; s < 2; ++s) {
    const PWWinCell* name = grid.GetGridCell(0, s + 1);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(name->GetText(), nullptr);
    EXPECT_EQ(std::u16string(name->GetText()), std::u16string(data.seriesNames[s]));
    for (int p = 0; p < pwtest::SampleData::kPoints; ++p) {
      const PWWinCell* cell = grid.GetGridCell(p + 1, s + 1);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->GetValue(), data.values[s][p]) << s << "," << p;
    }
  }
  for (int p = 0; p < pwtest::SampleData::kPoints; ++p) {
    const PWWinCell* category = grid.GetGridCell(p + 1, 0);
    ASSERT_NE(category, nullptr);
    ASSERT_NE(category->GetText(), nullptr);
    EXPECT_EQ(std::u16string(category->GetText()), std::u16string(data.categories[p]));
  }
}

}  // namespace
