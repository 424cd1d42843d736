/*
 * Takes the largest absolute value row by row and stops after the first row whose maximum lies
 * below the limit; a limit equal to the maximum passes.
 */
#include "objects/row_maxima.h"

#include <cmath>

void ComputeRowMaxima(const SquareTable* table, double limit, double* result, int16_t* status) {
  *status = 0;
  if (!table || !table->rows) {
    *status = kRowMaximaNoTable;
    return;
  }
  for (int16_t i = 0; i < table->n && *status != kRowMaximaBelowLimit; ++i) {
    const double* row = table->rows[i];
    result[i] = std::fabs(row[0]);
    for (int16_t j = 1; j < table->n; ++j) {
      const double a = std::fabs(row[j]);
      if (a > result[i]) result[i] = a;
    }
    if (limit > result[i]) *status = kRowMaximaBelowLimit;
  }
}
