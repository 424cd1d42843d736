#pragma once
// The style-set prompt of new documents, whose own issue comes later: it does nothing until its
// owner builds it.

// The style-set command that new documents offer when the preference asks for it.
void OnOpenStyleSet();
