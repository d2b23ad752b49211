/*
 * Turns the finished world into a mission status, saves or rolls back the game, and leads on to
 * the ending, the hub or a summary. initPostMission makes that choice; for the summary,
 * doPostMission slides the title in and then reveals the objectives, and drawPostMission shows as
 * much as titleY and revealed allow. Both read the objectives straight from world, so it stays
 * loaded until leaveForHub destroys it.
 */
#include "common.h"

#include "game/ending.h"
#include "game/game.h"
#include "game/hub.h"
#include "game/postMission.h"
#include "game/save.h"
#include "system/atlas.h"
#include "system/draw.h"
#include "system/files.h"
#include "system/input.h"
#include "system/sound.h"
#include "system/text.h"
#include "system/textures.h"
#include "system/util.h"
#include "system/widgets.h"
#include "world/world.h"
#include "world/worldLoader.h"

#define STR_MISSION_COMPLETE 0
#define STR_INCOMPLETE 2
#define STR_COMPLETE 3
#define STR_PRESS_FIRE 4

// At 10 pixels a frame the title takes 67 frames from 720 to 50.
#define TITLE_START_Y 720
#define TITLE_END_Y 50
#define TITLE_STEP 10
#define REVEAL_STEP 0.1f
#define FIRST_LINE_Y 150
#define LINE_SPACING 55

PostMission postMission;

// A new mission is linked in through missionTail, which therefore has to point to a node even
// while the list is empty.
static GameMission *getOrAddMission(const char *id)
{
	GameMission *m;

	for (m = game.missionHead.next; m != NULL; m = m->next)
	{
		if (strcmp(m->id, id) == 0)
		{
			return m;
		}
	}

	m = (GameMission *)calloc(1, sizeof(GameMission));

	if (m == NULL)
	{
		fatalCritical("Failed to allocate mission '%s'", id);
	}

	copyText(m->id, id, sizeof(m->id));
	m->status = MS_LOCKED;

	game.missionTail->next = m;
	game.missionTail = m;

	return m;
}

// An unmet required objective decides at once; anything else short of its total only lowers the
// result to partial. With a target of 5 and a total of 8, a required objective at 4 gives
// incomplete, at 5 partial and at 8 complete.
int getWorldMissionStatus(void)
{
	int status = MS_COMPLETE;

	for (Objective *o = world.objectiveHead.next; o != NULL; o = o->next)
	{
		if (o->required && o->targetValue > o->currentValue)
		{
			return MS_INCOMPLETE;
		}

		if (o->totalValue > o->currentValue)
		{
			status = MS_PARTIAL;
		}
	}

	// Left-over hearts and cells count only when the objectives are wholly done; a partial result
	// takes precedence over them.
	if (status == MS_COMPLETE)
	{
		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			if (e->type == ET_HEART || e->type == ET_CELL)
			{
				return MS_MISSING_HEART_CELL;
			}
		}
	}

	return status;
}

static void failCommit(const char *target, const char *worldTemp, const char *gameTemp)
{
	// The slot's game file is the one that was there before; the half-made
	// files are of no use to anybody.
	if (worldTemp != NULL)
	{
		deleteFile(worldTemp);
	}

	deleteFile(gameTemp);

	fatalError("Failed to save file '%s'", target);
}

void saveGameAndWorld(void)
{
	char gameTemp[MAX_FILENAME_LENGTH], gameFile[MAX_FILENAME_LENGTH];
	char worldTemp[MAX_FILENAME_LENGTH], worldFile[MAX_FILENAME_LENGTH];

	copyText(gameTemp, getSaveGamePath(game.saveSlot, 1), sizeof(gameTemp));
	copyText(gameFile, getSaveGamePath(game.saveSlot, 0), sizeof(gameFile));

	saveGame(1);

	if (game.plusFlags == 0)
	{
		formatText(worldTemp, sizeof(worldTemp), "%s/%d/%s.json.tmp", app.saveDir, game.saveSlot, world.id);
		formatText(worldFile, sizeof(worldFile), "%s/%d/%s.json", app.saveDir, game.saveSlot, world.id);

		saveWorld();

		if (!renameFile(worldTemp, worldFile))
		{
			failCommit(worldFile, worldTemp, gameTemp);
		}
	}

	// The game file is replaced last, once the world is in place. By then the world's temporary
	// file has been renamed, hence the NULL.
	if (!renameFile(gameTemp, gameFile))
	{
		failCommit(gameFile, NULL, gameTemp);
	}
}

static void leaveForHub(void)
{
	destroyWorld();

	initHub();
}

static void startEnding(void)
{
	destroyWorld();

	initEnding();
}

void initPostMission(void)
{
	GameMission *m;

	startSectionTransition();

	postMission.atlasTexture = getTexture(ATLAS_TEXTURE)->texture;
	postMission.background = getAtlasImage("gfx/radar/background.png");

	m = getOrAddMission(world.id);

	postMission.status = getWorldMissionStatus();
	// Set before the commit, so the game that saveGameAndWorld writes includes the new status.
	m->status = postMission.status;

	LOG_DEBUG("Mission '%s' ended with status %d", world.id, postMission.status);

	// Out of the mission on every road: to the post-mission screen, the hub
	// or the ending (trophy alerts held back for play may show now).
	app.isInMission = 0;

	if (world.state == WS_ALLY_EXIT)
	{
		saveGameAndWorld();

		startEnding();
	}
	else if (world.state == WS_QUIT)
	{
		// Quitting keeps the progress of a return visit; otherwise the game is rolled back and the
		// world isn't written.
		if (world.isReturnVisit)
		{
			saveGameAndWorld();
		}
		else
		{
			restoreGameState();

			saveGame(0);
		}

		leaveForHub();
	}
	else
	{
		postMission.revealed = 0;
		postMission.titleY = TITLE_START_Y;
		postMission.canContinue = 0;

		playSound(SND_MISSION_COMPLETE, 0);

		app.delegate.logic = doPostMission;
		app.delegate.draw = drawPostMission;

		saveGameAndWorld();

		endSectionTransition();
	}
}

// Every objective line is on screen once the last one is reached: line n + 1
// shows from the frame in which revealed reaches n.
static int allLinesShown(void)
{
	int n = 0;

	if (postMission.titleY != TITLE_END_Y)
	{
		return 0;
	}

	for (Objective *o = world.objectiveHead.next; o != NULL; o = o->next)
	{
		n++;
	}

	// With three objectives revealed must reach 2, about 20 frames after the title arrives; with
	// none the title alone is enough.
	return n == 0 || n - 1 <= postMission.revealed;
}

void doPostMission(void)
{
	postMission.titleY = limit(postMission.titleY - TITLE_STEP, TITLE_END_Y, TITLE_START_Y);

	if (postMission.titleY == TITLE_END_Y)
	{
		postMission.revealed += REVEAL_STEP;
	}

	// canContinue is tested before it is set, so a press counts from the frame after the last line
	// is reached. The else-if chain also keeps allLinesShown from walking the objectives once
	// leaveForHub has destroyed the world.
	if (postMission.canContinue && isAcceptControl())
	{
		clearControls();

		leaveForHub();
	}
	else if (postMission.status == MS_INCOMPLETE)
	{
		leaveForHub();
	}
	else if (allLinesShown())
	{
		postMission.canContinue = 1;
	}
}

void drawPostMission(void)
{
	int y, n;
	SDL_Color c;

	blitRectScaled(postMission.atlasTexture, 0, 0, app.config.winWidth, app.config.winHeight, getAtlasRect(postMission.background), 0);

	SDL_SetRenderTarget(app.renderer, app.uiBuffer);

	drawPlainText(640, (int)postMission.titleY, 45, TEXT_ALIGN_CENTER, colors.white, app.strings[STR_MISSION_COMPLETE]);

	if (postMission.titleY == TITLE_END_Y)
	{
		y = FIRST_LINE_Y;
		n = 0;

		for (Objective *o = world.objectiveHead.next; o != NULL; o = o->next)
		{
			int met = o->currentValue >= o->targetValue;

			if (met)
			{
				c = colors.green;
			}
			else
			{
				c = o->required ? colors.red : colors.white;
			}

			drawPlainText(260, y, 24, TEXT_ALIGN_LEFT, c, o->description);
			// The count is capped at the target, so 7 out of 5 reads "5 / 5".
			drawText(740, y, 24, TEXT_ALIGN_LEFT, c, "%d / %d", MIN(o->currentValue, o->targetValue), o->targetValue);
			drawPlainText(1020, y, 24, TEXT_ALIGN_RIGHT, c, app.strings[met ? STR_COMPLETE : STR_INCOMPLETE]);

			y += LINE_SPACING;

			// With revealed at 1.5 the first line carries on, as 1 is not greater, and the second
			// ends the loop, so two lines are drawn.
			if (++n > postMission.revealed)
			{
				break;
			}
		}

		if (allLinesShown())
		{
			drawPlainText(640, 640, 24, TEXT_ALIGN_CENTER, colors.white, app.strings[STR_PRESS_FIRE]);
		}
	}

	SDL_SetRenderTarget(app.renderer, app.backBuffer);
}

// The rollback comes before the save, so the slot doesn't keep what the failed attempt gathered.
void retryMission(void)
{
	hideAllWidgets();

	restoreGameState();

	saveGame(0);

	initWorld();
}

void returnToHubFromGameOver(void)
{
	hideAllWidgets();

	restoreGameState();

	saveGame(0);

	leaveForHub();
}
