/*
 * Computes the statistic and the limit lines of control charts from the gathered data and lays
 * them out as a derived pair. ComputeControlChartStatistics reads the control record, branches by
 * chart type and writes the record back with the values found. The branches share one table
 * layout: row 0 for categories, rows 1 to 3 for sizes and statistics, rows from 4 on for the
 * lines, and column 0 for series names, with the points in the columns from 1. WriteControlSeries
 * runs last and declares the rows as series.
 */
#include "chart/types/control_limits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/gathered_data.h"
#include "core/bridges.h"
#include "core/cell_record.h"
#include "data/cell_table.h"
#include "platform/bytes.h"

namespace {

constexpr int16_t kXBarType = 57;
constexpr int16_t kSpreadType = 58;
constexpr int16_t kDefectiveType = 59;
constexpr int16_t kDefectType = 60;
constexpr int32_t kLineNameString = 2583;
constexpr int32_t kLineRowFirst = 4;
constexpr double kDrawnFloor = 1e-16;

// Row n - 1 serves subgroups of n values, so the row that begins with 0.577 is for n = 5.
constexpr ControlFactors kFactors[25] = {
    {0, 0, 0, 0, 0},
    {1.88, 2.659, 0.7979, 1.128, 0.853},
    {1.023, 1.954, 0.8862, 1.693, 0.888},
    {0.729, 1.628, 0.9213, 2.059, 0.88},
    {0.577, 1.427, 0.94, 2.326, 0.864},
    {0.483, 1.287, 0.9515, 2.534, 0.848},
    {0.419, 1.182, 0.9594, 2.704, 0.833},
    {0.373, 1.099, 0.965, 2.847, 0.82},
    {0.337, 1.032, 0.9693, 2.97, 0.808},
    {0.308, 0.975, 0.9727, 3.078, 0.797},
    {0.285, 0.927, 0.9754, 3.173, 0.787},
    {0.266, 0.886, 0.9776, 3.258, 0.778},
    {0.249, 0.85, 0.9794, 3.336, 0.77},
    {0.235, 0.817, 0.981, 3.407, 0.762},
    {0.223, 0.789, 0.9823, 3.472, 0.755},
    {0.212, 0.763, 0.9835, 3.532, 0.749},
    {0.203, 0.739, 0.9845, 3.588, 0.743},
    {0.194, 0.718, 0.9854, 3.64, 0.738},
    {0.187, 0.698, 0.9862, 3.689, 0.733},
    {0.18, 0.68, 0.9869, 3.735, 0.729},
    {0.173, 0.663, 0.9876, 3.778, 0.724},
    {0.167, 0.647, 0.9882, 3.819, 0.72},
    {0.162, 0.633, 0.9887, 3.858, 0.716},
    {0.157, 0.619, 0.9892, 3.895, 0.712},
    {0.153, 0.606, 0.9896, 3.931, 0.709},
};

bool KeepsNonPositive(const QCInfo* info) { return (info->flags & kQCKeepNonPositive) != 0; }

// On failure the caller's value stays as it was, so the sums below start from 0 when a cell is
// still missing.
bool CellNumber(Handle cells, int32_t column, int32_t row, double* value) {
  CellRecord cell;
  if (GetCell(cells, &cell, row, column) != kStatusOK || !(cell.flags & kCellNumber)) return false;
  *value = cell.v.number.value;
  return true;
}

bool FiniteNumber(Handle cells, int32_t column, int32_t row, double* value) {
  return CellNumber(cells, column, row, value) && std::isfinite(*value);
}

int32_t LastColumn(Handle cells) {
  int32_t lastRow = 0, lastColumn = 0;
  GetCellTableSize(cells, &lastRow, &lastColumn);
  return lastColumn;
}

// One line of the limit-line rule at column j; the centre line with writeCentre only.
PWStatus ApplyLine(Handle cells, QCInfo* info, int line, double w, double u, int32_t j) {
  LimitLine& l = info->lines[line];
  if (!(l.flags & kLineShown)) return kStatusOK;
  const bool z = KeepsNonPositive(info);
  // A line that is not marked as computed starts from its stored value instead of one derived from
  // w and u.
  double v = l.value;
  if (line == kCentreLine) {
    if (l.flags & kLineComputed) {
      v = w;
      l.value = v;
      l.flags |= kLineCentre;
      if (!z && v <= 0) l.flags &= ~kLineValid;
    }
    return PutDerivedNumber(cells, j, kLineRowFirst + line, v);
  }
  const bool upper = line < kCentreLine;
  if (l.flags & kLineComputed) {
    // u is the distance at a multiple of 3. With w = 10 and u = 3 the multiples 3 and 2 give 13
    // and 12 above, 7 and 8 below.
    v = w + l.multiple * (upper ? u : -u) / 3;
    // Overwritten at each column, so afterwards the record holds the limits of the last column
    // computed.
    l.value = v;
    if (upper) {
      if (!z && v <= 0) l.flags &= ~kLineValid;
    } else if (v <= 0 && !z) {
      l.flags &= ~kLineValid;
    } else {
      l.flags |= kLineValid;
    }
  }
  if (upper) return PutDerivedNumber(cells, j, kLineRowFirst + line, v);
  // A lower limit below zero is drawn just above it: -2 becomes 1e-16. Exactly 0 is left alone and
  // then fails the next test, so it gets no cell. With kQCKeepNonPositive both are written as they
  // are.
  if (!z && v < 0) v = kDrawnFloor;
  if (v > 0 || z) return PutDerivedNumber(cells, j, kLineRowFirst + line, v);
  return kStatusOK;
}

PWStatus ApplyLimits(Handle cells, QCInfo* info, double w, double u, int32_t j, bool withCentre) {
  for (int line : {kUpperControl, kUpperWarning, kCentreLine, kLowerWarning, kLowerControl}) {
    // The variables charts write their centre line separately, over one column more than the
    // limits.
    if (line == kCentreLine && !withCentre) continue;
    if (PWStatus s = ApplyLine(cells, info, line, w, u, j)) return s;
  }
  return kStatusOK;
}

// Series 1 the statistic from row r, then a series per line shown, with their names.
PWStatus WriteControlSeries(DerivedData* pair, const QCInfo* info, int32_t r) {
  const int32_t m = CurrentChart().pointCount;
  if (PWStatus s = PutDerivedRange(pair, int16_t(kDerivedFirstColumn + 1), kRangeAlongRow, m, 1, r)) return s;
  // Shown lines are numbered without gaps, while each keeps the row fixed by its line number: if
  // the first line is hidden, the second becomes series 2 but its row does not change.
  int16_t series = 1;
  for (int line = kUpperControl; line <= kLowerControl; ++line) {
    if (!(info->lines[line].flags & kLineShown)) continue;
    ++series;
    char16_t text[256] = {};
    const int32_t n = GetWinString(kLineNameString + line, text, 255);
    CellRecord cell;
    cell.SetText(text, std::max(n, 0));
    // The name of series k stands in column 0 at row k + 1; CopySeriesName has already put that of
    // series 1 into row 2.
    if (PWStatus s = SetCellGrowing(pair->cells, &cell, series + 1, 0)) return s;
    if (PWStatus s = PutDerivedRange(pair, int16_t(kDerivedFirstColumn + series), kRangeAlongRow, m, 1,
                                     kLineRowFirst + line))
      return s;
  }
  if (PWStatus s = PutDerivedRange(pair, kDerivedNames, kRangeDownColumn, series, 0, 2)) return s;
  return PutSeriesCount(pair->ranges, 1, series);
}

PWStatus CopySeriesName(DerivedData* pair, int16_t series) {
  DataParam names;
  const PWStatus open = OpenDataParam(&names, kDerivedNames, 0);
  if (open && open != kStatusNotFound) return open;
  CellRecord cell;
  PWStatus s = open ? kStatusChartRecordAbsent : ReadDataParamValue(&names, series, &cell);
  if (s == kStatusChartRecordAbsent) {
    cell = CellRecord{};
  } else if (s) {
    return s;
  }
  return SetCellGrowing(pair->cells, &cell, 2, 0);
}

// The category of point j into row 0: an empty one becomes the point number. False when the
// point is to be skipped.
PWStatus CopyCategory(DerivedData* pair, const DataParam* categories, bool open, int32_t j, bool* skip) {
  CellRecord cell;
  const PWStatus s = open ? ReadDataParamValue(categories, j, &cell) : kStatusChartRecordAbsent;
  *skip = false;
  if (s == kStatusChartRecordAbsent) {
    cell = CellRecord{};
  } else if (s) {
    *skip = true;
    return kStatusOK;
  }
  // Point 3 without a category is labelled 3.
  if (!(cell.flags & (kCellNumber | kCellText))) cell.SetNumber(double(j));
  return SetCellGrowing(pair->cells, &cell, 0, j);
}

}  // namespace

const ControlFactors* ControlFactorsFor(int32_t n) {
  return n >= 1 && n <= 25 ? &kFactors[n - 1] : nullptr;
}

void QCInfoDefaults(QCInfo* info) {
  std::memset(info, 0, sizeof *info);
  info->flags = 0x0E00;
  info->second = 0x400;
  for (int line = kUpperControl; line <= kLowerControl; ++line) {
    info->lines[line].flags = 0xF;
    info->lines[line].multiple = (line == kUpperControl || line == kLowerControl) ? 3.0 : 2.0;
  }
}

PWStatus ComputeControlChartStatistics(DerivedData* pair) {
  if (PWStatus s = NewDerivedData(pair)) return s;
  QCInfo info{};
  PWStatus s = GetChartRecord(kControlChartRecordId, 0, 0, &info, kQCInfoSize);
  if (s <= 0) {
    s = kStatusOK;
    const int16_t type = pwbytes::GetI16LE(CurrentChart().record1);
    switch (type) {
      case kXBarType:
      case kSpreadType: s = ComputeVariablesChartLimits(pair, type, &info); break;
      case kDefectiveType: s = ComputeDefectiveChartLimits(pair, type, &info); break;
      case kDefectType: s = ComputeDefectChartLimits(pair, type, &info); break;
      default: break;
    }
    // The record goes back with the computed values and flags. BeginControlLineSeries tests for
    // this same record.
    if (s <= 0) s = SetChartRecord(kControlChartRecordId, 0, 0, &info, kQCInfoSize);
    if (s < 0) s = kStatusOK;
  }
  if (s) DisposeDerivedData(pair);
  return s;
}

// Works in two sweeps over the gathered values: the first gives each subgroup's size and mean, the
// second its spread, which for deviations needs the mean to be final. The averages of these rows
// then give the centre and the limits.
PWStatus ComputeVariablesChartLimits(DerivedData* pair, int16_t type, QCInfo* info) {
  const CurrentChartState& cc = CurrentChart();
  Handle d = pair->cells;
  const bool z = KeepsNonPositive(info);
  if (PWStatus s = CopySeriesName(pair, 1)) return s;
  DataParam categories;
  const PWStatus open = OpenDataParam(&categories, kDerivedCategories, 0);
  if (open && open != kStatusNotFound) return open;
  const int32_t m = cc.pointCount;
  for (int32_t j = 1; j <= m; ++j) {
    bool skip = false;
    if (PWStatus s = CopyCategory(pair, &categories, open == kStatusOK, j, &skip)) return s;
    if (skip) continue;
    for (int32_t row = 1; row <= 3; ++row)
      if (PWStatus s = PutDerivedNumber(d, j, row, 0)) return s;
  }
  if (PWStatus s = PutDerivedRange(pair, kDerivedCategories, kRangeAlongRow, m, 1, 0)) return s;

  // The values of every subgroup, once to sum, once for the spread.
  const auto sweep = [&](auto&& take) -> PWStatus {
    for (int16_t s = 1; s <= cc.seriesCount; ++s) {
      DataParam param;
      if (OpenDataParam(&param, kDerivedFirstColumn, s) != kStatusOK) continue;
      for (int32_t j = 1; j <= m; ++j) {
        CellRecord cell;
        if (ReadDataParamValue(&param, j, &cell) != kStatusOK || !HasFiniteValue(&cell)) continue;
        if (PWStatus e = take(j, cell.v.number.value)) return e;
      }
    }
    return kStatusOK;
  };
  if (PWStatus s = sweep([&](int32_t j, double x) -> PWStatus {
        // Values arrive series by series, so a subgroup's running count and sum live in the table.
        // A point with 4, a blank and 8 ends with size 2 and sum 12, hence mean 6.
        double n = 0, sum = 0;
        CellNumber(d, j, 1, &n);
        CellNumber(d, j, 2, &sum);
        if (PWStatus e = PutDerivedNumber(d, j, 1, n + 1)) return e;
        return PutDerivedNumber(d, j, 2, sum + x);
      }))
    return s;
  if (PWStatus s = TrimCellTable(d)) return s;
  int32_t last = LastColumn(d);
  int32_t nmax = 0;
  for (int32_t j = 1; j <= last; ++j) {
    double n = 0, sum = 0;
    if (!CellNumber(d, j, 1, &n)) continue;
    const int16_t nj = int16_t(n);
    nmax = std::max<int32_t>(nmax, nj);
    if ((nj > 0 || z) && CellNumber(d, j, 2, &sum))
      if (PWStatus s = PutDerivedNumber(d, j, 2, sum / nj)) return s;
  }
  bool ranges = false;
  // The factor table ends at 25, so larger subgroups drop a request for ranges and use deviations.
  if (nmax > 25) {
    info->flags &= ~(kQCRanges | kQCSmallSubgroups);
  } else {
    info->flags |= kQCSmallSubgroups;
  }
  info->flags |= kQCComputed;
  // The default when no flag decides: a largest size of 8 gives ranges and 12 gives deviations.
  // With kQCRanges set, 12 gives ranges too, but 30 still gives deviations.
  if (nmax < 10) ranges = true;
  if (info->flags & kQCRanges) {
    ranges = true;
  } else if (info->flags & kQCDeviations) {
    ranges = false;
  }
  if (PWStatus s = sweep([&](int32_t j, double x) -> PWStatus {
        if (!ranges) {
          double mean = 0, acc = 0;
          CellNumber(d, j, 2, &mean);
          CellNumber(d, j, 3, &acc);
          return PutDerivedNumber(d, j, 3, acc + (x - mean) * (x - mean));
        }
        double low = 0, high = 0;
        // The first value of a subgroup finds rows 4 and 5 empty and becomes both low and high.
        // These rows are scratch here: the lines are written from row 4 on later, so the range has
        // to reach row 3 first.
        const bool seen = CellNumber(d, j, 4, &low) && CellNumber(d, j, 5, &high);
        if (PWStatus e = PutDerivedNumber(d, j, 4, seen ? std::min(low, x) : x)) return e;
        return PutDerivedNumber(d, j, 5, seen ? std::max(high, x) : x);
      }))
    return s;
  if (PWStatus s = TrimCellTable(d)) return s;
  last = LastColumn(d);
  for (int32_t j = 1; j <= last; ++j) {
    double n = 0;
    if (!CellNumber(d, j, 1, &n)) continue;
    const int16_t nj = int16_t(n);
    if (!ranges) {
      double acc = 0;
      // Sample deviation with n - 1: 4 and 8 around 6 give sqrt(8 / 1), about 2.83, where the
      // range would be 4. A single value keeps 0.
      if (nj >= 2 && CellNumber(d, j, 3, &acc))
        if (PWStatus s = PutDerivedNumber(d, j, 3, std::sqrt(acc / (nj - 1)))) return s;
    } else {
      double low = 0, high = 0;
      if (CellNumber(d, j, 4, &low) && CellNumber(d, j, 5, &high))
        if (PWStatus s = PutDerivedNumber(d, j, 3, high - low)) return s;
    }
  }
  // Grand mean and mean spread: with fewer than two subgroups the mean of those there; with
  // none there is no centre and no limit.
  const auto meanOfRow = [&](int32_t row, double* mean) {
    // Each subgroup weighs the same whatever its size: means of 6 from 2 values and 10 from 5
    // values give 8.
    double sum = 0;
    int32_t count = 0;
    for (int32_t j = 1; j <= last; ++j) {
      double n = 0, v = 0;
      if (!CellNumber(d, j, 1, &n) || int16_t(n) <= 0) continue;
      if (FiniteNumber(d, j, row, &v)) {
        sum += v;
        ++count;
      }
    }
    if (count == 0) return false;
    *mean = sum / count;
    return true;
  };
  double grand = 0, spread = 0;
  const bool haveGrand = meanOfRow(2, &grand);
  const bool haveSpread = meanOfRow(3, &spread);
  const double w = type == kXBarType ? grand : spread;
  const bool haveCentre = type == kXBarType ? haveGrand : haveSpread;
  if (haveCentre && haveSpread) {
    for (int32_t j = 1; j <= last + 1; ++j)
      if (PWStatus s = ApplyLine(d, info, kCentreLine, w, 0, j)) return s;
    for (int32_t j = 1; j <= last; ++j) {
      double n = 0;
      if (!FiniteNumber(d, j, 1, &n)) continue;
      const int32_t nj = int16_t(n);
      if (nj <= 0) continue;  // a subgroup without values has no factors
      const ControlFactors* f = ControlFactorsFor(nj);
      double u = 0;
      if (type == kXBarType) {
        // For 5 values and a mean range of 2, u = 0.577 * 2 = 1.154, so a grand mean of 10 has
        // lines with multiple 3 at 11.154 and 8.846. Above 25 values 3 / sqrt(n) replaces a3.
        u = !ranges ? (f ? f->a3 : 3 / std::sqrt(double(nj))) * spread : (f ? f->a2 : 0) * spread;
      } else {
        double l = 0;
        if (!ranges) {
          // l is the negative offset to the lower line. With 5 values and a mean deviation of 2 it
          // is about -2.18, which puts a lower line with multiple 3 at -0.18, drawn as 1e-16
          // unless non-positive limits are kept.
          l = f ? -(3 * std::sqrt(1 - f->c4 * f->c4) / f->c4) * spread : -(3 / std::sqrt(2.0 * nj)) * spread;
        } else {
          l = f ? (-3 * f->d3 / f->d2) * spread : 0;
        }
        u = -l;
      }
      if (PWStatus s = ApplyLimits(d, info, w, u, j, false)) return s;
    }
  }
  return WriteControlSeries(pair, info, type == kXBarType ? 2 : 3);
}

namespace {

// Series 1 holds the sample sizes and series 2 the counts found in them. Rows 1 to 3 receive the
// size, the count and their ratio, the last as a percentage for defectives.
PWStatus AttributeChartLimits(DerivedData* pair, QCInfo* info, bool defective) {
  const CurrentChartState& cc = CurrentChart();
  Handle d = pair->cells;
  if (PWStatus s = CopySeriesName(pair, 2)) return s;
  DataParam categories, sizes, counts;
  const PWStatus open = OpenDataParam(&categories, kDerivedCategories, 0);
  if (open && open != kStatusNotFound) return open;
  if (PWStatus s = OpenDataParam(&sizes, kDerivedFirstColumn, 1)) return s;
  if (PWStatus s = OpenDataParam(&counts, kDerivedFirstColumn, 2)) return s;
  double sumN = 0, sumX = 0, e = 0;
  int32_t m = 0;
  bool equal = true;
  const int32_t points = cc.pointCount;
  for (int32_t j = 1; j <= points; ++j) {
    bool skip = false;
    if (PWStatus s = CopyCategory(pair, &categories, open == kStatusOK, j, &skip)) return s;
    if (skip) continue;
    CellRecord size;
    if (ReadDataParamValue(&sizes, j, &size) != kStatusOK) continue;
    if (size.flags & kCellNumber) {
      if (e != 0 && e != size.v.number.value) equal = false;
      e = size.v.number.value;
    } else {
      // A sample without a size takes the previous one: 50, blank, 60 is read as 50, 50, 60. With
      // no nonzero size before it the computation stops.
      if (e == 0) return kStatusTooFewSampleData;
      size = CellRecord{};
      size.SetNumber(e);
    }
    if (PWStatus s = SetCellGrowing(d, &size, 1, j)) return s;
    CellRecord count;
    // A sample without a count stays out of the totals, but its size is already in row 1, so it
    // can still get limits.
    if (ReadDataParamValue(&counts, j, &count) != kStatusOK || !(count.flags & kCellNumber)) continue;
    ++m;
    sumN += e;
    sumX += count.v.number.value;
    if (PWStatus s = SetCellGrowing(d, &count, 2, j)) return s;
    // A sample of size 0 has no statistic: it would be infinite or NaN.
    if (e != 0)
      if (PWStatus s = PutDerivedNumber(d, j, 3, (defective ? 100 : 1) * count.v.number.value / e)) return s;
  }
  if (PWStatus s = PutDerivedRange(pair, kDerivedCategories, kRangeAlongRow, points, 1, 0)) return s;
  bool whole;  // np or c
  if (equal) {
    info->flags |= kQCEqualSizes;
    whole = true;
  } else {
    info->flags &= ~kQCEqualSizes;
    whole = false;
  }
  // The flags that pick ranges or deviations on the variables charts here force counts or ratios,
  // whether or not the sizes are equal.
  if (info->flags & kQCRanges) {
    whole = true;
  } else if (info->flags & kQCDeviations) {
    whole = false;
  }
  // Without a counted sample there is no centre and no limit.
  if (m > 0 && sumN > 0) {
    double centre = 0, sigma = 0;
    if (defective) {
      // Pooled over the counted samples: 10 samples of 50 with 40 defectives give 0.08, so for
      // counts the centre is 4, sigma is sqrt(0.92 * 4) = 1.92 and the upper line with multiple 3
      // lies at about 9.75.
      const double pBar = sumX / sumN;
      if (whole) {
        centre = sumX / m;
        sigma = std::sqrt((1 - pBar) * centre);
      } else {
        centre = pBar;
        sigma = std::sqrt((1 - pBar) * pBar);
      }
    } else {
      centre = whole ? sumX / m : sumX / sumN;
      sigma = std::sqrt(centre);
    }
    const int32_t last = LastColumn(d);
    for (int32_t j = 1; j <= last; ++j) {
      double w = centre, u = 3 * sigma;
      // Limits on defect counts do not depend on the size and go to every column; the other cases
      // need a positive size.
      if (defective || !whole) {
        double n = 0;
        if (!FiniteNumber(d, j, 1, &n)) continue;
        if (n <= 0) continue;  // a size-0 sample has no limits
        if (!whole) {
          if (defective) {
            w = 100 * centre;
            // Larger samples get narrower limits: around 8 percent the upper line with multiple 3
            // is about 19.5 for n = 50 and 13.8 for n = 200.
            u = 100 * 3 * sigma / std::sqrt(n);
          } else {
            u = 3 * sigma / std::sqrt(n);
          }
        }
      }
      if (PWStatus s = ApplyLimits(d, info, w, u, j, true)) return s;
    }
  }
  return WriteControlSeries(pair, info, whole ? 2 : 3);
}

}  // namespace

PWStatus ComputeDefectiveChartLimits(DerivedData* pair, int16_t, QCInfo* info) {
  // true selects percentages and the binomial spread; the defect chart below passes false for
  // plain ratios and the square root of the centre.
  return AttributeChartLimits(pair, info, true);
}

PWStatus ComputeDefectChartLimits(DerivedData* pair, int16_t, QCInfo* info) {
  return AttributeChartLimits(pair, info, false);
}
