#pragma once
// Shell services whose own issues come later: the About box, the user's guide and the style-set
// prompt of new documents. Each does nothing until its owner builds it.

// The About box, shown modally.
void ShowAboutBox();
// Opens the user's guide at a topic.
void OpenUserGuide(int topic);
// The style-set command that new documents offer when the preference asks for it.
void OnOpenStyleSet();
