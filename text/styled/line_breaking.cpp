/*
 * Finds where each line of a styled text ends and how wide and high it is, and measures plain
 * blocks of runs without a record. FindLineEnd drives the work: it measures bytes until the width
 * is used up, moves the end back to a word or character break, lays out tabs, turns widths into
 * positions and takes the line's metrics. The steps share the context's list of measured
 * characters, which has a start and count in front and one entry per byte. Their order matters,
 * since tab layout needs single widths and the metrics need the final count.
 */
#include "text/styled/line_breaking.h"

#include <algorithm>
#include <cstring>

#include <QByteArray>
#include <QString>

#include "core/core_vars.h"
#include "core/intl.h"
#include "core/port_links.h"
#include "core/utilities.h"
#include "draw/device_helpers.h"
#include "core/screen_dpi.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "text/fonts/font_table.h"
#include "text/styled/styled_layout.h"

namespace {

constexpr uint8_t kTab = 9, kReturn = 13, kSpace = 32, kHyphen = 45;
constexpr uint8_t kDoubleWidthByte = 129;
constexpr uint8_t kLeftStop = 0, kCentreStop = 1, kRightStop = 2;

// The pointer leads into a movable block, so callers fetch it again at each use instead of keeping
// it.
const StyleRun* RunsOf(const StyledTextRecord& r) {
  return reinterpret_cast<const StyleRun*>(*SlotHandle(r.runs));
}

// The last run that holds text (the closing run excluded).
int32_t LastTextRun(const StyledTextRecord& r) { return std::max(0, r.runCount - 2); }

// Returns a copy; a missing or short format block gives zeros, so no indents, no paragraph space
// and no smallest line height.
TextFormatHeader FormatHeaderOf(const StyledTextRecord& r) {
  TextFormatHeader header{};
  Handle formats = SlotHandle(r.formats);
  if (IsValidHandle(formats) && pwml_GetHandleSize(formats) >= int32_t(sizeof header))
    std::memcpy(&header, *formats, sizeof header);
  return header;
}

const TabStop* TabsOf(const StyledTextRecord& r, int32_t* count) {
  *count = 0;
  Handle formats = SlotHandle(r.formats);
  if (!IsValidHandle(formats)) return nullptr;
  const int32_t size = pwml_GetHandleSize(formats);
  if (size < int32_t(sizeof(TextFormatHeader))) return nullptr;
  const int16_t tabs = reinterpret_cast<const TextFormatHeader*>(*formats)->tabCount;
  // The count is limited to the stops that really fit: a 40-byte block has room for (40 - 24) / 8
  // = 2, whatever its tab count says.
  const int32_t room = (size - int32_t(sizeof(TextFormatHeader))) / int32_t(sizeof(TabStop));
  *count = std::clamp<int32_t>(tabs, 0, room);
  return reinterpret_cast<const TabStop*>(*formats + sizeof(TextFormatHeader));
}

// The window resolution of the port over the screen's, as the numerator and denominator.
void ResolutionRatio(StyledTextContext* c, GrafPtr port, int32_t* numerator, int32_t* denominator) {
  // The resolution of the context's own port is kept after the first request, with 0 meaning not
  // asked yet; another port is asked each time.
  if (port == c->port && !c->portResolution) c->portResolution = PortResolution(port);
  *numerator = port == c->port ? c->portResolution : PortResolution(port);
  *denominator = std::max(1, GetScreenDpiX());
}

int32_t ScaleBy(int32_t value, int32_t numerator, int32_t denominator) {
  // The product is taken in 64 bits, as a 16.16 width times a resolution would overflow 32.
  return int32_t(int64_t(value) * numerator / denominator);
}

bool IsLeadByte(const StyledTextContext* c, uint8_t byte) {
  return c->runIsDoubleByte && pwcodepage::IsDBCSLeadByteEx(c->runCodePage, byte);
}

}  // namespace

// Class 1 allows a break after the byte, class 2 is a tab, which has rules of its own, and class 0
// allows none.
int32_t BreakClass(uint8_t byte) {
  if (byte == kTab) return 2;
  if (byte == kReturn || byte == kSpace || byte == kHyphen) return 1;
  return 0;
}

// The first entry lies behind the header, and entry i belongs to byte MeasuredStart + i. Appending
// may move the block, so the pointer must not be kept across it.
MeasuredChar* MeasuredChars(StyledTextContext* context) {
  Handle h = context->characters.handle;
  return reinterpret_cast<MeasuredChar*>(*h + context->characters.head + kMeasuredHeaderBytes);
}

int32_t MeasuredStart(const StyledTextContext* context) {
  Handle h = context->characters.handle;
  // A list too short for its header counts as empty, with start and count 0.
  if (!h || context->characters.used - context->characters.head < kMeasuredHeaderBytes) return 0;
  return pwbytes::GetI32LE(*h + context->characters.head);
}

int32_t MeasuredCount(const StyledTextContext* context) {
  Handle h = context->characters.handle;
  if (!h || context->characters.used - context->characters.head < kMeasuredHeaderBytes) return 0;
  return pwbytes::GetI32LE(*h + context->characters.head + 4);
}

namespace {
// The header must already be in the list; the count is its second 32-bit word.
void SetMeasuredCount(StyledTextContext* c, int32_t count) {
  pwbytes::PutU32LE(*c->characters.handle + c->characters.head + 4, uint32_t(count));
}
}  // namespace

namespace {
// A width-table value (16.16 pixels, at the port's resolution) in page units at the run's scale.
int32_t ScaledTableWidth(const StyledTextContext* context, int32_t w) {
  // The result has 8 fraction bits. A width of 10 pixels, 0xA0000, gives 2560 at scale 1.0 and
  // 5120 at 2.0; at 1.5 it goes through the multiplication and gives 3840. The two shifts are
  // shortcuts for the commonest scales' arithmetic.
  switch (context->fontScale) {
    case 0x10000: return w >> 8;
    case 0x20000: return w >> 7;
    default: return pwml_FixMul(w, context->fontScale) >> 8;
  }
}
}  // namespace

int32_t CharWidth(const StyledTextContext* context, uint8_t byte, bool asDoubleByte) {
  if (!context->widths) return 0;
  const auto width = [context](uint8_t b) {
    return ScaledTableWidth(context, int32_t(pwbytes::GetU32LE(context->widths + 4 * b)));
  };
  // A double-byte character counts as twice the table's entry for byte 129, whatever its own bytes
  // are. The table has one 32-bit value per byte value.
  return asDoubleByte ? 2 * width(kDoubleWidthByte) : width(byte);
}

// Answers -1 when there is no device or font or the measurement fails, so that callers can tell
// this from a width of 0 and fall back on the table.
int32_t DrawnCharWidth(StyledTextContext* context, const char16_t* text, int32_t count) {
  GrafPtr port = context->port;
  bool fromGetDC = false;
  const HDC dc = port ? GetPortDrawDC(port, &fromGetDC) : HDC(0);
  if (!dc) return -1;
  int32_t width = -1;
  if (const HFONT font = HFONT(uintptr_t(pwml_GetPortHFONT(port)))) {
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    if (GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(text), count, &extent)) {
      // As the width table holds it: pixels at the port's resolution over the screen's.
      int32_t numerator, denominator;
      ResolutionRatio(context, port, &numerator, &denominator);
      width = ScaledTableWidth(context, ScaleBy(extent.cx << 16, numerator, denominator));
    }
    // The old object goes back first, because GDI does not delete a font that is still selected.
    SelectObject(dc, old);
    DeleteObject(font);
  }
  if (fromGetDC) ReleasePortDrawDC(port, dc);
  return width;
}

int32_t DoubleByteWidth(StyledTextContext* context, const uint8_t* bytes) {
  GrafPtr port = context->port;
  bool fromGetDC = false;
  const HDC dc = port ? GetPortDrawDC(port, &fromGetDC) : HDC(0);
  if (!dc) return CharWidth(context, 0, true);
  // The table's width stands unless the device gives a better one, so each failure below ends with
  // a usable value.
  int32_t width = CharWidth(context, 0, true);
  LOGFONTW lf{};
  if (const HFONT portFont = HFONT(uintptr_t(pwml_GetPortHFONT(port)))) {
    GetObjectW(portFont, sizeof lf, &lf);
    DeleteObject(portFont);
    // The port's font is made again with the run's charset, so that the two bytes are read as one
    // character of that code page.
    lf.lfCharSet = uint8_t(context->run.charset & 0xFF);
    if (const HFONT font = pwfonts::CreateFontIndirectW(&lf)) {
      const HGDIOBJ old = SelectObject(dc, font);
      SIZE extent{};
      INT fit = 0;
      // A limit of 0 does not shorten the extent, which covers the whole pair. At 96 dpi a
      // 16-pixel character gives 16 * 256 * 72 / 96 = 3072, that is 12 points with 8 fraction
      // bits.
      if (GetTextExtentExPointA(dc, reinterpret_cast<const char*>(bytes), 2, 0, &fit, nullptr, &extent))
        width = int32_t(int64_t(extent.cx) * 256 * 72 / std::max(1, GetScreenDpiX()));
      SelectObject(dc, old);
      DeleteObject(font);
    }
  }
  if (fromGetDC) ReleasePortDrawDC(port, dc);
  return width;
}

// Adds a whole pixel count times 256, in steps of the height: 16 gives 256, 17 gives 512, 59 gives
// 1792 and 60 gives 2048.
int32_t ExtraLeadingForHeight(int32_t pixels) {
  if (pixels <= 16) return 256;
  if (pixels < 60) return (pixels / 8) * 256;
  return (pixels / 8) * 256 + 256;
}

int32_t DBCSExtraLeading(const StyledTextContext* context, int32_t value) {
  // A font with leading of its own gets nothing more. Ascent and descent are 16.16 values, hence
  // the shift to whole pixels.
  if (!IsDBCSCodePage() || context->fontInfo.leading != 0) return value;
  const int32_t pixels = (context->fontInfo.ascent + context->fontInfo.descent) >> 16;
  return value + ExtraLeadingForHeight(pixels);
}

namespace {
// The width of a system double-byte character in a single-byte run: the face that draws it gives
// the width, the width table only when there is no device to ask.
int32_t SingleRunPairWidth(StyledTextContext* c, const uint8_t* bytes, UINT systemPage) {
  const QString drawn = pwcodepage::ToUnicode(systemPage, QByteArrayView(reinterpret_cast<const char*>(bytes), 2));
  const int32_t width =
      DrawnCharWidth(c, reinterpret_cast<const char16_t*>(drawn.utf16()), int32_t(drawn.size()));
  return width >= 0 ? width : CharWidth(c, bytes[0], true);
}
}  // namespace

// Takes bytes from start while they fit and returns the position after the last one taken. The
// break rules are not applied here. On return runIndex and the selected font belong to the last
// run reached, which may lie beyond the run where the line finally ends.
int32_t MeasureLine(StyledTextContext* context, int32_t start, int32_t* runIndex, int32_t maxWidth) {
  StyledTextContext* c = context;
  const StyledTextRecord& r = c->record;
  ResetFillHandle(&c->characters);
  // The count starts at 0 and is filled in at the end, so a start beyond the text leaves a valid,
  // empty list.
  const int32_t header[2] = {start, 0};
  AppendFillHandle(&c->characters, header, sizeof header);
  if (start >= r.textLength) return r.textLength;
  const uint8_t* text = c->textPtr;
  const bool levelMode = (r.flags & kStyledLevelMode) != 0;
  // The closing space takes no width in a single-byte run, and it cannot serve as the second byte
  // of a system pair.
  const int32_t trailingSpace = r.textLength - 1;
  const int32_t lastRun = LastTextRun(r);
  int32_t pos = start;
  int32_t sum = 0;
  bool afterLead = false;
  // A single-byte run may hold the system code page's double-byte characters: the pair is
  // measured as one character on its lead byte and never parted by the line's end.
  const UINT systemPage = pwcodepage::GetACP();
  bool pairTrail = false;
  while (pos < r.textLength) {
    // At a run's end the next run is selected.
    int32_t n = *runIndex;
    while (n < lastRun && RunsOf(r)[n + 1].start <= pos) ++n;
    if (n != *runIndex) {
      *runIndex = n;
      SelectRunFont(c, n);
      afterLead = false;
    }
    const uint8_t byte = text[pos];
    int32_t width;
    bool lead = false, systemLead = false;
    if (byte == kReturn) {
      width = 0;
    } else if (c->runIsDoubleByte) {
      if (afterLead) {
        width = 0;
      } else if (IsLeadByte(c, byte) && pos + 1 < r.textLength) {
        lead = true;
        width = DoubleByteWidth(c, text + pos);
      } else {
        width = CharWidth(c, byte, false);
      }
    } else if (pairTrail) {
      width = 0;
    } else if (pos + 1 < trailingSpace && pwcodepage::IsDBCSLeadByteEx(systemPage, byte)) {
      width = SingleRunPairWidth(c, text + pos, systemPage);
      systemLead = true;
    } else {
      width = pos == trailingSpace ? 0 : CharWidth(c, byte, false);
    }
    const bool first = pos == start;
    // The first byte is taken even if it is too wide, so a line is not left empty. A system pair
    // is tested whole on its lead byte and its trail byte then follows freely. In a double-byte
    // run the lead is taken regardless, but its trail byte is refused once the width is used up,
    // which leaves a lone lead for DBCSBreak to settle.
    if (!(sum + width < maxWidth || first || lead || pairTrail)) break;
    // The descent field receives the full run height, not the part below the baseline; LineMetrics
    // builds the line height from it.
    MeasuredChar entry{width, c->runAscent, c->runHeight, 0};
    const int32_t shift = c->run.baselineShift;
    // Raised text needs room above, so both the ascent and the height grow; lowered text needs
    // room below, which is added through extra.
    if (shift > 0) {
      entry.ascent += shift;
      entry.descent += shift;
    } else if (shift < 0) {
      entry.extra += -shift;
    }
    if (c->run.shadowOn) {
      // A shadow works the same way: downward it adds to extra, upward to ascent and height. Its
      // offset is in whole units, hence the factor 256.
      if (c->run.shadowDy > 0) {
        entry.extra += c->run.shadowDy * 256;
      } else if (c->run.shadowDy < 0) {
        entry.ascent += -c->run.shadowDy * 256;
        entry.descent += -c->run.shadowDy * 256;
      }
    }
    if (levelMode) entry.extra += 256;
    // The closing space must not make a line higher, but when it is alone on the line its run's
    // metrics are kept.
    if (pos == trailingSpace && !first) entry.ascent = entry.descent = 0;
    // A failed append ends the line before pos moves on, so the count still matches the entries.
    if (AppendFillHandle(&c->characters, &entry, sizeof entry) != 0) break;
    sum += width;
    afterLead = lead;
    pairTrail = systemLead;
    ++pos;
    if (byte == kReturn) break;
  }
  c->widestLine = std::max(c->widestLine, sum);
  SetMeasuredCount(c, pos - start);
  return pos;
}

int32_t WordBreak(StyledTextContext* context) {
  const int32_t start = MeasuredStart(context);
  const int32_t end = start + MeasuredCount(context);
  const uint8_t* text = context->textPtr;
  // Searches backward for the last break. In "one two" measured up to 6, the space at 3 makes the
  // next line begin at 4. Without a break the measured end stands, and the word is cut there.
  for (int32_t i = end - 1; i >= start; --i) {
    const int32_t kind = BreakClass(text[i]);
    if (kind == 1) return i + 1;
    // A tab that follows a space, hyphen or return moves to the next line; after any other byte,
    // or at the line's start, it stops the search and the measured end is kept.
    if (kind == 2) return (i > start && BreakClass(text[i - 1]) == 1) ? i : end;
  }
  return end;
}

// Scans forward, because a trail byte can have the same value as a lead or break byte and is
// recognised only by following the pairs from the line's start. A line may end after any complete
// pair as well as after the usual break bytes.
int32_t DBCSBreak(StyledTextContext* context, int32_t start, int32_t runIndex) {
  StyledTextContext* c = context;
  const StyledTextRecord& r = c->record;
  const int32_t end = start + MeasuredCount(c);
  const uint8_t* text = c->textPtr;
  const int32_t lastRun = LastTextRun(r);
  int32_t run = runIndex;
  int32_t lastBreak = -1;
  bool splitLead = false;
  for (int32_t i = start; i < end && i < r.textLength;) {
    while (run < lastRun && RunsOf(r)[run + 1].start <= i) ++run;
    // Charset and code page are taken from the run itself, so the scan can cross runs without
    // changing the selected font.
    const int16_t charset = RunsOf(r)[run].charset;
    const bool doubleByte = IsDBCSCharset(charset);
    const UINT codePage = pwfonts::CodePageOfCharset(uint8_t(charset));
    const uint8_t byte = text[i];
    if (doubleByte && pwcodepage::IsDBCSLeadByteEx(codePage, byte) && i + 1 < r.textLength) {
      if (i + 1 >= end) {
        splitLead = true;
        break;
      }
      // With pairs at 0 and 2, a lone lead at 4 and a measured end of 5, the last break is 4 and
      // the lead goes to the next line.
      lastBreak = i + 2;
      i += 2;
    } else {
      if (BreakClass(byte) != 0) lastBreak = i + 1;
      ++i;
    }
  }
  if (lastBreak > start) return lastBreak;
  if (!splitLead) return end;
  // A lead byte whose trail byte was not taken waits for the next line, unless it is all the
  // line holds.
  return end - 1 > start ? end - 1 : std::min(start + 2, r.textLength);
}

// Cuts the line into the pieces tab layout works with: a tab alone, or text up to a tab or through
// a break byte. "ab cd" followed by a tab gives 3, 2 and 1. The result is 0 only at the end, so a
// loop adding it moves forward.
int32_t SegmentLength(const uint8_t* bytes, int32_t pos, int32_t end) {
  if (pos >= end) return 0;
  if (bytes[pos] == kTab) return 1;
  for (int32_t i = pos; i < end; ++i) {
    if (bytes[i] == kTab) return i - pos;
    if (BreakClass(bytes[i]) == 1) return i - pos + 1;
  }
  return end - pos;
}

// The index counts from the line's start. Valid only before AccumulatePositions, after which the
// entries hold positions instead of widths.
int32_t SumWidths(StyledTextContext* context, int32_t index, int32_t count) {
  const MeasuredChar* chars = MeasuredChars(context);
  int32_t sum = 0;
  for (int32_t i = index; i < index + count; ++i) sum += chars[i].width;
  return sum;
}

// Without a decimal point the whole count is returned, so a decimal stop then acts on the segment
// like a right stop.
int32_t DecimalOffset(const uint8_t* bytes, int32_t count) {
  const IntlRecord0* intl = CurrentIntlRecord0();
  const uint8_t decimal = intl ? intl->decimalPt : uint8_t('.');
  for (int32_t i = 0; i < count; ++i)
    if (bytes[i] == decimal) return i;
  return count;
}

// Gives each tab of the line its width and returns the end, or the start of the first piece that
// no longer fits. Left stops are settled at once; for the others the tab first reaches to its stop
// and then gives up width to the text that follows it.
int32_t TabLayout(StyledTextContext* context, int32_t end, int32_t maxWidth) {
  StyledTextContext* c = context;
  const StyledTextRecord& r = c->record;
  const uint8_t* text = c->textPtr;
  const int32_t start = MeasuredStart(c);
  const TextFormatHeader header = FormatHeaderOf(r);
  // Stop positions count from the margin and sum from the line's first character; x is the
  // distance between them. The first indent applies only at the start of the text or after a
  // return.
  int32_t x = header.leftIndent;
  if (start == 0 || text[start - 1] == kReturn) x += header.firstIndent;
  int32_t tabCount = 0;
  TabsOf(r, &tabCount);
  // The closing space is left out, so it cannot push a line over the width.
  const int32_t spanEnd = std::min(end, r.textLength - 1);
  int32_t stop = 0;      // the current stop
  int32_t pending = -1;  // entry of a tab whose stop is not done yet
  uint8_t pendingKind = kLeftStop;
  int32_t sum = 0;
  for (int32_t p = start; p < spanEnd;) {
    const int32_t length = SegmentLength(text, p, spanEnd);
    const int32_t index = p - start;
    if (text[p] == kTab) {
      // A new tab ends the text that belonged to the centre or right stop before it, so that stop
      // is used up.
      if (pending >= 0) {
        pending = -1;
        ++stop;
      }
      int32_t width;
      // The stops are read again at each tab: nothing above allocates, but the reads stay short.
      const TabStop* tabs = TabsOf(r, &tabCount);
      while (stop < tabCount && sum >= tabs[stop].position - x) ++stop;
      if (stop < tabCount) {
        width = tabs[stop].position - x - sum;
        if (tabs[stop].kind == kLeftStop) {
          ++stop;
        } else {
          pending = index;
          pendingKind = tabs[stop].kind;
        }
      } else {
        // Past the last stop, tabs go to the next multiple of the interval beyond the current
        // place: 2.5 intervals go to 3, and exactly 2 also go to 3. Negative places are rounded
        // toward zero, and a place already on a multiple moves one interval further.
        const int32_t at = x + sum;
        const int32_t next = (at >= 0 ? at / kDefaultTabInterval + 1 : -((-at) / kDefaultTabInterval)) *
                             kDefaultTabInterval;
        width = (next > at ? next : next + kDefaultTabInterval) - at;
      }
      if (sum + width > maxWidth) return p;
      MeasuredChars(c)[index].width = width;
      sum += width;
    } else if (pending >= 0) {
      // For a right stop at 1000 and a sum of 400, the tab begins at 600. A segment of 250 takes
      // 250, leaving a tab of 350 and the sum at 1000. One of 450 then uses up the tab, and the
      // sum rises by 450 - 350 to 1100. A centre stop gives up only half of each segment, a
      // decimal stop the part before the point.
      const int32_t segment = SumWidths(c, index, length);
      const int32_t old = MeasuredChars(c)[pending].width;
      int32_t take;
      if (pendingKind == kCentreStop)
        take = segment / 2;
      else if (pendingKind == kRightStop)
        take = segment;
      else
        take = SumWidths(c, index, DecimalOffset(text + p, length));
      int32_t tab = old - take;
      int32_t advance;
      if (tab >= 0) {
        advance = segment - take;
      } else {
        tab = 0;
        // A centre stop advances by half the segment less the old tab width, as the rule stands.
        advance = pendingKind == kCentreStop ? take - old : segment - old;
      }
      // Tested before the tab is narrowed, so a segment that does not fit leaves the tab as it
      // was.
      if (sum + advance > maxWidth) return p;
      MeasuredChars(c)[pending].width = tab;
      sum += advance;
      // A decimal stop is done after one segment; centre and right stops go on taking text until
      // the next tab.
      if (pendingKind != kCentreStop && pendingKind != kRightStop) {
        pending = -1;
        ++stop;
      }
    } else {
      const int32_t segment = SumWidths(c, index, length);
      if (sum + segment > maxWidth) return p;
      sum += segment;
    }
    p += length;
  }
  return end;
}

// Replaces each width by the character's right edge and cuts the list off at the line's end:
// widths 5, 3 and 4 become 5, 8 and 12. It must run once per line, after all that reads widths.
void AccumulatePositions(StyledTextContext* context, int32_t end) {
  const int32_t count = std::clamp(end - MeasuredStart(context), 0, MeasuredCount(context));
  MeasuredChar* chars = MeasuredChars(context);
  int32_t x = 0;
  for (int32_t i = 0; i < count; ++i) {
    x += chars[i].width;
    chars[i].width = x;
  }
  SetMeasuredCount(context, count);
}

void LineMetrics(StyledTextContext* context, int32_t end) {
  StyledTextContext* c = context;
  // Without any port the line is measured as on a port without a window, rather than keeping
  // the metrics of the line before.
  GrafPtr port = c->port ? c->port : GetCurrentCanvasPort();
  const int32_t start = MeasuredStart(c);
  const int32_t count = std::clamp(end - start, 0, MeasuredCount(c));
  const MeasuredChar* chars = MeasuredChars(c);
  int32_t ascent = 0, descent = 0, extra = 0;
  // The largest height and the largest extra are found separately and then added, so they may come
  // from different characters.
  for (int32_t i = 0; i < count; ++i) {
    ascent = std::max(ascent, chars[i].ascent);
    descent = std::max(descent, chars[i].descent);
    extra = std::max(extra, chars[i].extra);
  }
  int32_t height = descent + extra;
  const TextFormatHeader header = FormatHeaderOf(c->record);
  int32_t numerator, denominator;
  ResolutionRatio(c, port, &numerator, &denominator);
  const int32_t minimum = ScaleBy(header.defaultLineHeight, numerator, denominator);
  c->lineExtraLeading = 0;
  // The missing part of the smallest height is kept apart as leading: a height of 3256 with a
  // minimum of 4096 gives a leading of 840.
  if (height < minimum) {
    c->lineExtraLeading = minimum - height;
    height = minimum;
  }
  c->baselineAdjust = c->lineExtraLeading;
  // Added after the minimum is applied, so the space after a paragraph is not swallowed by it.
  if (count > 0 && c->textPtr[start + count - 1] == kReturn) height += header.paragraphSpace;
  c->lineAscent = ascent;
  c->lineHeight = height;
}

int32_t FindLineEnd(StyledTextContext* context, int32_t start, int32_t* runIndex, int32_t maxWidth) {
  StyledTextContext* c = context;
  const StyledTextRecord& r = c->record;
  // The given run index is only moved forward, so it must not lie beyond the run at start.
  int32_t startRun = std::clamp(*runIndex, 0, LastTextRun(r));
  while (startRun < LastTextRun(r) && RunsOf(r)[startRun + 1].start <= start) ++startRun;
  *runIndex = startRun;
  SelectRunFont(c, startRun);
  // The run at the line's start decides which break rule holds for the whole line, even if later
  // runs differ.
  const bool doubleByte = c->runIsDoubleByte;
  int32_t end = MeasureLine(c, start, runIndex, maxWidth);
  // A line that reached the end of the text needs no break. One that ended with a return passes
  // through unchanged, because both break rules allow a break right after it.
  if (end < r.textLength) {
    if (doubleByte) {
      end = DBCSBreak(c, start, startRun);
      // Measuring may have gone on into later runs, so the first run's font is selected again.
      SelectRunFont(c, startRun);
    } else {
      end = WordBreak(c);
    }
  }
  const uint8_t* text = c->textPtr;
  if (std::find(text + start, text + std::max(start, end), kTab) != text + std::max(start, end))
    end = TabLayout(c, end, maxWidth);
  // Each line takes at least one byte, even if tab layout refused its first piece; otherwise a
  // caller going from line to line would not advance.
  if (end <= start && start < r.textLength) end = start + 1;
  AccumulatePositions(c, end);
  LineMetrics(c, end);
  // The run index follows the line to the run in force at its end.
  int32_t n = startRun;
  while (n < LastTextRun(r) && RunsOf(r)[n + 1].start < end) ++n;
  *runIndex = n;
  // On lines after the first of the text, the extra leading of double-byte fonts comes on top. It
  // raises ascent and height alike, and depends on the font information of the line's first run.
  if (start != 0 && doubleByte) {
    SelectRunFont(c, startRun);
    const int32_t extra = DBCSExtraLeading(c, 0);
    c->lineAscent += extra;
    c->lineHeight += extra;
  }
  return end;
}

// Measures text that has no record, breaking between characters instead of words. The sizes are
// cleared first, so they stay 0 when the block is empty or no context is to be had.
void MeasureTextBlock(GrafPtr port, TextBlock* block) {
  if (!block) return;
  block->width = block->height = 0;
  if (!block->text || block->length <= 0 || !block->runs || block->runCount <= 0) return;
  StyledTextContext* c = AcquireTextContext();
  if (!c) return;
  GrafPtr previous = nullptr;
  c->port = port ? port : GetCurrentCanvasPort();
  c->portResolution = PortResolution(c->port);
  if (c->port) pwml_GetPort(&previous);
  if (c->port && c->port != previous) pwml_MacSetPort(c->port);
  const bool busy = SetCoreFontBusy(true);
  const int32_t wrap = block->wrapWidth > 0 ? block->wrapWidth : kNoWrapWidth;
  int32_t lineWidth = 0, lineHeight = 0, recorded = 0, total = 0;
  bool lineEmpty = true;
  const auto endLine = [&] {
    // The recorded width has 256 added, so a later line counts only when it is wider than that:
    // after 1000 has been recorded as 1256, a line of 1200 changes nothing and one of 1300 gives
    // 1556.
    if (lineWidth > recorded) recorded = lineWidth + 256;
    total += lineHeight;
    lineWidth = lineHeight = 0;
    lineEmpty = true;
  };
  for (int32_t n = 0; n < block->runCount; ++n) {
    const StyleRun& run = block->runs[n];
    // Both ends are held within the text, and a next run that starts too early gives an empty
    // piece. No closing run is needed, since the last run reaches to the end.
    const int32_t from = std::clamp(run.start, 0, block->length);
    const int32_t to = n + 1 < block->runCount ? std::clamp(block->runs[n + 1].start, from, block->length)
                                               : block->length;
    SelectStyleRun(c, run);
    // A single-byte run's text is in the system code page, whose double-byte characters it
    // measures as two of its own.
    const UINT systemPage = pwcodepage::GetACP();
    const UINT page = c->runIsDoubleByte ? c->runCodePage : systemPage;
    const QByteArray bytes =
        pwcodepage::FromUnicode(page, QString::fromUtf16(block->text + from, to - from));
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      if (b[i] == kReturn) {
        // An empty line still gets its run's height.
        lineHeight = std::max(lineHeight, c->runHeight);
        endLine();
        continue;
      }
      int32_t width;
      int step = 1;
      if (c->runIsDoubleByte && pwcodepage::IsDBCSLeadByteEx(c->runCodePage, b[i]) && i + 1 < bytes.size()) {
        width = DoubleByteWidth(c, b + i);
        step = 2;
      } else if (!c->runIsDoubleByte && pwcodepage::IsDBCSLeadByteEx(systemPage, b[i]) &&
                 i + 1 < bytes.size()) {
        // The run's face may have no such character: the face that draws it in its place gives
        // the width, and the width table only when there is no device to ask.
        const QString drawn = pwcodepage::ToUnicode(systemPage, QByteArrayView(bytes.constData() + i, 2));
        width = DrawnCharWidth(c, reinterpret_cast<const char16_t*>(drawn.utf16()), int32_t(drawn.size()));
        if (width < 0) width = CharWidth(c, b[i], true);
        step = 2;
      } else {
        width = CharWidth(c, b[i], false);
      }
      // The first character of a line stays on it however wide it is. Pairs are measured as one
      // step, so a wrap does not part them.
      if (!lineEmpty && lineWidth + width >= wrap) endLine();
      lineWidth += width;
      lineHeight = std::max(lineHeight, c->runHeight);
      lineEmpty = false;
      i += step - 1;
    }
  }
  // Closes a last line without a return. After a final return the line is empty with height 0, so
  // nothing more is added.
  if (!lineEmpty || lineHeight > 0) endLine();
  block->width = recorded;
  block->height = total;
  // The busy state and the port go back to what they were before the context is released, as
  // c->port is still read here.
  SetCoreFontBusy(busy);
  if (previous && previous != c->port) pwml_MacSetPort(previous);
  ReleaseTextContext(c);
}
