/*
 * Checks the lists of data sources that PWDataMgr keeps per sheet, then the formula functions that
 * creating a manager installs. The list tests run without a data bridge, so they see the manager's
 * own bookkeeping alone. A listed source is deleted by the manager, while one that was refused,
 * removed or detached belongs to the test again. The function table is global, so the base fixture
 * saves its 256 entries and puts them back. The derived fixture adds a fake sheet and runs a
 * compiled formula into column C.
 */
#include "data/data_mgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/cell_table.h"
#include "data/formula_compiler.h"
#include "data/formula_functions.h"
#include "data/formula_interpreter.h"
#include "tests/data/formula_test_util.h"
#include "tests/fakes/core/fake_formula_messages.h"
#include "tests/fakes/model/fake_data_bridge.h"
#include "tests/support/intl_fixture.h"
#include "text/formats/display_formats.h"
#include "core/intl_data_mgr.h"
#include "text/formats/scanner.h"
#include "tests/support/least_forms.h"

namespace {

// A data source that only says who it is and counts its deletion.
class Source : public PWDataSheetSource {
 public:
  explicit Source(int tag, int* deleted = nullptr) : tag_(tag), deleted_(deleted) {}
  ~Source() override {
    if (deleted_) ++*deleted_;
  }
  int GetSourceId() const override { return tag_; }
  void SetSourceId(int id) override { tag_ = id; }
  void ReleaseSourcePens() override { ++released; }
  int IsSourceCellEmpty(int, int32_t, int) override { return 1; }
  PWCellInfo* GetCellForWrite(int, int32_t) override { return nullptr; }
  void ForEachStoredCell(void (*)(PWCellInfo*, void*), void*) override {}
  int released = 0;

 private:
  int tag_;
  int* deleted_;
};

// Every data manager installs the built-in functions; the table goes back as it was afterwards.
class DataMgrTest : public ::testing::Test {
 protected:
  // A manager without the Windows side: its lists alone.
  pwtest::NoDataBridge noBridge_;
  void SetUp() override {
    for (int n = 0; n < 256; ++n) saved_[n] = GetFormulaFunction(uint8_t(n));
  }
  void TearDown() override {
    for (int n = 0; n < 256; ++n) SetFormulaFunction(uint8_t(n), saved_[n]);
  }
  FormulaFunctionProc saved_[256] = {};
};

TEST_F(DataMgrTest, ListsAreMadeOnlyInOrderAndAtMostSixtyFour) {
  PWDataMgr mgr;
  EXPECT_FALSE(mgr.IsValid()) << "no bridge was installed";
  int deleted = 0;
  std::vector<Source*> sources;
  // The source is recorded before the manager is asked to take it. If it is refused, the loop
  // below drops it from the vector and deletes it, since the manager has not taken it over.
  auto make = [&](int tag) {
    sources.push_back(new Source(tag, &deleted));
    return sources.back();
  };
  // A list can be made only directly behind the last one. With just list 0 present, sheet 2 would
  // leave a gap and is refused; sheet 1 is then accepted. The four accepted sources end up in the
  // vector as two of sheet 0 followed by two of sheet 1.
  struct Case {
    int sheet;
    int place;
  } const cases[] = {{0, 0}, {0, 1}, {2, -1}, {1, 0}, {-1, -1}, {1, 1}};
  for (const Case& c : cases) {
    Source* s = make(c.sheet);
    const int place = mgr.AddDataSource(c.sheet, s);
    EXPECT_EQ(place, c.place) << c.sheet;
    if (place < 0) {
      sources.pop_back();
      delete s;
    }
  }
  EXPECT_EQ(mgr.GetSheetListCount(), 2);
  EXPECT_EQ(mgr.GetDataSourceCount(0), 2);
  EXPECT_EQ(mgr.GetDataSourceCount(5), 0);
  EXPECT_EQ(mgr.GetDataSourceAt(1, 1), sources[3]);
  EXPECT_EQ(mgr.GetDataSourceAt(1, 2), nullptr);
  EXPECT_EQ(mgr.GetDataSourceAt(-1, 0), nullptr);

  // Removing takes the source off its list without deleting it, so the second call finds nothing
  // and the test deletes it itself. DetachDataSourceAt passes ownership back in the same way, by
  // returning the pointer.
  EXPECT_EQ(mgr.RemoveDataSource(0, sources[1]), 1);
  EXPECT_EQ(mgr.RemoveDataSource(0, sources[1]), 0);
  EXPECT_EQ(mgr.RemoveDataSource(7, sources[0]), 0);
  delete sources[1];
  EXPECT_EQ(mgr.DetachDataSourceAt(0, 0), sources[0]);
  EXPECT_EQ(mgr.DetachDataSourceAt(0, 0), nullptr);
  delete sources[0];

  mgr.ReleaseBorderPens();
  EXPECT_EQ(sources[2]->released, 1);
  // Four sources are already gone at this point, two refused and two deleted by hand, so the
  // difference is what counts.
  const int before = deleted;
  mgr.RemoveAllDataSources();
  EXPECT_EQ(deleted - before, 2) << "the sources still listed";
  EXPECT_EQ(mgr.GetSheetListCount(), 0);

  for (int i = 0; i < 64; ++i) ASSERT_EQ(mgr.AddDataSource(i, new Source(i)), 0) << i;
  // This one can live on the stack because the manager must refuse it; a manager that listed it
  // would later try to delete it.
  Source extra(64);
  EXPECT_EQ(mgr.AddDataSource(64, &extra), -1);
  EXPECT_EQ(mgr.GetSheetListCount(), 64);
}

TEST_F(DataMgrTest, RemovingASheetMovesTheLaterListsDown) {
  PWDataMgr mgr;
  std::vector<std::unique_ptr<Source>> sources;
  for (int i = 0; i < 5; ++i) {
    sources.push_back(std::make_unique<Source>(i));
    ASSERT_EQ(mgr.AddDataSource(i, sources.back().get()), 0);
  }
  EXPECT_EQ(mgr.RemoveSheet(5, 1), 0);
  EXPECT_EQ(mgr.RemoveSheet(-1, 1), 0);
  // Place 3 disappears and the list of source 4 moves into it. The removed list's source is not
  // deleted with it, as the vector still owns it.
  EXPECT_EQ(mgr.RemoveSheet(3, 4), 1);
  EXPECT_EQ(mgr.GetSheetListCount(), 4);
  const int expected[] = {0, 1, 2, 4};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mgr.GetDataSourceAt(i, 0), sources[size_t(expected[i])].get()) << i;
  EXPECT_EQ(mgr.GetDataSourceCount(4), 0);
  EXPECT_EQ(mgr.DeleteSheet(4), 0) << "no bridge";
  EXPECT_EQ(mgr.NewSheet(), 0);
  EXPECT_EQ(mgr.SelectSheet(1), 0);
  EXPECT_EQ(mgr.GetSheetId(-1), 0) << "no grid";
  // The sources stay the holder's; the data manager would delete those still listed.
  for (int i = 3; i >= 0; --i) mgr.DetachDataSourceAt(i, 0);
}

TEST_F(DataMgrTest, MakingADataManagerInstallsTheBuiltInFunctions) {
  // The table is emptied first, because functions left there by earlier code would make the count
  // pass without the manager doing anything.
  for (int n = 0; n < 256; ++n) SetFormulaFunction(uint8_t(n), nullptr);
  int before = 0;
  for (int n = 0; n < 256; ++n) before += GetFormulaFunction(uint8_t(n)) != nullptr;
  EXPECT_EQ(before, 0);
  {
    PWDataMgr mgr;
    int after = 0;
    for (int n = 0; n < 256; ++n) after += GetFormulaFunction(uint8_t(n)) == &RunFormulaFunction;
    EXPECT_GT(after, 0);
  }
}

// A sheet whose column C a formula over columns A and B fills.
class DataMgrFormulaTest : public DataMgrTest {
 protected:
  void SetUp() override {
    // The base fixture goes first here and last in TearDown, so the function table is saved before
    // the rest of the set-up and restored after everything else is gone.
    DataMgrTest::SetUp();
    ASSERT_EQ(InitNumberScanner(), 0);
    ASSERT_EQ(InitNumberParts(), kStatusOK);
    sheet_.PutNumber(1, 1, 3);
    sheet_.PutNumber(2, 1, 4);
    sheet_.PutNumber(1, 2, 10);
    sheet_.PutNumber(2, 2, 10);
  }
  void TearDown() override {
    DisposeFormulaKeywordTable();
    DisposeNumberScanner();
    DisposeIntlDataMgr();
    DataMgrTest::TearDown();
  }
  // Compiles the text and runs it into column 3. The -1 stands for a formula that did not compile,
  // which keeps that case apart from a failure while running.
  PWStatus RunForC(const std::string& text) {
    Handle h = pwtest::TextHandle(text);
    FormulaCode code = CompileFormula(h, nullptr, kFormulaExpressionMode);
    pwml_DisposeHandle(h);
    if (!code) return -1;
    const PWStatus s = RunFormulaCode(code, nullptr, nullptr, sheet_.id(), 3, true);
    pwml_DisposeHandle(code);
    return s;
  }
  double C(int32_t row) const {
    auto it = sheet_.cells.find({row, 3});
    // An absent cell reads as -1, a value that none of the expected remainders has.
    return it == sheet_.cells.end() ? -1 : it->second.v.number.value;
  }

  pwtest::IntlRecords intl_;
  pwfake::FormulaMessages messages_;
  pwfake::FakeSheet sheet_{1};
  pwfake::FakeDocument document_{{&sheet_}};
};

TEST_F(DataMgrFormulaTest, ABuiltInFunctionComputesOnceADataManagerExists) {
  for (int n = 0; n < 256; ++n) SetFormulaFunction(uint8_t(n), nullptr);
  // The formula compiles even with an empty table; the missing function is noticed when the code
  // runs. Once a manager exists, the same text gives 10 mod 3 = 1 and 10 mod 4 = 2.
  EXPECT_EQ(RunForC("Mod(B, A)"), kStatusFormulaUnknownCode);
  PWDataMgr mgr;
  ASSERT_EQ(RunForC("Mod(B, A)"), kStatusOK);
  EXPECT_EQ(C(1), 1);
  EXPECT_EQ(C(2), 2);
}

}  // namespace
