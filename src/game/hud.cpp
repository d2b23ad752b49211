/*
 * Draws the player's status during a mission, and the objectives and inventory screen. Messages
 * live in the global hud record: setters fill in a text and a frame count, doHud counts down once
 * per call, and the draw functions show what still has frames left. Everything else is read afresh
 * from the hero and the world at each draw, and the hero may be absent. The in-game display is
 * placed by the window size, while the inventory screen uses fixed positions in the UI buffer.
 */
#include "common.h"

#include "entities/hero/jorl.h"
#include "entities/items/item.h"
#include "entities/weapons/weapons.h"
#include "game/hud.h"
#include "system/atlas.h"
#include "system/draw.h"
#include "system/sprites.h"
#include "system/text.h"
#include "system/textures.h"
#include "system/util.h"
#include "world/camera.h"
#include "world/world.h"

// Interface strings the HUD draws (indices into app.strings).
#define STR_OBJECTIVES 1
#define STR_INCOMPLETE 2
#define STR_COMPLETE 3
#define STR_PRESS_FIRE 4
#define STR_WEAPON 10

// The bars: each heart or cell is 12 pixels, up to 50 of them.
#define BAR_X 35
#define BAR_HEIGHT 18
#define BAR_UNIT 12
// Caps a bar at 50 * 12 = 600 pixels; a larger maximum is squeezed into that width.
#define BAR_MAX_UNITS 50
#define OXYGEN_MAX 600
// A full supply of 600 frames gives a bar of 120 pixels.
#define OXYGEN_FRAMES_PER_PIXEL 5
#define LOW_PERCENT 33

#define BOSS_BAR_WIDTH 500
#define STRIP_HEIGHT 32

#define INFO_WIDTH 600
#define INFO_WRAP_WIDTH 500

// Item pictures are fitted into a square of this size.
#define ITEM_PICTURE_SIZE 40

Hud hud;

void initHud(void)
{
	hud.messageColor = colors.white;
	hud.messageFrames = 0;
	hud.messageType = 0;
	hud.messageText[0] = '\0';

	hud.atlasTexture = getTexture(ATLAS_TEXTURE);
	hud.healthIcon = getAtlasImage("gfx/hud/health.png");
	hud.powerIcon = getAtlasImage("gfx/hud/power.png");
	hud.oxygenIcon = getAtlasImage("gfx/hud/oxygen.png");
}

void doHud(void)
{
	// Clearing the type at the end lets a message of any type in again, and clearing the text lets
	// the same message be shown anew. The count is set back to 0 so that it doesn't run ever
	// further below zero.
	if (--hud.messageFrames <= 0)
	{
		hud.messageText[0] = '\0';
		hud.messageType = 0;
		hud.messageFrames = 0;
	}

	hud.infoFrames = MAX(hud.infoFrames - 1, 0);
}

// Formats the message first, then decides whether it may replace the current one. A message with a
// lower type value than the one showing is dropped; an equal or higher one takes over at once.
void setGameplayMessage(int type, const char *format, ...)
{
	char text[MAX_HUD_MESSAGE_LENGTH];
	va_list args;

	memset(text, 0, sizeof(text));

	va_start(args, format);
	formatTextV(text, sizeof(text), format, args);
	va_end(args);

	// A repeat of the text on display is ignored, so an event that reports itself every frame
	// neither restarts the time nor floods the log.
	if (text[0] == '\0' || type < hud.messageType || strcmp(text, hud.messageText) == 0)
	{
		return;
	}

	copyText(hud.messageText, text, sizeof(hud.messageText));
	hud.messageFrames = HUD_MESSAGE_FRAMES;
	hud.messageType = type;

	LOG_INFO("%s", hud.messageText);

	switch (type)
	{
		case MSG_STANDARD:
		case MSG_GAMEPLAY:
			hud.messageColor = colors.white;
			break;

		case MSG_PROGRESS:
			hud.messageColor = colors.cyan;
			break;

		case MSG_OBJECTIVE:
			hud.messageColor = colors.green;
			break;

		default:
			break;
	}
}

// Unlike setGameplayMessage this has no priority and no formatting: the newest text wins, and a
// '%' in it is plain text.
void showInfoMessage(const char *text)
{
	copyText(hud.infoText, text, sizeof(hud.infoText));
	hud.infoFrames = HUD_INFO_FRAMES;
}

static SDL_Texture *atlasTexture(void)
{
	return hud.atlasTexture != NULL ? hud.atlasTexture->texture : NULL;
}

// On for the first 30 of every 60 world frames while the value is at or below 33 percent. Frame 75
// gives 15, so the flash is on; frame 100 gives 40, so it is off.
static int isLowFlash(int percent)
{
	return world.frameCounter % 60 < 30 && percent <= LOW_PERCENT;
}

// The width of a fill for value out of max on a bar of width pixels: nothing
// for no value or no maximum, never beyond the bar.
static int fillWidth(double value, double max, double width)
{
	// Also keeps the division below from being done with a zero maximum.
	if (value <= 0 || max <= 0)
	{
		return 0;
	}

	// 25 of 50 on a 600 pixel bar fills 300; a value above the maximum fills the bar and no more.
	return (int)MIN(value / max * width, width);
}

// Paints in layers: the background at full width, the fill, the flash covering the fill, and the
// outline last so that it stays visible.
static void drawBar(int y, int width, int fill, const SDL_Color &back, const SDL_Color &front, int flash)
{
	drawRect(BAR_X, y, width, BAR_HEIGHT, back.r, back.g, back.b, 255);

	if (fill > 0)
	{
		drawRect(BAR_X, y, fill, BAR_HEIGHT, front.r, front.g, front.b, 255);

		if (flash)
		{
			drawRect(BAR_X, y, fill, BAR_HEIGHT, 255, 225, 255, 255);
		}
	}

	drawOutlineRect(BAR_X, y, width, BAR_HEIGHT, 0, 0, 0, 255);
}

static void drawIcon(AtlasImage *icon, int y)
{
	blitRect(atlasTexture(), 17, y, getAtlasRect(icon), 1);
}

static void drawHealth(Jorl *jorl)
{
	int health = MAX(jorl->health, 0);
	// The bar grows with the maximum up to the cap. With a maximum of 60 it stays 600 pixels wide,
	// and 30 health fills 300 of them.
	int width = MIN(jorl->healthMax, BAR_MAX_UNITS) * BAR_UNIT;
	int fill = fillWidth(health, jorl->healthMax, width);

	drawIcon(hud.healthIcon, 17);

	drawBar(8, MAX(width, 0), fill, {0, 64, 0, 255}, {0, 225, 0, 255}, isLowFlash(getPercent(health, jorl->healthMax)));

	// The bar starts at 35, so width + 40 leaves a gap of 5 pixels before the number.
	drawText(MAX(width, 0) + 40, 7, 14, TEXT_ALIGN_LEFT, colors.white, "%d", health);
}

static void drawPower(Jorl *jorl)
{
	// Power has fractions, so the width is kept as a float until drawing: a maximum of 2.5 gives
	// 30 pixels.
	float width = MIN(jorl->powerMax, (float)BAR_MAX_UNITS) * BAR_UNIT;

	width = MAX(width, 0.0f);

	drawIcon(hud.powerIcon, 42);

	drawBar(33, (int)width, fillWidth(jorl->power, jorl->powerMax, width), {64, 32, 0, 255}, {225, 112, 0, 255}, 0);

	drawText((int)(width + 40), 32, 14, TEXT_ALIGN_LEFT, colors.white, "%.1f", jorl->power);
}

static void drawOxygen(Jorl *jorl)
{
	// Oxygen is counted in frames, 60 to the second: 300 left fills 60 pixels and reads "5.0s".
	int oxygen = limit(jorl->oxygen, 0, OXYGEN_MAX);

	drawIcon(hud.oxygenIcon, 67);

	drawBar(58, OXYGEN_MAX / OXYGEN_FRAMES_PER_PIXEL, oxygen / OXYGEN_FRAMES_PER_PIXEL, {0, 32, 64, 255}, {0, 112, 225, 255}, isLowFlash(getPercent(oxygen, OXYGEN_MAX)));

	drawText(160, 57, 14, TEXT_ALIGN_LEFT, colors.white, "%.1fs", oxygen / 60.0);
}

// Draws the current frame of an item's first sprite centred on (x, y), shrunk
// to fit a 40 pixel square when it is larger.
static void drawItemPicture(Entity *item, int x, int y)
{
	SDL_Rect *src;
	double w, h, scale;

	if (item->sprite[0] == NULL)
	{
		return;
	}

	src = getCurrentFrameRect(item->sprite[0]);

	if (src == NULL)
	{
		return;
	}

	w = src->w;
	h = src->h;

	if (w > ITEM_PICTURE_SIZE || h > ITEM_PICTURE_SIZE)
	{
		// The longer side sets the scale for both, so the proportions are kept: 80 by 20 becomes
		// 40 by 10.
		scale = ITEM_PICTURE_SIZE / MAX(w, h);
		w *= scale;
		h *= scale;
	}

	blitRectScaled(atlasTexture(), x, y, (int)w, (int)h, src, 1);
}

static void drawInventoryStrip(Jorl *jorl)
{
	int x, y;

	for (int i = 0; i < MAX_INVENTORY_ITEMS; i++)
	{
		// Seven slots of 50 pixels make up the 350, so the strip sits at the right edge. Slot 8 is
		// the second slot of the second row.
		x = app.config.winWidth - 350 + (i % 7) * 50;
		y = 5 + (i / 7) * 50;

		drawRect(x, y, 45, 45, 0, 0, 0, 128);
		drawOutlineRect(x, y, 45, 45, 255, 255, 255, 255);

		if (jorl->items[i] != NULL)
		{
			drawItemPicture(jorl->items[i], x + 22, y + 22);
		}
	}
}

static void drawBossBar(void)
{
	int w = app.config.winWidth, h = app.config.winHeight;
	int left = (w - BOSS_BAR_WIDTH) / 2;
	Entity *boss = world.boss;

	// The strip is drawn even when there is no boss entity to show a bar for.
	drawRect(0, h - STRIP_HEIGHT, w, STRIP_HEIGHT, 0, 0, 0, 200);

	if (boss == NULL)
	{
		return;
	}

	drawPlainText(left + 100, h - 28, 16, TEXT_ALIGN_RIGHT, colors.white, boss->name);

	int fill = fillWidth(boss->health, boss->healthMax, BOSS_BAR_WIDTH);

	if (fill > 0)
	{
		drawRect(left + 110, h - 24, fill, 16, 255, 0, 0, 255);
	}

	drawOutlineRect(left + 110, h - 24, BOSS_BAR_WIDTH, 16, 192, 192, 192, 255);
}

static void drawMessage(void)
{
	int w = app.config.winWidth, h = app.config.winHeight;

	drawRect(0, h - STRIP_HEIGHT, w, STRIP_HEIGHT, 0, 0, 0, 200);

	drawPlainText(w / 2, h - 26, 16, TEXT_ALIGN_CENTER, hud.messageColor, hud.messageText);
}

static void drawInfoBox(void)
{
	int x = app.config.winWidth / 2;
	int h;

	// Must be set before the height is measured, so that the box fits the text as it will wrap. It
	// is reset at the end because other text drawing shares it.
	app.textWidth = INFO_WRAP_WIDTH;

	h = getWrappedTextHeight(hud.infoText, 20) + 20;

	drawRect(x - INFO_WIDTH / 2, 40, INFO_WIDTH, h, 0, 0, 0, 168);
	drawOutlineRect(x - INFO_WIDTH / 2, 40, INFO_WIDTH, h, 192, 192, 192, 255);

	drawPlainText(x, 50, 20, TEXT_ALIGN_CENTER, colors.white, hud.infoText);

	app.textWidth = 0;
}

static void drawDebugPosition(Entity *e)
{
	// The camera position turns world into screen coordinates; the numbers shown are in tiles, not
	// pixels.
	drawText((int)(e->x - camera.x + e->w / 2), (int)(e->y - camera.y - e->h), 14, TEXT_ALIGN_CENTER, colors.white, "[%.0f, %.0f]", e->x / TILE_SIZE, e->y / TILE_SIZE);
}

void drawHud(void)
{
	Jorl *jorl = getJorl();

	if (jorl != NULL)
	{
		drawHealth(jorl);

		drawPower(jorl);

		drawOxygen(jorl);

		drawText(10, 82, 16, TEXT_ALIGN_LEFT, colors.white, app.strings[STR_WEAPON], getWeaponName(jorl->weaponType));

		if (app.config.inventory)
		{
			drawInventoryStrip(jorl);
		}
	}

	// The boss bar and the message use the same strip at the bottom, so an active boss hides
	// messages. Their time still runs down in doHud.
	if (world.isBossActive)
	{
		drawBossBar();
	}
	else if (hud.messageFrames > 0)
	{
		drawMessage();
	}

	if (hud.infoFrames > 0)
	{
		drawInfoBox();
	}

	if (dev.debug && jorl != NULL)
	{
		drawDebugPosition(jorl);
	}
}

// Rows of the objectives list: they shrink once there are more than five,
// though never so far that they overlap.
static void getObjectiveRowLayout(int n, int *size, int *step)
{
	// Five rows or fewer use size 24 and step 55. Seven give extra 2, so size 20 and step 39; from
	// ten on the step stays at 15.
	int extra = MAX(n - 5, 0);

	*size = MAX(24 - 2 * extra, 12);
	*step = MAX(55 - 8 * extra, 15);
}

static void drawObjectives(void)
{
	int size, step, y = 180;
	int complete;
	SDL_Color c;

	getObjectiveRowLayout(world.numObjectives, &size, &step);

	for (Objective *o = world.objectiveHead.next; o != NULL; o = o->next)
	{
		complete = o->currentValue >= o->targetValue;

		if (complete)
		{
			c = colors.green;
		}
		else
		{
			// Among unfinished objectives, red marks the required ones and white the optional
			// ones.
			c = o->required ? colors.red : colors.white;
		}

		drawPlainText(260, y, size, TEXT_ALIGN_LEFT, c, o->description);
		// The count is capped at the target, so 5 of 3 is shown as "3 / 3".
		drawText(740, y, size, TEXT_ALIGN_LEFT, c, "%d / %d", MIN(o->currentValue, o->targetValue), o->targetValue);
		drawPlainText(1020, y, size, TEXT_ALIGN_RIGHT, c, app.strings[complete ? STR_COMPLETE : STR_INCOMPLETE]);

		y += step;
	}
}

static void drawInventoryGrid(void)
{
	Jorl *jorl = getJorl();
	Entity *item;
	int x, y;

	for (int i = 0; i < MAX_INVENTORY_ITEMS; i++)
	{
		x = 330 + (i % 7) * 90;
		y = 470 + (i / 7) * 80;

		drawRect(x, y, 60, 60, 0, 0, 0, 128);
		drawOutlineRect(x, y, 60, 60, 255, 255, 255, 255);

		// Without a hero the grid is still drawn, with all its slots empty.
		item = jorl != NULL ? jorl->items[i] : NULL;

		if (item == NULL)
		{
			continue;
		}

		drawItemPicture(item, x + 30, y + 30);

		// the inventory holds item records only
		if (((Item *)item)->value > 0)
		{
			drawText(x + 55, y, 14, TEXT_ALIGN_RIGHT, colors.white, "%d", ((Item *)item)->value);
		}
	}
}

// The dimming goes to the current target and covers the window. The panel then goes to the UI
// buffer, and the back buffer is made the target again at the end for whatever is drawn next.
void drawInventory(int showContinue)
{
	drawRect(0, 0, app.config.winWidth, app.config.winHeight, 0, 0, 0, 128);

	SDL_SetRenderTarget(app.renderer, app.uiBuffer);

	drawRect(240, 85, 800, 550, 0, 0, 0, 128);
	drawOutlineRect(240, 85, 800, 550, 255, 255, 255, 200);

	drawPlainText(640, 100, 40, TEXT_ALIGN_CENTER, colors.white, app.strings[STR_OBJECTIVES]);

	drawObjectives();

	drawInventoryGrid();

	if (showContinue)
	{
		drawPlainText(640, 640, 24, TEXT_ALIGN_CENTER, colors.white, app.strings[STR_PRESS_FIRE]);
	}

	SDL_SetRenderTarget(app.renderer, app.backBuffer);
}
