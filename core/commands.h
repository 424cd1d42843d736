#pragma once
// Command ids: the class library's standard commands (57600 to 59393), then the program's own.
// Later work appends blocks of its own.
#include "platform/win32/types.h"

// --- The class library's commands ---
inline constexpr UINT ID_FILE_NEW = 57600;
inline constexpr UINT ID_FILE_OPEN = 57601;
inline constexpr UINT ID_FILE_CLOSE = 57602;
inline constexpr UINT ID_FILE_SAVE = 57603;
inline constexpr UINT ID_FILE_SAVE_AS = 57604;
inline constexpr UINT ID_FILE_PAGE_SETUP = 57605;
inline constexpr UINT ID_FILE_PRINT_SETUP = 57606;
inline constexpr UINT ID_FILE_PRINT = 57607;
inline constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
inline constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr UINT ID_FILE_UPDATE = 57610;
inline constexpr UINT ID_FILE_SAVE_COPY_AS = 57611;
inline constexpr UINT ID_FILE_SEND_MAIL = 57612;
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
inline constexpr UINT ID_OLE_VERB_FIRST = 57872;
inline constexpr UINT ID_VIEW_TOOLBAR = 59392;
inline constexpr UINT ID_VIEW_STATUS_BAR = 59393;

// --- The application's commands ---
inline constexpr UINT ID_PW_LANGUAGE_LIMITED = 32917;  // disabled for some user languages
inline constexpr UINT ID_PW_END_BACKGROUND_EDIT = 33068;  // leave background editing
