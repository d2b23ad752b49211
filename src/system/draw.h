// Drawing: the colour table, the two render targets (the window-sized world
// view and the 1280x720 interface layer), clearing and presenting a frame, the
// copy and shape primitives, and the scrolling background tiles.
//
// Every frame starts on app.backBuffer (window pixels). Interface elements are
// drawn on app.uiBuffer (1280x720 pixels): a screen selects it with
// SDL_SetRenderTarget and selects app.backBuffer again before it returns.
#pragma once

#include <SDL2/SDL.h>

struct Colors
{
	SDL_Color red;
	SDL_Color orange;
	SDL_Color yellow;
	SDL_Color green;
	SDL_Color blue;
	SDL_Color cyan;
	SDL_Color magenta;
	SDL_Color white;
	SDL_Color black;
	SDL_Color lightGrey;
	SDL_Color darkGrey;
};

extern Colors colors;

// Top-left corners of the four copies of a background picture that tile a
// two-by-two window area: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
extern SDL_FPoint backgroundPoint[4];

// Called by presentScene once the frame is complete on the window, just before
// SDL_RenderPresent: the place to read the finished frame back (screenshots).
// NULL when nobody needs it.
extern void (*onBeforePresent)(void);

void initGraphics(void);
void initBackgroundTiles(void);

void prepareScene(void);
void presentScene(void);
void clearScreen(void);

// Copies. With centred non-zero, (x, y) is the centre of the destination.
// A NULL texture, or a NULL src rectangle, draws nothing: a missing atlas
// image or sprite frame is simply not drawn (see getAtlasRect).
void blitTexture(SDL_Texture *texture, int x, int y, int centred);
void blitRect(SDL_Texture *texture, int x, int y, SDL_Rect *src, int centred);
void blitRectRotated(SDL_Texture *texture, int x, int y, SDL_Rect *src, float angle);
void blitScaled(SDL_Texture *texture, int x, int y, int w, int h, int centred);
void blitRectScaled(SDL_Texture *texture, int x, int y, int w, int h, SDL_Rect *src, int centred);

// Shapes; each colour component is taken as its low byte. drawRect and
// drawOutlineRect blend when a is below 255 and replace otherwise; drawLine
// keeps the blend mode the last shape set.
void drawRect(int x, int y, int w, int h, int r, int g, int b, int a);
void drawOutlineRect(int x, int y, int w, int h, int r, int g, int b, int a);
void drawLine(int x1, int y1, int x2, int y2, int r, int g, int b, int a);

// The background tiles (the hub's clouds).
void scrollBackground(float dx, float dy);
void drawBackground(SDL_Texture *texture);
