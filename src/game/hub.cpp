/*
 * Runs the world map screen between missions. On entry it reads the mission list from a JSON file,
 * merges it with the mission statuses in the game record, works out what is open, and hands the
 * frame loop to a logic and a draw function. Those two share the global hub record: its state
 * picks the map, the menu, the statistics or the trophies, and a selected mission turns the map
 * into a panel. The map's mission nodes are rebuilt at each entry and freed before a mission or
 * the title screen starts, so pointers to them must not outlive the hub.
 */
#include "common.h"

#include <cmath>
#include <vector>

#include "game/game.h"
#include "game/hub.h"
#include "game/options.h"
#include "game/save.h"
#include "game/stats.h"
#include "game/title.h"
#include "game/trophies.h"
#include "system/atlas.h"
#include "system/draw.h"
#include "system/files.h"
#include "system/input.h"
#include "system/locale.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/text.h"
#include "system/textures.h"
#include "system/util.h"
#include "system/widgets.h"
#include "world/world.h"

// Interface strings of the hub.
#define STR_FREE_PLAY 49
#define STR_MISSING_HEART_CELL 50
#define STR_MISSIONS 51
#define STR_MIAS 52
#define STR_TARGETS 53
#define STR_KEYS 54
#define STR_HEARTS 55
#define STR_CELLS 56
#define STR_MISSION_CONFIGURATION 59

// The missions the unlock rules name.
#define FINAL_MISSION "teeka"
#define TUTORIAL_MISSION "beachApproach"

// Being a global it starts zeroed, so missionTail is NULL until clearHubMissions has pointed it at
// the head. Nothing can be appended before that.
Hub hub;

// The map regions a mission id can belong to, and the trophy of each.
static const char *const regions[][2] = {
	{"beach", "BEACH"},
	{"greenlands", "GREENLANDS"},
	{"underground", "UNDERGROUND"},
	{"outpost", "OUTPOST"},
};

#define NUM_REGIONS (int)(sizeof(regions) / sizeof(regions[0]))

// The mission-plus options in the order their bits are gathered.
static const struct
{
	// Name of a spinner in the "missionPlus" widget group; installWidgetActions and
	// startMissionPlus both look it up.
	const char *widget;
	int flag;
} plusOptions[] = {
	{"noDoors", PLUS_NO_DOORS},
	{"randomEnemies", PLUS_RANDOM_ENEMIES},
	{"tougherEnemies", PLUS_TOUGHER_ENEMIES},
	{"defeatAllEnemies", PLUS_DEFEAT_ALL_ENEMIES},
	{"mirrorWorld", PLUS_MIRROR_WORLD},
};

// Marks the key as released so that one press acts once. Without it, the press that closes the
// menu would still be set in the next frame, and doMap would open the menu again.
static void clearEscape(void)
{
	app.keyboard[SDL_SCANCODE_ESCAPE] = 0;
}

static int windowWidth(void)
{
	return app.config.winWidth;
}

static int windowHeight(void)
{
	return app.config.winHeight;
}

// Scales a map position to the window: x 400 of 800 lands on pixel 640 in a window 1280 wide.
// Drawing and hit testing both use this, so a blip is clicked where it is seen.
static int blipX(const HubMission *m)
{
	return (int)(m->x * windowWidth() / (double)HUB_MAP_WIDTH);
}

static int blipY(const HubMission *m)
{
	return (int)(m->y * windowHeight() / (double)HUB_MAP_HEIGHT);
}

// Locked and completed missions have no blip and can't be chosen. Drawing and hit testing must
// agree on this, so both ask here.
static int isShownStatus(int status)
{
	return status == MS_INCOMPLETE || status == MS_PARTIAL || status == MS_MISSING_HEART_CELL;
}

// Searches the game's saved list, not the hub's. The head is only an anchor, so the walk starts at
// its next node. Gives NULL for a mission that has never been unlocked.
static GameMission *findGameMission(const char *id)
{
	for (GameMission *m = game.missionHead.next; m != NULL; m = m->next)
	{
		if (strcmp(m->id, id) == 0)
		{
			return m;
		}
	}

	return NULL;
}

int isValidMissionId(const char *id)
{
	size_t len = strlen(id);

	// The length must leave room for the terminator in an id array of MAX_NAME_LENGTH.
	if (len == 0 || len >= MAX_NAME_LENGTH)
	{
		return 0;
	}

	for (const char *c = id; *c != '\0'; c++)
	{
		// The cast matters: isalnum is undefined for negative values, which a plain char can hold
		// for bytes above 127.
		if (!isalnum((unsigned char)*c) && *c != '_' && *c != '-')
		{
			return 0;
		}
	}

	return 1;
}

// Also prepares the list for use: it points the tail at the head, which loadHubMissions needs
// before it appends. Calling it on an empty list is harmless.
void clearHubMissions(void)
{
	HubMission *m;

	while (hub.missionHead.next != NULL)
	{
		m = hub.missionHead.next;
		hub.missionHead.next = m->next;
		free(m);
	}

	hub.missionTail = &hub.missionHead;
	// The selection points into the list just freed, so it has to go as well.
	hub.selectedMission = NULL;
}

// Adds an unknown mission as incomplete, and opens a known one only if it is locked or free play
// is on. Outside free play a partial, missing-heart-cell or complete status is left alone, so
// calling this at every hub entry doesn't undo progress. It changes the game record only; the
// hub's own copy of the status is refreshed by the caller.
void unlockMission(const char *id)
{
	GameMission *m = findGameMission(id);

	if (m == NULL)
	{
		m = (GameMission *)calloc(1, sizeof(GameMission));

		if (m == NULL)
		{
			fatalCritical("Failed to allocate mission '%s'", id);
		}

		copyText(m->id, id, sizeof(m->id));
		m->status = MS_INCOMPLETE;

		// calloc left next as NULL, so the new node ends the list. game.missionTail must already
		// point at the head or the last node.
		game.missionTail->next = m;
		game.missionTail = m;

		LOG_DEBUG("Unlocked mission %s", id);
	}
	else if (game.isComplete)
	{
		// Free play: everything but the tutorial and the final mission can be
		// played again.
		if (strcmp(id, FINAL_MISSION) == 0 || strcmp(id, TUTORIAL_MISSION) == 0)
		{
			// A complete mission has no blip, which keeps these two off the map in free play.
			m->status = MS_COMPLETE;
		}
		else
		{
			m->status = MS_INCOMPLETE;
		}

		LOG_DEBUG("Unlocked mission %s", id);
	}
	else if (m->status == MS_LOCKED)
	{
		m->status = MS_INCOMPLETE;

		LOG_DEBUG("Unlocked mission %s", id);
	}
}

// Reading the mission list. A damaged file ends the program naming the fault
// (the save slot is already written by then, so nothing is lost).

[[noreturn]] static void badMissionsFile(int index, const char *fault, const char *detail)
{
	// A negative index means that the fault is in the file as a whole, not in one mission.
	if (index < 0)
	{
		fatalError("Damaged hub missions file '%s': %s%s", HUB_MISSIONS_FILE, fault, detail);
	}

	fatalError("Damaged hub missions file '%s': mission %d: %s%s", HUB_MISSIONS_FILE, index, fault, detail);
}

// Returns the text held inside the JSON tree. It is valid only until cJSON_Delete, so callers copy
// it. A missing key and a value of another type both end the program, so the result is never NULL.
static const char *requireString(cJSON *node, const char *key, int index)
{
	cJSON *item = cJSON_GetObjectItem(node, key);

	if (!cJSON_IsString(item))
	{
		badMissionsFile(index, key, item == NULL ? " is missing" : " is not a text");
	}

	return item->valuestring;
}

static int requireCoordinate(cJSON *node, const char *key, int index, int max)
{
	cJSON *item = cJSON_GetObjectItem(node, key);

	if (!cJSON_IsNumber(item))
	{
		badMissionsFile(index, key, item == NULL ? " is missing" : " is not a number");
	}

	// Both ends are allowed, so 0 and 800 are valid for x. The test is written as a negation so
	// that a value which compares false with everything is rejected too.
	if (!(item->valuedouble >= 0 && item->valuedouble <= max))
	{
		badMissionsFile(index, key, max == HUB_MAP_WIDTH ? " is off the map (0 to 800)" : " is off the map (0 to 600)");
	}

	// Fractions are cut off: 399.9 becomes 399.
	return (int)item->valuedouble;
}

// Checks and copies the whole file into a vector first, and only then builds the linked list in
// file order. The list must have been reset by clearHubMissions beforehand. An empty "missions"
// array is accepted and leaves the list empty.
static void loadHubMissions(void)
{
	std::vector<HubMission> missions;
	cJSON *root, *list, *node;
	HubMission m;
	const char *id, *requiresId;
	char *text;
	int index;

	text = readFile(HUB_MISSIONS_FILE);

	if (text == NULL)
	{
		fatalError("Can't read '%s'", HUB_MISSIONS_FILE);
	}

	root = cJSON_Parse(text);
	// The parsed tree keeps its own copies of the strings, so the file text can go at once.
	free(text);

	if (!cJSON_IsObject(root))
	{
		cJSON_Delete(root);
		// The messages here are literals, so the tree can be deleted first. The faults inside the
		// loop may quote an id that still lives in the tree, so there it is kept.
		badMissionsFile(-1, "not a JSON object", "");
	}

	list = cJSON_GetObjectItem(root, "missions");

	if (!cJSON_IsArray(list))
	{
		cJSON_Delete(root);
		badMissionsFile(-1, "\"missions\" is not an array", "");
	}

	index = 0;

	cJSON_ArrayForEach(node, list)
	{
		// The same record is reused for each entry; clearing it leaves status at 0, which is
		// MS_LOCKED, and next at NULL.
		memset(&m, 0, sizeof(HubMission));

		if (!cJSON_IsObject(node))
		{
			badMissionsFile(index, "not an object", "");
		}

		id = requireString(node, "id", index);
		requiresId = requireString(node, "requires", index);

		if (!isValidMissionId(id))
		{
			badMissionsFile(index, "\"id\" is not a plain mission id: ", id);
		}

		// An empty "requires" is valid and means that the mission is open from the start.
		if (requiresId[0] != '\0' && !isValidMissionId(requiresId))
		{
			badMissionsFile(index, "\"requires\" is not a plain mission id: ", requiresId);
		}

		copyText(m.id, id, sizeof(m.id));
		copyText(m.requiresId, requiresId, sizeof(m.requiresId));
		copyText(m.name, requireString(node, "name", index), sizeof(m.name));
		copyText(m.description, getTranslatedString(requireString(node, "description", index)), sizeof(m.description));
		m.x = requireCoordinate(node, "x", index, HUB_MAP_WIDTH);
		m.y = requireCoordinate(node, "y", index, HUB_MAP_HEIGHT);

		missions.push_back(m);

		index++;
	}

	// Everything needed has been copied into the vector, so no pointer into the tree is used after
	// this.
	cJSON_Delete(root);

	for (const HubMission &src : missions)
	{
		HubMission *dest = (HubMission *)calloc(1, sizeof(HubMission));

		if (dest == NULL)
		{
			fatalCritical("Failed to allocate hub mission '%s'", src.id);
		}

		*dest = src;
		dest->next = NULL;

		hub.missionTail->next = dest;
		hub.missionTail = dest;
	}
}

// Widget actions.

static void startMission(void)
{
	char id[MAX_NAME_LENGTH];

	if (hub.selectedMission == NULL)
	{
		return;
	}

	copyText(id, hub.selectedMission->id, sizeof(id));

	hideAllWidgets();

	// The world id is set before saving, so the game record already names the chosen mission when
	// saveGame runs.
	copyText(game.worldId, id, sizeof(game.worldId));

	saveGame(0);

	stopMusic();

	// Frees the node that selectedMission points to. The id had to be copied before this.
	clearHubMissions();

	hub.state = HS_MAP;
	hub.showMissionPlus = 0;

	initWorld();
}

static void startHubMission(void)
{
	// In free play the button only swaps the mission panel for the configuration panel. The
	// selection stays, so doMap keeps sending input to doPanel, and startMissionPlus does the
	// actual start.
	if (game.isComplete)
	{
		hideAllWidgets();
		showWidgetGroup("missionPlus");
		hub.showMissionPlus = 1;
		return;
	}

	// Outside free play a mission is never played with mission-plus options.
	game.plusFlags = 0;

	startMission();
}

static void startMissionPlus(void)
{
	// The flags are rebuilt from zero so that options of an earlier mission don't linger. With
	// only the noDoors and mirrorWorld spinners on, the result is PLUS_NO_DOORS |
	// PLUS_MIRROR_WORLD.
	game.plusFlags = 0;

	for (const auto &option : plusOptions)
	{
		if (getWidget(option.widget, "missionPlus")->value != 0)
		{
			game.plusFlags |= option.flag;
		}
	}

	startMission();
}

// Serves the cancel button of both panels, so it also drops the mission-plus flag; otherwise the
// next mission chosen would open with the wrong panel drawn.
static void cancelMissionSelect(void)
{
	hideAllWidgets();
	hub.state = HS_MAP;
	hub.selectedMission = NULL;
	hub.showMissionPlus = 0;
	clearEscape();
}

static void showHubOptions(void)
{
	initOptions(returnFromHubOptions);
}

void returnFromHubOptions(void)
{
	// The options screen has its own frame functions, so both delegates must be set back to the
	// hub's.
	app.delegate.logic = doHub;
	app.delegate.draw = drawHub;
	showWidgetGroup("hub");
	clearEscape();
	hub.state = HS_MENU;
}

static void showHubStats(void)
{
	hub.state = HS_STATS;
	// Derived figures are brought up to date before the panel is first drawn.
	updateDerivedStats();
	showWidgetGroup("stats");
}

static void showHubTrophies(void)
{
	hub.state = HS_TROPHIES;
	showWidgetGroup("trophies");
}

static void showHubMenu(void)
{
	showWidgetGroup("hub");
	clearEscape();
	hub.state = HS_MENU;
}

static void quitToTitle(void)
{
	stopMusic();
	clearHubMissions();
	hideAllWidgets();
	initTitle();
}

// Widgets are found by name and group: "startMission" and "cancel" exist in two groups, and the
// two start buttons have different actions.
static void installWidgetActions(void)
{
	getWidget("startMission", "mission")->action = startHubMission;
	getWidget("cancel", "mission")->action = cancelMissionSelect;
	getWidget("startMission", "missionPlus")->action = startMissionPlus;
	getWidget("cancel", "missionPlus")->action = cancelMissionSelect;
	getWidget("options", "hub")->action = showHubOptions;
	getWidget("stats", "hub")->action = showHubStats;
	getWidget("trophies", "hub")->action = showHubTrophies;
	getWidget("quit", "hub")->action = quitToTitle;
	getWidget("ok", "stats")->action = showHubMenu;
	getWidget("ok", "trophies")->action = showHubMenu;

	// The option spinners are only read; looking them up here finds a
	// missing one at once.
	for (const auto &option : plusOptions)
	{
		getWidget(option.widget, "missionPlus");
	}
}

// Entering the hub.

static void warpMouseToCursor(void)
{
	if (app.window != NULL)
	{
		SDL_WarpMouseInWindow(app.window, (int)hub.cursorX, (int)hub.cursorY);
	}
}

// Matches the region name anywhere in the id, with case, and takes the first hit in table order.
// "beachApproach" gives 0 and "teeka" gives -1, no region.
static int regionOf(const char *id)
{
	for (int i = 0; i < NUM_REGIONS; i++)
	{
		if (strstr(id, regions[i][0]) != NULL)
		{
			return i;
		}
	}

	return -1;
}

// Opens what each mission's requirement allows, then copies the resulting status into the map's
// node. Adds to totalMissions and availableMissions, so initHub must zero both first.
static void unlockHubMissions(void)
{
	int status;

	for (HubMission *m = hub.missionHead.next; m != NULL; m = m->next)
	{
		if (m->requiresId[0] == '\0')
		{
			unlockMission(m->id);
		}
		else
		{
			status = getMissionStatus(m->requiresId);

			// A partly finished requirement is enough, but MS_MISSING_HEART_CELL is not. A mission
			// opened in this pass becomes incomplete at most, so it can't open those that depend
			// on it in the same pass.
			if (status == MS_PARTIAL || status == MS_COMPLETE || dev.allLevels || game.isComplete)
			{
				unlockMission(m->id);
			}
		}

		m->status = getMissionStatus(m->id);

		if (game.isComplete)
		{
			copyText(m->description, app.strings[STR_FREE_PLAY], sizeof(m->description));
		}
		else if (m->status == MS_MISSING_HEART_CELL)
		{
			copyText(m->description, app.strings[STR_MISSING_HEART_CELL], sizeof(m->description));
		}

		game.totalMissions++;

		if (m->status != MS_LOCKED)
		{
			hub.availableMissions++;
		}
	}
}

// Overrides the general unlocking for the final mission, so it must run after unlockHubMissions:
// the mission appears only when every other one in the list is complete.
static void applyFinalMissionRule(void)
{
	HubMission *finalMission = NULL;
	int othersComplete = 1;

	if (game.isComplete)
	{
		return;
	}

	for (HubMission *m = hub.missionHead.next; m != NULL; m = m->next)
	{
		if (strcmp(m->id, FINAL_MISSION) == 0)
		{
			finalMission = m;
		}
		else if (m->status != MS_COMPLETE)
		{
			othersComplete = 0;
		}
	}

	if (finalMission == NULL)
	{
		return;
	}

	if (othersComplete)
	{
		unlockMission(FINAL_MISSION);
		finalMission->status = MS_INCOMPLETE;
	}
	else
	{
		// Hides only the map's copy; the game record keeps its status.
		finalMission->status = MS_LOCKED;
	}
}

// Relies on the statuses and counters filled in by the earlier steps of initHub.
static void awardRegionTrophies(void)
{
	int complete[NUM_REGIONS];
	int awarded = 0;
	int region;

	for (int i = 0; i < NUM_REGIONS; i++)
	{
		complete[i] = 1;
	}

	for (HubMission *m = hub.missionHead.next; m != NULL; m = m->next)
	{
		region = regionOf(m->id);

		// Missions outside the regions, such as the final one, don't hold back a region trophy.
		if (region >= 0 && m->status != MS_COMPLETE)
		{
			complete[region] = 0;
		}
	}

	for (int i = 0; i < NUM_REGIONS; i++)
	{
		if (complete[i])
		{
			awardTrophy(regions[i][1]);
			awarded = 1;
		}
	}

	if (game.stats[STAT_MISSIONS_COMPLETE] == 2)
	{
		awardTrophy("CLEAN");
		awarded = 1;
	}

	// True when exactly one mission of the list is left, for example 19 complete out of 20.
	if (game.totalMissions - game.stats[STAT_MISSIONS_COMPLETE] == 1)
	{
		awardTrophy("FULLY_CLEAN");
		awarded = 1;
	}

	// Saves once after all the awards rather than after each.
	if (awarded)
	{
		saveGame(0);
	}
}

// The order of the steps matters: the list is cleared before it is loaded, counters are zeroed
// before they are added to, and completion is worked out before the unlocking that depends on it.
// The frame loop is taken over only once all of this is ready.
void initHub(void)
{
	startSectionTransition();

	clearHubMissions();

	// The record outlives a visit, so sprites of keys stashed last time are dropped before the
	// filled slots are looked up.
	for (int i = 0; i < NUM_STASH_SLOTS; i++)
	{
		hub.keySprites[i] = NULL;
	}

	loadMusic(HUB_MUSIC);

	hub.atlasTexture = getTexture(ATLAS_TEXTURE);
	hub.worldMap = getAtlasImage("gfx/hub/worldMap.jpg");
	hub.alertImage = getAtlasImage("gfx/hub/alert.png");
	hub.cloudsTexture = getTexture("gfx/hub/clouds.png");
	hub.cursorSprite = getSprite("Cursor");

	for (int i = 0; i < NUM_STASH_SLOTS; i++)
	{
		if (game.keys[i].num > 0)
		{
			hub.keySprites[i] = getSprite(game.keys[i].type);
		}
	}

	hub.cursorX = windowWidth() / 2;
	hub.cursorY = windowHeight() / 2;

	installWidgetActions();

	loadHubMissions();

	if (dev.allLevels)
	{
		for (HubMission *m = hub.missionHead.next; m != NULL; m = m->next)
		{
			unlockMission(m->id);
		}
	}

	hub.blipAngle = 0;
	hub.blipSize = 64;
	game.totalMissions = 0;
	hub.availableMissions = 0;
	game.stats[STAT_MISSIONS_COMPLETE] = 0;
	hub.showMissionPlus = 0;
	hub.state = HS_MAP;
	warpMouseToCursor();
	// Free play is not taken from the old value but derived again from the status of the final
	// mission.
	game.isComplete = 0;

	// Must come before unlockHubMissions, which in free play sets completed missions back to
	// incomplete and would spoil the count.
	for (GameMission *m = game.missionHead.next; m != NULL; m = m->next)
	{
		if (m->status == MS_COMPLETE)
		{
			incrementStat(STAT_MISSIONS_COMPLETE);

			if (strcmp(m->id, FINAL_MISSION) == 0)
			{
				game.isComplete = 1;
			}
		}
	}

	unlockHubMissions();

	applyFinalMissionRule();

	awardRegionTrophies();

	// A difference of two random values can have either sign, so the clouds may drift in any
	// direction.
	hub.cloudDx = randF() - randF();
	hub.cloudDy = randF() - randF();

	hideAllWidgets();

	app.delegate.logic = doHub;
	app.delegate.draw = drawHub;

	app.isInMission = 0;

	playMusic(1);

	endSectionTransition();
}

// Each frame.

static void moveCursor(void)
{
	int moved = 0;

	// The mouse is followed only in frames in which it moved; a resting mouse would otherwise pull
	// the cursor back from where the keys or stick had taken it.
	if (app.mouse.dx != 0 || app.mouse.dy != 0)
	{
		hub.cursorX = app.mouse.x;
		hub.cursorY = app.mouse.y;
	}

	// A control and its arrow key held together still move the cursor one step. Opposite
	// directions cancel out, and a diagonal moves the full 8 pixels on both axes.
	if (isControl(CONTROL_UP) || app.keyboard[SDL_SCANCODE_UP])
	{
		hub.cursorY -= HUB_CURSOR_SPEED;
		moved = 1;
	}

	if (isControl(CONTROL_DOWN) || app.keyboard[SDL_SCANCODE_DOWN])
	{
		hub.cursorY += HUB_CURSOR_SPEED;
		moved = 1;
	}

	if (isControl(CONTROL_LEFT) || app.keyboard[SDL_SCANCODE_LEFT])
	{
		hub.cursorX -= HUB_CURSOR_SPEED;
		moved = 1;
	}

	if (isControl(CONTROL_RIGHT) || app.keyboard[SDL_SCANCODE_RIGHT])
	{
		hub.cursorX += HUB_CURSOR_SPEED;
		moved = 1;
	}

	// The keys and the stick can't push the cursor out of the window.
	hub.cursorX = limit(hub.cursorX, 0, windowWidth() - 1);
	hub.cursorY = limit(hub.cursorY, 0, windowHeight() - 1);

	if (moved)
	{
		// Takes the real pointer along, so that the next mouse movement continues from the cursor
		// instead of jumping. It comes after the limits, so the pointer stays in the window too.
		warpMouseToCursor();
	}
}

static int isFireHeld(void)
{
	return isControl(CONTROL_FIRE) || app.mouse.button[SDL_BUTTON_LEFT];
}

static void clearFire(void)
{
	app.mouse.button[SDL_BUTTON_LEFT] = 0;
	clearControl(CONTROL_FIRE);
}

static void doPanel(void)
{
	// Widgets are placed in UI buffer coordinates, so the offset of that buffer is taken off the
	// window position.
	Widget *w = selectWidgetAt((int)hub.cursorX - app.uiOffset.x, (int)hub.cursorY - app.uiOffset.y);

	if (w != NULL && isFireHeld())
	{
		// Released before the action runs. A button that opens the second panel would otherwise
		// see the same press again in the next frame and might trigger whatever lies under the
		// cursor there.
		clearFire();

		// A disabled widget can be pointed at, but it does nothing.
		if (!w->disabled)
		{
			if (w->type == WT_BUTTON)
			{
				if (w->action != NULL)
				{
					w->action();
				}

				// The action may have left the hub (a mission started).
				if (app.delegate.logic != doHub)
				{
					return;
				}
			}
			else if (w->type == WT_SPINNER)
			{
				// The spinners here are on/off switches: 0 becomes 1, and any other value becomes
				// 0.
				w->value = w->value == 0 ? 1 : 0;
			}
		}
	}

	if (app.keyboard[SDL_SCANCODE_ESCAPE])
	{
		hideAllWidgets();
		hub.state = HS_MAP;
		hub.selectedMission = NULL;
		hub.showMissionPlus = 0;
		clearEscape();
	}
}

// Returns the nearest shown blip, or NULL. Starting at the reach makes it the outer limit: blips
// 20 and 12 pixels away bring best from 32 to 20 to 12, while one exactly 32 away is not taken. On
// a tie the earlier mission wins.
static HubMission *getMissionAtCursor(void)
{
	HubMission *nearest = NULL;
	int best = HUB_BLIP_REACH;
	int distance;

	for (HubMission *m = hub.missionHead.next; m != NULL; m = m->next)
	{
		if (!isShownStatus(m->status))
		{
			continue;
		}

		distance = getDistance(blipX(m), blipY(m), (int)hub.cursorX, (int)hub.cursorY);

		if (distance < best)
		{
			best = distance;
			nearest = m;
		}
	}

	return nearest;
}

static void doMap(void)
{
	HubMission *m;

	moveCursor();

	// While a panel is open it takes all input, so the Escape and fire checks below apply to the
	// bare map only.
	if (hub.selectedMission != NULL)
	{
		doPanel();
		return;
	}

	if (app.keyboard[SDL_SCANCODE_ESCAPE])
	{
		playSound(SND_MENU_BACK, 0);
		showWidgetGroup("hub");
		hub.state = HS_MENU;
		clearEscape();
	}
	else if (isFireHeld())
	{
		m = getMissionAtCursor();

		if (m != NULL)
		{
			hub.selectedMission = m;
			// Keeps the click that chose the blip from also pressing a button of the panel in the
			// next frame.
			clearFire();
			showWidgetGroup("mission");
		}
	}
}

void doHub(void)
{
	hub.blipAngle += 0.1f;
	// The blips pulse between 48 and 80 pixels; at 0.1 radians a frame a full cycle takes about 63
	// frames.
	hub.blipSize = sinf(hub.blipAngle) * 16 + 64;

	scrollBackground(hub.cloudDx, hub.cloudDy);

	animateSprites();

	switch (hub.state)
	{
		case HS_MENU:
			doWidgets();

			if (app.keyboard[SDL_SCANCODE_ESCAPE])
			{
				playSound(SND_MENU_BACK, 0);
				hideAllWidgets();
				hub.state = HS_MAP;
				clearEscape();
			}
			break;

		case HS_STATS:
		case HS_TROPHIES:
			if (hub.state == HS_STATS)
			{
				doStats();
			}
			else
			{
				doTrophies();
			}

			if (app.keyboard[SDL_SCANCODE_ESCAPE])
			{
				playSound(SND_MENU_BACK, 0);
				showHubMenu();
			}
			break;

		// The map state, with or without an open panel.
		default:
			doMap();
			break;
	}
}

// Drawing.

static SDL_Texture *atlas(void)
{
	return hub.atlasTexture != NULL ? hub.atlasTexture->texture : NULL;
}

static void drawCursor(int x, int y)
{
	blitRect(atlas(), x, y, getCurrentFrameRect(hub.cursorSprite), 1);
}

// The tint is set on the whole atlas texture, which other images share, so it goes back to white
// after each blip. Red marks an incomplete mission, yellow one that is partial or lacks a heart or
// cell.
static void drawBlips(void)
{
	SDL_Texture *texture = atlas();
	int size = (int)hub.blipSize;
	int x, y;

	for (HubMission *m = hub.missionHead.next; m != NULL; m = m->next)
	{
		if (!isShownStatus(m->status))
		{
			continue;
		}

		if (texture != NULL)
		{
			if (m->status == MS_INCOMPLETE)
			{
				SDL_SetTextureColorMod(texture, 255, 0, 0);
			}
			else
			{
				SDL_SetTextureColorMod(texture, 255, 255, 0);
			}
		}

		x = blipX(m);
		y = blipY(m);

		blitRectScaled(texture, x, y, size, size, getAtlasRect(hub.alertImage), 1);

		if (texture != NULL)
		{
			SDL_SetTextureColorMod(texture, 255, 255, 255);
		}

		drawPlainText(x, (int)(m->y * windowHeight() / (double)HUB_MAP_HEIGHT - 32), 18, TEXT_ALIGN_CENTER, colors.white, m->name);
	}
}

// The interface strings are used as formats here, each given two integers: the count reached and
// the total. A translation has to keep placeholders that match. In a window 1280 wide the four
// middle columns are centred on 256, 512, 768 and 1024.
static void drawCounters(void)
{
	int w = windowWidth();
	int f = w / 5;

	drawRect(0, 0, w, 32, 0, 0, 0, 192);

	drawText(10, 5, 18, TEXT_ALIGN_LEFT, colors.white, app.strings[STR_MISSIONS], game.stats[STAT_MISSIONS_COMPLETE], hub.availableMissions);
	drawText(f, 5, 18, TEXT_ALIGN_CENTER, colors.white, app.strings[STR_MIAS], game.stats[STAT_MIAS_RESCUED], game.totalMIAs);
	drawText(f * 2, 5, 18, TEXT_ALIGN_CENTER, colors.white, app.strings[STR_TARGETS], game.stats[STAT_TARGETS_DEFEATED], game.totalTargets);
	drawText(f * 3, 5, 18, TEXT_ALIGN_CENTER, colors.white, app.strings[STR_KEYS], game.stats[STAT_KEYS_FOUND], game.totalKeys);
	drawText(f * 4, 5, 18, TEXT_ALIGN_CENTER, colors.white, app.strings[STR_HEARTS], game.stats[STAT_HEARTS_FOUND], game.totalHearts);
	drawText(w - 10, 5, 18, TEXT_ALIGN_RIGHT, colors.white, app.strings[STR_CELLS], game.stats[STAT_CELLS_FOUND], game.totalCells);
}

static void drawStash(void)
{
	int x;

	drawText(640, 410, 24, TEXT_ALIGN_CENTER, colors.white, "Keys");

	for (int i = 0; i < NUM_STASH_SLOTS; i++)
	{
		// Slot 0 starts at 270 and slot 7 at 935, ending at 1000, inside the panel's 240 to 1040.
		x = 270 + 95 * i;

		drawRect(x, 474, 65, 65, 0, 0, 0, 128);
		drawOutlineRect(x, 474, 65, 65, 255, 255, 255, 255);

		if (game.keys[i].num > 0 && hub.keySprites[i] != NULL)
		{
			blitRect(atlas(), x + 32, 513, getCurrentFrameRect(hub.keySprites[i]), 1);

			drawText(x + 60, 474, 18, TEXT_ALIGN_RIGHT, colors.white, "%d", game.keys[i].num);
		}
	}
}

// Needs a selected mission; drawHub calls it only when there is one. The dimming covers the window
// and goes to the current target, while the panel uses fixed positions in the UI buffer.
static void drawPanel(void)
{
	HubMission *m = hub.selectedMission;

	drawRect(0, 0, windowWidth(), windowHeight(), 0, 0, 0, 128);

	SDL_SetRenderTarget(app.renderer, app.uiBuffer);

	drawRect(240, 85, 800, 550, 0, 0, 0, 192);
	drawOutlineRect(240, 85, 800, 550, 255, 255, 255, 255);

	drawPlainText(640, 110, 32, TEXT_ALIGN_CENTER, colors.white, m->name);

	if (hub.showMissionPlus)
	{
		drawText(640, 160, 24, TEXT_ALIGN_CENTER, colors.white, "%s", app.strings[STR_MISSION_CONFIGURATION]);
	}
	else
	{
		app.textWidth = 775;
		drawPlainText(255, 185, 22, TEXT_ALIGN_LEFT, colors.white, m->description);
		// The wrap width is shared by all text drawing, so it is reset before the stash and the
		// widgets are drawn.
		app.textWidth = 0;

		drawStash();
	}

	drawWidgets();

	// Uses the same offset as the hit test in doPanel, so the cursor shown over the panel matches
	// what a click hits. It is drawn again below at its window position in the back buffer.
	drawCursor((int)hub.cursorX - app.uiOffset.x, (int)hub.cursorY - app.uiOffset.y);

	SDL_SetRenderTarget(app.renderer, app.backBuffer);

	drawCursor((int)hub.cursorX, (int)hub.cursorY);
}

static void drawMenu(void)
{
	drawRect(0, 0, windowWidth(), windowHeight(), 0, 0, 0, 128);

	SDL_SetRenderTarget(app.renderer, app.uiBuffer);

	drawWidgetFrame();
	drawWidgets();

	// Later drawing expects the back buffer as the target.
	SDL_SetRenderTarget(app.renderer, app.backBuffer);
}

// Draws from back to front: map, clouds, blips, counters, then whatever the state lays on top.
void drawHub(void)
{
	blitRectScaled(atlas(), 0, 0, windowWidth(), windowHeight(), getAtlasRect(hub.worldMap), 0);

	if (hub.cloudsTexture != NULL)
	{
		drawBackground(hub.cloudsTexture->texture);
	}

	drawBlips();

	drawCounters();

	switch (hub.state)
	{
		case HS_MAP:
			if (hub.selectedMission == NULL)
			{
				drawCursor((int)hub.cursorX, (int)hub.cursorY);
			}
			else
			{
				drawPanel();
			}
			break;

		case HS_MENU:
			drawMenu();
			break;

		case HS_STATS:
			drawStats();
			break;

		case HS_TROPHIES:
			drawTrophies();
			break;

		default:
			break;
	}
}
