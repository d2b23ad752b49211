/*
 * Checks the particles the hero gives off when he respawns, flies and dies without blood. The
 * particles are picked out of the world's list by their sprite, so others in the air don't disturb
 * the counts.
 */
#include "entities/hero/hero_test_support.h"

#include "game/game.h"
#include "system/sprites.h"
#include "world/particles.h"

static std::vector<Particle *> particlesOf(const char *spriteName)
{
	std::vector<Particle *> list;
	Sprite *sprite = getSprite(spriteName);

	for (Particle *p = world.particleHead.next; p != NULL; p = p->next)
	{
		if (p->sprite == sprite)
		{
			list.push_back(p);
		}
	}

	return list;
}

TEST_F(HeroTest, HeComesBackInABurstOfStarsAtHisCentre)
{
	hero->checkpoints[0] = {1000, HERO_STAND_Y};

	respawnJorl();

	std::vector<Particle *> stars = particlesOf("TeleportStar");
	ASSERT_EQ(stars.size(), 32u);

	for (Particle *p : stars)
	{
		EXPECT_EQ(p->x, 1000 + HERO_W / 2);
		EXPECT_EQ(p->y, HERO_STAND_Y + HERO_H / 2);
		EXPECT_EQ(p->layer, 1);
	}
}

TEST_F(HeroTest, TheJetpackLeavesOneFlameAFrameBehindHim)
{
	for (int facing : {FACING_RIGHT, FACING_LEFT})
	{
		destroyParticles();
		placeHero(HERO_START_X, HERO_STAND_Y - 300);
		hero->flags |= EF_WEIGHTLESS;
		hero->facing = facing;

		for (int frame = 1; frame <= 4; frame++)
		{
			step();
			// The count equals the frame number because a flame outlasts these four frames; one
			// more or one less a frame would show at once.
			ASSERT_EQ(particlesOf("Flame").size(), (size_t)frame) << "facing " << facing;

			// New particles are appended, so the tail is the flame of this frame.
			Particle *newest = world.particleTail;
			EXPECT_EQ(newest->sprite, getSprite("Flame"));
			EXPECT_NEAR(newest->x, hero->x + 25 * facing, 1.001);
			EXPECT_NEAR(newest->y, hero->y + 25, 1.001);
			EXPECT_EQ(newest->dy, 0) << "the exhaust does not rise";
		}

		// Each flame lasts its animation (five frames), so a few burn at once.
		steps(20);
		// Old flames must go as new ones come: 24 frames have passed, yet at most five may remain.
		EXPECT_LE(particlesOf("Flame").size(), 5u);
		EXPECT_GE(particlesOf("Flame").size(), 1u);
	}
}

TEST_F(HeroTest, WithoutBloodHisDeathEndsInAPuffOfSmoke)
{
	app.config.blood = 0;
	hero->health = 0;
	hero->alive = ALIVE_DYING;

	for (int i = 0; i < 200 && world.state != WS_GAME_OVER; i++)
	{
		// Checked before each step, so smoke that came before the final frame would fail here.
		ASSERT_TRUE(particlesOf("Smoke").empty());
		step();
	}

	ASSERT_EQ(world.state, WS_GAME_OVER);

	std::vector<Particle *> smoke = particlesOf("Smoke");
	EXPECT_EQ(smoke.size(), 12u);
	app.config.blood = 1;
}
