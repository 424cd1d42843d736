#pragma once
// The polynomial curve fit's two solvers: the normal equations when every coefficient is free,
// and a general linear least-squares solver (Gauss-Jordan with full pivoting and a covariance
// re-sort) when some coefficients are held. Unweighted and deterministic.
#include <cstdint>

#include "core/status.h"

using BasisFunction = double (*)(double x);
// Entry k answers x to the power k (entry 0 answers 1).
extern const BasisFunction PowerBasisTable[11];
inline constexpr int16_t kPowerBasisCount = 11;

// Answers one-based values afunc[1] = 1, afunc[k] = x * afunc[k - 1] up to count (at most 11),
// in an array of the calling thread that the next call overwrites.
using BasisRoutine = const double* (*)(double x, int16_t count);
const double* PowerBasis(double x, int16_t count);

// One-based matrix: rows + 2 row pointers over one block of (rows + 2) x (columns + 2) doubles,
// used from index 1. Nil when either allocation fails.
double** NewMatrix(int16_t rows, int16_t columns);
void DisposeMatrix(double** matrix);

// The fitted record's fields that the subset solver reads.
struct PolynomialFitRecord {
  int16_t count = 0;          // points
  int16_t order = 0;          // polynomial order, at most 10
  uint32_t termMask = 0;      // bit k set: the coefficient of x^k is fitted
};

// Coefficients c0 .. c(m-1) of the polynomial through the points, from the augmented normal
// matrix; error is 0 or the first failure of the matrix routines.
void FitPolynomialNormal(double* coefficients, int16_t m, const BasisFunction* basis, int16_t n,
                         const double* x, const double* y, PWStatus* error);
// The coefficients named by the mask are fitted, the others keep what they hold. m is
// min(order + 1, count). Answers 0, 5 (out of memory) or a status of LinearLeastSquares; the
// coefficients are copied back after a failure too.
int16_t FitPolynomialSubset(const PolynomialFitRecord* fit, double* coefficients, const double* x,
                            const double* y);

// One-based arrays throughout. Answers 0, 1 (a parameter listed twice), 2 (the list is no
// permutation), 3 or 4 (singular), 5 (out of memory) or 7 (fewer than two points or parameters,
// or mfit > ma).
int16_t LinearLeastSquares(int16_t n, const double* x, const double* y, const double* sig, double* a,
                           int16_t ma, int16_t* list, int16_t mfit, double** covar, double* chiSquare,
                           BasisRoutine basis);
// Solves a x = b in place, full pivoting: a becomes its inverse, b the solutions. 0, 3 or 4
// (singular), 5 (out of memory).
int16_t GaussJordan(double** a, int16_t n, double** b, int16_t k);
// Spreads the fitted parameters' covariances over the full ma x ma matrix.
void CovarianceSort(double** covar, int16_t ma, const int16_t* list, int16_t mfit);
