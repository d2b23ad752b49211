/*
 * Drives a small compiled world through its states (intro, play, pause, observation, completion,
 * quit, game over) and checks what each does to timers, flags, input, saved progress and drawing.
 * A test usually compiles and starts a world, accepts the intro where it needs play, changes
 * globals or holds a key, runs an exact number of frames and reads the globals back. The state
 * lives in world, game, app and pauseState, so frame counts and the order of steps matter. Tests
 * that plant hooks, held keys or pointers by hand take them out again once they are done with
 * them.
 */
#include <filesystem>

#include "world/worldFixture.h"

#include "entities/hero/jorl.h"
#include "entities/items/item.h"
#include "game/game.h"
#include "game/hub.h"
#include "game/postMission.h"
#include "game/save.h"
#include "system/draw.h"
#include "system/sprites.h"
#include "system/text.h"
#include "system/util.h"
#include "test_support.h"
#include "system/widgets.h"
#include "world/camera.h"
#include "world/entities.h"
#include "world/world.h"

// The helpers are protected because TEST_F makes each test body a class derived from this one.
class WorldState : public WorldFixture
{
  protected:
	// Compiling has to come first, because startWorld is given nothing but the id. An ordinary
	// world is left in WS_INTRO, so a test that needs play calls acceptIntro afterwards.
	void startDefault(const std::string &id = "testWorld", const std::string &overrides = "")
	{
		compileWorld(id, worldJson(id, overrides), defaultGrid());
		startWorld(id);
	}

	// One visible widget is enough for true. A group whose widgets are all hidden and a name that
	// no widget carries both give false, so a misspelt group passes an EXPECT_FALSE unnoticed.
	static bool isGroupShown(const char *group)
	{
		int n;
		Widget *w = getWidgets(&n);

		for (int i = 0; i < n; i++)
		{
			if (w[i].visible && strcmp(w[i].group, group) == 0)
			{
				return true;
			}
		}

		return false;
	}
};

// A game file may hold a statistic at the top of an int (the loader holds
// larger ones there): the next mission start once wrapped it round.
TEST_F(WorldState, AStatisticAtItsTopStaysThereWhenAMissionStarts)
{
	ASSERT_TRUE(writeTestFile("saves/0/game.json", readTestFile(std::string(FIXTURE_DIR) + "/hostile/game_missions_played_max.game.json")));
	// The file must be in slot 0 before this call. The assertion after it proves that the loader
	// kept the top value; otherwise the check after the start would say nothing about wrapping.
	loadGame(0);
	ASSERT_EQ(game.stats[STAT_MISSIONS_PLAYED], INT_MAX);

	startDefault();

	EXPECT_EQ(game.stats[STAT_MISSIONS_PLAYED], INT_MAX);

	// Every counter saturates alike.
	for (int i = 0; i < STAT_MAX; i++)
	{
		// One more than INT_MAX does not fit an int and signed overflow is undefined, so
		// incrementStat has to leave the value where it is. The index is printed to tell which
		// counter failed.
		game.stats[i] = INT_MAX;
		incrementStat(i);
		EXPECT_EQ(game.stats[i], INT_MAX) << i;
	}
}

TEST_F(WorldState, IntroHidesTheHeroUntilAcceptedThenFreezesThirtyFrames)
{
	startDefault();

	ASSERT_NE(world.player, nullptr);
	EXPECT_EQ(world.state, WS_INTRO);
	EXPECT_TRUE(world.player->flags & EF_GONE);
	EXPECT_EQ(app.delegate.logic, doWorld);
	// The mission is counted when it starts, before the player has accepted the intro.
	EXPECT_EQ(game.stats[STAT_MISSIONS_PLAYED], 1);

	// The tour runs the world while the hero is hidden.
	runFrames(10);
	EXPECT_EQ(world.state, WS_INTRO);
	EXPECT_EQ(world.frameCounter, 10);

	// The size is wiped so that the 40 by 56 found below can only have been set by accepting the
	// intro.
	world.player->w = world.player->h = 0;

	holdControl(CONTROL_FIRE, true);
	runFrames(1);
	holdControl(CONTROL_FIRE, false);

	EXPECT_EQ(world.state, WS_PLAYING);
	EXPECT_EQ(world.freezeFrames, 30);
	EXPECT_FALSE(world.player->flags & EF_GONE);
	EXPECT_EQ(world.entityToTrack, world.player);
	EXPECT_EQ(world.player->w, 40);
	EXPECT_EQ(world.player->h, 56);
	EXPECT_EQ(app.keyboard[app.config.keyControls[CONTROL_FIRE]], 0) << "the accepting press is used up";

	// A freeze of 30 skips 29 frames; the tile timer keeps cycling.
	int frames = world.frameCounter;
	// The freeze falls by one a frame: 30 after the accepting frame, 1 after 29 more. The next
	// frame brings it to 0 and already moves the world, which is why the frame counter gains one
	// there.
	int tile = world.tileAnimTimer;

	runFrames(29);
	EXPECT_EQ(world.frameCounter, frames);
	// The timer counts down and wraps within five values: from 3, 29 steps down give -26, which
	// wraps to 4. The difference is negative for such small values, where a plain % would give a
	// negative remainder.
	EXPECT_EQ(world.tileAnimTimer, mod(tile - 29, 5));
	EXPECT_EQ(world.freezeFrames, 1);

	runFrames(1);
	EXPECT_EQ(world.freezeFrames, 0);
	EXPECT_EQ(world.frameCounter, frames + 1);
}

TEST_F(WorldState, BossWorldStartsInPlayWithoutFreeze)
{
	// Nothing but the id differs from the default world, so the id decides the world type. With no
	// intro to accept, the hero is visible and tracked from the start.
	startDefault("bossTest");

	EXPECT_EQ(world.worldType, WORLD_TYPE_BOSS);
	EXPECT_EQ(world.state, WS_PLAYING);
	EXPECT_EQ(world.freezeFrames, 0);
	EXPECT_FALSE(world.player->flags & EF_GONE);
	EXPECT_EQ(world.entityToTrack, world.player);

	runFrames(1);
	EXPECT_EQ(world.frameCounter, 1);
}

TEST_F(WorldState, PauseFreezesTheWorldUntilPressedAgain)
{
	startDefault();
	acceptIntro();

	holdControl(CONTROL_PAUSE, true);
	runFrames(1);
	EXPECT_EQ(world.state, WS_PAUSED);
	// Pause is a toggle, so the frame that handles the press also clears the key. If it stayed
	// down, the 20 frames below would keep switching the pause on and off.
	EXPECT_EQ(app.keyboard[app.config.keyControls[CONTROL_PAUSE]], 0);

	int frames = world.frameCounter;
	float y = world.player->y;

	// Smaller y is higher up, so this lifts the hero off the ground and gives him room to fall.
	// The expected y moves by the same 100, and any fall during the pause would show as a
	// difference.
	world.player->y -= 100;
	y -= 100;
	runFrames(20);
	EXPECT_EQ(world.frameCounter, frames);
	EXPECT_EQ(world.player->y, y) << "nothing falls while paused";

	holdControl(CONTROL_PAUSE, true);
	runFrames(1);
	EXPECT_EQ(world.state, WS_PLAYING);

	runFrames(1);
	EXPECT_GT(world.player->y, y);
}

TEST_F(WorldState, EscapeOpensThePauseMenuAndClosesIt)
{
	startDefault();
	acceptIntro();

	holdEscape(true);
	runFrames(1);
	// The menu is tracked in pauseState, apart from world.state. Closing it therefore leaves
	// WS_PLAYING in place, as the end of the test checks.
	EXPECT_EQ(pauseState, PAUSE_MENU);
	EXPECT_TRUE(isGroupShown("gamePaused"));
	EXPECT_EQ(app.keyboard[SDL_SCANCODE_ESCAPE], 0);

	int frames = world.frameCounter;

	runFrames(5);
	EXPECT_EQ(world.frameCounter, frames) << "the menu stops the world";

	getWidget("quit", "gamePaused")->action();
	EXPECT_EQ(pauseState, PAUSE_QUIT);
	EXPECT_TRUE(isGroupShown("gameQuit"));

	getWidget("cancel", "gameQuit")->action();
	EXPECT_EQ(pauseState, PAUSE_MENU);

	// The cancel above went back to the menu, so the dialog is opened again to test Escape from
	// the dialog itself.
	getWidget("quit", "gamePaused")->action();

	// Escape in the quit dialog goes straight back to play.
	holdEscape(true);
	runFrames(1);
	EXPECT_EQ(pauseState, PAUSE_NONE);
	EXPECT_FALSE(isGroupShown("gameQuit"));
	EXPECT_EQ(world.state, WS_PLAYING);
}

// A tick that changes the state during the frame's entity update, with the
// pause, map and Escape keys held in the same frame.
static int stateToSet;

// The hook is a plain function pointer and cannot capture anything, so the wanted state reaches it
// through stateToSet. The name test keeps other ticking entities from changing the state.
static void setStateInTick(void)
{
	if (strcmp(self->name, "setter") == 0)
	{
		world.state = stateToSet;
	}
}

TEST_F(WorldState, PlayChecksLeaveAStateSetEarlierInTheFrame)
{
	for (int state : {WS_GAME_OVER, WS_COMPLETE})
	{
		SCOPED_TRACE(state);

		startDefault("testWorld", R"({"entities": [{"type": "TestThing", "name": "setter", "at": "J", "dx": 100}]})");
		acceptIntro();

		stateToSet = state;
		testTickHook = setStateInTick;

		holdControl(CONTROL_PAUSE, true);
		holdEscape(true);
		// Observation starts when this timer falls from 61 to 60 with something queued. One
		// counting frame would thus switch to WS_OBSERVING, and together with the two held keys
		// each of the later checks has a reason to overwrite the state.
		world.observationTimer = 61;
		world.entitiesToObserve[0] = world.player;

		runFrames(1);

		testTickHook = NULL;

		EXPECT_EQ(world.state, state);
		EXPECT_EQ(pauseState, PAUSE_NONE);
		EXPECT_EQ(world.observationTimer, 61);
		EXPECT_NE(app.keyboard[SDL_SCANCODE_ESCAPE], 0) << "Escape was left for whatever comes next";

		// The frame did not use up the keys, so they are released by hand. The hero planted in the
		// queue is removed too, before the next round builds another world.
		holdControl(CONTROL_PAUSE, false);
		holdEscape(false);
		world.entitiesToObserve[0] = NULL;
	}
}

TEST_F(WorldState, CompletedObjectivesDuringPlayAreNotOverwrittenByPause)
{
	startDefault();
	acceptIntro();

	world.allObjectivesComplete = 1;
	holdControl(CONTROL_PAUSE, true);

	runFrames(1);

	EXPECT_EQ(world.state, WS_COMPLETE);
	// The frame that notices the completion sets 180 without counting it down; the first step
	// comes a frame later.
	EXPECT_EQ(world.missionCompleteTimer, 180);
	EXPECT_TRUE(world.player->flags & EF_IMMUNE);
}

TEST_F(WorldState, InitWorldResetsThePauseOverlay)
{
	startDefault();
	acceptIntro();

	holdEscape(true);
	runFrames(1);
	ASSERT_EQ(pauseState, PAUSE_MENU);

	// The same compiled world is started with the menu still open, so the reset has to come from
	// the start itself and not from a button or a key.
	startWorld("testWorld");

	EXPECT_EQ(pauseState, PAUSE_NONE);
	EXPECT_EQ(world.state, WS_INTRO);
}

TEST_F(WorldState, TeekaWorldEndsWithTheAllyExit)
{
	startDefault("teeka");
	acceptIntro();

	world.allObjectivesComplete = 1;
	runFrames(1);

	// Completion is requested just as in an ordinary world, but here it leads to the ally's exit,
	// with the same 180 frames on the timer.
	EXPECT_EQ(world.state, WS_ALLY_EXIT);
	EXPECT_EQ(world.missionCompleteTimer, 180);
}

// Puts a key in the state of being carried: hidden from the world by EF_GONE and held in the
// hero's first item slot, whose old content is overwritten. It needs a started world, since
// world.player is cast to Jorl without a check. When the mission ends, spriteName becomes the type
// in the stash and value its count, so "BronzeKey" and 2 are expected later, not "Bronze Key".
static Item *giveKey(void)
{
	Jorl *jorl = (Jorl *)world.player;
	Item *key = allocEntity<Item>();

	initEntity(key);
	key->type = ET_KEY;
	key->flags |= EF_GONE;
	copyText(key->name, "Bronze Key", sizeof(key->name));
	copyText(key->spriteName, "BronzeKey", sizeof(key->spriteName));
	key->value = 2;

	jorl->items[0] = key;

	return key;
}

TEST_F(WorldState, CompletionAndQuitCountdownsWaitForActivityToEnd)
{
	// The quit ends in the hub, rolled back to the slot's game file.
	writeAtlasPicture("gfx/hub/clouds.png");
	writeTestFile("music/hub.ogg", "");
	writeTestFile("data/sprites/hub.json", R"([{"name": "Cursor", "frame": [{"time": -1, "content": "gfx/test/marker0.png"}]}])");
	// Has to follow the writing of hub.json, so that the cursor is among the sprites when the quit
	// round enters the hub.
	initSprites();
	writeTestFile("data/hub/missions.json", R"({"missions": [{"id": "testWorld", "name": "T", "description": "D", "requires": "", "x": 1, "y": 1}]})");
	saveGame(0);

	for (bool quit : {false, true})
	{
		SCOPED_TRACE(quit ? "quit" : "completion");

		// Keys stashed by the first round would come back as key entities,
		// and its committed world would be loaded in place of the test's.
		memset(game.keys, 0, sizeof(game.keys));
		// The cleared keys are saved as well, because the quit round rolls back to this file and
		// expects an empty stash from it.
		saveGame(0);
		std::error_code ec;
		// The error_code overload does not throw on failure, and a file that does not exist is no
		// error either, so the first round passes here as well.
		std::filesystem::remove("saves/0/testWorld.json", ec);

		startDefault("testWorld", R"({"entities": [{"type": "TestDying", "name": "dying", "at": "J", "dx": 200}]})");
		acceptIntro();

		giveKey();

		Entity *dying = findEntity("dying");
		ASSERT_NE(dying, nullptr);

		// Both ways meet at 90. A quit starts at 91 and needs one frame; a completion is set to
		// 180 by its first frame and needs 90 more.
		if (quit)
		{
			quitMission();
			ASSERT_EQ(world.state, WS_QUIT);
			runFrames(1);
		}
		else
		{
			world.allObjectivesComplete = 1;
			runFrames(1);
			ASSERT_EQ(world.state, WS_COMPLETE);
			runFrames(90);
		}

		// At 90 the hero teleports out.
		EXPECT_EQ(world.missionCompleteTimer, 90);
		EXPECT_TRUE(world.player->flags & EF_GONE);

		// The countdown runs out, but something is still dying.
		runFrames(150);
		EXPECT_LT(world.missionCompleteTimer, 0);
		// The mission timer ran past zero long ago, but the dying entity holds this second timer
		// at its full 60. Both have to run out before the mission ends.
		EXPECT_EQ(world.activityTimer, 60);
		EXPECT_EQ(game.keys[0].num, 0) << "the mission has not ended";

		// From here the 60 frames of quiet count down: after 59 the stash is still empty, and the
		// 60th ends the mission. The entity update frees dead entities, so this pointer must not
		// be used after the next frame.
		dying->alive = ALIVE_DEAD;

		runFrames(59);
		EXPECT_EQ(game.keys[0].num, 0);

		EXPECT_EQ(app.delegate.logic, doWorld);

		runFrames(1);

		if (quit)
		{
			// The keys went to the stash, and the roll-back took them away.
			EXPECT_EQ(app.delegate.logic, doHub);
			EXPECT_EQ(game.keys[0].num, 0);
			clearHubMissions();
		}
		else
		{
			EXPECT_EQ(app.delegate.logic, doPostMission);
			EXPECT_STREQ(game.keys[0].type, "BronzeKey");
			EXPECT_EQ(game.keys[0].num, 2);

			// It ends once: later frames leave the stash alone.
			runFrames(10);
			EXPECT_EQ(game.keys[0].num, 2);
		}
	}
}

TEST_F(WorldState, EntitiesAreDrawnByLayerWithMarkersOverMissionTargets)
{
	startDefault("testWorld", R"({"entities": [
		{"type": "TestTarget", "name": "target", "x": 300, "y": 300},
		{"type": "TestThing", "name": "front", "x": 600, "y": 300}]})");

	Entity *target = findEntity("target");
	Entity *front = findEntity("front");

	front->layer = 1;
	// No frame is run in this test, so the on-screen marks are set by hand. The camera at (100,
	// 100) then puts the target at (200, 200) and the other entity at (500, 200).
	target->isOnScreen = front->isOnScreen = 1;
	camera.x = 100;
	camera.y = 100;

	SDL_SetRenderTarget(app.renderer, app.backBuffer);
	SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 255);
	// Starting from black makes red a proof that something was drawn, and zero a proof that
	// nothing was.
	SDL_RenderClear(app.renderer);

	drawEntities(0);

	// The block picture's top-left quarter is red; the marker's frame too.
	Pixel p = readPixel(200 + 4, 200 + 4);
	EXPECT_EQ(p.r, 255);
	EXPECT_EQ(p.g, 0);

	// This is (225, 197), three pixels above the target's top edge at 200, where the target's own
	// picture does not reach.
	Pixel m = readPixel(200 + 32 - 9 + 2, 200 - 5 + 2);
	EXPECT_EQ(m.r, 255) << "marker 0 hovers over a mission target";

	Pixel f = readPixel(500 + 4, 200 + 4);
	EXPECT_EQ(f.r, 0) << "layer 1 waits for the second pass";

	drawEntities(1);
	f = readPixel(500 + 4, 200 + 4);
	EXPECT_EQ(f.r, 255);

	// Drawing must not leave the global self pointing at an entity, which may be freed later.
	EXPECT_EQ(self, nullptr);
}

TEST_F(WorldState, QuitCountsDownAndTheTutorialQuitCompletesEverything)
{
	startDefault("testWorld", R"({"objectives": [
		{"id": "O1", "targetName": "x", "description": "d", "totalValue": 4, "targetValue": 3, "currentValue": 1, "required": 1}]})");
	acceptIntro();

	quitMission();
	EXPECT_EQ(world.state, WS_QUIT);
	// One more than 90, so that the first frame of the countdown lands on the value at which the
	// hero teleports out. The objective keeps its 1: an ordinary quit completes nothing.
	EXPECT_EQ(world.missionCompleteTimer, 91);
	EXPECT_EQ(world.objectiveHead.next->currentValue, 1);

	runFrames(1);
	EXPECT_EQ(world.missionCompleteTimer, 90);
	EXPECT_TRUE(world.player->flags & EF_GONE);

	startDefault("beachApproach", R"({"entities": [{"type": "TestThing", "name": "k", "at": "F"}],
		"objectives": [{"id": "O1", "targetName": "x", "description": "d", "totalValue": 4, "targetValue": 3, "currentValue": 1, "required": 1}]})");
	ASSERT_EQ(world.worldType, WORLD_TYPE_TUTORIAL);
	acceptIntro();

	holdEscape(true);
	runFrames(1);
	getWidget("quit", "gamePaused")->action();
	getWidget("ok", "gameQuit")->action();

	EXPECT_EQ(world.state, WS_COMPLETE);
	EXPECT_EQ(world.missionCompleteTimer, 91);
	// The objective is filled up to its targetValue of 3, not to its totalValue of 4. The list
	// head is a dummy node, so the first objective is head.next.
	EXPECT_EQ(world.objectiveHead.next->currentValue, 3);
	EXPECT_EQ(pauseState, PAUSE_NONE);
}

TEST_F(WorldState, CompleteAllObjectivesCollectsKeysAndMIAs)
{
	startDefault();
	acceptIntro();

	Entity *key = allocEntity<Item>();
	initEntity(key);
	key->type = ET_KEY;

	Entity *carried = allocEntity<Item>();
	initEntity(carried);
	carried->type = ET_KEY;
	// EF_GONE marks this key as already carried. It has to stay alive and uncounted, which is why
	// one key is expected in the statistics although there are two.
	carried->flags |= EF_GONE;

	Entity *mia = allocEntity<Entity>();
	initEntity(mia);
	mia->type = ET_MIA;

	completeAllObjectives();

	EXPECT_EQ(world.state, WS_COMPLETE);
	EXPECT_EQ(key->alive, ALIVE_DEAD);
	EXPECT_EQ(carried->alive, ALIVE_ALIVE);
	EXPECT_EQ(mia->alive, ALIVE_DEAD);
	EXPECT_EQ(game.stats[STAT_KEYS_FOUND], 1);
	EXPECT_EQ(game.stats[STAT_MIAS_RESCUED], 1);
}

TEST_F(WorldState, ObservationQueueTakesOneEntryForCloseEntitiesAndShowsThem)
{
	startDefault("testWorld", R"({"entities": [
		{"type": "TestSwitch", "name": "far1", "at": "F"},
		{"type": "TestSwitch", "name": "far2", "at": "F", "dx": 200}]})");
	acceptIntro();

	Entity *far1 = findEntity("far1");
	Entity *far2 = findEntity("far2");

	// The two stand 200 apart, so one camera visit shows both: far2 is marked as observed but
	// takes no entry of its own. Asking for far1 again adds nothing either.
	observeEntity(far1);
	observeEntity(far2);
	observeEntity(far1);

	EXPECT_EQ(world.entitiesToObserve[0], far1);
	EXPECT_EQ(world.entitiesToObserve[1], nullptr);
	EXPECT_TRUE(far2->flags & EF_OBSERVED);
	EXPECT_EQ(world.observationTimer, 90);

	// An entity on screen is not queued.
	observeEntity(world.player);
	EXPECT_FALSE(world.player->flags & EF_OBSERVED);

	// The timer goes from 90 to 61 here, and the next frame takes it to 60, where the observation
	// begins.
	runFrames(29);
	EXPECT_EQ(world.state, WS_PLAYING);

	runFrames(1);
	EXPECT_EQ(world.state, WS_OBSERVING);
	EXPECT_EQ(world.entityToTrack, far1);

	int frames = world.frameCounter;

	// The camera travels to the entity, waits there and returns to the hero.
	for (int i = 0; i < 600 && world.state == WS_OBSERVING; i++)
	{
		runFrames(1);
	}

	EXPECT_EQ(world.state, WS_PLAYING);
	EXPECT_EQ(world.frameCounter, frames) << "the world does not move while observed";
	EXPECT_EQ(world.entityToTrack, world.player);
	EXPECT_EQ(world.entitiesToObserve[0], nullptr);
	EXPECT_TRUE(far1->isOnScreen);
}

TEST_F(WorldState, ThirteenthFarEntityToObserveIsFatal)
{
	startDefault();
	acceptIntro();

	for (int i = 0; i < 12; i++)
	{
		Entity *e = allocEntity<Entity>();
		initEntity(e);
		// Entities close together would share an entry, so they are spread from 3000 to 11800 in
		// steps of 800 to fill all twelve. The thirteenth lies 4000 below that row for the same
		// reason.
		e->x = 3000 + i * 800;
		e->y = 5000;
		observeEntity(e);
	}

	EXPECT_NE(world.entitiesToObserve[11], nullptr);

	Entity *e = allocEntity<Entity>();
	initEntity(e);
	e->x = 3000;
	e->y = 9000;

	// The call runs in a child process, so its exit does not end the test run.
	EXPECT_EXIT(observeEntity(e), testing::ExitedWithCode(1), "Can't observe entity - out of array space");
}

TEST_F(WorldState, GameOverTimeline)
{
	startDefault();
	acceptIntro();

	world.state = WS_GAME_OVER;

	// The timer counts down from zero. The menu must still be hidden at -119, and the checks
	// demand it one frame after -120 is reached.
	runFrames(119);
	EXPECT_EQ(world.gameOverTimer, -119);
	EXPECT_FALSE(isGroupShown("gameOver"));

	runFrames(1);
	EXPECT_EQ(world.gameOverTimer, -120);

	runFrames(1);
	EXPECT_TRUE(isGroupShown("gameOver")) << "the menu comes at -120";

	int frames = world.frameCounter;

	runFrames(300);
	// The timer stood at -121 and would reach -421, but it stops at -300. The frame counter wraps
	// at 600 instead: 450, for example, would become 150.
	EXPECT_EQ(world.gameOverTimer, -300);
	EXPECT_EQ(world.frameCounter, (frames + 300) % 600) << "the world goes on around the dead hero";

	runFrames(5);
	EXPECT_EQ(world.gameOverTimer, -300);

	// The title button leaves the world loaded.
	getWidget("title", "gameOver")->action();
	EXPECT_NE(app.delegate.logic, doWorld);
	EXPECT_NE(world.player, nullptr);
}

TEST_F(WorldState, RandomMissionTargetIsATargetOrTheHero)
{
	startDefault("testWorld", R"({"entities": [{"type": "TestTarget", "name": "t", "at": "F"}]})");

	Entity *target = findEntity("t");
	int picked = 0;

	for (int i = 0; i < 200; i++)
	{
		Entity *e = getRandomMissionTarget();

		ASSERT_TRUE(e == target || e == world.player);
		picked += e == target;
	}

	// The target has to turn up, but in fewer than half of the 200 draws, so the hero is the
	// likelier pick. The bounds are wide because the draws are random.
	EXPECT_GT(picked, 20);
	EXPECT_LT(picked, 100);

	// No frame runs after this, so the dead target is not freed and is still there to be passed
	// over.
	target->alive = ALIVE_DEAD;

	for (int i = 0; i < 50; i++)
	{
		EXPECT_EQ(getRandomMissionTarget(), world.player) << "a dead target is not toured";
	}
}

// What each state draws, read back from the world view and the interface
// layer. The background is the test atlas picture stretched over the window:
// red over (0, 0, 320, 360), and the mission-failed picture is that atlas
// too, 64 by 32, red at its top-left and blue at its right half.
TEST_F(WorldState, DrawingEachStateRunsOnTheSoftwareRenderer)
{
	installFont(readTestFile(std::string(FIXTURE_DIR) + "/game/data/locale/characters.dat"));
	initFonts();

	startDefault("testWorld", R"({"entities": [{"type": "TestTarget", "name": "t", "at": "J", "dx": 100}]})");

	// A difference of one is allowed for rounding in the blending. Alpha is not compared.
	auto isColour = [](Pixel p, int r, int g, int b) { return std::abs(p.r - r) <= 1 && std::abs(p.g - g) <= 1 && std::abs(p.b - b) <= 1; };
	auto white = [](Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200 && p.a > 200; };
	// the panel's outline, blended over its own half-dark fill
	auto outline = [](Pixel p) { return p.r > 150 && p.a > 200; };
	// Draws a whole scene without advancing the world, then selects the texture that the following
	// pixel reads are taken from. Reading the interface layer needs another SDL_SetRenderTarget
	// first.
	auto draw = [this](SDL_Texture *target) {
		prepareScene();
		drawWorld();
		EXPECT_EQ(SDL_GetRenderTarget(app.renderer), app.backBuffer) << "back on the world view";
		SDL_SetRenderTarget(app.renderer, target);
	};
	SDL_Rect prompt = {400, 638, 480, 40};

	// The intro: the world dimmed under the objectives panel with its prompt.
	ASSERT_EQ(world.state, WS_INTRO);
	runFrames(2);
	draw(app.backBuffer);
	// The point lies within the red part of the background, and half-dark black over 255 leaves
	// 127.
	EXPECT_TRUE(isColour(readPixel(200, 200), 127, 0, 0)) << "the world, dimmed";
	SDL_SetRenderTarget(app.renderer, app.uiBuffer);
	EXPECT_TRUE(outline(readPixel(240, 300))) << "the panel's outline";
	EXPECT_GT(findPixels(prompt, white).w, 0) << "the prompt";

	acceptIntro();

	// Play: the world as it is, with the HUD.
	draw(app.backBuffer);
	EXPECT_TRUE(isColour(readPixel(200, 200), 255, 0, 0)) << "the world";
	EXPECT_TRUE(isColour(readPixel(36, 17), 0, 225, 0)) << "the health bar";
	SDL_SetRenderTarget(app.renderer, app.uiBuffer);
	EXPECT_EQ(readPixel(240, 300).a, 0) << "no panel";

	// A freeze shows nothing at all.
	world.freezeFrames = 10;
	draw(app.backBuffer);
	EXPECT_TRUE(isColour(readPixel(200, 200), 0, 0, 0));
	EXPECT_TRUE(isColour(readPixel(36, 17), 0, 0, 0));
	world.freezeFrames = 0;

	// Paused: the panel without the prompt, no HUD.
	world.state = WS_PAUSED;
	draw(app.backBuffer);
	EXPECT_TRUE(isColour(readPixel(200, 200), 127, 0, 0));
	EXPECT_FALSE(isColour(readPixel(36, 17), 0, 225, 0));
	SDL_SetRenderTarget(app.renderer, app.uiBuffer);
	EXPECT_TRUE(outline(readPixel(240, 300)));
	EXPECT_EQ(findPixels(prompt, white).w, 0);
	world.state = WS_PLAYING;

	// The pause menu and the quit dialog over play.
	pauseState = PAUSE_MENU;
	showWidgetGroup("gamePaused");
	SDL_Rect frame = getWidgetFrame();
	ASSERT_GT(frame.w, 0);
	draw(app.backBuffer);
	EXPECT_TRUE(isColour(readPixel(200, 200), 127, 0, 0)) << "the world dimmed under the menu";
	SDL_SetRenderTarget(app.renderer, app.uiBuffer);
	EXPECT_TRUE(white(readPixel(frame.x, frame.y + frame.h / 2))) << "the menu's frame";
	// The area is drawn in by two pixels on each side, so that white found there belongs to the
	// labels and not to the frame.
	EXPECT_GT(findPixels({frame.x + 2, frame.y + 2, frame.w - 4, frame.h - 4}, white).w, 0) << "the buttons' labels";

	pauseState = PAUSE_QUIT;
	showWidgetGroup("gameQuit");
	draw(app.backBuffer);
	EXPECT_TRUE(isColour(readPixel(200, 200), 127, 0, 0));
	SDL_SetRenderTarget(app.renderer, app.uiBuffer);
	EXPECT_TRUE(isColour(readPixel(315, 300), 200, 200, 200)) << "the dialog's outline";
	// The minimum widths ask for a whole line of text; a few stray white pixels would not do.
	EXPECT_GT(findPixels({320, 204, 640, 40}, white).w, 150) << "its question";
	EXPECT_GT(findPixels({320, 259, 640, 40}, white).w, 300) << "what quitting means";
	hideAllWidgets();
	pauseState = PAUSE_NONE;

	// The completion countdown draws as play does.
	world.state = WS_COMPLETE;
	// Two frames take this to 148, well before the hero disappears at 90.
	world.missionCompleteTimer = 150;
	runFrames(2);
	draw(app.backBuffer);
	EXPECT_TRUE(isColour(readPixel(200, 200), 255, 0, 0));
	EXPECT_TRUE(isColour(readPixel(36, 17), 0, 225, 0));

	// Game over: the world darkening, then the failure picture, then the menu.
	world.state = WS_GAME_OVER;
	world.gameOverTimer = 0;
	runFrames(100);
	draw(app.backBuffer);
	// Black at strength 40 over 255 leaves 215. By 200 frames the dimming has reached half, which
	// gives 127.
	EXPECT_TRUE(isColour(readPixel(200, 200), 255 - 255 * 40 / 255, 0, 0)) << "dimming by 40 after 100 frames";
	EXPECT_FALSE(isColour(readPixel(612, 228), 255, 0, 0)) << "no picture yet";

	runFrames(100);
	draw(app.backBuffer);
	EXPECT_TRUE(isColour(readPixel(200, 200), 127, 0, 0)) << "dimmed by half";
	EXPECT_FALSE(isColour(readPixel(36, 17), 0, 225, 0)) << "no HUD";
	// The background's red ends at x 320, so red here can only come from the picture.
	EXPECT_TRUE(isColour(readPixel(612, 228), 255, 0, 0)) << "the failure picture's red corner";
	EXPECT_TRUE(isColour(readPixel(660, 240), 0, 0, 255)) << "and its blue half";
	frame = getWidgetFrame();
	SDL_SetRenderTarget(app.renderer, app.uiBuffer);
	EXPECT_TRUE(white(readPixel(frame.x, frame.y + frame.h / 2))) << "the game-over menu";
	EXPECT_GT(findPixels({frame.x + 2, frame.y + 2, frame.w - 4, frame.h - 4}, white).w, 0);
	SDL_SetRenderTarget(app.renderer, app.backBuffer);

	hideAllWidgets();
}

TEST_F(WorldState, DestroyWorldLeavesAnEmptyWorldAndCanRunTwice)
{
	// The world gets enemy types, an entity, a trigger and an objective, so that each list checked
	// below had something to lose.
	startDefault("testWorld", R"({"enemyTypes": "Pistol|Laser", "entities": [{"type": "TestThing", "at": "F"}],
		"triggers": [{"name": "t", "targetNames": "", "message": "", "x": 0, "y": 0, "w": 10, "h": 10}],
		"objectives": [{"id": "O1", "targetName": "x", "description": "d", "totalValue": 1, "targetValue": 1, "currentValue": 0, "required": 1}]})");

	destroyWorld();

	EXPECT_EQ(world.entityHead.next, nullptr);
	// An empty list has its tail on its own head, so that the next entity can be appended without
	// a special case.
	EXPECT_EQ(world.entityTail, &world.entityHead);
	EXPECT_EQ(world.triggerHead.next, nullptr);
	EXPECT_EQ(world.objectiveHead.next, nullptr);
	EXPECT_EQ(world.numEntityTypes, 0);
	EXPECT_EQ(world.entityTypes, nullptr);
	EXPECT_EQ(world.player, nullptr);

	destroyWorld();
}

TEST_F(WorldState, StartWorldFromCommandLineUsesSlotZeroAndWritesItsGameFile)
{
	// The world is only compiled here, since the function under test does the starting and sets up
	// the game as well.
	compileWorld("testWorld", worldJson("testWorld", ""), defaultGrid());

	startWorldFromCommandLine("testWorld");

	EXPECT_STREQ(game.worldId, "testWorld");
	EXPECT_EQ(game.saveSlot, 0);
	EXPECT_EQ(world.state, WS_INTRO);
	EXPECT_FALSE(readTestFile("saves/0/game.json").empty());
}

TEST_F(WorldState, IntroTourLeavesATargetThatIsDying)
{
	startDefault("testWorld", R"({"entities": [{"type": "TestTarget", "name": "t", "at": "F"}]})");

	Entity *target = findEntity("t");

	world.entityToTrack = target;
	// A dying entity is still in the world and its pointer still valid, so the tour has to leave
	// it because of its state, not because it was freed.
	target->alive = ALIVE_DYING;

	runFrames(1);

	EXPECT_EQ(world.entityToTrack, world.player) << "the only target is dying: the tour shows the hero";
}

// Dead entities are freed by the entity update; nothing the world keeps may
// point at them afterwards: not the camera, not the boss bar, not the
// observation queue.
TEST_F(WorldState, EntitiesFreedByTheUpdateLeaveNoReferenceBehind)
{
	installFont(readTestFile(std::string(FIXTURE_DIR) + "/game/data/locale/characters.dat"));
	initFonts();

	startDefault("testWorld", R"({"entities": [
		{"type": "TestTarget", "name": "toured", "at": "J", "dx": 300},
		{"type": "TestThing", "name": "tracked", "at": "J", "dx": 200},
		{"type": "TestThing", "name": "boss", "at": "J", "dx": 400},
		{"type": "TestSwitch", "name": "far1", "at": "F"},
		{"type": "TestSwitch", "name": "far2", "at": "F", "dx": 2000}]})");

	// The intro's camera target: the tour moves on to another one.
	world.entityToTrack = findEntity("toured");
	world.entityToTrack->alive = ALIVE_DEAD;
	runFrames(2);
	EXPECT_EQ(findEntity("toured"), nullptr);
	EXPECT_EQ(world.entityToTrack, world.player) << "the only target is gone: the tour shows the hero";
	prepareScene();
	drawWorld();

	acceptIntro();

	Entity *far1 = findEntity("far1");
	Entity *far2 = findEntity("far2");

	world.entityToTrack = findEntity("tracked");
	world.boss = findEntity("boss");
	world.isBossActive = 1;
	observeEntity(far1);
	observeEntity(far2);
	ASSERT_EQ(world.entitiesToObserve[0], far1);
	// These two are 2000 apart, so each gets an entry of its own.
	ASSERT_EQ(world.entitiesToObserve[1], far2);

	world.entityToTrack->alive = ALIVE_DEAD;
	world.boss->alive = ALIVE_DEAD;
	far1->alive = ALIVE_DEAD;
	// One update frees the camera's target, the boss and the head of the queue together. They are
	// looked up by name afterwards because the old pointers are no longer valid.
	runFrames(1);

	EXPECT_EQ(findEntity("tracked"), nullptr);
	EXPECT_EQ(findEntity("boss"), nullptr);
	EXPECT_EQ(findEntity("far1"), nullptr);
	// During play a lost target leaves the camera with nothing to track, unlike the intro, which
	// falls back to the hero. The test therefore hands the hero back before going on.
	EXPECT_EQ(world.entityToTrack, nullptr);
	EXPECT_EQ(world.boss, nullptr);
	EXPECT_EQ(world.entitiesToObserve[0], far2) << "the queue closes up";
	EXPECT_EQ(world.entitiesToObserve[1], nullptr);

	// Play goes on: the boss bar without a boss, then the one left observed.
	prepareScene();
	drawWorld();
	world.entityToTrack = world.player;

	for (int i = 0; i < 60 && world.state == WS_PLAYING; i++)
	{
		runFrames(1);
	}
	ASSERT_EQ(world.state, WS_OBSERVING);
	EXPECT_EQ(world.entityToTrack, far2);

	for (int i = 0; i < 600 && world.state == WS_OBSERVING; i++)
	{
		runFrames(1);
	}
	EXPECT_EQ(world.state, WS_PLAYING);
	EXPECT_EQ(world.entityToTrack, world.player);

	// The last queued one freed before its turn: no observation at all.
	runFrames(1);
	// The mark outlasts the observation and would make observeEntity ignore a second request. The
	// frame run just before lets the camera settle on the hero, since an entity on screen is not
	// queued either.
	far2->flags &= ~EF_OBSERVED;
	observeEntity(far2);
	ASSERT_EQ(world.entitiesToObserve[0], far2);
	far2->alive = ALIVE_DEAD;
	runFrames(40);
	EXPECT_EQ(world.entitiesToObserve[0], nullptr);
	EXPECT_EQ(world.state, WS_PLAYING);
	// The timer runs on without a queue: 90 less 40 is 50, so it has passed the 60 at which an
	// observation would have begun.
	EXPECT_EQ(world.observationTimer, 50);
	runFrames(60);
	EXPECT_EQ(world.state, WS_PLAYING) << "nothing left to show";
	EXPECT_EQ(world.entityToTrack, world.player);

	world.isBossActive = 0;
}
