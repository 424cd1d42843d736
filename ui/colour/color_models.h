#pragma once
// The colour editor's four percentage channels in the RGB, CMY, CMYK and HSL models, and how
// channel edits become the stored colour record and its display colour again.
#include <array>
#include <cstdint>

#include <QString>

#include "core/color_services.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

class PWWinColorMgr;

enum ColorModel : int { kModelRGB = 0, kModelCMY = 1, kModelCMYK = 2, kModelHSL = 3 };

using ChannelValues = std::array<double, 4>;

int16_t PercentToHundredths(double percent);
double HundredthsToPercent(int16_t hundredths);
int16_t ComponentToHundredths(uint16_t component);
uint16_t HundredthsToComponent(int16_t hundredths);
// The high bytes of the components, palette-relative.
COLORREF DisplayColorOf(const RGBColor& rgb);

// h, s, l and r, g, b from 0 to 1; a hue of 1 counts as 0.
void HSLToRGB(double h, double s, double l, double* r, double* g, double* b);

// The record recomputed from the four channels in the model (its kind word cleared) and its
// display colour. manager may be null: then the simple conversions stand in.
void ApplyChannels(ColorRecord* record, COLORREF* display, int model, const ChannelValues& channels,
                   PWWinColorMgr* manager);
// The four channels the record shows in the model.
ChannelValues LoadChannels(const ColorRecord& record, int model);

// One spin step n from value: steps of 2 onto even values, kept in 0 to 100.
double SpinChannel(double value, int n);
// A channel field's text as a number in 0 to 100; text that is no number reads as 0.
double ReadChannelText(const QString& text);
QString FormatChannel(double value);  // "%.2f"
