/*
 * Turns transform records into formula code and checks the result in three forms: as code words,
 * as printed formula text, and by the values a run writes into the sheet. A Record is filled by
 * chained setters, and Build passes a copy of it to BuildTransformCode and checks that the copy is
 * unchanged. The resulting code then goes to Disassemble, Print or RunFormulaCode, and the test
 * that asked for it disposes it. The fixture supplies two sheets with data in rows 1 to 4 and
 * columns 1 to 3, and the installed formula functions that a run needs.
 */
#include "data/transform_code.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/formula_functions.h"
#include "data/formula_interpreter.h"
#include "platform/bytes.h"
#include "tests/data/formula_text_fixture.h"
#include "tests/fakes/model/fake_data_bridge.h"

namespace {

// Code is built for and run on sheet kOwn, whose columns appear in it as C3, while a column of
// kOther carries its sheet number, as in P7:3.
constexpr int16_t kOwn = 1, kOther = 7;

// A transform record of 100 bytes built field by field.
struct Record {
  // Fields that a case does not set stay zero, and cases rely on this: a condition given without a
  // constant compares with 0.
  explicit Record(int16_t kind, uint16_t flags = 0) {
    std::memset(bytes, 0, sizeof bytes);
    pwbytes::PutU16LE(bytes + kTransformFlags, flags);
    pwbytes::PutU16LE(bytes + kTransformKind, uint16_t(kind));
  }
  // The setters return the record so that a case can be written as one chain. The caller keeps
  // each field within the 100 bytes.
  Record& I16(int32_t at, int16_t v) { pwbytes::PutU16LE(bytes + at, uint16_t(v)); return *this; }
  Record& I32(int32_t at, int32_t v) { pwbytes::PutU32LE(bytes + at, uint32_t(v)); return *this; }
  Record& F64(int32_t at, double v) { pwbytes::PutF64LE(bytes + at, v); return *this; }
  Record& Column(int16_t sheet, int32_t column) {
    return I16(kTransformSheet, sheet).I32(kTransformColumn, column);
  }
  // Entries lie kTransformEntrySize bytes apart, each with its sheet at the start and its column 4
  // bytes further on.
  Record& Entries(std::vector<std::pair<int16_t, int32_t>> entries) {
    I16(kTransformEntryCount, int16_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
      I16(kTransformEntries + int32_t(i) * kTransformEntrySize, entries[i].first);
      I32(kTransformEntries + int32_t(i) * kTransformEntrySize + 4, entries[i].second);
    }
    return *this;
  }
  uint8_t bytes[100];
};

class TransformCodeTest : public pwtest::FormulaTextFixture {
 protected:
  void SetUp() override {
    FormulaTextFixture::SetUp();
    // The function table outlives the test, so its 256 entries are saved before
    // InstallFormulaFunctions changes it, and TearDown puts them back.
    for (int n = 0; n < 256; ++n) saved_[n] = GetFormulaFunction(uint8_t(n));
    InstallFormulaFunctions();
    for (int32_t row = 1; row <= 4; ++row) {
      for (int32_t column = 1; column <= 3; ++column) {
        // The two sheets follow different rules, so a result tells which one was read: row 2,
        // column 3 holds 6 here and 23 on the other sheet.
        own_.PutNumber(row, column, row * column);
        other_.PutNumber(row, column, 10 * row + column);
      }
    }
  }
  void TearDown() override {
    for (int n = 0; n < 256; ++n) SetFormulaFunction(uint8_t(n), saved_[n]);
    FormulaTextFixture::TearDown();
  }
  // Returns code that the caller must dispose, or null when the builder refuses the record. The
  // status pointer may be left out.
  static FormulaCode Build(const Record& r, PWStatus* status = nullptr) {
    Handle h = pwml_NewHandle(sizeof r.bytes);
    std::memcpy(*h, r.bytes, sizeof r.bytes);
    FormulaCode code = BuildTransformCode(h, kOwn, status);
    EXPECT_EQ(std::memcmp(*h, r.bytes, sizeof r.bytes), 0);  // the record is left as it was
    pwml_DisposeHandle(h);
    return code;
  }

  pwfake::FakeSheet own_{kOwn};
  pwfake::FakeSheet other_{kOther};
  // Declared after the sheets, because it is built from their addresses and members are
  // initialised in the order of declaration.
  pwfake::FakeDocument document_{{&own_, &other_}};
  FormulaFunctionProc saved_[256] = {};
};

TEST_F(TransformCodeTest, RecordsAsCodeWordsThatRunAndPrint) {
  other_.name = u"Other";
  // The case that fills dates needs the serial number of 1 January 2024 twice, as the record's
  // start value and inside the expected code.
  const double start = GetIntlDataMgr()->DateTimeToSerial(0, 0, 0, 1, 1, 2024);
  // In the expected code N is a number and K a named constant. A function call opens with f and
  // closes with F and the same number, and n gives the count of its arguments. Operators come
  // after their operands: B*#PI/180 has C2, K66 and then B4 for the product, followed by N180 and
  // B5 for the quotient. Column numbers print as letters, 3 as C.
  const struct {
    const char* what;
    Record record;
    std::string code;
    const char* text;
  } cases[] = {
      {"Ln of an own column", Record(2).Column(kOwn, 3), "H f10 D16 A C3 D17 n1 F10@-1 S E",
       "Ln(C)"},
      {"Ln of another sheet's column", Record(2).Column(kOther, 3),
       "H f10 D16 A P7:3 D17 n1 F10@-1 S E", "Ln(Page \"Other\":C)"},
      {"Log", Record(3).Column(kOwn, 1), "H f11 D16 A C1 D17 n1 F11@-1 S E", "Log(A)"},
      {"Exp", Record(4).Column(kOwn, 1), "H f12 D16 A C1 D17 n1 F12@-1 S E", "Exp(A)"},
      {"sin of degrees", Record(5).Column(kOwn, 2),
       "H f13 D16 A C2 D26 K66 B4 D29 N180 B5 D17 n1 F13@-1 S E", "sin(B*#PI/180)"},
      {"cos of degrees", Record(6).Column(kOwn, 2),
       "H f14 D16 A C2 D26 K66 B4 D29 N180 B5 D17 n1 F14@-1 S E", "cos(B*#PI/180)"},
      {"RSum", Record(7).Column(kOwn, 1), "H f17 D16 A C1 D17 n1 F17@-1 S E", "RSum(A)"},
      {"percent", Record(8).Column(kOwn, 1), "H C1 D54 U11 S E", "A%"},
      {"ZScore", Record(9).Column(kOwn, 1), "H f18 D16 A C1 D17 n1 F18@-1 S E", "ZScore(A)"},
      {"Freq of one column", Record(10).Column(kOwn, 1), "H f22 D16 A C1 D17 n1 F22@-1 S E",
       "Freq(A)"},
      {"Diff", Record(11).Column(kOwn, 1), "H f19 D16 A C1 D17 n1 F19@-1 S E", "Diff(A)"},
      {"power", Record(12).Column(kOwn, 2).F64(kTransformConstant, 2), "H C2 D55 N2 B9 S E",
       "B^2"},
      {"Smooth", Record(13).Column(kOwn, 1).F64(kTransformConstant, 3),
       "H f20 D16 A C1 D45 N3 D17 n2 F20@-1 S E", "Smooth(A,3)"},
      {"Mod", Record(22).Column(kOwn, 3).F64(kTransformConstant, 2),
       "H f16 D16 A C3 D45 N2 D17 n2 F16@-1 S E", "Mod(C,2)"},
      {"Sqrt", Record(21).Column(kOwn, 1), "H f15 D16 A C1 D17 n1 F15@-1 S E", "Sqrt(A)"},
      {"times a constant", Record(16).I16(kTransformChainFlag, 1)
           .F64(kTransformChainConstant, 2.5).Entries({{kOwn, 3}}),
       "H C3 D26 N2.5 B4 S E", "C*2.5"},
      {"a sum over three entries on two sheets (each its own sheet)",
       Record(14).Entries({{kOwn, 1}, {kOther, 2}, {kOwn, 3}}),
       "H C1 D24 P7:2 B2 D24 C3 B2 S E", "A+Page \"Other\":B+C"},
      {"a difference chain", Record(15).Entries({{kOwn, 3}, {kOwn, 1}}), "H C3 D25 C1 B3 S E",
       "C-A"},
      {"a quotient chain from another sheet", Record(17).Entries({{kOther, 3}, {kOwn, 1}}),
       "H P7:3 D29 C1 B5 S E", "Page \"Other\":C/A"},
      {"Filter with one condition", Record(1).Column(kOwn, 3).I16(kTransformCondition1, 2),
       "H f21 D16 A C3 D32 N0 B20 D45 C3 D17 n2 F21@-1 S E", "Filter(C>0,C)"},
      {"Filter with two conditions joined by or and a third argument",
       Record(1, kTransformFlagOr).Column(kOwn, 3).I16(kTransformCondition1, 1)
           .F64(kTransformCondition1 + 8, 9).I16(kTransformCondition2, 4)
           .F64(kTransformCondition2 + 8, 3).I16(kTransformThirdFlag, 1)
           .F64(kTransformThird, -1),
       "H f21 D16 A C3 D36 N9 B18 D59 C3 D31 N3 B19 B14 D45 C3 D45 N-1 D17 n3 F21@-1 S E",
       "Filter(C>=9|C<3,C,-1)"},
      {"Filter with two conditions joined by and",
       Record(1).Column(kOwn, 1).I16(kTransformCondition1, 5).I16(kTransformCondition2, 6)
           .F64(kTransformCondition2 + 8, 2),
       "H f21 D16 A C1 D42 N0 B15 D57 C1 D38 N2 B16 B13 D45 C1 D17 n2 F21@-1 S E",
       "Filter(A!=0&A==2,A)"},
      {"Fill", Record(18).F64(kTransformFillStart, 1).F64(kTransformFillStep, 0.5)
           .I16(kTransformFillCount, 4),
       "H f3 D16 A N1 D45 N0.5 D45 N4 D17 n3 F3@-1 S E", "Fill(1,0.5,4)"},
      {"Fill of dates by days",
       Record(19).F64(kTransformFillStart, start).F64(kTransformFillStep, 1)
           .I16(kTransformFillCount, 3).I16(kTransformFillUnit, 4),
       ("H f3 D16 A T" + pwtest::Num(start) + " D45 N1 D45 N3 D45 K30 D17 n4 F3@-1 S E").c_str(),
       "Fill(@'2024/01/01',1,3,#Day)"},
      {"Freq of two columns, bins closed on the right",
       Record(20, kTransformFlagRight).Column(kOwn, 1).I16(kTransformSheet2, kOwn)
           .I32(kTransformColumn2, 2),
       "H f22 D16 A C1 D45 C2 D45 N1 D17 n3 F22@-1 S E", "Freq(A,B,1)"},
      {"Freq closed on the left", Record(20).Column(kOwn, 1).I16(kTransformSheet2, kOwn)
           .I32(kTransformColumn2, 2),
       "H f22 D16 A C1 D45 C2 D45 N0 D17 n3 F22@-1 S E", "Freq(A,B,0)"},
      {"Avg over the sheet of entry 0", Record(23).Entries({{kOther, 1}, {kOwn, 2}}),
       "H f4 D16 A P7:1 D45 P7:2 D17 n2 F4@-1 S E", "Avg(Page \"Other\":A,Page \"Other\":B)"},
      {"TAvg", Record(24).Entries({{kOwn, 1}, {kOwn, 2}}),
       "H f5 D16 A C1 D45 C2 D17 n2 F5@-1 S E", "TAvg(A,B)"},
      {"Median", Record(25).Entries({{kOwn, 1}}), "H f6 D16 A C1 D17 n1 F6@-1 S E", "Median(A)"},
      {"TMedian", Record(26).Entries({{kOwn, 1}, {kOwn, 3}}),
       "H f7 D16 A C1 D45 C3 D17 n2 F7@-1 S E", "TMedian(A,C)"},
      {"Std", Record(27).Entries({{kOwn, 1}, {kOwn, 2}}),
       "H f8 D16 A C1 D45 C2 D17 n2 F8@-1 S E", "Std(A,B)"},
      {"TStd", Record(28).Entries({{kOwn, 1}, {kOwn, 2}, {kOwn, 3}}),
       "H f9 D16 A C1 D45 C2 D45 C3 D17 n3 F9@-1 S E", "TStd(A,B,C)"},
  };
  for (const auto& c : cases) {
    // Starting from -1 shows that the builder sets the status on success too, rather than leaving
    // it as it was.
    PWStatus status = -1;
    FormulaCode code = Build(c.record, &status);
    EXPECT_EQ(status, kStatusOK) << c.what;
    EXPECT_EQ(pwtest::Disassemble(code), c.code) << c.what;
    EXPECT_EQ(Print(code), c.text) << c.what;
    if (code) {
      // Results go to column 5, clear of the data in columns 1 to 3, so one case does not change
      // the input of the next.
      EXPECT_EQ(RunFormulaCode(code, nullptr, nullptr, kOwn, 5, true), kStatusOK) << c.what;
      pwml_DisposeHandle(code);
    }
  }
  // Checked once after the loop, so a message or an error raised by any of the cases fails the
  // test.
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_TRUE(reported().empty());
}

TEST_F(TransformCodeTest, ValuesTheRunsWrite) {
  // Column n of the own sheet holds n * row. Column 3 times 2.5 therefore gives 7.5 in row 1,
  // column 2 squared gives 8 * 8 = 64 in row 4, and the mean of columns 1 and 3 is 2 * row.
  const struct {
    Record record;
    std::vector<double> column5;
  } cases[] = {
      {Record(16).I16(kTransformChainFlag, 1).F64(kTransformChainConstant, 2.5)
           .Entries({{kOwn, 3}}),
       {7.5, 15, 22.5, 30}},
      {Record(14).Entries({{kOwn, 1}, {kOther, 2}, {kOwn, 3}}), {16, 30, 44, 58}},  // A + other B + C: r + (10r + 2) + 3r
      {Record(12).Column(kOwn, 2).F64(kTransformConstant, 2), {4, 16, 36, 64}},
      {Record(23).Entries({{kOwn, 1}, {kOwn, 3}}), {2, 4, 6, 8}},
  };
  for (const auto& c : cases) {
    FormulaCode code = Build(c.record);
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(RunFormulaCode(code, nullptr, nullptr, kOwn, 5, true), kStatusOK);
    pwml_DisposeHandle(code);
    std::vector<double> got;
    for (int32_t row = 1; row <= 4; ++row) got.push_back(own_.NumberAt(row, 5));
    EXPECT_EQ(got, c.column5);
  }
}

TEST_F(TransformCodeTest, RecordsWithoutAWordAndOtherKinds) {
  // Two outcomes are kept apart. Kinds 0 and 29 give kStatusOK and code with nothing between its
  // start and end words, while a known kind with a field out of range gives 2899 and no code. A
  // first condition of type 0 is refused, but a second one of type 0 means that there is none, as
  // in the Filter case with one condition.
  const struct {
    const char* what;
    Record record;
    PWStatus status;
    const char* code;
  } cases[] = {
      {"kind 0", Record(0), kStatusOK, "H S E"},
      {"kind 29", Record(29).Column(kOwn, 1), kStatusOK, "H S E"},
      {"a time unit of 8", Record(19).I16(kTransformFillUnit, 8), 2899, "<null>"},
      {"a time unit of 0", Record(19).I16(kTransformFillUnit, 0), 2899, "<null>"},
      {"a condition type of 7", Record(1).Column(kOwn, 1).I16(kTransformCondition1, 7), 2899,
       "<null>"},
      {"a condition type of 0", Record(1).Column(kOwn, 1), 2899, "<null>"},
      {"a second condition type of -1",
       Record(1).Column(kOwn, 1).I16(kTransformCondition1, 1).I16(kTransformCondition2, -1),
       2899, "<null>"},
  };
  for (const auto& c : cases) {
    PWStatus status = -1;
    FormulaCode code = Build(c.record, &status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(pwtest::Disassemble(code), c.code) << c.what;
    // Refused records leave no code behind, so there is something to dispose only for the first
    // two cases.
    if (code) pwml_DisposeHandle(code);
  }
  // A record too short for its kind's fields is refused rather than read past its end.
  Handle shortRecord = pwml_NewHandleClear(20);
  pwbytes::PutU16LE(*shortRecord + kTransformKind, 2);
  PWStatus status = 0;
  // The 20 bytes hold the kind, but kind 2 also needs a sheet and a column.
  EXPECT_EQ(BuildTransformCode(shortRecord, kOwn, &status), nullptr);
  EXPECT_EQ(status, 2899);
  pwml_DisposeHandle(shortRecord);
  // A null record is refused as well, giving no code.
  EXPECT_EQ(BuildTransformCode(nullptr, kOwn, &status), nullptr);
}

}  // namespace
