/*
 * Runs the naming dialog over a LibraryNameRequest that the caller owns. The constructor copies
 * the proposed name into m_name, OnInitDialog decides whether the template-or-data choice is open,
 * and OnOK writes the results back through the request's pointers. The request is held by pointer
 * and must outlive the dialog. A null request, name or withoutData pointer is tolerated. The name
 * is written back only on OK, but withoutData is already set when the dialog opens.
 */
#include "ui/library/name_lib_item_dlg.h"

#include <QWidget>
#include <algorithm>
#include <cstring>

#include "platform/mfc/dialog_template.h"
#include "platform/win32/dialogs.h"
#include "platform/profile/profile.h"

namespace {

const DialogTemplate& NameTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.cx = 220;
    d.cy = 92;
    d.caption = QStringLiteral("グラフテンプレートのライブラリへの追加");
    // DDX_Radio counts from the button with WS_GROUP, so the two radio buttons must stay adjacent
    // and in this order for m_choice 0 and 1 to keep their meaning. WS_GROUP on OK ends their
    // group.
    d.items = {
        {DialogItemClass::Static, -1, QStringLiteral("名前(&N):"), 7, 9, 40, 8, SS_LEFT},
        {DialogItemClass::Edit, kNameLibItemName, QString(), 50, 7, 106, 14, WS_TABSTOP},
        {DialogItemClass::Button, kNameLibItemAsTemplate, QStringLiteral("テンプレートとして保存(&S)"), 14, 32, 140, 10,
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {DialogItemClass::Button, kNameLibItemWithData, QStringLiteral("データとともに保存(&D)"), 14, 46, 140, 10,
         BS_AUTORADIOBUTTON},
        {DialogItemClass::Button, IDOK, QStringLiteral("OK"), 163, 7, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {DialogItemClass::Button, IDCANCEL, QStringLiteral("キャンセル"), 163, 24, 50, 14, WS_TABSTOP},
        {DialogItemClass::Button, kNameLibItemHelp, QStringLiteral("ヘルプ"), 163, 41, 50, 14, WS_TABSTOP},
    };
    return d;
  }();
  return t;
}

}  // namespace

CNameLibItemDlg::CNameLibItemDlg(CWnd* owner, LibraryNameRequest* request)
    : CDialog(kNameLibItemTemplate, owner), request_(request) {
  if (request_ && request_->name) {
    // The scan stops at nameSize, so a buffer without a NUL is not read past its end.
    int n = 0;
    while (n < request_->nameSize && request_->name[n]) ++n;
    m_name = QString::fromUtf16(request_->name, n);
  }
}

const DialogTemplate* CNameLibItemDlg::GetTemplate() const { return &NameTemplate(); }

void CNameLibItemDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kNameLibItemName, m_name);
  DDX_Radio(dx, kNameLibItemAsTemplate, m_choice);
}

BOOL CNameLibItemDlg::OnInitDialog() {
  m_chartCount = request_ ? request_->chartCount : 0;
  if (request_ && request_->withoutData) *request_->withoutData = 0;
  // A chartCount of -1 or 0 fails this test just as dataNotOffered does, and the dialog then falls
  // back to template only.
  const bool offered = request_ && m_chartCount >= 1 && !request_->dataNotOffered;
  if (!offered) {
    if (request_ && request_->withoutData) *request_->withoutData = 1;
    m_choice = 0;
  } else {
    // Folding every nonzero setting to 1 keeps m_choice a valid button index. It has to be set
    // before the base OnInitDialog, which moves it to the buttons through DoDataExchange.
    m_choice = pwprofile::GetProfileInt(QString::fromLatin1(kSaveWithDataSection),
                                        QString::fromLatin1(kSaveWithDataKey), 0) != 0
                   ? 1
                   : 0;
  }
  const BOOL result = CDialog::OnInitDialog();
  if (!offered) {
    CheckRadioButton(kNameLibItemAsTemplate, kNameLibItemWithData, kNameLibItemAsTemplate);
    EnableDlgItem(kNameLibItemAsTemplate, FALSE);
    EnableDlgItem(kNameLibItemWithData, FALSE);
  }
  EnableDlgItem(IDOK, !m_name.isEmpty());
  return result;
}

BOOL CNameLibItemDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(DWORD(wParam)) == kNameLibItemName && HIWORD(DWORD(wParam)) == EN_CHANGE) {
    OnChangeName();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CNameLibItemDlg::OnChangeName() {
  // m_name has to be fetched from the edit box first, because the test below reads the member.
  UpdateData(TRUE);
  EnableDlgItem(IDOK, !m_name.isEmpty());
}

void CNameLibItemDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (request_ && request_->name && request_->nameSize > 0) {
    // Room is kept for the NUL: with nameSize 64 at most 63 UTF-16 units are copied, and a longer
    // name is cut.
    const int n = std::min<int>(int(m_name.size()), request_->nameSize - 1);
    std::memcpy(request_->name, m_name.utf16(), size_t(n) * sizeof(char16_t));
    request_->name[n] = 0;
  }
  if (!request_) return EndDialog(IDOK);
  // The flag is the inverse of the choice: 0 (template) gives 1, 1 (with data) gives 0.
  if (request_->withoutData) *request_->withoutData = int16_t(m_choice == 0 ? 1 : 0);
  // Only a choice the user could make is remembered.
  if (m_chartCount > 0 && !request_->dataNotOffered)
    pwprofile::WriteProfileInt(QString::fromLatin1(kSaveWithDataSection), QString::fromLatin1(kSaveWithDataKey),
                               m_choice);
  EndDialog(IDOK);
}
