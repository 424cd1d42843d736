#pragma once
// The class library's application object: the end of every command route, the main window, the
// recent-file list kept in the profile, and the idle time at which the bars' buttons are updated.
#include <memory>

#include <QPageLayout>
#include <QString>

#include "platform/mfc/cmd_target.h"
#include "platform/mfc/recent_file_list.h"

class CWnd;
class CDocument;

class CWinApp : public CCmdTarget {
 public:
  DECLARE_DYNAMIC(CWinApp)
  // The object made last is the application until it is destroyed.
  CWinApp();
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Idle work with the count of calls since the last message; TRUE asks for more. Count 0
  // updates the registered bars.
  virtual BOOL OnIdle(LONG count);
  // Runs the idle work as the event loop does before it waits (tests call it directly).
  void RunIdle();
  // Runs the idle work whenever the event loop is about to wait; re-entry is ignored.
  void InstallIdleHook();

  // Makes the recent-file list of maxEntries entries (none for 0) from the profile.
  void LoadStdProfileSettings(UINT maxEntries);
  // Writes the recent-file list back (at exit).
  void SaveStdProfileSettings();
  virtual void AddToRecentFileList(const QString& path);

  // Opens a document by its path through the document manager; null when it cannot be opened.
  virtual CDocument* OpenDocumentFile(const QString& path);

  CWnd* m_pMainWnd = nullptr;
  std::unique_ptr<CRecentFileList> m_pRecentFileList;
  // The printer page chosen by print setup.
  QPageLayout m_pageLayout;

 protected:
  // The standard handlers; the application's map binds them to their command ids. New and
  // Open go to the document manager.
  virtual void OnFileNew();
  virtual void OnFileOpen();
  // The page set-up dialog (the modal hook may answer it); OK keeps the page chosen.
  virtual void OnFilePrintSetup();
  void OnUpdateRecentFileMenu(CCmdUI* cmdUI);
  // Opens the entry of a recent-file command (the first command is entry 0); an entry that does not open is removed.
  virtual BOOL OnOpenRecentFile(UINT id);
  // Closes the main window as its close box does; posted, so that the menu that sent the command
  // is done with before the window and its menus go.
  void OnAppExit();
  const CommandMap* GetCommandMap() const override;
  // The id of the first recent-file command, whose update handler lists the entries.
  UINT m_firstRecentFileCommand = 0;

 private:
  bool inIdle_ = false;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
