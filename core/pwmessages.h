#pragma once
// Private window message codes of the program, and the message types of the core's window
// procedures. Later work appends blocks of its own.
#include <cstdint>

#include "platform/win32/types.h"

// --- Core-to-Windows roads: messages to a port's native window or to the main frame ---
inline constexpr UINT PWM_SHOWCOORDINATES = 33322;   // current canvas window: point packed high and low
inline constexpr UINT PWM_FRAMECOMMAND = 33325;      // main frame: address of a two-field record
inline constexpr UINT PWM_NOTIFYWINDOW = 33326;      // port's window: 16-bit notification
inline constexpr UINT PWM_NEWFRAMEWINDOW = 33327;    // main frame: packed arguments, port out
inline constexpr UINT PWM_WINDOWRESIZED = 33328;     // port's window
inline constexpr UINT PWM_REBUILDLIBRARYMENU = 33823; // library bar, before its menu opens
inline constexpr UINT PWM_GETLIBRARYTITLE = 33824;   // library bar: a 256-unit UTF-16 buffer
inline constexpr UINT PWM_EDITITEMLABEL = 33931;     // library list: item index
inline constexpr UINT PWM_APPLYTEXTSTYLE = 39240;    // canvas window: value, style id
inline constexpr UINT PWM_CENTERPOINT = 39241;       // canvas window: h, v
inline constexpr UINT PWM_CENTERPAIR = 39242;        // canvas window: addresses of two values
inline constexpr UINT PWM_SETWINDOWKIND = 39243;     // canvas window: pointer
inline constexpr UINT PWM_DATAREQUEST_FIRST = 39244; // canvas window data requests, 39244..39252
inline constexpr UINT PWM_DATAREQUEST_LAST = 39252;
inline constexpr UINT PWM_CELLMESSAGE = 39253;       // canvas window: sheet match, 16-byte block
inline constexpr UINT PWM_WINDOWREQUEST = 39254;     // canvas window: request code, 40-byte record
inline constexpr UINT PWM_GETCANVAS = 39255;         // port's window: address of a canvas pointer
inline constexpr UINT PWM_VIEWRULERTEXTMODE = 39258; // canvas window: 0 edit ended, 1 started or
                                                     // paragraph changed, 2 resized; RulerInfo
inline constexpr UINT PWM_WINDOWCOMMAND = 39259;     // port's window: a value (also re-layout)
inline constexpr UINT PWM_WINDOWCOMMAND2 = 39260;    // port's window: two ports
inline constexpr UINT PWM_WITHDRAWUNDO = 39261;      // port's window: port, an undo record it took
inline constexpr UINT PWM_ISNEWESTUNDO = 39262;     // port's window: port, an undo record; its newest step?
inline constexpr UINT PWM_CANVASPALETTE = 35809;     // port's window: its colours changed
inline constexpr UINT PWM_STATUSPANE = 40257;        // main frame: pane number, text
inline constexpr UINT PWM_FONTMAPREADY = 35529;      // main frame: the font map's hand-over block or 0

// --- Message types of the core's window procedures (WindowMessage and the chains above it) ---
inline constexpr int16_t kWindowMsgCreate = 0;
inline constexpr int16_t kWindowMsgDispose = 1;
inline constexpr int16_t kWindowMsgUpdate = 2;
inline constexpr int16_t kWindowMsgTextStyle = 4;
inline constexpr int16_t kWindowMsgActivate = 7;
inline constexpr int16_t kWindowMsgDeactivate = 8;
inline constexpr int16_t kWindowMsgActivateFlag = 14;
inline constexpr int16_t kWindowMsgPageGrid = 14;  // the canvas's page grid changed
inline constexpr int16_t kWindowMsgRefreshControls = 15;
inline constexpr int16_t kWindowMsgArrowCursor = 18;
inline constexpr int16_t kWindowMsgClose = 21;
inline constexpr int16_t kWindowMsgDisposeObjectList = 22;

// --- Object messages (object procedures; window procedures share the numbering) ---
inline constexpr int16_t kObjMsgGenerate = 0;
inline constexpr int16_t kObjMsgFindHit = 4;
inline constexpr int16_t kObjMsgActivate = 7;
inline constexpr int16_t kObjMsgDeactivate = 8;
inline constexpr int16_t kObjMsgKey = 9;
inline constexpr int16_t kObjMsgTrackerState = 17;
inline constexpr int16_t kObjMsgIdle = 18;
inline constexpr int16_t kObjMsgClick = 19;
inline constexpr int16_t kObjMsgSetTextStyle = 27;
inline constexpr int16_t kObjMsgGetTextStyle = 28;
inline constexpr int16_t kObjMsgRegenerate = 37;
inline constexpr int16_t kObjMsgDraw = 45;
inline constexpr int16_t kObjMsgCreate = 46;
inline constexpr int16_t kObjMsgReshapePoints = 47;
inline constexpr int16_t kObjMsgDelete = 48;
inline constexpr int16_t kObjMsgHilite = 49;
inline constexpr int16_t kObjMsgUnhilite = 50;
inline constexpr int16_t kObjMsgTrackStep = 53;
inline constexpr int16_t kObjMsgYesNo = 55;
inline constexpr int16_t kObjMsgSetAttributes = 57;
inline constexpr int16_t kObjMsgPostScript = 59;
inline constexpr int16_t kObjMsgDisposeChartMembers = 61;
inline constexpr int16_t kObjMsgFontsUsed = 64;
inline constexpr int16_t kObjMsgOpenForEditing = 65;
inline constexpr int16_t kObjMsgMove = 70;
inline constexpr int16_t kObjMsgPrepareCreation = 71;
inline constexpr int16_t kObjMsgBeginReshape = 72;
inline constexpr int16_t kObjMsgEndReshape = 73;
inline constexpr int16_t kObjMsgResize = 74;
inline constexpr int16_t kObjMsgRotate = 75;
inline constexpr int16_t kObjMsgRefitBounds = 77;
inline constexpr int16_t kObjMsgRemapFonts = 78;
inline constexpr int16_t kObjMsgChartWalk = 79;
inline constexpr int16_t kObjMsgChartWalk2 = 80;
inline constexpr int16_t kObjMsgTextProperty = 81;
inline constexpr int16_t kObjMsgRedrawTableSelection = 83;
inline constexpr int16_t kObjMsgTablePointTest = 84;
inline constexpr int16_t kObjMsgTableSelection = 85;
inline constexpr int16_t kObjMsgMousePosition = 89;
inline constexpr int16_t kObjMsgSelectElement = 90;
inline constexpr int16_t kObjMsgCreateVariant = 91;
inline constexpr int16_t kObjMsgTextQuery = 102;
inline constexpr int16_t kObjMsgCommonQuery = 111;
inline constexpr int16_t kObjMsgHitTest = 121;
inline constexpr int16_t kObjMsgRemeasureText = 124;
inline constexpr int16_t kObjMsgSymbolSeries = 122;
inline constexpr int16_t kObjMsgDiscard = 123;
inline constexpr int16_t kObjMsgRescale = 125;
inline constexpr int16_t kObjMsgRichText = 126;
inline constexpr int16_t kObjMsgPDF = 127;
inline constexpr int16_t kObjMsgFontsUsedAll = 128;
inline constexpr int16_t kObjMsgDrawToDevice = 129;
inline constexpr int16_t kObjMsgMakePath = 130;
inline constexpr int16_t kObjMsgXorOutline = 131;
inline constexpr int16_t kObjMsgInvalidate = 132;
// Alert message shown once per copy when QuickTime objects are left out.
inline constexpr int16_t kAlertQuickTimeNotCopied = 85;

// --- The Windows canvas to its window ---
inline constexpr UINT PWM_CHARTOPTIONS = 33321;      // canvas window: 0, chart options request
inline constexpr UINT PWM_ACTIVATECANVAS = 39256;    // canvas window: activate with redraw suspended

// --- The document to its views and frames ---
inline constexpr UINT PWM_SELECTCANVAS = 33812;      // view: canvas index, 1 = make it current again
inline constexpr UINT PWM_NAVIGATORNOTICE = 35942;   // navigator bar: item id, {kind, document, name}
inline constexpr UINT PWM_REFRESHDATACAPTION = 35781; // chart frame: refresh the data window caption
inline constexpr UINT PWM_READONLYNOTICE = 35782;    // chart frame: kind (1 in use, 0 old document), 0
inline constexpr UINT PWM_SHOWUNITS = 35799;         // main frame: rulers shown, ruler unit 0 to 4
inline constexpr UINT PWM_NEWDOCFRAME = 35842;       // child frame after a new document: -1, 0
inline constexpr UINT PWM_OPENFILE = 35844;          // main window: path characters, 0
inline constexpr UINT PWM_STARTUPDIALOG = 36171;     // main frame: 0, 0 (open the start-up dialog)
inline constexpr UINT PWM_GRIDSHEETCOUNT = 35177;    // grid: 0, sheet count in the high 16 bits

// --- The bars of the main frame ---
inline constexpr UINT PWM_RELAYOUTBAR = 33244;       // bar's owner (posted): the bar whose docking changed, its parent
inline constexpr UINT PWM_BARFLOATING = 33245;       // bar's owner (posted): the bar that began to float, its parent
inline constexpr UINT PWM_APPLYTEXTFORMAT = 35898;   // text target: 0 and a CHARFORMAT2W, or 1 and a PARAFORMAT2
inline constexpr UINT PWM_UPDATETEXTCMD = 35838;     // text target's view: the button's CCmdUI, its number
inline constexpr UINT PWM_TOOLCHANGED = 35868;       // main window (posted): the new tool number, 0
inline constexpr UINT PWM_KEEPTOOL = 35871;          // palette bar (posted): keep the current tool after use
inline constexpr UINT PWM_REBUILDFONTS = 35899;      // font bar: reload the font list; 1 when the map was there
inline constexpr UINT PWM_NAVIGATORREMOVEITEM = 35947;  // navigator bar: item id
inline constexpr UINT PWM_NAVIGATORNOTIFY = 35954;   // navigator bar: item id or window, notification code
inline constexpr UINT PWM_GETCANVASNAME = 33809;     // view: canvas index, 256-character buffer; 1 when it exists
inline constexpr UINT WM_PALETTE_CHOICE = 0x8401;     // picker's owner (posted): the choice, the picker's control id
inline constexpr UINT WM_MULTIPALETTE_CHOICE = 0x8402; // cascading palette's owner (posted): the cell, its entry's address
inline constexpr UINT WM_MULTIPALETTE_OPENCHILD = 0x9D43;  // cascading palette to itself (posted): entry index
inline constexpr UINT PWM_DRAWSYMBOL = 35923;         // symbol picker's owner: a sample request, the target RECT
inline constexpr UINT PWM_DRAWSYMBOLGRID = 35924;     // symbol palette's owner: a sample request, the grid's RECT

// --- Bars, palettes, documents and the font worker to the main frame ---
inline constexpr UINT PWM_PALETTEREQUEST = 33789;    // main frame: 0, palette request record
inline constexpr UINT PWM_SETDOCCOLOR = 33790;       // main frame: colour index, 0x00BBGGRR
inline constexpr UINT PWM_PICKSPOTCOLOR = 33791;     // main frame: colour index 90-121, colour out
inline constexpr UINT PWM_COLORNAME = 33792;         // main frame: colour index, string appended to
inline constexpr UINT PWM_SHOWDATAWINDOW = 35788;    // main frame: show flag, the document's link
inline constexpr UINT PWM_PLACETOOLBAR = 35789;      // main frame: window, slots (high beside low)
inline constexpr UINT PWM_PLACETOOLBAR2 = 35790;     // the same on the window's second frame
inline constexpr UINT PWM_REDRAWFRAME = 35801;       // main frame: repaint everything
inline constexpr UINT PWM_ISEMBEDDED = 35840;        // main frame: answers the embedded flag
inline constexpr UINT PWM_FLOATPALETTE = 35841;      // main frame: float the palette bar
inline constexpr UINT PWM_SETDRAWATTRIBUTE = 35869;  // main frame: selector 1-6, value
inline constexpr UINT PWM_GETDRAWATTRIBUTE = 35870;  // main frame: selector 1-6, int out
inline constexpr UINT PWM_RECOMPUTECOLORS = 36069;   // main frame: colour profiles changed
inline constexpr UINT PWM_FINISHDOCUMENT = 35800;    // view: the document and the fonts are ready
// The colour pickers' names for the four colour-set messages above.
inline constexpr UINT WM_GET_COLOR_SET = PWM_PALETTEREQUEST;
inline constexpr UINT WM_SET_SCHEME_COLOR = PWM_SETDOCCOLOR;
inline constexpr UINT WM_PICK_NAMED_COLOR = PWM_PICKSPOTCOLOR;
inline constexpr UINT WM_GET_COLOR_TIP = PWM_COLORNAME;

class CDocument;
class QString;

// What message 33789 fills: the document's colours and the palette window's fixed layout. It
// never leaves memory, so its pointers are native.
struct PaletteRequest {
  int32_t colorCount = 0;
  const uint32_t* colors = nullptr;  // 0x00BBGGRR each
  int32_t columns = 0;
  int32_t rows = 0;
  const int* swatchSizes = nullptr;    // three
  const QString* bankNames = nullptr;  // three
  CDocument* document = nullptr;
};

inline constexpr UINT WM_COLOR_CHOICE = 0x83FC;  // colour button's owner (posted): the colour's address, control id

// --- The document window's frame and view ---
inline constexpr UINT PWM_GETFRAMELINK = 35778;      // child frame: 0, the frame link out
inline constexpr UINT PWM_DATAWINDOWBOTTOM = 35779;  // child frame: put the data window behind
inline constexpr UINT PWM_MOVEDATAWINDOW = 35780;    // child frame: place the data window again
inline constexpr UINT PWM_ZOOMSHOWN = 35798;         // view to its frame: canvas index, the zoom's address
inline constexpr UINT PWM_ZOOMCHANGE = 33878;        // frame: new and old percentage
inline constexpr UINT PWM_ZOOMENTERED = 33848;       // zoom field to its bar: typed and current percentage
inline constexpr UINT PWM_BARSCONTEXTMENU = 36169;   // child frame: the bars menu at a screen point
inline constexpr UINT PWM_FIRSTFILL = 36170;         // child frame: the first fill of a new document
inline constexpr UINT PWM_VIEWMOVEWINDOWS = 33838;   // view: dx, dy: move the shown windows
inline constexpr UINT WM_PWDOUBLEBUTTONPART = 33839;  // corner button to its scrolled window: part, 0 press / 1 release
inline constexpr UINT PWM_VIEWRULERSSHOWN = 33840;   // view: the rulers-shown flag
inline constexpr UINT PWM_VIEWRULERSIZE = 33841;     // view: 0, two 32-bit values out; 1 when filled

// --- Data-sheet OLE links and their data window ---
inline constexpr UINT PWM_LINKREFRESH = 35928;  // data window: live id of the item, 1 refresh / 0 remove
inline constexpr UINT PWM_LINKRELOAD = 35930;   // data window: live id of the item; reload if refreshing
inline constexpr UINT PWM_LINKAREA = 34984;     // data window: the cell range, a LinkAreaRequest
inline constexpr UINT PWM_SHEETCHANGED = 34974;   // data window's frame (posted): sheet id << 16 | 1, last column << 16 | first

// --- The data window from its grid and bars ---
inline constexpr UINT PWM_DATA_GETENTRYTEXT = 34968;    // data window: a QString to fill with the entry field's text
inline constexpr UINT PWM_DATA_SHOWCELLFORMAT = 34972;  // data window: the current cell's PWCellInfo
inline constexpr UINT PWM_DATA_GRIDFORMAT = 34982;      // grid: the text bar's attributes for the selection
inline constexpr UINT PWM_DATA_SETACTIVE = 35929;       // data window: non-zero for the active look
inline constexpr UINT PWM_NAVIGATORSHEET = 35961;       // navigator bar: change kind, the sheet's item id

// --- The chart gallery ---
inline constexpr UINT PWM_GALLERYEMPTYHINT = 35968;  // gallery (posted): draw the hint over the empty thumbnail list

// --- The wizard framework: a sheet and its panels to themselves ---
inline constexpr UINT WZM_PLACEBUTTONS = 36869;  // sheet: place the button row, register the Finish tip
inline constexpr UINT WZM_RUNLOOP = 36870;       // sheet: run its passes while shown
inline constexpr UINT WZM_LAYOUTPANEL = 36873;   // panel: lay out the band at the first paint
inline constexpr UINT WZM_DATACLICK = 4551;      // column panel: a click in the data view

// --- The drawing window from the core ---
inline constexpr UINT PWM_RENDERCANVAS = 39257;  // canvas window: render at once

// Owner of a context menu, after an enabled item's image is drawn: wParam a PWMenuImageDrawInfo*.
inline constexpr UINT PWM_MENUDRAWIMAGE = 33868;
inline constexpr UINT WM_PWMENUBUTTON_TITLEDONE = 33828; // title edit to its menu button: the edited text
inline constexpr UINT WM_PWMENUEDIT_END = 47695;      // title edit to itself (posted): end the edit
// Document view: a palette file of kind wParam (0 or 1) read or written through a file dialog.
inline constexpr UINT PWM_LOADPALETTEFILE = 35959;
inline constexpr UINT PWM_SAVEPALETTEFILE = 35960;

// --- Tab strips to their parents (wParam the tab index, lParam 0) ---
inline constexpr UINT PWM_TABSELECTED = 2224;    // a tab became the selection
inline constexpr UINT PWM_TABDBLCLK = 2225;      // a tab was double-clicked
inline constexpr UINT PWM_TABSELCLEARED = 2226;  // the selection was removed
inline constexpr UINT PWM_TABRECLICKED = 2227;   // the selected tab was clicked again

// --- The picture import dialog, posted to itself ---
inline constexpr UINT PWM_IMPORTBUILDPREVIEW = 36860;   // build the preview of the current path
inline constexpr UINT PWM_IMPORTPREVIEWLOADED = 36861;  // the preview is loaded: show its description
