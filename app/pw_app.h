#pragma once
// The application object: the commands that need no document (new, open, recent files, print
// setup, About, help), the recent-file list at the user's length, and small services for the rest
// of the program.
#include <QString>
#include <QUuid>

#include "platform/mfc/win_app.h"
#include "platform/win32/types.h"

class QMenuBar;
class CPWDocTemplate;

// The only registry root kept (in the profile's classes-root shim).
enum class RegistryRoot { ClassesRoot, Other };

class CPWApp : public CWinApp {
 public:
  DECLARE_DYNAMIC(CPWApp)
  CPWApp();

  // The user changed the number of recent files (0 to 10): the File menu keeps at most that
  // many items and the list keeps its first names.
  void SetRecentFileCount(int count);
  // The documents of the main document template.
  int CountDocuments() const;
  // Every document's view is repainted with its background.
  void InvalidateDocumentViews();

  // Page set-up rectangles, in thousandths of an inch; empty until the first page setup.
  void SetPaperRect(const RECT& rect) { paper_ = rect; }
  const RECT& GetPaperRect() const { return paper_; }
  RECT& GetMarginsRect() { return margins_; }
  RECT& GetMinMargins() { return minMargins_; }

  // A length in thousandths of an inch in display units: 0 inches, 1 centimetres, 2 points,
  // 3 picas, 4 ciceros; any other unit gives 0.
  static double ConvertFromThousandths(double value, int units);
  // The string value named by valueInOut under subKey of root replaces it (at most 999 bytes);
  // false, and valueInOut unchanged, when the key or value cannot be read.
  static BOOL ReadRegistryString(RegistryRoot root, const QString& subKey, QString& valueInOut);

  // The menu bar holding the File menu, given by the main frame when it makes its menus.
  void SetMainMenuBar(QMenuBar* menuBar) { menuBar_ = menuBar; }
  QMenuBar* GetMainMenuBar() const { return menuBar_; }

  // The chart documents' template, owned by the document manager once added.
  CPWDocTemplate* m_pMainDocTemplate = nullptr;
  // The program runs embedded in another program's document.
  BOOL m_bEmbedded = FALSE;

 protected:
  const CommandMap* GetCommandMap() const override;
  void OnFileNew() override;
  BOOL OnOpenRecentFile(UINT id) override;

  void OnAppAbout();
  void OnUpdateLanguageLimited(CCmdUI* cmdUI);
  void OnUpdateFileNew(CCmdUI* cmdUI);
  void OnUpdateFileOpen(CCmdUI* cmdUI);
  void OnHelp();

 private:
  int languageLimited_ = -1;  // worked out once per run
  RECT paper_{};
  RECT margins_{};
  RECT minMargins_{};
  QMenuBar* menuBar_ = nullptr;
};

// The application object, null before it is made.
CPWApp* GetPWApp();

// Which office program's document an embedded item is, by its class id: 1 a word-processor
// document, 2 a worksheet, 3 a presentation, 0 anything else.
class OfficeDocumentKind {
 public:
  explicit OfficeDocumentKind(const QUuid& classId);
  int Kind() const { return kind_; }

 private:
  int kind_ = 0;
};
