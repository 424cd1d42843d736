#pragma once
// The class library's document and the least of its view: a document keeps its views, its
// modified flag, its title and path, and tells its views of changes. Frames, templates and real
// views come later; a view here is what a document needs of one.
#include <vector>

#include <QString>

#include "platform/mfc/wnd.h"

class CDocument;

class CView : public CWnd {
 public:
  DECLARE_DYNAMIC(CView)
  ~CView() override;
  CDocument* GetDocument() const { return m_pDocument; }
  // The view's own map first, then its document's.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // Called by CDocument::UpdateAllViews for every view but the sender.
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);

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
  virtual void SetPathName(const QString& path) { m_strPathName = path; }

  // A view belongs to one document: adding it here takes it from the one before.
  void AddView(CView* view);
  void RemoveView(CView* view);
  int GetViewCount() const { return int(m_viewList.size()); }
  CView* GetView(int index) const;
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

 protected:
  // Called after a view was added or removed.
  virtual void OnChangedViewList() {}

  BOOL m_bModified = FALSE;
  QString m_strTitle;
  QString m_strPathName;
  std::vector<CView*> m_viewList;
};
