#pragma once
// The canvas behind every drawing or chart window: a node of the chain of graphics, the owner of
// one page's drawing port, and the answer to every request the Windows side makes of a page. The
// base class does what needs no window; the Windows canvas supplies the pure operations.
//
// The virtual operations stand in their slot order (other code cites them by number). A few
// slots keep the names the core's bridges gave them first; the slot's own name is in the comment.
#include <cstdint>

#include "core/port_links.h"
#include "core/page_point_rect.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

class CDC;

struct ObjectAttributes;
struct TextStyle;
struct ObjectRecord;
class PWDocumentBridge;
struct CustomFitEditData;
struct FillHandleControl;

class CPWGraphic {
 public:
  // Linked after `after` when given, else before `before` when given, else standing alone.
  explicit CPWGraphic(CPWGraphic* after = nullptr, CPWGraphic* before = nullptr);
  virtual ~CPWGraphic();
  // Copies both links without relinking the neighbours.
  CPWGraphic(const CPWGraphic& other) : prev(other.prev), next(other.next) {}
  CPWGraphic& operator=(const CPWGraphic& other);
  bool operator==(const CPWGraphic& other) const { return prev == other.prev && next == other.next; }

  void InsertAfter(CPWGraphic* node);
  void InsertBefore(CPWGraphic* node);
  void Unlink();
  CPWGraphic* GetNext() const { return next; }
  CPWGraphic* GetPrev() const { return prev; }
  CPWGraphic* SetNext(CPWGraphic* node);  // the old link
  CPWGraphic* SetPrev(CPWGraphic* node);
  // This node when the test holds, else nil.
  CPWGraphic* IsAlone();
  CPWGraphic* IsFirst();
  CPWGraphic* IsLast();
  CPWGraphic* IsPrevOf(const CPWGraphic* node);
  CPWGraphic* IsNextOf(const CPWGraphic* node);
  // The farthest node first.
  void DeleteAllBefore();
  void DeleteAllAfter();
  void DeletePrev();
  void DeleteNext();

 protected:
  CPWGraphic* prev = nullptr;
  CPWGraphic* next = nullptr;
};

class CPWCanvas : public CPWGraphic {
 public:
  // Takes one Toolbox reference (throws the user exception when the Toolbox cannot start).
  CPWCanvas();
  CPWCanvas(const CPWCanvas&) = delete;
  CPWCanvas& operator=(const CPWCanvas&) = delete;

  // 0
  ~CPWCanvas() override;
  // 1: the canvas window; 0 when the canvas has no window.
  virtual HWND GetWindowHandle() = 0;
  virtual void* RenderToMetafile(HDC reference, const Rect* rect, int32_t a, int32_t b, int16_t dpi) = 0;  // 2
  virtual int32_t DeleteMetafile(void* metafile) = 0;                                                  // 3
  virtual void ScaleRectToDevice(HDC dc, const Rect* in, RECT* out) = 0;                               // 4
  virtual void SetUpdateClip(const Rect* rect) = 0;                                                    // 5
  virtual int32_t ActivateCanvasWindow() = 0;                                                          // 6
  virtual int16_t GetPageIdOfWindow() = 0;                                                             // 7
  virtual int32_t ExportCanvas() = 0;                                                                  // 8
  virtual int32_t ImportIntoCanvas() = 0;                                                              // 9
  virtual int16_t ShowChartData(int16_t chartId, int16_t flag, int16_t sheetId) = 0;                   // 10
  virtual int16_t ShowChartDataOfObject(int16_t objectIndex, int16_t sheetId) = 0;                     // 11
  virtual int32_t ExportToDC(HDC dc) = 0;                                                              // 12
  virtual int32_t PictureToBitmap(Handle picture, HDC dc) = 0;                                         // 13
  // 14 to 22, the dialog requests (window message 39254); 0 when the window is gone.
  virtual int32_t OpenAxisDialog(int16_t kind, int16_t value) = 0;  // 14
  virtual int32_t OpenSymbolDialog(int32_t a, int32_t b) = 0;         // 15
  virtual int32_t OpenLegendDialog() = 0;                             // 16
  virtual int32_t OpenErrorBarsDialog(int16_t value) = 0;                // 17
  virtual int32_t OpenDataSelector(int32_t a, int32_t b) = 0;         // 18
  virtual int32_t OpenFormatSheet(int32_t a, int32_t b) = 0;         // 19
  virtual int32_t OpenChartGallery() = 0;                            // 20
  virtual int32_t OpenPictographDialog(GrafPtr port, int16_t value, Handle h, void* p) = 0;  // 21
  virtual int32_t OpenAxisTitlesDialog(int32_t a, int32_t b) = 0;         // 22
  virtual int32_t CreateTextAtPoint(const LPoint* point) = 0;        // 23
  virtual int32_t EditTextInPlace(Handle textRecord, int16_t flag) = 0;  // 24
  virtual void EndEmptyTextEdit() = 0;                                       // 25
  virtual int32_t GetEditTextStyle(Handle textRecord) = 0;                // 26
  virtual int32_t GetEditObjectIndex() = 0;                                  // 27
  virtual int32_t ApplyParagraphCommand(int16_t command);                    // 28
  virtual int32_t CanApplyParagraphCommand(int16_t command);                 // 29
  virtual void GetParagraphLevelRange(Handle flatText, uint8_t* lowest, uint8_t* highest);  // 30
  virtual bool GetSelectionParagraphLevelRange(Handle list, uint8_t* lowest, uint8_t* highest);  // 31
  virtual bool GetSelectionLineSpacing(int32_t* spacing, int32_t* rule);     // 32
  virtual bool SetSelectionLineSpacing(int32_t spacing, int32_t rule);       // 33
  virtual bool GetSelectionTextLayout(int32_t* first, int32_t* second, int32_t* third);  // 34
  virtual int32_t SetParagraphFormat(int32_t a, int32_t b);                  // 35
  // Not a slot: the ruler's name of 35 (kind 1 first line, 2 left, 3 right; an L value).
  int32_t SetIndent(int32_t kind, int32_t value) { return SetParagraphFormat(kind, value); }
  virtual void RefitObject(int16_t objectIndex);                             // 36
  virtual void RefitSelectedTextObjects();                                   // 37
  virtual void DrawEditorGuideLine(int32_t position) = 0;                    // 38
  // Not a slot: the ruler's name of 38, erasing the guide line alone when asked.
  void ShowGuide(int32_t screenX, bool eraseOnly) { DrawEditorGuideLine(eraseOnly ? -1 : screenX); }
  virtual int32_t TextObjectCommand(int16_t kind, int32_t a, int32_t b);     // 39
  // Not a slot: the ruler's name of 39 for its tab stops (operation 0 add, 1 delete, 2 move,
  // 3 change kind; the stop's index in the sorted list, 16 bits, and its kind, 8 bits).
  int32_t EditTab(int32_t /*unused*/, int16_t index, uint8_t kind, int16_t operation, int32_t value) {
    return TextObjectCommand(operation, int32_t(uint32_t(uint16_t(index)) | (uint32_t(kind) << 16)), value);
  }
  virtual bool ApplyAttributesToSelection(uint32_t mask, const ObjectAttributes* attributes);  // 40
  virtual bool GetSelectionArrowheads(Handle list, int32_t* flags, int16_t onlySelected);     // 41
  virtual bool SetSelectionArrowheads(Handle list, int32_t flags, int16_t onlySelected);      // 42
  virtual bool IsCurrentElementPicture();                                    // 43
  virtual void RescaleObjects(GrafPtr port, Handle list, int16_t resolution);  // 44
  virtual void GetDefaultAttributes(ObjectAttributes* attributes, TextStyle* style);        // 45
  virtual void SetDefaultAttributes(const ObjectAttributes* attributes, const TextStyle* style);  // 46
  virtual int32_t ShowRulerPosition(const Point* point, const int32_t* pair) = 0;   // 47
  virtual int16_t SetDisplayUnits(int16_t units, int16_t dirty) = 0;         // 48
  virtual double GetGridSpacing() = 0;                                       // 49
  virtual bool SetGridSpacing(double spacing, int16_t dirty) = 0;            // 50
  virtual int32_t IsGridShown() = 0;                                         // 51
  virtual int32_t ShowGrid(int32_t value, int16_t dirty) = 0;                // 52
  virtual int32_t IsSnapToGrid() = 0;                                        // 53
  virtual int32_t SetSnapToGrid(int32_t value, int16_t dirty) = 0;           // 54
  virtual int32_t SetCursorKind(void* kind) = 0;                             // 55
  virtual bool OpenURL(const char16_t* url) = 0;                             // 56
  virtual void OpenChartOptions(int16_t kind, int32_t a, int32_t b, int16_t objectIndex) = 0;  // 57
  virtual void UpdateEventModifiers() = 0;                                   // 58
  virtual int16_t CreateChartFromRequest(void* request);                     // 59
  virtual int16_t CreateChartByDragging(const Point* point, int16_t a, int16_t b, int16_t flags);  // 60
  virtual bool RegenerateChartsOfList(Handle list);                          // 61
  virtual int16_t GetCurrentChartId();                                       // 62
  virtual bool HasChartDataRanges(int16_t chartId);                          // 63
  virtual int16_t SetChartTitle(int16_t chartId, const char16_t* text, bool notify);  // 64
  virtual bool GetChartTitle(int16_t chartId, char16_t* text, int32_t length);       // 65
  virtual void NudgeSelection(const int16_t steps[2]);                       // 66
  virtual void ArrangeSelection(int16_t kind);                               // 67
  virtual void GroupSelection();                                             // 68
  virtual void UngroupSelectedGroups();                                      // 69
  virtual void AlignSelection(int16_t code);                                 // 70
  virtual void RotateSelection(int16_t code);                                // 71
  virtual void FlipSelection(bool flag);                                     // 72
  virtual int16_t GetChartValueCount(int16_t chartId);                       // 73
  virtual void RotateSelectionBy(int16_t angle, bool flag);                  // 74
  virtual int16_t GetSelectionTextAngle();                                   // 75
  virtual int16_t GetSelectionAngle();                                       // 76
  virtual bool CanReshapeCurrentObject();                                    // 77
  virtual bool BeginReshapeCurrentObject();                                  // 78
  virtual int16_t LockSelection(int16_t lock);                               // 79
  virtual bool CanAddDataTable();                                            // 80
  virtual int16_t AddDataTable();                                            // 81
  virtual int16_t GetChartTypeClass(int16_t chartType);                      // 82
  virtual bool GetSelectionFormat(ObjectAttributes* attributes, TextStyle* style);  // 83
  virtual bool GetSelectionTextMetrics(int32_t* values);                     // 84
  virtual void SetPageGrid(int16_t down, int16_t across);                    // 85
  virtual void GetPageGrid(int16_t* down, int16_t* across);                  // 86
  virtual void DuplicateSelection();                                         // 87
  virtual int16_t SetPageBackground(int16_t pageId);                         // 88
  virtual bool CanPictureFillCurrentElement();                               // 89
  virtual int32_t EditCurrentPictureFill();                                  // 90
  virtual int32_t SetCurrentElementPictureFill(Handle picture, int16_t flags);  // 91
  virtual int32_t FillRegionWithPictograph(void* path, const void* object);  // 92
  virtual int32_t PaintBackground(HDC dc, const Rect* rect);                 // 93
  // The printed tile: rect (canvas pixels) filled white on the current graphics when there is
  // one, then the objects that meet it drawn into dc, which serves as the page's device context
  // for the call. Answers 0.
  int32_t DrawToDC(CDC* dc, const Rect* rect);
  virtual int32_t PaintAll(HDC dc);                                          // 94
  virtual int32_t PaintExtras(HDC dc) = 0;                                   // 95
  virtual int32_t PaintForeground(HDC dc);                                   // 96
  virtual int32_t SetDrawMode(int32_t mode);                                 // 97
  virtual int32_t GetDrawMode();                                             // 98
  virtual int32_t CanDraw();                                                 // 99
  virtual int32_t DrawIntoPort(CGrafPtr port, const LRect* rect, int32_t a, int32_t b, int32_t c);  // 100
  virtual int32_t SelectObjectIndex(int16_t index);                          // 101
  virtual void SelectAllObjects();                                           // 102
  virtual void DeleteSelection(int16_t cut);                                 // 103
  virtual bool GetSelectionBulletLevels(Handle list, void* levels);          // 104
  virtual bool SetSelectionBullets(Handle list, int32_t enable, int16_t on); // 105
  virtual int16_t SelectObject(GrafPtr port, Handle list, int16_t index);    // 106
  virtual int16_t GetChartAttributes(void* request);                         // 107
  virtual int16_t SetChartAttributes(void* request, bool regenerate);        // 108
  virtual int16_t SwapChartAxes();                                           // 109
  virtual int16_t SetSheetHeaderFooter(const char16_t* const texts[3]);      // 110
  virtual int16_t GetChartDataRequest(void* request);                        // 111
  virtual int16_t SetChartDataRequest(void* request);                        // 112
  virtual int16_t SetChartAxisAutoScale(void* request, bool automatic);       // 113
  virtual int16_t MoveChartScriptStep(int16_t chartType, bool forward);      // 114
  virtual int16_t GetChartScriptStepPosition(int16_t chartType);             // 115
  virtual int16_t SetChartScriptStepEnabled(int32_t value, int32_t mask, int16_t chartType, int16_t part,
                                            Handle script, int16_t step);    // 116
  virtual int16_t SetChartScriptStepEnabledWithOverlay(int32_t value, int32_t mask, int16_t step,
                                                       int16_t chartType);  // 117
  virtual int16_t DeleteChartSubRecords(int16_t recordId, int16_t subId, int16_t chartId);  // 118
  virtual int16_t DeleteChartSubRecordsOf(const int16_t block[4]);           // 119
  virtual void SetOverlayPartActive(bool active);                            // 120
  virtual int16_t GetChartXYAxis(const void* header, int16_t which);         // 121
  virtual int16_t MapOverlayAxis(int16_t axis);                              // 122
  virtual int16_t GetCurrentOverlayType();                                   // 123
  virtual int16_t GetChartFrameRequest(int16_t chartId, void* out);           // 124
  virtual int16_t SetChartFrameRequest(int16_t chartId, const void* in);      // 125
  virtual int32_t CopySelection();                                           // 126
  virtual int32_t CutSelection();                                            // 127
  virtual int32_t Paste() = 0;                                               // 128
  virtual int32_t CopyCanvasPicture() = 0;                                   // 129
  virtual int32_t PasteFromClipboard() = 0;                                  // 130
  virtual Handle FlattenScrap(void* scrap) = 0;                              // 131
  virtual bool CanPasteAsPictureFill();                                      // 132
  virtual void SetDeviceOutputMode(int16_t mode);                            // 133
  virtual int16_t GetDeviceOutputMode();                                     // 134
  virtual void SetZoomForDevice(HDC dc, Rect* rect) = 0;                     // 135
  // 136 to 144, the OLE item requests to the canvas window (no effect in the base).
  virtual int32_t SetOleItemSize(int16_t value, int32_t a, int32_t b);       // 136
  virtual int32_t SetOleItemRect(int16_t value, const Rect* rect);           // 137
  virtual int32_t OleItemVerb(int16_t value, int32_t a);                  // 138
  virtual int32_t DrawOleItem(int16_t value, int32_t a, int32_t b);       // 139
  virtual int32_t DeleteOleItem(int16_t value);                             // 140
  virtual int32_t CloneOleItem(int16_t value);                             // 141
  // Hands out the window's data block, locked, and its size; nil and 0 when there is none.
  virtual const void* GetOleItemData(int16_t value, int32_t* size);          // 142
  virtual int32_t ReleaseOleItemData(int16_t value, const void* block);          // 143
  virtual int32_t CreateOleItemFromData(int16_t value, const void* request);        // 144
  virtual int32_t SetObjectFrame(int32_t objectIndex, const Rect* rect);     // 145
  virtual void RefreshSelectionInfo();                                       // 146
  virtual bool HasSelection();                                               // 147
  // Whether a selection query's command has something to act on: the text attributes apply to
  // what is selected, so 1 while there is a selection, else 0. The value names the asking item.
  virtual int32_t QuerySelection(int32_t value);
  virtual bool IsSelectionFillable();                                        // 148
  virtual int16_t IsCurrentElementText();                                    // 149
  virtual bool IsCurrentElementOLE();                                        // 150
  virtual int16_t GetCurrentChartType(bool placeholderCheck);                // 151
  virtual int8_t GetSelectionLineColor(bool first);                          // 152
  virtual bool SetSelectionLineColor(int32_t index, bool second);            // 153
  virtual int8_t GetSelectionFillColor(bool first);                          // 154
  virtual bool SetSelectionFillColor(int32_t index, bool first);             // 155
  virtual int8_t GetSelectionPattern();                                      // 156
  virtual bool SetSelectionPattern(int32_t pattern);                         // 157
  virtual int16_t GetSelectionLineWidth();                                   // 158
  virtual bool SetSelectionLineWidth(int16_t width);                          // 159
  virtual int8_t GetSelectionDashStyle();                                    // 160
  virtual bool SetSelectionDashStyle(int8_t style);                          // 161
  // 162 and 163: the value and the window record's text style id (163 adds 0x10000 to the id).
  virtual int32_t NotifyFormatPalette(int16_t value);                          // 162
  virtual int32_t NotifyDataWindow(int16_t value);                          // 163
  virtual bool CanFormatCurrentElement(int32_t which);                       // 164
  virtual void SetSelectionFont(const char16_t* faceName, uint8_t charSet, uint8_t pitchAndFamily);  // 165
  virtual void SetSelectionTextSize(int32_t size);                           // 166
  virtual void SetSelectionTextColor(int32_t colour);                        // 167
  virtual void SetSelectionTextAlignment(int32_t alignment);                 // 168
  virtual void SetSelectionTextSpacing(const int32_t values[2]);             // 169
  virtual void SetSelectionTextFace(int32_t flags, uint8_t face, int32_t extra);  // 170
  virtual int16_t SetSelectionTextOption(int32_t value);                     // 171
  virtual void SendSelectionTextMessage(void* block);                        // 172
  virtual int16_t GetChartFirstRangeValue(int16_t id);                                // 173
  virtual Handle GetPalette();                                               // 174
  virtual void CopyOrApplyObjectFormat(int16_t pickUp);                      // 175
  virtual void ApplyShadowToSelection();                                     // 176
  virtual void ApplyFillToSelection();                                       // 177
  virtual bool GetCurrentChartHeader(void* buffer);                          // 178
  virtual bool IsCurrentChart3D();                                           // 179
  virtual bool GetChart3DView(void* view);                                   // 180
  virtual int16_t SetChart3DView(const void* view);                          // 181
  virtual void RegenerateOrForget(int32_t ignored, bool regenerate);         // 182
  virtual void* Compute3DProjection(void* block);                            // 183
  virtual bool CurrentChartUsesSymbols();                                    // 184
  virtual bool ChartTypeUsesSymbols();                                       // 185
  virtual bool CanShowChartValues();                                         // 186
  virtual int16_t GetEngineSeriesCount();                                    // 187
  virtual bool ApplyToCurrentChart(int16_t a, void* block, int16_t code);    // 188
  virtual bool GetLegendOptions(void* options);                              // 189
  virtual int16_t HasOverlayValueLabels(int16_t* kind);                      // 190
  virtual bool ChartTypeHasOverlay(int16_t chartType);                       // 191
  virtual bool ChartTypeHasLegendOption(int16_t chartType);                  // 192
  virtual int16_t SetLegendOptions(const void* options);                     // 193
  virtual void RegenerateOrForget2(int32_t ignored, bool regenerate);        // 194
  // Not a slot: the legend dialog's name of 194 (the legend record is not read).
  void EndLegendEdit(const void* /*legend*/, bool regenerate) { RegenerateOrForget2(0, regenerate); }
  virtual int16_t GetChartOffset(int32_t out[2]);                            // 195
  virtual int16_t SetChartOffset(const int32_t in[2]);                       // 196
  virtual int32_t CopySelectionToLibrary() = 0;                              // 197
  // 198 and 199: nil rectangles mean the whole content (invalidate) or the whole window
  // (redraw); nothing in the base.
  virtual int32_t InvalidateCanvasRect(const Rect* rect);                          // 198
  virtual int32_t RedrawCanvasRect(const Rect* rect);                            // 199
  virtual void RefreshAfterActivate();                                       // 200
  virtual void InstallPalette(int16_t activate) = 0;                         // 201
  // Makes the canvas current (with the flag also the last active one); the canvas current before.
  virtual CPWCanvas* MakeCurrent(int16_t becomeActive);                      // 202
  virtual GrafPtr GetPort();                                                 // 203
  virtual double SetZoom(double factor);                                     // 204
  virtual const uint8_t* SetPageSize(Point point);                           // 205
  virtual void Slot206Hook();                                                // 206
  virtual int32_t HandleMouseDown(Point point, int16_t tool, int16_t noSelect);  // 207
  virtual int32_t HandleDoubleClick(Point point, int16_t flag);              // 208
  virtual int32_t FinishDocumentRead();                                      // 209
  virtual void WindowPointToUnits(Point point, double* outH, double* outV);  // 210
  virtual void UnitsToWindowPoint(double h, double v, Point* outPoint);      // 211
  virtual bool SetChartNote(int16_t chartId, const char16_t* text);          // 212
  virtual int32_t GetChartNote(int16_t chartId, char16_t* buffer, int32_t length);  // 213
  virtual int16_t ChangeChartType(const void* spec);                         // 214

  // Not a slot of the table: the sheet id of the first sheet of the canvas's document with that
  // name; 0xFFFF for none.
  virtual uint16_t FindSheetByName(const char16_t* name) = 0;
  // Not slots either: the current drawing tool of the port (the tool code; the one before), and
  // a text colour as four bytes, which only the in-place text editor takes (none here yet).
  virtual int16_t SetDrawingTool(int16_t tool);
  virtual void SetTextColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  // Not slots: the window's focus goes to the in-place text editor while it is shown (1 when it
  // took it; the base has no editor and answers 0), and the window's hiding ends the edit of a
  // text object left empty, which goes (0).
  virtual int32_t FocusTextEditor();
  virtual int32_t CloseEmptyTextOfCanvas();

  // Not a slot: what lies under a window point for the hover cursor: 0 nothing, 1 an object, 2 to
  // 4 inside a text object (4 a link, which wants the handle cursor), 5 a chart's link object.
  // element stays nil here; the base has no window and answers 0.
  virtual int16_t HoverTest(Point point, void** element);
  // Not a slot: the double-click's choice of the text object at a local point, selected for
  // editing; the hit test's negative status as it is, 0 for any other object.
  int32_t SelectTextObjectAt(const Point* local);
  // Not slots either: the chart whose object is the page's current one (a chart of kind 10 or
  // 18), -1 for none; and the chart type of a chart of the canvas, 0 for none.
  int16_t GetSelectedChartId();
  int16_t GetChartTypeOfChart(int16_t chartId);
  // Not a slot: regenerates the current chart at once from its data; false without one or when
  // the rebuild failed.
  bool RegenerateChart(int32_t, bool, int32_t);
  // Not a slot: the current chart's settings back to those of a new chart of its type, then
  // regenerated; 0, 1 when it was not regenerated, or a status.
  int16_t ResetChart(const void* unused);
  // Not a slot: a text object made at a window point of the canvas as the text tool makes it.
  int32_t InsertTextBox(Point at);
  // Not a slot: the chart's main settings record (record 1, 80 bytes: the chart type, then the
  // flags) into record; false without the chart.
  bool GetChartMainRecord(int16_t chartId, void* record);
  // Not slots either: which parts of that chart can show their values (kShowValuesBase for the
  // chart's own type, kShowValuesOverlay for its overlay's; 0 without the chart, and -1 in the
  // high word for a negative id), and whether any can (the show-values command's update).
  static constexpr int32_t kShowValuesBase = 1;
  static constexpr int32_t kShowValuesOverlay = 2;
  int32_t GetShowValuesState(int16_t chartId);
  bool CanShowValues(int16_t chartId);
  // Not slots either: a series' 40-byte symbol record of the current chart (record -chart, sub-id
  // series + 1; a defaulted record counts as read), and its symbol kind from that record: 2
  // built-in, 3 font character, 4 library picture, 5 none. A chart of 0 means 21. False when the
  // record cannot be read.
  bool GetSeriesRecord(int32_t chart, void* record, int32_t series);
  bool GetSeriesKind(int32_t chart, int32_t series, int16_t* kind);

  // ---- the curve-fit and value-label services (canvas_curve_fit.cpp) ----
  // The curve fit (record -100, 20 bytes) and its text (-102, 1000 bytes) of a series of the
  // canvas's current chart; false when the chart cannot be made current.
  bool GetSeriesCurveFit(int16_t seriesKey, void* fit20, char* text1000);
  // Writes the fit, switches the curve step of the chart's script, fits the series and, when
  // asked, regenerates the chart (a failed regeneration puts the settings back and answers false).
  bool ApplySeriesCurveFit(int16_t seriesKey, const void* fit20, bool regenerate);
  // Step 13 stays on while any series of the part has a fit; header: record 1 of the chart.
  bool UpdateCurveFitStep(int16_t seriesKey, const void* fit20, const void* header);
  // A copy of the engine's current settings store (nil when it is empty or memory fails) and the
  // current chart's id.
  Handle SnapshotChartSettings(int16_t* chartId);
  // The snapshot's bytes back into the chart's store; 0 or the status of making it current.
  int16_t RestoreChartSettings(int16_t chartId, Handle snapshot, bool setDirty);
  // Clears bit 0x4 of the series' fit flags while the chart's data changed; the write's status.
  int16_t ClearCustomFitFlag(int16_t seriesKey);
  bool GetCustomFitSettings(int16_t seriesKey, void* block24);
  bool GetValueLabelSettings(int16_t recordId, void* out60);
  bool SetValueLabels(int16_t chartId, int16_t recordId, const void* in60);
  // Saves (load false) or reads a curve-fit definition file. A read that fails changes nothing;
  // a save goes to a temporary file that replaces the old one only when whole. The owner window
  // is not used: the dialog shows the failure.
  bool ReadOrWriteCurveFitFile(void* owner, bool load, const char* path, void* block24, char* independentVariable,
                               char* constants, char* parameters, char* formula, char* statistics);

  // ---- the user-defined fit's definition, for the custom fit dialog ----
  // tableOnly 0 stores the codes and the report, else the name table; the variable name always.
  int16_t CompileCustomFit(CustomFitEditData* data, int16_t tableOnly);
  int16_t CompileCustomText(int16_t series, const char* text, FillHandleControl* builder, int16_t kind,
                            int16_t recordId, int16_t tableOnly);
  int16_t LoadCustomFitTexts(CustomFitEditData* data);
  int16_t LoadCustomFitText(CustomFitEditData* data, int16_t which, Handle nameTable);
  // The series' name table with its constants computed, or nil; the caller disposes of it.
  Handle EvaluateCustomConstants(CustomFitEditData* data, int16_t dataSheet);
  bool EstimateCustomFit(CustomFitEditData* data);
  int16_t ComputeCustomFit(CustomFitEditData* data, int16_t checkOnly);
  int16_t PrepareCustomFit(CustomFitEditData* data, int16_t checkOnly);
  bool CustomFitChanged(int16_t series);
  int16_t ReinitialiseParameterText(CustomFitEditData* data);

  // ---- the options sheet's chart operations (canvas_chart_options.cpp) ----
  // Percent plotting: the value axis (the overlay's with an overlay type) is read into the
  // request's axis block and its scale set for percent or back to fixed; a break that no longer
  // lies inside the range is turned off and the axis stored. The request's chart record (flag
  // 0x400) is left to the caller's next SetChartAttributes. 1, or 0 when nothing was done; the
  // third value is not read.
  int16_t SetAxisPercentMode(void* request, int32_t percent, int32_t percentAtLoad);
  // 1 when step 2 (the grid) of the type's script comes after its first data step. Both work on
  // the engine's current chart, which a chart attribute request makes current.
  int16_t IsGridInFront(int16_t chartType);
  // Moves the grid step just behind the data steps or ahead of them; the move's status.
  int16_t SetGridInFront(int16_t chartType, int32_t inFront);
  // A table chart's properties (a TableAttrRequest naming the chart): 1 when read, 0 for a chart
  // id of 0 or less, a chart that cannot be made current or a table that cannot be read.
  int16_t GetTableAttributes(void* request);
  // Stores them, the chart regenerated when asked: 1, or 0 at the first failing read or write.
  int16_t SetTableAttributes(void* request, bool regenerate);
  // The overlay settings of a chart (an OverlaySettings, zeroed first): non-zero when its overlay
  // record could be read (a defaulted record counts), else 0.
  int16_t GetOverlaySettings(int16_t chartId, void* settings);
  // Stores them: 1, or 0 when the chart cannot be made current or a record cannot be read or
  // written (what was written stays).
  int16_t SetOverlaySettings(int16_t chartId, const void* settings, bool regenerate);
  // The status behind SetChartAttributes's last answer: 0 when stored, else the status of the
  // chart's make-current or of the first write that failed.
  static int16_t GetChartAttributesStatus();
  // The status the regeneration of SetChartAttributes's last write failed with (the regeneration
  // reported it): 0 when the chart was built, or not regenerated at all (not asked, Shift held).
  static int16_t GetChartRegenerationStatus();

  // ---- the error bar dialog's services (canvas_error_bars.cpp) ----
  // The error bars of a series (0: the axis-wide record -115) of the current chart. With axis -1
  // the header (record 1, 80 bytes) and the axis records 1 to 6 (216 bytes each, entry a at
  // 80 + 216 * a) are read into headerAndAxes and the axis is worked out: the value axis of the
  // dimension, the overlay part's for a series of the overlay. The read's status (0, or -1 for a
  // defaulted record); usedAxis, when given, the axis read under.
  int16_t GetErrorBars(int16_t seriesIndex, bool xDimension, int16_t axis, void* headerAndAxes, void* out328,
                       int16_t* usedAxis = nullptr);
  // The masked bits of the current chart's flags (record 1), and of the overlay's record 117 when
  // the chart has an overlay type, set to those of flags; 0 or the first failing status.
  int16_t SetChartFlag(uint32_t flags, uint32_t mask, int16_t partKind, int16_t chartType);

  // ---- the spacing page's text queries (canvas_selection_slots.cpp) ----
  // The line and paragraph spacing (page units) of the first selected text box; false and both 0
  // when there is none.
  bool GetTextSpacing(int32_t* line, int32_t* paragraph);
  // The smallest and largest text sizes (points) over the selected text boxes; false when none.
  bool GetTextSizeRange(uint8_t* smallest, uint8_t* largest);
  // Both spacings stored in every selected text box, its rich text told, and the box refitted;
  // false when no text box is selected.
  bool SetTextSpacing(int32_t line, int32_t paragraph);
  // Passes a paragraph change (14: the spacings of the first selected text box) to the open
  // in-place editor; 0 when none is open.
  virtual int32_t SyncInPlaceEditor(int32_t code);

  // Before the port exists and after it is gone: nil.
  void SetPort(GrafPtr newPort) { port = newPort; }
  // The record's pictograph fill laid out in the rectangle and clipped to it, drawn on the
  // device context; 0 without drawing when the port is no longer the window's, the record or
  // rectangle is missing, or the port has no window record.
  int16_t DrawPictoSample(HDC dc, ObjectRecord* record, const Rect* rect);
  // The pictograph dialog's Apply: the record (32 attribute bytes) and flags onto the selected
  // objects, or onto the current chart element; target is the drawing they are filled with.
  virtual void ApplyPictograph(Handle target, const uint8_t* record, int16_t flags, bool chartElement);
  void SetPaletteHandle(Handle h) { palette = h; }
  // Whether the current chart is drawn with its depth (the header's depth flag); the depth
  // record may hold offsets while the flag is off.
  bool GetChartDepthOn();
  void* specSource = nullptr;  // the chart spec lister of a creation request
  int32_t specId = 0;
  // The axis titles for the chart about to be made: a 1588-byte title block (a word, then the
  // X, Y and Z entries of 528 bytes: 256 text units, the cell's column and row, the axis number,
  // the linked flag). The next chart this canvas makes takes them as its title links; answers 1.
  int32_t SetPendingAxisTitles(const void* block);
  struct PendingAxisTitle {
    int16_t kind = 0;   // entry + 6 a text of its own, entry + 2 a linked cell, 0 none
    int16_t axis = 0;   // 1, 3 or 5
    int32_t column = 0;  // of the linked cell, as the dialog gives it
    int32_t row = 0;
    char16_t text[64] = {};
  };
  // Held since the last SetPendingAxisTitles until a chart takes them; null when none.
  const PendingAxisTitle* GetPendingAxisTitles() const { return pendingTitlesHeld ? pendingTitles : nullptr; }

 protected:
  // The port's WindowRecord handle, nil without a port.
  Handle WindowRecordHandle() const;
  // Runs the object engine's undo recording for this port.
  void PrepareUndo(int16_t code);
  // The refresh pair: the selection summary, then its display.
  void RefreshSelection();
  // The refresh pair after a text change made while none was selected.
  void ShowNewTextStyleWhenNoneSelected(bool none);

  GrafPtr port = nullptr;
  Handle palette = nullptr;
  int32_t drawMode = 1;

 private:
  // The held titles into the new chart's data block; true when any was written.
  bool TakePendingAxisTitles(int16_t chartId, int16_t sheetId);
  PendingAxisTitle pendingTitles[3];
  int16_t pendingTitlesChart = 0;
  bool pendingTitlesHeld = false;
  void LinkPagesToBackground(Handle doc);
  void MarkDocumentChartsForUpdate(Handle doc);
};

// The process-wide current canvas (the one being drawn or edited), nil when none.
CPWCanvas* GetCurrentCanvas();
CPWCanvas* SetCurrentCanvas(CPWCanvas* canvas);  // returns the canvas replaced
// The canvas whose selection is shown and which gets palette and menu requests; nil when none.
CPWCanvas* GetLastActiveCanvas();
void SetLastActiveCanvas(CPWCanvas* canvas);
// False for nil, for a canvas without a window, and when the canvas's port is not the port of
// its window.
bool IsCanvasPortLive(CPWCanvas* canvas);
// The canvas exists, its window is alive and its port is live.
bool IsCanvasValid(CPWCanvas* canvas);
// The DocRecord of the canvas port's WindowRecord; nil when there is none.
Handle GetCanvasDocRecord(CPWCanvas* canvas);
// The bridge of that DocRecord; nil when there is none.
PWDocumentBridge* GetCanvasDocBridge(CPWCanvas* canvas);
void* GetSpecSource(CPWCanvas* canvas);
