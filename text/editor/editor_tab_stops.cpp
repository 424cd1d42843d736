// Tab stops of the text being edited, as the ruler inserts, deletes, moves and retypes them, and
// the tracking line shown while one is dragged.
#include <QByteArray>
#include <algorithm>

#include "core/port_links.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/richedit/rich_edit_control.h"
#include "text/editor/editor_units.h"
#include "text/editor/win_core_rich_edit.h"

namespace {

constexpr uint32_t kPositionBits = 0x00FFFFFF;
constexpr DWORD kStreamRtfNoObjects = SF_RTFNOOBJS;

// The low 24 bits of a tab entry are its position and the top byte is its kind, so positions can
// be compared only after the kind is masked off.
LONG Position(const PARAFORMAT2& f, int i) { return LONG(uint32_t(f.rgxTabs[i]) & kPositionBits); }
// Kind 1 at 720 twips packs as 0x010002D0. The mask keeps a negative position from overwriting the
// kind byte.
LONG Stop(uint8_t kind, int32_t twips) { return LONG((uint32_t(kind) << 24) + (uint32_t(twips) & kPositionBits)); }
int32_t Count(const PARAFORMAT2& f) { return std::clamp<int32_t>(f.cTabCount, 0, MAX_TAB_STOPS); }

DWORD Collect(uintptr_t cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  reinterpret_cast<QByteArray*>(cookie)->append(reinterpret_cast<const char*>(buffer), cb);
  *pcb = cb;
  return 0;
}

DWORD HandOut(uintptr_t cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  auto* text = reinterpret_cast<QByteArray*>(cookie);
  // Once the text is used up n is 0, and a read of no bytes tells the control that the stream has
  // ended.
  const LONG n = std::min<LONG>(cb, LONG(text->size()));
  std::copy_n(text->constData(), n, reinterpret_cast<char*>(buffer));
  text->remove(0, n);
  *pcb = n;
  return 0;
}

}  // namespace

// An index outside the list appends the stop. Inside it, the new position must fit between the
// stop before and the one at that place: with 720 and 1440, index 1 takes 1000 and refuses 1500.
// Equal positions are accepted. An answer of 0 means the format is unchanged.
int32_t InsertTabStop(PARAFORMAT2* format, int32_t index, uint8_t kind, int32_t twips) {
  if (!format) return 0;
  const int32_t count = Count(*format);
  // 1.
  if (count >= MAX_TAB_STOPS) return 0;
  // 2.
  const int32_t i = index >= 0 && index < count ? index : count;
  // 3. Either neighbour out of order refuses, wherever the index lies.
  if (i == index && i < count) {
    if (i > 0 && Position(*format, i - 1) > twips) return 0;
    if (Position(*format, i) < twips) return 0;
  }
  // 4.
  for (int32_t k = MAX_TAB_STOPS - 1; k > i; --k) format->rgxTabs[k] = format->rgxTabs[k - 1];
  format->rgxTabs[i] = Stop(kind, twips);
  format->cTabCount = SHORT(count + 1);
  return 1;
}

int32_t DeleteTabStop(PARAFORMAT2* format, int32_t index) {
  if (!format) return 0;
  const int32_t count = Count(*format);
  if (count == 0 || index < 0 || index >= count) return 0;
  for (int32_t k = index; k + 1 < MAX_TAB_STOPS; ++k) format->rgxTabs[k] = format->rgxTabs[k + 1];
  format->rgxTabs[MAX_TAB_STOPS - 1] = 0;
  format->cTabCount = SHORT(count - 1);
  return 1;
}

// Deleting first frees a slot and lets the search ignore the moved stop. With 720, 1440 and 2160,
// moving index 0 to 1800 leaves 1440 and 2160, finds place 1 and gives 1440, 1800, 2160.
int32_t MoveTabStop(PARAFORMAT2* format, int32_t index, uint8_t kind, int32_t twips) {
  if (!DeleteTabStop(format, index)) return 0;
  const int32_t count = Count(*format);
  int32_t at = count;
  for (int32_t k = 0; k < count; ++k)
    if (Position(*format, k) > twips) {
      at = k;
      break;
    }
  return InsertTabStop(format, at, kind, twips);
}

int32_t SetTabStopKind(PARAFORMAT2* format, int32_t index, uint8_t kind) {
  if (!format) return 0;
  const int32_t count = Count(*format);
  if (count == 0 || index < 0 || index >= count) return 0;
  format->rgxTabs[index] = Stop(kind, Position(*format, index));
  return 1;
}

QByteArray InsertTabRunWord(const QByteArray& rtf) {
  if (rtf.isEmpty()) return rtf;
  const qsizetype tx = rtf.indexOf("\\tx");
  if (tx < 0) return rtf;
  // 2.
  qsizetype at = rtf.indexOf(' ', tx);
  // Without a usable space the word goes two bytes before the last closing brace. The lower bound
  // of 0 covers a text with no brace, where the sum is -3.
  if (at < 0 || at >= rtf.size() - 1) at = std::max<qsizetype>(0, rtf.lastIndexOf('}') - 2);
  // 3.
  QByteArray out = rtf;
  out.insert(at, " \\ltrch");
  return out;
}

int32_t WinCoreRichEdit::EditTabStop(int32_t index, uint8_t kind, int32_t operation, int32_t position) {
  // 1.
  if (!textRecord || !*textRecord) return 0;
  GrafPtr port = canvas ? canvas->GetPort() : pwbytes::FromSlot<GrafPort>(RecordOf(textRecord)->port);
  const HWND hwnd = Hwnd();
  // 2.
  pwmessages::SendMessage(hwnd, WM_SETREDRAW, 0, 0);
  // Redraw is already off, so the selection of the whole text isn't seen. Each path from here on
  // reaches step 7, which puts the selection and the drawing back.
  CHARRANGE saved{};
  pwmessages::SendMessage(hwnd, EM_EXGETSEL, 0, LPARAM(&saved));
  CHARRANGE all{0, -1};
  pwmessages::SendMessage(hwnd, EM_EXSETSEL, 0, LPARAM(&all));
  // 3.
  const int32_t twips = LToTwips(port, position - RecordOf(textRecord)->textRect.left, GetScreenDpiX());
  // 4.
  PARAFORMAT2 format{};
  // The size tells the control which structure it is given: 156 bytes is the older PARAFORMAT,
  // which ends after its 32 tab entries.
  format.cbSize = usesRichEdit20 ? sizeof(PARAFORMAT2) : 156;
  format.dwMask = PFM_TABSTOPS;
  int32_t result = 0;
  if (pwmessages::SendMessage(hwnd, EM_GETPARAFORMAT, 0, LPARAM(&format)) != 0) {
    // 5.
    int32_t done = 0;
    switch (operation) {
      case 0: done = InsertTabStop(&format, index, kind, twips); break;
      case 1: done = DeleteTabStop(&format, index); break;
      case 2: done = MoveTabStop(&format, index, kind, twips); break;
      case 3: done = SetTabStopKind(&format, index, kind); break;
      default: break;
    }
    // 6.
    if (done) {
      // The get rewrites the mask with what it found, so it is narrowed again to leave the other
      // paragraph attributes alone.
      format.dwMask = PFM_TABSTOPS;
      result = int32_t(pwmessages::SendMessage(hwnd, EM_SETPARAFORMAT, 0, LPARAM(&format)));
      FixTabStopRTF();
    }
  }
  // 7.
  pwmessages::SendMessage(hwnd, EM_EXSETSEL, 0, LPARAM(&saved));
  pwmessages::SendMessage(hwnd, WM_SETREDRAW, 1, 0);
  pwmessages::InvalidateRect(hwnd, nullptr, true);
  return result;
}

// Streaming in replaces the whole content and the selection with it, which is why EditTabStop
// restores the saved range only after this call.
void WinCoreRichEdit::FixTabStopRTF() {
  const HWND hwnd = Hwnd();
  // 1.
  QByteArray rtf;
  EDITSTREAM out{reinterpret_cast<uintptr_t>(&rtf), 0, &Collect};
  pwmessages::SendMessage(hwnd, EM_STREAMOUT, kStreamRtfNoObjects, LPARAM(&out));
  if (out.dwError != 0 || rtf.isEmpty() || !rtf.contains("\\tx")) return;
  // 2. and 3.
  QByteArray fixed = InsertTabRunWord(rtf);
  EDITSTREAM in{reinterpret_cast<uintptr_t>(&fixed), 0, &HandOut};
  pwmessages::SendMessage(hwnd, EM_STREAMIN, SF_RTF, LPARAM(&in));
}

// Inverting a column twice restores it, so the old line has to go at the stored tabLineX before a
// new x is taken. tabLineShown tells whether a line is on the screen.
void WinCoreRichEdit::TrackTabLine(int32_t screenX, bool erase) {
  auto* control = pwrichedit::RichEditOf(Hwnd());
  if (!control) return;
  // 1. Drawn again over itself, the line goes.
  if (tabLineShown) {
    control->InvertColumn(tabLineX);
    tabLineShown = 0;
  }
  // 2.
  if (erase) return;
  POINT p{screenX, 0};
  pwmessages::ScreenToClient(Hwnd(), &p);
  tabLineX = p.x;
  control->InvertColumn(tabLineX);
  tabLineShown = 1;
}
