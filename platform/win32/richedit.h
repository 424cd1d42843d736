/*
 * Defines what passes between a rich edit control and its parent: format records, messages,
 * notifications and stream arguments. A format record carries its own size and a mask, and a field
 * counts only when its mask bit is set. Notification records begin with an NMHDR, so a parent can
 * read the code first and then treat the same address as the fuller record. The event mask decides
 * which of the optional notifications are sent.
 */
#pragma once
// The rich edit control's character and paragraph format records, at their Win32 layouts: the
// text code and the editor exchange them byte by byte.
#include <cstddef>

#include "platform/win32/fonts.h"
#include "platform/win32/messages.h"
#include "platform/win32/nls.h"
#include "platform/win32/types.h"

// Character format masks and effects.
constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_PROTECTED = 0x00000010;
constexpr DWORD CFM_LINK = 0x00000020;
constexpr DWORD CFM_SMALLCAPS = 0x00000040;
constexpr DWORD CFM_ALLCAPS = 0x00000080;
constexpr DWORD CFM_HIDDEN = 0x00000100;
constexpr DWORD CFM_OUTLINE = 0x00000200;
constexpr DWORD CFM_SHADOW = 0x00000400;
constexpr DWORD CFM_EMBOSS = 0x00000800;
constexpr DWORD CFM_IMPRINT = 0x00001000;
constexpr DWORD CFM_DISABLED = 0x00002000;
constexpr DWORD CFM_REVISED = 0x00004000;
constexpr DWORD CFM_REVAUTHOR = 0x00008000;
// Covers both CFE_SUBSCRIPT and CFE_SUPERSCRIPT (0x10000 | 0x20000), because the two exclude each
// other. With this mask and neither effect set, the text returns to the base line.
constexpr DWORD CFM_SUBSCRIPT = 0x00030000;
constexpr DWORD CFM_ANIMATION = 0x00040000;
constexpr DWORD CFM_STYLE = 0x00080000;
constexpr DWORD CFM_KERNING = 0x00100000;
constexpr DWORD CFM_SPACING = 0x00200000;
constexpr DWORD CFM_WEIGHT = 0x00400000;
constexpr DWORD CFM_UNDERLINETYPE = 0x00800000;
constexpr DWORD CFM_LCID = 0x02000000;
constexpr DWORD CFM_BACKCOLOR = 0x04000000;
constexpr DWORD CFM_SUPERSCRIPT = CFM_SUBSCRIPT;
constexpr DWORD CFM_CHARSET = 0x08000000;
constexpr DWORD CFM_OFFSET = 0x10000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_COLOR = 0x40000000;
// Makes yHeight count. It is bit 31, so the mask has to stay unsigned.
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFE_BOLD = 0x00000001;
constexpr DWORD CFE_ITALIC = 0x00000002;
constexpr DWORD CFE_UNDERLINE = 0x00000004;
constexpr DWORD CFE_STRIKEOUT = 0x00000008;
constexpr DWORD CFE_PROTECTED = 0x00000010;
constexpr DWORD CFE_LINK = 0x00000020;
constexpr DWORD CFE_SUBSCRIPT = 0x00010000;
constexpr DWORD CFE_SUPERSCRIPT = 0x00020000;
// The same bit as CFM_COLOR, but used in dwEffects: with both set, the system text colour applies
// and crTextColor is ignored. CFE_AUTOBACKCOLOR pairs with CFM_BACKCOLOR in the same way.
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;
constexpr DWORD CFE_AUTOBACKCOLOR = 0x04000000;
// Values for bUnderlineType, not bits; they count under CFM_UNDERLINETYPE.
constexpr BYTE CFU_UNDERLINENONE = 0;
constexpr BYTE CFU_UNDERLINE = 1;
constexpr BYTE CFU_UNDERLINEWORD = 2;
constexpr BYTE CFU_UNDERLINEDOUBLE = 3;
constexpr BYTE CFU_UNDERLINEDOTTED = 4;

// Paragraph format masks.
constexpr DWORD PFM_STARTINDENT = 0x00000001;
constexpr DWORD PFM_RIGHTINDENT = 0x00000002;
constexpr DWORD PFM_OFFSET = 0x00000004;
constexpr DWORD PFM_ALIGNMENT = 0x00000008;
constexpr DWORD PFM_TABSTOPS = 0x00000010;
constexpr DWORD PFM_NUMBERING = 0x00000020;
constexpr DWORD PFM_SPACEBEFORE = 0x00000040;
constexpr DWORD PFM_SPACEAFTER = 0x00000080;
constexpr DWORD PFM_LINESPACING = 0x00000100;
constexpr DWORD PFM_STYLE = 0x00000400;
constexpr DWORD PFM_BORDER = 0x00000800;
constexpr DWORD PFM_SHADING = 0x00001000;
constexpr DWORD PFM_NUMBERINGSTYLE = 0x00002000;
constexpr DWORD PFM_NUMBERINGTAB = 0x00004000;
constexpr DWORD PFM_NUMBERINGSTART = 0x00008000;
// Only the low byte of wEffects has mask bits: effect 0x0002 goes with mask 0x00020000.
constexpr DWORD PFM_EFFECTS = 0x00FF0000;  // the wEffects bits, shifted up by 16
constexpr DWORD PFM_OUTLINELEVEL = 0x02000000;
// Makes dxStartIndent a change relative to the present indent, where PFM_STARTINDENT makes it
// absolute. It is unrelated to PFM_OFFSET, which governs dxOffset.
constexpr DWORD PFM_OFFSETINDENT = 0x80000000;
constexpr WORD PFN_BULLET = 1;
constexpr WORD PFA_LEFT = 1;
constexpr WORD PFA_RIGHT = 2;
constexpr WORD PFA_CENTER = 3;
constexpr WORD PFA_JUSTIFY = 4;
constexpr int MAX_TAB_STOPS = 32;

// Set cbSize to the record's size before sending it, as the control tells the record versions
// apart by it. When formats are read from a mixed selection, dwMask comes back with the attributes
// that are uniform.
struct CHARFORMAT2W {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  LONG yHeight;  // twips
  LONG yOffset;
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  // Starts at 26 and takes 64 bytes, so wWeight follows at 90 without a gap.
  WCHAR szFaceName[LF_FACESIZE];
  // On the FW_ scale, where 400 is normal and 700 bold.
  WORD wWeight;
  SHORT sSpacing;
  COLORREF crBackColor;
  LCID lcid;
  DWORD dwReserved;
  SHORT sStyle;
  WORD wKerning;
  BYTE bUnderlineType;
  BYTE bAnimation;
  BYTE bRevAuthor;
  BYTE bReserved1;
};

// Follows the same size and mask rules as CHARFORMAT2W. Indents, tabs and spacing are in twips,
// 1440 to the inch.
struct PARAFORMAT2 {
  UINT cbSize;
  DWORD dwMask;
  WORD wNumbering;
  WORD wEffects;
  LONG dxStartIndent;
  LONG dxRightIndent;
  // Indent of the second and later lines relative to the first; a negative value makes them start
  // further left.
  LONG dxOffset;
  WORD wAlignment;
  // How many entries of rgxTabs are in use, at most MAX_TAB_STOPS.
  SHORT cTabCount;
  LONG rgxTabs[MAX_TAB_STOPS];
  LONG dySpaceBefore;
  LONG dySpaceAfter;
  // Its meaning depends on bLineSpacingRule: under some rules it is a distance in twips, under
  // rule 5 it counts twentieths of a line, so 30 is one and a half lines.
  LONG dyLineSpacing;
  SHORT sStyle;
  BYTE bLineSpacingRule;
  BYTE bOutlineLevel;
  WORD wShadingWeight;
  WORD wShadingStyle;
  WORD wNumberingStart;
  WORD wNumberingStyle;
  WORD wNumberingTab;
  WORD wBorderSpace;
  WORD wBorderWidth;
  WORD wBorders;
};

// The offsets are checked as well as the size, because two swapped fields of equal width would
// leave the size unchanged.
static_assert(sizeof(CHARFORMAT2W) == 116);
static_assert(offsetof(CHARFORMAT2W, dwEffects) == 8 && offsetof(CHARFORMAT2W, yHeight) == 12 &&
              offsetof(CHARFORMAT2W, crTextColor) == 20 && offsetof(CHARFORMAT2W, bCharSet) == 24 &&
              offsetof(CHARFORMAT2W, bPitchAndFamily) == 25 && offsetof(CHARFORMAT2W, szFaceName) == 26 &&
              offsetof(CHARFORMAT2W, wWeight) == 90 && offsetof(CHARFORMAT2W, sSpacing) == 92 &&
              offsetof(CHARFORMAT2W, crBackColor) == 96 && offsetof(CHARFORMAT2W, lcid) == 100 &&
              offsetof(CHARFORMAT2W, sStyle) == 108 && offsetof(CHARFORMAT2W, bUnderlineType) == 112 &&
              offsetof(CHARFORMAT2W, bReserved1) == 115);
// The tab array accounts for the jump from 28 to 156: 32 entries of four bytes are 128.
static_assert(sizeof(PARAFORMAT2) == 188);
static_assert(offsetof(PARAFORMAT2, wNumbering) == 8 && offsetof(PARAFORMAT2, dxStartIndent) == 12 &&
              offsetof(PARAFORMAT2, wAlignment) == 24 && offsetof(PARAFORMAT2, cTabCount) == 26 &&
              offsetof(PARAFORMAT2, rgxTabs) == 28 && offsetof(PARAFORMAT2, dySpaceBefore) == 156 &&
              offsetof(PARAFORMAT2, dyLineSpacing) == 164 && offsetof(PARAFORMAT2, sStyle) == 168 &&
              offsetof(PARAFORMAT2, bLineSpacingRule) == 170 && offsetof(PARAFORMAT2, bOutlineLevel) == 171 &&
              offsetof(PARAFORMAT2, wShadingWeight) == 172 && offsetof(PARAFORMAT2, wNumberingStart) == 176 &&
              offsetof(PARAFORMAT2, wBorders) == 186);

// The notification header of a child control (WM_NOTIFY's lParam), and the two notifications of
// the rich edit control that its parent answers.
struct NMHDR {
  // Unlike the format records, this one holds a pointer-wide field, so its layout follows the
  // build's pointer size.
  HWND hwndFrom;
  uintptr_t idFrom;
  UINT code;
};
// Sent before the control handles an input event; a non-zero answer from the parent makes the
// control ignore it.
constexpr UINT EN_MSGFILTER = 0x0700;
// The key the input method takes for its composition.
constexpr WPARAM VK_PROCESSKEY = 229;
constexpr UINT EN_REQUESTRESIZE = 0x0701;
// Carries the original message and its parameters, so the parent can judge the event as the
// control would.
struct MSGFILTER {
  NMHDR nmhdr;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
// Here rc is the rectangle the control would need for its content; the parent does the resizing.
struct REQRESIZE {
  NMHDR nmhdr;
  RECT rc;
};

// The control's messages and their arguments.
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_INPUTLANGCHANGEREQUEST = 0x0050;
constexpr UINT WM_INPUTLANGCHANGE = 0x0051;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT EM_SETSEL = 0x00B1;
// The 0x0400 in these codes is WM_USER, so this one is 0x0432.
constexpr UINT EM_CANPASTE = 0x0400 + 50;
constexpr UINT EM_EXGETSEL = 0x0400 + 52;
constexpr UINT EM_EXSETSEL = 0x0400 + 55;
constexpr UINT EM_GETCHARFORMAT = 0x0400 + 58;
constexpr UINT EM_GETEVENTMASK = 0x0400 + 59;
constexpr UINT EM_GETPARAFORMAT = 0x0400 + 61;
constexpr UINT EM_REQUESTRESIZE = 0x0400 + 65;
constexpr UINT EM_SELECTIONTYPE = 0x0400 + 66;
constexpr UINT EM_SETBKGNDCOLOR = 0x0400 + 67;
constexpr UINT EM_SETCHARFORMAT = 0x0400 + 68;
// Replaces the whole mask, so to add an event, first read the present bits with EM_GETEVENTMASK
// and join them.
constexpr UINT EM_SETEVENTMASK = 0x0400 + 69;
constexpr UINT EM_SETPARAFORMAT = 0x0400 + 71;
constexpr UINT EM_STREAMIN = 0x0400 + 73;
constexpr UINT EM_STREAMOUT = 0x0400 + 74;
constexpr UINT EM_AUTOURLDETECT = 0x0400 + 91;
constexpr UINT EM_SETLANGOPTIONS = 0x0400 + 120;
constexpr UINT EN_SELCHANGE = 0x0702;
constexpr UINT EN_LINK = 0x070B;

// The low formats are numbers, so SF_RTFNOOBJS is not SF_TEXT with SF_RTF. SFF_SELECTION is a flag
// joined to one of them: SF_RTF | SFF_SELECTION is 0x8002.
constexpr WPARAM SF_TEXT = 0x0001;
constexpr WPARAM SF_RTF = 0x0002;
constexpr WPARAM SF_RTFNOOBJS = 0x0003;
constexpr WPARAM SFF_SELECTION = 0x8000;
// Zero, so it can't be tested as a bit; it stands for the absence of the other two.
constexpr WPARAM SCF_DEFAULT = 0x0000;
constexpr WPARAM SCF_SELECTION = 0x0001;
constexpr WPARAM SCF_ALL = 0x0004;
// Compare for equality, as no bit marks an empty selection. Several selected characters give
// SEL_TEXT | SEL_MULTICHAR, which is 5.
constexpr LRESULT SEL_EMPTY = 0x0000;
constexpr LRESULT SEL_TEXT = 0x0001;
constexpr LRESULT SEL_MULTICHAR = 0x0004;
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_DRAGDROPDONE = 0x00000010;
// Turns on EN_MSGFILTER for keyboard events; ENM_MOUSEEVENTS does the same for the mouse.
constexpr DWORD ENM_KEYEVENTS = 0x00010000;
constexpr DWORD ENM_REQUESTRESIZE = 0x00040000;
constexpr DWORD ENM_SELCHANGE = 0x00080000;
constexpr DWORD ENM_LINK = 0x04000000;
constexpr DWORD IMF_AUTOKEYBOARD = 0x0001;
constexpr DWORD IMF_IMECANCELCOMPLETE = 0x0004;
constexpr DWORD IMF_IMEALWAYSSENDNOTIFY = 0x0008;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_SAVESEL = 0x00008000;
constexpr DWORD ES_NOOLEDRAGDROP = 0x00000008;

// Character positions with cpMax exclusive: 3 to 8 covers five characters, and equal ends mean a
// bare caret. Setting 0 and -1 selects everything.
struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;
};
// The stream callback: fills or takes up to cb bytes and says how many in *pcb; non-zero stops.
using EDITSTREAMCALLBACK = DWORD (*)(uintptr_t cookie, BYTE* buffer, LONG cb, LONG* pcb);
// The control hands dwCookie to each callback call unchanged, so it can carry the caller's own
// state. Read dwError after the stream message returns. When streaming in, a callback that reports
// zero bytes ends the transfer.
struct EDITSTREAM {
  uintptr_t dwCookie;
  DWORD dwError;
  EDITSTREAMCALLBACK pfnCallback;
};

// A child's notification handed back to the child by its parent, as the class library reflects
// WM_NOTIFY; lParam is the notification's record.
constexpr UINT WM_REFLECT_NOTIFY = 0xBC00 + WM_NOTIFY;
// Here chrg is the new selection and seltyp holds SEL_ bits.
struct SELCHANGE {
  NMHDR nmhdr;
  CHARRANGE chrg;
  WORD seltyp;
};
// The start matches MSGFILTER field for field; chrg adds the range of the link text that the event
// concerns.
struct ENLINK {
  NMHDR nmhdr;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  CHARRANGE chrg;
};
constexpr DWORD ENM_MOUSEEVENTS = 0x00020000;
