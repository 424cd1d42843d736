/*
 * Builds the text of one data label, piece by piece, in a fixed buffer that stays NUL-terminated.
 * ComposeDataLabel reads the label kind and the number format word from two raw records, decides
 * how many of the three values take part, and chains the appenders through small lambdas. The
 * appenders share the buffer and a running length and stop at the limit, so a long label is cut
 * rather than refused. Chart type, flags, point count and part table are those of the current
 * chart, so the label's chart must be current before a call.
 */
#include "chart/data_label_text.h"

#include <cmath>
#include <cstring>
#include <string>

#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/engine/overlay_state.h"
#include "chart/gathered_data.h"
#include "chart/series_names.h"
#include "chart/types/spider_labels.h"
#include "core/cell_record.h"
#include "core/utilities.h"
#include "core/intl.h"
#include "core/nearly_equal.h"
#include "data/value_text.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "toolbox/pwml.h"

using namespace pwbytes;

namespace {

constexpr int16_t kTypeContourXYZ = 24;
constexpr int16_t kTypeTriangle = 30;
constexpr int16_t kTypeMultiplePie = 38;
constexpr int16_t kTypeSphere = 39;
constexpr int16_t kTypeSpider = 41;
constexpr int16_t kTypePercentTriangle = 42;
constexpr int16_t kTypeCumulative = 68;
constexpr int16_t kTypeCumulativeStacked = 69;
constexpr int16_t kRoles[3] = {0x1000, 0x1300, 0x1600};
constexpr int kPercentFormatKind = 6;
const char16_t kMarkupNormal[] = u"\\=";

}  // namespace

void AppendLabelChar(char16_t* buffer, int32_t* length, char16_t c) {
  // Index kDataLabelChars is kept for the terminator: at length 254 the character goes to 254 and
  // the NUL to 255; at length 255 nothing is written.
  if (*length >= kDataLabelChars) return;
  buffer[(*length)++] = c;
  buffer[*length] = 0;
}

// The NUL is written even for an empty text, so the length passed in must already lie between 0
// and kDataLabelChars.
void AppendLabelText(char16_t* buffer, int32_t* length, const char16_t* text) {
  for (; *text && *length < kDataLabelChars; ++text) buffer[(*length)++] = *text;
  buffer[*length] = 0;
}

char16_t LabelListSeparator() {
  const IntlRecord0* intl = CurrentIntlRecord0();
  if (!intl) return u',';
  const char byte = char(intl->listSep);
  WCHAR wide = 0;
  // The separator is a single byte, read in code page 932. Anything that does not convert to
  // exactly one non-zero character gives the comma.
  if (pwcodepage::MultiByteToWideChar(932, 0, &byte, 1, &wide, 1) != 1 || wide == 0) return u',';
  return wide;
}

void AppendFormattedValue(char16_t* buffer, int32_t* length, double value, uint16_t formatWord,
                          int32_t option) {
  char16_t text[kValueTextChars + 1] = {};
  // The high byte of the word is the format kind. The currency formatter gets only the low byte,
  // the general one the whole word.
  if (IsCurrencyFormatKind(formatWord >> 8))
    FormatCurrency(&value, text, option, formatWord & 0xFF);
  else
    FormatValueText(&value, text, formatWord, option);
  // AppendLabelText runs until a NUL, so the last element is forced to one whatever the formatter
  // left there.
  text[kValueTextChars] = 0;
  AppendLabelText(buffer, length, text);
  AppendLabelText(buffer, length, kMarkupNormal);
}

void AppendPercent(char16_t* buffer, int32_t* length, int32_t point, int16_t series, double value,
                   uint16_t formatWord, int16_t role, double other, double third) {
  const int16_t type = CurrentChart().chartType;
  double whole = 0;
  if (type == kTypeTriangle || type == kTypePercentTriangle) {
    // The sum is signed and includes the value itself: 2, 3 and 5 give the first one 20 percent.
    whole = value + other + third;
  } else if (type != kTypeSpider && (GetFirstSeries() == GetLastSeries() || type == kTypeMultiplePie)) {
    // A lone series, or a multiple pie, is measured against the sum of the series' absolute
    // values. A failed sum leaves 0, which counts as 1 below.
    if (SumAbsoluteValues(role, series, &whole)) whole = 0;
  } else {
    Handle table = GetPartTable();
    const int32_t entries = table ? int32_t(pwml_GetHandleSize(table) / 8) : 0;
    // Entries are 8-byte doubles. A missing table or an index outside it reads as 0, so a bad
    // point or series ends in a whole of 1, not in a read past the handle.
    auto entry = [&](int32_t i) { return i >= 0 && i < entries ? GetF64LE(*table + 8 * i) : 0.0; };
    // The cumulative types index the table by series. The others keep the positive totals in the
    // first pointCount entries and the negative ones after them: with 5 points, point 2 adds
    // entries 1 and 6.
    if (type == kTypeCumulative || type == kTypeCumulativeStacked)
      whole = std::fabs(entry(series));
    else  // the point's positive stack total, then its negative one
      whole = std::fabs(entry(point - 1) + entry(CurrentChart().pointCount + point - 1));
  }
  // A whole of 0 would divide by zero: it counts as 1.
  if (!std::isfinite(whole) || NearlyEqual(whole, 0)) whole = 1;
  // The sign of the value is dropped: -25 in a whole of 100 shows as 25.
  const double share = std::fabs(value) * 100 / whole;
  char16_t text[kValueTextChars + 1] = {};
  // The kind is replaced by the percent kind while the low byte of the value's own format is kept.
  // The share is already multiplied by 100 and the sign is appended separately.
  FormatValueText(&share, text, (kPercentFormatKind << 8) | (formatWord & 0xFF), 0);
  text[kValueTextChars] = 0;
  AppendLabelText(buffer, length, text);
  AppendLabelChar(buffer, length, u'%');
}

PWStatus ReadCategoryForSeries(const DataParam* param, int32_t point, CellRecord* cell,
                               int16_t series) {
  // The point order of the series names the category row.
  DataParam own = *param;
  // The index is changed in a copy, because the caller's parameter is const and may be used for
  // further reads.
  own.index = series;
  return ReadDataParamValue(&own, point, cell);
}

// A spider chart first tries the name made for it and falls back to the category list when there
// is none. When the list cannot be opened or read, the label is left as it was.
void AppendCategoryName(char16_t* buffer, int32_t* length, int32_t point, int16_t series) {
  if (CurrentChart().chartType == kTypeSpider) {
    int32_t count = 0;
    if (Handle names = MakeCategoryName(point, &count)) {
      const Size n = pwml_GetHandleSize(names) / 2;
      std::u16string name;
      for (Size k = 0; k < n; ++k) {
        const char16_t c = char16_t(GetU16LE(*names + 2 * k));
        if (!c) break;
        name += c;
      }
      // The characters are already copied into the string, so the handle can be released before
      // they are appended.
      DisposeHandleChecked(names);
      AppendLabelText(buffer, length, name.c_str());
      return;
    }
  }
  DataParam param;
  if (OpenDataParam(&param, kListCategories, 0)) return;
  CellRecord cell;
  const PWStatus s = (CurrentChartFlagsWord() & kChartFlagCategoryPerSeries)
                         ? ReadCategoryForSeries(&param, point, &cell, series)
                         : ReadDataParamValue(&param, point, &cell);
  if (s) return;
  // Numbers are turned into text in place, which is why the text flag is tested only afterwards. A
  // cell that is still not text adds nothing.
  if (cell.flags & kCellNumber) NumberRecToText(&cell);
  if (!(cell.flags & kCellText)) return;
  char16_t text[kCellTextMax + 1] = {};
  const int32_t n = cell.TextLength();
  std::memcpy(text, cell.v.text, size_t(n) * sizeof(char16_t));
  AppendLabelText(buffer, length, text);
}

void AppendSeriesName(char16_t* buffer, int32_t* length, int16_t series) {
  char16_t name[257] = {};
  GetSeriesName(series, name, 257);
  name[256] = 0;
  AppendLabelText(buffer, length, name);
}

PWStatus ComposeDataLabel(double first, double second, char16_t* buffer, const uint8_t* valueRecord,
                          const uint8_t* labelRecord, int32_t point, int16_t series, double third,
                          int32_t option) {
  if (!buffer) return kStatusBadSize;
  // Cleared before the records are checked, so a missing record gives an empty label with
  // kStatusOK.
  buffer[0] = 0;
  if (!valueRecord || !labelRecord) return kStatusOK;
  int32_t length = 0;
  const int8_t kind = int8_t(labelRecord[kLabelKindAt]);
  const uint16_t word = GetU16LE(valueRecord + kValueFormatAt);
  const int16_t type = CurrentChart().chartType;
  const uint32_t flags = CurrentChartFlagsWord();
  bool m = flags & kChartFlagTwoValues;
  bool t = type == kTypePercentTriangle || (flags & kChartFlagThreeValues);
  int16_t firstRole = kRoles[0];
  if (type == kTypeSphere || type == kTypeContourXYZ) {
    // These two types show one value whatever the chart flags say, and its percentage is summed
    // under the third role instead of the first.
    m = t = false;
    firstRole = kRoles[2];
  }
  const double values[3] = {first, second, third};
  const int16_t roles[3] = {firstRole, kRoles[1], kRoles[2]};
  // The three-value setting wins when both flags are set.
  const int count = t ? 3 : (m ? 2 : 1);
  char16_t* b = buffer;
  int32_t* n = &length;
  auto separator = [&] {
    AppendLabelChar(b, n, LabelListSeparator());
    AppendLabelChar(b, n, u' ');
  };
  auto value = [&](int k) { AppendFormattedValue(b, n, values[k], word, option); };
  auto percent = [&](int k) {
    // The other two values are taken in rotation: for k = 1 they are values[2] and values[0]. A
    // triangle's whole is therefore the same for each of its pieces.
    AppendPercent(b, n, point, series, values[k], word, roles[k], values[(k + 1) % 3],
                  values[(k + 2) % 3]);
  };
  auto valuePercent = [&](int k) {
    value(k);
    AppendLabelText(b, n, u" (");
    percent(k);
    AppendLabelChar(b, n, u')');
  };
  // "(" a S b ... ")" for more than one value, the first piece alone otherwise.
  auto listed = [&](auto piece, int pieces, bool bare) {
    // Only a bare list may lose its parentheses; after a category or series name a single piece
    // keeps them, which sets it apart from the name.
    if (bare && pieces == 1) return piece(0);
    AppendLabelChar(b, n, u'(');
    for (int k = 0; k < pieces; ++k) {
      if (k) separator();
      piece(k);
    }
    AppendLabelChar(b, n, u')');
  };

  switch (kind) {
    case 1:
    case 9:
      listed(value, count, true);
      break;
    case 2:
      listed(percent, count, true);
      break;
    case 3:
      AppendCategoryName(b, n, point, series);
      break;
    case 4:
    case 10:
      listed(valuePercent, count, true);
      break;
    case 5:
      AppendCategoryName(b, n, point, series);
      listed(percent, count, false);
      break;
    case 6:
    case 11:
      AppendCategoryName(b, n, point, series);
      // No space is added when the category gave no text, so the label does not start with a
      // blank.
      if (length > 0) AppendLabelChar(b, n, u' ');
      // These kinds list at most two values, even where the chart has three.
      listed(value, count > 1 ? 2 : 1, false);
      break;
    case 7:
      AppendSeriesName(b, n, series);
      break;
    case 8:
      AppendSeriesName(b, n, series);
      listed(percent, count, false);
      break;
    default:
      break;
  }
  return kStatusOK;
}
