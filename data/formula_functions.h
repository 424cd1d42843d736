#pragma once
// The built-in functions of formulas, run by the interpreter's function-call word over its
// values, and the routines the statistical charts call directly: date series, frequency counts
// and labels, and column quantiles.
//
// A value is one column of a CellTable, rows 1 and up, or a single value in row 0. An argument
// array is laid out as the interpreter pops it (FormulaCall): entry 0 is the argument-list end
// entry, whose column holds the count n, entries 1 to n the arguments, the last argument first.
#include <cstdint>

#include "core/status.h"
#include "data/formula_interpreter.h"
#include "toolbox/mactypes.h"

// Function numbers: the keyword numbers of the formula keyword table.
enum FormulaFunctionNumber : int16_t {
  kFunctionFill = 3,
  kFunctionAvg = 4,
  kFunctionTAvg = 5,
  kFunctionMedian = 6,
  kFunctionTMedian = 7,
  kFunctionStd = 8,
  kFunctionTStd = 9,
  kFunctionLn = 10,
  kFunctionLog = 11,
  kFunctionExp = 12,
  kFunctionSin = 13,
  kFunctionCos = 14,
  kFunctionSqrt = 15,
  kFunctionMod = 16,
  kFunctionRSum = 17,
  kFunctionZScore = 18,
  kFunctionDiff = 19,
  kFunctionSmooth = 20,
  kFunctionFilter = 21,
  kFunctionFreq = 22,
  kFunctionFreqL = 23,
  kFunctionTan = 41,
  kFunctionAsech = 62,
  kFunctionSquash = 63,
  kFunctionAbs = 69,
  kFunctionMx = 70,
  kFunctionMn = 71,
};

// Units of Fill and of date series (the values of the "#" constants).
inline constexpr int16_t kFillUnitSeconds = 1;
inline constexpr int16_t kFillUnitMinutes = 2;
inline constexpr int16_t kFillUnitHours = 3;
inline constexpr int16_t kFillUnitDays = 4;
inline constexpr int16_t kFillUnitWeeks = 5;
inline constexpr int16_t kFillUnitMonths = 6;
inline constexpr int16_t kFillUnitYears = 7;
inline constexpr int16_t kFillUnitWeekdays = 8;
inline constexpr int16_t kFillUnitRandom = 101;
inline constexpr int32_t kFillMaxCount = 32000;
inline constexpr int32_t kCallLastRow = 32767;

// Label styles of FrequencyLabels.
inline constexpr int16_t kFreqLabelBrackets = 0;
inline constexpr int16_t kFreqLabelPlain = 1;
inline constexpr int16_t kFreqLabelMidpoint = 2;
inline constexpr int16_t kFreqLabelNamed = 3;

// Puts every built-in function into the interpreter's function table.
void InstallFormulaFunctions();

// The procedure of every built-in function: runs call->function over the call's arguments into
// its result table. 2898 for a number that names no built-in function.
PWStatus RunFormulaFunction(FormulaCall* call);

// The highest row from 1 to 32767 holding a number in any argument's column; 0 for none.
int32_t FormulaCallRowRange(const FormulaStackEntry* arguments);

// Writes a date series into rows 1 and up of the result's column. A negative count writes at
// most 32767 values and stops after the first value that passes end.
PWStatus FillDateSeries(FormulaStackEntry* result, double start, double step, double end,
                        int32_t count, int16_t unit);

// The bodies of Freq and FreqL for 1, 2 or 3 arguments; 2854 for any other count.
PWStatus FrequencyCounts(const FormulaStackEntry* arguments, FormulaStackEntry* result,
                         int32_t rowRange);
PWStatus FrequencyLabels(const FormulaStackEntry* arguments, FormulaStackEntry* result,
                         int32_t rowRange, int16_t style);

// A new table whose row 0 holds the p-quantile of every column's numbers; unless sorted, each
// column is first sorted ascending in place. Nil when memory runs out.
Handle ColumnQuantiles(Handle table, bool sorted, double p);

// The p-quantile of count ascending numbers, by the rule of ColumnQuantiles.
double SortedQuantile(const double* sorted, int32_t count, double p);
