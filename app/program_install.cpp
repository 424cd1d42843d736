// The program's one start of its upward procedures: pw7, its tests and its tools install through it.
#include "app/program_install.h"

#include <cstring>

#include "app/port_notice_install.h"

#include "chart/chart_element_services.h"
#include "chart/custom_fit_definitions.h"
#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_object_info.h"
#include "chart/chart_object_seam.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_objects.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_text_object.h"
#include "chart/text_box_geometry.h"
#include "chart/document_chart_services.h"
#include "objects/object_engine_install.h"
#include "chart/new_chart_prefs.h"
#include "chart/types/element_overrides.h"
#include "app/canvas_text_routines.h"
#include "app/progress_window.h"
#include "app/pw_app.h"
#include "core/bridges.h"
#include "core/core_startup.h"
#include "core/current_records.h"
#include "core/pwmessages.h"
#include "core/core_vars.h"
#include "core/object_services_seam.h"
#include "core/version.h"
#include "data/data_bridge_ops.h"
#include "data/document_data_services.h"
#include "draw/pict_text.h"
#include "draw/progress_reports.h"
#include "document/canvas_action.h"
#include "document/doc_windows.h"
#include "document/file_command.h"
#include "document/fit_file_store.h"
#include "document/object_block_services.h"
#include "document/ole_item_record_procs.h"
#include "exchange/dx_excel_filter.h"
#include "exchange/dx_range_dialogs.h"
#include "exchange/dx_open_exchange_filter.h"
#include "exchange/dx_text_filter.h"
#include "exchange/dx_xl2text_filter.h"
#include "grid/pw_mem.h"
#include "objects/canvas_win_services.h"
#include "objects/mouse_editing_seam.h"
#include "objects/canvas_window_seam.h"
#include "chart/current_element.h"
#include "ui/controls/grid_cell_menu.h"
#include "ui/layout/navigator_grid.h"
#include "ui/library/library_chart_builder.h"
#include "ui/library/library_drop.h"
#include "objects/canvas_win.h"
#include "objects/object_procs.h"
#include "platform/clipboard/clipboard.h"
#include "platform/globalmem/globalmem.h"
#include "model/chart_data_use.h"
#include "core/window_record.h"
#include "core/port_links.h"
#include "platform/bytes.h"
#include "model/doc_record.h"
#include "ui/layout/layout_template.h"
#include "ui/layout/lyt_edit_view.h"
#include "ui/layout/lyt_add_replace.h"
#include "ui/layout/slide_background.h"
#include "draw/clipboard_paste_procs.h"
#include "objects/object_list.h"
#include "objects/old_document.h"
#include "objects/selection.h"
#include "objects/selection_status.h"
#include "objects/object_moves.h"
#include "objects/object_text_style.h"
#include "objects/object_paste.h"
#include "objects/track_step.h"
#include "objects/trackers.h"
#include "grid/win_data_bridge.h"
#include "objects/kinds/bezier_shape.h"
#include "objects/kinds/point_pool.h"
#include "output/shape_output.h"
#include "platform/messages/window.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/win_app.h"
#include "platform/mfc/wnd.h"
#include "platform/resources/string_table.h"
#include "text/fonts/font_manager.h"
#include "text/styled/bullet_text.h"
#include "text/styled/flattened_text.h"
#include "text/styled/old_text_data.h"
#include "text/styled/styled_layout.h"
#include "text/styled/rotated_frame.h"
#include "text/styled/text_element.h"
#include "text/styled/styled_text.h"
#include "core/utilities.h"
#include "toolbox/pwml.h"
#include "translate/document/text_converter.h"
#include "translate/records/element_list_records.h"
#include "output/eps_pdf_export.h"
#include "output/pdf_fonts.h"
#include "output/picture_conversion.h"
#include "output/print_record.h"
#include "output/win_export.h"
#include "output/win_import.h"
#include "output/ps_chart_labels.h"
#include "output/ps_glyph_outlines.h"
#include "output/ps_pictograph.h"
#include "output/ps_styled_text.h"
#include "ui/colour/color_book_picker.h"
#include "ui/colour/color_install.h"
#include "ui/library/library_scrap_adapters.h"
#include "ui/library/library_window.h"
#include "views/canvas_action_steps.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_item_host.h"
#include "document/data_action.h"
#include "grid/data_action_steps.h"
#include "app/canvas_text_edit_install.h"
#include "app/user_guide_opener.h"
#include "core/user_guide.h"
#include "ui/wizard/chart_wizard.h"
#include "text/rtf/rich_text_object.h"
#include "text/kinds/page_objects.h"
#include "app/main_frame_services_seam.h"
#include "exchange/import_dlg.h"
#include "ui/dialogs/startup_dlg.h"

namespace {

// What the canvas's thumbnail answers when nothing could be drawn: the status of no exporter.
constexpr int32_t kStatusNothingExported = 4004;

// The Windows canvas's services that their owners give so far; the rest stay at their least.
const CanvasWinServices kCanvasWinServices = [] {
  CanvasWinServices s;
  s.getChartRecord = GetChartRecord;
  s.setChartRecord = SetChartRecord;
  s.setCurrentChartOfCanvas = SetCurrentChartOfCanvas;
  s.dropSelectionInLibrary = DropSelectionInLibrary;  // グラフ › ライブラリ › ライブラリに追加
  s.selectChartDataInSheet = [](int16_t chartId, GrafPtr port, int16_t relink, int16_t showSheet,
                                int16_t relinkNow) {
    return SelectChartDataInSheet(chartId, port, relink != 0, showSheet != 0, relinkNow != 0);
  };
  // The chart's ranges in the form the sheet's data link selects them in.
  s.getChartDataRanges = [](Handle store, int16_t chartId, int16_t sheetId) {
    return GetChartDataRanges(GetCurrentCanvasPort(), store, chartId, sheetId);
  };
  // The canvas's thumbnail goes through a graphics export made for it, as its export command does.
  s.exportToBitmap = [](CPWCanvas* canvas, HBITMAP bitmap, const Rect* rect) -> int32_t {
    PWWinExport exporter;
    return exporter.DrawCanvasToBitmap(canvas, bitmap, rect) ? 0 : kStatusNothingExported;
  };
  // The canvas's export command: the export dialog and the file it chooses.
  s.exportDialog = [](CPWCanvas* canvas) -> int32_t {
    PWWinExport exporter;
    return exporter.ExportCanvas(canvas) ? 1 : 0;
  };
  // The canvas's insert-image command: the import dialog and the file it chooses.
  s.importDialog = [](CPWCanvas* canvas) -> int32_t {
    PWWinImport importer;
    return importer.Import(canvas) ? 1 : 0;
  };
  // The canvas picture copied to the clipboard is exported as a whole file.
  s.exportToData = [](CPWCanvas* canvas, int16_t fileType, Handle out) {
    PWWinExport exporter;
    return exporter.ExportToData(canvas, fileType, out, false, 0);
  };
  return s;
}();

// The core's chart and library glue: the chart's ranges and the sheet test of the canvas model,
// the canvas's chart-edit state and the regeneration driver, the library's read and drop.
const ChartGlueProcs kChartGlueProcs = [] {
  ChartGlueProcs g;
  g.getChartDataRanges = [](GrafPtr port, int16_t objectIndex, int16_t sheetId) -> Handle {
    const ObjectRecord* r = ObjectRecordAt(GetPortObjectList(port), objectIndex);
    const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    Handle doc = w && w->docRecord ? pwbytes::FromSlot<char*>(w->docRecord) : GetCurrentDocRecord();
    const DocRecord* d = DocRecordOf(doc);
    if (!r || !d || !IsChartObjectKind(int16_t(r->kind))) return nullptr;
    return GetChartDataRanges(port, pwbytes::FromSlot<char*>(d->settingsStore), r->chartId, sheetId);
  };
  g.sheetMeetsRanges = SheetMeetsChartRanges;
  g.getEditedChart = GetEditedChart;
  g.clearChartEdit = ClearChartEdit;
  g.rebuildChartInPort = RebuildChartInPort;
  g.readLibraryItem = ReadLibraryItemForDrop;
  g.libraryItemName = LibraryItemNameForDrop;
  g.dropLibraryItemAt = DropLibraryItemAt;
  g.lastLibraryError = LastLibraryErrorForDrop;
  return g;
}();

// The styled text engine's part in the text of converted pictures.
const PictTextServices kPictTextServices = [] {
  PictTextServices s;
  s.newRecord = [](GrafPtr port, uint16_t flags, const LRect rects[2], const uint8_t* text, int32_t length,
                   Handle runs, int16_t runCount, Handle format) -> Handle {
    if (runCount < 2 || !runs || pwml_GetHandleSize(runs) < Size(runCount) * Size(sizeof(StyleRun))) return nullptr;
    // Both taken aside: making the record moves the blocks.
    const StyleRun first = reinterpret_cast<const StyleRun*>(*runs)[0];
    TextFormatTable table{};
    if (format && pwml_GetHandleSize(format) >= Size(sizeof(TextFormatHeader)))
      std::memcpy(&table.header, *format, sizeof(TextFormatHeader));
    table.header.tabCount = 0;
    const LRect both[2] = {rects[0], rects[1]};
    Handle record = NewStyledText(port, both, &first, &table);
    if (!record) return nullptr;
    RecordOf(record)->flags = uint16_t((RecordOf(record)->flags & ~kStyledAlignMask) | flags);
    SetStyledText(record, text, length);
    return record;
  };
  s.measure = [](Handle record, PictTextMeasure* out) {
    StyledTextContext* c = AcquireTextContext();
    if (!c) return;
    // Plain copies: nothing moves the record meanwhile, and the context is no block of the heap.
    std::memcpy(&c->record, *record, sizeof(StyledTextRecord));
    const uint16_t flags = c->record.flags;
    c->record.flags |= kStyledNoDraw;
    c->widestLine = 0;
    LayoutStyledText(c);
    out->width = c->widestLine;
    c->record.flags = flags;
    std::memcpy(*record, &c->record, sizeof(StyledTextRecord));
    ReleaseTextContext(c);
    out->height = GetStyledTextHeight(record);
    Handle lines = SlotHandle(RecordOf(record)->lines);
    out->firstAscent = lines && *lines && pwml_GetHandleSize(lines) >= Size(sizeof(StyledLine))
                           ? reinterpret_cast<const StyledLine*>(*lines)->ascent
                           : 0;
  };
  s.setRects = [](Handle record, const LRect rects[2]) {
    RecordOf(record)->boxRect = rects[0];
    RecordOf(record)->textRect = rects[1];
  };
  s.flatten = FlattenStyledText;
  s.dispose = DisposeStyledText;
  return s;
}();

// The clipboard's text as a new text object at the rectangle (the canvas paste of text), its
// height fitted to the text; selected. 0 when the clipboard holds no text.
int16_t PasteTextIntoNewTextObject(GrafPtr port, const LRect* rect) {
  Handle list = port && rect ? GetPortObjectList(port) : nullptr;
  if (!list || !pwclipboard::OpenClipboard(0)) return 0;
  QString text;
  if (HANDLE32 g = pwclipboard::GetClipboardData(CF_UNICODETEXT)) {
    const QByteArray bytes = pwglobalmem::GlobalBytes(HGLOBAL(g));
    text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    if (const qsizetype end = text.indexOf(QChar(0)); end >= 0) text.truncate(end);
  }
  pwclipboard::CloseClipboard();
  // A line end of any program is the styled text's paragraph end; a closing one makes no line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(u'\n', u'\r');
  while (text.endsWith(u'\r')) text.chop(1);
  if (text.isEmpty()) return 0;
  const LRect frame{0, 0, rect->bottom - rect->top, rect->right - rect->left};
  const LRect rects[2] = {frame, frame};
  const StyleRun run = DefaultStyleRun();
  Handle record = NewStyledText(port, rects, &run, nullptr);
  if (!record) return 0;
  SetStyledTextWide(record, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
  const int32_t height = GetStyledTextHeight(record);
  Handle flat = FlattenStyledText(record);
  DisposeStyledText(record);
  if (!flat) return 0;
  const int16_t index = SetObjectKindAndProc(port, list, int16_t(kKindText), ObjectProcId(TextElementProc));
  if (index < 0) {
    pwml_DisposeHandle(flat);
    return 0;
  }
  ObjectRecord* r = ObjectRecordAt(list, index);
  LRect bounds = *rect;
  if (height > 0) bounds.bottom = bounds.top + height;
  r->bounds = r->geometry = bounds;
  r->attributes[0] = r->attributes[1] = 1;
  r->data = pwbytes::ToSlot(flat);
  r->flags |= kObjSelected;
  UpdateSelectionInfo(port);
  HiliteSelectedObjects(port, list);
  return 1;
}

// The drawing port under a global point, as the main frame finds it; nil for none.
GrafPtr PortAtGlobalPoint(Point global) {
  CWnd* frame = AfxGetMainWnd();
  if (!frame || !frame->m_hWnd) return nullptr;
  POINT point{global.h, global.v};
  GrafPtr port = nullptr;
  const LRESULT found = pwmessages::SendMessage(frame->m_hWnd, PWM_FRAMECOMMAND, reinterpret_cast<WPARAM>(&point),
                                                reinterpret_cast<LPARAM>(&port));
  return found ? port : nullptr;
}

}  // namespace

// The upward procedures of the lower layers, installed before the core starts.
void InstallProgramProcedures() {
  InstallUserGuideOpener();  // every Help command, Help button and F1
  InstallFontManager();
  InstallStyledTextServices();
  InstallTextElementProc();
  InstallBulletTexts();  // kind 49, and bullets drawn by the symbol objects
  InstallCanvasTextRoutines();  // the canvas's paragraph and bullet slots read the stored texts
  // An edited chart text regenerates its chart when its editing ends.
  SetTextChartRegenerator([](GrafPtr port, int16_t chartId) { return RegenerateChart(port, chartId, 0); });
  InstallRotatedFrameServices();
  InstallDocumentDataServices();
  InstallDocumentChartServices();
  InstallObjectEngineSteps();  // object lists, undo records and page windows of the core's and model's records
  // The navigator's trees reach a view's data sheets through its frame's data window.
  InstallNavigatorGridLookup();
  InstallGridCellMenu();  // the data sheet's cell menu with its item images
  InstallNewChartPrefs();
  InstallCurveFitEngineServices();  // the curve-fit dialogs' fits and custom definitions
  InstallFitFileStoreServices();    // old curve-fit definition files
  InstallChartObjectProcs();
  InstallChartElementServices();
  SetCurrentElementSetter(SetPortChartCurrentElement);  // a selected chart becomes the page's current chart
  SetNotifyValueProvider(SelectionNotifyValue);  // the status panes' chart type and size
  InstallPortNoticeServices();                   // the core's port notices reach the same panes
  InstallShapeKindServices();
  pwoutput::InstallPictographs();
  InstallChartTextObjects();
  InstallTextBoxRoutines();  // turned chart texts draw in the box the engine placed them in
  InstallTranslationTextConverter();
  PWIO::InstallElementListRecords();
  InstallDocAppFlags();
  InstallDataBridgeServices();
  InstallWinDataBridge();
  InstallPWMemSourceMaker();
  InstallPointPoolKindProcs();
  SetBezierHandleProc(BezierControlHandleProc());  // a Bezier's handle pair stays symmetric in the trackers
  InstallObjectBlockServices();
  InstallOldDocumentUpgrade();  // a version-4 document's record and pages after its read
  InstallOldTextDataConverter();  // the styled texts of version-4 object lists
  InstallOleItemRecordProcs();
  InstallLibraryWindowProc();
  InstallLayoutWindowProcs();  // the layout template window
  InstallSlideBackgrounds();   // the background window and the tiled backgrounds behind slides
  InstallLytAddReplace();      // a style set's name conflict asks whether to add or replace
  InstallLibraryChartBuilder();  // a library design from the gallery is placed as the library bar places it
  InstallLibraryScrapAdapters();
  InstallColorManager();
  InstallElementOverrides();
  pwoutput::InstallGlyphPSWriter();
  SetExportHelpProc(OpenUserGuide);  // the export dialog's help button
  InstallImportDialog();             // the picture import's dialog with its preview
  pwoutput::InstallStyledTextOutput();
  pwoutput::InstallChartLabelPostScript();
  pwoutput::InstallChartLabelPdf();
  pwoutput::InstallPrintRecordMaker();
  InstallProgressWindowMaker();
  // The drawing layer's reports of a long conversion move the progress window an import shows.
  SetProgressReporter([](int16_t percent, const char16_t* text, int32_t) -> int16_t {
    const QString own = text ? QString::fromUtf16(text) : QString();
    return int16_t(UpdateImportProgress(percent, text ? &own : nullptr));
  });
  SetCanvasWinServices(&kCanvasWinServices);  // chart records, current chart, sheet, thumbnails
  SetChartGlueProcs(&kChartGlueProcs);        // a chart's data use, the end of its edit, library drops
  SetPictTextServices(kPictTextServices);     // the text of converted pictures
  // A chart's line drag starts from the end given, where the click fell.
  SetLineTracker([](GrafPtr port, LPoint anchor, LPoint* end) { return TrackLineFromPoint(port, anchor, end, *end, 0); });
  SetWindowAtPointFinder(PortAtGlobalPoint);  // a drag out of a page finds the window it reaches
  // Kinds framed by their chart take the current chart's frame.
  SetChartFrameLookup([](LRect* frame) {
    const int16_t chartId = GetCurrentChartId();
    return chartId > 0 && GetChartFrame(nullptr, chartId, frame) == kStatusOK;
  });
  // A formula's error shows its text in a warning box of the main window.
  CDrawingWnd::SetFailureQuery([]() -> BOOL { CPWApp* app = GetPWApp(); return app ? app->m_bDocShutdown : FALSE; });
  InstallCanvasActionFactory();     // a page edit's undo record becomes an action of the history
  InstallCanvasActionViewSteps();   // undo and redo bring the action's page to the front
  InstallLayoutPageShower();        // ... and an edited layout page up in the layout editing view
  // A chart object moved to another place or list takes its stored information along.
  SetChartInfoUpdater([](int16_t chartId, int16_t index, Handle list, Handle subList) {
    (void)UpdateChartObjectInfo(chartId, index, list, subList);
  });
  // A turn to the texts' own orientation reads it from their stored text.
  RotationTextServices rotation;
  rotation.isTextElementProc = IsTextElementProc;
  rotation.storedTextAngle = [](const ObjectRecord* object) -> int32_t {
    RotatedFrameRecord frame{};
    return StoredRotatedFrameOf(object, &frame) ? frame.angle : -1;
  };
  SetRotationTextServices(rotation);
  // The selection's summary takes a text's style from its stored text.
  SetStoredTextStyleReader([](Handle flattened, TextStyle* out) {
    // A rich text keeps its format in its RTF, not in its runs: the summary, and so
    // プロパティのコピー, once took the page's style for new texts in place of the box's own.
    int32_t offset = 0, length = 0;
    uint16_t flags = 0;
    if (IsValidHandle(flattened) &&
        FlattenedTextOf(reinterpret_cast<const uint8_t*>(*flattened), pwml_GetHandleSize(flattened), &offset, &length, &flags) &&
        (flags & kStyledRichText))
      return RichTextStyleOf(QByteArray(*flattened + offset, length), out);
    return FirstRunTextStyle(flattened, out);
  });
  // Picture files are read through the file commands.
  PictureFileCommands files;
  files.command = FileCommand;
  files.length = [](const FileControlRecord* file) { return file->length; };
  files.refNum = [](const FileControlRecord* file) { return file->refNum; };
  files.setRead = [](FileControlRecord* file, Handle into, int32_t count) {
    file->bufferIsHandle = 1;
    file->buffer = into;
    file->count = count;
  };
  SetPictureFileCommands(files);
  // A picture of an export source comes from the output's picture copy, which makes none here:
  // the copy command then leaves the scrap as it was.
  SetPictureExporter([](void*, PicHandle* out) -> int16_t {
    pwoutput::ExportRequest request{};
    const int16_t status = pwoutput::CopyAsPostScriptPicture(0, &request);
    *out = reinterpret_cast<PicHandle>(request.picture);
    return status;
  });
  // Objects pasted from the clipboard's drawing format land as a paste from the scrap does.
  static ClipboardPasteServices paste;
  paste = GetClipboardPasteServices();
  paste.insertObjectsAtViewCentre = InsertObjectsAtViewCentre;
  // Bitmaps and TIFF from the clipboard become pictures through the graphics importers.
  paste.importGraphicAsPicture = ImportGraphicAsPicture;
  // Text from another program becomes a text object of the page.
  paste.pasteTextIntoNewTextObject = PasteTextIntoNewTextObject;
  SetClipboardPasteServices(&paste);
  SetItemHostOfPort(DrawingWndItemHostOfPort);  // a page's OLE items draw and move in its window
  // A copied OLE object takes a clone of its item, made by the window whose page holds it.
  SetOleItemCopier([](GrafPtr port, int16_t itemId, Handle, int16_t) {
    return int16_t(CanvasDataCall141(port, itemId));
  });
  InstallDXTextFilter();     // delimited text files in and out of the data sheets
  InstallDXOpenExchangeFilter();  // the outside data library's formats, absent here
  InstallDXXL2TextFilter();  // workbooks through the Java converter
  InstallDXExcelFilter();    // workbook records read directly, for the embedded data and direct callers
  InstallDXRangeDialogs();   // which part of a file an import takes, which range an export writes
  InstallDataActionFactory();     // a data-sheet edit becomes an action of the history
  InstallDataActionGridSteps();   // its undo and redo reach the grid's sheets, cells and rows
  InstallCanvasTextEditing();  // text objects are typed in the rich text editor over the page
  SetChartWizardMaker(MakePWChartWizard);  // a chart frame's wizard command makes the chart wizard
  InstallRichTextObjects();    // rich text is drawn by the RTF text renderer
  InstallPageObjects();        // the layout placeholders, their prompts and their double-click
  SetStartupDialogRunner(RunStartupDialogBox);  // the welcome dialog after the main window shows
  SetSpotColorPickerRunner(PickSpotColor);      // a document colour from the colour books
}

