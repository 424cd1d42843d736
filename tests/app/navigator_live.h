#pragma once
// The navigator bar of the started program shown and opened out, for the live tests of its
// documents tree.
#include "app/main_frame.h"
#include "document/pw_doc.h"
#include "tests/support/wait_until.h"
#include "ui/layout/dn_slides.h"
#include "ui/layout/navigator_bar.h"

namespace pwtest {

// The bar shown where it was hidden and opened out where it was collapsed, then the loop run
// until idle: its documents tree, nil when the bar or the tree is missing or the tree does not
// list the document.
inline DNSlides* ShownSlidesTree(CMainFrame* main, CPWDoc* doc) {
  PWNavigatorBar* bar = main ? main->GetNavigatorBar() : nullptr;
  if (!bar) return nullptr;
  if (!main->IsNavigatorBarVisible()) main->ToggleNavigatorBar();
  if (bar->IsCollapsed()) bar->Collapse(FALSE);
  PumpUntilIdle();
  DNSlides* slides = bar->GetSlidesTree();
  return slides && slides->FindDocumentItem(doc) ? slides : nullptr;
}

}  // namespace pwtest
