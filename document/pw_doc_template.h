#pragma once
// The chart documents' template and the program's document manager: new documents from the
// document template file, the open and save dialogs with the filters of every readable version
// and the folders of the last open and save, and the shell verbs of the document type (kept in
// the profile's classes-root shim, and for the desktop in the user's XDG data folder).
#include <QString>

#include "platform/mfc/doc_template.h"

class CPWDoc;

inline constexpr char kPrefsSection[] = "Preferences";
inline constexpr char kDocumentTemplateEntry[] = "DocumentTemplate";
inline constexpr char kDocumentsSection[] = "PW_Documents";
// The preferences word that makes new pages take their defaults from the preferences.
inline constexpr int kPrefsPlainNewDocument = 284;

// The program folder followed by "/Template/DocumentTemplate.pw7".
QString DefaultDocumentTemplatePath();

class CPWDocTemplate : public CMultiDocTemplate {
 public:
  DECLARE_DYNAMIC(CPWDocTemplate)
  // The main template: document string 34 and documents of CPWDoc unless told otherwise.
  explicit CPWDocTemplate(UINT resourceId = 34, DocumentMaker maker = nullptr,
                          const QString& docString = QString());

  void CloseAllDocuments(BOOL endSession) override;
  CDocument* OpenDocumentFile(const QString* path, BOOL makeVisible = TRUE) override;
  // The document's child frame activated, restored when minimised.
  void ActivateOpenDocument(CDocument* doc) override;
  // True when a document was made from the document template file; false tells File New to
  // make a plain one. `plain` is the Shift key.
  virtual BOOL NewFromDocumentTemplate(BOOL plain);
  // Gives a document opened from a template file the look of a new document.
  void FinishTemplateDocument(CPWDoc* doc, const QString* title);

  int openAsTemplate = 0;

 private:
  bool noTemplateWarned_ = false;
};

class CDocManagerEx : public CDocManager {
 public:
  DECLARE_DYNAMIC(CDocManagerEx)
  void RegisterShellFileTypes(BOOL compat) override;
  // Removes what the registration wrote for the desktop.
  void UnregisterShellFileTypes() override;
  BOOL DoPromptFileName(QString& fileName, UINT titleId, DWORD flags, BOOL openDialog,
                        CDocTemplate* docTemplate) override;
  void OnFileNew() override;
  // The type of the next open: 0 by the file's extension (the frame resets it for a dropped file),
  // 1 for Revert, 6 for a recent file.
  void SetOpenType(int type) { m_nOpenType = type; }
  int m_nOpenType = 0;

 protected:
  // The layout documents' templates stay out of the dialogs.
  bool SkipTemplateInFilters(CDocTemplate* docTemplate) override;
};

// A string value under the classes root (the default value without a name); false when a
// profile write failed.
BOOL SetClassesRootValue(const QString& key, const QString& value, const QString* name);
