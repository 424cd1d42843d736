#pragma once
// The program started as pw7 starts, a new document made with the tool bar's New button, and its
// data window shown: what the live tests of the data sheet begin with.
#include <functional>
#include <memory>

#include <QAction>
#include <QMainWindow>
#include <QString>
#include <QTest>
#include <QToolBar>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "platform/mfc/command_actions.h"

namespace pwtest {

// The new document's child frame with its data window shown, or nil; settle lets the posted
// messages run.
inline CChildFrame* StartWithNewDocumentData(std::unique_ptr<CPWApp>* app, const QString& instance,
                                             const std::function<void()>& settle) {
  *app = std::make_unique<CPWApp>();
  (*app)->SetInstanceName(instance);
  (*app)->SetCommandLine({});
  if (!(*app)->InitInstance()) return nullptr;
  settle();
  auto* frame = dynamic_cast<CMainFrame*>((*app)->m_pMainWnd);
  if (!frame || !frame->Window()) return nullptr;
  QWidget* button = nullptr;
  for (QToolBar* bar : frame->Window()->findChildren<QToolBar*>())
    for (QAction* action : bar->actions())
      if (pwmfc::CommandId(action) == ID_FILE_NEW) button = bar->widgetForAction(action);
  if (!button) return nullptr;
  QTest::mouseClick(button, Qt::LeftButton);
  settle();
  auto* doc = dynamic_cast<CPWDoc*>((*app)->m_pMainDocTemplate->GetDocument(0));
  auto* child = doc ? dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame) : nullptr;
  if (!child) return nullptr;
  child->ShowDataWindow(TRUE);
  settle();
  return child;
}

}  // namespace pwtest
