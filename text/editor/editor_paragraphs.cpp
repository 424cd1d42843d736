// The editor's paragraph commands, bullets and indents: each changes the styled text record's
// paragraph record first and then gives the control the matching paragraph format, so that what
// the canvas draws and measures and what the control shows agree. The editor paints the record's
// bullets itself and measures lines the way the record lays them out.
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/font_list.h"
#include "core/font_services.h"
#include "core/port_links.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/richedit/rich_edit_control.h"
#include "platform/richedit/rich_formats.h"
#include "platform/win32/muldiv.h"
#include "text/editor/editor_units.h"
#include "text/editor/win_core_rich_edit.h"
#include "text/styled/bullet_text.h"
#include "text/styled/styled_text.h"

namespace {

// A point in the record's page units, and the step by which commands 10 to 13 change a spacing.
constexpr int32_t kOnePoint = 256;
// Under this Rich Edit rule dyLineSpacing is in twips, with single spacing as the lower limit.
constexpr BYTE kRuleAtLeast = 3;
constexpr LONG kTabIndentOffset = 40;
// Pixels that LineHeightPixels adds to a line in bullet mode.
constexpr int32_t kBulletLinePad = 3;
constexpr uint8_t kParagraphStartFlags = 0x3;
constexpr int32_t kHeaderBytes = int32_t(sizeof(TextFormatHeader));
constexpr int32_t kEntryBytes = int32_t(sizeof(ParagraphEntry));
// The bytes ahead of the first paragraph entry. Entry p lies p * kEntryBytes further on, so the
// first member and the entries after it form one array.
constexpr int32_t kLevelsHead = int32_t(offsetof(ParagraphLevels, first));
constexpr DWORD kBulletsMask = PFM_RIGHTINDENT | PFM_NUMBERING | PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_LINESPACING |
                               PFM_STARTINDENT | PFM_OFFSET;

// Refers straight into the handle's block: Held must be true first, and the reference should not
// outlive a change of the handle's size.
StyledTextRecord& Rec(Handle record) { return *RecordOf(record); }
bool Held(Handle record) { return record && *record; }
// Rich text records can carry the level flag too, but SetBullets builds no levels for them, so
// both flags are tested.
bool BulletMode(const StyledTextRecord& r) { return (r.flags & kStyledLevelMode) && !(r.flags & kStyledRichText); }

// The paragraph record's header, copied; zero when the record has none.
TextFormatHeader HeaderOf(Handle record) {
  TextFormatHeader h{};
  Handle formats = SlotHandle(Rec(record).formats);
  if (formats && *formats && pwml_GetHandleSize(formats) >= kHeaderBytes) std::memcpy(&h, *formats, sizeof h);
  return h;
}

// False, with nothing written, when the block is missing or too short; DoParagraphCommand hands
// this on as its result.
bool PutHeader(Handle record, const TextFormatHeader& h) {
  Handle formats = SlotHandle(Rec(record).formats);
  if (!formats || !*formats || pwml_GetHandleSize(formats) < kHeaderBytes) return false;
  std::memcpy(*formats, &h, sizeof h);
  return true;
}

// The levels block and every paragraph's entry; false when the record holds none.
bool ReadLevels(Handle record, ParagraphLevels* levels, std::vector<ParagraphEntry>* entries) {
  Handle formats = SlotHandle(Rec(record).formats);
  if (!formats || !*formats || pwml_GetHandleSize(formats) < kBulletFormatsBytes) return false;
  std::memcpy(levels, *formats + kParagraphLevelsAt, sizeof *levels);
  const int32_t count = levels->paragraphCount;
  // The block must hold as many entries as it claims: a count of 3 needs three after the head.
  // Otherwise it is treated as having no levels.
  if (count < 1 || pwml_GetHandleSize(formats) < kParagraphLevelsAt + kLevelsHead + count * kEntryBytes) return false;
  if (entries) {
    entries->resize(size_t(count));
    std::memcpy(entries->data(), *formats + kParagraphLevelsAt + kLevelsHead, size_t(count * kEntryBytes));
  }
  return true;
}

// Checks no sizes, so it takes levels and entries that came from ReadLevels with their number
// unchanged. Just the head of levels is copied, because entry 0 comes from the vector and the copy
// in levels.first may be stale.
void WriteLevels(Handle record, const ParagraphLevels& levels, const std::vector<ParagraphEntry>& entries) {
  Handle formats = SlotHandle(Rec(record).formats);
  std::memcpy(*formats + kParagraphLevelsAt, &levels, size_t(kLevelsHead));
  std::memcpy(*formats + kParagraphLevelsAt + kLevelsHead, entries.data(), entries.size() * size_t(kEntryBytes));
}

std::vector<StyledLine> LinesOf(Handle record) {
  std::vector<StyledLine> out;
  Handle lines = SlotHandle(Rec(record).lines);
  if (!lines || !*lines) return out;
  // A lineCount larger than the block is cut to what fits, and a negative one gives an empty list.
  const int32_t count = std::min<int32_t>(Rec(record).lineCount, pwml_GetHandleSize(lines) / int32_t(sizeof(StyledLine)));
  const auto* l = reinterpret_cast<const StyledLine*>(*lines);
  out.assign(l, l + std::max(0, count));
  return out;
}

// Rich Edit tells the structure's version by cbSize. With a zero mask the format changes nothing
// until a caller adds bits.
PARAFORMAT2 EmptyFormat() {
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  return pf;
}

// The process-wide measure of the last run: its font, and the height it gave.
struct LineHeightCache {
  bool valid = false;
  int16_t font = 0, size = 0;
  uint8_t face = 0;
  int16_t script = 0;
  WCHAR faceName[LF_FACESIZE] = {};
  TEXTMETRICW metrics{};
  int32_t height = 0;
};
// Holds a single entry, so lines whose largest runs differ in font replace each other's measure.
LineHeightCache gLineCache;

// The script packs two bytes: 0x1280 gives character set 0x80 and pitch and family 0x12. A
// negative height asks GDI for the character height without internal leading.
LOGFONTW FontForRun(int16_t font, int32_t height, uint8_t face, int16_t script) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = (face & kFaceBold) ? 700 : 400;
  lf.lfItalic = (face & kFaceItalic) ? 1 : 0;
  lf.lfCharSet = BYTE(uint16_t(script) & 0xFF);
  lf.lfPitchAndFamily = BYTE(uint16_t(script) >> 8);
  char16_t name[kFontNameChars] = {};
  // A number without a name leaves the face empty, and GDI then chooses by the other fields.
  // Longer names are cut so that the closing zero stays.
  if (GetFontNameForNumber(font, name))
    for (int i = 0; i < LF_FACESIZE - 1 && name[i]; ++i) lf.lfFaceName[i] = name[i];
  return lf;
}

// Metrics of a font in the editor's client context (the screen's when the control has none).
bool Measure(HWND hwnd, const LOGFONTW& lf, TEXTMETRICW* tm) {
  HWND owner = hwnd;
  HDC dc = pwmessages::GetDC(owner);
  if (!dc) {
    // The owner changes along with the context, because ReleaseDC needs the window the context was
    // got for.
    owner = 0;
    dc = pwmessages::GetDC(0);
  }
  if (!dc) return false;
  const HFONT font = pwfonts::CreateFontIndirectW(&lf);
  const HGDIOBJ old = font ? SelectObject(dc, HGDIOBJ(font)) : HGDIOBJ(0);
  const bool measured = font && GetTextMetricsW(dc, tm);
  // The old font goes back first, since GDI cannot properly delete a font that is still selected.
  if (old) SelectObject(dc, old);
  if (font) DeleteObject(HGDIOBJ(font));
  pwmessages::ReleaseDC(owner, dc);
  return measured;
}

}  // namespace

void ResetLineHeightCache() { gLineCache = LineHeightCache{}; }

namespace {

// The editor's own canvas comes first and the current one is the fallback; the port is null when
// there is neither.
GrafPtr EditorPort(CPWCanvas* canvas) {
  if (canvas) return canvas->GetPort();
  CPWCanvas* current = GetCurrentCanvas();
  return current ? current->GetPort() : nullptr;
}

}  // namespace

// Finds the largest style run on the line and returns its font's height, from the cache when the
// font is the same. The answer is 0, with metrics left alone, when there is no record, port, line
// or run, when the record is rich text, or when measuring fails. An index outside the lines is
// clamped to the nearest one.
int32_t WinCoreRichEdit::LineHeightPixels(int32_t lineIndex, TEXTMETRICW* metrics) {
  if (!Held(textRecord) || !EditorPort(canvas) || (Rec(textRecord).flags & kStyledRichText)) return 0;
  const std::vector<StyledLine> lines = LinesOf(textRecord);
  if (lines.empty()) return 0;
  lineIndex = std::clamp<int32_t>(lineIndex, 0, int32_t(lines.size()) - 1);
  const int32_t start = lines[size_t(lineIndex)].start;
  // A line ends where the next one starts, and the last line ends with the text.
  const int32_t end = lineIndex + 1 < int32_t(lines.size()) ? lines[size_t(lineIndex + 1)].start : Rec(textRecord).textLength;
  Handle runsHandle = SlotHandle(Rec(textRecord).runs);
  if (!runsHandle || !*runsHandle) return 0;
  const int32_t runCount = std::min<int32_t>(Rec(textRecord).runCount, pwml_GetHandleSize(runsHandle) / int32_t(sizeof(StyleRun)));
  const auto* runs = reinterpret_cast<const StyleRun*>(*runsHandle);
  int32_t i = std::max(FindStyleRunIndex(textRecord, start), 0);
  if (i >= runCount) return 0;
  // The run in force at the line's start may have begun on an earlier line, so it is taken first;
  // runs starting before the line's end then compete. Sizes 12, 18 and 18 choose the first 18, as
  // an equal size does not replace it.
  StyleRun largest = runs[i];
  for (++i; i < runCount && runs[i].start < end; ++i)
    if (runs[i].size > largest.size) largest = runs[i];
  LineHeightCache& c = gLineCache;
  // The face behind the number is compared too: a core started again numbers its fonts anew.
  const LOGFONTW lf = FontForRun(largest.font, -largest.size, largest.face, largest.charset);
  if (!c.valid || c.font != largest.font || c.size != largest.size || c.face != largest.face ||
      c.script != largest.charset || std::memcmp(c.faceName, lf.lfFaceName, sizeof c.faceName) != 0) {
    TEXTMETRICW tm{};
    if (!Measure(Hwnd(), lf, &tm)) return 0;
    c = LineHeightCache{true, largest.font, largest.size, largest.face, largest.charset, {}, tm,
                        tm.tmAscent + tm.tmDescent + tm.tmExternalLeading};
    std::memcpy(c.faceName, lf.lfFaceName, sizeof c.faceName);
  }
  if (metrics) *metrics = c.metrics;
  // The pad stays out of the cache, because the mode can change while the font does not: ascent
  // 12, descent 3 and leading 1 give 16, or 19 with bullets.
  return c.height + (BulletMode(Rec(textRecord)) ? kBulletLinePad : 0);
}

// Changes the record alone; DoParagraphCommand sends the control its format afterwards. The result
// is 1 on each path, so it does not tell whether anything changed.
int32_t WinCoreRichEdit::SetBullets(bool on) {
  if (!canvas || !Held(textRecord)) return 1;
  if (((Rec(textRecord).flags & kStyledLevelMode) != 0) == on) return 1;
  if (Rec(textRecord).flags & kStyledRichText) {
    // For rich text the flag is the whole change: lines, levels and the object's kind stay as they
    // are.
    Rec(textRecord).flags = uint16_t(on ? Rec(textRecord).flags | kStyledLevelMode : Rec(textRecord).flags & ~kStyledLevelMode);
    return 1;
  }
  GrafPtr port = canvas->GetPort();
  // 1.
  Handle w = port ? GetPortWindowRecord(port) : nullptr;
  Handle list = w && *w ? pwbytes::FromSlot<char*>(WindowRecordOf(w)->objectList) : nullptr;
  // Kind and procedure change as a pair, so that the object is handled by the procedure that fits
  // its kind.
  if (ObjectRecord* r = list && *list ? ObjectRecordAt(list, int16_t(objectIndex)) : nullptr) {
    r->kind = on ? kKindBulletText : kKindText;
    r->proc = ObjectProcId(on ? &BulletTextObjectProc : &TextElementProc);
  }
  Handle formats = SlotHandle(Rec(textRecord).formats);
  if (!formats || !*formats) return 1;
  if (on) {
    // 2.
    Rec(textRecord).flags |= kStyledLevelMode;
    ParagraphLevels levels{};
    Handle runs = SlotHandle(Rec(textRecord).runs);
    StyleRun first = DefaultStyleRun();
    // The first run seeds the levels; a text without runs uses the default style.
    if (runs && *runs && Rec(textRecord).runCount > 0) first = *reinterpret_cast<const StyleRun*>(*runs);
    InitParagraphLevels(&levels, &first);
    TextFormatHeader header = HeaderOf(textRecord);
    std::vector<StyledLine> lines = LinesOf(textRecord);
    for (size_t i = 0; i < lines.size(); ++i)
      if (i == 0 || lines[i].formatIndex != lines[i - 1].formatIndex) lines[i].lineFlags = kParagraphStartFlags;
    // Heights can grow here but not shrink. The level flag was set above, so the measured height
    // already includes the bullet pad, and the header ends up with the tallest line.
    for (size_t i = 0; i < lines.size(); ++i) {
      const int32_t h = PixToL(port, LineHeightPixels(int32_t(i), nullptr));
      header.defaultLineHeight = std::max(header.defaultLineHeight, h);
      lines[i].height = std::max(lines[i].height, h);
    }
    // The list came from LinesOf, which cut it to the handle's size, so the copy back fits.
    if (Handle l = SlotHandle(Rec(textRecord).lines); l && *l && !lines.empty())
      std::memcpy(*l, lines.data(), lines.size() * sizeof(StyledLine));
    // Every paragraph of the text has its entry, each at level 0.
    const int32_t paragraphs =
        std::clamp<int32_t>(ParagraphOfOffset(textRecord, std::max(0, Rec(textRecord).textLength - 1)) + 1, 1, kMaxParagraphs);
    // The paragraph of the last character plus one: a text ending in paragraph 2 has 3. An empty
    // text still gets one entry.
    levels.paragraphCount = uint8_t(paragraphs);
    // The fixed size already includes one entry, so three paragraphs add room for two more.
    pwml_SetHandleSize(formats, kBulletFormatsBytes + (paragraphs - 1) * kEntryBytes);
    if (pwml_MemError() != noErr) {
      // Without the larger block the flag is taken back, so that BulletMode does not promise
      // levels that were not written.
      Rec(textRecord).flags &= uint16_t(~kStyledLevelMode);
      return 1;
    }
    header.tabCount = 0;
    header.leftIndent = levels.levels[0].textIndent;
    std::memcpy(*formats, &header, sizeof header);
    std::memcpy(*formats + kParagraphLevelsAt, &levels, sizeof levels);
    // Entry 0 went in with the levels structure; this loop gives the remaining paragraphs a copy
    // of it.
    for (int32_t p = 1; p < paragraphs; ++p)
      std::memcpy(*formats + kParagraphLevelsAt + kLevelsHead + p * kEntryBytes, &levels.first, sizeof levels.first);
  } else {
    // 3.
    pwml_SetHandleSize(formats, kHeaderBytes);
    if (pwml_MemError() == noErr) {
      std::memset(*formats, 0, size_t(kHeaderBytes));
      TextFormatHeader header{};
      header.defaultLineHeight = PixToL(port, LineHeightPixels(0, nullptr));
      PutHeader(textRecord, header);
    }
    Rec(textRecord).flags &= uint16_t(~kStyledLevelMode);
  }
  // 4.
  Rec(textRecord).flags |= kStyledChanged;
  return 1;
}

// Works on a copy of the header, writes it back and gathers the matching control format in pf,
// which goes out once at the end. Redraw is off in between, so each way out has to turn it on
// again. For commands 10 to 14 the result tells whether the header was written; for 16 to 18 it is
// 1.
int32_t WinCoreRichEdit::DoParagraphCommand(int16_t command) {
  if (!Held(textRecord)) return 0;
  GrafPtr port = EditorPort(canvas);
  const HWND hwnd = Hwnd();
  StyledTextRecord& r = Rec(textRecord);
  r.flags = uint16_t((r.flags | kStyledChanged) & ~kStyledEraseOnRedraw);
  pwmessages::SendMessage(hwnd, WM_SETREDRAW, 0, 0);
  PARAFORMAT2 pf = EmptyFormat();
  const int32_t dpiX = GetScreenDpiX(), dpiY = GetScreenDpiY();
  TextFormatHeader header = HeaderOf(textRecord);
  // Both helpers hold the header by reference, so they must be called after the new value is in
  // it.
  const auto lineSpacing = [&] {
    pf.dwMask |= PFM_LINESPACING;
    pf.dyLineSpacing = LToTwips(port, header.defaultLineHeight, dpiY);
    pf.bLineSpacingRule = kRuleAtLeast;
  };
  const auto paragraphSpacing = [&] {
    pf.dwMask |= PFM_SPACEAFTER;
    pf.dySpaceAfter = LToTwips(port, header.paragraphSpace, dpiY);
  };
  int32_t result = 0;
  switch (command) {
    case 10:
      header.defaultLineHeight += kOnePoint;
      result = PutHeader(textRecord, header);
      lineSpacing();
      break;
    case 11:
      // A value under one point is not lowered, which keeps it from going negative: 300 becomes 44
      // and then stays. The spacing still goes to the control, but the result is 0.
      if (header.defaultLineHeight >= kOnePoint) {
        header.defaultLineHeight -= kOnePoint;
        result = PutHeader(textRecord, header);
      }
      lineSpacing();
      break;
    case 12:
      header.paragraphSpace += kOnePoint;
      result = PutHeader(textRecord, header);
      paragraphSpacing();
      break;
    case 13:
      if (header.paragraphSpace >= kOnePoint) {
        header.paragraphSpace -= kOnePoint;
        result = PutHeader(textRecord, header);
      }
      paragraphSpacing();
      break;
    case 14: {
      int32_t spacing = 0, space = 0;
      // When the canvas supplies no spacing, pf keeps its zero mask and no format is sent.
      if (canvas && canvas->GetSelectionLineSpacing(&spacing, &space)) {
        header.defaultLineHeight = spacing;
        header.paragraphSpace = space;
        result = PutHeader(textRecord, header);
        lineSpacing();
        paragraphSpacing();
      }
      break;
    }
    case 16: {
      SetBullets(!(Rec(textRecord).flags & kStyledLevelMode));
      result = 1;
      // SetBullets rewrites the record's header, so the copy taken at the start is stale by now.
      header = HeaderOf(textRecord);
      const StyledTextRecord& now = Rec(textRecord);
      const bool bullets = (now.flags & kStyledLevelMode) != 0;
      pf.dwMask = kBulletsMask;
      pf.wNumbering = bullets ? PFN_BULLET : 0;
      pf.dyLineSpacing = LToTwips(port, header.defaultLineHeight, dpiY);
      pf.bLineSpacingRule = kRuleAtLeast;
      pf.dySpaceAfter = LToTwips(port, header.paragraphSpace, dpiY);
      pf.dxRightIndent = LToTwips(port, header.rightIndent, dpiX);
      ParagraphLevels levels{};
      if (bullets && (now.flags & kStyledRichText)) {
        // The bullet where the first line started, the text a level's offset after it: with no
        // offset the control set the bullet over the first letter.
        InitParagraphLevels(&levels, nullptr);
        pf.dxStartIndent = LToTwips(port, header.leftIndent + header.firstIndent, dpiX);
        pf.dxOffset = LToTwips(port, levels.levels[0].textIndent - levels.levels[0].bulletIndent, dpiX);
        pf.dySpaceBefore = 0;
      } else if (!bullets || (now.flags & kStyledRichText) || !ReadLevels(textRecord, &levels, nullptr)) {
        // In Rich Edit dxStartIndent places the first line and dxOffset moves the later ones
        // relative to it. A left indent of 5120 and a first indent of -2560 start the paragraph at
        // 2560, with an offset of 2560 bringing the rest to 5120.
        pf.dxStartIndent = LToTwips(port, header.leftIndent + header.firstIndent, dpiX);
        pf.dxOffset = LToTwips(port, -header.firstIndent, dpiX);
        pf.dySpaceBefore = 0;
      } else {
        // The bullet takes the first-line position and the text hangs after it: a bullet at 2560
        // and text at 7680 give an offset of 5120.
        pf.dxStartIndent = LToTwips(port, levels.levels[0].bulletIndent, dpiX);
        pf.dxOffset = LToTwips(port, levels.levels[0].textIndent - levels.levels[0].bulletIndent, dpiX);
        pf.dySpaceBefore = LToTwips(port, -kOnePoint, dpiY);
      }
      break;
    }
    case 17:
    case 18: {
      PARAFORMAT2 now = EmptyFormat();
      now.dwMask = PFM_STARTINDENT | PFM_TABSTOPS;
      // Indent and stops are read from the control and not from the record, so these two commands
      // follow what the control currently has.
      pwmessages::SendMessage(hwnd, EM_GETPARAFORMAT, 0, LPARAM(&now));
      const LONG current = now.dxStartIndent;
      // The low 24 bits of a stop are its position; the byte above holds alignment and leader.
      // 0x01000500 is therefore at 1280 twips.
      const auto position = [&](int i) { return LONG(uint32_t(now.rgxTabs[i]) & 0x00FFFFFF); };
      bool found = false;
      LONG indent = 0;
      if (command == 17) {
        // Running downwards leaves the nearest stop as the last one written: with 640, 1280 and
        // 1920 and an indent of 700, 1920 is replaced by 1280. Without a stop to the right nothing
        // is sent.
        for (int i = MAX_TAB_STOPS - 1; i >= 0; --i)
          if (position(i) > current) {
            indent = position(i);
            found = true;
          }
      } else {
        // Going back needs no stop: with none below the indent, the paragraph moves to 0.
        found = true;
        for (int i = 0; i < MAX_TAB_STOPS; ++i)
          if (position(i) < current) indent = position(i);
      }
      if (found) {
        // Sent on its own, leaving pf with a zero mask, so the common send after the switch is
        // skipped.
        PARAFORMAT2 set = EmptyFormat();
        set.dwMask = PFM_STARTINDENT | PFM_OFFSET;
        set.dxStartIndent = indent;
        set.dxOffset = kTabIndentOffset;
        SetParagraphFormat(set, false);
      }
      result = 1;
      break;
    }
    default:
      // An unknown command must release the redraw lock too, or the control would stop painting.
      pwmessages::SendMessage(hwnd, WM_SETREDRAW, 1, 0);
      return 0;
  }
  if (pf.dwMask) SetParagraphFormat(pf, false);
  pwmessages::SendMessage(hwnd, WM_SETREDRAW, 1, 0);
  // Turning redraw on repaints nothing by itself, so the changes made meanwhile need this
  // invalidation.
  pwmessages::InvalidateRect(hwnd, nullptr, true);
  pwmessages::SendMessage(hwnd, EM_REQUESTRESIZE, 0, 0);
  if (Held(textRecord) && !(Rec(textRecord).flags & kStyledRichText)) NotifyTextChanged();
  return result;
}

// Without a port or plain styled text there is nothing to measure limits with, so any command is
// allowed, even one the switch would answer with 0.
int32_t WinCoreRichEdit::CanDoParagraphCommand(GrafPtr port, int16_t command) {
  if (!port || !Held(textRecord) || (Rec(textRecord).flags & kStyledRichText)) return 1;
  const std::vector<StyledLine> lines = LinesOf(textRecord);
  const int32_t line = lines.empty() ? 0 : std::clamp<int32_t>(FindLineIndex(textRecord, Rec(textRecord).selStart), 0,
                                                                int32_t(lines.size()) - 1);
  const int32_t h = LineHeightPixels(line, nullptr);
  const int32_t lineL = lines.empty() ? 0 : lines[size_t(line)].height;
  const TextFormatHeader header = HeaderOf(textRecord);
  switch (command) {
    // Spacing may grow until it reaches three times the font's own height: with h at 16, 47 pixels
    // still allow a step and 48 do not. Command 11 stops at h itself.
    case 10: return LToPix(port, header.defaultLineHeight) < 3 * h;
    case 11: return h < LToPix(port, header.defaultLineHeight);
    // Compared in page units against the stored line height; without lines that is 0 and the
    // answer is no.
    case 12: return header.paragraphSpace < 3 * lineL;
    case 13: return header.paragraphSpace > 0;
    case 16:
    case 17:
    case 18: return 1;
    default: return 0;
  }
}

// Kind 1 moves the first line or bullet, kind 2 the text's left edge and kind 3 the right indent;
// others return 0. In bullet mode kinds 1 and 2 change the levels, while kind 3 goes to the header
// in both modes.
int32_t WinCoreRichEdit::SetParagraphIndent(int32_t kind, int32_t value) {
  if (!Held(textRecord) || kind < 1 || kind > 3) return 0;
  GrafPtr port = EditorPort(canvas);
  const HWND hwnd = Hwnd();
  StyledTextRecord& r = Rec(textRecord);
  r.flags = uint16_t((r.flags | kStyledChanged) & ~kStyledEraseOnRedraw);
  pwmessages::SendMessage(hwnd, WM_SETREDRAW, 0, 0);
  const int32_t dpiX = GetScreenDpiX();
  PARAFORMAT2 pf = EmptyFormat();
  TextFormatHeader header = HeaderOf(textRecord);
  ParagraphLevels levels{};
  std::vector<ParagraphEntry> entries;
  if (kind != 3 && BulletMode(Rec(textRecord)) && ReadLevels(textRecord, &levels, &entries)) {
    // The selection's paragraphs go to the level at the dragged place: one that has it already,
    // else a free one made from theirs, else (all five in use) their level itself moves.
    const int32_t count = int32_t(entries.size());
    const int32_t from = std::clamp(ParagraphOfOffset(textRecord, Rec(textRecord).selStart), 0, count - 1);
    // The end is clamped to no less than the start, so a bare caret still changes its own
    // paragraph.
    const int32_t to = std::clamp(ParagraphOfOffset(textRecord, Rec(textRecord).selEnd), from, count - 1);
    // Gives a reference, so the same helper serves the search and the change.
    const auto field = [kind](LevelFormat& f) -> int32_t& { return kind == 1 ? f.bulletIndent : f.textIndent; };
    const int16_t theirs = int16_t(std::clamp<int32_t>(entries[size_t(from)].level, 0, kBulletLevelCount - 1));
    int16_t target = -1;
    // Only the dragged value is compared. A matching level brings its other indent along, which
    // may differ from the one the paragraphs had.
    for (int16_t l = 0; l < kBulletLevelCount && target < 0; ++l)
      if (field(levels.levels[l]) == value) target = l;
    if (target < 0) {
      for (int16_t l = 0; l < kBulletLevelCount && target < 0; ++l) {
        bool used = false;
        // Looks at the whole text, not just the selection, so a level in use elsewhere is not
        // overwritten.
        for (const ParagraphEntry& e : entries) used = used || e.level == l;
        if (!used) target = l;
      }
      if (target >= 0) {
        // The copy keeps bullet, font and the other indent, and then the one value is changed.
        levels.levels[target] = levels.levels[theirs];
        field(levels.levels[target]) = value;
      } else {
        // With no level free, paragraphs outside the selection that share this level move along.
        target = theirs;
        field(levels.levels[target]) = value;
      }
    }
    for (int32_t p = from; p <= to; ++p) entries[size_t(p)].level = target;
    // The levels must be in the record before the runs are rebuilt, since RebuildLevelRuns is
    // given nothing but the record.
    WriteLevels(textRecord, levels, entries);
    RebuildLevelRuns(textRecord);
    pf.dwMask = PFM_STARTINDENT | PFM_OFFSET;
    pf.dxStartIndent = LToTwips(port, levels.levels[target].bulletIndent, dpiX);
    pf.dxOffset = LToTwips(port, levels.levels[target].textIndent - levels.levels[target].bulletIndent, dpiX);
  } else if (kind == 1) {
    // The first indent is stored relative to the left one: dragging to 2560 with a left indent of
    // 5120 stores -2560. The offset sent is 2560, so the later lines stay where they were.
    header.firstIndent = value - header.leftIndent;
    pf.dwMask = PFM_STARTINDENT | PFM_OFFSET;
    pf.dxStartIndent = LToTwips(port, value, dpiX);
    pf.dxOffset = LToTwips(port, header.leftIndent - value, dpiX);
  } else if (kind == 2) {
    // Keeps the first line in place and has to use the old left indent, so it comes before the
    // assignment. Left 5120 and first -2560 dragged to 7680 give first -5120; the sum stays 2560,
    // which is why the start indent is not sent.
    header.firstIndent += header.leftIndent - value;
    header.leftIndent = value;
    pf.dwMask = PFM_OFFSET;
    pf.dxOffset = LToTwips(port, -header.firstIndent, dpiX);
  } else {
    header.rightIndent = value;
    pf.dwMask = PFM_RIGHTINDENT;
    pf.dxRightIndent = LToTwips(port, value, dpiX);
  }
  // Kinds 1 and 2 in bullet mode have stored their change in the levels and left the header as it
  // was.
  if (!BulletMode(Rec(textRecord)) || kind == 3) PutHeader(textRecord, header);
  SetParagraphFormat(pf, false);
  pwmessages::SendMessage(hwnd, WM_SETREDRAW, 1, 0);
  pwmessages::InvalidateRect(hwnd, nullptr, true);
  pwmessages::SendMessage(hwnd, EM_REQUESTRESIZE, 0, 0);
  if (Held(textRecord) && !(Rec(textRecord).flags & kStyledRichText)) NotifyTextChanged();
  return 1;
}

namespace {

// Where the control shows a paragraph's first line: its top, height and the start indent, in
// client pixels. The control's indents and spacing come in through LToTwips, whose page point is
// one pixel, while LToPix follows the port's resolution; the bullets stand where the text is.
bool ControlParagraphLine(HWND hwnd, int32_t paragraph, RECT* line) {
  auto* control = pwrichedit::RichEditOf(hwnd);
  if (!control) return false;
  QTextDocument* doc = control->document();
  const QTextBlock block = doc->findBlockByNumber(paragraph);
  // A block not laid out yet has no line to measure; the caller then keeps the place it worked out
  // from the record.
  if (!block.isValid() || !block.layout() || block.layout()->lineCount() == 0) return false;
  const QTextLine first = block.layout()->lineAt(0);
  const QRectF box = doc->documentLayout()->blockBoundingRect(block);
  LONG start = 0, offset = 0;
  pwrichedit::IndentsOf(block.blockFormat(), &start, &offset);
  const int dy = control->verticalScrollBar()->value(), dx = control->horizontalScrollBar()->value();
  line->left = LONG(std::lround(doc->documentMargin() + double(start) / pwrichedit::kTwipsPerPixel)) - dx;
  // The layout works in document coordinates, so the scroll position is taken off to get client
  // pixels.
  line->top = LONG(std::lround(box.top() + first.y())) - dy;
  line->bottom = line->top + LONG(std::lround(first.height()));
  // No width is given here: PaintBullets derives the right edge from the height.
  line->right = line->left;
  return true;
}

}  // namespace

// Walks the lines and draws one bullet at each paragraph's first line, at the control's position
// where it is known. The context's modes and font are put back at the end.
void WinCoreRichEdit::PaintBullets(HDC dc) {
  if (!dc || !Held(textRecord) || !BulletMode(Rec(textRecord))) return;
  GrafPtr port = EditorPort(canvas);
  ParagraphLevels levels{};
  std::vector<ParagraphEntry> entries;
  if (!ReadLevels(textRecord, &levels, &entries)) return;
  const std::vector<StyledLine> lines = LinesOf(textRecord);
  const std::vector<COLORREF> colors = CanvasColors();
  int32_t zoomNumerator = 1, zoomDenominator = 1;
  if (Handle w = port ? GetPortWindowRecord(port) : nullptr; w && *w && WindowRecordOf(w)->zoomDenominator > 0) {
    zoomNumerator = WindowRecordOf(w)->zoomNumerator;
    zoomDenominator = WindowRecordOf(w)->zoomDenominator;
  }
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT oldAlign = SetTextAlign(dc, TA_BASELINE);
  const HBRUSH background = CreateSolidBrush(backgroundColour);
  HFONT font = 0;
  int32_t y = 0, last = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const StyledLine& line = lines[i];
    const int32_t top = y;
    // Added before the skip below, so that later lines of a paragraph also push the next bullet
    // down.
    y += LToPix(port, line.height);
    if (line.formatIndex == last) continue;
    last = line.formatIndex;
    const int32_t paragraph = line.formatIndex;
    const int16_t level = paragraph < int32_t(entries.size())
                              ? int16_t(std::clamp<int32_t>(entries[size_t(paragraph)].level, 0, kBulletLevelCount - 1))
                              : 0;
    const LevelFormat& R = levels.levels[level];
    // The place by the record's indents and summed line heights, used when the control has no
    // laid-out line for the paragraph.
    RECT square{};
    square.left = LToPix(port, R.bulletIndent);
    square.top = top;
    square.bottom = top + LToPix(port, line.height);
    RECT shown{};
    if (ControlParagraphLine(Hwnd(), paragraph, &shown)) {
      square.left = shown.left;
      square.top = shown.top;
      square.bottom = shown.bottom;
    }
    // Half as wide as the line is high: a 20 pixel line gives a box of 10.
    square.right = square.left + (square.bottom - square.top) / 2;
    // Text is drawn with a transparent background, so the box is cleared first; otherwise an
    // earlier bullet would show through.
    FillRect(dc, &square, background);
    // 1.
    const int16_t number = R.bulletFont < 0 ? GetSymbolFontNumber() : R.bulletFont;
    // Points become pixels and are then zoomed: size 12 at 96 dpi is 16, and 32 at a zoom of 2
    // over 1. The minus sign asks for character height.
    const int32_t height = -(MulDiv(R.bulletSize, GetScreenDpiY(), 72) * zoomNumerator / zoomDenominator);
    const LOGFONTW lf = FontForRun(number, height, 0, R.style.styleKey);
    // Consecutive bullets of one font share the handle. The font test is needed too, because
    // bulletLogFont outlives the paint while the handle does not.
    if (!font || std::memcmp(&lf, &bulletLogFont, sizeof lf) != 0) {
      if (font) DeleteObject(HGDIOBJ(font));
      bulletLogFont = lf;
      font = pwfonts::CreateFontIndirectW(&bulletLogFont);
    }
    // 2.
    TEXTMETRICW lineFont{};
    // Called for the metrics, not the height; they stay zero if the line cannot be measured.
    LineHeightPixels(int32_t(i), &lineFont);
    const HGDIOBJ old = font ? SelectObject(dc, HGDIOBJ(font)) : HGDIOBJ(0);
    TEXTMETRICW bulletFont{};
    GetTextMetricsW(dc, &bulletFont);
    // Starts from the line font's baseline and lifts the bullet by half the difference in ascent.
    // With a bottom of 40, descent 4, no leading and ascents 16 and 12 it is 40 - 4 - 2 = 34.
    const int32_t baseline = square.bottom - lineFont.tmDescent - lineFont.tmExternalLeading -
                             (lineFont.tmAscent - bulletFont.tmAscent) / 2;
    const int32_t colour = R.bulletAttr;
    // A colour index past the end of the canvas's colours is drawn black.
    SetTextColor(dc, colour < int32_t(colors.size()) ? colors[size_t(colour)] : COLORREF(0));
    const WCHAR character = WCHAR(uint16_t(R.bulletChar));
    TextOutW(dc, square.left, baseline, &character, 1);
    // Deselected in each round, because a later round may delete this font to make another.
    if (old) SelectObject(dc, old);
  }
  if (font) DeleteObject(HGDIOBJ(font));
  DeleteObject(HGDIOBJ(background));
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
}

void WinCoreRichEdit::OnPaintOverlay(HDC dc, const RECT& update) {
  // 1. A paint across the tracking line covers it.
  if (tabLineShown && update.left < tabLineX && tabLineX <= update.right) {
    // An inverted line is removed by inverting it again. Once painted over, that would draw it
    // instead, so the editor and the control both drop their note of it.
    tabLineShown = 0;
    if (auto* control = pwrichedit::RichEditOf(Hwnd())) control->ForgetInvertedColumns();
  }
  // 3.
  PaintBullets(dc);
}
