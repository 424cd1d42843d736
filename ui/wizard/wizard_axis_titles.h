#pragma once
// The axis titles for the chart about to be made, handed to the drawing window's canvas; the
// last block is also kept here, for what looks at it afterwards.
class PWDrawingWindow;
struct AxisTitleBlock;

void SetPendingAxisTitles(PWDrawingWindow* wnd, const AxisTitleBlock* block);
// The last block handed over and its window; null before any.
const AxisTitleBlock* GetPendingAxisTitles(const PWDrawingWindow** wnd = nullptr);
