/*
 * Gives every command one numeric id, shared by whatever sends the command and whatever handles or
 * updates it. The ids are compile-time constants, so they can serve as case labels and in message
 * maps. Windows carries a command id in 16 bits of WM_COMMAND, so a new one must stay below 65536.
 * It must also differ from every id in all the blocks, because the blocks overlap in value:
 * ID_PW_DATA_WINDOW (32858) and ID_PW_DATA_TOOLBAR (32857) are neighbours.
 */
#pragma once
// Command ids: the class library's standard commands (57600 to 59393), then the program's own.
// Later work appends blocks of its own.
#include "platform/win32/types.h"

// --- The class library's commands ---
inline constexpr UINT ID_FILE_NEW = 57600;
// The library's own message handlers are bound to these numbers, so changing one cuts the command
// off from its built-in handling.
inline constexpr UINT ID_FILE_OPEN = 57601;
inline constexpr UINT ID_FILE_CLOSE = 57602;
inline constexpr UINT ID_FILE_SAVE = 57603;
inline constexpr UINT ID_FILE_SAVE_AS = 57604;
inline constexpr UINT ID_FILE_PAGE_SETUP = 57605;
inline constexpr UINT ID_FILE_PRINT_SETUP = 57606;
inline constexpr UINT ID_FILE_PRINT = 57607;
// Shares the library's print handler with ID_FILE_PRINT; the handler looks at the id and skips the
// print dialog for this one.
inline constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
inline constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
// For a document embedded in another program's file: brings the container's copy up to date
// instead of saving to disk.
inline constexpr UINT ID_FILE_UPDATE = 57610;
inline constexpr UINT ID_FILE_SAVE_COPY_AS = 57611;
inline constexpr UINT ID_FILE_SEND_MAIL = 57612;
// First of the recent-file entries. Both ends count, so 57616 to 57631 gives 16 entries, and the
// run cannot grow because 57632 is ID_EDIT_CLEAR.
inline constexpr UINT ID_FILE_MRU_FILE1 = 57616;
inline constexpr UINT ID_FILE_MRU_FILE16 = 57631;
inline constexpr UINT ID_EDIT_CLEAR = 57632;
inline constexpr UINT ID_EDIT_CLEAR_ALL = 57633;
inline constexpr UINT ID_EDIT_COPY = 57634;
inline constexpr UINT ID_EDIT_CUT = 57635;
inline constexpr UINT ID_EDIT_FIND = 57636;
inline constexpr UINT ID_EDIT_PASTE = 57637;
inline constexpr UINT ID_EDIT_PASTE_LINK = 57638;
inline constexpr UINT ID_EDIT_PASTE_SPECIAL = 57639;
inline constexpr UINT ID_EDIT_REPEAT = 57640;
inline constexpr UINT ID_EDIT_REPLACE = 57641;
inline constexpr UINT ID_EDIT_SELECT_ALL = 57642;
inline constexpr UINT ID_EDIT_UNDO = 57643;
inline constexpr UINT ID_EDIT_REDO = 57644;
inline constexpr UINT ID_WINDOW_NEW = 57648;
inline constexpr UINT ID_WINDOW_ARRANGE = 57649;
inline constexpr UINT ID_WINDOW_CASCADE = 57650;
inline constexpr UINT ID_WINDOW_TILE_HORZ = 57651;
inline constexpr UINT ID_WINDOW_TILE_VERT = 57652;
inline constexpr UINT ID_WINDOW_SPLIT = 57653;
inline constexpr UINT ID_APP_ABOUT = 57664;
inline constexpr UINT ID_APP_EXIT = 57665;
inline constexpr UINT ID_HELP_INDEX = 57666;
inline constexpr UINT ID_HELP_FINDER = 57667;
inline constexpr UINT ID_HELP_USING = 57668;
// Starts the help mode in which the next click picks the subject, whereas ID_HELP asks for help on
// the current context and ID_DEFAULT_HELP is the fallback when no context is found.
inline constexpr UINT ID_CONTEXT_HELP = 57669;
inline constexpr UINT ID_HELP = 57670;
inline constexpr UINT ID_DEFAULT_HELP = 57671;
inline constexpr UINT ID_NEXT_PANE = 57680;
inline constexpr UINT ID_PREV_PANE = 57681;
inline constexpr UINT ID_FORMAT_FONT = 57696;
inline constexpr UINT ID_OLE_INSERT_NEW = 57856;
inline constexpr UINT ID_OLE_EDIT_LINKS = 57857;
inline constexpr UINT ID_OLE_EDIT_CONVERT = 57858;
inline constexpr UINT ID_OLE_EDIT_CHANGE_ICON = 57859;
inline constexpr UINT ID_OLE_EDIT_PROPERTIES = 57860;
// Base of a run of ids: the library takes the id minus this base as the verb number, so 57873
// stands for verb 1. The ids just above must therefore stay free.
inline constexpr UINT ID_OLE_VERB_FIRST = 57872;
// The library's bar toggle looks the bar up by the command's id, so this number and the next are
// also the window ids of the two bars.
inline constexpr UINT ID_VIEW_TOOLBAR = 59392;
inline constexpr UINT ID_VIEW_STATUS_BAR = 59393;

// --- The application's commands ---
inline constexpr UINT ID_PW_LANGUAGE_LIMITED = 32917;  // disabled for some user languages
inline constexpr UINT ID_PW_END_BACKGROUND_EDIT = 33068;  // leave background editing

// --- The drawing window's commands ---
inline constexpr UINT ID_PW_FORMAT_OBJECT = 32985;  // the object format sheet on the selection

// --- The main frame's commands, its bars' and the drawing palette's ---
inline constexpr UINT ID_PW_OPEN_LIBRARY = 32837;
// Lies between the bar toggles 32839 and 33052, so a range handler spanning all the toggles would
// catch this command too.
inline constexpr UINT ID_PW_CHART_WIZARD = 32845;
inline constexpr UINT ID_PW_DATA_WINDOW = 32858;
inline constexpr UINT ID_PW_CHART_GALLERY = 32862;
inline constexpr UINT ID_PW_PREFERENCES = 32918;
inline constexpr UINT ID_PW_NEW_LIBRARY = 32931;
inline constexpr UINT ID_PW_TUTORIAL = 33025;
inline constexpr UINT ID_PW_HOME_PAGE = 33027;
inline constexpr UINT ID_PW_LAYOUT_WINDOW = 33050;
inline constexpr UINT ID_PW_LIBRARY_WINDOW = 33053;
inline constexpr UINT ID_PW_SUPPORT_PAGE = 33078;
inline constexpr UINT ID_PW_CHECK_FOR_UPDATES = 33080;
inline constexpr UINT ID_PW_CHART_GUIDE = 34800;
inline constexpr UINT ID_PW_RELEASE_NOTES = 34804;
// Bar toggles that the MDI client handles.
inline constexpr UINT ID_PW_TOGGLE_STANDARD_BAR = 32839;
inline constexpr UINT ID_PW_TOGGLE_DOCUMENT_BAR = 32846;
inline constexpr UINT ID_PW_TOGGLE_STATUS_BAR = 32847;
inline constexpr UINT ID_PW_TOGGLE_DATA_BAR = 32850;
inline constexpr UINT ID_PW_TOGGLE_PALETTE_BAR = 32915;
inline constexpr UINT ID_PW_TOGGLE_CHART_BAR = 33036;
inline constexpr UINT ID_PW_TOGGLE_LAYOUT_BAR = 33052;
// Font bar and text-box bar items.
inline constexpr UINT ID_PW_FONT_SIZE = 32824;
// The style ids are not contiguous: a range from bold (32899) to underline (32903) would also take
// in ID_PW_FONT_NAME (32901).
inline constexpr UINT ID_PW_TEXT_BOLD = 32899;
inline constexpr UINT ID_PW_FONT_NAME = 32901;
inline constexpr UINT ID_PW_TEXT_ITALIC = 32902;
inline constexpr UINT ID_PW_TEXT_UNDERLINE = 32903;
// The three alignments are consecutive, 32904 to 32906, so id minus 32904 gives 0, 1 or 2 for
// left, centre or right.
inline constexpr UINT ID_PW_ALIGN_LEFT = 32904;
inline constexpr UINT ID_PW_ALIGN_CENTER = 32905;
inline constexpr UINT ID_PW_ALIGN_RIGHT = 32906;
inline constexpr UINT ID_PW_TEXT_COLOR = 32907;
// Spacing commands come in pairs, with the narrower one at the wider one's id plus 1.
inline constexpr UINT ID_PW_WIDER_LINE_SPACING = 32908;
inline constexpr UINT ID_PW_NARROWER_LINE_SPACING = 32909;
inline constexpr UINT ID_PW_WIDER_PARAGRAPH_SPACING = 32910;
inline constexpr UINT ID_PW_NARROWER_PARAGRAPH_SPACING = 32911;
inline constexpr UINT ID_PW_BULLETS = 32913;
inline constexpr UINT ID_PW_TEXT_BOX_COMMAND_17 = 33082;
inline constexpr UINT ID_PW_TEXT_BOX_COMMAND_18 = 33083;
// Drawing palette: tools 1 to 16, the pickers, the fill colour control.
inline constexpr UINT ID_PW_TOOL_SELECT = 2082;
// The palette's ids have gaps, 2082 being followed by 2104, so a tool's number cannot be had by
// subtracting a base from its id.
inline constexpr UINT ID_PW_TOOL_ZOOM = 2104;
inline constexpr UINT ID_PW_TOOL_TEXT = 2105;
inline constexpr UINT ID_PW_TOOL_ARROW = 2106;
inline constexpr UINT ID_PW_TOOL_LINE = 2111;
inline constexpr UINT ID_PW_TOOL_BEZIER = 2112;
inline constexpr UINT ID_PW_TOOL_CURVE = 2116;
inline constexpr UINT ID_PW_TOOL_FREEHAND = 2117;
inline constexpr UINT ID_PW_TOOL_RECTANGLE = 2120;
inline constexpr UINT ID_PW_TOOL_ROUND_RECTANGLE = 2121;
inline constexpr UINT ID_PW_TOOL_POLYGON = 2125;
inline constexpr UINT ID_PW_TOOL_OVAL = 2126;
inline constexpr UINT ID_PW_COPY_PROPERTIES = 2129;
// Lower than the tool ids listed before it, so the order of the list is not the order of the
// values.
inline constexpr UINT ID_PW_APPLY_PROPERTIES = 2088;
inline constexpr UINT ID_PW_GRADIENT = 2090;
inline constexpr UINT ID_PW_SHADOW = 2091;
inline constexpr UINT ID_PW_LINE_COLOR_PALETTE = 2092;
inline constexpr UINT ID_PW_DASH_PALETTE = 2097;
inline constexpr UINT ID_PW_LINE_WIDTH_PALETTE = 2098;
inline constexpr UINT ID_PW_PATTERN_PALETTE = 2099;
inline constexpr UINT ID_PW_FILL_COLOR_CONTROL = 2103;
// Not adjacent to ID_PW_FILL_COLOR_CONTROL: the id after 2103 belongs to the zoom tool.
inline constexpr UINT ID_PW_FILL_COLOR_PARTNER = 2130;

// --- The data window's commands ---
inline constexpr UINT ID_INDICATOR_CAPS = 59648;
inline constexpr UINT ID_INDICATOR_NUM = 59649;
// A separate id from ID_PW_DATA_CELL_FORMAT (33016), so each needs its own map entry.
inline constexpr UINT ID_PW_DATA_CELL_FORMAT_BUTTON = 32794;
inline constexpr UINT ID_PW_DATA_CELL_PANE = 32814;
inline constexpr UINT ID_PW_DATA_TOOLBAR = 32857;
inline constexpr UINT ID_PW_DATA_IMPORT = 32866;
inline constexpr UINT ID_PW_DATA_UPDATE_CHARTS = 32867;
inline constexpr UINT ID_PW_DATA_RECALCULATE = 32868;
inline constexpr UINT ID_PW_DATA_FORMULA = 32869;
inline constexpr UINT ID_PW_DATA_DELETE_ROWS = 32872;
inline constexpr UINT ID_PW_DATA_DELETE_COLUMNS = 32873;
inline constexpr UINT ID_PW_DATA_DELETE_SHEET = 32874;
inline constexpr UINT ID_PW_DATA_ALWAYS_OPEN = 32879;
inline constexpr UINT ID_PW_DELETE = 32890;
// The sheet comes first here but last among the delete commands. Adding 77 turns delete rows
// (32872) into insert rows (32949), and the same holds for columns, but for the sheet it gives
// 32951, not 32948.
inline constexpr UINT ID_PW_DATA_NEW_SHEET = 32948;
inline constexpr UINT ID_PW_DATA_INSERT_ROWS = 32949;
inline constexpr UINT ID_PW_DATA_INSERT_COLUMNS = 32950;
inline constexpr UINT ID_PW_DATA_EXPORT = 33003;
inline constexpr UINT ID_PW_DATA_CELL_FORMAT = 33016;
inline constexpr UINT ID_PW_DATA_SORT = 33020;
inline constexpr UINT ID_PW_DATA_TRANSPOSE = 33021;
inline constexpr UINT ID_PW_DATA_SERIES_IN_COLUMNS = 33022;
inline constexpr UINT ID_PW_DATA_SERIES_IN_ROWS = 33023;
inline constexpr UINT ID_PW_DATA_FREEZE = 33024;
// The grid's freeze command, which its map does not carry.
inline constexpr UINT kGridCmdFreeze = 3048;
