/*
 * Turns calls on the canvas and the document bridge into short text lines, so a test can compare
 * what was asked, and in which order, with plain strings. Canvas operations go through Record,
 * which stores the line and hands back the preset answer; the bridge appends to a list of its own.
 * Canvas lines mostly start with a number, bridge lines with the method's name. No dialog opens
 * and nothing is drawn, but MakeCurrent really changes the current canvas and GetCoreString really
 * reads the string tables.
 */
#include "tests/fakes/model/recording_canvas.h"

#include <cstring>

#include "platform/codepage/codepage.h"
#include "platform/resources/string_table.h"

namespace pwfake {
namespace {
std::string Str(int64_t v) { return std::to_string(v); }
// Coordinates come out as top, left, bottom, right, and a null rectangle as "nil".
std::string RectText(const Rect* r) {
  return r ? Str(r->top) + "," + Str(r->left) + "," + Str(r->bottom) + "," + Str(r->right) : "nil";
}
}  // namespace

int32_t RecordingCanvas::Record(const std::string& call) {
  calls.push_back(call);
  return answer;
}

HWND RecordingCanvas::GetWindowHandle() { return window; }
// The line carries a number and not the method's name: OpenAxisDialog(2, 5) is recorded as
// "14(2,5)".
int32_t RecordingCanvas::OpenAxisDialog(int16_t kind, int16_t value) { return Record("14(" + Str(kind) + "," + Str(value) + ")"); }
int32_t RecordingCanvas::OpenSymbolDialog(int32_t a, int32_t b) { return Record("15(" + Str(a) + "," + Str(b) + ")"); }
int32_t RecordingCanvas::OpenLegendDialog() { return Record("16()"); }
int32_t RecordingCanvas::OpenErrorBarsDialog(int16_t value) { return Record("17(" + Str(value) + ")"); }
// The first argument is reduced to 0 or 1, so OpenDataSelector(7, 3) gives "18(1,3)".
int32_t RecordingCanvas::OpenDataSelector(int32_t a, int32_t b) { return Record("18(" + Str(a != 0) + "," + Str(b) + ")"); }
int32_t RecordingCanvas::OpenFormatSheet(int32_t a, int32_t b) { return Record("19(" + Str(a) + "," + Str(b) + ")"); }
// Ports, handles and pointers are left out of the line, as their values differ from run to run.
int32_t RecordingCanvas::OpenPictographDialog(GrafPtr, int16_t value, Handle, void*) { return Record("21(" + Str(value) + ")"); }
int32_t RecordingCanvas::OpenAxisTitlesDialog(int32_t a, int32_t b) { return Record("22(" + Str(a) + "," + Str(b) + ")"); }
int32_t RecordingCanvas::EditTextInPlace(Handle, int16_t flag) { return Record("24(" + Str(flag) + ")"); }
int32_t RecordingCanvas::GetEditTextStyle(Handle) { return Record("26()"); }
int32_t RecordingCanvas::ShowRulerPosition(const Point*, const int32_t*) { return Record("47()"); }
int32_t RecordingCanvas::SetCursorKind(void* kind) {
  // A kind is read through the pointer as a 16-bit number, so the caller must point at one; null
  // is recorded as -1.
  return Record("55(" + Str(kind ? *static_cast<int16_t*>(kind) : -1) + ")");
}
void RecordingCanvas::OpenChartOptions(int16_t kind, int32_t a, int32_t b, int16_t index) {
  Record("57(" + Str(kind) + "," + Str(a) + "," + Str(b) + "," + Str(index) + ")");
}
int32_t RecordingCanvas::SetOleItemSize(int16_t v, int32_t a, int32_t b) { return Record("136(" + Str(v) + "," + Str(a) + "," + Str(b) + ")"); }
int32_t RecordingCanvas::SetOleItemRect(int16_t v, const Rect* r) { return Record("137(" + Str(v) + "," + RectText(r) + ")"); }
int32_t RecordingCanvas::OleItemVerb(int16_t v, int32_t a) { return Record("138(" + Str(v) + "," + Str(a) + ")"); }
int32_t RecordingCanvas::DrawOleItem(int16_t v, int32_t a, int32_t b) { return Record("139(" + Str(v) + "," + Str(a) + "," + Str(b) + ")"); }
int32_t RecordingCanvas::DeleteOleItem(int16_t v) { return Record("140(" + Str(v) + ")"); }
int32_t RecordingCanvas::CloneOleItem(int16_t v) { return Record("141(" + Str(v) + ")"); }
const void* RecordingCanvas::GetOleItemData(int16_t v, int32_t* size) {
  Record("142(" + Str(v) + ")");
  *size = int32_t(dataBlock.size());
  // The pointer leads into dataBlock itself and no copy is made: changing dataBlock before the
  // release can leave it dangling. An empty block gives null and a size of 0.
  return dataBlock.isEmpty() ? nullptr : dataBlock.constData();
}
int32_t RecordingCanvas::ReleaseOleItemData(int16_t v, const void* block) {
  // Compares addresses, not contents, so a copy of the block does not count. A later release
  // overwrites the result.
  blockGivenBack = block == dataBlock.constData();
  return Record("143(" + Str(v) + ")");
}
int32_t RecordingCanvas::CreateOleItemFromData(int16_t v, const void*) { return Record("144(" + Str(v) + ")"); }
int32_t RecordingCanvas::NotifyFormatPalette(int16_t value) { return Record("162(" + Str(value) + ")"); }
int32_t RecordingCanvas::NotifyDataWindow(int16_t value) { return Record("163(" + Str(value) + ")"); }
// The preset answer is cut to 16 bits here: 70000 would come back as 4464.
int16_t RecordingCanvas::GetChartFirstRangeValue(int16_t id) { return int16_t(Record("173(" + Str(id) + ")")); }
// The name asked for is not in the line; a test sees just that a search was made.
uint16_t RecordingCanvas::FindSheetByName(const char16_t*) { return uint16_t(Record("text()")); }
int32_t RecordingCanvas::SelectObjectIndex(int16_t index) { return Record("101(" + Str(index) + ")"); }
int32_t RecordingCanvas::InvalidateCanvasRect(const Rect* r) { return Record("198(" + RectText(r) + ")"); }
int32_t RecordingCanvas::RedrawCanvasRect(const Rect* r) { return Record("199(" + RectText(r) + ")"); }
CPWCanvas* RecordingCanvas::MakeCurrent(int16_t flag) {
  Record("202(" + Str(flag) + ")");
  // Returns what SetCurrentCanvas returns and not the preset answer. This canvas then stays
  // current until another call changes it.
  return SetCurrentCanvas(this);
}
GrafPtr RecordingCanvas::GetPort() { return port; }

void* RecordingDocBridge::SetDirty(int16_t value) {
  calls.push_back("SetDirty(" + Str(value) + ")");
  return this;
}
Handle RecordingDocBridge::GetColorTable(Handle, Handle base) {
  // The line tells whether a base table was passed, not which one; the result is always null.
  calls.push_back(std::string("GetColorTable(") + (base ? "base" : "nil") + ")");
  return nullptr;
}
void RecordingDocBridge::Notify(int16_t kind, int32_t value) {
  calls.push_back("Notify(" + Str(kind) + "," + Str(value) + ")");
}
// Fills a length-prefixed string that also ends in zero: five bytes of text give buffer[0] = 5,
// the text in 1 to 5 and a zero at 6.
bool RecordingDocBridge::GetCoreString(int16_t n, unsigned char* buffer) {
  calls.push_back("GetCoreString(" + Str(n) + ")");
  // Set before the lookup, so a refused or missing string leaves an empty one and not old bytes.
  buffer[0] = 0;
  if (refuseStrings) return false;
  const auto text = pwresources::LoadStringResource(n);
  if (!text) return false;
  // With at most 254 bytes of text, the length byte and the closing zero bring the total to 256,
  // which the caller's buffer must hold.
  const QByteArray ansi = pwcodepage::FromUnicode(pwcodepage::GetACP(), *text).left(254);
  buffer[0] = uint8_t(ansi.size());
  std::memcpy(buffer + 1, ansi.constData(), size_t(ansi.size()));
  buffer[1 + ansi.size()] = 0;
  return true;
}

}  // namespace pwfake
