#pragma once
// The Windows canvas: a canvas bound to one drawing window through its window handle. It makes
// the canvas's port as an association of the Toolbox with that window, hangs the WindowRecord on
// it, and answers the operations that need the window mostly by private messages sent to it; the
// window's handlers do the user-interface work. Rendering to metafiles, bitmaps and the window's
// paint are in canvas_render.cpp.
#include <cstddef>
#include <cstdint>

#include <QString>
#include <Qt>

#include "core/status.h"
#include "model/canvas.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/richedit.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

// Attachment failures of the canvas window.
inline constexpr int16_t kStatusCanvasPortNotLive = 1001;
inline constexpr int16_t kStatusCanvasForeignPort = 1002;
inline constexpr int16_t kStatusCanvasNoPort = 1003;
inline constexpr int16_t kStatusCanvasNoWindowRecord = 1004;
// The system refused to delete a metafile.
inline constexpr int16_t kStatusMetafileNotDeleted = -11005;

// The chart dialog request sent with message 39254. It never leaves memory, so its canvas, list
// and pointer fields are native.
namespace pwclipboard {
class ClipboardDataObject;
}

struct CDRS {
  CPWCanvas* canvas;
  Handle objectList;
  int16_t chartPart;
  int16_t objectIndex;
  int16_t chartId;
  int16_t firstValue;
  int16_t secondValue;
  int16_t thirdValue;
  uint8_t reserved[8];
  void* firstPointer;
  void* secondPointer;
  int16_t elementKind;
  uint16_t pageFlags;
};

// Dialog codes of message 39254.
inline constexpr WPARAM kDialogFormatSheet = 1;
inline constexpr WPARAM kDialogSymbol = 2;
inline constexpr WPARAM kDialogLegend = 3;
inline constexpr WPARAM kDialogDataSelector = 4;
inline constexpr WPARAM kDialogAxis = 5;
inline constexpr WPARAM kDialogGallery = 6;
inline constexpr WPARAM kDialogPictograph = 8;
inline constexpr WPARAM kDialogAxisTitles = 9;
inline constexpr WPARAM kDialogErrorBars = 10;

// Cursor kinds of message 39243.
inline constexpr int16_t kCursorSizeAll = 1;
inline constexpr int16_t kCursorUpArrow = 2;
inline constexpr int16_t kCursorWait = 3;
inline constexpr int16_t kCursorIBeam = 4;
inline constexpr int16_t kCursorArrow = 0;
// The shape the window shows for a cursor kind: any kind but 1 to 4 is the arrow.
Qt::CursorShape CanvasCursorShape(int16_t kind);
// The page of the object format sheet for an element kind; -1 for the sheet's default page.
int16_t FormatSheetPageOfElement(int16_t elementKind);

// The chart options request of message 33321 (process-wide, read by the window and its frame).
struct ChartOptionsRequest {
  int16_t mode;
  int32_t value;
  int32_t reserved;
  int16_t objectIndex;
  int32_t value2;
  int16_t dataState;
  int32_t reserved2;
  Handle colorTable;
  int16_t chartId;
  int16_t titleChanged;
  char16_t title[256];
};
const ChartOptionsRequest& GetChartOptionsRequest();
// The chart the chart-edit state names and its object index; false when it names none.
bool GetEditedChart(int16_t* chartId, int16_t* objectIndex);
// The pending edit forgotten: the state cleared, its chart none (-1).
void ClearChartEdit();

// The parameter record of message 39249 (clone an OLE item).
struct OleCloneRecord {
  int16_t kind;
  GrafPtr port;
  int16_t pageId;
  int16_t pageId2;
  Handle list;
  int16_t objectIndex;
};

// The symbol sample record of the palettes and the symbol dialog. Its first 32 bytes are the
// symbol object's text style as a series' symbol record holds it, so a sample draws as the chart
// draws the same record.
#pragma pack(push, 1)
struct SymbolSample {
  int16_t font;             // 0
  uint8_t size;             // 2
  uint8_t pad;              // 3
  uint8_t reserved4;        // 4
  uint8_t colour;           // 5
  uint8_t reserved6[2];     // 6
  int16_t symbol;           // 8: -1 none
  uint8_t reserved10[14];   // 10
  uint8_t flags;            // 24: 0x04 a drawn shape, 0x08 (with 0x04) a pictograph of the chart's list
  uint8_t reserved25;       // 25
  int16_t picture;          // 26
  uint8_t reserved28[2];    // 28
  int16_t metricsFont;      // 30: the character-set word
  HBITMAP bitmap;
  int32_t count;
  int32_t columns;
  RECT cell;
};
#pragma pack(pop)
static_assert(offsetof(SymbolSample, colour) == 5 && offsetof(SymbolSample, symbol) == 8 &&
              offsetof(SymbolSample, flags) == 24 && offsetof(SymbolSample, metricsFont) == 30 &&
              offsetof(SymbolSample, bitmap) == 32);
inline constexpr uint8_t kSymbolShape = 0x04;
inline constexpr uint8_t kSymbolPictograph = 0x08;

// What a click finds under it (HitTestTextLink): the object (records 1 to 5), its index (1 to 4),
// and for a link of a text its character index and address.
struct TextLinkHit {
  ObjectRecord* record = nullptr;
  int16_t index = -1;
  int32_t character = -1;
  QString url;
};
// The hit codes.
inline constexpr int16_t kHitNothing = 0, kHitObject = 1, kHitText = 2, kHitMemberList = 3, kHitTextLink = 4,
                         kHitChartLink = 5;

class CPWCanvasWin : public CPWCanvas {
 public:
  explicit CPWCanvasWin(HWND window);
  ~CPWCanvasWin() override;

  // 1
  HWND GetWindowHandle() override { return hwnd; }

  // Rendering (canvas_render.cpp).
  void* RenderToMetafile(HDC reference, const Rect* rect, int32_t a, int32_t b, int16_t dpi) override;
  int32_t DeleteMetafile(void* metafile) override;
  // The slot takes port pixels; the full form takes four 24.8 fixed values (top, left, bottom,
  // right) and leaves them in 0.01 mm.
  void ScaleRectToDevice(HDC dc, const Rect* in, RECT* out) override;
  void ScaleRectToDevice(HDC dc, int32_t r[4]);
  void SetUpdateClip(const Rect* rect) override;
  // The slot renders into the bitmap selected in dc over its whole size.
  int32_t ExportToDC(HDC dc) override;
  int32_t ExportToDC(HBITMAP bitmap, const Rect* rect);
  // The slot draws the picture at its frame into the bitmap selected in dc.
  int32_t PictureToBitmap(Handle picture, HDC dc) override;
  bool PictureToBitmap(Handle picture, HBITMAP bitmap, const Rect* rect);
  int32_t PaintBackground(HDC dc, const Rect* rect) override;
  int32_t PaintExtras(HDC dc) override;
  void SetZoomForDevice(HDC dc, Rect* rect) override;
  // r: four values in and out; dpi 0 is the screen's. The previous zoom word.
  int32_t SetZoomForDevice(HDC dc, int32_t r[4], int16_t dpi);
  int32_t InvalidateCanvasRect(const Rect* rect) override;
  int32_t RedrawCanvasRect(const Rect* rect) override;
  void InstallPalette(int16_t activate) override;
  int32_t RealizeCanvasPalette();
  int32_t DrawSymbolSamples(const SymbolSample* symbol, const RECT* rect, COLORREF background);

  // The window.
  int32_t ActivateCanvasWindow() override;
  int16_t GetPageIdOfWindow() override;
  int32_t ExportCanvas() override;
  int32_t ImportIntoCanvas() override;
  int16_t ShowChartData(int16_t chartId, int16_t flag, int16_t sheetId) override;
  int16_t ShowChartDataOfObject(int16_t objectIndex, int16_t sheetId) override;

  // The chart dialog requests.
  int32_t OpenAxisDialog(int16_t axis, int16_t page) override;
  int32_t OpenSymbolDialog(int32_t series, int32_t value) override;
  int32_t OpenLegendDialog() override;
  int32_t OpenErrorBarsDialog(int16_t series) override;
  int32_t OpenDataSelector(int32_t first, int32_t second) override;
  int32_t OpenFormatSheet(int32_t elementKind, int32_t flags) override;
  int32_t OpenChartGallery() override;
  int32_t OpenPictographDialog(GrafPtr first, int16_t second, Handle third, void* fourth) override;
  int32_t OpenAxisTitlesDialog(int32_t axis, int32_t value) override;

  int32_t CreateTextAtPoint(const LPoint* point) override;

  // The click is tracked with the window's own device context, so outlines show while dragging.
  int32_t HandleMouseDown(Point point, int16_t tool, int16_t noSelect) override;

  // In-place text editing over the one rich text editor (canvas_win_edit.cpp).
  int32_t EditTextInPlace(Handle textRecord, int16_t flag) override;
  void EndEmptyTextEdit() override;
  // The shown editor takes the focus: 1, else 0.
  int32_t FocusTextEditor() override;
  // While the editor is shown its empty edit ends (text in it stays); while nothing is edited
  // here, a selected text object whose open text is empty goes.
  int32_t CloseEmptyTextOfCanvas() override;
  // The handle holds a TextStyle that takes the editor's selection format.
  int32_t GetEditTextStyle(Handle style) override;
  int32_t GetEditObjectIndex() override { return editObjectIndex; }
  int32_t ApplyParagraphCommand(int16_t command) override;
  int32_t CanApplyParagraphCommand(int16_t command) override;
  int32_t SetParagraphFormat(int32_t a, int32_t b) override;
  int32_t SyncInPlaceEditor(int32_t code) override;
  void DrawEditorGuideLine(int32_t position) override;
  int32_t TextObjectCommand(int16_t kind, int32_t a, int32_t b) override;
  bool SetSelectionBullets(Handle list, int32_t enable, int16_t on) override;
  void SetSelectionFont(const char16_t* faceName, uint8_t charSet, uint8_t charSetFlag) override;
  void SetSelectionTextSize(int32_t size) override;
  void SetSelectionTextColor(int32_t colour) override;
  void SetSelectionTextAlignment(int32_t alignment) override;
  void SetSelectionTextSpacing(const int32_t values[2]) override;
  void SetSelectionTextFace(int32_t mask, uint8_t face, int32_t script) override;
  int16_t SetSelectionTextOption(int32_t value) override;
  bool GetSelectionBulletLevels(Handle list, void* levels) override;
  bool HasSelection() override;
  // The text being edited here takes the text attributes too.
  int32_t QuerySelection(int32_t value) override;
  double SetZoom(double factor) override;
  // While a text is open in the editor, its characters are what a person selects.
  void SelectAllObjects() override;
  int32_t CopySelection() override;
  int32_t CutSelection() override;
  int32_t Paste() override;
  int32_t CopyCanvasPicture() override;
  int32_t PasteFromClipboard() override;
  Handle FlattenScrap(void* scrap) override;
  // The view's zoom change: the edited index (-1 when nothing is shown), and the edit reopened.
  int32_t SuspendTextEdit();
  void ResumeTextEdit(int32_t index);
  // The editor asks for another size (its request notification).
  void ResizeTextEditor(const REQRESIZE* request);
  int16_t HitTestTextLink(Point point, TextLinkHit* out);
  int16_t HoverTest(Point point, void** element) override;
  // Editing: an object is edited and the editor's window exists; shown: it is visible too.
  bool IsTextEditing() const;
  bool IsTextEditorShown() const;
  HWND GetTextEditorWindow() const;

  int32_t ShowRulerPosition(const Point* values, const int32_t* pair) override;
  int16_t SetDisplayUnits(int16_t units, int16_t dirty) override;
  double GetGridSpacing() override;
  bool SetGridSpacing(double spacing, int16_t dirty) override;
  int32_t IsGridShown() override { return gridShown; }
  int32_t ShowGrid(int32_t value, int16_t dirty) override;
  int32_t IsSnapToGrid() override { return snapToGrid; }
  int32_t SetSnapToGrid(int32_t value, int16_t dirty) override;
  int32_t SetCursorKind(void* kind) override;  // kind points at an i16
  int32_t SetCursorKind(int16_t kind);
  bool OpenURL(const char16_t* url) override;
  void OpenChartOptions(int16_t mode, int32_t value, int32_t value2, int16_t objectIndex) override;
  void UpdateEventModifiers() override;

  // The OLE item requests.
  int32_t SetOleItemSize(int16_t item, int32_t width, int32_t height) override;
  int32_t SetOleItemRect(int16_t item, const Rect* rect) override;
  int32_t OleItemVerb(int16_t item, int32_t verb) override;
  int32_t DrawOleItem(int16_t item, int32_t port, int32_t rect) override;
  int32_t DeleteOleItem(int16_t item) override;
  int32_t CloneOleItem(int16_t item) override;
  const void* GetOleItemData(int16_t item, int32_t* size) override;
  int32_t ReleaseOleItemData(int16_t item, const void* block) override;
  int32_t CreateOleItemFromData(int16_t item, const void* request) override;

  int32_t SetObjectFrame(int32_t objectIndex, const Rect* rect) override;
  int32_t NotifyFormatPalette(int16_t which) override;
  int32_t NotifyDataWindow(int16_t which) override;
  int32_t CopySelectionToLibrary() override;
  CPWCanvas* MakeCurrent(int16_t becomeActive) override;
  uint16_t FindSheetByName(const char16_t* name) override;

  // New operations of the Windows canvas.
  virtual int16_t AttachWindow(HWND window);
  virtual int16_t DetachWindow(GrafPtr which = nullptr);
  virtual int16_t FindObjectNearPoint(const LPoint* point);
  virtual bool GetFontTable(Handle* out);
  // The new record, or a negative status of the allocation.
  virtual intptr_t InsertOleObjectRecord(uint8_t request[40], const Rect* rect);
  virtual bool HasSymbolRecord(int16_t recordId, int16_t series, void* buffer);
  virtual bool GetSymbolKind(int16_t recordId, int16_t series, int16_t* kind);
  virtual bool SetSymbolRecord(const uint8_t* symbol, int16_t recordId, int16_t series);
  // Paste special: 0 when pasted in the format, else -50.
  int32_t PasteDataObject(const FORMATETC* format, pwclipboard::ClipboardDataObject* data);
  bool CanPasteAsPictureFill() override;
  PWStatus MakeChartCurrent(int16_t chartId);
  bool IsSelectionLocked();

  // Set by the in-place editor.
  int32_t editObjectIndex = -1;
  RECT editRect{};

 private:
  // The attribute commands go to the editor: this canvas is current and its editor shown.
  bool RoutesToEditor() const;
  template <typename F>
  auto WithWindowDC(F&& base) -> decltype(base());
  int16_t CreateWindowRecord();
  bool WindowAlive() const;
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const;
  // Fills the request from the port's selection record; false without one.
  int32_t SendDialogRequest(WPARAM code, CDRS& request);

  HWND hwnd = 0;
  int32_t gridShown = 0;
  int32_t snapToGrid = 0;
  HGLOBAL oleData = 0;  // the global handed out by the last GetOleItemData
};

// Draws a symbol sample into the bitmap with the current canvas; the target is filled with the
// background colour first.
bool DrawSymbolIntoBitmap(HBITMAP bitmap, const SymbolSample* symbol, const RECT* rect, COLORREF background);
// Draws one symbol of the sample record as a plot symbol object in the rectangle of the port.
PWStatus DrawSymbolSample(GrafPtr port, const Rect* rect, const SymbolSample* symbol, int16_t offset);
