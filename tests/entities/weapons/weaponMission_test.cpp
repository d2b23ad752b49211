// Shots in a whole mission: a world compiled by the map compiler, started
// through initWorld and run frame by frame through doWorld.
#include <gtest/gtest.h>

#include "entities/hero/jorl.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "world/world.h"
#include "world/worldFixture.h"

class WeaponMission : public WorldFixture
{
};

TEST_F(WeaponMission, TheHeroShootsInPlayAndHisShotsAreCountedAndCleared)
{
	compileWorld("shots", worldJson("shots", R"({"jorl": {"type": "Jorl", "at": "J", "facing": "FACING_RIGHT"}})"), defaultGrid());
	startWorld("shots");

	EXPECT_STREQ(getWeaponName(WPN_PLASMA), "Plasma Rifle") << "the mission start names the weapons";

	// The intro ends on a press of fire, which is used up there.
	acceptIntro();

	Jorl *hero = getJorl();
	ASSERT_NE(hero, nullptr);
	ASSERT_EQ(world.state, WS_PLAYING);
	EXPECT_EQ(game.stats[STAT_SHOTS_FIRED], 0);

	int firstId = world.entityCounter;

	holdControl(CONTROL_FIRE, true);
	runFrames(60);
	holdControl(CONTROL_FIRE, false);

	EXPECT_EQ(game.stats[STAT_SHOTS_FIRED], 3) << "the pistol fires every 20 frames";
	EXPECT_EQ(world.entityCounter - firstId, 3);

	runFrames(120);

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		EXPECT_NE(e->type, ET_BULLET) << "every shot has left the view and been freed";
	}
}
