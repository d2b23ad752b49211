/*
 * Steps the hero through a small world frame by frame and checks the numbers that come out:
 * speeds, timers, power, breath, health, sprites and what his world-file record holds. A typical
 * test places him, holds keys through the fixture, runs a counted number of frames and compares
 * the hero record with exact values, so a change of one frame in a timer shows up here. Where an
 * operation has to run between frames, such as applyDamage or load, asHero makes him the current
 * entity for that call. Frame counts are tied to sixty frames a second, and several tests set
 * flags or timers by hand to reach a state without playing up to it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common.h"
#include "entities/hero/hero_test_support.h"
#include "game/game.h"
#include "game/hud.h"
#include "system/atlas.h"
#include "system/sprites.h"
#include "test_support.h"
#include "world/entityFactory.h"
#include "world/map.h"

namespace
{

// Runs an operation of the hero as the current entity.
template <typename F> void asHero(Jorl *hero, F f)
{
	// Calls such as applyDamage, load, save and getCurrentSprite go through here when a test makes
	// them itself, outside a frame step.
	runAs(hero, f);
}

} // namespace

// ---------------------------------------------------------------- creation

TEST_F(HeroTest, TheFactoryMakesTheHeroFromTheGameRecord)
{
	EXPECT_EQ(hero->type, ET_JORL);
	EXPECT_STREQ(hero->name, "Jorl");
	// Masking and comparing with the same mask demands both bits; a plain truth test of the masked
	// value would pass with just one of them set.
	EXPECT_EQ(hero->flags & (EF_EXPLOSION_RESISTANT | EF_SWIMS), EF_EXPLOSION_RESISTANT | EF_SWIMS);
	EXPECT_EQ(hero->oxygen, 600);
	EXPECT_EQ(hero->weaponType, 0);
	EXPECT_EQ(hero->reload, 0);
	EXPECT_EQ(hero->health, 5);
	EXPECT_EQ(hero->healthMax, 5);
	EXPECT_FLOAT_EQ(hero->power, 5);
	EXPECT_FLOAT_EQ(hero->powerMax, 5);
	EXPECT_EQ(hero->facing, FACING_LEFT);

	EXPECT_EQ(hero->sprite[0], getSprite("JorlRight"));
	EXPECT_EQ(hero->sprite[1], getSprite("JorlLeft"));
	EXPECT_EQ(hero->sprite[2], getSprite("JorlSpin"));

	// These pointers are what the rest of the game calls him through, so a factory that left one
	// unset would break damage or saving without a compile error.
	EXPECT_EQ(hero->tick, jorlTick);
	EXPECT_EQ(hero->die, jorlDie);
	EXPECT_EQ(hero->applyDamage, jorlApplyDamage);
	EXPECT_EQ(hero->load, jorlLoad);
	EXPECT_EQ(hero->save, jorlSave);

	EXPECT_FLOAT_EQ(hero->checkpoints[0].x, HERO_START_X) << "init records where he starts";
	EXPECT_FLOAT_EQ(hero->checkpoints[0].y, HERO_STAND_Y);
	// The checkpoint test further down relies on this too: after four new records it still expects
	// slot 5 to be 0.
	EXPECT_FLOAT_EQ(hero->checkpoints[1].x, 0) << "the rest are never written";
}

TEST(HeroSprites, AMissingSpriteIsFatal)
{
	// The statement runs in a child process, so its exit doesn't end the test program. Just the
	// first of his sprites is defined here, so the lookup gets past JorlRight and has to stop at
	// the next name, which is why the message names JorlLeft.
	EXPECT_EXIT(
		{
			writeTestFile("data/atlas/atlas.json", R"([{"filename": "a.png", "x": 0, "y": 0, "w": 4, "h": 4}])");
			writeTestFile("data/sprites/s.json", R"([{"name": "JorlRight", "frame": [{"time": 1, "content": "a.png"}]}])");
			clearWorldRecord();
			initAtlas();
			initSprites();
			initJorl();
		},
		testing::ExitedWithCode(1), "No such sprite 'JorlLeft'");
}

// ---------------------------------------------------------------- walking

TEST_F(HeroTest, WalkingSpeedAndFacing)
{
	struct Case
	{
		std::vector<int> controls;
		float dx;
		int facing;
	};
	// With both directions held he goes right at full speed, so right overrides left on foot; in
	// flight the two cancel instead. With no key held he keeps the facing he had.
	const Case cases[] = {
		{{CONTROL_RIGHT}, 5, FACING_RIGHT},
		{{CONTROL_LEFT}, -5, FACING_LEFT},
		{{CONTROL_LEFT, CONTROL_RIGHT}, 5, FACING_RIGHT},
		{{}, 0, FACING_LEFT},
	};

	for (const Case &c : cases)
	{
		// A case leaves him up to 50 pixels away and perhaps turned round, so position, facing,
		// speed and keys are put back before the next one.
		placeHero(HERO_START_X, HERO_STAND_Y);
		hero->facing = FACING_LEFT;
		hero->dx = 0;
		releaseAll();

		for (int control : c.controls)
		{
			hold(control);
		}

		steps(10);

		EXPECT_FLOAT_EQ(hero->dx, c.dx);
		// Walking has no run-up: ten frames at 5 pixels move him exactly 50, from 640 to 690, or
		// to 590 on the way left.
		EXPECT_FLOAT_EQ(hero->x, HERO_START_X + 10 * c.dx);
		EXPECT_FLOAT_EQ(hero->y, HERO_STAND_Y) << "he stays on the floor";
		EXPECT_EQ(hero->facing, c.facing);
	}

	releaseAll();
	step();
	EXPECT_FLOAT_EQ(hero->dx, 0) << "letting go stops him at once";
}

TEST_F(HeroTest, WalkingFramesOnlyAdvanceWhileHeMoves)
{
	steps(30);
	EXPECT_EQ(hero->spriteFrame, 1) << "standing still holds the frame init left";

	hold(CONTROL_RIGHT);
	steps(30);
	// This holds as long as thirty frames don't bring the walk round to frame 1 again; changed
	// frame times in the sprite may need another count here.
	EXPECT_NE(hero->spriteFrame, 1);
}

TEST_F(HeroTest, AfterATeleportHeArrivesWithoutTheJetpack)
{
	hold(CONTROL_JETPACK);
	// One frame is enough to switch the jetpack on, and the key is let go so that nothing else is
	// asked of him while he hovers.
	step();
	releaseAll();
	ASSERT_TRUE(hero->flags & EF_WEIGHTLESS);

	const int frame = hero->spriteFrame;
	steps(12);
	EXPECT_NE(hero->spriteFrame, frame) << "the jetpack frames run while he hovers";

	// One call takes back the three things the jetpack changed: the weightless flag, the sprites
	// and the running frame number, which restarts at 0 so that it fits the sprite put in.
	resetJorlSprites();

	EXPECT_FALSE(hero->flags & EF_WEIGHTLESS);
	EXPECT_EQ(hero->sprite[0], getSprite("JorlRight"));
	EXPECT_EQ(hero->spriteFrame, 0);
}

TEST_F(HeroTest, JumpHeightAndLanding)
{
	float top = hero->y;
	int frames = 0;

	// Whether he stands on the ground is found out during a frame, and a jump needs it, so one
	// frame runs before the key is pressed.
	step();
	ASSERT_TRUE(hero->isOnGround);

	hold(CONTROL_JUMP);
	step();
	EXPECT_FLOAT_EQ(hero->dy, -11.5f) << "-12, then a frame of gravity";
	releaseAll();

	// The highest point is read before each step, so the landing frame itself is not looked at,
	// which does no harm as it can't be the top.
	while (hero->y < HERO_STAND_Y || frames == 0)
	{
		top = MIN(top, hero->y);
		step();

		// Ends the test instead of looping for ever should he never come down.
		ASSERT_LT(++frames, 100);
	}

	// The speeds run from 11.5 down to 0.5 in steps of 0.5, which are 23 frames: 0.5 * (1 + 2 +
	// ... + 23) = 0.5 * 276 = 138.
	EXPECT_FLOAT_EQ(HERO_STAND_Y - top, 138) << "11.5 + 11 + ... + 0.5 pixels";
	EXPECT_FLOAT_EQ(hero->y, HERO_STAND_Y);
	EXPECT_FLOAT_EQ(hero->dy, 0);
	EXPECT_TRUE(hero->isOnGround);
}

TEST_F(HeroTest, HeJumpsOnlyFromTheGround)
{
	placeHero(HERO_START_X, HERO_STAND_Y - 500);

	hold(CONTROL_JUMP);
	steps(5);

	// Five frames of falling from rest give a positive speed. A jump taken in the air would have
	// left him at about -12 + 5 * 0.5 = -9.5.
	EXPECT_GT(hero->dy, 0) << "holding jump in the air does nothing";
}

TEST_F(HeroTest, AFallEndsStandingOnTheFloor)
{
	placeHero(HERO_START_X, HERO_STAND_Y - 300);

	// At 0.5 of gravity a frame, 300 pixels take 35 frames (0.5 * 35 * 36 / 2 = 315), so sixty
	// leave time to land and settle.
	steps(60);

	EXPECT_FLOAT_EQ(hero->y, HERO_STAND_Y);
	EXPECT_FLOAT_EQ(hero->dy, 0);
	EXPECT_TRUE(hero->isOnGround);
}

// ---------------------------------------------------------------- jetpack

TEST_F(HeroTest, TheJetpackStopsAFallAndOnePressSwitchesItOnce)
{
	placeHero(HERO_START_X, HERO_STAND_Y - 600);
	steps(10);
	// Ten frames of gravity make a speed of about 5. The check makes sure that there is a fall to
	// stop.
	ASSERT_GT(hero->dy, 4);

	hold(CONTROL_JETPACK);
	step();

	EXPECT_TRUE(hero->flags & EF_WEIGHTLESS);
	EXPECT_FLOAT_EQ(hero->dy, 0) << "a falling hero stops at once";
	EXPECT_EQ(hero->sprite[0], getSprite("JorlJPRight"));
	EXPECT_EQ(hero->sprite[1], getSprite("JorlJPLeft"));
	// The jetpack has walking sprites of its own but shares the ordinary spin; the aqualung,
	// tested below, brings its own spin as well.
	EXPECT_EQ(hero->sprite[2], getSprite("JorlSpin"));
	EXPECT_EQ(app.keyboard[heroTestKey(CONTROL_JETPACK)], 0) << "the control is cleared";

	const float y = hero->y;
	steps(20);
	EXPECT_FLOAT_EQ(hero->y, y) << "he hovers";
	EXPECT_TRUE(hero->flags & EF_WEIGHTLESS);

	// The first press was cleared by the hero's own code, so the key has to be set again to count
	// as a second one.
	hold(CONTROL_JETPACK);
	step();
	EXPECT_FALSE(hero->flags & EF_WEIGHTLESS) << "a second press switches it off";
	EXPECT_EQ(hero->sprite[0], getSprite("JorlRight"));
}

TEST_F(HeroTest, FlightAcceleratesToEightAndKeepsItsSpeed)
{
	// Setting the flag by hand skips the key press and the change of sprites, so that all counted
	// frames are frames of flight.
	hero->flags |= EF_WEIGHTLESS;

	hold(CONTROL_RIGHT);
	hold(CONTROL_UP);
	steps(79);
	EXPECT_LT(hero->dx, 8);
	steps(1);
	// Adding 0.1 eighty times in floating point doesn't land exactly on 8, hence the tolerance;
	// twenty frames later the limit has made it exact.
	EXPECT_NEAR(hero->dx, 8, 0.001) << "80 frames at 0.1 a frame";
	steps(20);
	EXPECT_FLOAT_EQ(hero->dx, 8) << "never beyond 8";
	EXPECT_FLOAT_EQ(hero->dy, -8);
	// The statistic counts frames, not seconds: 79 + 1 + 20 = 100.
	EXPECT_EQ(game.stats[STAT_FLY_TIME], 100);

	releaseAll();
	steps(10);
	EXPECT_FLOAT_EQ(hero->dx, 8) << "nothing slows him in flight";

	hold(CONTROL_LEFT);
	hold(CONTROL_RIGHT);
	hero->facing = FACING_LEFT;
	steps(10);
	// Left takes off 0.1 and right adds it back, so the speed stays. The facing still changes, and
	// ends on right although he was turned left just before.
	EXPECT_FLOAT_EQ(hero->dx, 8) << "both directions cancel";
	EXPECT_EQ(hero->facing, FACING_RIGHT);
}

TEST_F(HeroTest, FlightCostsOneUnitOfPowerASecond)
{
	hero->flags |= EF_WEIGHTLESS;

	steps(60);

	// Power recharges by 0.00065 a frame even while it is being spent, so sixty frames leave 5 - 1
	// + 0.039 = 4.039 and not a round 4.
	EXPECT_NEAR(hero->power, 5 - 1 + 60 * 0.00065, 0.001);

	dev.infinitePower = 1;
	steps(60);
	EXPECT_FLOAT_EQ(hero->power, 5) << "-power keeps it full";
}

TEST_F(HeroTest, TheJetpackGoesOffWhenPowerRunsOutAndHeFalls)
{
	placeHero(HERO_START_X, HERO_STAND_Y - 600);
	hero->power = 0.25f;
	hero->flags |= EF_WEIGHTLESS;

	int frames = 0;

	while (hero->flags & EF_WEIGHTLESS)
	{
		step();
		ASSERT_LT(++frames, 100);
	}

	// The net loss is 1/60 - 0.00065, about 0.01602 a frame, and 0.25 / 0.01602 is 15.6, so the
	// sixteenth frame empties it.
	EXPECT_EQ(frames, 16) << "a quarter of a unit lasts about a quarter of a second";
	// Sixteen frames of loss come to slightly more than 0.25, so an exact zero shows that power is
	// held at 0 and doesn't go negative.
	EXPECT_FLOAT_EQ(hero->power, 0);
	EXPECT_EQ(hero->sprite[0], getSprite("JorlRight"));

	const float y = hero->y;
	steps(5);
	EXPECT_GT(hero->y, y) << "he falls";
}

TEST_F(HeroTest, WithoutPowerTheJetpackAndAqualungRefuseWithAMessage)
{
	hero->power = 0;

	hold(CONTROL_JETPACK);
	step();

	EXPECT_FALSE(hero->flags & EF_WEIGHTLESS);
	EXPECT_STREQ(hud.messageText, "Not enough power for jetpack");
	EXPECT_EQ(hud.messageType, MSG_STANDARD);
	EXPECT_EQ(app.keyboard[heroTestKey(CONTROL_JETPACK)], 0) << "one press gives one message";

	initHud();
	pool(5, 10, 10, 10, 1);
	placeHero(6 * TILE_SIZE, 12 * TILE_SIZE);
	hero->power = 0;
	// The water is noticed in the course of a frame, so he needs one in the pool before the same
	// key means the aqualung instead of the jetpack.
	step();
	ASSERT_EQ(hero->environment, ENV_WATER);

	// The frame just run recharged him a little, so power is emptied once more; the refusal is to
	// be tested at zero.
	hero->power = 0;
	hold(CONTROL_JETPACK);
	step();

	EXPECT_FALSE(hero->flags & EF_AQUALUNG);
	EXPECT_STREQ(hud.messageText, "Not enough power for aqualung");
}

// ---------------------------------------------------------------- water

class HeroInWater : public HeroTest
{
  protected:
	// Puts him well below the surface, three tiles under the pool's top row, and runs the frame in
	// which he comes to know that he is in water. A test may then swim up or sink for a while
	// without leaving the pool.
	void SetUp(void) override
	{
		HeroTest::SetUp();

		// A pool ten tiles deep standing on the floor.
		pool(5, 10, 10, 10, 1);
		placeHero(8 * TILE_SIZE, 13 * TILE_SIZE);
		step();
		ASSERT_EQ(hero->environment, ENV_WATER);
	}
};

TEST_F(HeroInWater, SwimmingSpeeds)
{
	struct Case
	{
		std::vector<int> controls;
		float dx, dy;
		int facing;
	};
	// Left alone he sinks at 0.5. Up and jump do the same thing, and with up and down held
	// together down wins, as right wins over left on foot.
	const Case cases[] = {
		{{}, 0, 0.5f, FACING_LEFT},
		{{CONTROL_RIGHT}, 3, 0.5f, FACING_RIGHT},
		{{CONTROL_LEFT}, -3, 0.5f, FACING_LEFT},
		{{CONTROL_UP}, 0, -3, FACING_LEFT},
		{{CONTROL_JUMP}, 0, -3, FACING_LEFT},
		{{CONTROL_UP, CONTROL_DOWN}, 0, 3, FACING_LEFT},
	};

	for (const Case &c : cases)
	{
		// He is put back by hand and not given a rest in between: speeds in water are set outright
		// each frame, so the speed of the case before can't leak into this one.
		hero->x = 8 * TILE_SIZE;
		hero->y = 13 * TILE_SIZE;
		hero->facing = FACING_LEFT;
		releaseAll();

		for (int control : c.controls)
		{
			hold(control);
		}

		step();

		EXPECT_FLOAT_EQ(hero->dx, c.dx);
		EXPECT_FLOAT_EQ(hero->dy, c.dy);
		EXPECT_FLOAT_EQ(hero->x, 8 * TILE_SIZE + c.dx);
		EXPECT_FLOAT_EQ(hero->y, 13 * TILE_SIZE + c.dy);
		EXPECT_EQ(hero->facing, c.facing);
	}

	// One for each of the six cases. The frame in SetUp, which he began in the air, adds nothing.
	EXPECT_EQ(game.stats[STAT_SWIM_TIME], 6);
}

TEST_F(HeroInWater, BreathRunsOutThenHeDrownsOneHealthEveryThirtyFrames)
{
	const int oxygen = hero->oxygen;

	steps(100);
	EXPECT_EQ(hero->oxygen, oxygen - 100);
	EXPECT_EQ(hero->health, 5);

	// Emptied by hand to save waiting about ten seconds for it.
	hero->oxygen = 0;
	steps(60);
	EXPECT_EQ(hero->oxygen, 0);
	// Any sixty frames in a row hold exactly two multiples of thirty, so the result doesn't depend
	// on where the count stands. Both losses land thirty frames apart, so drowning isn't held off
	// by the two seconds of immunity that a hit gives.
	EXPECT_EQ(hero->health, 3) << "two of sixty frames fall on a multiple of thirty";
}

TEST_F(HeroInWater, TheAqualungKeepsHisBreathAndCostsPower)
{
	hold(CONTROL_JETPACK);
	step();

	ASSERT_TRUE(hero->flags & EF_AQUALUNG);
	EXPECT_EQ(hero->sprite[0], getSprite("JorlAquaRight"));
	EXPECT_EQ(hero->sprite[2], getSprite("JorlAquaSpin"));

	const int oxygen = hero->oxygen;
	const float power = hero->power;

	steps(120);

	EXPECT_EQ(hero->oxygen, oxygen);
	// Same price as flight: 120 frames cost 2 units, less the 0.078 recharged meanwhile.
	EXPECT_NEAR(hero->power, power - 2 + 120 * 0.00065, 0.001);

	// At a net loss of about 0.016 a frame, 0.1 lasts seven frames, so ten are enough to see it
	// switch off.
	hero->power = 0.1f;
	steps(10);
	EXPECT_FALSE(hero->flags & EF_AQUALUNG) << "it goes off at no power";
	EXPECT_EQ(hero->sprite[0], getSprite("JorlRight"));
}

TEST_F(HeroInWater, LeavingTheWaterRefillsHisBreath)
{
	placeHero(30 * TILE_SIZE, HERO_STAND_Y);
	hero->oxygen = 100;

	steps(10);
	// Breath comes back four times as fast as it goes: ten frames give 40. The next 200 would give
	// 800, so the 600 below shows the limit.
	EXPECT_EQ(hero->oxygen, 140);

	steps(200);
	EXPECT_EQ(hero->oxygen, 600);
}

TEST_F(HeroTest, EnteringWaterSwitchesTheJetpackOff)
{
	hero->flags |= EF_WEIGHTLESS;
	// The flag was set without a key press, so the jetpack sprite is put in by hand too; otherwise
	// its replacement couldn't be seen.
	hero->sprite[0] = getSprite("JorlJPRight");

	// Plays the moment of the change without a pool: the new environment is stored first, then
	// changeEnvironment acts on it.
	asHero(hero, [this] {
		hero->environment = ENV_WATER;
		hero->changeEnvironment();
	});

	EXPECT_FALSE(hero->flags & EF_WEIGHTLESS);
	EXPECT_EQ(hero->sprite[0], getSprite("JorlRight"));

	// The other way round: air ends the aqualung as water ends the jetpack.
	hero->flags |= EF_AQUALUNG;

	asHero(hero, [this] {
		hero->environment = ENV_AIR;
		hero->changeEnvironment();
	});

	EXPECT_FALSE(hero->flags & EF_AQUALUNG);
}

// ---------------------------------------------------------------- slime and lava

TEST_F(HeroTest, SlimeAndLavaHurtThrowHimOutAndBringHimBackAtTheCheckpoint)
{
	struct Case
	{
		int tile;
		bool immune;
		int health;
	};
	// Slime costs 1 health and lava 2. Immunity saves the health but nothing else: the rest of the
	// sequence below is the same for him.
	const Case cases[] = {
		{2, false, 4},
		{3, false, 3},
		{2, true, 5},
		{3, true, 5},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "tile " << c.tile << (c.immune ? ", immune" : ""));

		pool(20, 19, 3, 1, c.tile);
		placeHero(HERO_START_X, HERO_STAND_Y);
		hero->health = 5;
		hero->immuneTimer = 0;
		// The return at the end of the previous case leaves him flickering, so flags and timers
		// are cleared before this case sets what it needs.
		hero->flags &= ~(EF_IMMUNE | EF_FLICKER);
		hero->flags |= c.immune ? EF_IMMUNE : 0;
		hero->outTimer = 0;
		hero->stunTimer = 0;
		world.freezeFrames = 0;

		hero->x = 20 * TILE_SIZE + 10;
		hero->y = HERO_STAND_Y;
		// The first frame in the liquid just notes where he is; the hurt comes with the next one.
		step();
		// The tile value and the environment value are the same number, so the case needs a single
		// field for both.
		ASSERT_EQ(hero->environment, c.tile);
		// A value well inside the range, so that a fall as well as a rise would show later.
		hero->oxygen = 300;

		step();
		EXPECT_EQ(hero->health, c.health);
		EXPECT_EQ(hero->outTimer, 180);
		EXPECT_EQ(hero->stunTimer, 1);

		hold(CONTROL_RIGHT);
		steps(100);
		EXPECT_FLOAT_EQ(hero->x, 20 * TILE_SIZE + 10) << "he cannot be steered while out";
		EXPECT_EQ(hero->oxygen, 300) << "breath neither falls nor rises in slime or lava";
		EXPECT_EQ(hero->health, c.health) << "one hurt only";
		releaseAll();

		steps(79);
		// The 180 set above has run for 100 + 79 = 179 frames, so one more brings him back.
		EXPECT_EQ(hero->outTimer, 1);
		EXPECT_EQ(world.freezeFrames, 0);

		step();
		EXPECT_FLOAT_EQ(hero->x, HERO_START_X) << "back at the newest checkpoint";
		EXPECT_FLOAT_EQ(hero->y, HERO_STAND_Y);
		EXPECT_EQ(hero->environment, ENV_AIR);
		EXPECT_EQ(hero->outTimer, 0);
		EXPECT_EQ(world.freezeFrames, 30) << "the world freezes for his return";
		EXPECT_TRUE(hero->flags & EF_FLICKER);
		EXPECT_EQ(hero->immuneTimer, 120);

		// The freeze, then the stun of one frame ends on the ground.
		steps(29);
		// Thirty frozen frames less 29. Of the two frames that follow, the first ends the freeze
		// and the second is his own, in which the stun of 1 runs out.
		EXPECT_EQ(world.freezeFrames, 1);
		steps(2);
		EXPECT_EQ(hero->stunTimer, 0);
		hold(CONTROL_RIGHT);
		step();
		EXPECT_FLOAT_EQ(hero->dx, 5) << "he is his own again";
		releaseAll();

		// Value 0 empties the tiles, so that the next case starts with dry floor.
		pool(20, 19, 3, 1, 0);
	}
}

// ---------------------------------------------------------------- damage and stun

TEST_F(HeroTest, DamageThenImmunityForTwoSeconds)
{
	asHero(hero, [this] { hero->applyDamage(1); });

	EXPECT_EQ(hero->health, 4);
	EXPECT_TRUE(hero->flags & EF_IMMUNE);
	EXPECT_TRUE(hero->flags & EF_FLICKER);
	EXPECT_EQ(hero->immuneTimer, 120);

	asHero(hero, [this] { hero->applyDamage(1); });
	EXPECT_EQ(hero->health, 4) << "no damage while immune";

	steps(119);
	EXPECT_TRUE(hero->flags & EF_IMMUNE);
	// The 120th frame after the hit. Both bits have to be gone together, which the masked test
	// asks for.
	step();
	EXPECT_FALSE(hero->flags & (EF_IMMUNE | EF_FLICKER));

	asHero(hero, [this] { hero->applyDamage(2); });
	// From 4, as the hit during the immunity took nothing; this one takes its full 2.
	EXPECT_EQ(hero->health, 2);
}

TEST_F(HeroTest, NoDamageInTheTutorialOrWithInfiniteHealth)
{
	world.worldType = WORLD_TYPE_TUTORIAL;
	asHero(hero, [this] { hero->applyDamage(3); });
	EXPECT_EQ(hero->health, 5);

	hero->health = 1;
	hero->power = 0;
	step();
	EXPECT_EQ(hero->health, 5) << "the tutorial refills health every frame";
	// The tutorial gives 0.01 a frame, and the exact match shows that the usual 0.00065 isn't
	// added on top.
	EXPECT_FLOAT_EQ(hero->power, 0.01f);

	// Back to a normal world, so that what follows can be put down to the developer switch alone.
	world.worldType = WORLD_TYPE_NORMAL;
	dev.infiniteHealth = 1;
	asHero(hero, [this] { hero->applyDamage(3); });
	EXPECT_EQ(hero->health, 5);

	hero->health = 2;
	step();
	EXPECT_EQ(hero->health, 5);
}

TEST_F(HeroTest, AStunTakesTheControlsAndSpinsHim)
{
	hero->facing = FACING_RIGHT;
	// Set beforehand so that the check below shows the stun taking them away.
	hero->flags |= EF_WEIGHTLESS | EF_FLICKER;

	stunJorl();

	EXPECT_EQ(hero->stunTimer, 60);
	EXPECT_EQ(hero->immuneTimer, 120);
	EXPECT_EQ(hero->flags & (EF_IMMUNE | EF_BOUNCES), EF_IMMUNE | EF_BOUNCES);
	EXPECT_FALSE(hero->flags & (EF_WEIGHTLESS | EF_FLICKER));

	asHero(hero, [this] { hero->applyDamage(1); });
	EXPECT_EQ(hero->health, 5) << "a stunned hero is immune";

	hold(CONTROL_RIGHT);
	step();
	EXPECT_FLOAT_EQ(hero->dx, 0) << "the controls do nothing";
	EXPECT_EQ(hero->facing, FACING_DIE);

	steps(58);
	// One frame ran above and 58 here, so 59 of the 60 are over.
	EXPECT_EQ(hero->stunTimer, 1);
	step();
	EXPECT_EQ(hero->stunTimer, 0);
	EXPECT_EQ(hero->facing, FACING_RIGHT) << "the facing before the spin comes back";
	EXPECT_FALSE(hero->flags & EF_BOUNCES);
	EXPECT_TRUE(hero->flags & EF_FLICKER);

	step();
	EXPECT_FLOAT_EQ(hero->dx, 5);

	// The 120 frames of immunity run down after the stun.
	steps(118);
	// After the 60 stunned frames have come 1 + 118 = 119 free ones, one short of 120. From the
	// stun to the end of his immunity it is 180 frames in total.
	EXPECT_TRUE(hero->flags & EF_IMMUNE);
	step();
	EXPECT_FALSE(hero->flags & EF_IMMUNE);
}

TEST_F(HeroTest, AStunInMidAirLastsUntilHeLands)
{
	// High enough to outlast the stun: in 62 frames he falls at most 0.5 * 62 * 63 / 2 = 976.5 of
	// the 1100 pixels.
	placeHero(HERO_START_X, HERO_STAND_Y - 1100);

	stunJorl();
	steps(62);

	// The timer would have run out two frames ago. In the air it stops at 1 and waits for the
	// ground.
	EXPECT_EQ(hero->stunTimer, 1) << "still falling";
	EXPECT_LT(hero->y, HERO_STAND_Y);

	int frames = 0;

	while (hero->stunTimer > 0)
	{
		step();
		ASSERT_LT(++frames, 60);
	}

	// He bounces while stunned, so he needn't be exactly on the floor in the frame that frees him;
	// 64 pixels are allowed.
	EXPECT_GE(hero->y, HERO_STAND_Y - 64) << "the stun ended as he came down";
}

// ---------------------------------------------------------------- death

TEST_F(HeroTest, DeathThrowsHimThenTheGameIsOverAfterTwoSeconds)
{
	// Takes exactly the health he has. Dying itself starts with the next frame, not inside
	// applyDamage.
	asHero(hero, [this] { hero->applyDamage(5); });
	EXPECT_EQ(hero->health, 0);
	EXPECT_FALSE(hero->flags & EF_IMMUNE) << "a killing blow gives no immunity";

	step();
	EXPECT_EQ(hero->alive, ALIVE_DYING);
	EXPECT_TRUE(hero->flags & EF_BOUNCES);
	EXPECT_FLOAT_EQ(hero->dy, -9) << "thrown up";

	hold(CONTROL_RIGHT);
	step();
	EXPECT_EQ(hero->facing, FACING_DIE);
	EXPECT_EQ(hero->health, -1);
	releaseAll();

	// Hit again while dying: thrown again, the countdown starts over.
	steps(50);
	asHero(hero, [this] { hero->applyDamage(1); });
	// The hit puts him back among the living for a moment, and the next frame starts his death
	// afresh with a new throw.
	EXPECT_EQ(hero->alive, ALIVE_ALIVE);
	EXPECT_EQ(hero->health, -1);
	step();
	EXPECT_EQ(hero->alive, ALIVE_DYING);

	// Counted from the second hit: 1 + 118 = 119 frames, one short of the two seconds. The death
	// is entered in the statistics at the end and not at the throw, so nothing has been counted
	// yet.
	steps(118);
	EXPECT_FALSE(hero->flags & EF_GONE);
	EXPECT_EQ(world.state, WS_PLAYING);
	EXPECT_EQ(game.stats[STAT_DEATHS], 0);

	step();
	EXPECT_TRUE(hero->flags & EF_GONE);
	EXPECT_EQ(world.state, WS_GAME_OVER);
	EXPECT_EQ(game.stats[STAT_DEATHS], 1);
	// His sprite's frame sets his width, so look under the whole of him.
	int blood = 0;

	for (int cx = (int)(hero->x / TILE_SIZE); cx <= (int)((hero->x + hero->w) / TILE_SIZE); cx++)
	{
		// Gathers the columns with OR, so blood in a single one of them is enough.
		blood |= world.map.decal[cx][HERO_FLOOR_ROW];
	}

	EXPECT_NE(blood, 0) << "blood on the floor";

	steps(10);
	EXPECT_EQ(game.stats[STAT_DEATHS], 1) << "counted once";
}

TEST_F(HeroTest, RespawnPutsHimAtTheNewestCheckpointFlickeringButNotImmune)
{
	// He faced right when a stun spun him.
	hero->facing = FACING_RIGHT;
	stunJorl();
	step();
	ASSERT_EQ(hero->facing, FACING_DIE);

	// Differs from where he started and from where he is, so the position below can have come from
	// this slot alone.
	hero->checkpoints[0] = {1000, HERO_STAND_Y};
	hero->x = 3000;
	hero->y = 200;
	hero->environment = ENV_WATER;
	hero->flags |= EF_WEIGHTLESS;
	hero->flags &= ~EF_IMMUNE;
	// Ends the stun by hand, so that it is the respawn and not the end of a stun that gives him
	// back his facing.
	hero->stunTimer = 0;

	respawnJorl();

	EXPECT_FLOAT_EQ(hero->x, 1000);
	EXPECT_FLOAT_EQ(hero->y, HERO_STAND_Y);
	EXPECT_EQ(hero->environment, ENV_AIR);
	EXPECT_FALSE(hero->flags & (EF_WEIGHTLESS | EF_IMMUNE));
	EXPECT_TRUE(hero->flags & EF_FLICKER);
	// The timer runs without EF_IMMUNE here: it stands for the flicker, and the hit below does
	// cost him health.
	EXPECT_EQ(hero->immuneTimer, 120);
	EXPECT_EQ(hero->sprite[0], getSprite("JorlRight"));
	EXPECT_EQ(hero->facing, FACING_RIGHT);

	asHero(hero, [this] { hero->applyDamage(1); });
	EXPECT_EQ(hero->health, 4);
}

// ---------------------------------------------------------------- checkpoints

TEST_F(HeroTest, CheckpointsOnFirmGroundAtMostOnceASecond)
{
	hold(CONTROL_RIGHT);
	steps(200);

	// Recorded at frame 2 (he stood after the first), then every 60 frames.
	EXPECT_FLOAT_EQ(hero->checkpoints[0].x, HERO_START_X + 5 * 181);
	EXPECT_FLOAT_EQ(hero->checkpoints[1].x, HERO_START_X + 5 * 121);
	EXPECT_FLOAT_EQ(hero->checkpoints[2].x, HERO_START_X + 5 * 61);
	EXPECT_FLOAT_EQ(hero->checkpoints[3].x, HERO_START_X + 5 * 1);
	EXPECT_FLOAT_EQ(hero->checkpoints[4].x, HERO_START_X) << "the start from init";
	EXPECT_FLOAT_EQ(hero->checkpoints[5].x, 0);
	EXPECT_FLOAT_EQ(hero->checkpoints[0].y, HERO_STAND_Y);

	// The list keeps fifteen, the oldest dropped.
	steps(60 * 15);
	// Records are 60 frames apart, which is 60 * 5 = 300 pixels. Frames 242 to 1082 fill the
	// fifteen slots now, so the start has dropped out.
	EXPECT_FLOAT_EQ(hero->checkpoints[14].x, hero->checkpoints[13].x - 300);
	EXPECT_FALSE(hero->checkpoints[14].x == HERO_START_X);
}

TEST_F(HeroTest, NoCheckpointOverAGapInWaterOrWhileFlickering)
{
	// A spot he can't reach in this test, so a changed slot 0 means that a checkpoint was
	// recorded.
	const Checkpoint marker = {100, 100};

	struct Case
	{
		const char *what;
		float x;
		int tile;
		bool flickering;
	};
	// He is 40 wide. At 24 pixels into column 29 his right edge is 64 pixels from that column's
	// start, and at 20 pixels short of column 31 his left edge is still over the hole while most
	// of him stands on floor.
	const Case cases[] = {
		{"right corner over a gap", 29 * TILE_SIZE + 24, 0, false},
		{"left corner over a gap", 31 * TILE_SIZE - 20, 0, false},
		{"in water", 40 * TILE_SIZE, 1, false},
		{"while the immunity runs", HERO_START_X, 0, true},
	};

	// A one-tile hole in the floor at column 30 and a shallow pool at 40.
	fillTiles(30, HERO_FLOOR_ROW, 1, 1, 0);
	// Gives the hole a solid bottom one tile down.
	fillTiles(30, HERO_FLOOR_ROW + 1, 1, 1, 10);
	fillTiles(40, HERO_FLOOR_ROW - 1, 2, 1, 1);

	for (const Case &c : cases)
	{
		placeHero(c.x, c.tile == 1 ? (HERO_FLOOR_ROW - 1) * TILE_SIZE : HERO_STAND_Y);

		for (Checkpoint &p : hero->checkpoints)
		{
			p = marker;
		}

		// 500 outlasts the hundred frames. The other cases get 0, so that what stops their
		// checkpoint is the ground and not the timer.
		hero->immuneTimer = c.flickering ? 500 : 0;

		steps(100);

		EXPECT_FLOAT_EQ(hero->checkpoints[0].x, marker.x) << c.what;
	}

	// The counterpart on firm floor: without it the cases above would also pass if checkpoints
	// weren't recorded at all.
	placeHero(HERO_START_X, HERO_STAND_Y);
	hero->immuneTimer = 0;
	hero->checkpoints[0] = marker;
	steps(100);
	EXPECT_FLOAT_EQ(hero->checkpoints[0].x, HERO_START_X) << "firm floor";
}

// ---------------------------------------------------------------- animation and sprites

TEST_F(HeroTest, TheSpinSpriteShowsItsFirstFrameWhenItHasFewer)
{
	hero->facing = FACING_DIE;
	// Left over from a longer animation: the spin has no frame 3, and getCurrentSprite has to put
	// the number right and not read past the end.
	hero->spriteFrame = 3;

	AtlasImage *image = NULL;
	asHero(hero, [&] { image = hero->getCurrentSprite(); });

	EXPECT_EQ(image, getSprite("JorlSpin")->frames[0]);
	EXPECT_EQ(hero->spriteFrame, 0);

	hero->facing = FACING_LEFT;
	hero->spriteFrame = 2;
	asHero(hero, [&] { image = hero->getCurrentSprite(); });
	// A number that fits the sprite is left as it is.
	EXPECT_EQ(image, getSprite("JorlLeft")->frames[2]);
}

// ---------------------------------------------------------------- world file

TEST_F(HeroTest, LoadReadsPositionAndFacing)
{
	cJSON *root = cJSON_Parse(R"({"type": "Jorl", "x": 100, "y": 200.7, "facing": "FACING_RIGHT"})");

	asHero(hero, [&] { hero->load(root); });
	EXPECT_FLOAT_EQ(hero->x, 100);
	EXPECT_FLOAT_EQ(hero->y, 200) << "read as an integer";
	EXPECT_EQ(hero->facing, FACING_RIGHT);

	game.plusFlags = 0x20;
	asHero(hero, [&] { hero->load(root); });
	// The world is 12800 pixels wide and 12800 - 100 = 12700. Loading again replaces the first
	// position and doesn't build on it.
	EXPECT_FLOAT_EQ(hero->x, 12700) << "a mirrored world mirrors him without his width";

	cJSON_Delete(root);
}

TEST_F(HeroTest, BadHeroKeysAreFatal)
{
	struct Case
	{
		const char *json;
		const char *message;
	};
	// One damaged key a line: absent, of the wrong kind, too large for an integer, or a word that
	// isn't one of the two facings. The last is shaped like a constant of the game, which isn't
	// enough.
	const Case cases[] = {
		{R"({"y": 1, "facing": "FACING_LEFT"})", "\"x\" is missing"},
		{R"({"x": 1, "y": "high", "facing": "FACING_LEFT"})", "\"y\" is missing or not a number"},
		{R"({"x": 1e300, "y": 1, "facing": "FACING_LEFT"})", "\"x\" is out of range"},
		{R"({"x": 1, "y": 1})", "\"facing\" is missing"},
		{R"({"x": 1, "y": 1, "facing": "UPWARDS"})", "'UPWARDS' is not FACING_LEFT or FACING_RIGHT"},
		{R"({"x": 1, "y": 1, "facing": "STAT_TIME_PLAYED"})", "'STAT_TIME_PLAYED' is not FACING_LEFT"},
	};

	for (const Case &c : cases)
	{
		cJSON *root = cJSON_Parse(c.json);

		// The exit happens in a child process, so the loop goes on here and the parsed tree is
		// still this test's to delete.
		EXPECT_EXIT(asHero(hero, [&] { hero->load(root); }), testing::ExitedWithCode(1), c.message) << c.json;

		cJSON_Delete(root);
	}
}

TEST_F(HeroTest, SaveWritesTheNewestCheckpointNotWhereHeIs)
{
	hero->checkpoints[0] = {320, 448};
	hero->x = 5000;
	hero->y = 60;
	hero->facing = FACING_RIGHT;

	// The spin hides his real facing behind FACING_DIE, which is no facing that load would take
	// back; save has to write the one from before the stun.
	stunJorl();
	step();
	ASSERT_EQ(hero->facing, FACING_DIE);

	cJSON *root = cJSON_CreateObject();
	asHero(hero, [&] { hero->save(root); });

	char *text = cJSON_PrintUnformatted(root);
	// Compares the whole text, so the order of the keys is fixed as well.
	EXPECT_STREQ(text, R"({"type":"Jorl","x":320,"y":448,"facing":"FACING_RIGHT"})");
	EXPECT_EQ(hero->facing, FACING_RIGHT) << "the spin is replaced in the live record";

	free(text);
	cJSON_Delete(root);
}

// ---------------------------------------------------------------- developer keys

TEST_F(HeroTest, NumberKeysChooseTheWeaponOnlyWithDebug)
{
	app.keyboard[SDL_SCANCODE_4] = 1;
	// The key is still down in the next frame, so the change of weapon there is due to the debug
	// switch alone.
	step();
	EXPECT_EQ(hero->weaponType, 0);

	dev.debug = 1;
	step();
	// Weapon types count from 0 and the keys from 1, so key 4 gives 3 and key 1 gives 0.
	EXPECT_EQ(hero->weaponType, 3);

	// Let go first, so that two number keys aren't down in the same frame.
	app.keyboard[SDL_SCANCODE_4] = 0;
	app.keyboard[SDL_SCANCODE_1] = 1;
	step();
	EXPECT_EQ(hero->weaponType, 0);
}
