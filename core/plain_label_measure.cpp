/*
 * Splits a label into lines, measures each with a Qt font and writes the result as one packed
 * block: header, one run per line, then the characters. MeasurePlainTextRuns gets its font through
 * TextStyleLogFont, measures the lines before it sizes the handle, and fills the block last. Qt
 * measures in pixels here, so the values are converted as they are written.
 */
#include "core/plain_label_measure.h"

#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/port_links.h"
#include "core/status.h"
#include "core/text_run_list.h"
#include "core/page_scale.h"
#include "core/screen_dpi.h"
#include "core/window_record.h"
#include "core/attribute_blocks.h"
#include "platform/bytes.h"
#include "platform/fonts/fonts.h"

namespace {
struct Line {
  int32_t start = 0;
  int32_t length = 0;
  double width = 0;  // pixels
};

// Stops at 32767, so the count fits the 16-bit field of the run list.
int32_t LabelLength(const char16_t* label) {
  int32_t n = 0;
  while (label[n] && n < 32767) ++n;
  return n;
}
}  // namespace

void TextStyleLogFont(const TextStyle* style, double pixelHeight, LOGFONTW* lf) {
  *lf = LOGFONTW{};
  // A negative height asks for character height, not cell height; 12 points at 96 dpi give -16.
  lf->lfHeight = -LONG(pixelHeight);
  lf->lfWeight = (style->face & 1) ? FW_BOLD : FW_NORMAL;
  lf->lfItalic = (style->face & 2) ? 1 : 0;
  lf->lfUnderline = (style->face & 4) ? 1 : 0;
  const uint8_t charset = uint8_t(uint16_t(style->styleKey) & 0xFF);
  lf->lfCharSet = charset ? charset : DEFAULT_CHARSET;
  char16_t name[kFontNameChars] = {};
  // The loop leaves the last place of lfFaceName zero as the terminator. When no name is found,
  // the face stays empty.
  if (GetFontNameForNumber(style->font, name))
    for (int i = 0; i < LF_FACESIZE - 1 && name[i]; ++i) lf->lfFaceName[i] = name[i];
}

int16_t MeasurePlainTextRuns(const char16_t* label, const TextStyle* style, Handle* out, int32_t) {
  if (!label || !style || !out) return paramErr;
  const int32_t count = LabelLength(label);
  // At least 1, as dpi is a divisor below.
  const double dpi = std::max<int32_t>(GetScreenDpiX(), 1);
  const double size = std::max<int>(style->size, 1);
  LOGFONTW lf;
  TextStyleLogFont(style, size * dpi / 72.0, &lf);
  const QFontMetricsF metrics(pwfonts::QFontForLogFont(lf));
  const QString text = QString::fromUtf16(label, count);

  std::vector<Line> lines;
  // The pass at i == count closes the last line. "A", CR, LF, "B" gives lines at 0 and 3, each of
  // length 1; a label that ends in a break gets an empty last line.
  for (int32_t i = 0, start = 0; i <= count; ++i) {
    if (i < count && text[i] != u'\r' && text[i] != u'\n') continue;
    // An empty label gets no runs, only the header.
    if (count == 0) break;
    Line line{start, i - start, metrics.horizontalAdvance(text.mid(start, i - start))};
    lines.push_back(line);
    if (i + 1 < count && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  const double lineHeight = metrics.height();
  double width = 0;
  for (const Line& line : lines) width = std::max(width, line.width);
  const double height = lineHeight * double(lines.size());

  const int32_t runBytes = int32_t(lines.size()) * kTextRunSize;
  const Size total = kRunListHeaderSize + runBytes + 2 * count;
  if (*out) {
    pwml_SetHandleSize(*out, total);
    if (pwml_MemError() != noErr || pwml_GetHandleSize(*out) != total) return kStatusOutOfMemory;
  } else {
    Handle h = pwml_NewHandleClear(total);
    if (!h) return kStatusOutOfMemory;
    *out = h;
  }

  const GrafPtr port = GetCurrentCanvasPort();
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  const double resolution = w && w->resolution ? w->resolution : 72;
  const double r = resolution / dpi;
  const double toPoints = 72.0 / dpi;
  const int32_t ascent = PixToL(port, int32_t(metrics.ascent() * toPoints));
  const int32_t descent = PixToL(port, int32_t(metrics.descent() * toPoints));
  const int32_t leading = std::max(0, int32_t(metrics.leading() * toPoints));

  // Read only now, since resizing can move the block. A resized handle still holds old bytes,
  // hence the fill.
  char* p = **out;
  std::fill(p, p + total, 0);
  using namespace pwbytes;
  // Scaled to whole units, then shifted to 1/256: 100 pixels at 96 dpi and resolution 72 give
  // 102.5 x 0.75, cut to 76 and stored as 19456.
  PutU32LE(p + kRunListWidth, uint32_t(int32_t((width + 2.5) * r)) << 8);
  PutU32LE(p + kRunListHeight, uint32_t(int32_t((height + 1.5) * r)) << 8);
  PutU32LE(p + kRunListAscent, uint32_t(ascent));
  PutU32LE(p + kRunListDescent, uint32_t(descent));
  PutU16LE(p + kRunListCharCount, uint16_t(count));
  PutU16LE(p + kRunListLineCount, uint16_t(lines.size()));
  PutU32LE(p + kRunListLeading, uint32_t(PixToL(port, leading)) & 0xFFFFu);
  PutU16LE(p + kRunListRunBytes, uint16_t(runBytes));
  for (size_t i = 0; i < lines.size(); ++i) {
    char* run = p + kRunListHeaderSize + int32_t(i) * kTextRunSize;
    run[kRunFlags] = char(i == 0 ? kRunFirst : kRunLineBreak);
    // Starts count from the beginning of the label, so line breaks stay in the stored text but
    // belong to no run.
    PutU16LE(run + kRunStart, uint16_t(lines[i].start));
    PutU16LE(run + kRunLength, uint16_t(lines[i].length));
    PutU16LE(run + kRunLine, uint16_t(i + 1));
    PutU32LE(run + kRunWidth, std::bit_cast<uint32_t>(float(lines[i].width * toPoints)));
    PutU32LE(run + kRunHeight, std::bit_cast<uint32_t>(float(lineHeight * toPoints)));
  }
  char* chars = p + kRunListHeaderSize + runBytes;
  for (int32_t i = 0; i < count; ++i) PutU16LE(chars + 2 * i, uint16_t(label[i]));
  return kStatusOK;
}
