#pragma once
// The dialog in which a new chart item of a library gets its name and the choice of storing it
// with its data or as a template only.
#include <QString>
#include <cstdint>

#include "platform/mfc/dialog.h"

inline constexpr UINT kNameLibItemTemplate = 329;
inline constexpr int kNameLibItemName = 1495;
inline constexpr int kNameLibItemAsTemplate = 1497;
inline constexpr int kNameLibItemWithData = 1499;
inline constexpr int kNameLibItemHelp = 547;
inline constexpr WPARAM kLibraryRequestName = 7;

// What the core asks the library window to name (message 39254, wParam 7).
struct LibraryNameRequest {
  int16_t chartCount = 0;  // charts in the dropped selection; -1 when a group holds one
  char16_t* name = nullptr;
  int16_t nameSize = 64;   // characters, with the NUL
  int16_t* withoutData = nullptr;
  int16_t dataNotOffered = 0;
};

class CNameLibItemDlg : public CDialog {
 public:
  CNameLibItemDlg(CWnd* owner, LibraryNameRequest* request);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  const DialogTemplate* GetTemplate() const override;

  QString m_name;
  int m_choice = 0;  // 0 template, 1 with data
  int16_t m_chartCount = 0;

 private:
  void OnChangeName();
  LibraryNameRequest* request_;
};

// The section and key of the remembered choice.
inline constexpr char kSaveWithDataSection[] = "LibraryMgrBar";
inline constexpr char kSaveWithDataKey[] = "Save With Data";
