// Text drawn from one glyph sheet: every character of
// "data/locale/characters.dat" is baked once from "gfx/fonts/Roboto-Medium.ttf"
// at 32 points; a text is then split into characters, each copied from the
// sheet scaled by size/32, with a two-step black shadow, aligned and (when
// app.textWidth is non-zero) wrapped at that width.
//
// A character is one lead byte and every following byte in 0x01-0x1F or
// 0x7F-0xBF (UTF-8 continuation bytes and control bytes such as a line feed
// attach to the character before them); only the first 31 bytes of a
// character count. A character that was not baked is fatal when drawn or
// measured.
//
// Two ways to draw:
// - drawText takes a printf format. Only string literals and the translated
//   interface strings may be formats.
// - drawPlainText draws a text exactly as it is: use it for everything that
//   comes from data (mission names and descriptions, objective descriptions,
//   entity names, messages, credits and ending lines).
// Either way the text is cut to 1023 bytes at a character boundary. Drawing
// allocates nothing; the formatted text lives in one static buffer, so text
// drawing is not re-entrant.
#pragma once

#include <SDL2/SDL.h>

#include "system/defs.h"

#define TEXT_ALIGN_LEFT 0
#define TEXT_ALIGN_RIGHT 1
#define TEXT_ALIGN_CENTER 2

#define FONT_SIZE 32
#define FONT_TEXTURE_SIZE 512
#define NUM_GLYPH_BUCKETS 128

struct Glyph
{
	char character[MAX_NAME_LENGTH];
	SDL_Rect rect;
	Glyph *next;
};

struct Font
{
	char name[MAX_NAME_LENGTH];
	SDL_Texture *texture;
	Glyph glyphs[NUM_GLYPH_BUCKETS];
	Font *next;
};

extern Font *currentFont;

void initFonts(void);
void useFont(const char *name);

// size is the text height relative to the 32-point sheet; align is one of
// TEXT_ALIGN_* (x is then the left edge, the right edge or the centre; other
// values draw left-aligned).
void drawText(int x, int y, int size, int align, SDL_Color c, const char *format, ...) __attribute__((format(printf, 6, 7)));
void drawPlainText(int x, int y, int size, int align, SDL_Color c, const char *text);

// The width and height of text drawn on one line at size.
void calcTextDimensions(const char *text, int size, int *w, int *h);

// The height text takes when wrapped at app.textWidth (0 for an empty text).
// Set app.textWidth first: at 0 every word counts as a line of its own.
int getWrappedTextHeight(const char *text, int size);
