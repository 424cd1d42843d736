#pragma once
// The program started as pw7 starts without a file and a new document made with the frame's
// button, the object format sheet answered by the test: what the live tests of the object format
// sheet and of the palette bar begin with.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QAction>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/port_links.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/started_program.h"
#include "ui/format/obj_edit_sheet.h"
#include "ui/format/palette_window.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"

namespace pwtest {

class NewDocumentLive : public LiveProgramTest {
 protected:
  NewDocumentLive() : LiveProgramTest(kAnswerDialogs) {}
  // Every other dialog is cancelled; the sheet is cancelled after the test saw it.
  virtual void SheetShown(CObjEditSheet& sheet) = 0;

  void SetUp() override {
    LiveProgramTest::SetUp();
    modal_ = [this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CObjEditSheet")) return IDCANCEL;
      SheetShown(*static_cast<CObjEditSheet*>(r.dialog));
      return IDCANCEL;
    };
  }
  void TearDown() override {
    ResetDrawingWndInputState();
    LiveProgramTest::TearDown();
  }
  bool Start() { return StartProgramWith(); }
  // The new document's page window active, as the window manager makes it at a person's first
  // press on the page (the offscreen platform's clicks activate nothing): keys typed then reach
  // the page and the editor it opens, not a window no one sees.
  bool NewDocument() { return NewDocumentWithButton() && ActivateWindowOf(Wnd()->GetWidget()); }
  // Presses the picker's face (at its middle unless told), which opens its pop-up, releases, then
  // clicks the cell the pop-up gives; a pop-up left open is cancelled.
  void ChooseInPopup(QWidget* face, std::function<bool()> tracking,
                     std::function<std::pair<pwpalette::FramedWindow*, RECT>()> cell, std::function<void()> cancel,
                     std::optional<QPoint> press = std::nullopt) {
    const QPoint middle = press.value_or(QPoint(face->width() / 2, face->height() / 2));
    QTimer poll;
    poll.setInterval(5);
    bool clicked = false, cellClicked = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (clicked || !tracking()) return;
      clicked = true;
      QTest::mouseRelease(face, Qt::LeftButton, {}, middle);
      // Tied to the poll: it never runs after this step returned.
      QTimer::singleShot(50, &poll, [&] {
        const auto [window, r] = cell();
        const pwpalette::FrameInsets in = window->Insets();
        const QPoint at((r.left + r.right) / 2 + in.left, (r.top + r.bottom) / 2 + in.top);
        QTest::mousePress(window->Frame()->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window->Frame()->windowHandle(), Qt::LeftButton, {}, at);
        cellClicked = true;
      });
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { cancel(); });
    guard.start(5000);
    poll.start();
    QTest::mousePress(face, Qt::LeftButton, {}, middle);
    PumpUntil([&] { return clicked && cellClicked && !tracking(); });
    PumpUntilIdle();
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(tracking());
  }
};

}  // namespace pwtest
