/*
 * Provides maths functions built on the C library, and allocates, frees and solves matrices of
 * doubles. The scalar functions share no state but one cached NaN, which several inverse functions
 * return outside their domain. The matrix routines report through a status: AllocMatrix frees old
 * rows through FreeRows before it builds new ones, and BackSubstitute checks its input before it
 * calls AllocMatrix for the result.
 */
#include "core/numeric_helpers.h"

#include <cmath>
#include <limits>

#include "core/utilities.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// The NaN the C library makes for a domain error, so stored values keep its bits.
double DomainNaN() {
  static const double nan = [] {
    // Volatile stops the compiler from folding acos(1.5), so the library computes it at run time,
    // once.
    volatile double outside = 1.5;
    return std::acos(outside);
  }();
  return nan;
}

constexpr double kPowersUp[31] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23,
                                  1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30};
constexpr double kPowersDown[31] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                    1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                    1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22, 1e-23,
                                    1e-24, 1e-25, 1e-26, 1e-27, 1e-28, 1e-29, 1e-30};

// Binary exponentiation, the same steps as the number formatter's integer power.
double RaiseToInteger(double base, int32_t n) {
  double result = 1.0;
  // 64 bits, because negating INT32_MIN would overflow an int32_t.
  int64_t e = n;
  if (e < 0) {
    base = 1.0 / base;
    e = -e;
  }
  while (e != 0) {
    if (e & 1) result *= base;
    e >>= 1;
    base *= base;
  }
  return result;
}

void FreeRows(MatrixRecord* matrix, PWStatus* status) {
  *status = kStatusOK;
  if (matrix->rowArray) {
    for (int16_t r = 0; r < matrix->rows && *status == kStatusOK; ++r) {
      // AllocMatrix can stop part way when memory runs out and leave nil rows, which are skipped
      // here.
      if (!matrix->rowArray[r]) continue;
      pwml_DisposePtr(reinterpret_cast<Ptr>(matrix->rowArray[r]));
      *status = pwml_MemError();
    }
    pwml_DisposePtr(reinterpret_cast<Ptr>(matrix->rowArray));
  }
  *matrix = MatrixRecord{};
}

}  // namespace

double SinClean(double x) {
  const double s = std::sin(x);
  return std::fabs(s) < 1e-18 ? 0.0 : s;
}

double CosClean(double x) {
  const double c = std::cos(x);
  return std::fabs(c) < 1e-18 ? 0.0 : c;
}

// SinClean turns -1e-19 into +0, so the result there is positive infinity, not -1e19.
double Cosecant(double x) { return 1.0 / SinClean(x); }
double Secant(double x) { return 1.0 / CosClean(x); }
double Cotangent(double x) { return 1.0 / std::tan(x); }
double ArcCosecant(double x) { return std::asin(1.0 / x); }
double ArcSecant(double x) { return std::acos(1.0 / x); }
// Results lie between 0 and pi, so a negative x lands above pi / 2: -1 gives 3 pi / 4.
double ArcCotangent(double x) { return kHalfPi - std::atan(x); }
double HypCosecant(double x) { return 1.0 / std::sinh(x); }
double HypCotangent(double x) { return 1.0 / std::tanh(x); }
double ArcSinh(double x) { return std::log(x + std::sqrt(1.0 + x * x)); }

double ArcCosh(double x) {
  if (x < 1.0) return DomainNaN();
  return std::log(x + std::sqrt(x * x - 1.0));
}

double ArcTanh(double x) {
  if (std::fabs(x) >= 1.0) return DomainNaN();
  return std::log((1.0 + x) / (1.0 - x)) / 2.0;
}

// Both branches keep the logarithm's argument positive: x = -1 gives (1 - 1.4142) / -1 = 0.4142,
// whose log is -0.8814.
double ArcCsch(double x) {
  if (x > 0) return std::log((std::sqrt(x * x + 1.0) + 1.0) / x);
  return std::log((1.0 - std::sqrt(x * x + 1.0)) / x);
}

double ArcSech(double x) {
  // Written as a negated test so that NaN is caught too.
  if (!(x > 0.0 && x <= 1.0)) return DomainNaN();
  return std::log((std::sqrt(1.0 - x * x) + 1.0) / x);
}

double ArcCoth(double x) {
  if (std::fabs(x) <= 1.0) return DomainNaN();
  return std::log((1.0 + x) / (x - 1.0)) / 2.0;
}

double Square(double x) { return x * x; }

double PowerOfTen(int32_t n) {
  if (n >= 0 && n <= 30) return kPowersUp[n];
  if (n < 0 && n >= -30) return kPowersDown[-n];
  return RaiseToInteger(10.0, n);
}

double TruncReal(double x) {
  // Out of range the original's conversion gave the integer indefinite value.
  if (!(x > -2147483649.0 && x < 2147483648.0)) return double(INT32_MIN);
  // Cuts toward zero, -3.7 to -3. NaN fails the range test above and gives -2147483648.
  return double(int32_t(x));
}

double RoundReal(double x) {
  // Halves go away from zero: -2.5 becomes floor(3.0) = 3, then -3.
  const double r = std::floor(std::fabs(x) + 0.5);
  return x < 0 ? -r : r;
}

int32_t ClassifyReal(double x) {
  if (std::isnan(x)) return 1;
  if (std::isinf(x)) return x > 0 ? 256 : -256;
  return 0;
}

int32_t ClassifyRealPtr(const double* x) { return ClassifyReal(*x); }

Ptr NewPtrWrap(Size size) { return pwml_NewPtr(size); }

Ptr NewPtrClearEven(int32_t count, int32_t elementSize) {
  if (count < 0 || elementSize < 0) return nullptr;
  // Three elements of 5 bytes take 3 x 6 = 18 bytes. The 64-bit product can't wrap before the
  // limit test.
  const int64_t bytes = int64_t(count) * ((int64_t(elementSize) + 1) & ~int64_t(1));
  if (bytes > INT32_MAX) return nullptr;
  return pwml_NewPtrClear(Size(bytes));
}

void DisposePtrWrap(Ptr p) {
  if (p) pwml_DisposePtr(p);
}

void DisposePtrWrap2(Ptr p) { DisposePtrWrap(p); }

void AllocMatrix(MatrixRecord* matrix, int16_t rows, int16_t columns, PWStatus* status) {
  *status = kStatusOK;
  if (rows < 1 || columns < 1) {
    FreeRows(matrix, status);
    if (*status == kStatusOK) *status = kStatusMatrixEmpty;
    return;
  }
  // A matrix that already has the right shape keeps its old values; only new blocks are cleared,
  // so callers can't count on zeros.
  if (matrix->rowArray && matrix->rows == rows && matrix->columns == columns) return;
  FreeRows(matrix, status);
  matrix->rows = rows;
  matrix->columns = columns;
  matrix->rowArray = reinterpret_cast<double**>(pwml_NewPtrClear(Size(rows) * Size(sizeof(double*))));
  if (!matrix->rowArray) {
    *status = pwml_MemError() != noErr ? pwml_MemError() : memFullErr;
    *matrix = MatrixRecord{};
    return;
  }
  for (int16_t r = 0; r < rows; ++r) {
    matrix->rowArray[r] = reinterpret_cast<double*>(pwml_NewPtrClear(Size(columns) * 8));
    if (!matrix->rowArray[r]) {
      *status = pwml_MemError() != noErr ? pwml_MemError() : memFullErr;
      return;
    }
  }
}

void BackSubstitute(MatrixRecord* result, const MatrixRecord* augmented, PWStatus* status) {
  *status = kStatusOK;
  if (!augmented->rowArray) {
    *status = kStatusMatrixEmpty;
    return;
  }
  const int16_t n = augmented->rows;
  if (augmented->columns != n + 1) {
    *status = kStatusMatrixBadShape;
    return;
  }
  double* const* a = augmented->rowArray;
  for (int16_t i = 0; i < n; ++i) {
    if (!a[i]) {
      *status = kStatusMatrixEmpty;
      return;
    }
  }
  for (int16_t i = 0; i < n; ++i) {
    // Every pivot is checked before result is touched, as each one is a divisor below.
    if (a[i][i] == 0.0) {
      *status = kStatusMatrixSingular;
      return;
    }
  }
  // result must not be the augmented matrix: its old rows may be freed here while a still points
  // at them.
  AllocMatrix(result, n, 1, status);
  if (*status != kStatusOK) return;
  double* const* x = result->rowArray;
  x[n - 1][0] = a[n - 1][n] / a[n - 1][n - 1];
  // Goes upward from the last row, since each row needs the unknowns below it. Rows (2 1 | 5) and
  // (0 4 | 8) give x1 = 8 / 4 = 2, then x0 = (5 - 1 x 2) / 2 = 1.5.
  for (int i = n - 2; i >= 0; --i) {
    double sum = 0.0;
    for (int j = i + 1; j < n; ++j) sum += a[i][j] * x[j][0];
    x[i][0] = (a[i][n] - sum) / a[i][i];
  }
}
