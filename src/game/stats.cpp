/*
 * Shows the statistics page by page and turns each counter into the text it is displayed as.
 * initStats must run first, as it copies the translated names and finds the pictures that drawing
 * uses. updateDerivedStats then writes accuracy and completion back into game.stats, where
 * getStatValueText reads them like other counters. While a page is open, doStats changes the page
 * number and drawStats works out from it which rows to show.
 */
#include "common.h"

#include "game/game.h"
#include "game/stats.h"
#include "system/atlas.h"
#include "system/draw.h"
#include "system/input.h"
#include "system/locale.h"
#include "system/sound.h"
#include "system/text.h"
#include "system/textures.h"
#include "system/util.h"
#include "system/widgets.h"

// The flying and swimming counters count frames, whereas the time played is already in seconds.
#define FRAMES_PER_SECOND 60

// Indexed by the STAT_ values, so the order here must match theirs. A value without a label would
// leave a NULL that initStats passes on for translation.
static const char *const statLabels[STAT_MAX] = {
	"Missions complete",
	"Keys found",
	"Power cells found",
	"Hearts found",
	"Targets defeated",
	"MIAs rescued",
	"Deaths",
	"Shots fired",
	"Shots hit",
	"Accuracy",
	"EyeDroid explosion kills",
	"Best grenade combo",
	"Time spent flying",
	"Time spent swimming",
	"Cherries picked up",
	"Batteries picked up",
	"Weapons picked up",
	"Enemies killed",
	"Missions played",
	"Percent complete",
	"Time played",
};

// pages is a float because limit, which setStatsPage uses to clamp, works on floats.
static struct
{
	int page;
	float pages;
	char statNames[STAT_MAX][MAX_DESCRIPTION_LENGTH];
	Texture *atlasTexture;
	AtlasImage *leftArrowImage;
	AtlasImage *rightArrowImage;
} stats;

void initStats(void)
{
	stats.page = 0;
	stats.pages = NUM_STATS_PAGES;

	for (int i = 0; i < STAT_MAX; i++)
	{
		// The translation is copied once, so a later change of language shows only after initStats
		// runs again.
		copyText(stats.statNames[i], getTranslatedString(statLabels[i]), sizeof(stats.statNames[i]));
	}

	stats.atlasTexture = getTexture(ATLAS_TEXTURE);
	stats.leftArrowImage = getAtlasImage("gfx/ui/left.png");
	stats.rightArrowImage = getAtlasImage("gfx/ui/right.png");
}

int getStatsPage(void)
{
	return stats.page;
}

// Clamps instead of wrapping round: with three pages, 3 becomes 2 and -1 becomes 0. turnPage
// relies on this at both ends.
void setStatsPage(int page)
{
	stats.page = (int)limit((float)page, 0, stats.pages - 1);
}

const char *getStatName(int stat)
{
	return stat >= 0 && stat < STAT_MAX ? stats.statNames[stat] : "";
}

void updateDerivedStats(void)
{
	double found, total;

	// Read as unsigned, so a counter that has run past INT_MAX counts as a large number and not as
	// a negative one.
	game.stats[STAT_SHOT_ACCURACY] = getPercent((float)(unsigned int)game.stats[STAT_SHOTS_HIT], (float)(unsigned int)game.stats[STAT_SHOTS_FIRED]);

	// Summed wide: every counter may be near the top of its range.
	found = (double)game.stats[STAT_MISSIONS_COMPLETE] + game.stats[STAT_MIAS_RESCUED] + game.stats[STAT_TARGETS_DEFEATED] + game.stats[STAT_KEYS_FOUND] +
			game.stats[STAT_HEARTS_FOUND] + game.stats[STAT_CELLS_FOUND];
	// Missions are part of this total but not of the save slot label. With 10 of 20 missions and
	// all 80 other things done, this gives 90 of 100 where the label has 80 of 80.
	total = (double)game.totalMissions + game.totalMIAs + game.totalTargets + game.totalKeys + game.totalHearts + game.totalCells;

	game.stats[STAT_PERCENT_COMPLETE] = getPercent((float)found, (float)total);
}

// A time counted in frames, as minutes and seconds within the hour (the
// flying and swimming rows leave the hours out).
static const char *frameTimeText(int frames)
{
	// Whole seconds, rounded down: 150 frames are 2 seconds. A negative count becomes 0.
	int seconds = MAX(frames, 0) / FRAMES_PER_SECOND;

	return timeToString(seconds, 0);
}

// Every call writes the same buffer, so a text must be drawn or copied before the next one is
// asked for.
const char *getStatValueText(int stat)
{
	static char buffer[MAX_NAME_LENGTH];

	switch (stat)
	{
		case STAT_SHOT_ACCURACY:
		case STAT_PERCENT_COMPLETE:
			formatText(buffer, sizeof(buffer), "%d%%", game.stats[stat]);
			break;

		case STAT_FLY_TIME:
		case STAT_SWIM_TIME:
			copyText(buffer, frameTimeText(game.stats[stat]), sizeof(buffer));
			break;

		case STAT_TIME_PLAYED:
			copyText(buffer, timeToString(game.stats[stat], 1), sizeof(buffer));
			break;

		default:
			// Only the default case needs the range check, since the cases above name valid
			// statistics.
			if (stat < 0 || stat >= STAT_MAX)
			{
				buffer[0] = '\0';
			}
			else
			{
				formatText(buffer, sizeof(buffer), "%d", game.stats[stat]);
			}
			break;
	}

	return buffer;
}

// Takes the bound control or the plain arrow key. Both are cleared afterwards, so one press
// doesn't turn a page every frame and isn't left for doWidgets.
static void turnPage(int control, SDL_Scancode key, int dir)
{
	if (isControl(control) || app.keyboard[key])
	{
		playSound(SND_MENU_CLICK, 0);

		setStatsPage(stats.page + dir);

		app.keyboard[key] = 0;
		clearControl(control);
	}
}

void doStats(void)
{
	turnPage(CONTROL_LEFT, SDL_SCANCODE_LEFT, -1);
	turnPage(CONTROL_RIGHT, SDL_SCANCODE_RIGHT, 1);

	doWidgets();
}

void drawStats(void)
{
	SDL_Texture *atlas = stats.atlasTexture != NULL ? stats.atlasTexture->texture : NULL;
	int y;

	// Darkens the whole window on the current target first. The panel then goes to the interface
	// buffer at fixed coordinates, and the last line switches back to the back buffer for whatever
	// is drawn next.
	drawRect(0, 0, app.config.winWidth, app.config.winHeight, 0, 0, 0, 128);

	SDL_SetRenderTarget(app.renderer, app.uiBuffer);

	drawRect(390, 110, 500, 500, 0, 0, 0, 192);
	drawOutlineRect(390, 110, 500, 500, 200, 200, 200, 255);

	drawText(640, 115, 28, TEXT_ALIGN_CENTER, colors.white, "Stats");
	drawText(640, 155, 16, TEXT_ALIGN_CENTER, colors.lightGrey, "Page %d / %d", stats.page + 1, (int)stats.pages);

	if (stats.page > 0)
	{
		blitRect(atlas, 540, 135, getAtlasRect(stats.leftArrowImage), 1);
	}

	if (stats.page < stats.pages - 1)
	{
		blitRect(atlas, 740, 135, getAtlasRect(stats.rightArrowImage), 1);
	}

	drawLine(390, 190, 890, 190, 128, 128, 128, 255);

	y = 210;

	// Seven rows to a page, 40 pixels apart, the last at 450. The time played is left out because
	// it stands below on each page, so the third page stops at index 19 and has six rows.
	for (int i = stats.page * STATS_PER_PAGE; i < (stats.page + 1) * STATS_PER_PAGE && i < STAT_TIME_PLAYED; i++)
	{
		drawPlainText(410, y, 18, TEXT_ALIGN_LEFT, colors.white, stats.statNames[i]);
		drawPlainText(870, y, 18, TEXT_ALIGN_RIGHT, colors.white, getStatValueText(i));

		y += 40;
	}

	drawPlainText(410, 515, 18, TEXT_ALIGN_LEFT, colors.white, stats.statNames[STAT_TIME_PLAYED]);
	drawPlainText(870, 515, 18, TEXT_ALIGN_RIGHT, colors.white, getStatValueText(STAT_TIME_PLAYED));

	drawWidgets();

	SDL_SetRenderTarget(app.renderer, app.backBuffer);
}
