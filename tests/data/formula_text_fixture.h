/*
 * Sets up the international data, keyword table, number scanner and date words that compiling and
 * printing need, and releases them after the test. A failed status there ends the test before its
 * body runs. Text becomes code through Compile and text again through Print, while reported errors
 * gather in one static list that tests read through reported().
 */
#pragma once
// Formulas compiled and printed with the shipped tokenizer record, keyword table and Japanese
// locale; ReportError's statuses collected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/intl.h"
#include "core/keyword_tables.h"
#include "data/entry_text.h"
#include "data/formula_compiler.h"
#include "data/formula_text.h"
#include "platform/locale/locale.h"
#include "platform/resources/resources.h"
#include "tests/data/formula_test_util.h"
#include "tests/fakes/core/fake_formula_messages.h"
#include "text/formats/display_formats.h"
#include "core/intl_data_mgr.h"

namespace pwtest {

class FormulaTextFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pwresources::SetResourceHook(nullptr);
    pwlocale::SetUserDefaultLCID(0x0411);
    ASSERT_EQ(SetupCoreIntlStructures(), 1);
    ASSERT_EQ(SKeyInit(), kStatusOK);
    ASSERT_EQ(InitNumberScanner(), 0);
    ASSERT_EQ(InitNumberParts(), kStatusOK);
    SetUpEntryLocaleWords();
    SetUpDateWords();
    // The list is a function static and outlives the fixture object, so entries from an earlier
    // test would still be in it.
    reported().clear();
    SetErrorMessageSink([](int16_t context, int32_t code) {
      reported().push_back({context, code});
    });
  }
  void TearDown() override {
    SetErrorMessageSink(nullptr);
    DisposeFormulaKeywordTable();
    DisposeNumberScanner();
    DisposeIntlDataMgr();
    SKeyDispose();
    DisposeIntlStructures();
  }

  static std::vector<std::pair<int16_t, int32_t>>& reported() {
    static std::vector<std::pair<int16_t, int32_t>> list;
    return list;
  }

  // The text handle is released here, while the returned code belongs to the caller; null means
  // the text did not compile.
  static FormulaCode Compile(const std::string& text) {
    Handle h = TextHandle(text);
    FormulaCode code = CompileFormula(h, nullptr, kFormulaExpressionMode);
    pwml_DisposeHandle(h);
    return code;
  }

  // The printed text; "<null>" when the printer gave nothing.
  static std::string Print(Handle code, Handle variables = nullptr, bool useValues = false,
                           int numberFormat = 0) {
    Handle text = FormulaTokensToText(code, variables, useValues, numberFormat, 0, 0);
    if (!text) return "<null>";
    std::string out(*text, size_t(pwml_GetHandleSize(text)));
    pwml_DisposeHandle(text);
    return out;
  }

  pwfake::FormulaMessages messages_;
};

}  // namespace pwtest
