// Writes the document template the program installs (share/pw7/Template/DocumentTemplate.pw7):
// an empty new document with one data sheet, saved as the program saves a document.
//     build/resources/pw7_document_template share/pw7/Template/DocumentTemplate.pw7
#include <clocale>
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "app/program_install.h"
#include "chart/chart_element_services.h"
#include "chart/chart_objects.h"
#include "chart/chart_text_object.h"
#include "chart/document_chart_services.h"
#include "chart/new_chart_prefs.h"
#include "chart/types/element_overrides.h"
#include "core/core_startup.h"
#include "objects/core_init.h"
#include "core/core_vars.h"
#include "data/data_bridge_ops.h"
#include "data/document_data_services.h"
#include "document/doc_storage.h"
#include "document/pw_doc.h"
#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "grid/win_data_bridge.h"
#include "objects/kinds/point_pool.h"
#include "output/shape_output.h"
#include "platform/messages/window.h"
#include "platform/mfc/exceptions.h"
#include "text/fonts/font_manager.h"
#include "text/styled/rotated_frame.h"
#include "text/styled/styled_layout.h"
#include "text/styled/styled_text.h"
#include "text/styled/text_element.h"
#include "toolbox/pwml.h"
#include "translate/document/text_converter.h"
#include "translate/records/element_list_records.h"
#include "ui/colour/color_install.h"

namespace {

// The new document's data window: its grid over the document's data manager.
class DataWindow : public PWDocFrameWindow, public PWDocGridWindow {
 public:
  bool IsLiveWindow() override { return true; }
  bool IsChildFrame() override { return true; }
  PWDocViewWindow* GetActiveView() override { return nullptr; }
  bool HasDataWindow() override { return grid != nullptr; }
  bool IsDataWindowShown() override { return true; }
  bool IsDataWindowVisible() override { return true; }
  void SetDataWindowVisible(bool) override {}
  void ToggleDataWindow() override {}
  // Hands out the window only while a grid is set. The forwarding methods here dereference grid
  // without a check, so they may be called only in that time.
  PWDocGridWindow* GetGridWindow() override { return grid ? this : nullptr; }
  void DestroyDataWindow() override {}
  int EnableUpdate(bool on) override { return grid->EnableUpdate(on ? TRUE : FALSE); }
  bool SetSheetCount(int count) override { return grid->SetSheetCount(count) != 0; }
  void AddSheet() override { grid->NewSheet(); }
  int SelectSheet(int index, bool redraw) override { return grid->SelectSheet(index, redraw ? TRUE : FALSE); }
  // The comma drops the result of RefreshGrid; the answer is 1 in every case.
  int Redraw() override { return grid->RefreshGrid(TRUE), 1; }
  PWDataMgrGrid* DataMgrGrid() override { return grid.get(); }
  std::unique_ptr<PWGridCtl> grid;
};

// Makes a new document, ties a grid to its data manager, saves it and takes the ties apart again.
// Returns true only when the save went through without an exception.
bool WriteTemplate(const QString& path) {
  pwmessages::WindowSpec ws;
  ws.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
  // The grid is created with WS_CHILD and so needs a parent window; this one passes its messages
  // to the default procedure.
  const HWND parent = pwmessages::CreateNativeWindow(ws);
  bool ok = false;
  {
    // Declared before window, so that it is destroyed after it: the grid that window owns is built
    // over this document's data manager.
    CPWDoc doc;
    DataWindow window;
    if (doc.OnNewDocument() && doc.CreateDataMgr()) {
      window.grid = std::make_unique<PWGridCtl>(doc.GetDataMgr());
      if (window.grid->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent, 1)) {
        // The document and its data manager only borrow these two pointers, so both are cleared
        // below before the grid is destroyed.
        doc.InPlace().childFrame = &window;
        doc.GetDataMgr()->SetGridCtl(window.grid.get());
        // Catching the exception here lets the cleanup below run after a failed save as well.
        try {
          SaveDocumentFile(doc, path);
          ok = true;
        } catch (const CException& e) {
          std::fprintf(stderr, "%s\n", e.what());
        }
        doc.GetDataMgr()->SetGridCtl(nullptr);
        doc.InPlace().childFrame = nullptr;
        // The sheets are reached through the grid's own list, so their data must be released
        // before the grid is reset. A sheet may have no cell memory, hence the test.
        for (int i = window.grid->GetSheetCount() - 1; i >= 0; --i) {
          auto* gi = static_cast<CPWGridInfo*>(window.grid->m_GIList[size_t(i)]);
          if (CPWMem* mem = gi->GetMem()) mem->Empty();
          gi->ReleaseSheetData();
        }
      }
      window.grid.reset();
    }
  }
  // The document is destroyed by now, so the global current record must not go on referring to it.
  SetCurrentDocRecord(nullptr);
  pwmessages::DestroyWindow(parent);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const QString path = QString::fromLocal8Bit(argv[1]);
  // Makes the missing folders above the file. The absolute path also covers a bare file name,
  // which resolves to the working folder.
  QDir().mkpath(QFileInfo(path).absolutePath());
  try {
    CPWQTML::Initialize();
  } catch (const CUserException&) {
    std::fprintf(stderr, "%s: the Toolbox emulation did not start\n", argv[0]);
    return 1;
  }
  InstallProgramProcedures();
  bool ok = CPWQTML::PWCoreInit() == kStatusOK;
  if (ok) {
    // The text context lives inside the core's lifetime: it is made only after a successful start
    // and disposed of before PWCoreExit, whether or not the template was written.
    InitTextContext();
    ok = WriteTemplate(path);
    DisposeTextContext();
  }
  PWCoreExit();
  ToolboxShutdown();
  if (!ok) std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
  return ok ? 0 : 1;
}
