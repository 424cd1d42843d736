#pragma once
// The chart documents' template as the application makes it: each document opens in a child
// frame with its document view.
#include "document/pw_doc_template.h"

class CPWMainDocTemplate : public CPWDocTemplate {
 public:
  using CPWDocTemplate::CPWDocTemplate;
  // A new child frame of the main frame with its view; null when it cannot be made.
  void* CreateNewFrame(CDocument* doc, void* other) override;
  // The view's first update, the frame's title, and the frame shown when asked.
  void InitialUpdateFrame(void* frame, CDocument* doc, BOOL makeVisible = TRUE) override;
  // The frame and its view go at once: the loop that would delete it later may not run again.
  void DestroyNewFrame(void* frame) override;
};
