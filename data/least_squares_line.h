#pragma once
// The straight line by least squares that the linear, exponential, logarithmic and power fits
// come down to, its goodness values, and the fits' entry into the matrix reduction.
#include <cstdint>

#include "core/numeric_helpers.h"
#include "core/status.h"

// origin -1.0 asks for a line through the origin; anything else for one with an intercept.
// Answers R². Nothing is refused: all x equal or n = 0 give infinite or NaN values, which the
// callers pass on into the equation text. status is always 0.
double LinearRegression(double origin, double* intercept, double* slope, int16_t n, const double* x,
                        const double* y, int16_t* status);
// 1 - residual sum of squares over the spread about the mean.
double CentredRSquared(double b, double m, int16_t n, const double* x, const double* y);
// 1 - residual sum of squares over the sum of squares of y: a line through the origin is
// measured against zero, not against the mean.
double OriginRSquared(double b, double m, int16_t n, const double* x, const double* y);
double MeanOf(const double* values, int16_t n);

// Row echelon form of the source in the result; kind is the pivot method (0 to 3).
void ReduceMatrix(MatrixRecord* result, const MatrixRecord* source, double tolerance, int16_t kind,
                  PWStatus* status);
