/* A host written in C with no Qt code of its own: it starts the Toolbox, draws a rectangle and
   text into an offscreen world, measures the text on the port's font and stops; twice, since a
   host may start the library again in the same process. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

typedef struct { int16_t top, left, bottom, right; } Rect;
typedef struct { int16_t v, h; } Point;

int16_t pwml_Initialize(int16_t flags);
int16_t pwml_Terminate(void);
int16_t pwml_QTNewGWorld(void** world, uint32_t pixelFormat, const Rect* bounds, void* colorTable,
                         void* device, uint32_t flags);
void pwml_DisposeGWorld(void* world);
void pwml_GetGWorld(void** port, void** device);
void pwml_SetGWorld(void* port, void* device);
void pwml_EraseRect(const Rect* r);
void pwml_PaintRect(const Rect* r);
void pwml_MoveTo(int16_t h, int16_t v);
void pwml_TextFont(int16_t font);
void pwml_TextSize(int16_t size);
void pwml_StdText(int16_t byteCount, const void* text, Point numer, Point denom);
unsigned char pwml_MacGetPixel(int16_t h, int16_t v);
void* pwml_GetPortHFONT(void* port);

/* The width of text on a font object, and its deletion, through the drawing layer. */
int host_text_width(void* port, void* font, const char* text);

static int fail(int round, const char* what) {
  fprintf(stderr, "round %d: %s\n", round, what);
  return 1;
}

/* One start-draw-stop round; *width receives the measured text width. */
static int run_round(int round, int* width) {
  const Rect bounds = {0, 0, 60, 120};
  const Rect box = {5, 5, 15, 25};
  const Point unit = {1, 1};
  const char text[] = "Hg";
  void* world = NULL;
  void* savedPort = NULL;
  void* savedDevice = NULL;
  int inked = 0;
  int16_t h, v;
  void* font;

  if (pwml_Initialize(1) != 0) return fail(round, "pwml_Initialize failed");
  if (pwml_QTNewGWorld(&world, 0x42475241, &bounds, NULL, NULL, 0) != 0 || !world)
    return fail(round, "no offscreen world");
  pwml_GetGWorld(&savedPort, &savedDevice);
  pwml_SetGWorld(world, NULL);
  pwml_EraseRect(&bounds);

  /* Black on white: the port's first colours. */
  pwml_PaintRect(&box);
  if (!pwml_MacGetPixel(10, 10) || !pwml_MacGetPixel(24, 14)) return fail(round, "rectangle not painted");
  if (pwml_MacGetPixel(26, 10) || pwml_MacGetPixel(10, 16)) return fail(round, "paint outside the rectangle");

  pwml_TextFont(1);
  pwml_TextSize(24);
  pwml_MoveTo(40, 45);
  pwml_StdText((int16_t)strlen(text), text, unit, unit);
  for (v = 20; v < 60; ++v)
    for (h = 38; h < 120; ++h) inked += pwml_MacGetPixel(h, v) ? 1 : 0;
  if (inked == 0) return fail(round, "no text drawn");

  font = pwml_GetPortHFONT(world);
  if (!font) return fail(round, "no port font");
  *width = host_text_width(world, font, text);
  if (*width <= 0 || *width > 80) return fail(round, "implausible text width");

  pwml_SetGWorld(savedPort, savedDevice);
  pwml_DisposeGWorld(world);
  if (pwml_Terminate() != 0) return fail(round, "pwml_Terminate failed");
  printf("round %d: text %d pixels wide, %d pixels inked\n", round, *width, inked);
  return 0;
}

int main(void) {
  int first = 0, second = 0;
  if (run_round(1, &first) != 0) return 1;
  if (run_round(2, &second) != 0) return 1;
  if (first != second) return fail(2, "the second start measures differently");
  return 0;
}
