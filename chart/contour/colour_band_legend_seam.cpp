/*
 * Answers success without making any object or reading chart state.
 */
#include "chart/contour/colour_band_legend_seam.h"

PWStatus MakeColourBandLegend() { return kStatusOK; }
