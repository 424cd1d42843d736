#pragma once
// What the 2D options pages share in building their templates and reading their commands.
#include <initializer_list>
#include <utility>
#include <vector>

#include <QString>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"

namespace optkit {

inline constexpr int kPageWidth = 205;
inline constexpr int kPageHeight = 146;
inline constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
inline constexpr DWORD kList = CBS_DROPDOWNLIST | WS_TABSTOP;
inline constexpr DWORD kFirstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
inline constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
// An up-down whose field the page steps itself.
inline constexpr DWORD kPageSpin = UDS_ALIGNRIGHT | UDS_ARROWKEYS;
// An up-down that moves its field itself.
inline constexpr DWORD kBuddySpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
// Drop-down lists stand one line high: the shim draws a list at its template height.
inline constexpr int kListHeight = 12;

inline QString T(const char* text) { return QString::fromUtf8(text); }

// A page template of the standard size; items listed in hidden are hidden in the template, which
// HideTemplateHidden carries out when the page's window is made.
void RegisterPage(UINT id, const char* caption, std::vector<DialogItem> items, std::vector<int> hidden = {});
void HideTemplateHidden(CDialog* page);
// Static items with no text and one unit of height are etched lines.
void EtchLines(CDialog* page);
// The template's list data: the items a drop-down list holds when it is made.
void FillList(CDialog* page, int id, std::initializer_list<const char*> items);

// The command is a click of one of buttons, a selection change of one of lists or a text change
// of one of edits.
bool IsValueCommand(WPARAM wParam, std::initializer_list<int> buttons, std::initializer_list<int> lists,
                    std::initializer_list<int> edits);

// The data-only box checked now and not before, over an opaque background: the transparent box
// is checked on the screen only; its value follows at the next reading of the controls.
void DataOnlyRule(CDialog* page, int dataOnly, int dataOnlyBase, int transparent, int transparentId);

// A string of the tables; fallback when it is missing.
QString LoadText(int id, const QString& fallback = QString());
// The two parts of a text around its first line break; the second is empty without one.
std::pair<QString, QString> SplitAtNewline(const QString& text);

}  // namespace optkit
