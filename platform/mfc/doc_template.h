#pragma once
// The class library's document templates and document manager. A template is built from its
// document string (seven fields separated by line feeds) and a maker of its documents; it keeps
// the documents it made. There are no frames or views yet: a template makes windowless documents,
// and CreateNewFrame answers none.
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/mfc/document.h"

// The class library's own prompts and texts.
inline constexpr UINT AFX_IDS_ALLFILTER = 0xF006;
inline constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 0xF101;
inline constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 0xF102;
inline constexpr UINT AFX_IDP_ASK_TO_SAVE = 0xF103;
inline constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 0xF104;
// The text of one of the ids above; empty for any other.
QString AfxFrameworkString(UINT id);
// The class library's message box over the main window (owner 0): the answer of the box.
int AfxMessageBox(const QString& text, UINT type = 0);
int AfxMessageBox(UINT promptId, UINT type = 0);

class CDocTemplate : public CCmdTarget {
 public:
  DECLARE_DYNAMIC(CDocTemplate)
  enum DocStringIndex {
    windowTitle,
    docName,
    fileNewName,
    filterName,
    filterExt,
    regFileTypeId,
    regFileTypeName,
  };
  using DocumentMaker = CDocument* (*)();

  // The document string is string `resourceId` of the string table, or `docString` when given.
  CDocTemplate(UINT resourceId, DocumentMaker maker, const QString& docString = QString());
  // Documents still open forget the template.
  ~CDocTemplate() override;
  CDocTemplate(const CDocTemplate&) = delete;
  CDocTemplate& operator=(const CDocTemplate&) = delete;

  // False, and an empty string, when the field is missing or empty.
  BOOL GetDocString(QString& out, DocStringIndex index) const;
  const QString& GetDocumentString() const { return m_strDocStrings; }
  UINT GetResourceId() const { return m_nIDResource; }

  virtual CDocument* CreateNewDocument();
  // The document's frame: none without frame classes.
  virtual void* CreateNewFrame(CDocument* doc, void* other);
  virtual void InitialUpdateFrame(void* frame, CDocument* doc, BOOL makeVisible = TRUE);
  // A frame made for a document that then failed to open or to start: it goes at once, before
  // its document, so that no view is left over a deleted document.
  virtual void DestroyNewFrame(void* frame);
  // A document of the template opened again: the class library brings its first view's frame
  // forward instead of making a second copy. The base has no frames.
  virtual void ActivateOpenDocument(CDocument* doc) { (void)doc; }
  virtual void SetDefaultTitle(CDocument* doc) = 0;
  // A null path makes a new untitled document.
  virtual CDocument* OpenDocumentFile(const QString* path, BOOL makeVisible = TRUE) = 0;
  virtual void CloseAllDocuments(BOOL endSession);
  virtual BOOL SaveAllModified();

  virtual void AddDocument(CDocument* doc);
  virtual void RemoveDocument(CDocument* doc);
  int GetDocumentCount() const { return int(m_docList.size()); }
  CDocument* GetDocument(int index) const;

 protected:
  UINT m_nIDResource;
  DocumentMaker m_maker;
  QString m_strDocStrings;
  std::vector<CDocument*> m_docList;
};

class CMultiDocTemplate : public CDocTemplate {
 public:
  DECLARE_DYNAMIC(CMultiDocTemplate)
  using CDocTemplate::CDocTemplate;

  // The document name field followed by the next untitled number: "文書 1".
  void SetDefaultTitle(CDocument* doc) override;
  CDocument* OpenDocumentFile(const QString* path, BOOL makeVisible = TRUE) override;

  // The number of the last untitled document made.
  UINT m_nUntitledCount = 0;
};

// One filter of a file dialog: the text shown and the pattern ("*.pw7").
struct CFileFilter {
  QString name;
  QString pattern;
};

class CDocManager : public CObject {
 public:
  DECLARE_DYNAMIC(CDocManager)
  CDocManager();
  // Deletes its templates; the manager made last before it is the current one again.
  ~CDocManager() override;
  CDocManager(const CDocManager&) = delete;
  CDocManager& operator=(const CDocManager&) = delete;

  // The application's manager: the one made last and still alive.
  static CDocManager* Current();

  // The manager owns its templates.
  virtual void AddDocTemplate(CDocTemplate* docTemplate);
  int GetDocTemplateCount() const { return int(m_templateList.size()); }
  CDocTemplate* GetDocTemplate(int index) const;

  // An open document of that path, else the template whose extension the path has (else the
  // first) opens it; null when it cannot be opened.
  virtual CDocument* OpenDocumentFile(const QString& path);
  virtual void OnFileNew();
  // Asks for a file with the open dialog and opens it.
  virtual void OnFileOpen();
  // The file dialog; fileName is the proposed name in and the chosen path out.
  virtual BOOL DoPromptFileName(QString& fileName, UINT titleId, DWORD flags, BOOL openDialog,
                                CDocTemplate* docTemplate);
  // Writes the document types of the templates under the classes root of the profile.
  virtual void RegisterShellFileTypes(BOOL compat);
  // Removes the keys the registration wrote: each type's tree, and its extension's key where it
  // still names the type.
  virtual void UnregisterShellFileTypes();
  virtual void CloseAllDocuments(BOOL endSession);
  virtual BOOL SaveAllModified();
  int GetOpenDocumentCount() const;

  // The filter chosen in the last file dialog (1 the first).
  int m_nFilterIndex = 1;

 protected:
  // Each template's filter, the templates left out by SkipTemplateInFilters excepted; the first
  // non-empty extension is the dialog's default one.
  void AppendTemplateFilters(std::vector<CFileFilter>& filters, QString& defaultExt,
                             CDocTemplate* docTemplate);
  virtual bool SkipTemplateInFilters(CDocTemplate*) { return false; }

  std::vector<CDocTemplate*> m_templateList;

 private:
  CDocManager* previous_ = nullptr;
};
