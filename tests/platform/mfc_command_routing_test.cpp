// The command route of a multiple-document program, update handlers over menus and bars, and
// idle-time updates.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <string>
#include <vector>

#include "platform/mfc/cmd_target.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/document.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/win_app.h"

namespace {

// Shared by all targets, which append to it in the order they are called. Tests clear it between
// steps so that each comparison covers one command.
std::vector<std::string> gTrace;

// Command 200 is seen by everybody and handled by nobody (extended handlers answering FALSE);
// command 10 + n is handled by the target numbered n only.
constexpr UINT kSeenByAll = 200;
// Has no entry in any map. Tests also use the next two ids, because the action of a command is
// shared and would carry its enabled state from one test to another.
constexpr UINT kUnhandled = 300;

// Defines a target with its own command map, one static map per class. The inherited constructors
// let the child frame take its parent. The update handler calls a replaceable function, so a test
// can change the behaviour of a single object; by default it passes the update on to the next
// target.
#define ROUTE_TARGET(Class, Base, number, name)                                         \
  class Class : public Base {                                                           \
   public:                                                                              \
    using Base::Base;                                                                   \
    BOOL Seen(UINT) {                                                                   \
      gTrace.push_back(name);                                                           \
      return FALSE;                                                                     \
    }                                                                                   \
    void Own() { gTrace.push_back(std::string(name) + " handled"); }                   \
    void Update(CCmdUI* ui) { updater(ui); }                                            \
    std::function<void(CCmdUI*)> updater = [](CCmdUI* ui) { ui->ContinueRouting(); }; \
                                                                                        \
   protected:                                                                           \
    const CommandMap* GetCommandMap() const override {                                  \
      static const CommandMap map = [] {                                                \
        CommandMap m;                                                                   \
        m.OnCommandEx(kSeenByAll, kSeenByAll, &Class::Seen)                             \
            .OnCommand(10 + (number), &Class::Own)                                      \
            .OnUpdate(50, &Class::Update);                                              \
        return m;                                                                       \
      }();                                                                              \
      return &map;                                                                      \
    }                                                                                   \
  };

// The numbers give each class its own command: 10 for the application, 13 for the view, 15 for the
// text target.
ROUTE_TARGET(TestApp, CWinApp, 0, "app")
ROUTE_TARGET(MainFrame, CMDIFrameWnd, 1, "main frame")
ROUTE_TARGET(ChildFrame, CMDIChildWnd, 2, "child frame")
ROUTE_TARGET(TestView, CView, 3, "view")
ROUTE_TARGET(TestDoc, CDocument, 4, "document")
ROUTE_TARGET(TextTarget, CCmdTarget, 5, "text target")

// A frame that offers every command to its text target before its own route.
class TextFirstFrame : public MainFrame {
 public:
  TextTarget* textTarget = nullptr;
  // A TRUE from the text target ends the route at once; a FALSE lets the command go on through the
  // usual targets, starting with the active child.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
    if (textTarget && textTarget->OnCmdMsg(id, code, extra, info)) return TRUE;
    return MainFrame::OnCmdMsg(id, code, extra, info);
  }
};

// A complete program in small. The main frame is declared before the child frame, which needs its
// address on construction.
struct Route {
  TestApp app;
  TextFirstFrame main;
  ChildFrame child{&main};
  TestView view;
  TestDoc doc;

  // Links the objects the route follows: application to main frame, main frame to active child,
  // child to view, and view to document. The trace is cleared last, so that it holds nothing from
  // the set-up.
  Route() {
    app.m_pMainWnd = &main;
    child.SetActiveView(&view);
    doc.AddView(&view);
    main.MDIActivate(&child);
    gTrace.clear();
  }
};

TEST(CommandRouting, EveryTargetOnTheRouteInOrder) {
  Route r;
  // Each handler answers FALSE, so the command travels the whole route and is reported as
  // unhandled at its end.
  EXPECT_FALSE(r.main.OnCommand(kSeenByAll, 0));
  EXPECT_EQ(gTrace, (std::vector<std::string>{"view", "document", "child frame", "main frame", "app"}));

  // Listed by target number, not by route order: entry n belongs to command 10 + n, so n = 3 sends
  // 13 to the view.
  const char* handlers[] = {"app", "main frame", "child frame", "view", "document"};
  for (int n = 0; n < 5; ++n) {
    gTrace.clear();
    EXPECT_TRUE(r.main.OnCommand(WPARAM(10 + n), 0)) << n;
    EXPECT_EQ(gTrace, std::vector<std::string>{std::string(handlers[n]) + " handled"});
  }

  // Without an active child the route starts at the main frame.
  r.main.MDIActivate(nullptr);
  gTrace.clear();
  r.main.OnCommand(kSeenByAll, 0);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"main frame", "app"}));
  EXPECT_FALSE(r.main.OnCommand(13, 0));  // the view's own command is off the route now
}

// A frame whose one command is disabled while it is locked.
class LockedFrame : public CMDIFrameWnd {
 public:
  bool locked = false;
  int ran = 0;
  void Run() { ++ran; }
  void Update(CCmdUI* ui) { ui->Enable(!locked); }

 protected:
  const CommandMap* GetCommandMap() const override {
    static const CommandMap map = [] {
      CommandMap m;
      m.OnCommand(70, &LockedFrame::Run).OnUpdate(70, &LockedFrame::Update);
      return m;
    }();
    return &map;
  }
};

TEST(CommandRouting, ADisabledCommandIsNotCarriedOut) {
  LockedFrame frame;
  EXPECT_TRUE(frame.OnCommand(70, 0));
  EXPECT_EQ(frame.ran, 1);
  // Disabled since its item was last shown: dropped, and counted as handled.
  frame.locked = true;
  // TRUE without a run: the command counts as dealt with, so nobody else is offered it.
  EXPECT_TRUE(frame.OnCommand(70, 0));
  EXPECT_EQ(frame.ran, 1);
  // A control's own notification is not a menu command.
  EXPECT_TRUE(frame.OnCommand(70, 1));
  // The frame is still locked here. The non-zero lParam marks a message from a control, which is
  // not held back by the disabled state.
  EXPECT_EQ(frame.ran, 2);
}

TEST(CommandRouting, AFrameMayOfferCommandsElsewhereFirst) {
  Route r;
  TextTarget text;
  r.main.textTarget = &text;
  r.main.OnCommand(kSeenByAll, 0);
  EXPECT_EQ(gTrace.front(), "text target");
  // The five targets of the normal route plus the text target in front of them.
  EXPECT_EQ(gTrace.size(), 6u);
  gTrace.clear();
  EXPECT_TRUE(r.main.OnCommand(15, 0));
  EXPECT_EQ(gTrace, std::vector<std::string>{"text target handled"});
}

TEST(CommandRouting, ChosenActionsReachTheMainWindow) {
  Route r;
  QAction* action = pwmfc::CommandAction(14);
  EXPECT_EQ(action, pwmfc::CommandAction(14));  // one action per command
  EXPECT_EQ(pwmfc::CommandId(action), 14u);
  // Nothing names a receiver here: the command finds the main frame through the application's
  // m_pMainWnd and is routed from there to the document.
  action->trigger();
  EXPECT_EQ(gTrace, std::vector<std::string>{"document handled"});
}

TEST(CommandRouting, MenuUpdatesDisableUnhandledAndApplyHandlers) {
  Route r;
  QMenu menu;
  menu.addAction(pwmfc::CommandAction(kUnhandled));
  menu.addAction(pwmfc::CommandAction(11));  // a command handler and no update handler
  menu.addSeparator();
  menu.addAction(pwmfc::CommandAction(50));
  // Enabled beforehand, so that the later check can only hold if the update disabled it.
  pwmfc::CommandAction(kUnhandled)->setEnabled(true);
  // The view passes the update on; the document decides.
  r.doc.updater = [](CCmdUI* ui) {
    ui->Enable(FALSE);
    ui->SetCheck(1);
    ui->SetText("変更後");
  };
  pwmfc::ConnectMenuUpdates(&menu, &r.main);
  // Emitting the signal runs the updates without opening a menu on the screen.
  Q_EMIT menu.aboutToShow();

  EXPECT_FALSE(pwmfc::CommandAction(kUnhandled)->isEnabled());
  // A command handler somewhere on the route is enough to keep an item enabled when no update
  // handler decides.
  EXPECT_TRUE(pwmfc::CommandAction(11)->isEnabled());
  QAction* updated = pwmfc::CommandAction(50);
  EXPECT_FALSE(updated->isEnabled());
  EXPECT_TRUE(updated->isChecked());
  EXPECT_EQ(updated->text(), "変更後");

  // The view's own handler ends the routing when it does not pass it on.
  r.view.updater = [](CCmdUI* ui) { ui->Enable(TRUE); ui->SetCheck(0); };
  Q_EMIT menu.aboutToShow();
  EXPECT_TRUE(updated->isEnabled());
  EXPECT_FALSE(updated->isChecked());

  // Check state 2 is the indeterminate one.
  r.view.updater = [](CCmdUI* ui) { ui->SetCheck(2); };
  Q_EMIT menu.aboutToShow();
  EXPECT_FALSE(updated->isChecked());
  // A QAction knows only checked and unchecked, so the third state is kept in a dynamic property
  // while the action stays unchecked.
  EXPECT_TRUE(updated->property("pwIndeterminate").toBool());
}

TEST(CommandRouting, PopupItemsTakeTheStateOfTheirFirstCommand) {
  Route r;
  QMenu menu;
  QMenu* sub = menu.addMenu("sub");
  sub->addAction(pwmfc::CommandAction(kUnhandled + 1));
  pwmfc::UpdateMenuCommands(&menu, &r.main);
  EXPECT_FALSE(sub->menuAction()->isEnabled());
  // QMenu::clear deletes only actions the menu owns, so the shared command action survives.
  sub->clear();
  sub->addAction(pwmfc::CommandAction(12));
  pwmfc::UpdateMenuCommands(&menu, &r.main);
  // Command 12 is handled by the child frame, so the item is enabled and the popup's own entry
  // follows it.
  EXPECT_TRUE(sub->menuAction()->isEnabled());
}

TEST(CommandRouting, BarsUpdateAtIdle) {
  Route r;
  QToolBar bar;
  bar.addAction(pwmfc::CommandAction(50));
  bar.addAction(pwmfc::CommandAction(kUnhandled + 2));
  bar.show();
  pwmfc::RegisterCommandBar(&bar, &r.main);
  r.view.updater = [](CCmdUI* ui) { ui->SetCheck(1); ui->SetText("not for bars"); };
  // Sets a known text first, because the action is shared with other tests; the update handler's
  // text must then leave it alone on a bar.
  pwmfc::CommandAction(50)->setText("button");
  r.app.RunIdle();
  EXPECT_TRUE(pwmfc::CommandAction(50)->isChecked());
  EXPECT_EQ(pwmfc::CommandAction(50)->text(), "button");
  EXPECT_FALSE(pwmfc::CommandAction(kUnhandled + 2)->isEnabled());

  // A hidden bar is left alone, and a destroyed one forgotten.
  r.view.updater = [](CCmdUI* ui) { ui->SetCheck(0); };
  bar.hide();
  r.app.RunIdle();
  // The handler would have cleared the check, so the unchanged state shows that the hidden bar was
  // skipped.
  EXPECT_TRUE(pwmfc::CommandAction(50)->isChecked());
  // The bar is a local object, so it is taken off the list before it is destroyed.
  pwmfc::UnregisterCommandBar(&bar);
}

// Passing an info structure turns the call into a question: the target that would handle the
// command is filled in, and its handler is not run.
TEST(CommandRouting, HandlerQueriesDoNotRunHandlers) {
  Route r;
  AFX_CMDHANDLERINFO info;
  EXPECT_TRUE(r.main.OnCmdMsg(13, CN_COMMAND, nullptr, &info));
  EXPECT_EQ(info.pTarget, static_cast<CCmdTarget*>(&r.view));
  EXPECT_TRUE(gTrace.empty());
  EXPECT_FALSE(r.main.OnCmdMsg(kUnhandled, CN_COMMAND, nullptr, &info));
}

}  // namespace
