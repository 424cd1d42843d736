/*
 * Converts between a stored colour record, whose words count hundredths of a percent (10000 is
 * 100%), the four channels shown in one model, and a display colour. LoadChannels goes from record
 * to channels. ApplyChannels goes back: it sets either the RGB words or the inks and hands the
 * record to FinishFromRGB or FinishFromInks for the rest. The functions at the end serve the input
 * fields, turning spin steps and typed text into channel values.
 */
#include "ui/colour/color_models.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "draw/pen_colour.h"
#include "ui/colour/color_mgr.h"

// Truncates, so 12.349 becomes 1234 and 100 becomes 10000.
int16_t PercentToHundredths(double percent) { return int16_t(std::trunc(percent * 100)); }

double HundredthsToPercent(int16_t hundredths) { return hundredths / 100.0; }

// 6.5535 is 65535 / 10000, and adding 0.5 before the cut rounds to nearest: 65535 gives 10000,
// 32768 gives 5000.
int16_t ComponentToHundredths(uint16_t component) { return int16_t(std::trunc(component / 6.5535 + 0.5)); }

uint16_t HundredthsToComponent(int16_t hundredths) { return RecordTo16(hundredths); }

COLORREF DisplayColorOf(const RGBColor& rgb) {
  return 0x02000000u | (COLORREF(rgb.blue >> 8) << 16) | (COLORREF(rgb.green >> 8) << 8) | COLORREF(rgb.red >> 8);
}

void HSLToRGB(double h, double s, double l, double* r, double* g, double* b) {
  if (h >= 1) h = 0;
  // v is the largest of the three components and m the smallest; the hue decides which component
  // gets which and where the third lies between them. With h 0.25, s 1 and l 0.5, v is 1, m is 0
  // and h6 is 1.5, so sextant 1 yields r 0.5, g 1, b 0.
  const double v = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  // v divides below, so black has to leave here.
  if (v <= 0) {
    *r = *g = *b = 0;
    return;
  }
  const double m = 2 * l - v;
  const double sv = (v - m) / v;
  const double h6 = 6 * h;
  const int sextant = int(std::trunc(h6));
  const double fract = h6 - sextant;
  const double vsf = v * sv * fract;
  const double mid1 = m + vsf, mid2 = v - vsf;
  switch (sextant) {
    case 0: *r = v, *g = mid1, *b = m; break;
    case 1: *r = mid2, *g = v, *b = m; break;
    case 2: *r = m, *g = v, *b = mid1; break;
    case 3: *r = m, *g = mid2, *b = v; break;
    case 4: *r = mid1, *g = m, *b = v; break;
    default: *r = v, *g = m, *b = mid2; break;
  }
}

namespace {

void ToRGB(PWWinColorMgr* manager, const ColorRecord& record, RGBColor* rgb) {
  if (manager) return manager->ToRGBColor(&record, rgb);
  *rgb = RGBColor{RecordTo16(record.red), RecordTo16(record.green), RecordTo16(record.blue)};
}

// From the R, G, B words on: the display colour and the inks.
void FinishFromRGB(ColorRecord* record, COLORREF* display, PWWinColorMgr* manager) {
  RGBColor rgb{};
  ToRGB(manager, *record, &rgb);
  *display = DisplayColorOf(rgb);
  CMYKColor cmyk{};  // a failed conversion leaves the inks at 0
  if (manager)
    manager->RGBToCMYK(&rgb, &cmyk);
  else
    SimpleRGBToCMYK(&rgb, &cmyk);
  record->cyan = ComponentToHundredths(cmyk.cyan);
  record->magenta = ComponentToHundredths(cmyk.magenta);
  record->yellow = ComponentToHundredths(cmyk.yellow);
  record->black = ComponentToHundredths(cmyk.black);
}

void FinishFromInks(ColorRecord* record, COLORREF* display, PWWinColorMgr* manager) {
  RGBColor rgb{};
  if (manager) {
    manager->CMYKToRGBColor(record, &rgb);
  } else {
    const CMYKColor cmyk{RecordTo16(record->cyan), RecordTo16(record->magenta), RecordTo16(record->yellow),
                         RecordTo16(record->black)};
    SimpleCMYKToRGB(&cmyk, &rgb);
    // LoadChannels reads these words for RGB and HSL, so they have to follow the inks.
    record->red = Record16ToChannel(rgb.red);
    record->green = Record16ToChannel(rgb.green);
    record->blue = Record16ToChannel(rgb.blue);
  }
  *display = DisplayColorOf(rgb);
}

}  // namespace

void ApplyChannels(ColorRecord* record, COLORREF* display, int model, const ChannelValues& c,
                   PWWinColorMgr* manager) {
  // Edits go to a copy, so an unknown model leaves both the record and the display colour as they
  // were.
  ColorRecord copy = *record;
  copy.kind = 0;
  switch (model) {
    case kModelRGB:
      copy.red = PercentToHundredths(c[0]);
      copy.green = PercentToHundredths(c[1]);
      copy.blue = PercentToHundredths(c[2]);
      FinishFromRGB(&copy, display, manager);
      break;
    case kModelHSL: {
      double r = 0, g = 0, b = 0;
      HSLToRGB(c[0] / 100, c[1] / 100, c[2] / 100, &r, &g, &b);
      copy.red = PercentToHundredths(r * 100);
      copy.green = PercentToHundredths(g * 100);
      copy.blue = PercentToHundredths(b * 100);
      FinishFromRGB(&copy, display, manager);
      break;
    }
    case kModelCMY:
      copy.cyan = PercentToHundredths(c[0]);
      copy.magenta = PercentToHundredths(c[1]);
      copy.yellow = PercentToHundredths(c[2]);
      // In CMY the three inks carry the whole colour; black left from an earlier CMYK edit would
      // darken it.
      copy.black = 0;
      FinishFromInks(&copy, display, manager);
      break;
    case kModelCMYK:
      copy.cyan = PercentToHundredths(c[0]);
      copy.magenta = PercentToHundredths(c[1]);
      copy.yellow = PercentToHundredths(c[2]);
      copy.black = PercentToHundredths(c[3]);
      FinishFromInks(&copy, display, manager);
      break;
    default: return;
  }
  *record = copy;
}

ChannelValues LoadChannels(const ColorRecord& record, int model) {
  ChannelValues c{0, 0, 0, 0};
  switch (model) {
    case kModelRGB:
      c = {HundredthsToPercent(record.red), HundredthsToPercent(record.green), HundredthsToPercent(record.blue), 0};
      break;
    case kModelCMY: {
      // CMY has no black channel, so black is added to each ink and the sum capped: cyan 3000 with
      // black 8000 makes 11000 and shows as 100.
      const auto withBlack = [&](int16_t v) { return HundredthsToPercent(int16_t(std::min(v + record.black, 10000))); };
      c = {withBlack(record.cyan), withBlack(record.magenta), withBlack(record.yellow), 0};
      break;
    }
    case kModelCMYK:
      // With full black the other inks are shown as 0, whatever the record holds.
      if (record.black == 10000)
        c = {0, 0, 0, 100};
      else
        c = {HundredthsToPercent(record.cyan), HundredthsToPercent(record.magenta),
             HundredthsToPercent(record.yellow), HundredthsToPercent(record.black)};
      break;
    case kModelHSL: {
      double h = 0, s = 0, l = 0;
      RGBToHSL(record.red / 10000.0, record.green / 10000.0, record.blue / 10000.0, &h, &s, &l);
      c = {h * 100, s * 100, l * 100, 0};
      break;
    }
    default: break;
  }
  return c;
}

// With n of 1, 51 goes to 53 and back to 52, while 100 stays at 100; with n of -1, 51 goes to 49
// and then up to 50.
double SpinChannel(double value, int n) {
  double v = value + 2 * n;
  v = v < 0 ? 0 : std::trunc(v);
  v = v > 100 ? 100 : std::trunc(v);
  if (int(v) % 2 != 0) v -= n;
  return v;
}

double ReadChannelText(const QString& text) {
  // As the C library's wide-string reading: the longest leading number, 0 when none.
  const QByteArray bytes = text.trimmed().toLatin1();
  // A number too large for a double, such as 1e999, comes back infinite and reads as 0, while a
  // plain 250 is cut to 100.
  const double v = std::strtod(bytes.constData(), nullptr);
  return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 100.0);
}

QString FormatChannel(double value) { return QString::asprintf("%.2f", value); }
