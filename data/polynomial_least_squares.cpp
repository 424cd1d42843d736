/*
 * Fits polynomials by least squares along two separate paths. With all coefficients free, the sums
 * for the normal equations go into a zero-based matrix that the shared matrix routines solve. With
 * some held, the data is copied into one-based arrays, the held terms are subtracted from y, and
 * Gauss-Jordan elimination solves for the rest and leaves the inverse as their covariances. Those
 * are then spread out to the positions of the full parameter list. Work arrays belong to the
 * function that allocates them and are freed on its failure paths too.
 */
#include "data/polynomial_least_squares.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/numeric_helpers.h"
#include "data/least_squares_line.h"
#include "data/matrix_reduction.h"
#include "toolbox/pwml.h"

namespace {

constexpr int16_t kOutOfMemory = 5;

template <int K>
double Power(double x) {
  // The recursion is resolved at compile time, giving each table entry a plain function of x that
  // multiplies K times.
  if constexpr (K == 0) return 1.0;
  else return x * Power<K - 1>(x);
}

// The memory comes back zeroed, which GaussJordan relies on for its pivot counts.
template <typename T>
T* NewArray(int32_t count) {
  return reinterpret_cast<T*>(pwml_NewPtrClear(Size(count) * Size(sizeof(T))));
}

void FreeArray(void* p) {
  if (p) pwml_DisposePtr(reinterpret_cast<Ptr>(p));
}

}  // namespace

const BasisFunction PowerBasisTable[11] = {Power<0>, Power<1>, Power<2>, Power<3>, Power<4>, Power<5>,
                                           Power<6>, Power<7>, Power<8>, Power<9>, Power<10>};

const double* PowerBasis(double x, int16_t count) {
  static thread_local double afunc[kPowerBasisCount + 1];
  // The clamp keeps the loop inside the array, whose slot 0 is unused. For x = 3 and a count of 4,
  // slots 1 to 4 hold 1, 3, 9 and 27.
  count = std::min<int16_t>(count, kPowerBasisCount);
  afunc[1] = 1.0;
  for (int16_t k = 2; k <= count; ++k) afunc[k] = x * afunc[k - 1];
  return afunc;
}

double** NewMatrix(int16_t rows, int16_t columns) {
  if (rows < 0 || columns < 0) return nullptr;
  auto** m = NewArray<double*>(rows + 2);
  if (!m) return nullptr;
  const int32_t stride = columns + 2;
  auto* block = NewArray<double>((rows + 2) * stride);
  if (!block) {
    FreeArray(m);
    return nullptr;
  }
  // Row pointers into a single block: a 3 x 1 matrix has 5 rows of stride 3, so m[1][1] is element
  // 4 of the block.
  for (int32_t i = 0; i < rows + 2; ++i) m[i] = block + i * stride;
  return m;
}

void DisposeMatrix(double** matrix) {
  if (!matrix) return;
  // Row 0 points at the start of the block, so it must be read before the pointer array goes, and
  // code using the matrix must not reorder the row pointers.
  FreeArray(matrix[0]);
  FreeArray(matrix);
}

void FitPolynomialNormal(double* coefficients, int16_t m, const BasisFunction* basis, int16_t n,
                         const double* x, const double* y, PWStatus* error) {
  *error = kStatusOK;
  // The basis table has eleven entries: order 10 at most.
  if (m > kPowerBasisCount) {
    *error = kStatusMatrixBadShape;
    return;
  }
  MatrixRecord normal, reduced;
  AllocMatrix(&normal, m, int16_t(m + 1), error);
  if (*error == kStatusOK) {
    double* const* a = normal.rowArray;
    double f[kPowerBasisCount];
    // Each sum once a point: the augmented [X'X | X'y] of the basis 1, x, ..., x^(m-1).
    for (int16_t i = 0; i < n; ++i) {
      // f[0] is never filled: the constant term's row and column get their sums directly, and
      // a[0][0] is simply the number of points.
      for (int16_t k = 1; k < m; ++k) f[k] = basis[k](x[i]);
      for (int16_t k = 1; k < m; ++k) {
        a[0][k] += f[k];
        for (int16_t j = 1; j < m; ++j) a[j][k] += f[k] * f[j];
      }
      for (int16_t j = 1; j < m; ++j) {
        a[j][0] += f[j];
        a[j][m] += f[j] * y[i];
      }
      a[0][m] += y[i];
    }
    // For the points (0,1), (1,3), (2,5) and m = 2 the rows are now {3, 3, 9} and {3, 5, 13},
    // whose solution is 1 + 2x.
    a[0][0] = n;
    ReduceMatrix(&reduced, &normal, 1e-200, 2, error);
    if (*error == kStatusOK) BackSubstitute(&normal, &reduced, error);
    // The solution is read from column 0 of normal, which BackSubstitute has overwritten, so the
    // sums are gone by now.
    if (*error == kStatusOK)
      for (int16_t k = 0; k < m; ++k) coefficients[k] = normal.rowArray[k][0];
  }
  DisposeMatrixRecord(&normal);
  DisposeMatrixRecord(&reduced);
}

int16_t FitPolynomialSubset(const PolynomialFitRecord* fit, double* coefficients, const double* x,
                            const double* y) {
  const int16_t n = fit->count;
  // No more parameters than points: order 3 with 3 points gives ma = 3, and the coefficient of x^3
  // is neither fitted nor touched.
  const int16_t ma = std::min<int16_t>(int16_t(std::min<int>(fit->order + 1, kPowerBasisCount)), n);
  auto* xs = NewArray<double>(n + 1);
  auto* ys = NewArray<double>(n + 1);
  auto* sig = NewArray<double>(n + 1);
  auto* a = NewArray<double>(std::max<int>(ma, 0) + 1);
  auto* list = NewArray<int16_t>(std::max<int>(ma, 0) + 1);
  int16_t status = 0;
  if (!xs || !ys || !sig || !a || !list) {
    status = kOutOfMemory;
  } else {
    for (int16_t i = 0; i < n; ++i) {
      xs[i + 1] = x[i];
      ys[i + 1] = y[i];
      sig[i + 1] = 1.0;
    }
    int16_t mfit = 0;
    for (int16_t k = 1; k <= ma; ++k) {
      // Held coefficients are loaded too, because the solver needs their values to take their
      // terms out of y.
      a[k] = coefficients[k - 1];
      // Bit k - 1 belongs to one-based parameter k. A mask of 5 with ma = 3 gives the list {1, 3}
      // and mfit = 2.
      if (fit->termMask & (uint32_t(1) << (k - 1))) list[++mfit] = k;
    }
    double** covar = NewMatrix(ma, ma);
    if (!covar) {
      status = kOutOfMemory;
    } else {
      double chiSquare = 0.0;
      status = LinearLeastSquares(n, xs, ys, sig, a, ma, list, mfit, covar, &chiSquare, PowerBasis);
      DisposeMatrix(covar);
    }
    for (int16_t k = 1; k <= ma; ++k) coefficients[k - 1] = a[k];
  }
  FreeArray(list);
  FreeArray(a);
  FreeArray(sig);
  FreeArray(ys);
  FreeArray(xs);
  return status;
}

int16_t LinearLeastSquares(int16_t n, const double* x, const double* y, const double* sig, double* a,
                           int16_t ma, int16_t* list, int16_t mfit, double** covar, double* chiSquare,
                           BasisRoutine basis) {
  if (n < 2 || ma < 2 || mfit > ma) return 7;
  double** beta = NewMatrix(ma, 1);
  if (!beta) return kOutOfMemory;
  auto done = [&](int16_t status) {
    DisposeMatrix(beta);
    return status;
  };
  // The caller's list is completed in place with the held parameters, so it needs room for ma
  // entries. With ma = 4, {1, 3} becomes {1, 3, 2, 4}: fitted ones first, held ones after mfit.
  int16_t next = int16_t(mfit + 1);
  for (int16_t j = 1; j <= ma; ++j) {
    int16_t seen = 0;
    for (int16_t k = 1; k <= mfit; ++k)
      if (list[k] == j) ++seen;
    if (seen > 1) return done(1);
    if (seen == 0) {
      // A list naming a parameter outside 1 .. ma leaves one unnamed too many for its room.
      if (next > ma) return done(2);
      list[next++] = j;
    }
  }
  if (next != ma + 1) return done(2);

  for (int16_t j = 1; j <= mfit; ++j) {
    for (int16_t k = 1; k <= mfit; ++k) covar[j][k] = 0.0;
    beta[j][1] = 0.0;
  }
  for (int16_t i = 1; i <= n; ++i) {
    const double* afunc = basis(x[i], ma);
    double ym = y[i];
    // Takes the held terms out of the measured value, leaving only what the fitted terms must
    // explain: y = 10 with a held constant of 4 leaves 6.
    for (int16_t j = int16_t(mfit + 1); j <= ma; ++j) ym -= a[list[j]] * afunc[list[j]];
    const double w = 1.0 / (sig[i] * sig[i]);
    for (int16_t j = 1; j <= mfit; ++j) {
      const double wt = afunc[list[j]] * w;
      // Only the lower triangle is summed, the matrix being symmetric; the loop after the points
      // mirrors it, since GaussJordan needs the full square.
      for (int16_t k = 1; k <= j; ++k) covar[j][k] += wt * afunc[list[k]];
      beta[j][1] += ym * wt;
    }
  }
  for (int16_t j = 2; j <= mfit; ++j)
    for (int16_t k = 1; k < j; ++k) covar[k][j] = covar[j][k];
  const int16_t status = GaussJordan(covar, mfit, beta, 1);
  for (int16_t j = 1; j <= mfit; ++j) a[list[j]] = beta[j][1];

  // The residuals use all ma parameters, held and fitted, and so have to wait until the solutions
  // are stored in a.
  double chi = 0.0;
  for (int16_t i = 1; i <= n; ++i) {
    const double* afunc = basis(x[i], ma);
    double sum = 0.0;
    for (int16_t j = 1; j <= ma; ++j) sum += a[j] * afunc[j];
    const double r = (y[i] - sum) / sig[i];
    chi += r * r;
  }
  *chiSquare = chi;
  CovarianceSort(covar, ma, list, mfit);
  return done(status);
}

int16_t GaussJordan(double** a, int16_t n, double** b, int16_t k) {
  auto* indxc = NewArray<int16_t>(n + 1);
  auto* indxr = NewArray<int16_t>(n + 1);
  auto* ipiv = NewArray<int16_t>(n + 1);
  auto done = [&](int16_t status) {
    FreeArray(ipiv);
    FreeArray(indxr);
    FreeArray(indxc);
    return status;
  };
  if (!indxc || !indxr || !ipiv) return done(kOutOfMemory);
  for (int16_t i = 1; i <= n; ++i) {
    double big = 0.0;
    int16_t irow = 1, icol = 1;
    for (int16_t j = 1; j <= n; ++j) {
      if (ipiv[j] == 1) continue;
      for (int16_t c = 1; c <= n; ++c) {
        if (ipiv[c] == 0) {
          // Accepting equality with a starting value of 0 lets a zero entry be chosen, so a matrix
          // with nothing left to pivot on reaches the zero test below and answers 4.
          if (std::fabs(a[j][c]) >= big) {
            big = std::fabs(a[j][c]);
            irow = j;
            icol = c;
          }
        } else if (ipiv[c] > 1) {
          // With NaN entries no comparison succeeds and icol stays 1, so its count can reach 2;
          // that ends the solve here.
          return done(3);
        }
      }
    }
    ++ipiv[icol];
    if (irow != icol) {
      // Elements are swapped, not row pointers, which brings the pivot to the diagonal and leaves
      // the matrix's storage order intact.
      for (int16_t l = 1; l <= n; ++l) std::swap(a[irow][l], a[icol][l]);
      for (int16_t l = 1; l <= k; ++l) std::swap(b[irow][l], b[icol][l]);
    }
    indxr[i] = irow;
    indxc[i] = icol;
    if (a[icol][icol] == 0.0) return done(4);
    const double pivinv = 1.0 / a[icol][icol];
    // Putting 1 here before scaling builds the inverse in the same storage: a 1 x 1 system with a
    // = 4 and b = 8 ends with a = 0.25 and b = 2.
    a[icol][icol] = 1.0;
    for (int16_t l = 1; l <= n; ++l) a[icol][l] *= pivinv;
    for (int16_t l = 1; l <= k; ++l) b[icol][l] *= pivinv;
    for (int16_t ll = 1; ll <= n; ++ll) {
      if (ll == icol) continue;
      const double dum = a[ll][icol];
      // Zeroed after its value is saved, so that the subtraction leaves the inverse's entry in
      // this column.
      a[ll][icol] = 0.0;
      for (int16_t l = 1; l <= n; ++l) a[ll][l] -= a[icol][l] * dum;
      for (int16_t l = 1; l <= k; ++l) b[ll][l] -= b[icol][l] * dum;
    }
  }
  // Row exchanges made during elimination show up as exchanged columns of the inverse. They are
  // undone last first, because later exchanges were made on top of earlier ones; b needs no such
  // step.
  for (int16_t l = n; l >= 1; --l) {
    if (indxr[l] == indxc[l]) continue;
    for (int16_t r = 1; r <= n; ++r) std::swap(a[r][indxr[l]], a[r][indxc[l]]);
  }
  return done(0);
}

void CovarianceSort(double** covar, int16_t ma, const int16_t* list, int16_t mfit) {
  // Clears the lower triangle as the destination; the values to be moved are still read from the
  // upper one.
  for (int16_t j = 1; j < ma; ++j)
    for (int16_t i = int16_t(j + 1); i <= ma; ++i) covar[i][j] = 0.0;
  for (int16_t i = 1; i < mfit; ++i) {
    for (int16_t j = int16_t(i + 1); j <= mfit; ++j) {
      // Picks the order that lands below the diagonal. With ma = 3 and fitted parameters 1 and 3,
      // covar[1][2] moves to covar[3][1].
      if (list[j] > list[i]) covar[list[j]][list[i]] = covar[i][j];
      else covar[list[i]][list[j]] = covar[i][j];
    }
  }
  // The diagonal is parked in row 1 while it is rearranged, and its first element is kept apart
  // because that slot is zeroed on the way. Row 1 is free for this only after the off-diagonal
  // values have moved.
  const double swap = covar[1][1];
  for (int16_t j = 1; j <= ma; ++j) {
    covar[1][j] = covar[j][j];
    covar[j][j] = 0.0;
  }
  covar[list[1]][list[1]] = swap;
  for (int16_t j = 2; j <= mfit; ++j) covar[list[j]][list[j]] = covar[1][j];
  // Mirroring the lower triangle also overwrites the values parked in row 1. Rows and columns of
  // held parameters end up 0.
  for (int16_t j = 2; j <= ma; ++j)
    for (int16_t i = 1; i < j; ++i) covar[i][j] = covar[j][i];
}
