#pragma once
// Maths routines of the formula language beyond the C library, powers of ten, rounding,
// classification of doubles, and matrices of doubles for the curve fits.
#include <cstdint>

#include "core/status.h"
#include "toolbox/pwml.h"

double SinClean(double x);  // exactly 0 below 1e-18
double CosClean(double x);
double Cosecant(double x);
double Secant(double x);
double Cotangent(double x);
double ArcCosecant(double x);
double ArcSecant(double x);
double ArcCotangent(double x);
double HypCosecant(double x);
double HypCotangent(double x);
double ArcSinh(double x);
// The inverse functions below give a NaN outside their domains.
double ArcCosh(double x);
double ArcTanh(double x);
double ArcCsch(double x);
double ArcSech(double x);
double ArcCoth(double x);
double Square(double x);
double PowerOfTen(int32_t n);
double TruncReal(double x);
double RoundReal(double x);

// 0 finite, 256 positive infinity, -256 negative infinity, 1 NaN.
int32_t ClassifyReal(double x);
int32_t ClassifyRealPtr(const double* x);

Ptr NewPtrWrap(Size size);
// count x (element size rounded up to even) cleared bytes; nil on overflow.
Ptr NewPtrClearEven(int32_t count, int32_t elementSize);
void DisposePtrWrap(Ptr p);
void DisposePtrWrap2(Ptr p);

// An array of row pointers, each row columns doubles in its own pointer block. Never leaves
// memory, so the pointers are native.
struct MatrixRecord {
  int16_t rows = 0;
  int16_t columns = 0;
  double** rowArray = nullptr;
};

// Asked for no rows or no columns, frees the matrix and reports 130.
void AllocMatrix(MatrixRecord* matrix, int16_t rows, int16_t columns, PWStatus* status);
// Solves an upper-triangular system of n rows and n + 1 columns into an n x 1 result.
void BackSubstitute(MatrixRecord* result, const MatrixRecord* augmented, PWStatus* status);
