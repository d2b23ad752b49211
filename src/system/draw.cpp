/*
 * Composes each frame from two render targets: a back buffer of window size and a fixed 1280 by
 * 720 buffer for the interface, laid centred over it. prepareScene clears both, drawing code fills
 * whichever is the current target, and presentScene copies them to the window in that order. The
 * blit functions share one rule: a missing texture or rectangle draws nothing. initGraphics needs
 * the renderer and the loaded configuration.
 */
#include "common.h"

#include "system/draw.h"
#include "system/text.h"

Colors colors;
// Top left corners of four window-sized copies of the background, laid out two by two.
SDL_FPoint backgroundPoint[4];
// Called with the finished frame already on the window but not yet presented; NULL for none.
void (*onBeforePresent)(void) = NULL;

static SDL_Color makeColor(Uint8 r, Uint8 g, Uint8 b)
{
	SDL_Color c;

	c.r = r;
	c.g = g;
	c.b = b;
	c.a = 255;

	return c;
}

// Failure is logged and returned as NULL; prepareScene and presentScene can work without a target.
static SDL_Texture *createTarget(int w, int h)
{
	SDL_Texture *texture = SDL_CreateTexture(app.renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);

	if (texture == NULL)
	{
		LOG_ERROR("Couldn't create a %dx%d render target: %s", w, h, SDL_GetError());
	}

	return texture;
}

void initGraphics(void)
{
	colors.red = makeColor(255, 0, 0);
	colors.orange = makeColor(255, 128, 0);
	colors.yellow = makeColor(255, 255, 0);
	colors.green = makeColor(0, 255, 0);
	colors.blue = makeColor(0, 0, 255);
	colors.cyan = makeColor(0, 255, 255);
	colors.magenta = makeColor(255, 0, 255);
	colors.white = makeColor(255, 255, 255);
	colors.black = makeColor(0, 0, 0);
	colors.lightGrey = makeColor(192, 192, 192);
	colors.darkGrey = makeColor(128, 128, 128);

	app.backBuffer = createTarget(app.config.winWidth, app.config.winHeight);

	app.uiBuffer = createTarget(SCREEN_WIDTH, SCREEN_HEIGHT);

	if (app.uiBuffer != NULL)
	{
		// Blending lets the back buffer show through wherever the interface buffer is transparent.
		SDL_SetTextureBlendMode(app.uiBuffer, SDL_BLENDMODE_BLEND);
	}

	// Where the interface buffer lands in the window: 1920 by 1080 gives 320, 180.
	app.uiOffset.x = app.config.winWidth / 2 - SCREEN_WIDTH / 2;
	app.uiOffset.y = app.config.winHeight / 2 - SCREEN_HEIGHT / 2;
}

void initBackgroundTiles(void)
{
	// Half a window each way puts the corners of a 1280 by 720 window's copies at x -640 and 640,
	// y -360 and 360, so together they cover it.
	int hw = app.config.winWidth / 2;
	int hh = app.config.winHeight / 2;

	backgroundPoint[0].x = (float)-hw;
	backgroundPoint[0].y = (float)-hh;
	backgroundPoint[1].x = (float)hw;
	backgroundPoint[1].y = (float)-hh;
	backgroundPoint[2].x = (float)-hw;
	backgroundPoint[2].y = (float)hh;
	backgroundPoint[3].x = (float)hw;
	backgroundPoint[3].y = (float)hh;
}

void prepareScene(void)
{
	// Before the targets exist (the first loading step) this clears the window.
	if (app.uiBuffer != NULL)
	{
		SDL_SetRenderTarget(app.renderer, app.uiBuffer);
		// Alpha 0 makes the buffer fully transparent; an opaque clear would hide the scene beneath
		// it.
		SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 0);
		SDL_RenderClear(app.renderer);
	}

	// Selected last, so drawing goes to the back buffer unless a screen switches targets.
	SDL_SetRenderTarget(app.renderer, app.backBuffer);
	SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 255);
	SDL_RenderClear(app.renderer);
}

void presentScene(void)
{
	SDL_Rect dest;

	if (dev.debug)
	{
		// Has to be drawn before the target is switched to the window, or the back buffer would be
		// copied over it.
		drawText(5, app.config.winHeight - 25, 14, TEXT_ALIGN_LEFT, colors.white, "DEBUG MODE");
	}

	SDL_SetRenderTarget(app.renderer, NULL);

	if (app.backBuffer != NULL)
	{
		SDL_RenderCopy(app.renderer, app.backBuffer, NULL, NULL);
	}

	if (app.uiBuffer != NULL)
	{
		// Copied at its own size, not stretched: a larger window shows more scene around the
		// interface.
		dest.x = app.config.winWidth / 2 - SCREEN_WIDTH / 2;
		dest.y = app.config.winHeight / 2 - SCREEN_HEIGHT / 2;
		dest.w = SCREEN_WIDTH;
		dest.h = SCREEN_HEIGHT;

		SDL_RenderCopy(app.renderer, app.uiBuffer, NULL, &dest);
	}

	if (onBeforePresent != NULL)
	{
		onBeforePresent();
	}

	SDL_RenderPresent(app.renderer);
}

void clearScreen(void)
{
	// Without blending the fill replaces the old pixels outright.
	SDL_SetRenderDrawBlendMode(app.renderer, SDL_BLENDMODE_NONE);
	SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 255);
	SDL_RenderFillRect(app.renderer, NULL);
}

// Turns a middle point into the top left corner: a width of 48 at x 100 starts at 76.
static void centre(SDL_Rect *dest, int centred)
{
	if (centred)
	{
		dest->x -= dest->w / 2;
		dest->y -= dest->h / 2;
	}
}

void blitTexture(SDL_Texture *texture, int x, int y, int centred)
{
	SDL_Rect dest;

	if (texture == NULL)
	{
		return;
	}

	dest.x = x;
	dest.y = y;
	dest.w = 0;
	dest.h = 0;

	SDL_QueryTexture(texture, NULL, NULL, &dest.w, &dest.h);

	centre(&dest, centred);

	SDL_RenderCopy(app.renderer, texture, NULL, &dest);
}

void blitRect(SDL_Texture *texture, int x, int y, SDL_Rect *src, int centred)
{
	SDL_Rect dest;

	// SDL takes a NULL source as the whole texture, so without this test a missing image would
	// draw the entire atlas.
	if (texture == NULL || src == NULL)
	{
		return;
	}

	dest.x = x;
	dest.y = y;
	dest.w = src->w;
	dest.h = src->h;

	centre(&dest, centred);

	SDL_RenderCopy(app.renderer, texture, src, &dest);
}

void blitRectRotated(SDL_Texture *texture, int x, int y, SDL_Rect *src, float angle)
{
	SDL_Rect dest;

	if (texture == NULL || src == NULL)
	{
		return;
	}

	dest.x = x;
	dest.y = y;
	dest.w = src->w;
	dest.h = src->h;

	centre(&dest, 1);

	// The NULL point makes SDL turn the picture about the middle of dest, which centre has placed
	// on x, y. The angle is in degrees, clockwise.
	SDL_RenderCopyEx(app.renderer, texture, src, &dest, (double)angle, NULL, SDL_FLIP_NONE);
}

void blitScaled(SDL_Texture *texture, int x, int y, int w, int h, int centred)
{
	SDL_Rect dest;

	if (texture == NULL)
	{
		return;
	}

	dest.x = x;
	dest.y = y;
	dest.w = w;
	dest.h = h;

	centre(&dest, centred);

	SDL_RenderCopy(app.renderer, texture, NULL, &dest);
}

void blitRectScaled(SDL_Texture *texture, int x, int y, int w, int h, SDL_Rect *src, int centred)
{
	SDL_Rect dest;

	if (texture == NULL || src == NULL)
	{
		return;
	}

	dest.x = x;
	dest.y = y;
	dest.w = w;
	dest.h = h;

	centre(&dest, centred);

	SDL_RenderCopy(app.renderer, texture, src, &dest);
}

static void setShapeColor(int r, int g, int b, int a)
{
	// The mask matches the cast to Uint8 below, so the blend mode is chosen from the alpha that is
	// really used. Fully opaque shapes need no blending.
	SDL_SetRenderDrawBlendMode(app.renderer, (a & 0xFF) < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
	SDL_SetRenderDrawColor(app.renderer, (Uint8)r, (Uint8)g, (Uint8)b, (Uint8)a);
}

void drawRect(int x, int y, int w, int h, int r, int g, int b, int a)
{
	SDL_Rect rect = {x, y, w, h};

	setShapeColor(r, g, b, a);
	SDL_RenderFillRect(app.renderer, &rect);
}

void drawOutlineRect(int x, int y, int w, int h, int r, int g, int b, int a)
{
	SDL_Rect rect = {x, y, w, h};

	setShapeColor(r, g, b, a);
	SDL_RenderDrawRect(app.renderer, &rect);
}

void drawLine(int x1, int y1, int x2, int y2, int r, int g, int b, int a)
{
	SDL_SetRenderDrawColor(app.renderer, (Uint8)r, (Uint8)g, (Uint8)b, (Uint8)a);
	SDL_RenderDrawLine(app.renderer, x1, y1, x2, y2);
}

// Brings a position back into -size up to, but not including, size. With size 1280, 1300 becomes
// -1260 and -1290 becomes 1270, while -640 is raised to 1920 and lowered to -640 again. This holds
// for steps shorter than two windows.
static float wrapBackground(float v, float size)
{
	if (v < 0)
	{
		v += size * 2;
	}

	if (v >= size)
	{
		v -= size * 2;
	}

	return v;
}

void scrollBackground(float dx, float dy)
{
	float w = (float)app.config.winWidth;
	float h = (float)app.config.winHeight;

	// All four corners move by the same step and wrap on their own, so a copy leaving on one side
	// comes back on the other.
	for (int i = 0; i < 4; i++)
	{
		backgroundPoint[i].x = wrapBackground(backgroundPoint[i].x + dx, w);
		backgroundPoint[i].y = wrapBackground(backgroundPoint[i].y + dy, h);
	}
}

void drawBackground(SDL_Texture *texture)
{
	if (texture == NULL)
	{
		return;
	}

	for (int i = 0; i < 4; i++)
	{
		blitScaled(texture, (int)backgroundPoint[i].x, (int)backgroundPoint[i].y, app.config.winWidth - 1, app.config.winHeight - 1, 0);
	}
}
