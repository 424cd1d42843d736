#pragma once
// The largest magnitude of each row of a square table of doubles, and whether a limit stands
// above any of them.
#include <cstdint>

struct SquareTable {
  int16_t n = 0;
  double** rows = nullptr;  // n rows of n doubles; may be missing
};

inline constexpr int16_t kRowMaximaNoTable = 130;
inline constexpr int16_t kRowMaximaBelowLimit = 150;

// result: n doubles of the caller. Status 0; 130 without rows (result untouched); 150 on the first
// row whose maximum the limit exceeds, which keeps its maximum while later rows stay as they were.
void ComputeRowMaxima(const SquareTable* table, double limit, double* result, int16_t* status);
