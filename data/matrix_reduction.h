#pragma once
// Gaussian elimination for the curve fits and statistics: row echelon form, reduced row echelon
// form and inverse, with the three pivot searches that work through a row permutation so that
// rows never move in memory.
#include <cstdint>

#include "core/numeric_helpers.h"
#include "core/status.h"

inline constexpr PWStatus kStatusPivotZero = 145;         // zero pivot over a non-zero entry, no pivoting
inline constexpr PWStatus kStatusInverseNotSquare = 160;
inline constexpr PWStatus kStatusReductionKind = 165;
inline constexpr PWStatus kStatusPivotPosition = 170;     // row or column outside the matrix
inline constexpr PWStatus kStatusPivotMethod = 175;
inline constexpr PWStatus kStatusPermutationEntry = 180;
inline constexpr PWStatus kStatusInverseSingular = 185;

// The three pivot searches. Row and column count from 1, and so does the column returned, which
// means nothing unless the status is 0. Logical row i is matrix row permutation[i]; an exchange
// swaps two permutation entries and negates the sign. On a failure the permutation and the sign
// are unchanged.

// Stands on any entry that is not exactly 0.0; otherwise takes the first entry at or below the
// row that reaches the tolerance, moving to later columns while a column has none.
int16_t FindPivotRow(const MatrixRecord* matrix, int16_t row, int16_t column, double tolerance,
                     int16_t* permutation, int16_t* sign, PWStatus* status);
// Partial pivoting: the largest magnitude at or below the row (the upper of equals), skipping
// columns whose best is within the tolerance; the last column stands whatever its best.
int16_t SelectPivotRow(const MatrixRecord* matrix, int16_t row, int16_t column, double tolerance,
                       int16_t* permutation, int16_t* sign, PWStatus* status);
// As SelectPivotRow with each candidate divided by its physical row's scale.
int16_t SelectScaledPivot(const MatrixRecord* matrix, int16_t row, int16_t column, double threshold,
                          const double* scales, int16_t* permutation, int16_t* sign, PWStatus* status);

// Reduces the source into the result: kind 0 row echelon form, 1 reduced row echelon form (the
// pivots are not normalised), 2 the inverse. Pivot method 0 exchanges no rows, 1 FindPivotRow,
// 2 SelectPivotRow, 3 SelectScaledPivot over the rows' largest magnitudes. Entries that fall
// below the tolerance become 0. sign (may be nil) receives the determinant sign of the
// exchanges. The source is left as it is; on a failure the result holds nothing to trust.
void RowReduceMatrix(MatrixRecord* result, const MatrixRecord* source, double tolerance,
                     int16_t pivotMethod, int16_t* sign, int16_t kind, PWStatus* status);

// The fits' name for the same reduction: mode is the kind.
inline void EliminateMatrix(MatrixRecord* result, const MatrixRecord* source, double tolerance,
                            int16_t pivotMethod, int16_t* sign, int16_t mode, PWStatus* status) {
  RowReduceMatrix(result, source, tolerance, pivotMethod, sign, mode, status);
}

// Frees a matrix's rows and leaves it empty.
void DisposeMatrixRecord(MatrixRecord* matrix);
