#pragma once
// The class library's dialog for pasting in a chosen format, standing for the system's one: a list
// of the formats the caller offers, in the order they were added, the result text of the chosen
// one, and the paste and paste-link choices. No object server runs here, so there is no link
// format and no icon form: paste link and "display as icon" stay grey. Tests answer it through the
// modal hook (name "CPasteFormatDialog", template kPasteFormatTemplate, the dialog), which may work
// the list and the buttons with real input.
#include <QString>
#include <vector>

#include "platform/mfc/dialog.h"
#include "platform/win32/clipboard.h"

inline constexpr UINT kPasteFormatTemplate = 1003;
// The controls.
inline constexpr int kPasteFormatPaste = 500;
inline constexpr int kPasteFormatPasteLink = 501;
inline constexpr int kPasteFormatSourceText = 502;
inline constexpr int kPasteFormatList = 503;
inline constexpr int kPasteFormatAsLabel = 513;
inline constexpr int kPasteFormatDisplayAsIcon = 506;
inline constexpr int kPasteFormatResultText = 510;
inline constexpr int kPasteFormatResultGroup = 511;
inline constexpr int kPasteFormatHelp = 99;

// The dialog's flags.
inline constexpr DWORD PSF_SHOWHELP = 0x01;
inline constexpr DWORD PSF_SELECTPASTE = 0x02;
inline constexpr DWORD PSF_SELECTPASTELINK = 0x04;
inline constexpr DWORD PSF_CHECKDISPLAYASICON = 0x08;
inline constexpr DWORD PSF_DISABLEDISPLAYASICON = 0x10;

class CPasteFormatDialog : public CDialog {
 public:
  DECLARE_DYNAMIC(CPasteFormatDialog)
  explicit CPasteFormatDialog(DWORD flags = PSF_SELECTPASTE, CWnd* parent = nullptr);

  // One more entry of the list; the texts are copied.
  void AddFormat(const FORMATETC& format, const QString& name, const QString& result, DWORD flags);
  void AddFormat(const OLEUIPASTEENTRY& entry);
  int GetEntryCount() const { return int(entries_.size()); }
  const FORMATETC& GetEntryFormat(int index) const { return entries_[size_t(index)].format; }
  // The list position chosen when the dialog ended with OK, -1 before.
  int GetPasteIndex() const { return selectedIndex_; }

  // IDCANCEL without showing anything when no entry was added.
  intptr_t DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  const DialogTemplate* GetTemplate() const override;

  DWORD m_dwFlags;

 private:
  struct Entry {
    FORMATETC format;
    QString name;
    QString result;
    DWORD flags;
  };
  void ShowResult();
  int CurrentRow() const;
  std::vector<Entry> entries_;
  int selectedIndex_ = -1;
};
