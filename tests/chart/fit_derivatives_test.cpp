/*
 * Checks the derivatives that DeriveCustomModel works out symbolically for a custom fit model.
 * Define compiles a model text against a table of names and stores the code as a chart record;
 * DeriveCustomModel takes it from there and stores a piece of code for a name's derivative, which
 * the tests print, disassemble or run. The name table, the store and the work record are shared
 * through the fixture, so Define has to come before any derivation. A test that defines several
 * models must first renew the name table and delete the derivatives of the model before.
 */
#include "chart/fit_derivatives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "core/keyed_store.h"
#include "core/cell_record.h"
#include "data/cell_table.h"
#include "data/formula_functions.h"
#include "data/formula_interpreter.h"
#include "data/formula_tree.h"
#include "tests/data/formula_text_fixture.h"
#include "tests/fakes/model/fake_data_bridge.h"

namespace {

// The model is stored under this number and its derivatives are read back under the negative of
// it, so 2 here means -2 in Derivative.
constexpr int16_t kSeries = 2;

class FitDerivativesTest : public pwtest::FormulaTextFixture {
 protected:
  void SetUp() override {
    FormulaTextFixture::SetUp();
    // All 256 function entries are saved before InstallFormulaFunctions changes the table; saved
    // afterwards, TearDown would put back the installed ones and later tests would inherit them.
    for (int n = 0; n < 256; ++n) saved_[n] = GetFormulaFunction(uint8_t(n));
    InstallFormulaFunctions();
    ResetCurrentChart();
    store_ = NewKeyedStore(kKeyedStoreSparse);
    ASSERT_NE(store_, nullptr);
    CurrentChart().store = store_;
    ASSERT_NE(NewFillHandle(&names_, 92), nullptr);
    work_.series = kSeries;
  }
  void TearDown() override {
    ResetCurrentChart();
    if (store_) pwml_DisposeHandle(store_);
    DisposeFillHandle(&names_);
    for (int n = 0; n < 256; ++n) SetFormulaFunction(uint8_t(n), saved_[n]);
    FormulaTextFixture::TearDown();
  }

  // The name table x (independent), then the parameters, then the model's dependent name, and
  // the model "y = ..." stored as record -206.
  void Define(const std::vector<std::string>& parameters, const std::string& model) {
    // x has to be the first name, at index 0, and the parameters follow in the order given: with
    // {"a", "b"}, a is 1 and b is 2. A table that still holds the names of another model breaks
    // this numbering.
    ASSERT_EQ(AddFormulaIdent(&names_, "x", kCustomNameIndependent), 0);
    for (const std::string& p : parameters)
      ASSERT_GE(AddFormulaIdent(&names_, p.c_str(), kCustomNameParameter), 0);
    Handle text = pwtest::TextHandle(model);
    FormulaCode code = CompileFormula(text, &names_, kCustomNameDependent);
    // The text is disposed before the check below, because a failed ASSERT returns at once and
    // would leave the handle behind.
    pwml_DisposeHandle(text);
    ASSERT_NE(code, nullptr) << model;
    ASSERT_EQ(PutChartRecordHandle(code, kCustomModelCodeRecord, kSeries), kStatusOK);
    // The handle stays the test's own after the put: each test disposes modelCode_ when it is
    // done, and Statuses puts the same handle into the store a second time.
    modelCode_ = code;
    FormulaIdent end{};
    // The end mark is appended after the compile, because the compile adds the dependent name and
    // the mark has to stand behind all names.
    end.kind = kCustomNameTableEnd;
    ASSERT_EQ(AppendFillHandle(&names_, &end, sizeof end), kStatusOK);
    TrimFillHandle(&names_);
    work_.nameTable = names_.handle;
  }
  int16_t Index(const char* name) { return FindFormulaIdent(&names_, name); }
  void SetValue(const char* name, double v) {
    FormulaIdent* ident = FormulaIdentAt(&names_, Index(name));
    ident->flags = kFormulaIdentHasValue;
    ident->number = v;
  }
  // The fit runs its variable as a column: a value table of one row (row 1), as the fit's own
  // tables are; the row-by-row functions (Filter) read only such rows.
  Handle SetColumn(const char* name, double v) {
    Handle table = NewCellTable();
    CellRecord cell;
    cell.SetNumber(v);
    EXPECT_EQ(SetCellGrowing(table, &cell, 1, 0), kStatusOK);
    FormulaIdent* ident = FormulaIdentAt(&names_, Index(name));
    ident->flags = kFormulaIdentHasValue | kFormulaIdentTableValue;
    pwbytes::PutSlot(reinterpret_cast<char*>(ident) + offsetof(FormulaIdent, valueHandle), table);
    return table;
  }
  // Undoes SetColumn. The name lets go of its table before the table is disposed, so the name
  // table holds no handle to freed memory between two runs.
  void ClearColumn(const char* name, Handle table) {
    FormulaIdent* ident = FormulaIdentAt(&names_, Index(name));
    ident->flags = 0;
    ident->valueHandle = 0;
    pwml_DisposeHandle(table);
  }
  FormulaCode Derivative(const char* name) {
    // The last key is the name's index plus one, so x is stored under 1 and a under 2. The caller
    // disposes the code it gets; null means that no derivative is stored for the name.
    return GetChartRecordHandle(kCustomDerivativeCodeRecord, -kSeries, int16_t(Index(name) + 1));
  }
  std::string DerivativeText(const char* name) {
    FormulaCode code = Derivative(name);
    if (!code) return "<none>";
    const std::string out = Print(code, names_.handle);
    pwml_DisposeHandle(code);
    return out;
  }
  // The value the code yields with the names' current values.
  double Run(FormulaCode code) {
    Handle result = nullptr;
    // NAN stands for a run that failed or gave no number. It compares false with everything, so an
    // EXPECT_NEAR on it fails instead of passing by accident.
    double value = NAN;
    if (RunFormulaCode(code, &result, names_.handle, 1, -1, false) == kStatusOK && result)
      GetFirstNumber(result, 0, &value);
    if (result) pwml_DisposeHandle(result);
    return value;
  }
  // Evaluates the model itself at x, as the reference for the derivatives. The compiled code is
  // turned into a tree and back into code before it is run, so modelCode_ must not have been
  // disposed yet.
  double Model(double x) {
    Handle column = SetColumn("x", x);
    Handle tree = BuildFormulaTree(modelCode_);
    FormulaCode code = FormulaTreeToCode(tree);
    pwml_DisposeHandle(tree);
    const double v = Run(code);
    pwml_DisposeHandle(code);
    ClearColumn("x", column);
    return v;
  }
  double DerivativeAt(const char* name, double x) {
    Handle column = SetColumn("x", x);
    FormulaCode code = Derivative(name);
    // A missing derivative gives NAN, which makes the comparison in the caller fail without
    // running a null code.
    const double v = code ? Run(code) : NAN;
    if (code) pwml_DisposeHandle(code);
    ClearColumn("x", column);
    return v;
  }

  Handle store_ = nullptr;
  FillHandleControl names_;
  CustomFitWork work_;
  FormulaCode modelCode_ = nullptr;  // owned by the store's copy, kept for the runs below
  pwfake::FakeSheet sheet_{1};
  pwfake::FakeDocument document_{{&sheet_}};
  FormulaFunctionProc saved_[256] = {};
};

TEST_F(FitDerivativesTest, PolynomialModel) {
  Define({"a", "b"}, "y = a*x^2 + b");
  ASSERT_EQ(DeriveCustomModel(&work_), kStatusOK);
  EXPECT_EQ(DerivativeText("a"), "x^2");
  EXPECT_EQ(DerivativeText("b"), "1");
  // The constant b drops out and the power rule leaves x^1 as plain x, so a*x^2 + b becomes
  // a*(x*2) with no leftover "+ 0" or "^1".
  EXPECT_EQ(DerivativeText("x"), "a*(x*2)");
  EXPECT_TRUE(work_.logarithmUsed);  // every power takes the general rule
  EXPECT_FALSE(work_.squareRootUsed);
  FormulaCode code = Derivative("x");
  // Names keep their indexes (x 0, a 1); the code has no header and ends with yield and end.
  EXPECT_EQ(pwtest::Disassemble(code), "R1 D26 D16 R0 D26 N2 B4 D17 B4 Y E");
  pwml_DisposeHandle(code);
  pwml_DisposeHandle(modelCode_);
}

// The first rows pin down the simplified text, the last three the refusals. Abs has no rule, yet
// Abs(2)*a passes because its argument is constant; a*Abs(x) is refused. In sin(Mx(a, 1)) the
// outer function has a rule and the inner one does not, which is enough to refuse the model.
TEST_F(FitDerivativesTest, ZeroTermsVanishAndFunctionsWithoutARule) {
  const struct {
    const char* model;
    PWStatus status;
    // Null in the rows of refused models, where the loop checks instead that nothing was stored.
    const char* name;
    const char* text;
  } cases[] = {
      {"y = a*exp(b*x)", kStatusOK, "b", "a*(Exp(b*x)*x)"},
      {"y = a*exp(b*x)", kStatusOK, "a", "Exp(b*x)"},
      {"y = csch(x)", kStatusOK, "x", "-(csch(x)*coth(x))"},
      {"y = Abs(2)*a", kStatusOK, "a", "Abs(2)"},
      {"y = Abs(2)*a", kStatusOK, "x", "0"},
      {"y = a*x^-2", kStatusOK, "a", "1/x^2"},
      {"y = a*x^0", kStatusOK, "a", "1"},
      {"y = a/2 - b", kStatusOK, "b", "-1"},
      {"y = 0 - b*x", kStatusOK, "b", "-x"},
      {"y = a*(0-2)^x", kStatusOK, "a", "(-2)^x"},  // a folded negative base keeps its sign
      {"y = a*Abs(x)", kStatusCustomFitNotDifferentiable, nullptr, nullptr},
      {"y = Mod(x, 2)", kStatusCustomFitNotDifferentiable, nullptr, nullptr},
      {"y = sin(Mx(a, 1))", kStatusCustomFitNotDifferentiable, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    // Define expects x to get index 0, so the names of the previous row have to go first.
    DisposeFillHandle(&names_);
    ASSERT_NE(NewFillHandle(&names_, 92), nullptr);
    KeyedStoreDelete(store_, 0, kCustomDerivativeCodeRecord);
    Define({"a", "b"}, c.model);
    EXPECT_EQ(DeriveCustomModel(&work_), c.status) << c.model;
    if (c.name) EXPECT_EQ(DerivativeText(c.name), c.text) << c.model;
    else EXPECT_EQ(DerivativeText("a"), "<none>") << c.model;  // nothing stored
    pwml_DisposeHandle(modelCode_);
  }
}

// The slope of asec is 1/(|x|*sqrt(x^2 - 1)). The form without the absolute value has the wrong
// sign below zero: at x = -2 it gives -0.289 where the slope is +0.289. So the tree must hold the
// negated form and a test of the argument against 0.
TEST_F(FitDerivativesTest, TheArcSecantTakesAFilterOnTheSignOfItsArgument) {
  Define({}, "y = asec(x)");
  Handle tree = BuildFormulaTree(modelCode_);
  Handle derivative = DeriveTree(&work_, tree, Index("x"));
  ASSERT_NE(derivative, nullptr);
  // Nodes are found by byte offsets from the start of the tree's block, so they are copied out
  // with memcpy before their fields are read.
  const int32_t root = FormulaTreeRoot(derivative);
  FunctionStuff f{};
  std::memcpy(&f, *derivative + root, size_t(FunctionStuffSize(3)));
  EXPECT_EQ(f.function, 21);
  EXPECT_EQ(f.count, 3);
  EXPECT_EQ(f.length, 16);
  BinaryStuff condition;
  std::memcpy(&condition, *derivative + f.arguments[2], sizeof condition);
  EXPECT_EQ(condition.op, kFormulaLess);
  EXPECT_EQ(pwbytes::GetU16LE(*derivative + condition.right), 0x0501);
  EXPECT_EQ(pwbytes::GetF64LE(*derivative + condition.right + 4), 0.0);
  UnaryStuff negation;
  std::memcpy(&negation, *derivative + f.arguments[1], sizeof negation);
  EXPECT_EQ(negation.op, kFormulaNegate);
  EXPECT_FALSE(work_.squareRootUsed);
  pwml_DisposeHandle(derivative);
  pwml_DisposeHandle(tree);
  pwml_DisposeHandle(modelCode_);
}

TEST_F(FitDerivativesTest, EveryRuleAgreesWithACentralDifference) {
  const struct {
    const char* function;
    // Both x - h and x + h must lie inside the function's domain. Where the domain has both signs,
    // one point of each is taken, since several rules depend on the sign.
    std::vector<double> points;
    // Expected squareRootUsed after the derivation; in this table asin and acos alone set it.
    bool squareRoot;
  } cases[] = {
      {"Ln", {0.5, 3}, false},        {"Log", {0.5, 7}, false},
      {"Exp", {-1.5, 2}, false},      {"sin", {-2, 0.7}, false},
      {"cos", {-2, 0.7}, false},      {"Sqrt", {0.3, 5}, false},
      {"tan", {-0.6, 1.1}, false},    {"tanh", {-1.2, 0.4}, false},
      {"asin", {-0.6, 0.3}, true},    {"acos", {-0.6, 0.3}, true},
      {"atan", {-3, 0.5}, false},     {"acot", {-3, 0.5}, false},
      {"sinh", {-1.3, 0.8}, false},   {"cosh", {-1.3, 0.8}, false},
      {"asinh", {-2.5, 0.4}, false},  {"acosh", {1.5, 4}, false},
      {"atanh", {-0.7, 0.2}, false},  {"acoth", {-3, 1.5}, false},
      {"cot", {-2, 0.9}, false},      {"coth", {-1.5, 0.6}, false},
      {"csc", {-2, 0.9}, false},      {"sech", {-1.5, 0.6}, false},
      {"sec", {-2.5, 0.9}, false},    {"csch", {-1.5, 0.6}, false},
      {"acsc", {-3, 1.5}, false},     {"asec", {-3, 1.5}, false},
      {"acsch", {-2, 0.6}, false},    {"asech", {0.3, 0.8}, false},
  };
  // The error of a central difference is about h*h/6 times the third derivative, near 1e-11 here,
  // and rounding adds about as little, so both stay far below the tolerance of 1e-6.
  const double h = 1e-5;
  for (const auto& c : cases) {
    DisposeFillHandle(&names_);
    ASSERT_NE(NewFillHandle(&names_, 92), nullptr);
    KeyedStoreDelete(store_, 0, kCustomDerivativeCodeRecord);
    // With a parameter inside, the chain rule is exercised too: d/da f(a*x) = x f'(a*x).
    Define({"a"}, std::string("y = ") + c.function + "(a*x)");
    // With a = 1 the argument a*x equals x, so one numeric slope serves both checks. For Ln at x =
    // 3 the slope is 1/3, and the derivative by a must be 3 * 1/3 = 1.
    SetValue("a", 1);
    ASSERT_EQ(DeriveCustomModel(&work_), kStatusOK) << c.function;
    EXPECT_EQ(work_.squareRootUsed, c.squareRoot) << c.function;
    for (double x : c.points) {
      const double expected = (Model(x + h) - Model(x - h)) / (2 * h);
      EXPECT_NEAR(DerivativeAt("x", x), expected, 1e-6) << c.function << " at " << x;
      EXPECT_NEAR(DerivativeAt("a", x), x * expected, 1e-6) << c.function << " at " << x;
    }
    pwml_DisposeHandle(modelCode_);
  }
}

// The slope of acsch is -1/(|x|*sqrt(1 + x^2)), the same on both sides of zero: -1/(2*sqrt(5)) =
// -0.2236 at -2 and at 2. A rule without the absolute value would give a positive slope at -2.
TEST_F(FitDerivativesTest, TheHyperbolicArcCosecantBelowZero) {
  Define({}, "y = acsch(x)");
  ASSERT_EQ(DeriveCustomModel(&work_), kStatusOK);
  EXPECT_NEAR(DerivativeAt("x", -2), -0.2236067977, 1e-10);
  EXPECT_NEAR(DerivativeAt("x", 2), -0.2236067977, 1e-10);
  pwml_DisposeHandle(modelCode_);
}

TEST_F(FitDerivativesTest, Statuses) {
  // No model record: no tree.
  Define({"a"}, "y = a*x");
  // This removes the stored record alone; modelCode_ still holds the code and is put back further
  // down.
  KeyedStoreDelete(store_, 0, kCustomModelCodeRecord);
  EXPECT_EQ(DeriveCustomModel(&work_), kStatusCustomFitNoTree);
  // A model whose code gives no tree.
  const uint8_t noEnd[] = {0xFF, 0xFF, 0x01, 0x8C};
  Handle bad = pwml_NewHandle(sizeof noEnd);
  std::memcpy(*bad, noEnd, sizeof noEnd);
  ASSERT_EQ(PutChartRecordHandle(bad, kCustomModelCodeRecord, kSeries), kStatusOK);
  pwml_DisposeHandle(bad);
  EXPECT_EQ(DeriveCustomModel(&work_), kStatusCustomFitNoTree);
  ASSERT_EQ(PutChartRecordHandle(modelCode_, kCustomModelCodeRecord, kSeries), kStatusOK);
  // Without a store to take it, a derivative is refused.
  CurrentChart().store = nullptr;
  EXPECT_NE(StoreDerivativeCode(kSeries, 0, modelCode_), kStatusOK);
  // The store has to be back before the next derivation, which reads the model from it and writes
  // the results to it.
  CurrentChart().store = store_;
  EXPECT_EQ(DeriveCustomModel(&work_), kStatusOK);
  FormulaCode stored = Derivative("a");  // d(a*x)/da = x, the name with index 0
  EXPECT_EQ(pwtest::Disassemble(stored), "R0 Y E");
  pwml_DisposeHandle(stored);
  pwml_DisposeHandle(modelCode_);
}

}  // namespace
