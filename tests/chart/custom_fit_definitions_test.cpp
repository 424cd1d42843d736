// The custom fit dialog's texts compiled into a series' records and read back, on a real chart
// settings store.
#include "chart/custom_fit_definitions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chart/custom_fit.h"
#include "data/formula_compiler.h"
#include "platform/uisink/uisink.h"
#include "tests/chart/curve_fit_fixture.h"

namespace {

// Every test starts from the same straight-line definition in data_, with nothing compiled yet, so
// a test has to call CompileCustomFit before it can expect any record of it.
class CustomFitDefinitions : public pwtest::CurveFitFixture {
 protected:
  void SetUp() override {
    CurveFitFixture::SetUp();
    // The hook captures this and answers every box with IDOK, so an error message never waits for
    // a user. TearDown has to put the previous hook back before messages_ goes away.
    previousHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      messages_.push_back(r.text.toStdString());
      return IDOK;
    });
    data_ = std::make_unique<CustomFitEditData>();
    data_->series = kSeries;
    data_->header = header_;
    Texts("x", "", "a = 1; b = 1", "y = a*x + b");
  }
  void TearDown() override {
    pwui::SetMessageBoxHook(previousHook_);
    CurveFitFixture::TearDown();
  }
  // Replaces all five texts at once; leaving out the report empties it. strcpy checks no bounds,
  // so each text has to fit its buffer together with the terminating zero.
  void Texts(const char* variable, const char* constants, const char* parameters, const char* model,
             const char* report = "") {
    std::strcpy(data_->variable, variable);
    std::strcpy(data_->constants, constants);
    std::strcpy(data_->parameters, parameters);
    std::strcpy(data_->model, model);
    std::strcpy(data_->report, report);
  }
  // The caller owns the handle it gets, so the bytes are copied out before it is disposed. A
  // missing record and an empty one both come back as an empty vector.
  static std::vector<uint8_t> Record(int16_t id) {
    Handle h = GetChartRecordHandle(id, kSeries);
    if (!h) return {};
    std::vector<uint8_t> b(*h, *h + pwml_GetHandleSize(h));
    pwml_DisposeHandle(h);
    return b;
  }
  // Kind and name of every entry of the stored name table.
  static std::vector<std::pair<int16_t, std::string>> Names() {
    std::vector<std::pair<int16_t, std::string>> out;
    const std::vector<uint8_t> t = Record(kCustomNameTableRecord);
    // Only whole entries are read; bytes left over at the end are ignored. Each entry is copied
    // into a local, since the byte vector promises no alignment for FormulaIdent.
    for (size_t at = 0; at + sizeof(FormulaIdent) <= t.size(); at += sizeof(FormulaIdent)) {
      FormulaIdent e;
      std::memcpy(&e, t.data() + at, sizeof e);
      out.push_back({e.kind, std::string(e.name)});
    }
    return out;
  }
  uint32_t StoredFlags() {
    // The read's status is not checked, so the settings start zeroed and the flags stay 0 when
    // nothing is read into them.
    FitSettings s{};
    GetChartRecord(kFitSettingsRecord, kSeries, 0, &s, sizeof s);
    return s.flags;
  }

  std::unique_ptr<CustomFitEditData> data_;
  uint8_t header_[24] = {};
  std::vector<std::string> messages_;
  pwui::MessageBoxHook previousHook_;
};

TEST_F(CustomFitDefinitions, TheNameTableHoldsTheVariableFirstThenTheParametersTheModelAndTheEnd) {
  // The second argument picks the pass: 1 stores the name table and the variable name, 0 stores
  // the codes and the report. A complete definition therefore takes both calls.
  ASSERT_EQ(CompileCustomFit(data_.get(), 1), kStatusOK);
  // Kind 2 is the variable, 3 a parameter, 1 the name on the model's left side, and 111 with an
  // empty name closes the table. The constants text is empty here and adds no entry.
  const std::vector<std::pair<int16_t, std::string>> expected = {{2, "x"}, {3, "a"}, {3, "b"}, {1, "y"}, {111, ""}};
  EXPECT_EQ(Names(), expected);
  // The table alone: the codes are not stored, the variable name is.
  EXPECT_TRUE(Record(kCustomModelCodeRecord).empty());
  EXPECT_EQ(Record(kCustomVariableNameRecord), (std::vector<uint8_t>{'x', 0}));
}

TEST_F(CustomFitDefinitions, TheCodesAndTheReportAreStoredAndABlankTextLeavesNoCode) {
  Texts("x", "  \r\n", "a = 1; b = 1", "y = a*x + b", "last report");
  ASSERT_EQ(CompileCustomFit(data_.get(), 0), kStatusOK);
  EXPECT_FALSE(Record(kCustomModelCodeRecord).empty());
  EXPECT_FALSE(Record(kCustomParameterCodeRecord).empty());
  EXPECT_TRUE(Record(kCustomConstantCodeRecord).empty());
  const std::vector<uint8_t> report = Record(kCustomFitReportRecord);
  // c_str() ends the comparison at the first zero byte, so a terminator stored with the report
  // makes no difference.
  EXPECT_EQ(std::string(report.begin(), report.end()).c_str(), std::string("last report"));
  // Not the table.
  EXPECT_TRUE(Record(kCustomNameTableRecord).empty());
}

TEST_F(CustomFitDefinitions, ATextThatDoesNotCompileGives4026AndLeavesTheStoredDefinition) {
  // Both passes run first so that there is a stored definition to lose. An id without a record
  // reads as an empty vector, so a record newly created by a failing call would show up too.
  ASSERT_EQ(CompileCustomFit(data_.get(), 0), kStatusOK);
  ASSERT_EQ(CompileCustomFit(data_.get(), 1), kStatusOK);
  std::vector<std::vector<uint8_t>> before;
  for (int16_t id : {-206, -207, -208, -209, -210, -211}) before.push_back(Record(id));
  struct Row {
    const char* name;
    const char* variable;
    const char* parameters;
    const char* model;
  };
  // Each row pairs one broken text with good ones and renames the variable to t. Storing a good
  // text before all of them have compiled would change a record and fail the comparison.
  for (const Row& row : {Row{"the model", "t", "a = 2", "y = a*(("}, Row{"the parameters", "t", "a = = 2", "y = a*t"}}) {
    Texts(row.variable, "", row.parameters, row.model);
    for (int16_t tableOnly : {0, 1}) {
      EXPECT_EQ(CompileCustomFit(data_.get(), tableOnly), kStatusCustomFitDefinition) << row.name;
      std::vector<std::vector<uint8_t>> after;
      for (int16_t id : {-206, -207, -208, -209, -210, -211}) after.push_back(Record(id));
      EXPECT_EQ(after, before) << row.name;
    }
  }
}

TEST_F(CustomFitDefinitions, StoredRecordsComeBackAsTextsAndAMissingOneLeavesItsBuffer) {
  Texts("x", "c = 2", "a = 1; b = 1", "y = a*x + b", "report");
  ASSERT_EQ(CompileCustomFit(data_.get(), 0), kStatusOK);
  ASSERT_EQ(CompileCustomFit(data_.get(), 1), kStatusOK);
  ASSERT_LE(DeleteChartRecord(kCustomFitReportRecord, kSeries), 0);
  // The buffers are emptied so that any text found below must come from a record, while "kept"
  // marks the one buffer whose record was just deleted.
  Texts("", "", "", "", "kept");
  ASSERT_EQ(LoadCustomFitTexts(data_.get()), kStatusOK);
  EXPECT_STREQ(data_->variable, "x");
  // The model, constants and parameters are stored as code and turned back into text, so only a
  // fragment is looked for and not the exact spacing that was typed.
  EXPECT_NE(std::string(data_->model).find("a*x"), std::string::npos) << data_->model;
  EXPECT_NE(std::string(data_->constants).find("c"), std::string::npos) << data_->constants;
  EXPECT_NE(std::string(data_->parameters).find("b"), std::string::npos) << data_->parameters;
  EXPECT_STREQ(data_->report, "kept");
}

TEST_F(CustomFitDefinitions, ALongTextFillsTheBufferToItsLastWholeCharacter) {
  struct Row {
    const char* name;
    int16_t record;
    std::string stored;
    // Expected strlen of the buffer after loading. The two-byte row fits 2047 whole characters,
    // which make 4094 bytes; the single-byte row can use all 4095.
    size_t length;
  };
  // 4095 is odd: a run of two-byte characters stops one byte short.
  std::string wide;
  while (wide.size() < 5000) wide += "\x82\xa0";
  std::string model = "y = x";
  while (model.size() < 5000) model += "+x";
  ASSERT_EQ(CompileCustomFit(data_.get(), 1), kStatusOK);
  for (const Row& row : {Row{"a report of two-byte characters", kCustomFitReportRecord, wide + std::string(1, '\0'), 4094},
                         Row{"a model of 5000 characters", kCustomModelCodeRecord, model, 4095}}) {
    Handle table = nullptr;  // the names the model's code refers to
    // The model's record holds code and not text, so the long model has to be compiled before it
    // can be stored. The buffer is cleared first, since SetUp left a model in it.
    if (row.record == kCustomModelCodeRecord) {
      std::strcpy(data_->model, "");
      Handle source = pwml_NewHandle(Size(row.stored.size()));
      std::memcpy(*source, row.stored.data(), row.stored.size());
      FillHandleControl names;
      ASSERT_NE(NewFillHandle(&names, 92), nullptr);
      ASSERT_EQ(AddFormulaIdent(&names, "x", kCustomNameIndependent), 0);
      FormulaCode code = CompileFormula(source, &names, kCustomNameDependent);
      pwml_DisposeHandle(source);
      // The table is taken only after the compile, because compiling adds the names it meets to
      // the same fill handle.
      table = TrimFillHandle(&names);
      ASSERT_NE(code, nullptr);
      ASSERT_LE(PutChartRecordHandle(code, kCustomModelCodeRecord, kSeries), 0);
      pwml_DisposeHandle(code);
    } else {
      Handle h = pwml_NewHandle(Size(row.stored.size()));
      std::memcpy(*h, row.stored.data(), row.stored.size());
      ASSERT_LE(PutChartRecordHandle(h, row.record, kSeries), 0);
      pwml_DisposeHandle(h);
    }
    // LoadCustomFitText takes the record's id with its sign reversed, while CustomFitTextBuffer
    // below takes it unchanged.
    ASSERT_EQ(LoadCustomFitText(data_.get(), int16_t(-row.record), table), kStatusOK) << row.name;
    if (table) pwml_DisposeHandle(table);
    char* buffer = CustomFitTextBuffer(data_.get(), row.record);
    EXPECT_EQ(std::strlen(buffer), row.length) << row.name << std::string(buffer).substr(0, 80);
    EXPECT_EQ(buffer[kCustomFitTextSize - 1], 0) << row.name;
  }
}

TEST_F(CustomFitDefinitions, TheSnapshotDecidesWhetherTheDefinitionIsCompiledAgain) {
  ASSERT_EQ(CompileCustomFit(data_.get(), 0), kStatusOK);
  ASSERT_EQ(CompileCustomFit(data_.get(), 1), kStatusOK);
  FitSettings settings = DefaultSettings();
  settings.kind = kFitCustom;
  ASSERT_LE(SetChartRecord(kFitSettingsRecord, kSeries, 0, &settings, sizeof settings), 0);
  EXPECT_TRUE(CustomFitChanged(kSeries));  // no snapshot yet
  ASSERT_EQ(StoreCustomFitSnapshot(kSeries), kStatusOK);
  EXPECT_FALSE(CustomFitChanged(kSeries));
  // Unchanged: bit 1 set, nothing compiled (the table a marker would otherwise lose).
  ASSERT_LE(DeleteChartRecord(kCustomNameTableRecord, kSeries), 0);
  ASSERT_EQ(StoreCustomFitSnapshot(kSeries), kStatusOK);
  EXPECT_EQ(PrepareCustomFit(data_.get(), 0), kStatusOK);
  EXPECT_TRUE(StoredFlags() & kFitDefinitionUnchanged);
  EXPECT_TRUE(Names().empty());
  // An edited text, stored as the dialog stores it: the definition changed, so the table is made.
  Texts("x", "", "a = 1; b = 1; k = 3", "y = a*x + b + k");
  // Only the codes are stored again. The table is still the one deleted above, so Names() shows
  // which PrepareCustomFit call makes it.
  ASSERT_EQ(CompileCustomFit(data_.get(), 0), kStatusOK);
  EXPECT_TRUE(CustomFitChanged(kSeries));
  // With 1 as second argument the changed definition is only checked: the unchanged bit left by
  // the earlier call is cleared, but no table is written. The call with 0 below writes it.
  EXPECT_EQ(PrepareCustomFit(data_.get(), 1), kStatusOK);
  EXPECT_FALSE(StoredFlags() & kFitDefinitionUnchanged);
  EXPECT_TRUE(Names().empty());  // only checked
  EXPECT_EQ(PrepareCustomFit(data_.get(), 0), kStatusOK);
  EXPECT_FALSE(StoredFlags() & kFitDefinitionUnchanged);
  // The six entries are x, a, b, k, y and the end mark.
  EXPECT_EQ(Names().size(), 6u);
}

TEST_F(CustomFitDefinitions, TheParameterTextIsWrittenFromTheTablesValues) {
  ASSERT_EQ(CompileCustomFit(data_.get(), 1), kStatusOK);
  // a fitted to 2.5, b never given a value.
  Handle table = GetChartRecordHandle(kCustomNameTableRecord, kSeries);
  ASSERT_NE(table, nullptr);
  // Entry 0 is the variable x, so the first parameter is entry 1. The pointer leads into the
  // handle's block and must not be used once the table is disposed.
  FormulaIdent* a = reinterpret_cast<FormulaIdent*>(*table) + 1;
  a->flags |= kFormulaIdentHasValue;
  a->number = 2.5;
  ASSERT_LE(PutChartRecordHandle(table, kCustomNameTableRecord, kSeries), 0);
  pwml_DisposeHandle(table);
  ASSERT_EQ(ReinitialiseParameterText(data_.get()), kStatusOK);
  // The text is written anew, one assignment to a line ended by a carriage return. Only a carries
  // the has-value flag, so it shows 2.5 while b keeps its starting value 1.
  EXPECT_STREQ(data_->parameters, "a=2.5;\rb=1;\r");
  // Without a table nothing changes.
  ASSERT_LE(DeleteChartRecord(kCustomNameTableRecord, kSeries), 0);
  std::strcpy(data_->parameters, "kept");
  EXPECT_EQ(ReinitialiseParameterText(data_.get()), kStatusOK);
  EXPECT_STREQ(data_->parameters, "kept");
}

}  // namespace
