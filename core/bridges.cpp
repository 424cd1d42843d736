/*
 * Forwards requests made in terms of ports, handles and record fields to the Windows objects that
 * carry them out. Most canvas bridges look up a canvas, from the port's window or the current one,
 * make one call on it and pass its answer back, with a fixed answer when there is none. Chart,
 * library and notice work goes through pointers installed at run time and shared by the whole
 * module, and a pointer left null skips its step. Error numbers pass through a mapping to a string
 * id, then to a text, then to a message box. The last part converts dates, rectangles, colours and
 * metafiles between the two systems' forms.
 */
#include "core/bridges.h"

#include <algorithm>
#include <cstring>

#include "core/current_records.h"
#include "core/date_fields.h"
#include "core/export_status.h"
#include "core/pwmessages.h"
#include "core/status.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "core/held_dc.h"
#include "core/doc_record_layout.h"
#include "platform/bytes.h"
#include "platform/clock/clock.h"
#include "platform/codepage/codepage.h"
#include "platform/file/tempfile.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"
#include "platform/messages/window.h"
#include "platform/resources/resources.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "core/intl_data_mgr.h"

namespace {

// Null until a provider is installed; NotifyDocument then hands the bridge 0 as the value.
NotifyValueProvider gNotifyValueProvider = nullptr;
// A table of null pointers that stands in when nothing is installed, so gGlue itself is never null
// and only its members need testing.
const ChartGlueProcs kNoGlue{};
// The address is kept, not a copy of the table, so an installed table has to live until it is
// replaced or removed.
const ChartGlueProcs* gGlue = &kNoGlue;

// Both number mappings fall back to this id, and it is the only text in which ErrorText fills a
// "%d".
constexpr int16_t kUnknownErrorString = 3721;

// The canvas of the port, else the current canvas.
CPWCanvas* PortOrCurrentCanvas(GrafPtr port) {
  if (CPWCanvas* canvas = GetPortCanvas(port)) return canvas;
  return GetCurrentCanvas();
}

// The result may be null, for instance for a port without a record, so it is tested before any
// field is touched.
WindowRecord* RecordOfPort(GrafPtr port) { return WindowRecordOf(GetPortWindowRecord(port)); }

// The answer of the current canvas, 0 without one.
template <class F>
int32_t WithCurrentCanvas(F call) {
  CPWCanvas* canvas = GetCurrentCanvas();
  return canvas ? call(*canvas) : 0;
}

int16_t ErrorStringId(int16_t messageNumber, int32_t code) {
  // A straight run of 17 messages: 4027 gives 3833, 4030 gives 3836 and 4043 gives 3849.
  if (messageNumber >= 4027 && messageNumber <= 4043) return int16_t(3833 + (messageNumber - 4027));
  if (messageNumber == 4026) return 3832;
  if (messageNumber == 2102) return 3704;
  // The exports' writers report file and library statuses, which have messages of their own.
  if (messageNumber == kErrorContextGraphicsExport) return GraphicsExportStatusString(code);
  // Message 1000 is told apart by its code alone, so code 8012 gives 3706 while an unlisted code
  // gives the unknown error.
  if (messageNumber == 1000) {
    switch (code) {
      case 94: return 3851;
      case 8012: return 3706;
      // The pictograph commands' and the picture and EPSF kinds' alerts.
      case 7: return 3703;
      case 1006: return 3852;
      case 8008: return 3853;
      case 93: return 3854;
      case 29: return 3855;
      // Our own text: a group made of a locked object is locked.
      case 6002: return 3856;
      default: return kUnknownErrorString;
    }
  }
  // This has to follow the tests above: they pick out the numbers from 1000 up that have texts,
  // and the rest end here.
  if (messageNumber >= 1000) return kUnknownErrorString;
  switch (messageNumber) {
    case 5: return 3707;
    case 7: case 8: case 9: case 74: return 3703;
    case 10: return 3738;
    case 12: return 3708;
    case 17: return 3726;
    case 34: return 3730;
    case 39: return 3742;
    case 41: return 3801;
    case 49: return 3722;
    case 51: return 3709;
    case 11:
      // Message 11 also depends on the code, but an unlisted code gives 3734 here and not the
      // unknown error.
      switch (code) {
        case 4000: return 3715;
        case 4002: case 4019: case 4025: return 3726;
        case 4006: return 3706;
        // No text ships under 3730; an axis that cannot be scaled is the chart-building message
        // the view gives for the same status.
        case 4007: return 3730;
        case 4013: return 3478;
        case 4008: return 3717;
        case 4011: case 4012: return 3738;
        case 4015: case 4016: case 4022: return 3703;
        case 4023: return 3716;
        case 4024: return 3850;
        default: return 3734;
      }
    default: return kUnknownErrorString;
  }
}

int16_t FileErrorStringId(int32_t code) {
  // The cases are offsets from the first file code. ShowFileErrorMessage admits 2801 to 2872, so k
  // runs from 0 to 71; code 2820 is offset 19 and gives 3754. Offsets without an entry, such as 1
  // or 5, end at the unknown error.
  const int32_t k = code - 2801;
  switch (k) {
    case 0: case 4: case 6: case 24: case 64: return 3750;
    case 2: return 3758;
    case 3: return 3762;
    case 19: return 3754;
    case 20: return 3766;
    case 21: return 3746;
    case 22: case 27: return 3770;
    case 23: return 3774;
    case 25: return 3775;
    case 26: return 3776;
    case 28: return 3777;
    case 29: case 30: return 3778;
    case 31: return 3779;
    case 32: case 33: return 3780;
    case 59: return 3794;
    case 60: return 3795;
    case 62: return 3796;
    case 63: return 3797;
    case 69: case 70: return 3799;
    case 71: return 3800;
    case 56: case 61: return 3793;
    case 49: case 50: case 51: case 57: case 58: return 3788;
    default: break;
  }
  // Consecutive offsets map to consecutive ids: code 2835 is offset 34 and gives 3781, code 2841
  // is offset 40 and gives 3787.
  if (k >= 34 && k <= 40) return int16_t(3781 + (k - 34));
  if (k >= 52 && k <= 55) return int16_t(3789 + (k - 52));
  if (k >= 65 && k <= 68) return 3798;
  return kUnknownErrorString;
}

// The message text of a string id, formatted with the code; empty when there is none.
QString ErrorText(int16_t stringId, int32_t code) {
  // The function calls itself at most once: the second call asks for kUnknownErrorString, and the
  // test before the call excludes that id.
  QString text;
  // A Pascal string: the first byte holds the length and up to 255 bytes of text follow, with no
  // closing zero to rely on.
  unsigned char pascal[256] = {0};
  // The string table is read directly only when there is no document bridge. A bridge that has no
  // text for the id leads to the unknown error instead.
  if (GetEngineString(stringId, pascal)) {
    // The bridge answers in the ANSI code page; the box holds at most 511 characters.
    text = pwcodepage::ToUnicode(pwcodepage::GetACP(),
                                 QByteArrayView(reinterpret_cast<const char*>(pascal + 1), pascal[0]))
               .left(511);
  } else if (!GetCurrentDocBridge()) {
    // No document is open (start-up, closing): the tables are still there to read.
    if (auto loaded = pwresources::LoadStringResource(stringId)) text = loaded->left(511);
  }
  // A message the program ships no text for is told as the unknown error, in the program's own
  // language; the resource failure is only claimed when no table text can be read at all.
  if (text.isEmpty() && stringId != kUnknownErrorString) return ErrorText(kUnknownErrorString, code);
  if (stringId == kUnknownErrorString && !text.isEmpty()) {
    // The table text is data: only its one "%d" is filled, never used as a format.
    const qsizetype at = text.indexOf(QStringLiteral("%d"));
    // Two characters, the length of "%d", make way for the number. A text without the mark is left
    // as it is, and the code still shows in the line ShowWarningBox adds.
    if (at >= 0) text.replace(at, 2, QString::number(code));
  }
  return text;
}

void ShowWarningBox(const QString& text, int32_t code) {
  // The code is added to every text, so code 4013 ends the box with "[4013]" on a line of its own.
  // An empty text means that even the unknown error could not be read.
  const QString body = (text.isEmpty() ? QStringLiteral("Severe error -- cannot load resources") : text) +
                       QStringLiteral("\n\n[%1]").arg(code);
  pwui::MessageBox(pwmessages::MainFrameWindow(), body, QString(), MB_OK | MB_ICONWARNING);
}

}  // namespace

// --- Finding the canvas ---

CPWCanvas* GetPortCanvas(GrafPtr port) {
  // The window writes its canvas through the address sent as the first parameter. That address is
  // a local variable, so the message has to be sent and answered before this function returns; it
  // cannot be posted.
  const HWND window = GetPortNativeWindow(port);
  if (!window) return nullptr;
  CPWCanvas* canvas = nullptr;
  const LRESULT answer =
      pwmessages::SendMessage(window, PWM_GETCANVAS, reinterpret_cast<WPARAM>(&canvas), 0);
  // The pointer counts only when the window gave a non-zero answer.
  return answer ? canvas : nullptr;
}

// --- Canvas bridges ---

int32_t InvalCanvasRect(GrafPtr port, const Rect* rect) {
  CPWCanvas* canvas = PortOrCurrentCanvas(port);
  // The lookup may yield null, and this test is the only one made before the canvas is used.
  return IsCanvasPortLive(canvas) ? canvas->InvalidateCanvasRect(rect) : 0;
}

int32_t ValidCanvasRect(GrafPtr port, const Rect* rect) {
  CPWCanvas* canvas = PortOrCurrentCanvas(port);
  return IsCanvasPortLive(canvas) ? canvas->RedrawCanvasRect(rect) : 0;
}

// Works on the window itself, so no canvas is needed. A null rectangle marks the whole client
// area, and the background is erased in either case.
int32_t InvalNativeRect(GrafPtr port, const Rect* rect) {
  const HWND window = GetPortNativeWindow(port);
  if (!window) return 0;
  RECT r{};
  if (rect) MacRectToRECT(rect, &r);
  return pwmessages::InvalidateRect(window, rect ? &r : nullptr, true) ? 1 : 0;
}

// The number in the name is the first argument to OpenAxisDialog; the six functions of this group
// differ in nothing else.
int32_t CanvasWindowService5(int16_t value) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.OpenAxisDialog(5, value); });
}
int32_t CanvasWindowService3(int16_t value) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.OpenAxisDialog(3, value); });
}
int32_t CanvasWindowService2(int16_t value) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.OpenAxisDialog(2, value); });
}
int32_t CanvasWindowService1(int16_t value) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.OpenAxisDialog(1, value); });
}
int32_t CanvasWindowService4(int16_t value) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.OpenAxisDialog(4, value); });
}
int32_t CanvasWindowService14(int16_t value) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.OpenAxisDialog(14, value); });
}

int32_t CanvasWindowSet(int32_t a, int32_t b) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.OpenSymbolDialog(a, b); });
}
int32_t CanvasWindowCommand(int16_t value) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.OpenErrorBarsDialog(value); });
}
int32_t CanvasWindowUpdate() {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.OpenLegendDialog(); });
}

int32_t CanvasWindowSetFromHandle(Handle h, int32_t value) {
  CPWCanvas* canvas = GetCurrentCanvas();
  int32_t answer = 0;
  if (canvas) answer = canvas->OpenDataSelector(int32_t(pwbytes::ToSlot(h)), value);
  // The handle is disposed on both paths, even when no canvas took it, so the caller must not use
  // it again. OpenDataSelector has to be done with the slot value by the time it returns.
  DisposeHandleChecked(h);
  return answer;
}

int32_t CanvasWindowRefresh() {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.OpenFormatSheet(4, 27); });
}

int32_t CanvasWindowTrack(GrafPtr port, int16_t value, Handle h, void* p) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.OpenPictographDialog(port, value, h, p); });
}

int32_t CanvasWindowSetPair(int32_t a, int32_t b) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.OpenAxisTitlesDialog(a, b); });
}

int32_t CanvasBeginTextEdit(Handle textRecord, int16_t flag) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.EditTextInPlace(textRecord, flag); });
}

int32_t CanvasGetTextFormat(Handle textRecord) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.GetEditTextStyle(textRecord); });
}

int32_t CanvasSetMode(GrafPtr port, int16_t kind, int32_t a, int32_t b, int16_t objectIndex) {
  // An answer can be an echo of the kind: 7 gives 7 and -1 gives -1. Kinds in range give only 0 or
  // 1.
  if (kind < 0 || kind > 6) return kind;
  // The port must have a native window of its own, even though the canvas used may turn out to be
  // the current one. NotifyCanvas makes no such demand.
  if (!GetPortNativeWindow(port)) return 0;
  CPWCanvas* canvas = PortOrCurrentCanvas(port);
  if (!canvas) return 0;
  canvas->OpenChartOptions(kind, a, b, objectIndex);
  return 1;
}

void NotifyCanvas(GrafPtr port, int16_t notice, int16_t objectId, int16_t sheetId, int16_t index) {
  if (notice < 0 || notice > 6) return;
  if (CPWCanvas* canvas = PortOrCurrentCanvas(port)) canvas->OpenChartOptions(notice, objectId, sheetId, index);
}

int32_t CanvasSetKind(int16_t kind) {
  if (kind < 0 || kind > 3) return kind;
  // The canvas gets the address of this function's own parameter, which is gone after the call and
  // must not be kept.
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.SetCursorKind(&kind); });
}

int32_t CanvasDataCall136(int16_t value, int32_t a, int32_t b) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.SetOleItemSize(value, a, b); });
}
int32_t CanvasDataCall137(int16_t value, const Rect* rect) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.SetOleItemRect(value, rect); });
}
int32_t CanvasDataCall138(int16_t value, int32_t a) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.OleItemVerb(value, a); });
}
int32_t CanvasDataCall139(int16_t value, int32_t a, int32_t b) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.DrawOleItem(value, a, b); });
}
int32_t CanvasDataCall140(int16_t value) {
  return WithCurrentCanvas([&](CPWCanvas& canvas) { return canvas.DeleteOleItem(value); });
}

int32_t CanvasDataCall141(GrafPtr port, int16_t value) {
  CPWCanvas* canvas = PortOrCurrentCanvas(port);
  return canvas ? canvas->CloneOleItem(value) : 0;
}

Handle CanvasCopyToHandle(GrafPtr port, int16_t value) {
  CPWCanvas* canvas = PortOrCurrentCanvas(port);
  if (!canvas) return nullptr;
  canvas->MakeCurrent(0);
  // The 40 bytes ahead of the data start as zeros, and only the first four are filled here.
  Handle h = pwml_NewHandleClear(40);
  if (!h) return nullptr;
  // The answer first: *h must not be read before a call that may move memory.
  const uint32_t first = uint32_t(canvas->OleItemVerb(value, 0));
  pwbytes::PutU32LE(*h, first);
  int32_t size = 0;
  const void* block = canvas->GetOleItemData(value, &size);
  if (!block || size < 0) {
    pwml_DisposeHandle(h);
    return nullptr;
  }
  // For a block of 100 bytes the handle grows to 140 and the data starts at offset 40.
  pwml_SetHandleSize(h, 40 + size);
  // Growth is confirmed by both the memory error and the size, since copying into a handle that
  // stayed at 40 bytes would write past its end.
  const bool grown = pwml_MemError() == noErr && pwml_GetHandleSize(h) == 40 + size;
  // *h is read afresh because the resize may have moved the memory.
  if (grown && size) std::memcpy(*h + 40, block, size_t(size));
  // The block goes back to the canvas after the copy, and also when the handle could not grow.
  canvas->ReleaseOleItemData(value, block);
  if (!grown) {
    pwml_DisposeHandle(h);
    return nullptr;
  }
  return h;
}

int32_t CanvasPasteRecord(GrafPtr port, Handle first, int16_t firstValue, Handle second,
                          int16_t secondValue) {
  CPWCanvas* canvas = PortOrCurrentCanvas(port);
  if (!canvas) return 0;
  canvas->MakeCurrent(0);
  // The request lives on the stack and holds the handles as 32-bit slot values, so it is valid
  // only during the call below. Ownership of both handles is not touched here.
  CanvasPasteRequest request{};
  request.size = int32_t(sizeof(CanvasPasteRequest));
  request.first = pwbytes::ToSlot(first);
  request.firstValue = firstValue;
  request.second = pwbytes::ToSlot(second);
  request.secondValue = secondValue;
  return canvas->CreateOleItemFromData(firstValue, &request);
}

int32_t CanvasLayoutCall(int16_t value) {
  CPWCanvas* canvas = GetCurrentCanvas();
  return canvas ? canvas->GetChartFirstRangeValue(value) : 0;
}

uint16_t CanvasTextCall(const char16_t* name) {
  CPWCanvas* canvas = GetCurrentCanvas();
  return canvas ? canvas->FindSheetByName(name) : kNoCanvasAnswer;
}

void SetCanvasTextStyles(GrafPtr port) {
  const WindowRecord* record = RecordOfPort(port);
  if (!record || !record->selectionRecord) return;
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  // The notices below run with this port current. No return lies between here and the restoring
  // call at the end; a new early exit would have to restore the port as well.
  pwml_MacSetPort(port);
  CPWCanvas* canvas = GetPortCanvas(port);
  if (!canvas) canvas = GetCurrentCanvas();
  if (canvas) {
    // The canvas reads both blocks from the selection record itself: a 16-bit slot value cannot
    // carry them.
    canvas->NotifyFormatPalette(0);
    canvas->NotifyDataWindow(0);
  }
  // The status notices are sent even when no canvas was found, since they go to the document and
  // not to the canvas.
  LayoutWindowNotifyProc(port, kNotifyStatusName);
  LayoutWindowNotifyProc(port, kNotifyStatusSize);
  pwml_MacSetPort(saved);
}

// --- Chart and library glue ---

void SetChartGlueProcs(const ChartGlueProcs* procs) { gGlue = procs ? procs : &kNoGlue; }
// Compares addresses, so an installed table counts even if all its members are null.
bool ChartGlueProcsInstalled() { return gGlue != &kNoGlue; }
const ChartGlueProcs& GetChartGlueProcs() { return *gGlue; }

int32_t CheckChartDataUse(GrafPtr port, int16_t objectIndex, int16_t sheetId, Handle ranges) {
  // Compare the answer with 1 and not with "non-zero": the no-canvas answer is non-zero too.
  if (!IsCanvasValid(GetCurrentCanvas())) return kNoCanvasAnswer;
  // Remembers who made the ranges, because the pointer is overwritten on the next line and only
  // ranges made here may be disposed.
  const bool made = !ranges;
  if (made && gGlue->getChartDataRanges) ranges = gGlue->getChartDataRanges(port, objectIndex, sheetId);
  const int16_t meets = ranges && gGlue->sheetMeetsRanges ? gGlue->sheetMeetsRanges(port, sheetId, ranges) : 0;
  if (made) DisposeHandleChecked(ranges);
  return meets ? 1 : 0;
}

int32_t EndChartEdit(GrafPtr port, int16_t commit) {
  CPWCanvas* canvas = GetCurrentCanvas();
  if (!IsCanvasValid(canvas)) return kNoCanvasAnswer;
  int16_t chartId = -1, index = -1;
  // An edit counts only with a chart id above 0, so the -1 the ids start with means no edit.
  const bool editing = gGlue->getEditedChart && gGlue->getEditedChart(&chartId, &index) && chartId > 0;
  int32_t rebuilt = 0;
  if (commit && editing && gGlue->rebuildChartInPort) {
    rebuilt = gGlue->rebuildChartInPort(port, chartId, 0, 0) ? 1 : 0;
    if (rebuilt) {
      // The rebuild swapped the chart's objects: its selection and element are shown again.
      CPWCanvas* target = PortOrCurrentCanvas(port);
      // An index below 0 means that no element was picked, and the selection is then left alone.
      if (index >= 0) target->SelectObjectIndex(index);
      if (IsCanvasPortLive(target)) target->InvalidateCanvasRect(nullptr);
    }
  }
  // Reached without a commit and after a failed rebuild too, so a failure does not keep the edit
  // pending. Only the early return for a missing canvas leaves it in place.
  if (gGlue->clearChartEdit) gGlue->clearChartEdit();
  return rebuilt;
}

int32_t DropLibraryItem(GrafPtr port, const void* itemData, int32_t flags) {
  CPWCanvas* canvas = GetCurrentCanvas();
  if (!IsCanvasValid(canvas)) return kNoCanvasAnswer;
  // Starts as zeros, so blocks the reader never filled are null when the loop below goes through
  // all ten.
  LibraryDropRequest request{};
  int32_t status = 0;
  bool read = itemData && gGlue->readLibraryItem && gGlue->readLibraryItem(canvas, itemData, &request);
  if (read && gGlue->dropLibraryItemAt) {
    request.name = gGlue->libraryItemName ? gGlue->libraryItemName(itemData) : nullptr;
    status = gGlue->dropLibraryItemAt(&request, LPoint{0, 0}, port, flags);
  } else {
    // Without a drop procedure the result is reported like a failed read, not as status 0, which
    // would mean done.
    read = false;
  }
  // The blocks are released whether the read, the drop or neither succeeded. A drop procedure that
  // keeps a block has to clear its entry in the request.
  for (Handle& h : request.blocks) {
    DisposeHandleChecked(h);
    h = nullptr;
  }
  if (read) return status;
  // A library error of 0 still comes back as -1 here, so a failure is never mistaken for a
  // finished drop.
  const int16_t error = gGlue->lastLibraryError ? gGlue->lastLibraryError() : 0;
  return error ? error : -1;
}

// --- Window messages ---

LRESULT ShowCoordinates(Point pt) {
  CPWCanvas* canvas = GetCurrentCanvas();
  const HWND window = canvas ? canvas->GetWindowHandle() : 0;
  if (!window) return 0;
  // The vertical position goes in the low word and the horizontal one in the high word: h 300 and
  // v 20 give 300 * 65536 + 20 = 19660820.
  const WPARAM packed = MAKELONG(WORD(pt.v), WORD(pt.h));
  return pwmessages::SendMessage(window, PWM_SHOWCOORDINATES, packed, 0);
}

LRESULT NotifyWindow(GrafPtr port, int16_t value) {
  // Stored before the message is sent, so the window's handler already finds the new value in the
  // record. It is stored even when the port has no window.
  if (WindowRecord* record = RecordOfPort(port)) record->notifyValue = value;
  const HWND window = GetPortNativeWindow(port);
  return window ? pwmessages::SendMessage(window, PWM_NOTIFYWINDOW, WPARAM(intptr_t(value)), 0) : 0;
}

LRESULT WindowCommand(GrafPtr port, int32_t value) {
  const HWND window = GetPortNativeWindow(port);
  return window ? pwmessages::SendMessage(window, PWM_WINDOWCOMMAND, WPARAM(intptr_t(value)), 0) : 0;
}

LRESULT WindowCommand2(GrafPtr port, GrafPtr second) {
  const HWND window = GetPortNativeWindow(port);
  if (!window) return 0;
  // A non-zero answer means the window has taken the second port, and nothing is disposed here.
  const LRESULT answer = pwmessages::SendMessage(window, PWM_WINDOWCOMMAND2,
                                                 reinterpret_cast<WPARAM>(port),
                                                 reinterpret_cast<LPARAM>(second));
  if (answer) return answer;
  CallWindowProc(port, kWindowMsgDisposeObjectList, second);
  // Only the reference to what was just disposed is dropped: another list stays shown.
  if (WindowRecord* record = RecordOfPort(port)) {
    // By now the second port is disposed. Only its address is compared, and it must not be
    // dereferenced.
    if (second && record->objectList == pwbytes::ToSlot(second)) record->objectList = 0;
  }
  return 0;
}

LRESULT WindowResized(GrafPtr port) {
  const HWND window = GetPortNativeWindow(port);
  return window ? pwmessages::SendMessage(window, PWM_WINDOWRESIZED, 0, 0) : 0;
}

GrafPtr NewFrameWindowPort(int16_t high, int16_t low) {
  const HWND frame = pwmessages::MainFrameWindow();
  if (!frame) return nullptr;
  GrafPtr result = nullptr;
  // The arguments change places: low fills the low word and high the high word. The frame writes
  // the new port through the address of the local, which stays null if it makes none.
  pwmessages::SendMessage(frame, PWM_NEWFRAMEWINDOW, MAKELONG(WORD(low), WORD(high)),
                          reinterpret_cast<LPARAM>(&result));
  return result;
}

LRESULT FrameCommand(int32_t first, int32_t second) {
  const HWND frame = pwmessages::MainFrameWindow();
  if (!frame) return 0;
  // The pair is on the stack, so the frame must read it while it handles the message.
  int32_t record[2] = {first, second};
  return pwmessages::SendMessage(frame, PWM_FRAMECOMMAND, 0, reinterpret_cast<LPARAM>(record));
}

// --- Document bridges ---

PWDocumentBridge* GetCurrentDocBridge() { return GetDocRecordBridge(GetCurrentDocRecord()); }

bool GetEngineString(int16_t n, unsigned char* buffer) {
  if (!buffer) return false;
  // Makes the buffer a valid empty Pascal string before the bridge is looked up, so a missing
  // bridge leaves no stale text.
  buffer[0] = 0;
  PWDocumentBridge* bridge = GetCurrentDocBridge();
  return bridge && bridge->GetCoreString(n, buffer);
}

Handle GetDocColorTable(Handle colorList) {
  PWDocumentBridge* bridge = GetCurrentDocBridge();
  return bridge ? bridge->GetColorTable(colorList, nullptr) : nullptr;
}

void SetDocDirtyFlag(int16_t value) {
  if (PWDocumentBridge* bridge = GetCurrentDocBridge()) bridge->SetDirty(value);
}

void SetNotifyValueProvider(NotifyValueProvider provider) { gNotifyValueProvider = provider; }
bool NotifyValueProviderInstalled() { return gNotifyValueProvider != nullptr; }

int32_t NotifyDocument(GrafPtr port, int32_t flags) {
  // The kind is in the low four bits: flags 0x16 give kind 6, which is passed on, and flags 0x18
  // give kind 8, which is returned unused.
  const int16_t kind = int16_t(flags & 0xF);
  if (kind < 4 || kind > 7) return kind;
  Handle doc = nullptr;
  // The document in the port's own record comes first; the current document serves only when the
  // port has no record or the record names none.
  if (WindowRecord* record = RecordOfPort(port)) doc = pwbytes::FromSlot<char*>(record->docRecord);
  if (!doc) doc = GetCurrentDocRecord();
  PWDocumentBridge* bridge = GetDocRecordBridge(doc);
  if (!bridge) return 0;
  // Kind 6 carries no value, so the provider is not asked for it.
  const int32_t value = kind == 6 ? 0 : (gNotifyValueProvider ? gNotifyValueProvider(port, kind, flags) : 0);
  bridge->Notify(kind, value);
  return 1;
}

int32_t LayoutWindowNotifyProc(GrafPtr port, int32_t flags) {
  const int16_t kind = int16_t(flags & 0xF);
  // Flags 0x104 hold kind 4 but are answered with 4 and go no further because of bit 0x100.
  if (kind < 4 || (flags & 0x100)) return kind;
  return NotifyDocument(port, flags);
}

// --- Resources and strings ---

bool LoadResourceBytes(const char* typeName, int16_t id, void* buffer, int32_t length) {
  if (!typeName) return false;
  const auto bytes = pwresources::LoadResourceBytes(QString::fromLatin1(typeName), id);
  if (!bytes) return false;
  // A negative length counts as 0, and a resource shorter than asked is copied as far as it goes.
  // The answer is still true, so a null buffer or a length of 0 can be used to test whether the
  // resource exists.
  const qsizetype n = std::min<qsizetype>(std::max<int32_t>(length, 0), bytes->size());
  if (n > 0 && buffer) std::memcpy(buffer, bytes->constData(), size_t(n));
  return true;
}

int32_t GetWinString(int32_t id, char16_t* buffer, int32_t capacity) {
  if (!buffer || capacity <= 0) return 0;
  buffer[0] = 0;
  const auto text = pwresources::LoadStringResource(id);
  if (!text) return 0;
  // One place is kept for the closing zero: with a capacity of 10, a text of 20 characters is cut
  // to 9 and the zero goes to buffer[9].
  const int32_t n = int32_t(std::min<qsizetype>(text->size(), capacity - 1));
  std::memcpy(buffer, text->utf16(), size_t(n) * 2);
  buffer[n] = 0;
  return n;
}

int32_t StripLineBreaks(Handle text, int32_t length) {
  if (!text || !*text) return 0;
  // Handle sizes are in bytes, while every count below is in 16-bit characters.
  const Size total = pwml_GetHandleSize(text) / 2;
  length = std::clamp<int32_t>(length, 0, total);
  char* p = *text;
  int32_t out = 0;
  // Holds the last character read, not the last one written, so that a removed line feed is seen
  // by the next round.
  char16_t previous = 0;
  for (int32_t i = 0; i < length; ++i) {
    const char16_t c = char16_t(pwbytes::GetU16LE(p + 2 * i));
    // The text LF A CR LF B LF C becomes A CR B CR C. In CR LF LF only the first line feed is
    // dropped; the second follows a line feed, not a carriage return, and becomes a carriage
    // return, which keeps the blank line.
    if (c == 10 && (i == 0 || previous == 13)) {
      previous = c;
      continue;
    }
    // Rewriting in place works because out never passes i, so no unread character is overwritten.
    pwbytes::PutU16LE(p + 2 * out, c == 10 ? char16_t(13) : c);
    ++out;
    previous = c;
  }
  const int32_t removed = length - out;
  if (removed) {
    // Characters beyond the given length are not examined, only moved down to close the gap. This
    // has to come before the handle shrinks, or the end of the text would be cut off.
    std::memmove(p + 2 * out, p + 2 * length, size_t(total - length) * 2);
    pwml_SetHandleSize(text, (total - removed) * 2);
  }
  // Counts the characters kept out of the examined part; a tail beyond the given length is not
  // included.
  return out;
}

// --- Error messages ---

void ShowErrorMessage(int16_t messageNumber, int32_t code) {
  const int16_t id = ErrorStringId(messageNumber, code);
  ShowWarningBox(ErrorText(id, code), code);
}

int32_t ShowFileErrorMessage(int32_t code, int16_t show) {
  // The answer tells whether the code belongs here: 2900 comes back as 2900, while a code in range
  // gives 0 even when the box is not shown.
  if (code < 2801 || code > 2872) return code;
  const int16_t id = FileErrorStringId(code);
  const QString text = ErrorText(id, code);
  if (show) ShowWarningBox(text, code);
  return 0;
}

// --- Other services ---

bool GetTempFileName(char16_t* buffer) {
  if (!buffer) return false;
  buffer[0] = 0;
  WCHAR folder[pwfile::kMaxPath];
  const DWORD n = pwfile::GetTempPathW(pwfile::kMaxPath, folder);
  // The call answers 0 on failure and the length needed when the buffer is too small, so a count
  // at or above the buffer size means the folder was not written.
  if (n == 0 || n >= pwfile::kMaxPath) return false;
  // With 0 as the number, the system picks a unique name and creates the file, so the caller has a
  // file to remove later and not just a name.
  return pwfile::GetTempFileNameW(folder, u"_PW#", 0, buffer) != 0;
}

void GetLocalDateRec(DateFields* record) {
  if (!record) return;
  std::memset(record, 0, sizeof(DateFields));
  const pwclock::LocalTime t = pwclock::GetLocalTime();
  record->year = int16_t(t.year);
  record->month = int16_t(t.month);
  record->day = int16_t(t.day);
  record->hour = int16_t(t.hour);
  record->minute = int16_t(t.minute);
  record->second = int16_t(t.second);
  record->dayOfWeek = int16_t(t.dayOfWeek);
}

bool DateSerialToRec(double serial, DateFields* record) {
  if (!record) return false;
  // Cleared before anything can fail, so a false answer leaves zeros and no old date.
  std::memset(record, 0, sizeof(DateFields));
  InternationalDataMgr* mgr = GetIntlDataMgr();
  // The service fills a local record, so fields from a conversion that fails midway never reach
  // the caller.
  DateFields f{};
  if (!mgr || !mgr->SerialToDateTime(serial, &f.second, &f.minute, &f.hour, &f.day, &f.month,
                                     &f.year))
    return false;
  // 1 January 1904 was a Friday; the record counts days of the week from Sunday, 0.
  const int32_t days = mgr->DaysBefore(f.month, f.year) + f.day - 1;
  // Day 0 gives 5, Friday, and day 2 gives 14 % 7 = 0, Sunday. The added 7 is for days before
  // 1904, where the remainder is negative: day -1 gives 11 % 7 = 4, Thursday.
  f.dayOfWeek = int16_t(((days % 7) + 7 + 5) % 7);
  // The hour keeps its 24-hour value; 11 gives 0 here and 12 gives 1.
  f.pm = f.hour > 11 ? 1 : 0;
  *record = f;
  return true;
}

bool DateSerialToRecLong(int64_t serial, DateFields* record) {
  return DateSerialToRec(double(serial), record);
}

bool DateRecToSerial(const DateFields* record, double* serial) {
  if (!record || !serial) return false;
  const DateFields& f = *record;
  if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 || f.hour < 0 || f.hour > 23 ||
      f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59)
    return false;
  InternationalDataMgr* mgr = GetIntlDataMgr();
  if (!mgr) return false;
  *serial = mgr->DateTimeToSerial(f.second, f.minute, f.hour, f.day, f.month, f.year);
  return true;
}

int64_t DateRecToSerialLong(const DateFields* record) {
  double serial = 0;
  // A fraction of a second is cut off, not rounded. Midnight of 1 January 1904 is also 0, so use
  // DateRecToSerial where failure must be told from that date.
  return DateRecToSerial(record, &serial) ? int64_t(serial) : 0;
}

bool ParseDateText(const char16_t* text, int32_t length, DateFields* record) {
  if (!record) return false;
  std::memset(record, 0, sizeof(DateFields));
  InternationalDataMgr* mgr = GetIntlDataMgr();
  if (!text || length <= 0 || !mgr) return false;
  // Counts up to the first zero or the given length, whichever comes first, so the text needs no
  // closing zero.
  int32_t n = 0;
  while (n < length && text[n]) ++n;
  bool ok = false;
  const QByteArray ansi = pwcodepage::FromUnicode(
      pwcodepage::GetACP(), QStringView(text, qsizetype(n)), &ok);
  // The date reader works on ANSI bytes, so a text whose conversion is not reported as good is
  // refused before it is read.
  if (!ok) return false;
  LongDateFields fields;
  InitDateFields(&fields);
  int32_t position = 0;
  // Anything but an exact reading is refused, including a date followed by other text.
  if (ReadDateTimeText(ansi.constData(), int32_t(ansi.size()), nullptr, &position, &fields) !=
      kDateReadExact)
    return false;
  DateFields f{};
  f.year = fields.year;
  f.month = fields.month;
  f.day = fields.day;
  f.hour = fields.hour;
  f.minute = fields.minute;
  f.second = fields.second;
  // 1 January 1904 was a Friday; the record counts days of the week from Sunday, 0.
  const int32_t days = mgr->DaysBefore(f.month, f.year) + f.day - 1;
  // The same reckoning as in DateSerialToRec; the two must stay alike so that a date gets one
  // weekday however it was obtained.
  f.dayOfWeek = int16_t(((days % 7) + 7 + 5) % 7);
  f.pm = f.hour > 11 ? 1 : 0;
  *record = f;
  return true;
}

bool SetMacClip(GrafPtr port, const Rect* rect) {
  const HDC dc = HDC(uintptr_t(pwml_GetPortHDC(port)));
  if (!dc || !rect) return false;
  // SelectClipRgn takes regions in device units, so the rectangle is not put through the context's
  // mapping mode.
  const HRGN region = CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
  if (!region) return false;
  // The new region replaces the earlier clip and is not intersected with it. An empty rectangle
  // gives an empty clip, which counts as success.
  const bool selected = SelectClipRgn(dc, region) != ERROR;
  // The context keeps its own copy of the clip.
  DeleteObject(region);
  return selected;
}

namespace {

HDC MetafileTargetDC(GrafPtr port) {
  // The held context must be asked first: while one is held, drawing belongs there even if the
  // port has a context of its own.
  if (const HDC held = GetHeldDC()) return held;
  if (const HDC dc = HDC(uintptr_t(pwml_GetPortHDC(port)))) return dc;
  GrafPtr current = nullptr;
  pwml_GetPort(&current);
  if (current && current != port)
    if (const HDC dc = HDC(uintptr_t(pwml_GetPortHDC(current)))) return dc;
  const WindowRecord* r = WindowRecordOf(GetPortWindowRecord(port));
  return r ? HDC(r->currentDC) : HDC(0);
}

}  // namespace

bool PlayMetafileHandle(GrafPtr port, Handle data, int32_t size, const Rect* rect, bool enhanced) {
  // The size is checked against the handle because GDI reads that many bytes straight from its
  // memory.
  if (!data || !*data || !rect || size <= 0 || size > pwml_GetHandleSize(data)) return false;
  const HDC dc = MetafileTargetDC(port);
  if (!dc) return false;
  const auto* bytes = reinterpret_cast<const BYTE*>(*data);
  HENHMETAFILE emf = 0;
  if (enhanced) {
    emf = SetEnhMetaFileBits(UINT(size), bytes);
  } else {
    // A metafile picture record (map mode, extents in 0.01 mm, no handle): anisotropic, so the
    // picture stretches to the rectangle.
    const auto hundredths = [](int32_t pixels, int32_t perInch) {
      // There are 2540 hundredths of a millimetre in an inch, so 192 pixels at 96 per inch give
      // 5080. A resolution reported as 0 or less is taken as 96, which also avoids dividing by
      // zero.
      return uint32_t(int64_t(pixels) * 2540 / (perInch > 0 ? perInch : 96));
    };
    // Built byte by byte in the 32-bit layout of four 4-byte fields, whatever the size of a handle
    // in this build. The last field, the handle, stays zero.
    uint8_t pict[16] = {};
    pwbytes::PutU32LE(pict, uint32_t(MM_ANISOTROPIC));
    pwbytes::PutU32LE(pict + 4, hundredths(rect->right - rect->left, GetDeviceCaps(dc, LOGPIXELSX)));
    pwbytes::PutU32LE(pict + 8, hundredths(rect->bottom - rect->top, GetDeviceCaps(dc, LOGPIXELSY)));
    emf = SetWinMetaFileBits(UINT(size), bytes, dc, pict);
  }
  if (!emf) return false;
  RECT bounds;
  MacRectToRECT(rect, &bounds);
  const bool played = PlayEnhMetaFile(dc, emf, &bounds) != 0;
  // The metafile was created from the bytes above and belongs to this function, so it is deleted
  // whether or not it played.
  DeleteEnhMetaFile(emf);
  return played;
}

// Copied field by field because the two records differ in both field order and width. Neither
// pointer may be null.
void MacRectToRECT(const Rect* mac, RECT* win) {
  win->left = mac->left;
  win->top = mac->top;
  win->right = mac->right;
  win->bottom = mac->bottom;
}

// Coordinates are narrowed to 16 bits, so they have to lie within -32768 to 32767 to come through
// unchanged.
void RECTToMacRect(const RECT* win, Rect* mac) {
  mac->top = int16_t(win->top);
  mac->left = int16_t(win->left);
  mac->bottom = int16_t(win->bottom);
  mac->right = int16_t(win->right);
}

bool SysColorToRGB(int16_t index, RGBColor* color) {
  if (index < 0 || index > 24 || !color) return false;
  const COLORREF c = pwscreen::GetSysColor(index);
  // Multiplying by 0x101 repeats the byte in both halves, so 0x80 becomes 0x8080 and 0xFF becomes
  // 0xFFFF, full strength. A shift by 8 would stop at 0xFF00.
  color->red = uint16_t(GetRValue(c) * 0x101);
  color->green = uint16_t(GetGValue(c) * 0x101);
  color->blue = uint16_t(GetBValue(c) * 0x101);
  return true;
}

UINT AlertKindToIcon(int16_t kind) {
  // Kinds are matched as whole values and not as combined bits, so 5 gives 0 and not the answer
  // for 1 or 4.
  switch (kind) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}
