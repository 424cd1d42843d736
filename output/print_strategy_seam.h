#pragma once
// The print strategy until the output subsystem's own exists: the object a view keeps for the
// print job that is running. It prints nothing yet; the view owns and deletes it.
class CView;

class CPrintStrategy {
 public:
  explicit CPrintStrategy(CView* view) : view_(view) {}
  virtual ~CPrintStrategy() = default;
  CPrintStrategy(const CPrintStrategy&) = delete;
  CPrintStrategy& operator=(const CPrintStrategy&) = delete;

  virtual bool IsReadyToPrint() { return true; }
  CView* GetView() const { return view_; }

 private:
  CView* view_;
};
