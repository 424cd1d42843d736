#pragma once
// The layout template window (the canvas a layout drawing is edited on) and applying a layout
// drawing to slides: the slide's content goes into the layout's placeholders, a prompt object
// stands in for every placeholder left empty, and the slide is linked to a background.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

// Placeholder kinds of a layout drawing and the kinds they become on a slide (+20).
inline constexpr uint16_t kPlaceholderTitle = 100;
inline constexpr uint16_t kPlaceholderText = 101;
inline constexpr uint16_t kPlaceholderBullets = 102;
inline constexpr uint16_t kPlaceholderGraph = 103;
inline constexpr uint16_t kPlaceholderGraph31 = 104;
inline constexpr uint16_t kPlaceholderGraphic = 105;
inline constexpr uint16_t kAppliedKindOffset = 20;
// An object that fills a placeholder keeps its role.
inline constexpr uint32_t kObjHasLayoutRole = 0x20000;
// Page flag of a slide that got its first layout through the all-slides form.
inline constexpr int16_t kPageFirstLayoutForAll = 0x40;

int32_t LayoutTemplateProc(int16_t message, GrafPtr port, void* data);
// The core's active drawing port, set while a layout template window edits.
GrafPtr GetActiveDrawingPort();

// 1 when the layout was found and applied, else 0; allSlides 0 the port's page, 1 every slide.
int ApplyLayout(GrafPtr port, int16_t layoutId, int16_t allSlides);
int16_t ApplyLayoutDrawing(Handle pageDrawing, Handle layoutDrawing, int16_t firstLayout);
int16_t MergeLayoutObjects(Handle layoutObjects, Handle pageObjects);

// The internal steps.
int16_t FillLayoutPlaceholders(Handle pageDrawing, Handle layoutObjects, Handle pageObjects);
void AssignToPlaceholder(Handle pageObjects, int16_t index, uint8_t role, const struct ObjectRecord* placeholder,
                         bool takeFrame);
bool LayoutHasTitle(Handle layoutObjects);
int16_t MatchFreeObjects(Handle pageObjects, struct PlaceholderRecord* record);
int16_t AddMissingPlaceholders(Handle layoutObjects, Handle pageObjects, struct PlaceholderRecord* record);
int16_t FitObjectToPlaceholder(Handle pageObjects, int16_t index, const struct ObjectRecord* placeholder);
void TakePlaceholderTextStyle(const struct ObjectRecord* placeholder, Handle pageObjects, int16_t index);
int16_t CopyPlaceholderToPage(GrafPtr port, Handle layoutObjects, int16_t placeholder, Handle pageObjects);
void AlignObjectInRect(GrafPtr port, Handle objects, int16_t index, const LRect* rect);
void ReselectPortPage(GrafPtr port);

// Installs the layout template window procedure (the background window's own stays nil).
void InstallLayoutWindowProcs();
