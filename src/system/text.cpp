/*
 * Bakes a fixed set of characters into one texture and draws text by copying rectangles from it.
 * initFonts has to run before drawing: it reads the characters into hash buckets, renders each
 * into the sheet and selects the font. The draw functions first put their text in textBuffer, then
 * drawTextBuffer chooses between a single line, whose glyphs are looked up once, and wrapped
 * lines, which are measured and laid out again for each shadow. Measuring and drawing split text
 * with characterLength and find glyphs through findGlyph, so both see the same characters.
 */
#include "common.h"

#include "system/files.h"
#include "system/text.h"
#include "system/textures.h"
#include "system/util.h"

#define FONT_FILE "gfx/fonts/Roboto-Medium.ttf"
#define CHARACTERS_FILE "data/locale/characters.dat"
#define FONT_NAME "roboto"
#define MAX_CHARACTER_BYTES (MAX_NAME_LENGTH - 1)

// Stays NULL until useFont finds a font; measuring then gives 0 by 0 and drawing does nothing.
Font *currentFont = NULL;

static Font fontHead;
static Font *fontTail;
// Set by drawTextLine and drawShadowedLine before they call the glyph loops, which read it instead
// of taking a scale argument.
static float glyphScale;
static char textBuffer[MAX_LINE_LENGTH];
// Holds the latest key made by characterKey; the next call overwrites it, so a key must be used or
// copied before another lookup.
static char character[MAX_NAME_LENGTH];

static int isAttached(unsigned char b)
{
	return (b >= 0x01 && b <= 0x1F) || (b >= 0x7F && b <= 0xBF);
}

// Bytes of the character that starts at s, within the first length bytes.
static size_t characterLength(const char *s, size_t length)
{
	size_t n = 1;

	// The first byte is taken whatever it is, so the result is at least 1 and the callers' loops
	// move forward. For the bytes C3 A9 41, A9 attaches and 41 does not, giving 2.
	while (n < length && isAttached((unsigned char)s[n]))
	{
		n++;
	}

	return n;
}

// The character of n bytes at s, as a glyph key (at most 31 bytes kept).
static const char *characterKey(const char *s, size_t n)
{
	// Only the key is shortened. Callers still advance by the full length, so the excess bytes are
	// skipped and not taken for a new character.
	if (n > MAX_CHARACTER_BYTES)
	{
		n = MAX_CHARACTER_BYTES;
	}

	memcpy(character, s, n);
	character[n] = '\0';

	return character;
}

static Glyph *findGlyph(const char *s, size_t n)
{
	const char *key = characterKey(s, n);

	// Must use the same key and hash as addGlyph, or baked glyphs would not be found. The bucket's
	// own entry is an empty list head, so the search starts at its next.
	for (Glyph *g = currentFont->glyphs[hashcode(key) % NUM_GLYPH_BUCKETS].next; g != NULL; g = g->next)
	{
		if (strcmp(g->character, key) == 0)
		{
			return g;
		}
	}

	fatalCritical("Couldn't find glyph for '%s'", key);
}

static void addGlyph(Font *font, const char *s, size_t n)
{
	const char *key = characterKey(s, n);
	Glyph *g, *tail;

	g = (Glyph *)calloc(1, sizeof(Glyph));

	if (g == NULL)
	{
		fatalCritical("Failed to allocate a glyph");
	}

	memcpy(g->character, key, strlen(key) + 1);

	tail = &font->glyphs[hashcode(g->character) % NUM_GLYPH_BUCKETS];

	// Appending keeps the earlier entry first, so if a character is listed twice, lookups find the
	// first one.
	while (tail->next != NULL)
	{
		tail = tail->next;
	}

	tail->next = g;
}

static void readCharacters(Font *font)
{
	char *text = readFile(CHARACTERS_FILE);
	size_t length, i, n;

	if (text == NULL)
	{
		fatalCritical("Couldn't read '%s'", CHARACTERS_FILE);
	}

	length = strlen(text);

	for (i = 0; i < length; i += n)
	{
		n = characterLength(text + i, length - i);

		addGlyph(font, text + i, n);
	}

	free(text);
}

static void bakeGlyphs(Font *font, TTF_Font *ttf)
{
	SDL_Color white = {255, 255, 255, 255};
	SDL_Surface *sheet, *rendered;
	SDL_Rect dest;
	int x, y, w, h;

	sheet = SDL_CreateRGBSurfaceWithFormat(0, FONT_TEXTURE_SIZE, FONT_TEXTURE_SIZE, 32, SDL_PIXELFORMAT_ARGB8888);

	if (sheet == NULL)
	{
		fatalCritical("Couldn't create the glyph sheet: %s", SDL_GetError());
	}

	// Transparent everywhere but where a glyph is copied.
	SDL_FillRect(sheet, NULL, 0);

	x = 0;
	y = 0;

	for (int i = 0; i < NUM_GLYPH_BUCKETS; i++)
	{
		for (Glyph *g = font->glyphs[i].next; g != NULL; g = g->next)
		{
			rendered = TTF_RenderUTF8_Blended(ttf, g->character, white);

			if (rendered == NULL)
			{
				// Nothing to show (a lone control byte, say): an empty glyph.
				LOG_WARN("Couldn't render glyph '%s': %s", g->character, TTF_GetError());
				// The glyph keeps its zeroed rectangle, so drawing it later succeeds, shows
				// nothing and takes no width.
				continue;
			}

			w = 0;
			h = 0;
			TTF_SizeUTF8(ttf, g->character, &w, &h);

			// Starts a new row when the glyph would reach the last pixel column: at x = 490 a
			// width of 22 gives 512, above 511. The new row lies one pixel below the height of the
			// glyph that did not fit.
			if (x + w > FONT_TEXTURE_SIZE - 1)
			{
				x = 0;
				y += h + 1;

				if (y + h > FONT_TEXTURE_SIZE - 1)
				{
					fatalCritical("Out of glyph space in %dx%d font atlas texture map.", FONT_TEXTURE_SIZE, FONT_TEXTURE_SIZE);
				}
			}

			dest.x = x;
			dest.y = y;
			dest.w = rendered->w;
			dest.h = rendered->h;

			// Copied as they are, coverage in the alpha channel, so that
			// colour modulation gives clean edges in every colour.
			SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_NONE);
			SDL_BlitSurface(rendered, NULL, sheet, &dest);

			// SDL_BlitSurface writes the clipped area back into dest, so this must follow the copy
			// to record what the sheet really holds.
			g->rect = dest;

			SDL_FreeSurface(rendered);

			x += dest.w;
		}
	}

	// Passing 1 also frees the sheet, so it must not be touched afterwards.
	font->texture = toTexture(sheet, 1);

	if (font->texture == NULL)
	{
		fatalCritical("Couldn't make the glyph sheet a texture: %s", SDL_GetError());
	}

	SDL_SetTextureBlendMode(font->texture, SDL_BLENDMODE_BLEND);
}

void initFonts(void)
{
	const char *path;
	TTF_Font *ttf;
	Font *font;

	memset(&fontHead, 0, sizeof(Font));
	fontTail = &fontHead;
	currentFont = NULL;

	path = getFileLocation(FONT_FILE);

	ttf = TTF_OpenFont(path, FONT_SIZE);

	if (ttf == NULL)
	{
		fatalCritical("Couldn't open font '%s': %s", path, TTF_GetError());
	}

	font = (Font *)calloc(1, sizeof(Font));

	if (font == NULL)
	{
		fatalCritical("Failed to allocate a font");
	}

	// The characters must be in the buckets before baking, because bakeGlyphs renders just what it
	// finds there. The TTF font can be closed once the sheet is made.
	readCharacters(font);

	bakeGlyphs(font, ttf);

	TTF_CloseFont(ttf);

	// useFont searches the list by name, so the font must be named and linked before it is
	// selected.
	copyText(font->name, FONT_NAME, sizeof(font->name));

	fontTail->next = font;
	fontTail = font;

	useFont(FONT_NAME);
}

// An unknown name changes nothing: the font selected before stays current.
void useFont(const char *name)
{
	for (Font *f = fontHead.next; f != NULL; f = f->next)
	{
		if (strcmp(f->name, name) == 0)
		{
			currentFont = f;
			return;
		}
	}
}

// Width and height of the n bytes of text at s on one line.
static void measureText(const char *s, size_t length, float scale, int *w, int *h)
{
	size_t i, n;
	Glyph *g;

	*w = 0;
	*h = 0;

	if (currentFont == NULL)
	{
		return;
	}

	// The width is cut to a whole number after each glyph, exactly as the drawing loops do, so
	// aligned text ends where it was measured. Two glyphs 10 wide at size 24 (scale 0.75) give 7,
	// then 14, not 15.
	for (i = 0; i < length; i += n)
	{
		n = characterLength(s + i, length - i);
		g = findGlyph(s + i, n);

		*w = (int)(*w + g->rect.w * scale);

		if (g->rect.h * scale > *h)
		{
			*h = (int)(g->rect.h * scale);
		}
	}
}

static void drawWord(const char *s, size_t length, int *x, int *y)
{
	SDL_Rect dest;
	size_t i, n;
	Glyph *g;

	for (i = 0; i < length; i += n)
	{
		n = characterLength(s + i, length - i);
		g = findGlyph(s + i, n);

		dest.x = *x;
		dest.y = *y;
		dest.w = (int)(g->rect.w * glyphScale);
		dest.h = (int)(g->rect.h * glyphScale);

		SDL_RenderCopy(app.renderer, currentFont->texture, &g->rect, &dest);

		*x = (int)(*x + g->rect.w * glyphScale);
	}
}

static void drawTextLine(int x, int y, int size, int align, const char *s, size_t length)
{
	int w, h;

	// 0.03125 is 1/32, the inverse of FONT_SIZE. The two must change together, as must the same
	// factor in the other functions.
	glyphScale = size * 0.03125f;

	measureText(s, length, glyphScale, &w, &h);

	if (align == TEXT_ALIGN_RIGHT)
	{
		x -= w;
	}
	else if (align == TEXT_ALIGN_CENTER)
	{
		// x is the centre, so half the measured width is taken off: 100 with a width of 30 starts
		// at 85.
		x -= w / 2;
	}

	drawWord(s, length, &x, &y);
}

// Walks the words of text (each up to and including its space), calling
// onBreak with the line so far whenever the next word would pass textWidth.
// Returns the height of the last word measured.
template <typename OnBreak>
static int wrapWords(const char *s, size_t length, int size, OnBreak onBreak)
{
	float scale = size * 0.03125f;
	size_t i, n, lineStart, wordStart;
	int lineWidth, ww, wh;

	lineStart = 0;
	wordStart = 0;
	lineWidth = 0;
	wh = 0;

	for (i = 0; i < length; i += n)
	{
		n = characterLength(s + i, length - i);

		// A word is complete at its space or at the last character of the text; until then the
		// loop just moves on.
		if (s[i] != ' ' && i + n < length)
		{
			continue;
		}

		measureText(s + wordStart, i + n - wordStart, scale, &ww, &wh);

		lineWidth += ww;

		// With textWidth 100 and words measuring 40, 40 and 30, the sum reaches 110 at the third.
		// The first two are passed on as a line, and the third starts the next with lineWidth 30.
		if (lineWidth > app.textWidth)
		{
			onBreak(s + lineStart, wordStart - lineStart, wh);
			lineStart = wordStart;
			lineWidth = ww;
		}

		wordStart = i + n;
	}

	// The last line is passed on after the loop, with -1 in place of a height because no line
	// follows it.
	onBreak(s + lineStart, length - lineStart, -1);

	return wh;
}

static void drawTextLines(int x, int y, int size, int align, const char *s, size_t length)
{
	wrapWords(s, length, size, [&](const char *line, size_t lineLength, int wordHeight) {
		drawTextLine(x, y, size, align, line, lineLength);
		// y is this function's own copy, so the caller's position is unchanged. The final -1 does
		// no harm, as nothing is drawn after it.
		y += wordHeight;
	});
}

// The glyphs of a one-line text, looked up once for the text and both its shadows.
static Glyph *lineGlyphs[MAX_LINE_LENGTH];

static void drawGlyphs(int numGlyphs, int x, int y)
{
	SDL_Rect dest;
	Glyph *g;

	for (int i = 0; i < numGlyphs; i++)
	{
		g = lineGlyphs[i];

		dest.x = x;
		dest.y = y;
		dest.w = (int)(g->rect.w * glyphScale);
		dest.h = (int)(g->rect.h * glyphScale);

		SDL_RenderCopy(app.renderer, currentFont->texture, &g->rect, &dest);

		x = (int)(x + g->rect.w * glyphScale);
	}
}

// drawTextLine for the whole text buffer, three times over.
static void drawShadowedLine(int x, int y, int size, int align, SDL_Color c, size_t length)
{
	int numGlyphs, w;
	size_t i, n;

	glyphScale = size * 0.03125f;

	numGlyphs = 0;
	w = 0;

	for (i = 0; i < length; i += n)
	{
		n = characterLength(textBuffer + i, length - i);
		// Each character takes at least one byte and the buffer is MAX_LINE_LENGTH long, so the
		// glyph array cannot overflow.
		lineGlyphs[numGlyphs] = findGlyph(textBuffer + i, n);
		w = (int)(w + lineGlyphs[numGlyphs]->rect.w * glyphScale);
		numGlyphs++;
	}

	if (align == TEXT_ALIGN_RIGHT)
	{
		x -= w;
	}
	else if (align == TEXT_ALIGN_CENTER)
	{
		x -= w / 2;
	}

	// Colour and alpha stay set on the shared texture, so they are set before each pass. The
	// shadows go first, the farther one before the nearer, so that the text lies on top.
	SDL_SetTextureColorMod(currentFont->texture, 0, 0, 0);
	SDL_SetTextureAlphaMod(currentFont->texture, 255);
	drawGlyphs(numGlyphs, x + 2, y + 2);
	drawGlyphs(numGlyphs, x + 1, y + 1);

	SDL_SetTextureColorMod(currentFont->texture, c.r, c.g, c.b);
	SDL_SetTextureAlphaMod(currentFont->texture, c.a);
	drawGlyphs(numGlyphs, x, y);
}

static void drawTextBuffer(int x, int y, int size, int align, SDL_Color c)
{
	size_t length;

	if (currentFont == NULL)
	{
		return;
	}

	length = strlen(textBuffer);

	if (app.textWidth == 0)
	{
		drawShadowedLine(x, y, size, align, c, length);
		return;
	}

	SDL_SetTextureColorMod(currentFont->texture, 0, 0, 0);
	SDL_SetTextureAlphaMod(currentFont->texture, 255);
	// Every pass wraps the same text at the same width, so the shadows break at the same words as
	// the text.
	drawTextLines(x + 2, y + 2, size, align, textBuffer, length);
	drawTextLines(x + 1, y + 1, size, align, textBuffer, length);

	SDL_SetTextureColorMod(currentFont->texture, c.r, c.g, c.b);
	SDL_SetTextureAlphaMod(currentFont->texture, c.a);
	drawTextLines(x, y, size, align, textBuffer, length);
}

void drawText(int x, int y, int size, int align, SDL_Color c, const char *format, ...)
{
	va_list args;

	va_start(args, format);
	formatTextV(textBuffer, sizeof(textBuffer), format, args);
	va_end(args);

	drawTextBuffer(x, y, size, align, c);
}

void drawPlainText(int x, int y, int size, int align, SDL_Color c, const char *text)
{
	copyText(textBuffer, text, sizeof(textBuffer));

	drawTextBuffer(x, y, size, align, c);
}

void calcTextDimensions(const char *text, int size, int *w, int *h)
{
	// Unlike the draw functions, this measures the whole text, even beyond what textBuffer could
	// hold.
	measureText(text, strlen(text), size * 0.03125f, w, h);
}

int getWrappedTextHeight(const char *text, int size)
{
	// Cut just as drawPlainText cuts it, so that the height covers no text that would not be
	// drawn.
	size_t length = utf8PrefixLength(text, sizeof(textBuffer) - 1);
	int height = 0;
	int last;

	if (length == 0 || currentFont == NULL)
	{
		return 0;
	}

	last = wrapWords(text, length, size, [&](const char *, size_t, int wordHeight) {
		if (wordHeight >= 0)
		{
			height += wordHeight;
		}
	});

	// The callback adds the height of each line that was broken off, and the last line is added
	// here: two breaks of 24 and a last line of 24 make 72.
	return height + last;
}
