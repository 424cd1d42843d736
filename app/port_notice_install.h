#pragma once
// The providers behind the core's port notices, installed at start-up.

// The page's selection answers notices 4 and 7 and the port's document bridge receives them.
// No tracker keeps a rectangle the notices could read, so the tracker's sizes (codes with 0x10 or
// 0x20) answer 0 and notice 5 reaches no canvas.
void InstallPortNoticeServices();
