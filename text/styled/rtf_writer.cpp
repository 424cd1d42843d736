/*
 * Turns a styled text record into RTF. The record is copied into plain vectors, its runs are
 * paired into spans of bytes, and the header and the body are both written from that one list of
 * spans. The two must agree: a span's font number is its run index, and its colour number is the
 * count of colour entries the header has written up to it. The wording of the tables comes from
 * string templates, loaded before anything else, so a missing one stops the work while the output
 * is still empty.
 */
#include "text/styled/rtf_writer.h"

#include <QString>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

#include "core/font_services.h"
#include "platform/codepage/codepage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/text.h"
#include "platform/locale/locale.h"
#include "platform/resources/string_table.h"
#include "platform/richedit/rtf_writer.h"
#include "text/formats/code_page_guess.h"
#include "text/styled/styled_text.h"

namespace {

constexpr int32_t kFontTableTemplate = 3640;
constexpr int32_t kFontEntryTemplate = 3644;
constexpr int32_t kHeaderTemplate = 3645;
constexpr int32_t kColorTableTemplate = 3648;
constexpr int32_t kColorEntryTemplate = 3652;
constexpr int32_t kBodyStartTemplate = 3656;
constexpr int32_t kFontReferenceTemplate = 3660;
constexpr WORD kEnglishLanguage = 0x409;

// What BuildRTF reads of a record, copied out of its blocks first.
struct RecordCopy {
  uint16_t flags = 0;
  std::vector<uint8_t> text;
  std::vector<StyleRun> runs;
};

// One run of a pair that is written: its bytes and its style.
struct PairRun {
  int32_t index;
  int32_t start;
  int32_t length;
  bool last;  // of the last pair
};

// Lengths are cut to what the handles really hold, so a record that claims 100 bytes over a
// 60-byte block yields 60. A nil record, an empty block or a count of 0 leaves its vector empty,
// and PairRuns then finds no pairs.
RecordCopy CopyRecord(Handle record) {
  RecordCopy copy;
  if (!record || !*record) return copy;
  const StyledTextRecord& r = *RecordOf(record);
  copy.flags = r.flags;
  const Handle text = SlotHandle(r.text);
  const int32_t length = r.textLength;
  const int16_t runCount = r.runCount;
  const Handle runs = SlotHandle(r.runs);
  if (text && *text && length > 0) {
    const int32_t n = std::min<int32_t>(length, pwml_GetHandleSize(text));
    copy.text.assign(reinterpret_cast<const uint8_t*>(*text), reinterpret_cast<const uint8_t*>(*text) + n);
  }
  if (runs && *runs && runCount > 0) {
    const int32_t n = std::min<int32_t>(runCount, pwml_GetHandleSize(runs) / int32_t(sizeof(StyleRun)));
    const auto* first = reinterpret_cast<const StyleRun*>(*runs);
    copy.runs.assign(first, first + n);
  }
  return copy;
}

// Runs in pairs: run i spans to the start of run i + 1; empty ones are skipped, and the sum of
// the lengths is cut at the text's length.
std::vector<PairRun> PairRuns(const RecordCopy& r) {
  std::vector<PairRun> out;
  const int32_t textLength = int32_t(r.text.size());
  int64_t sum = 0;
  // The last run only marks where the one before it ends, so n runs give n - 1 pairs; with no runs
  // the count is -1 and the loop does not start.
  const int32_t pairs = int32_t(r.runs.size()) - 1;
  for (int32_t i = 0; i < pairs; ++i) {
    const int32_t start = r.runs[size_t(i)].start;
    int64_t length = int64_t(r.runs[size_t(i) + 1].start) - start;
    if (length <= 0 || start < 0 || start >= textLength) continue;
    // The cut works on the running sum. With 10 bytes of text and runs starting at 0, 4 and 15,
    // the lengths are 4 and 11, the sum reaches 15, and the second pair loses 5 and keeps 6.
    sum += length;
    if (sum > textLength) length -= sum - textLength;
    if (length <= 0) continue;
    // The mark goes by run position: when the last pair was skipped as empty, no written run
    // carries it.
    out.push_back({i, start, int32_t(length), i == pairs - 1});
  }
  return out;
}

std::optional<QByteArray> Template(int32_t id) {
  const std::optional<QString> text = pwresources::LoadStringResource(id);
  if (!text) return std::nullopt;
  return text->toLatin1();
}

// The template with each "%d" or "%s" replaced by the next argument.
QByteArray Fill(const QByteArray& format, std::initializer_list<QByteArray> args) {
  QByteArray out;
  auto arg = args.begin();
  for (qsizetype i = 0; i < format.size(); ++i) {
    // A placeholder with no argument left vanishes from the output, and surplus arguments are
    // ignored. Any other percent sign is copied as it is.
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 'd' || format[i + 1] == 's')) {
      if (arg != args.end()) out += *arg++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

QByteArray Num(int64_t v) { return QByteArray::number(qlonglong(v)); }

struct Templates {
  QByteArray fontTable, fontEntry, header, colorTable, colorEntry, bodyStart, fontReference;
  bool ok = false;
};

Templates LoadTemplates() {
  Templates t;
  const auto a = Template(kFontTableTemplate), b = Template(kFontEntryTemplate), c = Template(kHeaderTemplate),
             d = Template(kColorTableTemplate), e = Template(kColorEntryTemplate),
             f = Template(kBodyStartTemplate), g = Template(kFontReferenceTemplate);
  if (!a || !b || !c || !d || !e || !f || !g) return t;
  t = {*a, *b, *c, *d, *e, *f, *g, true};
  return t;
}

bool HasColors(const RTFColorTable* colors) { return colors && colors->colors && colors->count > 0; }

// The face a run's font number names, in English when the family has an English name.
QByteArray FaceOfRun(const StyleRun& run) {
  char16_t name[kFontNameChars] = {};
  QString face;
  if (GetFontNameForNumber(run.font, name)) {
    face = QString::fromUtf16(name);
  } else {
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    face = QString::fromUtf16(lf.lfFaceName);
  }
  // The English name is taken only if the lookup succeeds and is not empty; otherwise the name
  // found above stays.
  const pwgdiplus::FontFamily family(reinterpret_cast<const WCHAR*>(face.utf16()));
  WCHAR english[LF_FACESIZE] = {};
  if (family.GetLastStatus() == pwgdiplus::Ok && family.GetFamilyName(english, kEnglishLanguage) == pwgdiplus::Ok &&
      english[0])
    face = QString::fromUtf16(english).left(32);
  return pwcodepage::FromUnicode(pwcodepage::GetACP(), face);
}

// The colour number each written run's \cf names: its own entry, or 0 beyond the table.
std::vector<int32_t> ColorNumbers(const RecordCopy& r, const std::vector<PairRun>& pairs,
                                  const RTFColorTable* colors) {
  std::vector<int32_t> out;
  int32_t entries = 0;
  for (const PairRun& p : pairs) {
    const int16_t index = r.runs[size_t(p.index)].colorIndex;
    const bool inTable = HasColors(colors) && index >= 0 && index < colors->count;
    // This test must stay the same as the one in Header, which adds a colour entry for each such
    // run even when colours repeat. With 16 colours, the indexes 3, 99 and 3 give the numbers 1, 0
    // and 2.
    out.push_back(inTable ? ++entries : 0);
  }
  return out;
}

int32_t Header(const RecordCopy& r, const std::vector<PairRun>& pairs, const RTFColorTable* colors,
               const Templates& t, QByteArray* rtf) {
  rtf->clear();
  if (!HasColors(colors)) return 1;
  int32_t length = int32_t(r.text.size());
  const int32_t textCharset = CharsetForCodePage(uint32_t(GuessCodePage(r.text.data(), &length)));
  QByteArray header, fonts, colorList;
  bool first = true;
  for (const PairRun& p : pairs) {
    const StyleRun& run = r.runs[size_t(p.index)];
    if (run.colorIndex >= 0 && run.colorIndex < colors->count) {
      const COLORREF c = colors->colors[run.colorIndex];
      // A COLORREF keeps red in the low byte, so 0x00FF8000 is written as 0, 128, 255.
      colorList += Fill(t.colorEntry, {Num(c & 0xFF), Num((c >> 8) & 0xFF), Num((c >> 16) & 0xFF)});
    }
    // The high byte of the charset word holds pitch and family: 0x2201 gives 0x22, with 2 as its
    // pitch.
    const uint8_t pitchAndFamily = uint8_t(uint16_t(run.charset) >> 8);
    fonts += Fill(t.fontEntry, {Num(p.index), RTFFontFamilyWord(pitchAndFamily, textCharset),
                                Num(pitchAndFamily & 0x0F), Num(0), FaceOfRun(run)});
    if (first) {
      header = Fill(t.header, {Num(pwcodepage::GetACP()), Num(pwlocale::GetUserDefaultLCID() & 0xFFFF)});
      first = false;
    }
  }
  *rtf = header + Fill(t.fontTable, {fonts}) + '\n' + Fill(t.colorTable, {colorList}) + '\n' + t.bodyStart + '\n';
  return 1;
}

void AppendUnits(const QString& text, bool dropLoneSpace, QByteArray* out) {
  // Only the characters are dropped here; the control words of that run are already written.
  if (dropLoneSpace && text.size() == 1 && text[0] == u' ') return;
  for (const QChar qc : text) {
    // RTF takes a Unicode value as a signed 16-bit number, followed here by a star as the one
    // substitute character for readers without Unicode. So 20013 is written as it is and 44032
    // becomes -21504. A character that needs two surrogates is written as two such escapes.
    const int u = qc.unicode();
    if (u == 13) *out += "\\par\n";
    else if (u == 10) continue;
    else if (u == 9) *out += "\\tab ";
    else if (u < 255) *out += "\\'" + QByteArray::number(u, 16).rightJustified(2, '0');
    else if (u < 32768) *out += "\\uc1\\u" + Num(u) + '*';
    else *out += "\\uc1\\u" + Num(u - 65536) + '*';
  }
}

}  // namespace

const char* RTFFontFamilyWord(uint8_t pitchAndFamily, int32_t charset) {
  return pwrichedit::FontFamilyWord(pitchAndFamily, BYTE(charset));
}

int32_t BuildRTFHeader(Handle record, const RTFColorTable* colors, QByteArray* rtf) {
  const Templates t = LoadTemplates();
  rtf->clear();
  if (!t.ok) return 0;
  const RecordCopy r = CopyRecord(record);
  return Header(r, PairRuns(r), colors, t, rtf);
}

int32_t BuildRTF(Handle record, const RTFColorTable* colors, QByteArray* rtf) {
  const Templates t = LoadTemplates();
  rtf->clear();
  if (!t.ok) return 0;
  const RecordCopy r = CopyRecord(record);
  const std::vector<PairRun> pairs = PairRuns(r);
  QByteArray out;
  Header(r, pairs, colors, t, &out);
  const std::vector<int32_t> colorNumbers = ColorNumbers(r, pairs, colors);
  // Face, script and size are written only where they differ from the run before, and the first
  // run is compared with a default one. The colour and the font reference are written for each
  // run.
  StyleRun previous{};
  for (size_t k = 0; k < pairs.size(); ++k) {
    const PairRun& p = pairs[k];
    const StyleRun& run = r.runs[size_t(p.index)];
    out += "\\cf" + Num(colorNumbers[k]);
    auto bit = [&out](bool now, bool was, const char* on, const char* off) {
      if (now != was) out += now ? on : off;
    };
    bit(run.face & kFaceBold, previous.face & kFaceBold, "\\b", "\\b0");
    bit(run.face & kFaceItalic, previous.face & kFaceItalic, "\\i", "\\i0");
    bit(run.face & kFaceUnderline, previous.face & kFaceUnderline, "\\ul", "\\ulnone");
    bit(run.scriptFlags & kScriptSuper, previous.scriptFlags & kScriptSuper, "\\super", "\\nosupersub");
    bit(run.scriptFlags & kScriptSub, previous.scriptFlags & kScriptSub, "\\sub", "\\nosupersub");
    out += Fill(t.fontReference, {Num(p.index)});
    // RTF counts font sizes in half points: size 12 gives 24.
    if (run.size != previous.size) out += "\\fs" + Num(int32_t(run.size) * 2);
    const uint8_t* bytes = r.text.data() + p.start;
    int32_t length = p.length;
    // The guess takes the length by pointer, so it gets a copy, and the conversion below uses the
    // pair's full length.
    const int32_t guessed = r.flags & kStyledAnsiText ? GuessWindowsCodePage(bytes, &length)
                                                      : GuessCodePage(bytes, &length);
    const QString text = pwcodepage::ToUnicode(UINT(guessed), QByteArrayView(bytes, p.length));
    AppendUnits(text, p.last, &out);
    previous = run;
  }
  out += "}\n";
  *rtf = out;
  return 1;
}
