#include "app/shell_seam.h"

void ShowAboutBox() {}
void OpenUserGuide(int) {}
void OnOpenStyleSet() {}
