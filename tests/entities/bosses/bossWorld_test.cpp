/*
 * Takes boss worlds through the hidden start, switching on, defeat, and saving and loading. A boss
 * loads with EF_GONE set; activateEntities finds it by name, clears the flag and marks a boss as
 * active, while a beaten boss gets the flag back and must keep it however often it is named. The
 * tank is two entities: the track comes with the turret, is not listed in the world data and must
 * not be saved. Pointers from findBoss hold only until the next world is started, so the tests
 * fetch them anew after a load.
 */
#include <string>

#include "entities/bosses/boss_test_support.h"
#include "entities/bosses/eyeDroidCommander.h"
#include "entities/bosses/smerpBoss.h"
#include "entities/bosses/tankCommander.h"
#include "game/game.h"
#include "system/files.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/util.h"
#include "system/sound_support.h"
#include "test_support.h"
#include "world/entities.h"
#include "world/world.h"
#include "world/worldLoader.h"

namespace
{

// The entries give types but no names. Each boss sets its own name, so the type EyeDroidCommander
// is switched on as "EyeDroid Commander".
const char *const allBosses = R"([
	{"type": "Blaze", "x": 4000, "y": 1168},
	{"type": "Frost", "x": 4600, "y": 1168},
	{"type": "EyeDroidCommander", "x": 6000, "y": 700},
	{"type": "TankCommander", "x": 8000, "y": 1192}])";

class BossWorldTest : public BossWorld
{
  public:
	// Sound is shut down only if openMixer got to its end, and before the base class clears up.
	// The music is stopped while the mixer is still open.
	void TearDown() override
	{
		if (mixerOpen)
		{
			stopMusic();
			loadMusic("");
			// Closing leaves the mixer's channel count behind; with none, a
			// later test's pause does not reach into the freed channels.
			Mix_AllocateChannels(0);
			Mix_CloseAudio();
			SDL_QuitSubSystem(SDL_INIT_AUDIO);
		}

		BossWorld::TearDown();
	}

	void openMixer(void)
	{
		// An ASSERT that fails inside openTestMixer returns only from that function; the wrapper
		// makes this one stop too.
		ASSERT_NO_FATAL_FAILURE(openTestMixer());
		ASSERT_TRUE(writeTestFile("music/boss.wav", makeWav(5.0)));

		mixerOpen = true;
	}

	// Counts every match instead of stopping at the first, so that an entity loaded twice shows
	// up.
	static int countNamed(const char *name)
	{
		int n = 0;

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			n += strcmp(e->name, name) == 0;
		}

		return n;
	}

	// Appends an entry to the game's mission list, which owns it from then on. calloc leaves next
	// null, so the list stays terminated. No search for an existing id is made, so call it once
	// for each mission.
	static void setMissionStatus(const char *id, int status)
	{
		GameMission *m = (GameMission *)calloc(1, sizeof(GameMission));

		copyText(m->id, id, sizeof(m->id));
		m->status = status;

		game.missionTail->next = m;
		game.missionTail = m;
	}

	bool mixerOpen = false;
};

} // namespace

TEST_F(BossWorldTest, ATriggerBringsThePairInWithTheBarAndTheMusic)
{
	openMixer();

	// The bar in targetNames separates names, so one trigger brings in both bosses.
	startArena("Smerps", R"([{"type": "Blaze", "x": 3000, "y": 1168}, {"type": "Frost", "x": 3600, "y": 1168}])", "[]",
			   R"([{"name": "bossTrigger", "targetNames": "Blaze|Frost", "message": "Bosses!", "x": 1200, "y": 1000, "w": 64, "h": 280}])", "",
			   R"("music": "music/boss.wav")");

	Boss *blaze = findBoss("Blaze");
	Boss *frost = findBoss("Frost");

	// In a boss world the music waits for the boss.
	runFrames(5);
	EXPECT_FALSE(isMusicPlaying());
	EXPECT_TRUE(blaze->flags & EF_GONE);
	EXPECT_EQ(world.isBossActive, 0);

	clearParticles();

	// The hero walks into the trigger.
	place(hero(), 1180, hero()->y);
	runFrames(1);

	for (Boss *b : {blaze, frost})
	{
		EXPECT_FALSE(b->flags & EF_GONE) << b->name;
	}

	EXPECT_EQ(world.isBossActive, 1);
	// At least 32 stars for each of the two.
	EXPECT_GE(particleCount("TeleportStar"), 64) << "both arrive in teleport stars";
	EXPECT_TRUE(isMusicPlaying());

	// A Smerp boss switched on again starts the music only when none plays.
	stopMusic();
	activateEntities("Frost", 0);
	EXPECT_TRUE(isMusicPlaying()) << "activation with 0 works the same";
}

TEST_F(BossWorldTest, EveryKindIsSwitchedOnByNameWithEitherValue)
{
	startArena("All", allBosses);

	struct Case
	{
		const char *name;
		int on;
	} cases[] = {{"Blaze", 1}, {"Frost", 0}, {"EyeDroid Commander", 0}, {"Tank Commander", 1}};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);

		// Cleared for each row, or the first boss would satisfy the check for all the later ones.
		world.isBossActive = 0;

		Boss *b = findBoss(c.name);
		ASSERT_NE(b, nullptr);
		ASSERT_TRUE(b->flags & EF_GONE);

		activateEntities(c.name, c.on);

		EXPECT_FALSE(b->flags & EF_GONE);
		EXPECT_EQ(world.isBossActive, 1);
	}

	EXPECT_FALSE(getTankTrack()->flags & EF_GONE) << "the track comes with its turret";
}

TEST_F(BossWorldTest, ADefeatedBossStaysGoneWhenItIsNamedAgain)
{
	startArena("All", allBosses);

	Boss *blaze = findBoss("Blaze");
	Boss *commander = findBoss("EyeDroid Commander");
	Boss *turret = findBoss("Tank Commander");

	activateEntities("Blaze|EyeDroid Commander|Tank Commander", 1);

	for (Boss *b : {blaze, commander, turret})
	{
		// One health left, so that a single hit of 1 defeats each of them.
		b->health = 1;
		as(b, [b] { b->applyDamage(1); });
	}

	// The flag words are combined with AND, so the loop runs on until EF_GONE is set in all three;
	// 400 frames is only a cap.
	for (int i = 0; i < 400 && !((blaze->flags & commander->flags & turret->flags) & EF_GONE); i++)
	{
		runFrames(1);
	}

	ASSERT_TRUE(blaze->flags & EF_GONE);
	ASSERT_TRUE(commander->flags & EF_GONE);
	ASSERT_TRUE(turret->flags & EF_GONE);

	// A weighted plate or a second trigger naming them once more.
	activateEntities("Blaze|EyeDroid Commander|Tank Commander", 1);
	activateEntities("Blaze|EyeDroid Commander|Tank Commander", 0);

	EXPECT_TRUE(blaze->flags & EF_GONE);
	EXPECT_TRUE(commander->flags & EF_GONE);
	EXPECT_TRUE(turret->flags & EF_GONE);
	EXPECT_TRUE(getTankTrack()->flags & EF_GONE);

	// Nothing holds the end of the mission.
	runFrames(61);
	EXPECT_EQ(world.activityTimer, 0);
}

TEST_F(BossWorldTest, ASavedBossWorldLoadsAgainWithItsLiveBossesHiddenAndOneTrack)
{
	startArena("All", allBosses,
			   R"([{"id": "O1", "targetName": "Blaze", "description": "Defeat Blaze", "totalValue": 1, "targetValue": 1, "currentValue": 0, "required": 0}])");

	// Blaze is beaten; the others were switched on and fought a while.
	Boss *blaze = findBoss("Blaze");
	activateEntities("Blaze|Frost|Tank Commander", 1);
	blaze->health = 1;
	as(blaze, [blaze] { blaze->applyDamage(1); });
	runFrames(70);
	ASSERT_TRUE(blaze->flags & EF_GONE);

	// Reduced on purpose: after loading, both must be back at full health, which shows that a
	// fight does not carry over.
	findBoss("Frost")->health = 100;
	findBoss("Tank Commander")->health = 50;

	// The end-of-mission commit of a partly completed mission.
	saveWorld();
	// saveWorld writes only the .tmp file. The rename turns it into the slot's copy that the next
	// startWorld reads.
	ASSERT_TRUE(renameFile("saves/0/bossAll.json.tmp", "saves/0/bossAll.json"));
	// The mission status is set by hand, as no mission end runs here.
	setMissionStatus("bossAll", MS_PARTIAL);

	cJSON *root = cJSON_Parse(readTestFile("saves/0/bossAll.json").c_str());
	ASSERT_NE(root, nullptr);

	std::vector<std::string> types;
	cJSON *e;

	cJSON_ArrayForEach(e, cJSON_GetObjectItem(root, "entities"))
	{
		cJSON *type = cJSON_GetObjectItem(e, "type");
		// Checked before valuestring is read; an entity saved without a type would otherwise be a
		// null dereference.
		ASSERT_TRUE(cJSON_IsString(type)) << "every saved entity can be created again";
		types.push_back(type->valuestring);
	}

	cJSON_Delete(root);

	EXPECT_EQ(types, (std::vector<std::string>{"Frost", "EyeDroidCommander", "TankCommander"})) << "no track, no dead Blaze";

	// The next visit loads the slot's copy.
	startWorld("bossAll");

	EXPECT_EQ(world.isReturnVisit, 1);
	EXPECT_EQ(countNamed("Blaze"), 0);

	for (const char *name : {"Frost", "EyeDroid Commander", "Tank Commander"})
	{
		SCOPED_TRACE(name);

		Boss *b = findBoss(name);
		ASSERT_NE(b, nullptr);
		EXPECT_EQ(countNamed(name), 1);
		EXPECT_TRUE(b->flags & EF_GONE) << "hidden until switched on again";
		EXPECT_EQ(b->health, b->healthMax);
	}

	// Frost, the commander, the turret and its track make four. Had the track been saved as well,
	// the new turret would add a second one and the count would be five.
	EXPECT_EQ(count(ET_BOSS), 4) << "three bosses and one track";
	EXPECT_EQ(getTankTrack()->next, nullptr) << "the new turret's track is the last entity";

	// And it can be saved and loaded once more.
	saveWorld();
	ASSERT_TRUE(renameFile("saves/0/bossAll.json.tmp", "saves/0/bossAll.json"));
	startWorld("bossAll");
	EXPECT_EQ(count(ET_BOSS), 4);
}

TEST_F(BossWorldTest, APressurePlateSwitchesABossOnAndAWeightedOneCannotBringItBack)
{
	// The hero comes on stage on both plates.
	startArena("Plates", R"([
		{"type": "EyeDroidCommander", "x": 3000, "y": 700},
		{"type": "TankCommander", "x": 5000, "y": 1192},
		{"type": "PressurePlate", "name": "arenaPlate", "x": 620, "y": 1264, "isWeighted": 0, "targetNames": "EyeDroid Commander"},
		{"type": "PressurePlate", "name": "tankPlate", "x": 620, "y": 1264, "isWeighted": 1, "targetNames": "Tank Commander"}])");

	// Both plates lie at the same spot and differ in isWeighted: the plain one only switches its
	// target on, the weighted one also reacts when the hero steps off.
	Boss *commander = findBoss("EyeDroid Commander");
	Boss *turret = findBoss("Tank Commander");
	ASSERT_NE(commander, nullptr);
	ASSERT_NE(turret, nullptr);

	runFrames(3);

	EXPECT_FALSE(commander->flags & EF_GONE);
	EXPECT_FALSE(turret->flags & EF_GONE);
	EXPECT_FALSE(getTankTrack()->flags & EF_GONE);
	EXPECT_EQ(world.isBossActive, 1);

	// The tank is beaten while the hero stands on its plate.
	as(turret, [turret] { turret->applyDamage(1000); });

	for (int i = 0; i < 200 && !(turret->flags & EF_GONE); i++)
	{
		runFrames(1);
	}

	ASSERT_TRUE(turret->flags & EF_GONE);

	// Off the weighted plate (it switches its target off), and on again (on).
	for (float x : {1500.0f, 620.0f})
	{
		place(hero(), x, ARENA_FLOOR_Y - 56);
		runFrames(10);

		EXPECT_TRUE(turret->flags & EF_GONE) << x;
		EXPECT_TRUE(getTankTrack()->flags & EF_GONE) << x;
	}

	// The turret and its track count as one target, and naming the beaten tank again adds nothing.
	// The commander is still undefeated.
	EXPECT_EQ(game.stats[STAT_TARGETS_DEFEATED], 1);
}
