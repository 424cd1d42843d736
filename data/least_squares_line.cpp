/*
 * Fits a line to n points from four running sums and rates it by its squared residuals; the matrix
 * entry just forwards to EliminateMatrix.
 */
#include "data/least_squares_line.h"

#include "data/matrix_reduction.h"

namespace {

double ResidualSquares(double b, double m, int16_t n, const double* x, const double* y) {
  double sum = 0.0;
  for (int16_t i = 0; i < n; ++i) {
    const double r = m * x[i] + b - y[i];
    sum += r * r;
  }
  return sum;
}

}  // namespace

double MeanOf(const double* values, int16_t n) {
  double sum = 0.0;
  for (int16_t i = 0; i < n; ++i) sum += values[i];
  return sum / n;
}

// Equal y values make spread 0, and the division then gives minus infinity or NaN.
double CentredRSquared(double b, double m, int16_t n, const double* x, const double* y) {
  const double mean = MeanOf(y, n);
  double spread = 0.0;
  for (int16_t i = 0; i < n; ++i) spread += (y[i] - mean) * (y[i] - mean);
  return 1.0 - ResidualSquares(b, m, n, x, y) / spread;
}

double OriginRSquared(double b, double m, int16_t n, const double* x, const double* y) {
  double squares = 0.0;
  for (int16_t i = 0; i < n; ++i) squares += y[i] * y[i];
  return 1.0 - ResidualSquares(b, m, n, x, y) / squares;
}

double LinearRegression(double origin, double* intercept, double* slope, int16_t n, const double* x,
                        const double* y, int16_t* status) {
  *status = 0;
  double sx = 0.0, sy = 0.0, sxy = 0.0, sxx = 0.0;
  for (int16_t i = 0; i < n; ++i) {
    sx += x[i];
    sy += y[i];
    sxy += x[i] * y[i];
    sxx += x[i] * x[i];
  }
  // Compared exactly, so only -1.0 itself drops the intercept.
  if (origin == -1.0) {
    *slope = sxy / sxx;
    *intercept = 0.0;
    return OriginRSquared(0.0, *slope, n, x, y);
  }
  // For x 1, 2, 3 and y 3, 5, 7 the sums are 6, 15, 34 and 14: m = (102 - 90) / (42 - 36) = 2 and
  // the intercept is (15 - 12) / 3 = 1.
  const double m = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  *slope = m;
  *intercept = (sy - m * sx) / n;
  return CentredRSquared(*intercept, m, n, x, y);
}

void ReduceMatrix(MatrixRecord* result, const MatrixRecord* source, double tolerance, int16_t kind,
                  PWStatus* status) {
  // EliminateMatrix needs a place for the sign; it is not passed on to the caller.
  int16_t sign = 1;
  EliminateMatrix(result, source, tolerance, kind, &sign, 0, status);
}
