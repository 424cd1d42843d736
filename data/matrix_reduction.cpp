/*
 * Gaussian elimination over a table of row pointers, where row exchanges touch just a list of row
 * indices. Work starts by copying the source, into the result itself or, for an inverse, into a
 * scratch matrix reduced beside an identity matrix. Each step settles a pivot, through one of the
 * searches or on the spot, and subtracts multiples of its row from the others. The searches take
 * positions counted from 1 while the arrays count from 0, hence the conversions around each call.
 * The row pointers are put in logical order at the end, so until then each access must go through
 * the permutation.
 */
#include "data/matrix_reduction.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/shared_routines.h"
#include "toolbox/pwml.h"

namespace {

// The checks the three searches share; 0 when the search may go on.
PWStatus CheckSearch(const MatrixRecord* m, int16_t pr, int16_t pc, const int16_t* permutation) {
  if (!m->rowArray) return kStatusMatrixEmpty;
  if (pr < 0 || pc < 0 || pr >= m->rows || pc >= m->columns) return kStatusPivotPosition;
  // Every entry is checked, also those above pr, because the searches use the entries as row
  // subscripts without a further test.
  for (int16_t i = 0; i < m->rows; ++i)
    if (permutation[i] < 0 || permutation[i] >= m->rows) return kStatusPermutationEntry;
  return kStatusOK;
}

void Exchange(int16_t* permutation, int16_t a, int16_t b, int16_t* sign) {
  // Exchanging a row with itself must leave the sign alone, since the determinant changes sign
  // only when two different rows trade places.
  if (a == b) return;
  std::swap(permutation[a], permutation[b]);
  *sign = int16_t(-*sign);
}

// Largest (scaled) magnitude per column from pr on, the upper of equals, moving on while the best
// is within the tolerance. Answers the 0-based column.
int16_t LargestPivot(const MatrixRecord* m, int16_t pr, int16_t pc, double tolerance, const double* scales,
                     int16_t* permutation, int16_t* sign) {
  double* const* a = m->rowArray;
  int16_t best = pr;
  for (;; ++pc) {
    // The scale is looked up by physical row, as the data is, so an exchange of permutation
    // entries needs no matching exchange of scales.
    auto candidate = [&](int16_t i) {
      const int16_t r = permutation[i];
      return scales ? a[r][pc] / scales[r] : a[r][pc];
    };
    best = pr;
    double bestValue = candidate(pr);
    for (int16_t i = int16_t(pr + 1); i < m->rows; ++i) {
      const double v = candidate(i);
      // The comparison is strict, so of -4 and 4 the one met first stays the best.
      if (std::fabs(v) > std::fabs(bestValue)) {
        best = i;
        bestValue = v;
      }
    }
    // The last column ends the search even when its best is 0, so a caller must still test the
    // entry it gets before dividing by it.
    if (pc == m->columns - 1 || std::fabs(bestValue) > tolerance) break;
  }
  // The exchange waits until the column is settled; a column passed over leaves permutation and
  // sign untouched.
  Exchange(permutation, pr, best, sign);
  return pc;
}

// Hands out zeroed memory or nil. On nil the status is never left at 0: memFullErr stands in when
// the memory manager reports no error of its own.
Ptr NewWork(size_t bytes, PWStatus* status) {
  Ptr p = pwml_NewPtrClear(Size(bytes));
  if (!p) *status = pwml_MemError() != noErr ? pwml_MemError() : memFullErr;
  return p;
}

// Puts the physical rows in the order of the permutation without moving their data.
void ApplyPermutation(MatrixRecord* m, const int16_t* permutation, double** spare) {
  // The pointers are gathered in spare first, because writing them straight back would overwrite
  // some that are still to be read. With permutation {2, 0, 1}, row 2 comes first, then rows 0 and
  // 1.
  for (int16_t i = 0; i < m->rows; ++i) spare[i] = m->rowArray[permutation[i]];
  std::memcpy(m->rowArray, spare, size_t(m->rows) * sizeof(double*));
}

}  // namespace

int16_t FindPivotRow(const MatrixRecord* matrix, int16_t row, int16_t column, double tolerance,
                     int16_t* permutation, int16_t* sign, PWStatus* status) {
  const int16_t pr = int16_t(row - 1);
  int16_t pc = int16_t(column - 1);
  *status = CheckSearch(matrix, pr, pc, permutation);
  if (*status != kStatusOK) return column;
  double* const* a = matrix->rowArray;
  // The test is against exact zero, not the tolerance: with a tolerance of 1e-6 an entry of 1e-9
  // stays the pivot and nothing is exchanged.
  if (a[permutation[pr]][pc] != 0.0) return column;
  for (;; ++pc) {
    for (int16_t i = pr; i < matrix->rows; ++i) {
      if (std::fabs(a[permutation[i]][pc]) >= tolerance) {
        Exchange(permutation, pr, i, sign);
        return int16_t(pc + 1);
      }
    }
    // No column held a usable entry. The last column is answered with status 0 and the permutation
    // as it was, so the caller has to look at the pivot's size.
    if (pc == matrix->columns - 1) return int16_t(pc + 1);
  }
}

int16_t SelectPivotRow(const MatrixRecord* matrix, int16_t row, int16_t column, double tolerance,
                       int16_t* permutation, int16_t* sign, PWStatus* status) {
  const int16_t pr = int16_t(row - 1), pc = int16_t(column - 1);
  *status = CheckSearch(matrix, pr, pc, permutation);
  if (*status != kStatusOK) return column;
  return int16_t(LargestPivot(matrix, pr, pc, tolerance, nullptr, permutation, sign) + 1);
}

int16_t SelectScaledPivot(const MatrixRecord* matrix, int16_t row, int16_t column, double threshold,
                          const double* scales, int16_t* permutation, int16_t* sign, PWStatus* status) {
  // A row or column one past the end is refused as its siblings refuse it; it used to read past
  // the permutation and the rows.
  const int16_t k = int16_t(row - 1), m = int16_t(column - 1);
  *status = CheckSearch(matrix, k, m, permutation);
  if (*status != kStatusOK) return column;
  return int16_t(LargestPivot(matrix, k, m, threshold, scales, permutation, sign) + 1);
}

void DisposeMatrixRecord(MatrixRecord* matrix) {
  PWStatus ignored;
  // Resizing to 0 x 0 is what releases the rows; its status is dropped because this function has
  // no way to report one.
  AllocMatrix(matrix, 0, 0, &ignored);
}

void RowReduceMatrix(MatrixRecord* result, const MatrixRecord* source, double tolerance,
                     int16_t pivotMethod, int16_t* signOut, int16_t kind, PWStatus* status) {
  *status = kStatusOK;
  int16_t sign = 1;
  // Set before the first check, so that a caller who passes a sign reads 1 after an early refusal.
  if (signOut) *signOut = sign;
  if (!source->rowArray || source->rows < 1 || source->columns < 1) {
    *status = kStatusMatrixEmpty;
    return;
  }
  if (kind < 0 || kind > 2) {
    *status = kStatusReductionKind;
    return;
  }
  if (pivotMethod < 0 || pivotMethod > 3) {
    *status = kStatusPivotMethod;
    return;
  }
  const int16_t rows = source->rows, cols = source->columns;
  if (kind == 2 && rows != cols) {
    *status = kStatusInverseNotSquare;
    return;
  }

  // Kinds 0 and 1 reduce in the result itself; the inverse reduces a copy beside the identity.
  MatrixRecord work;
  MatrixRecord* w = result;
  if (kind == 2) {
    CopyMatrix(&work, source, status);
    if (*status != kStatusOK) return;
    AllocMatrix(result, rows, cols, status);
    if (*status != kStatusOK) {
      // The finish lambda does not exist yet at this point, so the copy is released by hand.
      DisposeMatrixRecord(&work);
      return;
    }
    for (int16_t r = 0; r < rows; ++r)
      for (int16_t c = 0; c < cols; ++c) result->rowArray[r][c] = r == c ? 1.0 : 0.0;
    w = &work;
  } else {
    CopyMatrix(result, source, status);
    if (*status != kStatusOK) return;
  }

  auto* permutation = reinterpret_cast<int16_t*>(NewWork(size_t(rows) * sizeof(int16_t), status));
  // Requested only once the permutation exists, which keeps the status of the first failed
  // allocation.
  auto* spare = reinterpret_cast<double**>(permutation ? NewWork(size_t(rows) * sizeof(double*), status) : nullptr);
  double* scales = nullptr;
  if (spare && pivotMethod == 3) scales = reinterpret_cast<double*>(NewWork(size_t(rows) * sizeof(double), status));
  // Shared by every exit from here on. It copes with a partial set of work arrays and hands out
  // the sign reached so far.
  auto finish = [&] {
    if (scales) pwml_DisposePtr(reinterpret_cast<Ptr>(scales));
    if (spare) pwml_DisposePtr(reinterpret_cast<Ptr>(spare));
    if (permutation) pwml_DisposePtr(reinterpret_cast<Ptr>(permutation));
    if (kind == 2) DisposeMatrixRecord(&work);
    if (signOut) *signOut = sign;
  };
  if (*status != kStatusOK) {
    finish();
    return;
  }
  double* const* a = w->rowArray;
  double* const* inv = kind == 2 ? result->rowArray : nullptr;
  for (int16_t r = 0; r < rows; ++r) permutation[r] = r;
  if (scales) {
    // The scales are taken once, before any elimination, and are not refreshed. Rows {1, 100} and
    // {0.5, 0.5} get scales 100 and 0.5, so their first candidates are 0.01 and 1 and the second
    // row wins despite its smaller entry.
    for (int16_t r = 0; r < rows; ++r) {
      double s = 0.0;
      for (int16_t c = 0; c < cols; ++c) s = std::max(s, std::fabs(a[r][c]));
      // An all-zero row's candidates are 0 rather than 0 / 0.
      scales[r] = s > 0.0 ? s : 1.0;
    }
  }

  auto clean = [tolerance](double v) { return std::fabs(v) < tolerance ? 0.0 : v; };
  int16_t i = 0, j = 0;
  while (i < rows && j < cols && *status == kStatusOK) {
    if (pivotMethod == 0) {
      if (std::fabs(a[permutation[i]][j]) < tolerance) {
        bool larger = false;
        // Without exchanges a small pivot is acceptable only if everything below it is small too.
        // The column is then passed over while row i waits for the next one; otherwise the
        // reduction stops.
        for (int16_t k = int16_t(i + 1); k < rows && !larger; ++k) larger = std::fabs(a[permutation[k]][j]) >= tolerance;
        if (larger) {
          *status = kStatusPivotZero;
          break;
        }
        ++j;
        continue;
      }
    } else {
      PWStatus searched = kStatusOK;
      int16_t column = 0;
      if (pivotMethod == 1) column = FindPivotRow(w, int16_t(i + 1), int16_t(j + 1), tolerance, permutation, &sign, &searched);
      else if (pivotMethod == 2) column = SelectPivotRow(w, int16_t(i + 1), int16_t(j + 1), tolerance, permutation, &sign, &searched);
      else column = SelectScaledPivot(w, int16_t(i + 1), int16_t(j + 1), tolerance, scales, permutation, &sign, &searched);
      if (searched != kStatusOK) {
        *status = searched;
        break;
      }
      j = int16_t(column - 1);
    }
    // An inverse needs a pivot in each diagonal position, so a search that had to move to a later
    // column proves the matrix singular within the tolerance.
    if (kind == 2 && j != i) {
      *status = kStatusInverseSingular;
      break;
    }
    double* pivotRow = a[permutation[i]];
    const double pivot = pivotRow[j];
    if (std::fabs(pivot) < tolerance) {
      // Dividing by a pivot this small would give an infinite inverse reported as a success.
      if (kind == 2) {
        *status = kStatusInverseSingular;
        break;
      }
      pivotRow[j] = 0.0;
    } else {
      auto eliminate = [&](int16_t k) {
        double* rowK = a[permutation[k]];
        if (rowK[j] == 0.0) return;
        const double factor = rowK[j] / pivot;
        // Stored as an exact 0 rather than computed, so rounding cannot leave a remnant in the
        // pivot column.
        rowK[j] = 0.0;
        for (int16_t m = int16_t(j + 1); m < cols; ++m) rowK[m] = clean(rowK[m] - factor * pivotRow[m]);
        if (inv) {
          double* invK = inv[permutation[k]];
          const double* invPivot = inv[permutation[i]];
          // The same row operation on the identity side, over all columns since entries there may
          // lie left of j. For {2, 1} over {4, 5} the factor is 2: the lower row becomes {0, 3}
          // and its inverse row {-2, 1}.
          for (int16_t m = 0; m < cols; ++m) invK[m] = clean(invK[m] - factor * invPivot[m]);
        }
      };
      for (int16_t k = int16_t(i + 1); k < rows; ++k) eliminate(k);
      // Clearing above the pivot as well is what separates the reduced form and the inverse from
      // plain echelon form.
      if (kind >= 1)
        for (int k = i - 1; k >= 0; --k) eliminate(int16_t(k));
    }
    ++i;
    ++j;
  }

  if (*status == kStatusOK) {
    // The last diagonal position of the square part: for a 3 x 4 augmented matrix this tests row
    // 2, column 2, and leaves the right-hand column out.
    const int16_t last = int16_t(std::min(rows, cols) - 1);
    const bool lastSmall = std::fabs(a[permutation[last]][last]) < tolerance;
    if (kind == 2) {
      if (lastSmall) {
        *status = kStatusInverseSingular;
      } else {
        for (int16_t r = 0; r < rows; ++r) {
          // Pivots were not scaled during elimination, so each inverse row is divided by its own
          // here. In the 2 x 2 case above, rows {5/3, -1/3} and {-2, 1} over pivots 2 and 3 give
          // {5/6, -1/6} and {-2/3, 1/3}.
          const double pivot = a[permutation[r]][r];
          double* invR = inv[permutation[r]];
          for (int16_t c = 0; c < cols; ++c) invR[c] /= pivot;
        }
      }
    } else if (lastSmall) {
      *status = kStatusMatrixSingular;
    }
  }
  // This must precede finish, which frees both arrays it uses. Kinds 0 and 1 are reordered even
  // with an error status, a failed inverse is not.
  if (kind != 2 || *status == kStatusOK) ApplyPermutation(result, permutation, spare);
  finish();
}
