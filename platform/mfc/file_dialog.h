#pragma once
// The class library's file dialog for opening or saving, over QFileDialog. Tests answer it
// through the modal hook of platform/uisink (name "CFileDialog", the dialog object given): the
// hook sets m_fileName (and m_nFilterIndex) and answers IDOK or IDCANCEL.
#include <vector>

#include <QString>

#include "platform/mfc/doc_template.h"

class QFileDialog;

inline constexpr DWORD OFN_READONLY = 0x1;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
inline constexpr DWORD OFN_HIDEREADONLY = 0x4;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
inline constexpr DWORD OFN_EXPLORER = 0x80000;
inline constexpr DWORD OFN_LONGNAMES = 0x200000;
inline constexpr DWORD OFN_ENABLESIZING = 0x800000;

class CFileDialog {
 public:
  CFileDialog(BOOL openFileDialog, const QString& defaultExt, const QString& fileName,
              DWORD flags, std::vector<CFileFilter> filters = {});
  virtual ~CFileDialog() = default;
  // IDOK when a file was chosen, else IDCANCEL.
  virtual int DoModal();
  QString GetPathName() const { return m_fileName; }

  BOOL m_bOpenFileDialog;
  QString m_defaultExt;
  QString m_title;
  QString m_initialDir;
  QString m_fileName;
  DWORD m_flags;
  std::vector<CFileFilter> m_filters;
  // 1 the first filter; the chosen one after DoModal.
  int m_nFilterIndex = 1;
  // Filters added after the ones given at construction.
  int m_nCustomFilters = 0;

 protected:
  // The running dialog is made and not yet shown (m_pDialog is it).
  virtual void OnInitDone() {}
  // A name was chosen (m_fileName holds it): TRUE refuses it and keeps the dialog open.
  virtual BOOL OnFileNameOK() { return FALSE; }
  // The dialog being run; null outside DoModal and while a test's hook answers.
  QFileDialog* m_pDialog = nullptr;
};

// The folder a file dialog opens in: the given folder when there is one, else the user's
// documents folder (the home folder when that is missing), as the system's dialog opens in the
// user's own files when no folder is given, never in the program's working folder.
QString FileDialogStartFolder(const QString& initialDir);

// Splits a filter string of the form "name|pattern|name|pattern||".
std::vector<CFileFilter> ParseFilterString(const QString& text);
