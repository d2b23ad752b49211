/*
 * Carries one world from loading to hand-over. initWorld replaces the old record, sets up the
 * subsystems and makes doWorld and drawWorld the frame delegates. From then on world.state picks
 * one handler a frame for logic and a matching picture, and within WS_PLAYING the separate
 * pauseState decides whether the world moves or a menu does. States in which the world moves share
 * doWorldCommon, so entities, spawns and particles advance alike in them. The ending states count
 * a timer down and pass on through endMission.
 */
#include "common.h"

#include "entities/hero/jorl.h"
#include "entities/items/item.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/save.h"
#include "game/stats.h"
#include "game/hub.h"
#include "game/options.h"
#include "game/postMission.h"
#include "game/radar.h"
#include "game/title.h"
#include "game/trophies.h"
#include "system/atlas.h"
#include "system/draw.h"
#include "system/input.h"
#include "system/locale.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/text.h"
#include "system/textures.h"
#include "system/util.h"
#include "system/widgets.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/objectives.h"
#include "world/particles.h"
#include "world/quadtree.h"
#include "world/spawner.h"
#include "world/world.h"
#include "world/worldLoader.h"

// doWorld holds its logic while the count is above one, so 30 gives 29 held frames and the
// thirtieth call runs the state again.
#define FREEZE_FRAMES 30
#define INTRO_TARGET_TIME 299
#define INTRO_CAMERA_STEP 5
#define MISSION_COMPLETE_TIME 180
#define HERO_LEAVES_TIME 90
#define QUIT_TIME 91
#define OBSERVATION_QUEUE_TIME 90
#define OBSERVATION_START 60
#define OBSERVATION_MIN_STEP 3
#define OBSERVATION_MAX_STEP 50
#define GAME_OVER_STOP_MUSIC -60
#define GAME_OVER_PICTURE -120
#define GAME_OVER_MENU -180
#define GAME_OVER_END -300

World world;
int pauseState;

static SDL_Texture *backgroundTexture;
static SDL_Texture *atlasTexture;
static AtlasImage *missionFailedImage;

// The scroll position of an observation, kept apart from the camera because clipCamera may move
// the camera but must not move this.
static float observationX, observationY;
static int observationIndex;

// Set once the end of a mission has handed over, so it happens once.
static int missionEnded;

static void doWorldCommon(void);

void clearWorldRecord(void)
{
	memset(&world, 0, sizeof(World));

	// An empty list has its tail at its own head. The memset leaves the tails null, so they have
	// to be set after it.
	world.entityTail = &world.entityHead;
	world.particleTail = &world.particleHead;
	world.objectiveTail = &world.objectiveHead;
	world.triggerTail = &world.triggerHead;
}

void destroyWorld(void)
{
	for (int i = 0; i < world.numEntityTypes; i++)
	{
		free(world.entityTypes[i]);
	}

	free(world.entityTypes);

	world.entityTypes = NULL;
	world.numEntityTypes = 0;

	destroyTriggers();

	destroyObjectives();

	// A record that is still all zero, as the global is at program start, has a null tail.
	// Pointing it at the head makes that an empty list.
	if (world.entityTail == NULL)
	{
		world.entityTail = &world.entityHead;
	}

	destroyEntities();

	destroyParticles();

	if (world.quadtree.ents != NULL)
	{
		destroyQuadtree(&world.quadtree);
		memset(&world.quadtree, 0, sizeof(Quadtree));
	}
}

// Walks the list and takes each living target with a chance of one in four, so early entries are
// favoured. With two targets the odds are 1/4 and 3/16, and the remaining 9/16 fall to the hero.
// The result is null when there is no hero to fall back on.
Entity *getRandomMissionTarget(void)
{
	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (e->isMissionTarget && e->alive == ALIVE_ALIVE && (rand() & 3) == 0)
		{
			return e;
		}
	}

	return world.player;
}

// The menus read the key's held state, not a press. Left set, one press would open the pause menu
// in one frame and close it in the next.
static void clearEscape(void)
{
	app.keyboard[SDL_SCANCODE_ESCAPE] = 0;
}

static void resumeGame(void)
{
	clearEscape();
	hideAllWidgets();
	pauseState = PAUSE_NONE;
}

static void showWorldStats(void)
{
	pauseState = PAUSE_STATS;
	updateDerivedStats();
	showWidgetGroup("stats");
}

static void showWorldTrophies(void)
{
	pauseState = PAUSE_TROPHIES;
	showWidgetGroup("trophies");
}

static void showQuitDialog(void)
{
	pauseState = PAUSE_QUIT;
	showWidgetGroup("gameQuit");
}

static void backToPauseMenu(void)
{
	showWidgetGroup("gamePaused");
	clearEscape();
	pauseState = PAUSE_MENU;
}

static void showWorldOptions(void)
{
	initOptions(returnFromWorldOptions);
}

// Given to initOptions as the way back. Both delegates must be set again before the world can run,
// and it resumes in the pause menu, not in play.
void returnFromWorldOptions(void)
{
	app.delegate.logic = doWorld;
	app.delegate.draw = drawWorld;
	showWidgetGroup("gamePaused");
	clearEscape();
	pauseState = PAUSE_MENU;
}

static void gameOverToTitle(void)
{
	// The world stays loaded until the next one starts.
	hideAllWidgets();
	pauseState = PAUSE_NONE;
	app.isInMission = 0;
	returnToTitle();
}

// Each name and group must match an existing widget, since the result is used at once.
static void installWidgetActions(void)
{
	getWidget("resume", "gamePaused")->action = resumeGame;
	getWidget("options", "gamePaused")->action = showWorldOptions;
	getWidget("stats", "gamePaused")->action = showWorldStats;
	getWidget("trophies", "gamePaused")->action = showWorldTrophies;
	getWidget("quit", "gamePaused")->action = showQuitDialog;
	getWidget("ok", "stats")->action = backToPauseMenu;
	getWidget("ok", "trophies")->action = backToPauseMenu;
	getWidget("ok", "gameQuit")->action = quitMission;
	getWidget("cancel", "gameQuit")->action = backToPauseMenu;
	getWidget("retry", "gameOver")->action = retryMission;
	getWidget("hub", "gameOver")->action = returnToHubFromGameOver;
	getWidget("title", "gameOver")->action = gameOverToTitle;
}

// Takes the hero's size from his current sprite. swapSelf makes him the current entity for that
// call and the previous one is put back directly after. With no image the old size stays.
static void sizeHeroFromSprite(void)
{
	Entity *hero = world.player;
	Entity *saved;
	AtlasImage *image;

	if (hero == NULL)
	{
		return;
	}

	saved = swapSelf(hero);
	image = hero->getCurrentSprite();
	restoreSelf(saved);

	if (image != NULL)
	{
		hero->w = image->rect.w;
		hero->h = image->rect.h;
	}
}

// The hero comes on stage: at his first checkpoint, with the camera on him.
static void startPlaying(void)
{
	sizeHeroFromSprite();

	respawnJorl();

	world.entityToTrack = world.player;

	if (world.player != NULL)
	{
		// Undoes the flag that initWorld sets for the length of the intro.
		world.player->flags &= ~EF_GONE;
	}
}

void initWorld(void)
{
	startSectionTransition();

	// Must come before loadWorld, because it finds what to free through the old world's record.
	destroyWorld();

	loadWorld(game.worldId);

	world.currentStatus = getMissionStatus(world.id);

	LOG_DEBUG("world.currentStatus = %d", world.currentStatus);

	backgroundTexture = getTexture(world.background)->texture;
	atlasTexture = getTexture(ATLAS_TEXTURE)->texture;
	missionFailedImage = getAtlasImage("gfx/main/missionFailed.png");

	loadMusic(world.music);

	// Without a tree addToQuadtree returns and stores nothing, so this has to precede any step
	// that places entities.
	initQuadtree(&world.quadtree);

	initObjectives();

	initParticles();

	initHud();

	initWeapons();

	initEffects();

	loadItemSprites();

	initMap();

	initEntities();

	addKeysFromStash();

	// The range is in seconds and the timer in frames: a draw of 4 waits 4 * FPS frames. With a
	// minimum of 0 doEnemySpawner returns before it looks at the timer.
	world.enemySpawnTimer = rrnd(world.minEnemySpawnTime, world.maxEnemySpawnTime) * FPS;

	observationIndex = 0;

	missionEnded = 0;

	pauseState = PAUSE_NONE;

	world.state = WS_INTRO;

	installWidgetActions();

	// A boss world skips the intro and starts in play. In other worlds the hero is hidden while
	// the camera tours, until doIntro calls startPlaying.
	if (world.worldType == WORLD_TYPE_BOSS)
	{
		world.state = WS_PLAYING;

		startPlaying();

		hideAllWidgets();

		world.freezeFrames = 0;
	}
	else
	{
		if (world.player != NULL)
		{
			world.player->flags |= EF_GONE;
		}

		playMusic(1);
	}

	incrementStat(STAT_MISSIONS_PLAYED);

	app.delegate.logic = doWorld;
	app.delegate.draw = drawWorld;

	app.isInMission = 1;

	endSectionTransition();
}

// One frame of the moving world. Spawns come before doEntities, and particles come last so that
// those made earlier in the frame also take a step in it. WS_PAUSED, WS_OBSERVING and the open
// menus stand still because they don't call this.
static void doWorldCommon(void)
{
	animateSprites();

	// Runs from 0 to 599 and then starts again at 0.
	world.frameCounter = (world.frameCounter + 1) % 600;

	doHud();

	doEnemySpawner();

	doItemDrops();

	doEntities();

	doParticles();
}

// Tours mission targets until the player accepts. The first target is shown at once with
// cameraTrack, later ones are approached with cameraChase.
static void doIntro(void)
{
	float distance;

	if (world.entityToTrack == NULL)
	{
		world.entityToTrack = getRandomMissionTarget();

		cameraTrack(world.entityToTrack);

		if (world.introTimer > 0)
		{
			world.introTimer--;
		}
	}
	else
	{
		// A toured target that is dying or gone makes way for another.
		if (world.entityToTrack != world.player && world.entityToTrack->alive != ALIVE_ALIVE)
		{
			world.entityToTrack = getRandomMissionTarget();
		}

		distance = cameraChase(world.entityToTrack, INTRO_CAMERA_STEP);

		// Moves on when the camera is within both the width and the height, or when time is up.
		// For a target of 32 by 48 a distance of 40 is not yet near enough. The timer stops the
		// tour from hanging on a target the camera can't reach.
		if ((distance <= world.entityToTrack->w && distance <= world.entityToTrack->h) || world.introTimer <= 0)
		{
			world.entityToTrack = getRandomMissionTarget();
			world.introTimer = INTRO_TARGET_TIME;
		}
		else
		{
			world.introTimer--;
		}
	}

	doWorldCommon();

	if (isAcceptControl())
	{
		// Keeps the accepting press from also acting as a control in the first frame of play.
		clearControls();

		world.state = WS_PLAYING;
		world.freezeFrames = FREEZE_FRAMES;

		startPlaying();
	}
}

static int isEscapeHeld(void)
{
	return app.keyboard[SDL_SCANCODE_ESCAPE] != 0;
}

// Starts the ending once: the change of state keeps later frames from setting the timer again. The
// hero is made immune and freed from a stun because he still moves during the countdown.
static void checkAllObjectivesComplete(void)
{
	Jorl *jorl;

	if (!world.allObjectivesComplete || world.state == WS_COMPLETE)
	{
		return;
	}

	jorl = getJorl();

	if (jorl != NULL)
	{
		jorl->flags |= EF_IMMUNE;

		if (jorl->stunTimer > 0)
		{
			jorl->stunTimer = 0;
		}
	}

	world.missionCompleteTimer = MISSION_COMPLETE_TIME;

	// This world takes the ally exit, which keeps the music playing and has no teleport.
	if (strcmp(world.id, "teeka") == 0)
	{
		world.state = WS_ALLY_EXIT;
	}
	else
	{
		world.state = WS_COMPLETE;

		stopMusic();
	}
}

static void startObservation(void)
{
	world.state = WS_OBSERVING;
	world.entityToTrack = world.entitiesToObserve[0];

	observationIndex = 0;
	// Starting from the present view makes the scroll begin without a jump.
	observationX = (float)camera.x;
	observationY = (float)camera.y;

	pauseSound(1);
}

// Runs play or the open menu. Escape menus live in pauseState while world.state stays WS_PLAYING;
// the pause control instead switches to WS_PAUSED, which doPaused handles.
static void doPlaying(void)
{
	cameraTrack(world.entityToTrack);

	doDevKeys();

	switch (pauseState)
	{
		case PAUSE_NONE:
			doJorl();

			doWorldCommon();

			doTriggers();

			// Comes after the hero, entities and triggers, so objectives they finish in this frame
			// count at once.
			checkAllObjectivesComplete();

			// A completion or game over set during this frame stands: the
			// checks below belong to play only.
			if (world.state != WS_PLAYING)
			{
				return;
			}

			if (isControl(CONTROL_PAUSE))
			{
				world.state = WS_PAUSED;
				pauseSound(1);
				clearControl(CONTROL_PAUSE);
				return;
			}

			if (isControl(CONTROL_MAP))
			{
				pauseSound(1);
				initRadar();
				clearControl(CONTROL_MAP);
			}

			if (isEscapeHeld())
			{
				clearEscape();
				showWidgetGroup("gamePaused");
				playSound(SND_MENU_BACK, 0);
				pauseState = PAUSE_MENU;
			}

			if (world.observationTimer > 0)
			{
				world.observationTimer--;

				// observeEntity sets 90, so the camera leaves after 30 frames of play. The 60 that
				// remain become the time it stays at the first target.
				if (world.observationTimer == OBSERVATION_START && world.entitiesToObserve[0] != NULL)
				{
					startObservation();
				}
			}
			break;

		case PAUSE_MENU:
			doWidgets();

			if (isEscapeHeld())
			{
				playSound(SND_MENU_BACK, 0);
				clearEscape();
				hideAllWidgets();
				pauseState = PAUSE_NONE;
			}
			break;

		case PAUSE_STATS:
		case PAUSE_TROPHIES:
			if (pauseState == PAUSE_STATS)
			{
				doStats();
			}
			else
			{
				doTrophies();
			}

			if (isEscapeHeld())
			{
				playSound(SND_MENU_BACK, 0);
				showWidgetGroup("gamePaused");
				pauseState = PAUSE_MENU;
				clearEscape();
			}
			break;

		case PAUSE_QUIT:
			doWidgets();

			// Escape leads straight back to play here, while the cancel button reopens the pause
			// menu.
			if (isEscapeHeld())
			{
				playSound(SND_MENU_BACK, 0);
				clearEscape();
				hideAllWidgets();
				pauseState = PAUSE_NONE;
			}
			break;

		default:
			break;
	}
}

static void doPaused(void)
{
	animateSprites();

	if (isControl(CONTROL_PAUSE))
	{
		pauseSound(0);
		world.state = WS_PLAYING;
		clearControl(CONTROL_PAUSE);
	}
}

static void endObservation(void)
{
	// Empties the queue for the next observation. The entities keep EF_OBSERVED, so observeEntity
	// won't queue them again.
	memset(world.entitiesToObserve, 0, sizeof(world.entitiesToObserve));

	world.state = WS_PLAYING;
	world.entityToTrack = world.player;
	world.observationTimer = 0;

	observationIndex = 0;

	pauseSound(0);
}

static void doObserving(void)
{
	Entity *e = world.entitiesToObserve[observationIndex];
	int tx, ty, sx, sy;

	if (e == NULL)
	{
		endObservation();
		return;
	}

	// The view's top left corner that puts the entity's position in the middle: in a window 1280
	// wide, an x of 2000 gives 1360.
	tx = (int)(e->x - app.config.winWidth / 2);
	ty = (int)(e->y - app.config.winHeight / 2);

	markVisibleEntities();

	// A twentieth of the way per frame, between 3 and 50 pixels, so the scroll slows as it nears:
	// 2000 pixels away gives 50, 400 gives 20 and 40 gives 3.
	sx = (int)limit((float)(abs(camera.x - tx) / 20), OBSERVATION_MIN_STEP, OBSERVATION_MAX_STEP);
	sy = (int)limit((float)(abs(camera.y - ty) / 20), OBSERVATION_MIN_STEP, OBSERVATION_MAX_STEP);

	if (observationX > tx)
	{
		observationX -= sx;
	}

	if (observationX < tx)
	{
		observationX += sx;
	}

	if (observationY > ty)
	{
		observationY -= sy;
	}

	if (observationY < ty)
	{
		observationY += sy;
	}

	camera.x = (int)observationX;
	camera.y = (int)observationY;

	// Only the camera is held to the map. The scroll position goes on beyond the edge, so a target
	// near the border still counts as reached.
	clipCamera();

	// Near enough is an overlap of two 64 pixel squares. The largest step is 50, so the scroll
	// can't jump past the target. The stay is counted only while they overlap.
	if (collision((int)observationX, (int)observationY, 64, 64, tx, ty, 64, 64))
	{
		if (--world.observationTimer <= 0)
		{
			if (observationIndex + 1 < MAX_ENTS_TO_OBSERVE && world.entitiesToObserve[observationIndex + 1] != NULL)
			{
				observationIndex++;
				world.entityToTrack = world.entitiesToObserve[observationIndex];
				world.observationTimer = OBSERVATION_START;
				// Takes up the clipped camera position, so the next scroll starts from what is on
				// screen.
				observationX = (float)camera.x;
				observationY = (float)camera.y;
			}
			else
			{
				endObservation();
			}
		}
	}
}

// Hands the ended mission over to the post-mission logic, once. Tells
// whether the world is still standing (behind the post-mission screen).
static int endMission(void)
{
	if (missionEnded)
	{
		return 0;
	}

	missionEnded = 1;

	stashItems();

	initPostMission();

	// Any other delegate means initPostMission has already moved on, and the caller must not step
	// the world again.
	return app.delegate.logic == doPostMission;
}

// Counts the ending down for both completed and quit missions. A completed one starts at 180 and
// loses the hero at 90; a quit starts at 91, so he leaves on the first frame. At zero it still
// waits for activityTimer, which doWorld lowers by one a frame.
static void doMissionEnding(void)
{
	Entity *hero = world.player;

	world.missionCompleteTimer--;

	if (world.missionCompleteTimer == HERO_LEAVES_TIME)
	{
		if (hero != NULL)
		{
			hero->flags |= EF_GONE;
			addTeleportStars(hero);
			playSound(SND_ITEM_RESPAWN, hero->uniqueId & 63);
		}

		doWorldCommon();
	}
	else if (world.missionCompleteTimer > 0 || world.activityTimer > 0)
	{
		doJorl();

		doWorldCommon();
	}
	else if (endMission())
	{
		doWorldCommon();
	}
}

// Lets the hero act until the timer runs out, then ends the mission without waiting for
// activityTimer.
static void doAllyExit(void)
{
	world.missionCompleteTimer--;

	if (world.missionCompleteTimer > 0)
	{
		doJorl();

		doWorldCommon();
	}
	else
	{
		endMission();
	}
}

// The timer counts down below zero, and the music and picture steps each fire on one exact value.
// The menu is shown at -120 but takes input from -180, when drawGameOver also starts to draw it.
static void doGameOver(void)
{
	int t = world.gameOverTimer;

	if (t == GAME_OVER_STOP_MUSIC)
	{
		stopMusic();
	}

	if (t == GAME_OVER_PICTURE)
	{
		loadMusic("music/Sadness.ogg");
		playMusic(0);
		showWidgetGroup("gameOver");
	}

	// Makes -300 the resting value: -300 is raised to -299 and then lowered again.
	t = MAX(t, GAME_OVER_END + 1);

	world.gameOverTimer = --t;

	doWorldCommon();

	if (world.gameOverTimer < GAME_OVER_MENU + 1)
	{
		doWidgets();
	}
}

void doWorld(void)
{
	if (world.freezeFrames - 1 > 0)
	{
		world.freezeFrames--;
	}
	else
	{
		world.freezeFrames = 0;

		world.activityTimer = (int)limit((float)(world.activityTimer - 1), 0, 60);

		switch (world.state)
		{
			case WS_INTRO:
				doIntro();
				break;

			case WS_PLAYING:
				doPlaying();
				break;

			case WS_PAUSED:
				doPaused();
				break;

			case WS_OBSERVING:
				doObserving();
				break;

			case WS_COMPLETE:
			case WS_QUIT:
				doMissionEnding();
				break;

			case WS_ALLY_EXIT:
				doAllyExit();
				break;

			case WS_GAME_OVER:
				doGameOver();
				break;

			default:
				break;
		}
	}

	// Cycles through 4, 3, 2, 1, 0, a period of five frames. It stands outside the state switch,
	// so it runs on during freezes and pauses.
	if (--world.tileAnimTimer < 0)
	{
		world.tileAnimTimer = 4;
	}
}

static void drawWorldPicture(void)
{
	blitScaled(backgroundTexture, 0, 0, app.config.winWidth, app.config.winHeight, 0);

	drawEntities(0);

	drawParticles(0);

	drawMap();

	drawEntities(1);

	drawParticles(1);
}

static void drawQuitDialog(void)
{
	const char *text;

	drawRect(0, 0, app.config.winWidth, app.config.winHeight, 0, 0, 0, 128);

	// The shade above covers the window, but the dialog has fixed coordinates and goes to the UI
	// buffer. The back buffer must be the target again afterwards, or later drawing would land in
	// the UI.
	SDL_SetRenderTarget(app.renderer, app.uiBuffer);

	drawRect(315, 198, 650, 325, 0, 0, 0, 192);
	drawOutlineRect(315, 198, 650, 325, 200, 200, 200, 255);

	// Wraps the long messages inside the 650 pixel box. It is shared state, so it is reset to 0
	// once the texts are drawn.
	app.textWidth = 550;

	drawPlainText(640, 208, 26, TEXT_ALIGN_CENTER, colors.white, getTranslatedString("Quit and return to hub?"));

	if (world.worldType == WORLD_TYPE_TUTORIAL)
	{
		text = "As this is a tutorial mission, you can skip it and move onto the main game.";
	}
	else if (game.isComplete)
	{
		text = "Your progress on this mission will not be saved, but you will keep any keys, Hearts, and Cells that you have collected.";
	}
	else if (!world.isReturnVisit)
	{
		text = "Warning: if you quit now, you will lose all progress on this level.";
	}
	else
	{
		text = "Your progress on this mission will be saved.";
	}

	drawPlainText(640, 263, 26, TEXT_ALIGN_CENTER, colors.white, getTranslatedString(text));

	app.textWidth = 0;

	drawWidgets();

	SDL_SetRenderTarget(app.renderer, app.backBuffer);
}

static void drawPauseMenu(void)
{
	drawRect(0, 0, app.config.winWidth, app.config.winHeight, 0, 0, 0, 128);

	SDL_SetRenderTarget(app.renderer, app.uiBuffer);

	drawWidgetFrame();
	drawWidgets();

	SDL_SetRenderTarget(app.renderer, app.backBuffer);
}

static void drawGameOver(void)
{
	int t = world.gameOverTimer;

	drawWorldPicture();

	if (t < -59)
	{
		// The shade deepens by one a frame: 0 at -60, 40 at -100, and 128 from -188 on.
		drawRect(0, 0, app.config.winWidth, app.config.winHeight, 0, 0, 0, MIN(-60 - t, 128));
	}

	if (t < -119 && missionFailedImage != NULL)
	{
		blitRect(atlasTexture, app.config.winWidth / 2, 240, &missionFailedImage->rect, 1);
	}

	if (t < -179)
	{
		SDL_SetRenderTarget(app.renderer, app.uiBuffer);

		drawWidgetFrame();
		drawWidgets();

		SDL_SetRenderTarget(app.renderer, app.backBuffer);
	}
}

void drawWorld(void)
{
	clearScreen();

	switch (world.state)
	{
		case WS_PAUSED:
			drawWorldPicture();
			drawInventory(0);
			break;

		case WS_INTRO:
			drawWorldPicture();
			drawInventory(1);
			break;

		case WS_GAME_OVER:
			drawGameOver();
			break;

		default:
			// During a freeze only the cleared screen shows. doWorld zeroes the count before it
			// runs the state, so the picture returns with the first live frame.
			if (world.freezeFrames == 0)
			{
				drawWorldPicture();
				drawHud();
			}
			break;
	}

	switch (pauseState)
	{
		case PAUSE_MENU:
			drawPauseMenu();
			break;

		case PAUSE_STATS:
			drawStats();
			break;

		case PAUSE_TROPHIES:
			drawTrophies();
			break;

		case PAUSE_QUIT:
			drawQuitDialog();
			break;

		default:
			break;
	}
}

// Queues an entity for the camera to visit. One that is on screen is left unflagged and may be
// queued later.
void observeEntity(Entity *e)
{
	Entity *queued;

	if (e == NULL || isEntityOnScreen(e) || (e->flags & EF_OBSERVED))
	{
		return;
	}

	// Set before the search, so an entity dropped for being close to a queued one is not
	// considered again.
	e->flags |= EF_OBSERVED;

	for (int i = 0; i < MAX_ENTS_TO_OBSERVE; i++)
	{
		queued = world.entitiesToObserve[i];

		if (queued == NULL)
		{
			world.entitiesToObserve[i] = e;
			world.observationTimer = OBSERVATION_QUEUE_TIME;
			return;
		}

		// The visit to the queued entity covers this one too: in a window 720 high, anything
		// closer than 670 pixels is skipped.
		if (getDistance((int)queued->x, (int)queued->y, (int)e->x, (int)e->y) < app.config.winHeight - 50)
		{
			return;
		}
	}

	fatalError("Can't observe entity - out of array space");
}

// Fills every objective and collects the keys and MIAs still in the list, counting them in the
// statistics. Keys flagged EF_GONE are passed over. The ending timer is left to the caller.
void completeAllObjectives(void)
{
	for (Objective *o = world.objectiveHead.next; o != NULL; o = o->next)
	{
		o->currentValue = o->targetValue;
	}

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (e->type == ET_KEY && !(e->flags & EF_GONE))
		{
			e->alive = ALIVE_DEAD;
			incrementStat(STAT_KEYS_FOUND);
		}

		if (e->type == ET_MIA)
		{
			e->alive = ALIVE_DEAD;
			incrementStat(STAT_MIAS_RESCUED);
		}
	}

	world.state = WS_COMPLETE;
}

void quitMission(void)
{
	clearEscape();
	hideAllWidgets();
	pauseState = PAUSE_NONE;
	stopMusic();

	world.state = WS_QUIT;
	world.missionCompleteTimer = QUIT_TIME;

	// A skipped tutorial counts as completed: this replaces WS_QUIT with WS_COMPLETE and keeps the
	// short timer set above.
	if (world.worldType == WORLD_TYPE_TUTORIAL)
	{
		completeAllObjectives();
	}
}

void startWorldFromCommandLine(const char *worldId)
{
	loadGame(0);

	saveGame(0);

	if (worldId == NULL || worldId[0] == '\0')
	{
		initHub();
		return;
	}

	// initWorld takes the world to load from game.worldId, so the name must be there first.
	copyText(game.worldId, worldId, sizeof(game.worldId));

	initWorld();
}

// Resumes the loaded world as it stands; unlike initWorld it reloads and resets nothing.
void returnToWorld(void)
{
	startSectionTransition();

	app.delegate.logic = doWorld;
	app.delegate.draw = drawWorld;

	endSectionTransition();
}
