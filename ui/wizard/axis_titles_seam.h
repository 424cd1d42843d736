#pragma once
// The drawing window's keeping of the axis titles for the chart about to be made, until the
// canvas keeps them itself: the block is held here, and the chart building does not read it yet.
class CDrawingWnd;
struct AxisTitleBlock;

void SetPendingAxisTitles(CDrawingWnd* wnd, const AxisTitleBlock* block);
// The last block handed over and its window; null before any.
const AxisTitleBlock* GetPendingAxisTitles(const CDrawingWnd** wnd = nullptr);
