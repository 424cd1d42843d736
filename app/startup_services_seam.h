#pragma once
// Start-up and exit services whose subsystems come later: the layout document templates and
// their registry settings. Each does nothing until its owner builds it.

// Adds the layout documents' templates to the document manager.
void AddLayoutDocTemplates();
// Brings the layout documents' shell settings up to date.
void AdjustLytDocRegSettings();
