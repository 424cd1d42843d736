#pragma once
// The class library's document and the least of its view: a document keeps its views, its
// modified flag, its title and path, and tells its views of changes. Frames and real views come
// later; a view here is what a document needs of one. A document made by a template belongs to it
// until it is destroyed.
#include <exception>
#include <vector>

#include <QString>

#include "platform/mfc/wnd.h"

class CDC;
class CDocument;
class CDocTemplate;
class CPrintInfo;

class CView : public CWnd {
 public:
  DECLARE_DYNAMIC(CView)
  ~CView() override;
  CDocument* GetDocument() const { return m_pDocument; }
  // The view's own map first, then its document's.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // Called by CDocument::UpdateAllViews for every view but the sender.
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);

  // --- Printing, in the class library's order ---
  // FALSE ends the job before it starts (the base prints nothing).
  virtual BOOL OnPreparePrinting(CPrintInfo*) { return FALSE; }
  virtual void OnBeginPrinting(CDC*, CPrintInfo*) {}
  virtual void OnPrepareDC(CDC*, CPrintInfo*) {}
  virtual void OnPrint(CDC*, CPrintInfo*) {}
  virtual void OnEndPrinting(CDC*, CPrintInfo*) {}
  // Shows the print dialog unless the job is direct; FALSE when the user cancels it.
  BOOL DoPreparePrinting(CPrintInfo* info);
  // The print command: prepares, opens the document on the dialog's printer, prints every page
  // of the range while the job continues (a page answers m_bContinuePrinting FALSE, EndPage
  // fails or the user aborts between pages) and ends the document, or aborts it on a failure or
  // the user's abort. FALSE when nothing was printed to the end.
  BOOL OnFilePrint(BOOL direct = FALSE);
  // The job's printing window: made after StartDoc, told of each page before it prints, and
  // ended with the job. The base shows none.
  virtual void OnPrintingStarted(CDC*, CPrintInfo*) {}
  // After OnBeginPrinting: FALSE ends the job there (OnEndPrinting runs), nothing is printed.
  virtual BOOL IsJobReady(CDC*, CPrintInfo*) { return TRUE; }
  // After each page: FALSE stops the job as a failure.
  virtual BOOL IsPageDone(CPrintInfo*) { return TRUE; }
  virtual void OnPrintingPage(CDC*, CPrintInfo*) {}
  virtual void OnPrintingEnded(CDC*, CPrintInfo*) {}

 private:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;
};

class CDocument : public CCmdTarget {
 public:
  DECLARE_DYNAMIC(CDocument)
  CDocument() = default;
  // Views still attached forget the document.
  ~CDocument() override;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
  // Empties the document and clears the modified flag.
  virtual BOOL OnNewDocument();
  virtual void DeleteContents() {}
  virtual void SetTitle(const QString& title) { m_strTitle = title; }
  const QString& GetTitle() const { return m_strTitle; }
  const QString& GetPathName() const { return m_strPathName; }
  // The path becomes the document's, and its file name the title; with addToMRU it goes first
  // in the application's recent-file list.
  virtual void SetPathName(const QString& path, BOOL addToMRU = TRUE);

  // Opening, saving and closing in the class library's manner; a null path asks for none.
  virtual BOOL OnOpenDocument(const QString* path);
  virtual BOOL OnSaveDocument(const QString* path);
  // Deletes the contents, and the document itself when it deletes itself.
  virtual void OnCloseDocument();
  // Save As with a null path (asks for one); with replace the document takes the new path.
  virtual BOOL DoSave(QString* path, BOOL replace = TRUE);
  // Save: over the document's file, or Save As when it has none or the file is read-only.
  virtual BOOL DoFileSave();
  // Asks whether a modified document is saved (Yes saves, No drops the changes); FALSE when the
  // user cancels or the save fails, so whatever was closing stops.
  virtual BOOL SaveModified();
  // The class library's report of a failed open or save: the exception's text, or the default
  // prompt (a string id of the class library) with the path; a user exception shows nothing.
  virtual void ReportSaveLoadException(const QString& path, const std::exception* e, BOOL saving,
                                       UINT defaultPrompt);

  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  // The document's own map first, then its template's.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL m_bAutoDelete = TRUE;

  // A view belongs to one document: adding it here takes it from the one before.
  void AddView(CView* view);
  void RemoveView(CView* view);
  int GetViewCount() const { return int(m_viewList.size()); }
  CView* GetView(int index) const;
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

  // The class library's own file commands: Save, Save As (asks for the name) and Close (asks
  // whether a modified document is saved first).
  void OnFileSave();
  void OnFileSaveAs();
  void OnFileClose();

 protected:
  const CommandMap* GetCommandMap() const override;
  // Called after a view was added or removed.
  virtual void OnChangedViewList() {}

  friend class CDocTemplate;
  BOOL m_bModified = FALSE;
  CDocTemplate* m_pDocTemplate = nullptr;
  QString m_strTitle;
  QString m_strPathName;
  std::vector<CView*> m_viewList;
};
