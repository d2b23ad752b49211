/*
 * Checks how objectives are counted, reported and completed, and how triggers fire, first on
 * hand-made records and then in whole worlds stepped frame by frame. initObjectives fills in
 * totals and targets from the entities present, so entities and objectives must exist before it
 * runs; updateObjective then adds progress, posts to the message strip and decides whether the
 * mission is complete. Triggers live in a linked list that starts at world.triggerHead and ends at
 * world.triggerTail, and a fired one leaves it, so the tests check the tail as well as the count.
 * World, game and message strip are shared globals, which is why fixtures and loops keep resetting
 * them.
 */
#include "world/world_test_support.h"
#include "world/worldFixture.h"

#include "game/game.h"
#include "game/hud.h"
#include "system/util.h"
#include "test_support.h"
#include "world/objectives.h"
#include "world/particles.h"
#include "world/worldLoader.h"

// Leaving totalValue and targetValue at 0 asks initObjectives to count them; other values are
// kept. The description "Find " plus the target is the text the expected messages start with.
static Objective *addObjective(const char *targetName, int totalValue = 0, int targetValue = 0, int required = 1, int currentValue = 0)
{
	Objective *o = addTestObjective();

	copyText(o->id, targetName, sizeof(o->id));
	copyText(o->targetName, targetName, sizeof(o->targetName));
	copyText(o->description, (std::string("Find ") + targetName).c_str(), sizeof(o->description));
	o->totalValue = totalValue;
	o->targetValue = targetValue;
	o->currentValue = currentValue;
	o->required = required;

	return o;
}

// Objectives over hand-made entities of an empty world.
class Objectives : public WorldTest
{
  protected:
	// game and the message strip are reset here because what an earlier test left in them would
	// change visits and messages.
	void SetUp(void) override
	{
		WorldTest::SetUp();

		game.isComplete = 0;
		game.plusFlags = 0;
		clearHudMessage();
	}

	void TearDown(void) override
	{
		destroyObjectives();
		destroyTriggers();
		game.isComplete = 0;
		game.plusFlags = 0;

		WorldTest::TearDown();
	}

	// Objectives can match an entity by its kind or by its name, so both are set here; the
	// positions only keep the entities apart.
	static void addEntities(int n, int type, const char *name = "")
	{
		for (int i = 0; i < n; i++)
		{
			Entity *e = makeEntity(64.0f * i, 64, 32, 32, type);
			copyText(e->name, name, sizeof(e->name));
		}
	}

	// What one more of the target posts, from an empty message strip.
	static std::string post(const char *targetName)
	{
		// Without this a message from an earlier call could pass for a new one. An empty result
		// means the update posted nothing.
		clearHudMessage();
		updateObjective(targetName);

		return hud.messageFrames > 0 ? hud.messageText : "";
	}
};

TEST_F(Objectives, TotalsAndTargetsAreCountedFromTheWorldsEntities)
{
	addEntities(10, ET_ENEMY, "Grunt");
	addEntities(3, ET_MIA, "Bob");
	addEntities(4, ET_KEY, "Red Key");
	addEntities(1, ET_DECORATION, "Crate");
	addEntities(2, ET_DECORATION, "KEY");

	Objective *enemy = addObjective("ENEMY");
	Objective *grunts = addObjective("Grunt");
	Objective *mia = addObjective("MIA");
	Objective *key = addObjective("KEY");
	Objective *crate = addObjective("Crate");
	Objective *given = addObjective("Bob", 9, 5);
	Objective *exitObjective = addObjective("EXIT", 1, 1);

	initObjectives();

	EXPECT_EQ(world.isReturnVisit, 0);

	// A counted target is three quarters of the total, rounded down: 10 gives 7, 3 gives 2 and 1
	// gives 0. Keys are the exception, 4 of the kind plus 2 by name, all 6 wanted. "Bob" keeps its
	// given 9 and 5 although three entities carry that name.
	struct
	{
		Objective *o;
		int total, target;
	} cases[] = {
		{enemy, 10, 7}, {grunts, 10, 7}, {mia, 3, 2},
		// Keys count every key, named "KEY" as well as of the kind, and
		// want them all.
		{key, 6, 6},
		{crate, 1, 0}, {given, 9, 5}, {exitObjective, 1, 1},
	};

	for (auto &c : cases)
	{
		EXPECT_EQ(c.o->totalValue, c.total) << c.o->targetName;
		EXPECT_EQ(c.o->targetValue, c.target) << c.o->targetName;
		EXPECT_EQ(c.o->required, 1) << c.o->targetName;
	}

	EXPECT_EQ(world.allEnemiesRequired, 0) << "seven of ten enemies do";
}

TEST_F(Objectives, ReturnVisitsAndFreePlayWantEverythingAndMayRequireEveryEnemy)
{
	// Each case has four enemies, so a first visit wants 3 and a return visit or free play all 4.
	// allEnemies is set when the target equals the total, or by the plus flag alone while the
	// target stays at 3. A return visit makes the objective optional, except in free play.
	struct
	{
		int status, isComplete, plusFlags, enemyTarget;
		int returnVisit, required, target, allEnemies;
	} cases[] = {
		{MS_INCOMPLETE, 0, 0, 0, 0, 1, 3, 0},
		{MS_INCOMPLETE, 0, 0, 4, 0, 1, 4, 1}, // all of them by the file's own values
		{MS_INCOMPLETE, 0, PLUS_DEFEAT_ALL_ENEMIES, 0, 0, 1, 3, 1},
		{MS_PARTIAL, 0, 0, 0, 1, 0, 4, 1},
		{MS_MISSING_HEART_CELL, 0, 0, 0, 1, 0, 4, 1},
		{MS_COMPLETE, 1, 0, 0, 1, 1, 4, 1},	  // free play
		{MS_INCOMPLETE, 1, 0, 0, 1, 1, 4, 1}, // free play, first time
	};

	for (auto &c : cases)
	{
		destroyObjectives();
		Objective *o = addObjective("ENEMY", 0, c.enemyTarget);
		addEntities(4, ET_ENEMY);

		world.currentStatus = c.status;
		// Cleared so that a case expecting 0 cannot inherit a 1 from the one before.
		world.allEnemiesRequired = 0;
		game.isComplete = c.isComplete;
		game.plusFlags = c.plusFlags;

		WorldLog log;

		initObjectives();

		SCOPED_TRACE(testing::Message() << "status " << c.status << " complete " << c.isComplete << " plus " << c.plusFlags);
		EXPECT_EQ(world.isReturnVisit, c.returnVisit);
		EXPECT_TRUE(log.contains("world.isReturnVisit = " + std::to_string(c.returnVisit)));
		EXPECT_EQ(o->required, c.required);
		EXPECT_EQ(o->targetValue, c.target);
		EXPECT_EQ(world.allEnemiesRequired, c.allEnemies);

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			// The entities stay in the list, so they are given another kind; otherwise the next
			// case would count eight enemies instead of four.
			e->type = ET_DECORATION;
		}
	}
}

TEST_F(Objectives, EnemyProgressIsReportedEveryFifthKillUntilNineAreLeft)
{
	for (int enemies : {10, 40})
	{
		destroyObjectives();

		// A second objective keeps the mission from completing, so the
		// objective's own message stays on the strip.
		Objective *o = addObjective("ENEMY");
		addObjective("Crate", 1, 1);
		addEntities(enemies, ET_ENEMY);
		initObjectives();
		ASSERT_EQ(o->totalValue, enemies);

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			// The totals are already taken, so the kind can change now. It keeps these ten out of
			// the count of forty in the next round.
			e->type = ET_DECORATION;
		}

		int target = enemies * 3 / 4;
		ASSERT_EQ(o->targetValue, target);

		for (int kill = 1; kill <= enemies; kill++)
		{
			// With 40 enemies the target is 30: kills 5, 10, 15 and 20 are reported, then each one
			// from 21, where 30 - 21 = 9. With 10 enemies the target of 7 is near enough from the
			// first kill. Past the target this is still true, but expected stays empty.
			bool reported = target - kill <= 9 || kill % 5 == 0;
			std::string expected;

			if (kill < target && reported)
			{
				expected = "Find ENEMY - (" + std::to_string(kill) + " / " + std::to_string(target) + ")";
			}
			else if (kill == target)
			{
				expected = "Find ENEMY - Objective Complete!";
			}

			EXPECT_EQ(post("ENEMY"), expected) << enemies << " enemies, kill " << kill;
			EXPECT_EQ(hud.messageType, expected.empty() ? MSG_STANDARD : (kill == target ? MSG_OBJECTIVE : MSG_PROGRESS));
		}

		// Counting goes on past the target, up to the last enemy.
		EXPECT_EQ(o->currentValue, enemies);
		EXPECT_EQ(world.allObjectivesComplete, 0);
	}
}

TEST_F(Objectives, KeysPostNothingOfTheirOwnAndOtherTargetsAreLeftAlone)
{
	Objective *key = addObjective("KEY", 3, 3);
	Objective *crate = addObjective("Crate", 2, 2);

	// Progress is counted for a key all the same; only the message is left out.
	EXPECT_EQ(post("KEY"), "");
	EXPECT_EQ(key->currentValue, 1);
	EXPECT_EQ(crate->currentValue, 0);

	EXPECT_EQ(post("Crate"), "Find Crate - (1 / 2)");
	EXPECT_EQ(post("crate"), "") << "names are matched exactly";
	EXPECT_EQ(crate->currentValue, 1);
}

TEST_F(Objectives, TheExitObjectiveStandsAsMetOnAReturnVisit)
{
	// The exit is inert on a return visit: a free-play world, fresh from the
	// data folder, is finished by its other objectives; a first visit still
	// needs the exit. (A mission missing only its Heart or Cell is finished by
	// those alone, whatever its objectives say.)
	struct
	{
		int status, isComplete, exitValue;
	} cases[] = {
		{MS_INCOMPLETE, 0, 0},
		{MS_PARTIAL, 0, 1},
		{MS_COMPLETE, 1, 1},
		{MS_INCOMPLETE, 1, 1},
	};

	// With Crate met, a return visit is complete at once because initObjectives has already set
	// EXIT to its target. On a first visit EXIT still stands at 0 and must be updated too.
	for (auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "status " << c.status << " complete " << c.isComplete);
		destroyObjectives();
		Objective *crate = addObjective("Crate", 1, 1, 1);
		Objective *exit = addObjective("EXIT", 1, 1, 1);

		world.currentStatus = c.status;
		// Cleared because the previous case ended with the mission complete.
		world.allObjectivesComplete = 0;
		game.isComplete = c.isComplete;

		initObjectives();

		EXPECT_EQ(exit->currentValue, c.exitValue);
		EXPECT_EQ(crate->currentValue, 0);

		updateObjective("Crate");
		EXPECT_EQ(world.allObjectivesComplete, c.exitValue);

		if (!c.exitValue)
		{
			updateObjective("EXIT");
			EXPECT_EQ(world.allObjectivesComplete, 1);
		}
	}
}

TEST_F(Objectives, RequiredObjectivesHoldUpCompletionOptionalOnesDoNot)
{
	Objective *required = addObjective("Crate", 2, 2, 1);
	Objective *optional = addObjective("Barrel", 5, 5, 0);

	EXPECT_EQ(post("Crate"), "Find Crate - (1 / 2)");
	EXPECT_EQ(world.allObjectivesComplete, 0);

	// The strip holds one message, so the mission's replaces the objective's own "Objective
	// Complete!".
	EXPECT_EQ(post("Crate"), "Mission Complete!") << "the optional one does not hold it up";
	EXPECT_EQ(world.allObjectivesComplete, 1);
	EXPECT_EQ(hud.messageType, MSG_OBJECTIVE);

	// Later progress completes again and says so again.
	EXPECT_EQ(post("Barrel"), "Mission Complete!");
	// Barrel stands at 1 of 5, yet its progress message is replaced in the same way, since the
	// required Crate is still met.
	EXPECT_EQ(optional->currentValue, 1);

	// Above the target nothing is said of the objective itself.
	EXPECT_EQ(post("Crate"), "Mission Complete!");
	EXPECT_EQ(required->currentValue, 3);

	// On a return visit every objective counts.
	world.isReturnVisit = 1;
	// Barrel, at 1 of 5, now holds the mission up. The completion flag is worked out anew on each
	// update, so it falls back from 1 to 0.
	EXPECT_EQ(post("Crate"), "");
	EXPECT_EQ(world.allObjectivesComplete, 0);

	// With no objectives at all, any progress completes the mission.
	destroyObjectives();
	world.isReturnVisit = 0;
	// An empty list has no unmet objective, so the check passes whatever target is named.
	EXPECT_EQ(post("ENEMY"), "Mission Complete!");
	EXPECT_EQ(world.allObjectivesComplete, 1);
}

TEST_F(Objectives, AnObjectiveWithNoTargetIsMetFromTheStartAndSaysNothing)
{
	addEntities(1, ET_DECORATION, "Statue");
	Objective *statue = addObjective("Statue");
	Objective *other = addObjective("Crate", 1, 1);

	// One statue gives 1 * 3 / 4 = 0, a target that is met before anything happens.
	initObjectives();
	EXPECT_EQ(statue->targetValue, 0);

	// The count goes from 0 to 1, straight past the target of 0, so neither a progress nor a
	// completion message fits.
	EXPECT_EQ(post("Statue"), "");
	EXPECT_EQ(statue->currentValue, 1);

	// Statue is required as well, so completion here shows that a target of 0 does not hold the
	// mission up.
	EXPECT_EQ(post("Crate"), "Mission Complete!");
	EXPECT_EQ(other->currentValue, 1);
}

TEST_F(Objectives, OnlyHeartsAndCellsCountInAMissionMissingThem)
{
	world.currentStatus = MS_MISSING_HEART_CELL;

	Objective *o = addObjective("ENEMY", 4, 4);
	Entity *heart = makeEntity(0, 0, 16, 16, ET_HEART);
	Entity *cell = makeEntity(0, 0, 16, 16, ET_CELL);

	// With this status updateObjective ignores the target altogether: neither the count nor the
	// completion flag moves.
	EXPECT_EQ(post("ENEMY"), "");
	EXPECT_EQ(o->currentValue, 0);
	EXPECT_EQ(world.allObjectivesComplete, 0);

	// checkHeartCellComplete goes by the hearts and cells still alive in the world, so marking
	// them dead stands in for collecting them.
	heart->alive = ALIVE_DEAD;
	checkHeartCellComplete();
	EXPECT_EQ(world.allObjectivesComplete, 0) << "a cell is left";

	cell->alive = ALIVE_DEAD;
	clearHudMessage();
	checkHeartCellComplete();
	EXPECT_EQ(world.allObjectivesComplete, 1);
	EXPECT_STREQ(hud.messageText, "Mission Complete!");
	EXPECT_EQ(hud.messageType, MSG_OBJECTIVE);

	// Elsewhere the last heart completes nothing by itself.
	world.allObjectivesComplete = 0;
	world.currentStatus = MS_INCOMPLETE;
	checkHeartCellComplete();
	EXPECT_EQ(world.allObjectivesComplete, 0);
}

// Whole missions: objectives and triggers from world files, stepped through
// doWorld.
class MissionGoals : public WorldFixture
{
  protected:
	// Compiles a world with the given JSON merged in, starts it and steps past the intro. A failed
	// ASSERT leaves only this function, not the test that called it.
	void start(const std::string &overrides)
	{
		compileWorld("goals", worldJson("goals", overrides), defaultGrid());
		startWorld("goals");

		acceptIntro();

		ASSERT_EQ(world.state, WS_PLAYING);
	}

	static int countTriggers(void)
	{
		int n = 0;

		for (Trigger *t = world.triggerHead.next; t != NULL; t = t->next)
		{
			n++;
		}

		return n;
	}

	// The cast is unchecked, so the name must belong to a TestThing present in the world.
	static int activations(const char *name)
	{
		return static_cast<TestThing *>(findEntity(name))->activations;
	}
};

TEST_F(MissionGoals, TriggersFireOnceWhenTheHeroEntersThem)
{
	start(R"({
		"entities": [
			{"type": "TestSwitch", "name": "doorA", "at": "F"},
			{"type": "TestSwitch", "name": "doorB", "at": "F", "dx": 100},
			{"type": "TestSwitch", "name": "doorC", "at": "F", "dx": 200}],
		"triggers": [
			{"name": "far", "targetNames": "doorC", "message": "", "x": 9000, "y": 0, "w": 100, "h": 100},
			{"name": "here", "targetNames": "doorA|doorB", "message": "100% sure", "x": 0, "y": 0, "w": 2000, "h": 3000},
			{"name": "byName", "targetNames": "doorC", "message": "", "x": 0, "y": 0, "w": 0, "h": 3000}]})");

	// The hero stood in "here" since the first playing frame.
	EXPECT_EQ(activations("doorA"), 1);
	// A "|" in targetNames separates targets, and one firing switches on each of them.
	EXPECT_EQ(activations("doorB"), 1);
	EXPECT_EQ(static_cast<TestThing *>(findEntity("doorA"))->lastOn, 1);
	EXPECT_EQ(activations("doorC"), 0) << "a trigger without width fires only by name";
	EXPECT_STREQ(hud.messageText, "100% sure") << "messages are shown as they stand";
	EXPECT_EQ(hud.messageType, MSG_GAMEPLAY);

	ASSERT_EQ(countTriggers(), 2);
	// "here" sat in the middle of the list, so its removal has to join "far" to "byName" and leave
	// the tail alone.
	EXPECT_STREQ(world.triggerHead.next->name, "far");
	EXPECT_STREQ(world.triggerTail->name, "byName");

	runFrames(60);
	EXPECT_EQ(activations("doorA"), 1) << "fired once";

	// The last one goes by name; the tail moves back.
	fireTriggers("byName");
	EXPECT_EQ(activations("doorC"), 1);
	ASSERT_EQ(countTriggers(), 1);
	// With one trigger left, first and last are the same. A tail still pointing at the removed one
	// would break the next append.
	EXPECT_EQ(world.triggerTail, world.triggerHead.next);

	fireTriggers("byName");
	EXPECT_EQ(activations("doorC"), 1);

	// Walked into at last, the far one fires too.
	world.player->x = 9000;
	world.player->y = 50;
	// Called directly, so no frame moves the hero off 9000,50, a point inside the far trigger's
	// rectangle. This is doorC's second activation; the first came by name.
	doTriggers();
	EXPECT_EQ(activations("doorC"), 2);
	EXPECT_EQ(countTriggers(), 0);
	// An empty list has its tail at the head, where the next trigger will be linked on.
	EXPECT_EQ(world.triggerTail, &world.triggerHead);
}

TEST_F(MissionGoals, FireTriggersFiresEveryTriggerOfTheName)
{
	start(R"({
		"entities": [
			{"type": "TestSwitch", "name": "a", "at": "F"},
			{"type": "TestSwitch", "name": "b", "at": "F", "dx": 100}],
		"triggers": [
			{"name": "boss", "targetNames": "a", "message": "", "x": 0, "y": 0, "w": 0, "h": 0},
			{"name": "other", "targetNames": "b", "message": "", "x": 0, "y": 0, "w": 0, "h": 0},
			{"name": "boss", "targetNames": "b", "message": "", "x": 0, "y": 0, "w": 0, "h": 0}]})");

	// Two triggers share the name with another between them, so one call has to carry on past a
	// removal, and the second removal also moves the tail back to "other".
	fireTriggers("boss");

	EXPECT_EQ(activations("a"), 1);
	EXPECT_EQ(activations("b"), 1);
	ASSERT_EQ(countTriggers(), 1);
	EXPECT_STREQ(world.triggerHead.next->name, "other");
	EXPECT_EQ(world.triggerTail, world.triggerHead.next);

	fireTriggers("nothing");
	EXPECT_EQ(countTriggers(), 1);
}

// Counts calls of the replacement below, which does not touch the entity's own activations.
static int chainedFirings;

// A target that fires the same triggers again when it is switched on.
static void fireBossTriggersAgain(int on)
{
	chainedFirings++;

	fireTriggers("boss");
}

TEST_F(MissionGoals, ATargetFiringTriggersItselfReachesEachTriggerOnce)
{
	start(R"({
		"entities": [
			{"type": "TestSwitch", "name": "a", "at": "F"},
			{"type": "TestSwitch", "name": "b", "at": "F", "dx": 100}],
		"triggers": [
			{"name": "boss", "targetNames": "a", "message": "", "x": 0, "y": 0, "w": 0, "h": 0},
			{"name": "hall", "targetNames": "a", "message": "", "x": 0, "y": 0, "w": 3000, "h": 3000},
			{"name": "boss", "targetNames": "b", "message": "", "x": 0, "y": 0, "w": 0, "h": 0},
			{"name": "last", "targetNames": "b", "message": "", "x": 0, "y": 0, "w": 0, "h": 0}]})");

	// "hall" fired on the first playing frame; the rest are still there.
	ASSERT_EQ(countTriggers(), 3);

	chainedFirings = 0;
	// Swapped in only after "hall" has already switched "a" on in the ordinary way, so the counter
	// sees just the firing below.
	findEntity("a")->activate = fireBossTriggersAgain;

	// The first "boss" switches on "a", which fires "boss" again. The inner call must no longer
	// find the first trigger, or it would recurse without end; it fires the second, and the outer
	// call must then neither fire that one again nor follow a link to it.
	fireTriggers("boss");

	EXPECT_EQ(chainedFirings, 1);
	EXPECT_EQ(activations("b"), 1) << "the second one fired once, from inside the first";
	ASSERT_EQ(countTriggers(), 1);
	EXPECT_STREQ(world.triggerHead.next->name, "last");
	EXPECT_EQ(world.triggerTail, world.triggerHead.next);
}

TEST_F(MissionGoals, FiredTriggersAreNotSavedWithTheWorld)
{
	start(R"({
		"entities": [{"type": "TestSwitch", "name": "a", "at": "F"}],
		"triggers": [
			{"name": "kept", "targetNames": "a", "message": "", "x": 0, "y": 0, "w": 0, "h": 0},
			{"name": "gone", "targetNames": "a", "message": "", "x": 0, "y": 0, "w": 0, "h": 0}]})");

	fireTriggers("gone");
	saveWorld();

	char filename[MAX_FILENAME_LENGTH];
	// saveWorld leaves the world in a .tmp file in the folder of the save slot, and that is the
	// file read here.
	formatText(filename, sizeof(filename), "%s/%d/%s.json.tmp", app.saveDir, game.saveSlot, world.id);

	std::string saved = readTestFile(filename);
	ASSERT_FALSE(saved.empty()) << filename;

	// Finding the unfired trigger shows that triggers are written at all, which gives the absence
	// of "gone" its meaning.
	EXPECT_NE(saved.find("\"kept\""), std::string::npos);
	EXPECT_EQ(saved.find("\"gone\""), std::string::npos);
}

TEST_F(MissionGoals, CompletingTheObjectivesEndsTheMissionAndTheHeroTeleportsOut)
{
	start(R"({
		"entities": [
			{"type": "TestEnemy", "name": "e1", "at": "F"},
			{"type": "TestEnemy", "name": "e2", "at": "F", "dx": 100},
			{"type": "TestEnemy", "name": "e3", "at": "F", "dx": 200},
			{"type": "TestEnemy", "name": "e4", "at": "F", "dx": 300}],
		"objectives": [
			{"id": "O1", "targetName": "ENEMY", "description": "Beat them", "totalValue": 0, "targetValue": 0, "currentValue": 0, "required": 1},
			{"id": "O2", "targetName": "e4", "description": "Beat the chief", "totalValue": 0, "targetValue": 1, "currentValue": 0, "required": 0}]})");

	// The first objective counts four enemies and wants 4 * 3 / 4 = 3. The second has its target
	// given but its total still counted, one entity named "e4"; being optional, it does not delay
	// the end.
	Objective *o = world.objectiveHead.next;
	EXPECT_EQ(o->totalValue, 4);
	EXPECT_EQ(o->targetValue, 3);
	EXPECT_EQ(o->next->totalValue, 1);
	EXPECT_EQ(world.isReturnVisit, 0);

	for (int i = 0; i < 3; i++)
	{
		// Kills are reported by hand while the enemies stay alive. The state changes in the frame
		// that follows, so one is run after each.
		updateObjective("ENEMY");
		runFrames(1);
		EXPECT_EQ(world.state, i < 2 ? WS_PLAYING : WS_COMPLETE) << "kill " << i + 1;
	}

	EXPECT_EQ(world.allObjectivesComplete, 1);
	EXPECT_STREQ(hud.messageText, "Mission Complete!");
	EXPECT_TRUE(world.player->flags & EF_IMMUNE);
	EXPECT_EQ(world.missionCompleteTimer, 180);

	// The countdown loses one a frame, so 180 - 89 leaves 91 and the hero goes on the next frame,
	// at 90.
	runFrames(89);
	EXPECT_EQ(world.missionCompleteTimer, 91);
	// Emptied just before that frame, so that what is counted afterwards comes from the teleport.
	destroyParticles();

	runFrames(1);
	EXPECT_TRUE(world.player->flags & EF_GONE);

	int stars = 0;

	for (Particle *p = world.particleHead.next; p != NULL; p = p->next)
	{
		stars += p->layer == 1;
	}

	EXPECT_EQ(stars, 32) << "stars where he stood, already moved one frame";
}
