/*
 * Exercises documents without a window: the two-way link between a document and its views, the
 * title and recent-file entry that follow from a path, and the OLE lock count. A view has at most
 * one document, and whichever side is destroyed first, the other must drop its pointer.
 */
#include "platform/mfc/document.h"
#include "platform/mfc/ole_document.h"
#include "platform/mfc/win_app.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QDir>

namespace {

class CountingView : public CView {
 public:
  void OnUpdate(CView* sender, LPARAM hint, CObject*) override { seen.push_back({sender, hint}); }
  std::vector<std::pair<CView*, LPARAM>> seen;
};

TEST(MfcDocument, ViewsBelongToOneDocumentAndHearItsUpdates) {
  CDocument first, second;
  CountingView a, b;
  first.AddView(&a);
  first.AddView(&b);
  first.AddView(&a);  // already there
  EXPECT_EQ(first.GetViewCount(), 2);
  // The sender already shows its own change, so it is passed over and only b hears of it.
  first.UpdateAllViews(&a, 7);
  EXPECT_TRUE(a.seen.empty());
  ASSERT_EQ(b.seen.size(), 1u);
  EXPECT_EQ(b.seen[0].first, &a);
  EXPECT_EQ(b.seen[0].second, 7);

  second.AddView(&b);  // moves
  EXPECT_EQ(first.GetViewCount(), 1);
  EXPECT_EQ(b.GetDocument(), &second);
  EXPECT_EQ(first.GetView(1), nullptr);
  {
    // The view is destroyed while attached and has to take itself off the document's list.
    auto gone = std::make_unique<CountingView>();
    second.AddView(gone.get());
  }
  EXPECT_EQ(second.GetViewCount(), 1);
  second.RemoveView(&b);
  EXPECT_EQ(b.GetDocument(), nullptr);
}

TEST(MfcDocument, ADocumentGoneLeavesItsViewsWithout) {
  CountingView view;
  {
    CDocument doc;
    doc.AddView(&view);
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.IsModified());
  }
  EXPECT_EQ(view.GetDocument(), nullptr);
}

TEST(MfcDocument, ItsPathGoesFirstInTheRecentFilesUnlessItSaysNot) {
  CDocument doc;
  doc.SetPathName("/data/a.pw7");  // no application: only the document takes it
  EXPECT_EQ(doc.GetTitle(), "a.pw7");
  CWinApp app;
  app.m_pRecentFileList = std::make_unique<CRecentFileList>(0, "Recent File List", "File%1", 4);
  const CRecentFileList& list = *app.m_pRecentFileList;
  doc.SetPathName("/data/a.pw7");
  // FALSE gives the document its new path and title but leaves the recent list as it was.
  doc.SetPathName("/data/b.pw7", FALSE);
  EXPECT_EQ(doc.GetPathName(), "/data/b.pw7");
  EXPECT_EQ(doc.GetTitle(), "b.pw7");
  EXPECT_EQ(list[0], "/data/a.pw7");
  EXPECT_EQ(list[1], QString());
  // A relative path goes in as the document keeps it, whole.
  doc.SetPathName("c.pw7");
  EXPECT_EQ(list[0], QDir::current().absoluteFilePath("c.pw7"));
  EXPECT_EQ(list[1], "/data/a.pw7");
  // A path already listed moves to the front and is not entered twice, so the list still has two
  // entries.
  doc.SetPathName("/data/a.pw7");
  EXPECT_EQ(list[0], "/data/a.pw7");
  EXPECT_EQ(list[2], QString());
}

TEST(MfcDocument, OleBases) {
  const int before = AfxOleGetLockCount();
  AfxOleLockApp();
  AfxOleLockApp();
  AfxOleUnlockApp();
  EXPECT_EQ(AfxOleGetLockCount(), before + 1);
  AfxOleUnlockApp();
  AfxOleUnlockApp();  // never below zero
  // Starting from 0 the count runs 1, 2, 1, 0 and stays at 0; starting from 1 it ends at 0 through
  // the last unlock.
  EXPECT_EQ(AfxOleGetLockCount(), before > 0 ? before - 1 : 0);
  COleServerDoc doc;
  EXPECT_FALSE(doc.IsEmbedded());
  EXPECT_TRUE(doc.IsKindOf(RUNTIME_CLASS(CDocument)));
  doc.UpdateAllItems(nullptr);
  EXPECT_EQ(doc.GetItemUpdateCount(), 1);
}

}  // namespace
