// The program's start leaves no installable procedure at its least form while the owner of the
// real one has landed. Each row names a setter, how to ask what is installed, and either the
// owner whose start installs it or, for a stand-in whose owner is still to be built, that owner
// (waiting): a waiting row fails once something installs it, so that it moves to the landed rows.
// Hooks that only tests or a running operation set are listed too, and must be empty after the
// start: their least form is the program's own.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/main_frame_services_seam.h"
#include "app/program_install.h"
#include "objects/ole_item_record_procs.h"
#include "chart/chart_engine_services.h"
#include "chart/chart_gather_services.h"
#include "chart/chart_object_seam.h"
#include "chart/chart_steps.h"
#include "chart/chart_window_seam.h"
#include "chart/engine/level_table_fill.h"
#include "core/port_notice.h"
#include "core/alerts.h"
#include "core/bridges.h"
#include "core/core_startup.h"
#include "objects/core_init.h"
#include "core/font_services.h"
#include "core/intl.h"
#include "core/object_services_seam.h"
#include "document/canvas_action.h"
#include "document/data_action.h"
#include "document/pw_cntr_item.h"
#include "document/undo_mgr.h"
#include "data/data_mgr.h"
#include "draw/clipboard_paste_procs.h"
#include "draw/pict_text.h"
#include "draw/progress_reports.h"
#include "exchange/java_runtime.h"
#include "exchange/range_dialogs.h"
#include "exchange/dx_base_filter.h"
#include "exchange/filter_makers.h"
#include "grid/kit_grid_info.h"
#include "objects/canvas_engine_services.h"
#include "objects/canvas_text_services.h"
#include "draw/window_palette.h"
#include "objects/canvas_win_services.h"
#include "model/curve_fit_services.h"
#include "model/document_services.h"
#include "model/front_sheet.h"
#include "model/front_window_seam.h"
#include "objects/canvas_window_seam.h"
#include "objects/freehand_curve_fit.h"
#include "data/cell_text_lines.h"
#include "objects/kinds/page_device.h"
#include "objects/kinds/point_pool.h"
#include "objects/kinds/shape_services.h"
#include "objects/mouse_editing_seam.h"
#include "objects/object_drawing.h"
#include "objects/object_moves.h"
#include "objects/object_paste.h"
#include "objects/old_object_list.h"
#include "objects/old_pages.h"
#include "objects/track_step.h"
#include "objects/typed_blocks.h"
#include "ui/layout/dn_tree_base.h"
#include "ui/layout/slide_background.h"
#include "core/undo_record.h"
#include "core/window_records.h"
#include "objects/text_box_corners.h"
#include "output/export_dialog.h"
#include "output/progress_window_maker.h"
#include "output/shape_output.h"
#include "platform/resources/resources.h"
#include "platform/resources/string_table.h"
#include "text/fonts/font_table.h"
#include "text/styled/bullet_levels_seam.h"
#include "text/styled/bullet_text.h"
#include "text/styled/styled_edit.h"
#include "views/view_text_edit_steps.h"
#include "model/canvas_editor_services.h"
#include "ui/wizard/chart_wizard.h"
#include "text/rtf/gdiplus_rtf_renderer.h"
#include "text/styled/text_element.h"

namespace {

// Decides what the walk expects of a row's query after the program's start. A kLanded row must
// answer true, while kWaiting and kHook rows must both answer false. The last two differ in what a
// true answer means: a waiting row that answers true has gained its owner and its entry must
// change, whereas a hook that answers true was left set by something that should have cleared it.
enum class Owner { kLanded, kWaiting, kHook };

// One row of the walk. It is an aggregate filled in the order name, query, state, description, so
// a new field belongs at the end unless all rows are changed with it. A row stands for one thing
// to ask, not for one setter: a setter that takes a struct of procedures filled by several owners
// has a row for each owner's part.
struct Installable {
  // A label for the failure message, not something that is called. A suffix in parentheses tells
  // apart the rows that share a setter, as in "SetCanvasWinServices(export)". The second test
  // finds its row by this text, so renaming "SetTextHighlightSink" here needs the same change
  // there.
  const char* setter;
  // A plain function pointer, so a lambda given here cannot capture anything. A query has to leave
  // the installed state as it found it, because later rows may ask about the same setter and both
  // tests run in one process.
  bool (*installed)();
  // Picks the expected answer. The walk goes by this value alone; the section comments in the
  // table only group the rows for a reader.
  Owner owner;
  // Read only when a row fails, where it completes the sentence of that row's message. For a hook
  // it follows "only" and precedes "set it", so it is worded as a noun phrase.
  const char* who;  // the owner that installs it, the owner still to build, or who sets the hook
};

// Setters that answer the procedure they replace are asked by putting it straight back.
template <typename T, typename Set>
T Replaced(Set set) {
  // The setter has no separate getter, so the only way to learn the current value is to replace
  // it. T{} is null for a function pointer, and a struct of procedures gets its members' defaults.
  // T cannot be deduced from the setter, which is why callers spell it out while Set is deduced.
  // Until the next line runs the procedure is really gone, so nothing that might call it belongs
  // between the two.
  T old = set(T{});
  set(old);
  // The caller gets the value that was installed and tests it itself: a bare procedure against
  // null, a struct by the member its row is about. For a struct that matters, since one owner may
  // have filled some members while another owner's member is still null.
  return old;
}

// The queries run when a test calls them, not when this table is initialised, so the table may be
// built before anything is installed. Several rows read different members of one struct:
// SetCanvasActionViewProcs is asked for findCanvasIndex, syncLayoutWindow, editBackground and
// showLayoutPage in separate rows. An owner that overwrote the whole struct instead of adding its
// own member would therefore show up as a failure of the other owners' rows.
const Installable kInstallables[] = {
    // ---- installed by the program's start ----
    {"InstallFontManager", [] { return GetFontManagerOps().fontInfoForPort != nullptr; }, Owner::kLanded,
     "text/fonts: the font manager"},
    {"InstallDataMgrBridgeProcs", DataMgrBridgeInstalled, Owner::kLanded, "grid: the Windows data bridge"},
    {"CUGGridInfo::SetMemorySourceMaker", [] { return CUGGridInfo::GetMemorySourceMaker() != nullptr; },
     Owner::kLanded, "grid: the sheet's memory source"},
    {"SetShapeKindServices", [] { return GetShapeKindServices().psEmit != nullptr; }, Owner::kLanded,
     "output: the shape kinds' drawing"},
    {"SetChartOutputOps", ChartOutputOpsInstalled, Owner::kLanded, "output: the charts' output"},
    {"SetObjectWalkProc", [] { return Replaced<ObjectWalkProc>(SetObjectWalkProc) != nullptr; }, Owner::kLanded,
     "output: the object walk"},
    {"SetNavigatorGridLookup", [] { return Replaced<DNGridLookup>(SetNavigatorGridLookup) != nullptr; },
     Owner::kLanded, "ui/layout: the navigator trees' data sheet grids"},
    {"pwkinds::SetOutputDeviceMaker",
     [] { return Replaced<pwkinds::OutputDeviceMaker>(pwkinds::SetOutputDeviceMaker) != nullptr; }, Owner::kLanded,
     "output: the kinds' PostScript and PDF page devices"},
    {"SetLevelTableFillLookup", LevelTableFillLookupInstalled, Owner::kLanded, "chart/types: the element overrides"},
    {"SetChartFontOperations",
     [] { return Replaced<ChartFontOperations>(SetChartFontOperations).collect != nullptr; }, Owner::kLanded,
     "chart: the font walks of the chart text records"},
    {"SetChartInfoRebuilder", ChartInfoRebuilderInstalled, Owner::kLanded, "chart: the chart objects"},
    {"SetLegacyChartKindConverter", LegacyChartKindConverterInstalled, Owner::kLanded,
     "chart: the legacy chart kinds of a document read"},
    {"SetTextBoxRoutines",
     [] {
       // The whole struct is taken out and put back once, then both members are read from the
       // copy. Calling Replaced for each member would empty and refill the routines twice.
       const TextBoxRoutines r = Replaced<TextBoxRoutines>(SetTextBoxRoutines);
       // Either routine is enough here: corners set and transform null still counts as installed.
       // The bullet level row below is stricter and wants all of its members.
       return r.corners != nullptr || r.transform != nullptr;
     },
     Owner::kLanded, "chart: the text box routines"},
    {"SetPieDragProcs", [] { return Replaced<PieDragProcs>(SetPieDragProcs).prepare != nullptr; }, Owner::kLanded,
     "chart/types: the pie chart's slice drag"},
    {"SetChartObjectBoundsUpdater", ChartObjectBoundsUpdaterInstalled, Owner::kLanded,
     "chart: the bounds of a chart with multiples after a cell moved"},
    {"SetSelectionScrapProcs", [] { return Replaced<SelectionScrapProcs>(SetSelectionScrapProcs).build != nullptr; },
     Owner::kLanded, "ui/library: the scrap adapters"},
    {"SetClipboardPasteServices", [] { return GetClipboardPasteServices().buildSelectionScrap != nullptr; },
     Owner::kLanded, "ui/library: the scrap adapters"},
    {"SetProgressWindowMaker", ProgressWindowMakerInstalled, Owner::kLanded, "app: the progress window"},
    {"SetCanvasWinServices", CanvasWinServicesInstalled, Owner::kLanded,
     "app: chart records, current chart, data in the sheet and thumbnails"},
    {"SetCanvasWinServices(export)", [] { return GetCanvasWinServices().exportDialog != nullptr; }, Owner::kLanded,
     "output: the export dialog of the canvas's export command"},
    {"SetCanvasWinServices(library drop)", [] { return GetCanvasWinServices().dropSelectionInLibrary != nullptr; },
     Owner::kLanded, "ui/library: the selection added to the library as an item"},
    {"SetExportHelpProc", [] { return GetExportHelpProc() != nullptr; }, Owner::kLanded,
     "app: the user's guide from the export dialog"},
    {"SetPictTextServices", [] { return GetPictTextServices().newRecord != nullptr; }, Owner::kLanded,
     "app: the styled text of converted pictures"},
    {"SetLineTracker", LineTrackerInstalled, Owner::kLanded, "objects: the line tracker"},
    {"SetCurrentElementSetter", [] { return Replaced<CurrentElementSetter>(SetCurrentElementSetter) != nullptr; },
     Owner::kLanded, "chart: a selected chart becomes the page's current chart"},
    {"SetOleItemRecordProcs", [] { return Replaced<OleItemRecordProcs>(SetOleItemRecordProcs).getRecord != nullptr; },
     Owner::kLanded, "document: the page items' canvas records"},
    {"SetWindowAtPointFinder", WindowAtPointFinderInstalled, Owner::kLanded, "app: the main frame's port at a point"},
    {"SetChartDataRegionSelector", ChartDataRegionSelectorInstalled, Owner::kLanded,
     "chart: a click on a chart selects its data in the sheet"},
    {"SetSelectionToLibraryAdder", SelectionToLibraryAdderInstalled, Owner::kLanded,
     "ui/library: a selection dragged onto the library list becomes an item"},
    {"SetChartFrameLookup", ChartFrameLookupInstalled, Owner::kLanded, "chart: the current chart's frame"},
    {"SetChangedChartsRegenerator", ChangedChartsRegeneratorInstalled, Owner::kLanded,
     "chart: the regeneration of charts whose data changed"},
    {"SetActionFactory(canvas)", [] { return ActionFactoryInstalled(kActionKindCanvas); }, Owner::kLanded,
     "document: the page-edit actions"},
    {"SetCanvasActionViewProcs(view)",
     [] { return Replaced<CanvasActionViewProcs>(SetCanvasActionViewProcs).findCanvasIndex != nullptr; },
     Owner::kLanded, "views: the document view's canvas of a page"},
    {"SetCanvasActionViewProcs(layout window)",
     [] { return Replaced<CanvasActionViewProcs>(SetCanvasActionViewProcs).syncLayoutWindow != nullptr; },
     Owner::kLanded, "ui/layout: the layout window's list or editing view"},
    {"SetChartInfoUpdater", ChartInfoUpdaterInstalled, Owner::kLanded, "chart: the chart object information"},
    {"SetRotationTextServices", RotationTextServicesInstalled, Owner::kLanded, "text/styled: the text elements"},
    {"SetPictureFileCommands", PictureFileCommandsInstalled, Owner::kLanded, "document: the file commands"},
    {"SetCanvasTextRoutines",
     [] { return Replaced<CanvasTextRoutines>(SetCanvasTextRoutines).readParagraph != nullptr; }, Owner::kLanded,
     "app: the canvas's paragraphs and bullets in the stored texts"},
    {"SetBulletLevelRoutines",
     [] {
       // Works on a copy, so the three members tested next come from the same moment and the
       // routines are already back in place when they are read.
       const BulletLevelRoutines r = Replaced<BulletLevelRoutines>(SetBulletLevelRoutines);
       // All three must be present, as the row covers the bullet texts together with their drawing
       // by the symbol objects. With level and drawing set but symbolProc null the row answers
       // false and the walk fails.
       return r.level != nullptr && r.drawing != nullptr && r.symbolProc != nullptr;
     },
     Owner::kLanded, "text: the bullet texts, drawn by the symbol objects"},
    {"RegisterObjectKindProc(bullet text)",
     [] {
       // Starts at null so that the comparison below never reads an unset pointer, whatever the
       // lookup does when the kind has no procedure.
       ObjectProc proc = nullptr;
       // Asks for this very procedure and not just for any. A different procedure registered under
       // the bullet text kind would make the lookup succeed, yet the row would still fail. The
       // lookup's own result comes first, so proc is compared only after a successful lookup.
       return ProcFromCode(int16_t(kKindBulletText), &proc) && proc == BulletTextObjectProc;
     },
     Owner::kLanded, "text: the bullet texts"},
    {"SetClipboardPasteServices(insert)", [] { return GetClipboardPasteServices().insertObjectsAtViewCentre != nullptr; },
     Owner::kLanded, "objects: the pasted objects' placing"},
    {"SetClipboardPasteServices(import)", [] { return GetClipboardPasteServices().importGraphicAsPicture != nullptr; },
     Owner::kLanded, "output: the clipboard's bitmaps and TIFF as pictures"},
    {"SetItemHostOfPort", [] { return Replaced<ItemHostOfPortProc>(SetItemHostOfPort) != nullptr; }, Owner::kLanded,
     "views: the drawing window that hosts a page's OLE items"},
    {"SetDXFilterMaker(text)", [] { return MakeDXFilter(DXFilterClass::kText) != nullptr; }, Owner::kLanded,
     "exchange: the delimited text filter"},
    // Asked without making a filter, which would start the Java VM.
    {"SetDXFilterMaker(workbook)",
     [] {
       // Replaced does not fit, because this setter also takes the filter class. The same exchange
       // is done by hand: null goes in and the previous maker comes out, without the maker being
       // run.
       DXFilterMaker maker = SetDXFilterMaker(DXFilterClass::kXL2Text, nullptr);
       // Must be taken before the next line, which moves maker away; asking maker afterwards could
       // answer false for a maker that was installed.
       const bool installed = bool(maker);
       // Puts the maker back under the same class. Without this the query itself would remove the
       // workbook import for whatever runs later in the process, and asking the row a second time
       // would answer false.
       SetDXFilterMaker(DXFilterClass::kXL2Text, std::move(maker));
       return installed;
     },
     Owner::kLanded, "exchange: the Java converter's workbook import"},
    {"SetDXFilterMaker(open exchange)",
     [] {
       // The same exchange as for the workbook import, under the Open Exchange class. Both calls
       // in this query must name the same class, or one filter's maker would end up installed for
       // another.
       DXFilterMaker maker = SetDXFilterMaker(DXFilterClass::kOpenExchange, nullptr);
       // Recorded ahead of the move for the same reason as in the workbook row.
       const bool installed = bool(maker);
       // Restores the maker, so that the answer in installed is the only thing this query leaves
       // behind.
       SetDXFilterMaker(DXFilterClass::kOpenExchange, std::move(maker));
       return installed;
     },
     Owner::kLanded, "exchange: the Open Exchange filter"},
    {"SetDXFilterMaker(workbook records)", [] { return MakeDXFilter(DXFilterClass::kExcel) != nullptr; },
     Owner::kLanded, "exchange: the workbook reader"},
    {"SetDXRangeDialogRunners", DXRangeDialogRunnersInstalled, Owner::kLanded, "exchange: the range dialogs"},
    {"SetActionFactory(data)", [] { return ActionFactoryInstalled(kActionKindData); }, Owner::kLanded,
     "document: the data-sheet actions"},
    {"SetDataActionGridProcs(grid)",
     [] {
       // Copies the struct out once for the seven checks that follow. The transpose and
       // showLinkRange members of the same struct are left to rows of their own further down.
       const DataActionGridProcs p = Replaced<DataActionGridProcs>(SetDataActionGridProcs);
       // Each pointer counts as true when it is set, so a single missing member makes the answer
       // false. The message names only the row, not the member: when it fails, look at these seven
       // in turn.
       return p.gridOf && p.cellAt && p.headingCellAt && p.setCell && p.insert && p.remove && p.postToFrame;
     },
     Owner::kLanded, "grid: the sheets, cells, rows and columns of the data actions"},
    {"SetCanvasEditorServices", CanvasEditorServicesInstalled, Owner::kLanded, "text/editor: the in-place editor"},
    {"SetCanvasTextEditProcs", CanvasTextEditProcsInstalled, Owner::kLanded, "model: the canvas's text editing"},
    {"SetTextHighlightSink", [] { return Replaced<TextHighlightSink>(SetTextHighlightSink) != nullptr; },
     Owner::kLanded, "model: the canvas's in-place editor over an open text"},
    {"SetRichTextRoutine", [] { return Replaced<ObjectProc>(SetRichTextRoutine) != nullptr; }, Owner::kLanded,
     "text/rtf: rich text drawn by the RTF text renderer"},
    {"SetPortColorTableProc", [] { return GetPortColorTableProc() != nullptr; }, Owner::kLanded,
     "ui/colour: the page colour tables"},
    {"SetDataActionGridProcs(transpose)",
     [] { return Replaced<DataActionGridProcs>(SetDataActionGridProcs).transpose != nullptr; }, Owner::kLanded,
     "grid: the data window transposes its sheet back on undo and redo"},
    {"SetOleItemCopier", OleItemCopierInstalled, Owner::kLanded,
     "views: the drawing window clones the item of a copied OLE object"},
    {"SetProgressReporter", ProgressReporterInstalled, Owner::kLanded,
     "output: the import's progress window follows the drawing layer's reports"},
    {"SetBezierHandleProc", BezierHandleProcInstalled, Owner::kLanded,
     "objects/kinds: the Bezier kind's control-handle sub-procedure"},
    {"SetCanvasTextRoutines(twips)",
     [] { return Replaced<CanvasTextRoutines>(SetCanvasTextRoutines).toTwips != nullptr; }, Owner::kLanded,
     "text/editor: the in-place editor's page units to twips"},
    {"SetPictureExporter", PictureExporterInstalled, Owner::kLanded,
     "output: the picture copy of an export source (none is made on this system)"},
    {"SetChartWizardMaker", ChartWizardMakerInstalled, Owner::kLanded, "ui/wizard: the chart wizard"},
    {"SetChartWindowServices", ChartWindowServicesInstalled, Owner::kLanded,
     "ui/library: library chart designs (the data ranges in the sheet keep their least forms)"},
    {"SetPortNoticeServices",
     [] {
       // This setter deals in a pointer to the services, not in a copy of them, so null is what
       // removes them and the returned pointer is what was there. No services are installed until
       // the next line.
       const PortNoticeServices* installed = SetPortNoticeServices(nullptr);
       // Hands back the identical pointer, so the port notices go on using the same services
       // object as before the question.
       SetPortNoticeServices(installed);
       // Compares the pointer saved before the restore. The answer says that some services object
       // is installed, not which of its members are filled.
       return installed != nullptr;
     },
     Owner::kLanded, "app: the port notices' selection and tracker values and document receiver"},
    {"SetChartGlueProcs", ChartGlueProcsInstalled, Owner::kLanded,
     "app: a chart's data use, the end of a chart edit and library drops through the core"},
    {"SetNotifyValueProvider", NotifyValueProviderInstalled, Owner::kLanded,
     "objects: the selection's name and size for the status panes"},
    {"SetRTFOutputRoute", [] { return Replaced<RTFOutputRoute>(SetRTFOutputRoute).record != nullptr; },
     Owner::kLanded, "output: the rich text records as PostScript and PDF text"},
    {"SetStartupDialogRunner", StartupDialogRunnerInstalled, Owner::kLanded, "ui/dialogs: the start-up dialog"},
    {"SetSpotColorPickerRunner", SpotColorPickerRunnerInstalled, Owner::kLanded,
     "ui/colour: the colour book picker for document colours"},
    {"SetPlaceholderPromptSetter", PlaceholderPromptSetterInstalled, Owner::kLanded,
     "text/kinds: the layout placeholders' prompt text"},
    {"SetLayoutPlaceholderOpener", LayoutPlaceholderOpenerInstalled, Owner::kLanded,
     "text/kinds: a layout slot's double-click makes its real object"},
    {"SetTypedBlockServices", TypedBlockServicesInstalled, Owner::kLanded,
     "document: the stream form of the version-4 stream's typed blocks"},
    {"SetOldDocumentUpgrader", OldDocumentUpgraderInstalled, Owner::kLanded,
     "objects: the upgrade of a version-4 document's record and pages after its read"},
    {"SetLayoutWindowProcs", LayoutWindowProcsInstalled, Owner::kLanded,
     "ui/layout: the layout template window"},
    {"SetLayoutLayerDrawer", LayoutLayerDrawerInstalled, Owner::kLanded,
     "ui/layout: a slide's background and second background tiled behind its objects"},
    {"SetStandardWindowProcs(background)", [] { return GetStandardWindowProcs().background == BackgroundWindowProc; },
     Owner::kLanded, "ui/layout: the background window"},
    {"SetCanvasActionViewProcs(background)",
     [] { return Replaced<CanvasActionViewProcs>(SetCanvasActionViewProcs).editBackground != nullptr; },
     Owner::kLanded, "ui/layout: the background editing window"},

    {"SetCurveFitEngineServices", CurveFitEngineServicesInstalled, Owner::kLanded,
     "chart: the series fits and the custom fit definitions of the curve-fit dialogs"},
    {"SetDocumentObjectServices", DocumentObjectServicesInstalled, Owner::kLanded,
     "objects: a document record's pages dispose their objects and open their windows"},
    {"SetObjectListDisposer", ObjectListDisposerInstalled, Owner::kLanded,
     "objects: a window record's object list goes with its objects"},
    {"SetObjectUndoRecordTest", ObjectUndoRecordTestInstalled, Owner::kLanded,
     "objects: the core's tool tracking knows the engine's undo records"},
    {"SetFitFileStoreServices", FitFileStoreServicesInstalled, Owner::kLanded,
     "document: the old curve-fit definition files"},
    {"SetOldTextDataConverter", [] { return Replaced<OldTextDataConverter>(SetOldTextDataConverter) != nullptr; },
     Owner::kLanded, "text: the styled texts of version-4 object lists"},
    {"SetConvertOldTextObjectsProc",
     [] { return Replaced<ConvertOldTextObjectsProc>(SetConvertOldTextObjectsProc) != nullptr; }, Owner::kLanded,
     "data: the old text objects of version-4 pages"},
    {"SetTracedPointsSmoother", [] { return Replaced<TracedPointsSmoother>(SetTracedPointsSmoother) != nullptr; },
     Owner::kLanded, "chart: the smoothed curve of a freehand drag"},

    {"SetLayoutWindowTest", LayoutWindowTestInstalled, Owner::kLanded,
     "ui/layout: layout objects are copied in the background and layout template windows"},

    {"SetDataActionGridProcs(link display)",
     [] { return Replaced<DataActionGridProcs>(SetDataActionGridProcs).showLinkRange != nullptr; }, Owner::kLanded,
     "grid: a link's cells lose their marks when the link leaves the document"},

    // ---- stand-ins whose owners are still to be built ----
    {"SetTextHeaderLineReader", [] { return Replaced<TextHeaderLineReader>(SetTextHeaderLineReader) != nullptr; },
     Owner::kWaiting, "the header keywords of a text block with a header line"},
    {"SetOldPictureDataConverter",
     [] { return Replaced<OldPictureDataConverter>(SetOldPictureDataConverter) != nullptr; }, Owner::kWaiting,
     "document: the old picture data of version-4 images"},
    {"SetCanvasActionViewProcs(layout)",
     [] { return Replaced<CanvasActionViewProcs>(SetCanvasActionViewProcs).showLayoutPage != nullptr; },
     Owner::kLanded, "ui/layout: the layout editing view brings an undone page up"},
    {"SetFrontWindowServices", FrontWindowServicesInstalled, Owner::kWaiting, "the sheet windows' glue"},
    {"SetOutputPointScale", [] { return GetOutputPointScale() != 1.0; }, Owner::kWaiting,
     "the output's scale of points"},

    // ---- hooks: empty after the start ----
    {"SetSelectionHiliter", [] { return GetSelectionHiliter() != nullptr; }, Owner::kHook,
     "tests watching the handle drawing"},
    {"SetDrawingHook", [] { return GetDrawingHook() != nullptr; }, Owner::kHook, "a tracking loop while it runs"},
    {"SetChartEngineOps", [] { return GetChartEngineOps() != nullptr; }, Owner::kHook,
     "tests replacing the chart engine, which runs built in"},
    {"SetChartGatherServices", ChartGatherServicesInstalled, Owner::kHook,
     "tests replacing the 3D axes' set-up, which runs built in"},
    {"SetJavaRuntimeProbe", JavaRuntimeProbeInstalled, Owner::kHook, "tests replacing the built-in answer"},
    {"SetAfterObjectDrawCallback", AfterObjectDrawCallbackInstalled, Owner::kHook, "a drawing loop while it runs"},
    {"SetDocumentSheetServices", DocumentSheetServicesInstalled, Owner::kHook,
     "tests replacing the current document's sheets"},
    {"SetErrorMessageSink", ErrorMessageSinkInstalled, Owner::kHook, "tests watching the error boxes"},
    {"SetIntlLocaleHook", IntlLocaleHookInstalled, Owner::kHook, "tests handing a locale of their own"},
    {"SetCoreInitStepHook", pwcore::CoreInitStepHookInstalled, Owner::kHook, "tests failing a start-up step"},
    {"SetDebugLogSink", pwcore::DebugLogSinkInstalled, Owner::kHook, "tests reading the debug log"},
    {"SetResourceHook", pwresources::ResourceHookInstalled, Owner::kHook, "tests answering resources"},
    {"SetStringHook", pwresources::StringHookInstalled, Owner::kHook, "tests answering strings"},
    {"SetOutputSink", [] { return Replaced<pwoutput::OutputSink*>(pwoutput::SetOutputSink) != nullptr; }, Owner::kHook,
     "an output while it runs"},
};

// Runs the program's own installation once and then compares each row's answer with its state. It
// checks presence only: apart from rows that compare with a certain procedure, an installed
// procedure that does the wrong thing still passes.
TEST(InstallWalk, TheProgramsStartInstallsEveryLandedProcedureAndNoHook) {
  // Comes before the first query, because the landed rows ask for what this call puts in place.
  // The hook rows depend on it too: they show that the installation itself sets none of them.
  InstallProgramProcedures();
  // The checks inside are EXPECT and not ASSERT, so a failing row does not end the loop and one
  // run reports every row that is out of step.
  for (const Installable& i : kInstallables) {
    // Has a case for each Owner value and no default. A value added to the enum needs its own case
    // here, otherwise its rows would pass through the loop unchecked.
    switch (i.owner) {
      case Owner::kLanded:
        // The rows share this one statement, so the source position in a failure does not tell
        // which row it was. The streamed setter and who are what identify it.
        EXPECT_TRUE(i.installed()) << i.setter << " stays at its least form; its owner has landed: " << i.who;
        break;
      case Owner::kWaiting:
        // A failure here usually means progress: the owner now exists. The row then becomes
        // kLanded, and from that point the walk demands that it stays installed. For the point
        // scale, "installed" means any value other than 1.0, since it is a number and has no null.
        EXPECT_FALSE(i.installed()) << i.setter << " is installed now: move its row to the landed ones (" << i.who
                                    << ")";
        break;
      case Owner::kHook:
        // Expects the same answer as a waiting row but reports it differently, because a hook
        // found set is a leftover and its row should not be changed to kLanded. A test elsewhere
        // in the same process that sets a hook and does not clear it can also cause this failure.
        EXPECT_FALSE(i.installed()) << i.setter << " is left set after the start; only " << i.who << " set it";
        break;
    }
  }
}

// The walk's queries see an install and its removal, so that a row cannot pass by asking nothing.
TEST(InstallWalk, TheQueriesSeeAnInstallAndItsRemoval) {
  // Installs for itself instead of relying on the walk above, so the test also works when run
  // alone or in another order.
  InstallProgramProcedures();
  // The true answer before the removal matters: without it, a query that always says false would
  // satisfy the check two lines on.
  EXPECT_TRUE(LineTrackerInstalled());
  // Null removes the tracker. The program is now without it until the second installation at the
  // end of this test.
  SetLineTracker(nullptr);
  EXPECT_FALSE(LineTrackerInstalled());
  // The same removal for a setter that takes a set of services. Here only the false answer is
  // checked, as the true one comes at the end of the test after everything is installed again.
  SetCanvasWinServices(nullptr);
  EXPECT_FALSE(CanvasWinServicesInstalled());
  // The third of the removed procedures that the last check of the test asks about again.
  SetWindowAtPointFinder(nullptr);
  EXPECT_FALSE(WindowAtPointFinderInstalled());
  // Does nothing when called, since the query only looks for a value that is not null. Having no
  // captures, the lambda can convert to a plain function pointer.
  const TextHighlightSink sink = [](Handle, int16_t) {};
  // Takes the place of the sink the installation set, so the row must now see this one. The row
  // asks through Replaced, which makes this a test of that helper as well.
  SetTextHighlightSink(sink);
  // Stays false when no row carries the searched name, so a renamed or deleted row fails the test
  // instead of passing unnoticed.
  bool sawSink = false;
  // Goes through the table to run the row's own query, not a copy of it. The label is made a
  // std::string because comparing two const char pointers would compare addresses and not text.
  for (const Installable& i : kInstallables)
    if (std::string(i.setter) == "SetTextHighlightSink") sawSink = i.installed();
  // For this to hold, Replaced must have returned the sink that it took out, not the empty value
  // it put in.
  EXPECT_TRUE(sawSink);
  // Removes the test's own sink before the program's procedures return, so that the local one is
  // not what later tests find.
  SetTextHighlightSink(nullptr);
  // Puts back what this test took away, as the installed procedures outlast a single test in the
  // process. It also shows that the installation can be run a second time and sets again what was
  // cleared in between.
  InstallProgramProcedures();
  // Covers the three procedures that were removed above, and gives the canvas services and the
  // point finder their true answer. The highlight sink is not asked again here; its row in the
  // walk does that after an installation.
  EXPECT_TRUE(LineTrackerInstalled() && CanvasWinServicesInstalled() && WindowAtPointFinderInstalled());
}

}  // namespace
