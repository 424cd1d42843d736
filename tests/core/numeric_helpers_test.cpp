/*
 * Compares the scalar helpers with tables of expected values, calling many of them through
 * function pointers so that one loop serves a whole group. The matrix tests build their input with
 * Fill, which sizes a record through AllocMatrix, and hand it to BackSubstitute, which shapes the
 * result itself. Matrix calls report through a status argument, and storage is released by asking
 * AllocMatrix for an empty shape.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/numeric_helpers.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(NumericHelpers, CleanSineAndCosineGiveExactZeros) {
  // Only results below 1e-18 are cleaned; the sine of the double nearest pi is 1.2e-16.
  const struct {
    // 1e-17 lies above the cleaning limit and must come through unchanged, as must the cosine near
    // pi/2, about 6e-17.
    double x, sin, cos;
  } rows[] = {
      {0.0, 0.0, 1.0},
      {1e-20, 0.0, 1.0},
      {-1e-19, 0.0, 1.0},
      {1e-17, std::sin(1e-17), 1.0},
      {kPi, std::sin(kPi), -1.0},
      {kPi / 2, 1.0, std::cos(kPi / 2)},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(SinClean(r.x), r.sin) << r.x;
    EXPECT_EQ(CosClean(r.x), r.cos) << r.x;
  }
  // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign of the cleaned zero needs its own check.
  EXPECT_FALSE(std::signbit(SinClean(-1e-19)));
  // The sine is cleaned to zero before the division, giving infinity; the raw sine would give
  // about 1e20.
  EXPECT_TRUE(std::isinf(Cosecant(1e-20)));
  EXPECT_EQ(Secant(0.0), 1.0);
}

// The ends of a domain count as errors too: ArcTanh at 1 gives NaN, where std::atanh gives
// infinity. NaN never equals itself, hence isnan.
TEST(NumericHelpers, DomainErrorsGiveNaN) {
  const struct {
    const char* name;
    double (*f)(double);
    double x;
  } rows[] = {
      {"ArcCosh 0.5", ArcCosh, 0.5}, {"ArcTanh 1", ArcTanh, 1.0},   {"ArcTanh -1", ArcTanh, -1.0},
      {"ArcSech 0", ArcSech, 0.0},   {"ArcSech 1.5", ArcSech, 1.5}, {"ArcSech -0.5", ArcSech, -0.5},
      {"ArcCoth 1", ArcCoth, 1.0},   {"ArcCoth 0", ArcCoth, 0.0},   {"ArcCoth -1", ArcCoth, -1.0},
  };
  for (const auto& r : rows) {
    const double v = r.f(r.x);
    EXPECT_TRUE(std::isnan(v)) << r.name;
    EXPECT_EQ(ClassifyReal(v), 1) << r.name;
  }
}

// Several inverses are expected to match the plain function of 1/x, so an argument of 2 is
// compared with asinh, acosh or atanh of 0.5. The negative rows check that the sign carries
// through.
TEST(NumericHelpers, InverseAndReciprocalValues) {
  const struct {
    const char* name;
    double (*f)(double);
    double x;
    double expected;
  } rows[] = {
      {"ArcSinh", ArcSinh, 1.0, std::asinh(1.0)},
      {"ArcCosh", ArcCosh, 2.0, std::acosh(2.0)},
      {"ArcCosh at 1", ArcCosh, 1.0, 0.0},
      {"ArcTanh", ArcTanh, 0.5, std::atanh(0.5)},
      {"ArcCsch +", ArcCsch, 2.0, std::asinh(0.5)},
      {"ArcCsch -", ArcCsch, -2.0, std::asinh(-0.5)},
      {"ArcSech at 1", ArcSech, 1.0, 0.0},
      {"ArcSech", ArcSech, 0.5, std::acosh(2.0)},
      {"ArcCoth", ArcCoth, 2.0, std::atanh(0.5)},
      {"ArcCoth -", ArcCoth, -2.0, -std::atanh(0.5)},
      {"ArcCotangent", ArcCotangent, 1.0, kPi / 4},
      {"ArcCosecant", ArcCosecant, 2.0, std::asin(0.5)},
      {"ArcSecant", ArcSecant, 2.0, std::acos(0.5)},
      {"Cotangent", Cotangent, 1.0, 1.0 / std::tan(1.0)},
      {"HypCosecant", HypCosecant, 1.0, 1.0 / std::sinh(1.0)},
      {"HypCotangent", HypCotangent, 1.0, 1.0 / std::tanh(1.0)},
      {"Square", Square, -3.0, 9.0},
  };
  for (const auto& r : rows) EXPECT_NEAR(r.f(r.x), r.expected, 1e-14) << r.name;
}

TEST(NumericHelpers, PowersOfTenRoundingAndClassification) {
  EXPECT_EQ(PowerOfTen(0), 1.0);
  EXPECT_EQ(PowerOfTen(-3), 0.001);
  EXPECT_EQ(PowerOfTen(30), 1e30);
  EXPECT_EQ(PowerOfTen(-30), 1e-30);
  // Up to 30 either way the powers must be exact; past that a small error is allowed. Dividing
  // makes the tolerance relative: doubles near 1e31 lie about 1e15 apart, while near 1e-31 an
  // absolute 1e-15 would accept even zero.
  EXPECT_NEAR(PowerOfTen(31) / 1e31, 1.0, 1e-15);
  EXPECT_NEAR(PowerOfTen(-31) / 1e-31, 1.0, 1e-14);
  EXPECT_EQ(PowerOfTen(400), std::numeric_limits<double>::infinity());

  const struct {
    // Halves round away from zero, so -0.5 truncates to 0 but rounds to -1.
    double x, trunc, round;
  } rows[] = {{2.5, 2, 3}, {-2.5, -2, -3}, {2.4999, 2, 2}, {-0.5, 0, -1}, {7.0, 7, 7}};
  for (const auto& r : rows) {
    EXPECT_EQ(TruncReal(r.x), r.trunc) << r.x;
    EXPECT_EQ(RoundReal(r.x), r.round) << r.x;
  }
  // Neither 1e12 nor NaN fits a 32-bit integer, and both come back as -2147483648.
  EXPECT_EQ(TruncReal(1e12), double(INT32_MIN));
  EXPECT_EQ(TruncReal(std::nan("")), double(INT32_MIN));

  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(ClassifyReal(1.5), 0);
  EXPECT_EQ(ClassifyReal(inf), 256);
  EXPECT_EQ(ClassifyReal(-inf), -256);
  const double nan = std::nan("");
  // The NaN's own code is left open here; it only must not pass for a finite number or an
  // infinity.
  EXPECT_NE(ClassifyRealPtr(&nan), 0);
  EXPECT_NE(ClassifyRealPtr(&nan), 256);
  EXPECT_NE(ClassifyRealPtr(&nan), -256);
}

TEST(NumericHelpers, PointerBlocks) {
  Ptr p = NewPtrClearEven(3, 5);
  ASSERT_NE(p, nullptr);
  // 18 is 3 * 6: the 5 is rounded up to even before multiplying, not the product 15 to 16.
  EXPECT_EQ(pwml_GetPtrSize(p), 18);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(p[i], 0);
  DisposePtrWrap(p);
  DisposePtrWrap(nullptr);
  // The product needs more than 32 bits; wrapped it would be -4. The request must fail instead.
  EXPECT_EQ(NewPtrClearEven(0x7FFFFFFF, 4), nullptr);
}

// The first row sets the column count, so there must be at least one row and no later row may be
// longer. A failed ASSERT_EQ leaves only this function, not the calling test.
void Fill(MatrixRecord* m, std::initializer_list<std::initializer_list<double>> rows) {
  PWStatus status;
  AllocMatrix(m, int16_t(rows.size()), int16_t(rows.begin()->size()), &status);
  ASSERT_EQ(status, kStatusOK);
  int r = 0;
  for (const auto& row : rows) {
    int c = 0;
    for (double v : row) m->rowArray[r][c++] = v;
    ++r;
  }
}

// The status is ignored because an empty shape reports kStatusMatrixEmpty even when the release
// went as intended.
void Free(MatrixRecord* m) {
  PWStatus status;
  AllocMatrix(m, 0, 0, &status);
}

TEST(Matrix, AllocKeepsSameShapeAndFreesOnEmptyShape) {
  MatrixRecord m;
  PWStatus status = -1;
  AllocMatrix(&m, 2, 3, &status);
  ASSERT_EQ(status, kStatusOK);
  EXPECT_EQ(m.rows, 2);
  EXPECT_EQ(m.columns, 3);
  EXPECT_EQ(m.rowArray[1][2], 0.0);
  m.rowArray[1][2] = 4.5;
  AllocMatrix(&m, 2, 3, &status);
  EXPECT_EQ(status, kStatusOK);
  EXPECT_EQ(m.rowArray[1][2], 4.5);  // same shape: kept
  AllocMatrix(&m, 3, 2, &status);
  EXPECT_EQ(status, kStatusOK);
  // Both shapes hold six cells, and [2][1] is the last one, as [1][2] was before. A zero here
  // shows that the old 4.5 is not carried over.
  EXPECT_EQ(m.rowArray[2][1], 0.0);
  AllocMatrix(&m, 0, 2, &status);
  EXPECT_EQ(status, kStatusMatrixEmpty);
  EXPECT_EQ(m.rows, 0);
  EXPECT_EQ(m.columns, 0);
  EXPECT_EQ(m.rowArray, nullptr);
  AllocMatrix(&m, 2, -1, &status);
  EXPECT_EQ(status, kStatusMatrixEmpty);
}

// The input is n rows by n + 1 columns, the last being the right-hand side, and the result is n by
// 1. The row {2, 4} means 2x = 4.
TEST(Matrix, BackSubstitution) {
  MatrixRecord a, x;
  PWStatus status = -1;
  Fill(&a, {{2, 4}});
  BackSubstitute(&x, &a, &status);
  ASSERT_EQ(status, kStatusOK);
  EXPECT_EQ(x.rows, 1);
  EXPECT_EQ(x.columns, 1);
  EXPECT_EQ(x.rowArray[0][0], 2.0);

  // x + 2y + 3z = 14, 4y + 5z = 23, 6z = 18 -> (1, 2, 3)
  Fill(&a, {{1, 2, 3, 14}, {0, 4, 5, 23}, {0, 0, 6, 18}});
  // Solved from the bottom up: z = 18 / 6 = 3, y = (23 - 15) / 4 = 2, x = 14 - 4 - 9 = 1.
  BackSubstitute(&x, &a, &status);
  ASSERT_EQ(status, kStatusOK);
  EXPECT_EQ(x.rows, 3);
  EXPECT_DOUBLE_EQ(x.rowArray[0][0], 1.0);
  EXPECT_DOUBLE_EQ(x.rowArray[1][0], 2.0);
  EXPECT_DOUBLE_EQ(x.rowArray[2][0], 3.0);

  // The second row has a zero on the diagonal, so there is nothing to divide by.
  Fill(&a, {{1, 2, 3}, {0, 0, 1}});
  BackSubstitute(&x, &a, &status);
  EXPECT_EQ(status, kStatusMatrixSingular);

  // Three rows need four columns; a square matrix has no right-hand side.
  Fill(&a, {{1, 2, 3}, {0, 1, 1}, {0, 0, 1}});
  BackSubstitute(&x, &a, &status);
  EXPECT_EQ(status, kStatusMatrixBadShape);

  Free(&a);
  BackSubstitute(&x, &a, &status);
  EXPECT_EQ(status, kStatusMatrixEmpty);
  Free(&x);
}

}  // namespace
