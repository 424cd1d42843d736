#pragma once
// The one fixture of the live tests that start the program as pw7 starts: the start (inside a
// ProgramStartScope, in a temporary folder of its own), the exit at the end, the hooks that answer
// the program's message boxes and dialogs, and the steps the tests share: the waits for the loop
// to be idle or for a condition, the menu bar and the tool bars worked with the mouse, the page's
// points, objects and charts clicked. The steps that need no started program are free functions,
// for the fixtures that show a page in a test frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/command_locks.h"
#include "core/port_links.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "draw/page_coords.h"
#include "grid/data_wind.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "tests/app/slice_images.h"
#include "output/export_dialog.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/file_dialog.h"
#include "platform/richedit/rich_edit_control.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/app/started_program_state.h"
#include "tests/support/mouse_drag.h"
#include "tests/support/wait_until.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"

namespace pwtest {

// ---- The steps that need only widgets.

// The first shown tool bar button of the command among the tool bars inside top, or nil.
inline QWidget* ShownToolBarButton(QWidget* top, UINT command) {
  if (!top) return nullptr;
  for (QToolBar* bar : top->findChildren<QToolBar*>())
    for (QAction* action : bar->actions())
      if (pwmfc::CommandId(action) == command)
        if (QWidget* button = bar->widgetForAction(action); button && button->isVisible()) return button;
  return nullptr;
}

// The menu's item of the command, or nil.
inline QAction* MenuItemOf(QMenu* menu, UINT id) {
  if (menu)
    for (QAction* item : menu->actions())
      if (pwmfc::CommandId(item) == id) return item;
  return nullptr;
}

// The top-level menu of the bar whose title starts with the text, opened with a click on the bar;
// nil when there is none or it did not open.
inline QMenu* OpenMenuOfBar(QMenuBar* bar, const QString& title) {
  if (!bar || !bar->isVisible()) return nullptr;
  for (QAction* top : bar->actions()) {
    if (!top->menu() || !top->text().startsWith(title)) continue;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    QMenu* menu = top->menu();
    return WaitUntil([menu] { return menu->isVisible(); }) ? menu : nullptr;
  }
  return nullptr;
}

// How long a hover is given to open a submenu before the item is clicked instead.
inline constexpr int kSubmenuHoverMs = 1000;

// The submenu of menu whose title starts with the text, opened as the mouse opens it: a hover,
// and a click when the hover did not open it; nil when it is grey or did not open.
inline QMenu* OpenSubmenuOf(QMenu* menu, const QString& title) {
  if (!menu) return nullptr;
  for (QAction* item : menu->actions()) {
    if (!item->menu() || !item->text().startsWith(title)) continue;
    if (!item->isEnabled()) return nullptr;  // a greyed submenu never opens
    QMenu* sub = item->menu();
    const QPoint at = menu->actionGeometry(item).center();
    QTest::mouseMove(menu, at);
    if (!WaitUntil([sub] { return sub->isVisible(); }, kSubmenuHoverMs))
      QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    return WaitUntil([sub] { return sub->isVisible(); }) ? sub : nullptr;
  }
  return nullptr;
}

// Every open pop-up menu closed with Escape, waited for until none is left.
inline void CloseOpenMenus() {
  for (int i = 0; i < 3; ++i)
    if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
  PumpUntil([] { return QApplication::activePopupWidget() == nullptr; });
  PumpUntilIdle();
}

// The widget window's own activation, waited for; then its messages run.
inline bool ActivateWindowOf(QWidget* widget) {
  widget->window()->activateWindow();
  const bool active = QTest::qWaitForWindowActive(widget->window());
  PumpUntilIdle();
  return active;
}

// ---- The steps on a page window.

// The page's object list, or nil.
inline Handle PageObjectList(CDrawingWnd* wnd) {
  GrafPtr port = wnd && wnd->GetCanvas() ? wnd->GetCanvas()->GetPort() : nullptr;
  WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
}

// The window point of a page point (1/256 point).
inline QPoint PagePoint(CDrawingWnd* wnd, LPoint l) {
  Point p{};
  LPtToPt(wnd->GetCanvas()->GetPort(), l, &p, Point{0, 0});
  return QPoint(p.h, p.v);
}

// DragWhileTracked, returning once the release was sent (the program's tracking loop, when it
// runs one, has then taken every step) and the loop is idle; false when the release never came.
inline bool DragUntilReleased(QWidget* widget, QPoint from, std::vector<QPoint> path,
                              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  auto released = std::make_shared<bool>(false);
  const size_t release = path.size();
  DragWhileTracked(widget, from, std::move(path), modifiers, [released, release](size_t step) {
    if (step == release) *released = true;
  });
  const bool done = PumpUntil([released] { return *released; });
  PumpUntilIdle();
  return done;
}

// A press at the point and, once the canvas's own tracking loop has polled the mouse (or the
// window took the press by its messages), the release there; true when the release was sent.
inline bool ClickWhileTracked(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  auto released = std::make_shared<bool>(false);
  DragWhileTracked(widget, at, {}, modifiers, [released](size_t) { *released = true; });
  const bool done = PumpUntil([released] { return *released; });
  PumpUntilIdle();
  return done;
}

// The palette's tool chosen with a click on its tool bar button, the bars brought up to date as
// the program's idle time does; false when the button is missing or grey, or the tool did not
// become the palette's.
inline bool ChoosePaletteTool(CWinApp& app, CPaletteBar* bar, int tool) {
  QToolBar* widget = bar ? qobject_cast<QToolBar*>(bar->GetWidget()) : nullptr;
  if (!widget) return false;
  QWidget* button = nullptr;
  for (QAction* a : widget->actions())
    if (pwmfc::CommandId(a) == CPaletteBar::ToolToCommand(tool)) button = widget->widgetForAction(a);
  if (!button) return false;
  app.RunIdle();  // the bars' update, as the program's idle time runs it
  if (!button->isEnabled()) return false;
  QTest::mouseClick(button, Qt::LeftButton);
  return PumpUntil([bar, tool] { return bar->GetCurrentTool() == tool; });
}

// ---- The started program.

// The started program and the steps on it, for a fixture of any base: LiveProgramTest below, or
// a fixture of a window's own tests that also starts the program (it calls BeginAround and
// EndAround itself).
class LiveProgram {
 public:
  // What is put around each test: message boxes noted in boxes_ and answered with boxAnswer_ or
  // their default button; dialogs noted in dialogs_ and answered by modal_, or cancelled; and the
  // process state a start changes put back after.
  enum AroundEachTest : unsigned {
    kNoteBoxes = 1,
    kAnswerDialogs = 2,
    kKeepProcessState = 4,
    kEverything = kNoteBoxes | kAnswerDialogs | kKeepProcessState,
  };
  LiveProgram() = default;
  LiveProgram(const LiveProgram&) = delete;
  LiveProgram& operator=(const LiveProgram&) = delete;

  void BeginAround(unsigned around) {
    around_ = around;
    if (around_ & kKeepProcessState) kept_.Keep();
    if (around_ & kNoteBoxes)
      oldBoxHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
        boxes_.push_back(r.text.toStdString());
        boxRequests_.push_back(r);
        return boxAnswer_ ? *boxAnswer_ : pwui::DefaultMessageBoxAnswer(r.type);
      });
    if (around_ & kAnswerDialogs)
      oldModalHook_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
        dialogs_.push_back(r.name.toStdString());
        if (modal_) return modal_(r);
        return IDCANCEL;
      });
  }
  // The program's exit (when it was started), then what BeginAround set put back.
  void EndAround() {
    ExitProgram(app_);
    if (around_ & kAnswerDialogs) pwui::SetModalHook(oldModalHook_);
    if (around_ & kNoteBoxes) pwui::SetMessageBoxHook(oldBoxHook_);
    if (around_ & kKeepProcessState) kept_.Restore();
    around_ = 0;
  }

  // ---- The start.

  QString InstanceName() const { return dir_.filePath(QStringLiteral("instance")); }
  // The start with these arguments, then settle (until the loop is idle unless told), waited for
  // until the main frame is shown; the main frame then in frame_. False when the start failed or
  // showed no main frame.
  bool StartProgramWith(const QStringList& arguments = {}, std::function<void()> settle = {}) {
    if (!settle) settle = [] { PumpUntilIdle(); };
    if (!StartProgram(app_, InstanceName(), arguments, settle)) return false;
    frame_ = ProgramMainFrame(*app_);
    PumpUntil([this] { return frame_ && frame_->Window() && frame_->Window()->isVisible(); });
    return frame_ && frame_->Window() && frame_->Window()->isVisible();
  }
  // The start with the sample another run saved, its first chart of the type given; its
  // document, frame and view taken. False when any is missing.
  bool StartWithSampleFile(int16_t firstChartType = kSampleBarType) {
    const QString path = dir_.filePath(QStringLiteral("sample.pw7"));
    SaveSampleAsAnotherRun(path, {}, firstChartType);
    if (!StartProgramWithFile(app_, InstanceName(), path)) return false;
    frame_ = ProgramMainFrame(*app_);
    PumpUntil([this] { return TakeDocument(0) && Wnd()->GetWidget()->isVisible(); });
    PumpUntilIdle();
    boxes_.clear();
    boxRequests_.clear();
    dialogs_.clear();
    return TakeDocument(0);
  }
  // A new document made with the frame's New button, waited for until its page is shown; taken.
  bool NewDocumentWithButton() {
    const int before = DocumentCount();
    QWidget* button = FrameToolBarButton(ProgramMainFrame(*app_), ID_FILE_NEW);
    if (!button) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    const bool made = PumpUntil([this, before] {
      return DocumentCount() > before && TakeDocument(DocumentCount() - 1) && Wnd()->GetWidget()->isVisible();
    });
    PumpUntilIdle();
    return made;
  }
  // The program started as pw7 starts, its window maximised, a new document made with the New
  // button, its page without snapping (and without its grid unless asked) and the tools' target.
  bool StartWithNewDocumentPage(bool gridShown = true) {
    if (!StartProgramWith()) return false;
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    PumpUntilIdle();
    if (!NewDocumentWithButton()) return false;
    Wnd()->SetSnapToGrid(FALSE, FALSE);
    if (!gridShown) Wnd()->SetGridShown(FALSE, FALSE);
    return FocusNewDocumentPage();
  }
  // The page the target of the tools and keys, as a person makes it after the new document's
  // sheet came up: the sheet's window activated, then the main window over the page's empty part,
  // as the window manager activates them (the offscreen platform's clicks activate nothing).
  bool FocusNewDocumentPage() {
    if (DataWind* data = child_ ? child_->GetDataWindow() : nullptr; data && data->GetWidget()) {
      data->GetWidget()->activateWindow();
      WaitFor([&] { return Main()->IsTextTargetDataWindow(); }, 2000);
    }
    const QPoint empty = AtPoints(760, 580);
    QCursor::setPos(Wnd()->GetWidget()->mapToGlobal(empty));
    if (!ActivateWindowOf(Wnd()->GetWidget())) return false;
    WaitFor([&] { return !Main()->IsTextTargetDataWindow() && AreToolsEnabled(); });
    return ClickPage(empty) && AreToolsEnabled();
  }
  // The list indices of the page's top-level objects (or a group's members) in drawing order.
  std::vector<int16_t> DrawingOrder() { return DrawingOrderOf(List()); }
  static std::vector<int16_t> DrawingOrderOf(Handle list) {
    std::vector<int16_t> out;
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    for (int16_t i = h ? h->head : -1, n = 0; h && i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      if (!r) break;
      out.push_back(i);
      i = r->next;
    }
    return out;
  }
  // ---- Drawing on the page as a person draws.

  void Tool(int tool) { ASSERT_TRUE(ChooseTool(tool)) << "tool " << tool; }
  // A drag with the tool from one page point to another, bent down by bends pixels in its
  // middle (a freehand curve); one object more on the page.
  void DrawWith(int tool, QPoint from, QPoint to, int bends = 0) {
    ASSERT_NO_FATAL_FAILURE(Tool(tool));
    const size_t before = DrawingOrder().size();
    std::vector<QPoint> path;
    const int steps = bends ? 12 : 4;
    for (int i = 1; i <= steps; ++i)
      path.push_back(from + (to - from) * i / steps + QPoint(0, bends ? (i * (steps - i)) * bends / 36 : 0));
    ASSERT_TRUE(pwtest::DragUntilReleased(Wnd()->GetWidget(), from, path));
    ASSERT_TRUE(WaitFor([&] { return DrawingOrder().size() == before + 1 && PagePainted(); }))
        << "tool " << tool << " drew";
  }
  // The polygon tool clicked at each corner, the last one a double click.
  void DrawPolygon(const std::vector<QPoint>& corners) {
    ASSERT_NO_FATAL_FAILURE(Tool(kToolPolygon));
    const size_t before = DrawingOrder().size();
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
      QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, corners[i]);
      ASSERT_TRUE(WaitFor([&] { return PagePainted(); }));
      // The next click must not make a double click with this one.
      QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
    QTest::mouseDClick(Wnd()->GetWidget(), Qt::LeftButton, {}, corners.back());
    ASSERT_TRUE(WaitFor([&] { return DrawingOrder().size() == before + 1 && PagePainted(); })) << "the polygon";
  }
  pwrichedit::RichEditControl* Editor() { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); }
  bool Editing() { return Editor() && Editor()->isVisible(); }
  // The selection tool and a click where nothing lies: nothing is edited or selected.
  void Deselect() {
    ASSERT_NO_FATAL_FAILURE(Tool(kToolSelection));
    ASSERT_TRUE(ClickPage(AtPoints(760, 580)));
    ASSERT_TRUE(WaitFor([&] { return !Editing() && CountObjects(List(), true) == 0 && PagePainted(); }));
  }
  // The text tool clicked (or dragged, for a box of the drag's width) at the point, the text typed.
  void TypeText(QPoint from, QPoint to, const QString& text) {
    ASSERT_NO_FATAL_FAILURE(Tool(kToolText));
    if (from == to) {
      ASSERT_TRUE(ClickPage(from));
    } else {
      ASSERT_TRUE(DragPage(from, to));
    }
    ASSERT_TRUE(WaitFor([&] { return Editing(); })) << "the text editor opened";
    QTest::keyClicks(Editor(), text);
    ASSERT_TRUE(WaitFor([&] { return Editor()->toPlainText().contains(text); }));
    ASSERT_NO_FATAL_FAILURE(Deselect());
  }

  int DocumentCount() const {
    int n = 0;
    while (app_ && app_->m_pMainDocTemplate->GetDocument(n)) ++n;
    return n;
  }
  // The document at the index, its child frame and view as doc_, child_ and view_; false when it
  // has no page window.
  bool TakeDocument(int index) {
    doc_ = app_ ? dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(index)) : nullptr;
    child_ = DocumentChildFrame(doc_);
    view_ = DocumentView(doc_);
    return view_ && view_->GetCurrentCanvasWnd() && view_->GetCurrentCanvasWnd()->GetWidget();
  }

  CMainFrame* Main() const { return app_ ? app_->GetMainFrame() : nullptr; }
  CDrawingWnd* Wnd() const { return view_->GetCurrentCanvasWnd(); }

  // ---- The loop.

  // Until done holds, the loop turning; false at the deadline.
  template <class Done>
  bool WaitFor(Done&& done, int ms = kLiveDeadlineMs) {
    return PumpUntil(std::forward<Done>(done), ms);
  }
  // A step's end: what the step set going has run and the loop is idle (see PumpUntilIdle); what
  // a timer or another window brings is waited for with WaitFor.
  void Settle() { PumpUntilIdle(); }

  // ---- The menus and bars.

  QMenu* OpenMenu(const QString& title) { return OpenMenuOfBar(app_->GetMainMenuBar(), title); }
  static QAction* ItemOf(QMenu* menu, UINT id) { return MenuItemOf(menu, id); }
  static QMenu* OpenSubmenu(QMenu* menu, const QString& title) { return OpenSubmenuOf(menu, title); }
  void CloseMenus() { CloseOpenMenus(); }
  // The item of the command under the menu titled top (and its submenu sub), as the menu shows it
  // when opened: whether it is there and enabled, and whether it is ticked. The menus are closed.
  struct ItemState {
    bool present = false;
    bool enabled = false;
    bool checked = false;
  };
  ItemState StateOf(const QString& top, UINT id, const QString& sub = QString()) {
    QMenu* menu = OpenMenu(top);
    if (!sub.isEmpty()) menu = OpenSubmenu(menu, sub);
    QAction* item = ItemOf(menu, id);
    ItemState state;
    if (item) state = {true, item->isEnabled(), item->isChecked()};
    CloseMenus();
    return state;
  }
  // Opens the menus and clicks the item; false when it is missing or grey (the menus are closed).
  // The command's own results are for the test to wait for.
  bool Choose(const QString& top, UINT id, const QString& sub = QString()) {
    QMenu* menu = OpenMenu(top);
    if (!sub.isEmpty()) menu = OpenSubmenu(menu, sub);
    QAction* item = ItemOf(menu, id);
    if (!item || !item->isEnabled()) {
      CloseMenus();
      return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    // The menu closes before the command runs (a command's dialog runs inside this wait).
    PumpUntil([shown = QPointer<QMenu>(menu)] { return !shown || !shown->isVisible(); });
    PumpUntilIdle();
    return true;
  }
  // The shown tool bar button of the command (the document window's bars first, then the main
  // frame's), clicked; false when no shown button has it.
  bool ClickToolBarButton(UINT id) {
    QWidget* window = child_ ? pwmessages::WindowWidget(child_->m_hWnd) : nullptr;
    QWidget* button = ShownToolBarButton(window, id);
    if (!button && Main()) button = ShownToolBarButton(Main()->Window(), id);
    if (!button) return false;
    // A person's click comes after the program's idle time brought the bars up to date; a press
    // on a button still grey from before is eaten.
    app_->RunIdle();
    WaitFor([button] { return button->isEnabled(); });
    QTest::mouseClick(button, Qt::LeftButton);
    PumpUntilIdle();
    return true;
  }
  bool ClickChartBarButton(UINT id) { return ClickToolBarButton(id); }
  // The main frame's tool bar button of the command, or nil.
  QWidget* FrameButton(UINT command) { return FrameToolBarButton(Main(), command); }
  // The palette's tool chosen with its button (see ChoosePaletteTool).
  bool ChooseTool(int tool) { return Main() && ChoosePaletteTool(*app_, Main()->GetPaletteBar(), tool); }

  // ---- The program's file dialogs.

  // While open runs (it shows the dialog), work runs once on the file dialog that is then the
  // active modal window; the program's own dialog named dialogName runs for real, any other is
  // cancelled. False when open failed or no file dialog came.
  bool WorkFileDialog(const char* dialogName, const std::function<void(QFileDialog&)>& work,
                      const std::function<bool()>& open) {
    const QString name = QString::fromLatin1(dialogName);
    modal_ = [name](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == name) return std::nullopt;  // the real dialog runs
      return IDCANCEL;
    };
    bool worked = false;
    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || worked) return;
      worked = true;
      poll.stop();
      work(*dialog);
    });
    poll.start();
    const bool opened = open();
    PumpUntil([&] { return worked; });
    poll.stop();
    modal_ = nullptr;
    return opened && worked;
  }
  // Qt's type list and name field of the program's file dialog; both nil, and the dialog
  // rejected, when it has not both.
  struct FileDialogFieldPair {
    QComboBox* types = nullptr;
    QLineEdit* name = nullptr;
  };
  static FileDialogFieldPair FileDialogFields(QFileDialog& dialog) {
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (types && name) return {types, name};
    dialog.reject();
    return {};
  }
  // 挿入 › イメージ with the open-file dialog worked by keys and the mouse: the last type (all
  // files) by keys, the path typed, Open clicked; seen shown the dialog before Open. A list that
  // does not take the keys, or a dialog left open, fails the test rather than hanging it.
  static constexpr UINT kInsertImageCommand = 33002;
  bool InsertImageThroughTheMenu(const QString& path, const std::function<void(QFileDialog&)>& seen = {}) {
    const auto work = [&](QFileDialog& dialog) {
      const auto [types, name] = FileDialogFields(dialog);
      if (!types) return;
      types->setFocus();
      for (int k = 0; k < 2 * types->count() && types->currentIndex() + 1 < types->count(); ++k)
        QTest::keyClick(types, Qt::Key_Down);
      name->setFocus();
      QTest::keyClicks(name, path);
      // Qt's dialog can put one of its completions in place of the typed name on a slow run.
      if (name->text() != path) name->setText(path);
      if (seen) seen(dialog);
      auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
      if (open) QTest::mouseClick(open, Qt::LeftButton);
      else QTest::keyClick(name, Qt::Key_Return);
      // Busy with its file list, Qt's dialog may not take the click: the file is then given to
      // it directly, as a chosen file.
      if (dialog.isVisible()) {
        dialog.selectFile(path);
        QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
      }
    };
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    watchdog.start(25000);
    return WorkFileDialog("CImportDlg", work, [this] { return Choose(QStringLiteral("挿入"), kInsertImageCommand); });
  }
  // How the export dialog is worked: the type by its place in the list, or by a word of its
  // entry (the raster types' places follow the encoders'); the whole canvas chosen, or what the
  // dialog offers first; seen shown the dialog before the name is typed.
  struct ExportChoices {
    QString typeWord;
    bool wholeCanvas = false;
    std::function<void(QFileDialog&)> seen;
  };
  static constexpr UINT kExportImageCommand = 33004;
  // ファイル › エクスポート › イメージ with the export dialog worked by keys and the mouse: the
  // type, the name typed, Save.
  bool ExportThroughTheMenu(int filterIndex, const QString& path, const ExportChoices& choices) {
    const auto work = [&](QFileDialog& dialog) {
      const auto [types, name] = FileDialogFields(dialog);
      if (!types) return;
      int place = filterIndex;
      if (!choices.typeWord.isEmpty())
        for (int i = 0; i < types->count(); ++i)
          if (types->itemText(i).contains(choices.typeWord, Qt::CaseInsensitive)) {
            place = i + 1;
            break;
          }
      while (types->currentIndex() + 1 < place) QTest::keyClick(types, Qt::Key_Down);
      while (types->currentIndex() + 1 > place) QTest::keyClick(types, Qt::Key_Up);
      if (choices.wholeCanvas) {
        if (auto* canvas = dialog.findChild<QRadioButton*>(QStringLiteral("pwExport%1").arg(kExportCanvasRadio)))
          QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(6, canvas->height() / 2));
        else
          ADD_FAILURE() << "no canvas choice in the export dialog";
      }
      if (choices.seen) choices.seen(dialog);
      name->setFocus();
      name->selectAll();
      QTest::keyClicks(name, path);
      // The name's completer may hold the first Enter: the Save button is clicked.
      auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
      if (save) QTest::mouseClick(save, Qt::LeftButton);
      else QTest::keyClick(name, Qt::Key_Return);
    };
    return WorkFileDialog("CExportDlg", work, [this] {
      return Choose(QStringLiteral("ファイル"), kExportImageCommand, QStringLiteral("エクスポート"));
    });
  }
  // The command chosen from the menu with the program's file dialog answered with the path (the
  // dialog is not shown); false when the item was missing or grey or no file dialog was asked.
  bool ChooseWithFile(const QString& top, UINT id, const QString& path) {
    bool asked = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CFileDialog")) return IDCANCEL;
      asked = true;
      static_cast<CFileDialog*>(r.dialog)->m_fileName = path;
      return IDOK;
    };
    const bool chosen = Choose(top, id);
    modal_ = nullptr;
    return chosen && asked;
  }

  // ---- The page.

  CPWCanvas* Canvas() { return Wnd()->GetCanvas(); }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  Handle List() { return PageObjectList(Wnd()); }
  QPoint At(LPoint l) { return PagePoint(Wnd(), l); }
  QPoint AtPoints(int32_t v, int32_t h) { return At(LPoint{v * 256, h * 256}); }
  // The page window has nothing left to paint.
  bool PagePainted() { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); }
  // The page area as the window shows it, drawn afresh, its one-pixel frame (the window's edge,
  // which no output draws) painted white; null when the paint did not end or the area is smaller.
  QImage PageAreaImage() {
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, true);
    pwmessages::UpdateWindow(Wnd()->m_hWnd);
    if (!PumpUntil([&] { return PagePainted(); })) return QImage();
    QImage* back = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
    if (!back || back->width() < kPageAreaPx.width() || back->height() < kPageAreaPx.height()) return QImage();
    QImage window = back->copy(QRect(QPoint(0, 0), kPageAreaPx)).convertToFormat(QImage::Format_RGB32);
    QPainter p(&window);
    p.setPen(Qt::white);
    p.drawRect(QRect(0, 0, window.width() - 1, window.height() - 1));
    return window;
  }
  // A click on the page while its canvas tracks the mouse.
  bool ClickPage(QPoint at) { return ClickWhileTracked(Wnd()->GetWidget(), at); }
  // A press at from; the moves half way and to to and the release there arrive while the canvas
  // tracks the drag.
  bool DragPage(QPoint from, QPoint to) { return DragUntilReleased(Wnd()->GetWidget(), from, {(from + to) / 2, to}); }
  // A click on empty page below every chart (taking the selection away), then on the first chart
  // of the type a little below its top middle, waited for until that chart is the canvas's
  // current or selected one; its chart id, 0 when there is none.
  int16_t ClickChartOfType(int type) {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    const int16_t capacity = h ? h->capacity : 0;
    for (int16_t i = 0; i < capacity; ++i) {
      const ObjectRecord* at = ObjectRecordAt(List(), i);
      if (!at) continue;
      const ObjectRecord r = *at;
      if (r.kind == kKindFreeSlot || r.chartId <= 0 || Canvas()->GetChartTypeOfChart(r.chartId) != type) continue;
      ClickChartAt(r.chartId, LPoint{r.bounds.top + (r.bounds.bottom - r.bounds.top) / 4,
                                     (r.bounds.left + r.bounds.right) / 2});
      return r.chartId;
    }
    return 0;
  }
  // The clicks of ClickChartOfType at a page point of the chart; true when it then is current or
  // selected.
  bool ClickChartAt(int16_t chartId, LPoint inside) {
    QWidget* widget = Wnd()->GetWidget();
    QTest::mouseClick(widget, Qt::LeftButton, {}, At(LPoint{700 * 256, 300 * 256}));
    PumpUntilIdle();
    QTest::mouseClick(widget, Qt::LeftButton, {}, At(inside));
    const bool current = WaitFor([this, chartId] {
      return Canvas()->GetCurrentChartId() == chartId || Canvas()->GetSelectedChartId() == chartId;
    });
    PumpUntilIdle();
    return current;
  }

  ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  CMainFrame* frame_ = nullptr;
  CPWDoc* doc_ = nullptr;
  CChildFrame* child_ = nullptr;
  CPWView* view_ = nullptr;
  std::vector<std::string> boxes_;
  // The same boxes whole, with their captions and types; a test that reads them clears them.
  std::vector<pwui::MessageBoxRequest> boxRequests_;
  std::vector<std::string> dialogs_;
  std::optional<int> boxAnswer_;
  std::function<std::optional<int>(const pwui::ModalRequest&)> modal_;
  KeptProcessState kept_;
  pwui::MessageBoxHook oldBoxHook_;
  pwui::ModalHook oldModalHook_;

 private:
  unsigned around_ = 0;
};

// The fixture of the live tests: the program's hooks and state around each test (all unless the
// derived fixture tells), its start left to the test, its exit in TearDown.
class LiveProgramTest : public ::testing::Test, public LiveProgram {
 protected:
  explicit LiveProgramTest(unsigned around = kEverything) : aroundEachTest_(around) {}
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    BeginAround(aroundEachTest_);
  }
  void TearDown() override { EndAround(); }

 private:
  unsigned aroundEachTest_;
};

}  // namespace pwtest
