/*
 * Runs the blank and the chart layout document templates on a private document manager and checks
 * how their documents share one layout window. The window comes with the blank document; a chart's
 * layout document needs a bridge and adds a list view and an edit view to the same frame. Further
 * tests cover the registry entries of the file type and the profile keys in which the window keeps
 * its place. The window and the profile outlive single calls, so tests clear them before or after
 * use.
 */
#include "ui/layout/layout_doc_template.h"

#include <gtest/gtest.h>

#include <memory>

#include <QStackedWidget>
#include <QWidget>

#include "app/pw_app.h"
#include "document/pw_doc.h"
#include "objects/win_doc_bridge.h"
#include "platform/profile/classes_root.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_blank.h"
#include "ui/layout/lyt_doc.h"

namespace {

const QString kSection = QStringLiteral("Layout Window");

// The two layout templates on a document manager of their own, message boxes noted.
class LayoutTemplates : public ::testing::Test {
 protected:
  // The profile section is emptied first, so a place saved by an earlier run cannot influence the
  // window.
  void SetUp() override {
    pwprofile::DeleteProfileSection(kSection);
    manager_ = std::make_unique<CDocManager>();
    AddLayoutDocTemplates(manager_.get());
    // The hook answers IDOK at once and keeps the text, so a refused document does not block the
    // run and its message can be checked.
    previousBox_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return IDOK;
    });
  }
  // The window goes before the manager whose documents it shows. The hook stays in place until
  // both are gone, so a box raised while closing is still caught, and the section is cleared last
  // to remove anything written on the way.
  void TearDown() override {
    DestroyLayoutWindow();
    manager_.reset();
    pwui::SetMessageBoxHook(previousBox_);
    pwprofile::DeleteProfileSection(kSection);
  }

  // Declared first, so the application object exists before the manager and is destroyed after it.
  CPWApp app_;
  std::unique_ptr<CDocManager> manager_;
  pwui::MessageBoxHook previousBox_;
  QStringList boxes_;
};

TEST_F(LayoutTemplates, TheWindowComesWithTheBlankDocumentHiddenWithItsView) {
  EXPECT_EQ(GetLayoutWindow(), nullptr) << "no main frame yet, so no blank document";
  EXPECT_FALSE(IsLayoutWindowVisible());
  EXPECT_EQ(GetLayoutWindowBar(), nullptr);
  CLayoutWindow* window = EnsureLayoutWindow();
  ASSERT_NE(window, nullptr);
  // Both ways of asking must return the existing window instead of building a second one.
  EXPECT_EQ(EnsureLayoutWindow(), window);
  EXPECT_EQ(GetOrCreateLayoutWindow(), window);
  EXPECT_EQ(GetBlankLayoutDocTemplate()->GetDocumentCount(), 1);
  EXPECT_FALSE(window->Widget()->isVisible());
  EXPECT_EQ(window->Widget()->windowTitle(), QString::fromUtf8("[レイアウトなし]"));
  auto* blank = static_cast<CLytBlankDoc*>(GetBlankLayoutDocTemplate()->GetDocument(0));
  ASSERT_NE(blank->FindBlankView(), nullptr);
  EXPECT_EQ(window->GetActiveView(), blank->FindBlankView());
  EXPECT_EQ(blank->FindBlankView()->GetDlgCtrlID(), kLayoutFirstPaneId);
  // The visible view carries the first pane id; the id it would otherwise have is kept by the
  // window for the next swap.
  EXPECT_EQ(window->m_nOtherPaneId, kLayoutOtherPaneId);
  EXPECT_EQ(window->CurrentAcceleratorTable(), 4190u);
  EXPECT_EQ(GetLayoutWindowBar(), window->GetBar(0));
  EXPECT_EQ(GetLayoutDocument(), blank) << "no chart document: the blank one";
  EXPECT_TRUE(boxes_.isEmpty());
}

// Opening a document directly leaves the template without a bridge, so creation fails with one
// message box and must leave neither a document nor extra views.
TEST_F(LayoutTemplates, ALayoutDocumentNeedsABridge) {
  ASSERT_NE(EnsureLayoutWindow(), nullptr);
  EXPECT_EQ(GetLayoutDocTemplate()->OpenDocumentFile(nullptr, FALSE), nullptr);
  ASSERT_EQ(boxes_.size(), 1);
  EXPECT_EQ(boxes_.front(), AfxFrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC));
  EXPECT_EQ(GetLayoutDocTemplate()->GetDocumentCount(), 0);
  EXPECT_EQ(GetLayoutWindow()->GetViews().size(), 1u) << "the blank view alone";
  // Without any window the refused document leaves no window behind.
  DestroyLayoutWindow();
  EXPECT_EQ(GetLayoutDocTemplate()->OpenDocumentFile(nullptr, FALSE), nullptr);
  EXPECT_EQ(boxes_.size(), 2);
  EXPECT_EQ(GetLayoutWindow(), nullptr);
}

TEST_F(LayoutTemplates, LayoutDocumentsJoinTheOneHiddenWindow) {
  CLayoutWindow* window = EnsureLayoutWindow();
  ASSERT_NE(window, nullptr);
  // The bridges are locals of this test while the layout documents hold pointers to them, so both
  // layout documents are closed before the body ends.
  CPWDoc first, second;
  first.SetTitle(QStringLiteral("Sales"));
  PWWinDocBridge firstBridge(&first), secondBridge(&second);
  CLytDoc* a = OpenLayoutDocForBridge(&firstBridge);
  CLytDoc* b = OpenLayoutDocForBridge(&secondBridge);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->docBridge, &firstBridge);
  EXPECT_EQ(b->docBridge, &secondBridge);
  // The template holds the bridge only while the document is being created; a leftover would be
  // given to the next one.
  EXPECT_EQ(GetLayoutDocTemplate()->pendingBridge, nullptr);
  EXPECT_EQ(GetLayoutWindow(), window) << "no second frame";
  // One blank view and two views for each of the two documents: 1 + 2 * 2 = 5.
  EXPECT_EQ(window->GetViews().size(), 5u);
  for (CLytDoc* doc : {a, b}) {
    ASSERT_EQ(doc->GetViewCount(), 2);
    auto* list = dynamic_cast<CLayoutPaneView*>(doc->GetView(0));
    auto* edit = dynamic_cast<CLayoutPaneView*>(doc->GetView(1));
    // Checked before use, as dynamic_cast gives null for a view of another class.
    ASSERT_TRUE(list && edit);
    EXPECT_TRUE(list->IsKindOf(RUNTIME_CLASS(CLytApplyView)));
    EXPECT_TRUE(edit->IsKindOf(RUNTIME_CLASS(CLytEditView)));
    EXPECT_EQ(list->GetDlgCtrlID(), kLytApplyViewCtrlId);
    EXPECT_EQ(edit->GetDlgCtrlID(), kLytEditViewCtrlId);
    EXPECT_EQ(list->GetParentFrame(), window);
  }
  EXPECT_FALSE(window->Widget()->isVisible()) << "shown only by its own commands";
  EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(u'|').toStdString();

  // The list of a chart document's layout document, its title in the window's.
  EXPECT_EQ(ShowLayoutDocView(a), 1);
  EXPECT_EQ(window->GetActiveView(), a->GetApplyView());
  EXPECT_EQ(window->Widget()->windowTitle(), QString::fromUtf8("レイアウト [Sales]"));
  EXPECT_EQ(window->CurrentAcceleratorTable(), 4193u);
  // Showing the list swaps ids: the view takes the first pane id, and its own id moves to
  // m_nOtherPaneId so that it can be given back.
  EXPECT_EQ(a->GetApplyView()->GetDlgCtrlID(), kLayoutFirstPaneId);
  EXPECT_EQ(window->m_nOtherPaneId, kLytApplyViewCtrlId);
  // FALSE asks for the edit view and TRUE for the list; the accelerator table and the bar follow
  // the view that is shown.
  EXPECT_EQ(ShowLayoutView(FALSE), 1);
  EXPECT_TRUE(window->m_bEditView);
  EXPECT_EQ(window->CurrentAcceleratorTable(), 4189u);
  EXPECT_EQ(window->GetLayoutBar(), window->GetBar(1));
  EXPECT_EQ(ShowLayoutView(TRUE), 1);
  EXPECT_FALSE(window->m_bEditView);
  // Closed while its layout is edited, a document leaves the window listing.
  EXPECT_EQ(ShowLayoutView(FALSE), 1);

  // A closed layout document takes only its own views; the blank view comes back.
  a->OnCloseDocument();
  // Two of the five views go with the document. No view is activated in their place, so the window
  // has none until ShowLayoutDocView(nullptr) brings the blank one back.
  EXPECT_EQ(window->GetViews().size(), 3u);
  EXPECT_EQ(window->GetActiveView(), nullptr);
  EXPECT_FALSE(window->m_bEditView);
  EXPECT_EQ(window->m_nBarMode, 0);
  EXPECT_EQ(ShowLayoutDocView(nullptr), 1);
  EXPECT_TRUE(window->GetActiveView()->IsKindOf(RUNTIME_CLASS(CLytBlankView)));
  EXPECT_EQ(window->Widget()->windowTitle(), QString::fromUtf8("[レイアウトなし]"));
  b->OnCloseDocument();
}

// The argument separates an ordinary close from shutdown. With FALSE the blank document survives
// and keeps the window alive; with TRUE it closes and the window goes with it.
TEST_F(LayoutTemplates, CloseAllKeepsTheBlankDocumentUntilShutdown) {
  ASSERT_NE(EnsureLayoutWindow(), nullptr);
  CPWDoc chart;
  PWWinDocBridge bridge(&chart);
  ASSERT_NE(OpenLayoutDocForBridge(&bridge), nullptr);
  manager_->CloseAllDocuments(FALSE);
  EXPECT_EQ(GetLayoutDocTemplate()->GetDocumentCount(), 0);
  EXPECT_EQ(GetBlankLayoutDocTemplate()->GetDocumentCount(), 1);
  ASSERT_NE(GetLayoutWindow(), nullptr);
  EXPECT_EQ(GetLayoutWindow()->GetViews().size(), 1u);
  manager_->CloseAllDocuments(TRUE);
  EXPECT_EQ(GetBlankLayoutDocTemplate()->GetDocumentCount(), 0);
  EXPECT_EQ(GetLayoutWindow(), nullptr);
}

TEST_F(LayoutTemplates, StyleSetsOfferNoShellCommandsAndTheIconLibrarysIcon) {
  const QString id = QStringLiteral("PWStyleSet.Document");
  // Removes entries of an earlier run, so the shell key found below was made by this registration.
  pwprofile::DeleteClassesRootTree(id);
  manager_->RegisterShellFileTypes(TRUE);
  // Proves that shell commands were there to remove; without it the checks after
  // RegisterLayoutFileType could pass for nothing.
  ASSERT_FALSE(pwprofile::ClassesRootSubkeys(id + QStringLiteral("\\shell")).isEmpty());
  RegisterLayoutFileType();
  EXPECT_FALSE(pwprofile::ClassesRootSubkeys(id).contains(QStringLiteral("shell")));
  EXPECT_TRUE(pwprofile::ClassesRootSubkeys(id + QStringLiteral("\\shell")).isEmpty());
  EXPECT_EQ(pwprofile::GetClassesRootString(id + QStringLiteral("\\DefaultIcon")),
            LayoutProgramFolder() + QStringLiteral("Quillon.dll,0"));
  EXPECT_TRUE(LayoutProgramFolder().endsWith(u'/'));
  EXPECT_EQ(pwprofile::GetClassesRootString(id), QString::fromUtf8("Plotwellスタイルセット"));
  EXPECT_EQ(DeleteRegistryTree(id, QStringLiteral("shell")), 2) << "gone already";
  pwprofile::DeleteClassesRootTree(id);
  pwprofile::DeleteClassesRootTree(QStringLiteral(".wsy"));
}

// The key a has children on two levels, so deleting it must work from the bottom up. Its neighbour
// e must survive, and a second try reports 2 for a key that is gone.
TEST(LayoutRegistry, DeleteRegistryTreeTakesEveryKeyBelow) {
  pwprofile::SetClassesRootString("PWTreeTest\\a\\b\\c", "1");
  pwprofile::SetClassesRootString("PWTreeTest\\a\\d", "2");
  pwprofile::SetClassesRootString("PWTreeTest\\e", "3");
  EXPECT_EQ(DeleteRegistryTree("PWTreeTest", "a"), 0);
  EXPECT_EQ(pwprofile::ClassesRootSubkeys("PWTreeTest"), QStringList{QStringLiteral("e")});
  EXPECT_EQ(DeleteRegistryTree("PWTreeTest", "a"), 2);
  EXPECT_EQ(DeleteRegistryTree("", "PWTreeTest"), 0);
  EXPECT_TRUE(pwprofile::ClassesRootSubkeys("PWTreeTest").isEmpty());
  EXPECT_TRUE(pwprofile::GetClassesRootString("PWTreeTest\\e").isNull());
}

// The edit state chooses the position key, while the visible key depends on the embedded state
// alone: embedded and editing gives "Embedded Edit Position" with "Embedded Visible".
TEST(LayoutWindowPlacement, SavePlacementWritesTheKeyOfRunAndEditState) {
  struct Case {
    bool embedded;
    BOOL edit;
    const char* key;
    const char* visibleKey;
  } cases[] = {
      {false, FALSE, "Position", "Visible"},
      {false, TRUE, "Edit Position", "Visible"},
      {true, FALSE, "Embedded Position", "Embedded Visible"},
      {true, TRUE, "Embedded Edit Position", "Embedded Visible"},
  };
  CPWApp app;
  for (const Case& c : cases) {
    pwprofile::DeleteProfileSection(kSection);
    app.m_bEmbedded = c.embedded;
    CLayoutWindow window;
    window.Widget()->setGeometry(40, 50, 300, 200);
    window.Widget()->show();
    // Measured while the window is still shown, because saving hides it. The saved right and
    // bottom edges are left + width and top + height: a frame at 40 that is 300 wide is stored as
    // 340, where QRect::right() would say 339.
    const QRect frame = window.Widget()->frameGeometry();
    window.SavePlacement(c.edit, TRUE);
    EXPECT_EQ(pwprofile::GetProfileString(kSection, c.key),
              QStringLiteral("%1,%2,%3,%4")
                  .arg(frame.left())
                  .arg(frame.top())
                  .arg(frame.left() + frame.width())
                  .arg(frame.top() + frame.height()))
        << c.key;
    EXPECT_EQ(pwprofile::GetProfileInt(kSection, c.visibleKey, -1), 1) << c.key;
    EXPECT_FALSE(window.Widget()->isVisible());
    // Only the key of this state was written.
    EXPECT_EQ(pwprofile::ProfileEntries(kSection).size(), 2) << c.key;
  }
  pwprofile::DeleteProfileSection(kSection);
}

TEST(LayoutWindowPlacement, SavePlacementWithoutVisibilityLeavesTheVisibleKeyAlone) {
  CPWApp app;
  pwprofile::DeleteProfileSection(kSection);
  CLayoutWindow window;
  // With FALSE as the second argument only the position is stored, so a visibility saved earlier
  // would keep its value.
  window.SavePlacement(FALSE, FALSE);
  EXPECT_TRUE(pwprofile::HasProfileEntry(kSection, QStringLiteral("Position")));
  EXPECT_FALSE(pwprofile::HasProfileEntry(kSection, QStringLiteral("Visible")));
  pwprofile::DeleteProfileSection(kSection);
}

TEST(LayoutWindowPlacement, ALoadedFrameIsTheLayoutWindowUntilItGoes) {
  // Made with new because its deletion is part of the test. Construction alone does not register
  // the window; LoadFrame does, and the destructor takes the registration back.
  auto* window = new CLayoutWindow;
  EXPECT_EQ(GetLayoutWindow(), nullptr);
  ASSERT_TRUE(window->LoadFrame());
  EXPECT_EQ(GetLayoutWindow(), window);
  window->Widget()->show();
  EXPECT_TRUE(IsLayoutWindowVisible());
  delete window;
  EXPECT_EQ(GetLayoutWindow(), nullptr);
}

}  // namespace
