// Screenshots of the window as PNG files, and the small PNG writer behind them.
#pragma once

#include <SDL2/SDL.h>

// Asks for a picture of the next finished frame (the frame is read back just
// before it is presented). With no name it goes to the screenshot folder as
// "<milliseconds>.png"; without a screenshot folder nothing is written.
void saveScreenshot(const char *filename);

// Reads the frame now on the window and writes it to filename; 0 on success.
// Must be called before SDL_RenderPresent.
int writeScreenshot(const char *filename);

// Writes a surface to a stream as PNG: 8-bit palette (colour type 3) for a
// surface with a palette, RGB (type 2) or RGBA (type 6) otherwise. With
// freedst the stream is closed whatever happens. 0 on success, -1 with
// SDL_GetError telling why.
int SDL_SavePNG_RW(SDL_Surface *surface, SDL_RWops *dst, int freedst);
