#pragma once
// The styled-text side of the canvas's paragraph and bullet slots (objects/canvas_text_services.h).
void InstallCanvasTextRoutines();
