#pragma once
// The providers behind the core's port notices, installed at start-up.

// The page's selection answers notices 4 and 7, the running tracker the sizes of 7 with 0x10 or
// 0x20 and notice 5 (through the port's canvas); the port's document bridge receives 4, 6 and 7.
void InstallPortNoticeServices();
