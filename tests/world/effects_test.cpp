/*
 * Checks the flesh and debris bits: what they are created with, how they fall, land and vanish,
 * what the hero's death throws, and the particles they trail. A test makes bits, finds them again
 * by walking the world's entity list, often overwrites their random speed and life to get a
 * predictable run, then steps whole frames and looks at the result. Tests that loop over cases
 * rebuild the world through WorldTest directly, which skips the floor laid by this fixture, so
 * those that need ground lay it again.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common.h"
#include "system/atlas.h"
#include "system/graphics_support.h"
#include "system/sprites.h"
#include "system/textures.h"
#include "test_support.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/particles.h"
#include "entities/hero/hero_test_support.h"
#include "world/world_test_support.h"

namespace
{

#define FLOOR_ROW 20
#define FLOOR_Y (FLOOR_ROW * TILE_SIZE)
// An entity's y is its top edge, so a bit lying on the floor has y = FLOOR_Y - BIT_SIZE.
#define BIT_SIZE 8

// A floor along row 20 under open air, the six bits' sprites (8 by 8) and a
// view at the top-left corner of the map.
class EffectsTest : public WorldTest
{
  protected:
	void SetUp(void) override
	{
		WorldTest::SetUp();

		std::vector<std::string> atlas, sprites;

		// Each name gets an atlas entry and a sprite entry that share one file name; both lists
		// must be on disk before the sprites are loaded.
		for (const char *name : effectBitSprites)
		{
			std::string file = std::string("gfx/effects/") + name + ".png";

			atlas.push_back(atlasEntry(file, 0, 0, 8, 8));
			sprites.push_back(spriteEntry(name, file));
		}

		ASSERT_TRUE(writeTestFile("data/atlas/atlas.json", jsonList(atlas)));
		ASSERT_TRUE(writeTestFile("data/sprites/effects.json", jsonList(sprites)));
		loadTestSprites("gfx/effects/Debris1.png");
		initEffects();

		layFloor(FLOOR_ROW);

		camera.x = camera.y = 0;
		world.frameCounter = 0;
	}

	void steps(int n)
	{
		for (int i = 0; i < n; i++)
		{
			// Kept within 0 to 599: after 599 comes 0.
			world.frameCounter = (world.frameCounter + 1) % 600;
			doEntities();
		}
	}
};

// Collects the bits in list order, dead ones not yet removed included. Tests count on that order:
// bits()[1] is the one added second. The pointers are good only until a step removes the entity.
std::vector<Decoration *> bits(void)
{
	std::vector<Decoration *> found;

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (e->type == ET_DECORATION)
		{
			found.push_back(static_cast<Decoration *>(e));
		}
	}

	return found;
}

// Looks for the address in the list and reads only the entity found there, so a pointer to a bit
// that has already been removed may be passed and gives false.
bool isAlive(Entity *e)
{
	for (Entity *o = world.entityHead.next; o != NULL; o = o->next)
	{
		if (o == e)
		{
			return o->alive != ALIVE_DEAD;
		}
	}

	return false;
}

} // namespace

// ---------------------------------------------------------------- creation

TEST_F(EffectsTest, ThrownFleshFollowsTheBloodOption)
{
	// Three chunks are asked for each time: none come with blood off, and twice as many with extra
	// blood. Lives are in frames, 60 to the second, so 3 * 60 is three seconds. The two flag sets
	// differ only in 0x10000.
	struct Case
	{
		int blood;
		int count;
		unsigned int flags;
		int minLife, maxLife;
		int bleed;
	} cases[] = {
		{0, 0, 0, 0, 0, 0},
		{1, 3, 0x250204, 3 * 60, 12 * 60, 180},
		{2, 6, 0x240204, 60 * 60, 300 * 60, 900},
	};

	for (const Case &c : cases)
	{
		SCOPED_TRACE("blood " + std::to_string(c.blood));

		// Named with WorldTest:: so that only the base world is rebuilt; each case then starts
		// with no bits from the one before.
		WorldTest::TearDown();
		WorldTest::SetUp();
		app.config.blood = c.blood;

		throwFleshChunks(500, 600, 3);

		std::vector<Decoration *> chunks = bits();

		ASSERT_EQ((int)chunks.size(), c.count);

		for (int i = 0; i < c.count; i++)
		{
			Decoration *d = chunks[i];

			// The three sprites repeat in turn: i = 0 to 5 gives 1, 2, 3, 1, 2, 3.
			EXPECT_EQ(d->sprite[0], getSprite(("FleshChunk" + std::to_string(i % 3 + 1)).c_str())) << i;
			EXPECT_EQ(d->sprite[1], d->sprite[0]);
			EXPECT_EQ(d->sprite[2], d->sprite[0]);
			EXPECT_EQ(d->flags, c.flags);
			EXPECT_EQ(d->spriteFrame, 0);
			EXPECT_EQ(d->bleedTime, c.bleed);
			EXPECT_GE(d->health, c.minLife);
			EXPECT_LE(d->health, c.maxLife);
			EXPECT_EQ(d->health % 60, 0) << "whole seconds";
			EXPECT_GE(d->dx, -2.0f);
			EXPECT_LE(d->dx, 2.0f);
			EXPECT_GE(d->dy, -15.0f);
			EXPECT_LE(d->dy, -10.0f);
			EXPECT_FLOAT_EQ(d->x, 500);
			EXPECT_FLOAT_EQ(d->y, 600);
		}
	}
}

TEST_F(EffectsTest, ASingleChunkRestsWhereFleshWasHit)
{
	app.config.blood = 0;
	addFleshChunk(300, 400);
	EXPECT_TRUE(bits().empty()) << "no flesh with blood off";

	app.config.blood = 1;
	addFleshChunk(300, 400);
	ASSERT_EQ(bits().size(), 1u);

	Decoration *d = bits()[0];

	EXPECT_EQ(d->health, 15);
	EXPECT_EQ(d->dx, 0);
	EXPECT_EQ(d->dy, 0);
	EXPECT_EQ(d->sprite[0], getSprite("FleshChunk1"));
	EXPECT_EQ(d->flags, 0x250204u);

	app.config.blood = 2;
	addFleshChunk(300, 400);
	ASSERT_EQ(bits().size(), 2u);

	// No frame has run, so the chunk from blood 1 is still first in the list and the new one is
	// second.
	d = bits()[1];

	EXPECT_GE(d->health, 120);
	EXPECT_LE(d->health, 240);
	EXPECT_EQ(d->flags, 0x240204u) << "kept off screen with extra blood";
}

TEST_F(EffectsTest, DebrisCountAndSpritesDoNotDependOnBlood)
{
	for (int blood = 0; blood <= 2; blood++)
	{
		SCOPED_TRACE("blood " + std::to_string(blood));

		WorldTest::TearDown();
		WorldTest::SetUp();
		app.config.blood = blood;

		throwDebris(700, 600, 4);

		std::vector<Decoration *> pieces = bits();

		ASSERT_EQ(pieces.size(), 4u);

		// The fourth piece starts the round of three sprites again.
		const char *expected[] = {"Debris1", "Debris2", "Debris3", "Debris1"};

		for (int i = 0; i < 4; i++)
		{
			Decoration *d = pieces[i];

			EXPECT_EQ(d->sprite[0], getSprite(expected[i]));
			EXPECT_EQ(d->flags, 0x250204u);
			EXPECT_TRUE(d->effect == DEBRIS_FLAME || d->effect == DEBRIS_SMOKE);
			// Only the lifetime depends on blood: 60 to 600 frames normally, 1800 to 3600 with
			// extra blood.
			EXPECT_GE(d->health, (blood == 2 ? 30 : 1) * 60);
			EXPECT_LE(d->health, (blood == 2 ? 60 : 10) * 60);
			EXPECT_GE(d->dy, -15.0f);
			EXPECT_LE(d->dy, -10.0f);
		}
	}
}

TEST_F(EffectsTest, BothTrailsAreChosen)
{
	int flames = 0, smokes = 0;

	// Sixty pieces, so that both kinds can be expected to turn up; a handful could all be of one
	// kind.
	throwDebris(700, 600, 60);

	for (Decoration *d : bits())
	{
		(d->effect == DEBRIS_FLAME ? flames : smokes)++;
	}

	EXPECT_GT(flames, 0);
	EXPECT_GT(smokes, 0);
}

// ---------------------------------------------------------------- physics

TEST_F(EffectsTest, ThrownChunksFallBounceAndSlideToAStopOnTheFloor)
{
	throwFleshChunks(600, FLOOR_Y - 200, 3);

	std::vector<Decoration *> chunks = bits();

	ASSERT_EQ(chunks.size(), 3u);

	for (Decoration *d : chunks)
	{
		// The random values are replaced: a sideways speed at the top of the range gives a slide
		// to stop, and 1200 frames of life outlast the 630 stepped here.
		d->dx = 2;
		d->health = 1200;
	}

	steps(5);

	for (Decoration *d : chunks)
	{
		EXPECT_LT(d->y, FLOOR_Y - 200) << "thrown up first";
	}

	// Makes 180 frames with the first five, just the chunks' bleeding time at this blood setting;
	// life drops by one a frame as well.
	steps(175);

	for (Decoration *d : chunks)
	{
		EXPECT_EQ(d->bleedTime, 0) << "it bled for three seconds";
		EXPECT_EQ(d->health, 1200 - 180);
	}

	steps(420);

	for (Decoration *d : chunks)
	{
		EXPECT_FLOAT_EQ(d->y, FLOOR_Y - BIT_SIZE) << "lying on the floor";
		EXPECT_EQ(d->dy, 0);
		EXPECT_FALSE(d->flags & EF_BOUNCES) << "the bounce died away";
		EXPECT_LT(fabsf(d->dx), 0.05f) << "friction stopped it";
	}

	float x = chunks[0]->x;

	// Below 0.05 a frame, 30 frames can move it by less than 1.5, the tolerance used.
	steps(30);
	EXPECT_NEAR(chunks[0]->x, x, 1.5f) << "at rest";
}

TEST_F(EffectsTest, AChunkEndsWhenItsLifeRunsOut)
{
	addFleshChunk(600, FLOOR_Y - BIT_SIZE);

	Decoration *d = bits()[0];

	steps(14);
	EXPECT_TRUE(isAlive(d));
	EXPECT_EQ(d->health, 1);

	// The 15th frame brings life to 0 but leaves the chunk in the list, so d may still be read;
	// the 16th removes it, and d must not be used after that.
	steps(1);
	EXPECT_EQ(d->health, 0);

	steps(1);
	EXPECT_TRUE(bits().empty()) << "gone after its 15 frames";
}

TEST_F(EffectsTest, ChunksStainTheFloorOnlyWithExtraBlood)
{
	// The chunk starts with no sideways speed and drops straight down, so the stain is looked for
	// in the column it began in.
	const int column = 600 / TILE_SIZE;

	for (int blood = 1; blood <= 2; blood++)
	{
		SCOPED_TRACE("blood " + std::to_string(blood));

		WorldTest::TearDown();
		WorldTest::SetUp();
		layFloor(FLOOR_ROW);
		app.config.blood = blood;

		addFleshChunk(600, FLOOR_Y - 100);

		if (blood == 2)
		{
			// Its own life of 120 to 240 frames would end before the 300 stepped below. With blood
			// 1 the chunk is left its 15 frames and is gone by then.
			bits()[0]->health = 1000;
		}

		steps(300);

		ASSERT_EQ(bits().size(), blood == 2 ? 1u : 0u);

		if (blood == 2)
		{
			EXPECT_FLOAT_EQ(bits()[0]->y, FLOOR_Y - BIT_SIZE);
			EXPECT_GE(world.map.decal[column][FLOOR_ROW], 1);
			EXPECT_LE(world.map.decal[column][FLOOR_ROW], 4);
		}
		else
		{
			EXPECT_EQ(world.map.decal[column][FLOOR_ROW], 0) << "no stain";
		}
	}
}

TEST_F(EffectsTest, DebrisEndsOnTheFrameItLandsInALiquid)
{
	// Counts through the liquids by value, and uses the same value as the tile number that fills
	// the pool.
	for (int liquid = ENV_WATER; liquid <= ENV_LAVA; liquid++)
	{
		SCOPED_TRACE("liquid " + std::to_string(liquid));

		WorldTest::TearDown();
		WorldTest::SetUp();
		fillTiles(0, FLOOR_ROW, MAP_WIDTH, MAP_HEIGHT - FLOOR_ROW, 10);
		// A pool ten columns wide and two rows deep, standing on the floor; the piece starts two
		// rows above its surface.
		fillTiles(5, FLOOR_ROW - 2, 10, 2, liquid);
		calculateMapBounds();

		throwDebris(600, FLOOR_Y - 4 * TILE_SIZE, 1);

		Decoration *d = bits()[0];

		d->dx = 0;
		d->dy = 0;
		d->health = 600;

		int frames = 0;

		// The limit ends the loop if the piece never gets there, and the ASSERT below then fails.
		// The loop stops on the frame of entry, while the dead piece is still in the list and can
		// be read.
		while (d->environment == ENV_AIR && frames < 200)
		{
			steps(1);
			frames++;

			if (d->environment == ENV_AIR)
			{
				EXPECT_EQ(d->alive, ALIVE_ALIVE);
			}
		}

		ASSERT_EQ(d->environment, liquid) << "it reached the pool";
		EXPECT_EQ(d->alive, ALIVE_DEAD) << "on the frame it entered";

		steps(1);
		EXPECT_TRUE(bits().empty());
	}
}

TEST_F(EffectsTest, FleshSinksInWaterAndLives)
{
	fillTiles(5, FLOOR_ROW - 2, 10, 2, ENV_WATER);

	throwFleshChunks(600, FLOOR_Y - 4 * TILE_SIZE, 1);

	Decoration *d = bits()[0];

	// Dropped from rest so that it falls straight into the pool, with life enough for the 120
	// frames.
	d->dx = d->dy = 0;
	d->health = 600;

	steps(120);

	EXPECT_EQ(d->environment, ENV_WATER);
	EXPECT_TRUE(isAlive(d));
}

TEST_F(EffectsTest, BitsLeftBehindVanishUnlessExtraBloodKeepsTheFlesh)
{
	for (int blood = 1; blood <= 2; blood++)
	{
		SCOPED_TRACE("blood " + std::to_string(blood));

		WorldTest::TearDown();
		WorldTest::SetUp();
		fillTiles(0, FLOOR_ROW, MAP_WIDTH, MAP_HEIGHT - FLOOR_ROW, 10);
		calculateMapBounds();
		app.config.blood = blood;

		// Far from the view at the map's corner.
		throwFleshChunks(6000, FLOOR_Y - 100, 1);
		throwDebris(6000, FLOOR_Y - 100, 1);

		// One chunk with blood 1 or two with blood 2, plus one piece of debris: 2 or 3 bits.
		ASSERT_EQ(bits().size(), (size_t)(blood + 1));

		steps(2);

		std::vector<Decoration *> left = bits();

		if (blood == 1)
		{
			EXPECT_TRUE(left.empty());
		}
		else
		{
			ASSERT_EQ(left.size(), 2u) << "both flesh chunks stay";
			EXPECT_EQ(left[0]->sprite[0], getSprite("FleshChunk1"));
			EXPECT_EQ(left[1]->sprite[0], getSprite("FleshChunk2"));
		}
	}
}

TEST_F(EffectsTest, BitsIgnoreBulletsAndTeleporters)
{
	throwFleshChunks(600, 600, 1);
	throwDebris(600, 600, 1);

	for (Decoration *d : bits())
	{
		EXPECT_TRUE(d->flags & EF_IGNORE_BULLETS);
		EXPECT_TRUE(d->flags & EF_NO_TELEPORT);
		EXPECT_TRUE(d->flags & EF_CRUSHABLE);
		EXPECT_EQ(d->w, BIT_SIZE);
		EXPECT_EQ(d->h, BIT_SIZE);
	}
}

// ---------------------------------------------------------------- the hero's end

TEST_F(HeroTest, HisDeathThrowsFleshOnlyWithBloodOn)
{
	// The bounds double with extra blood, as the number of chunks does for any throw.
	struct Case
	{
		int blood;
		int least, most;
	} cases[] = {{0, 0, 0}, {1, 3, 6}, {2, 6, 12}};

	for (const Case &c : cases)
	{
		SCOPED_TRACE("blood " + std::to_string(c.blood));

		app.config.blood = c.blood;
		world.state = WS_PLAYING;
		placeHero(HERO_START_X, HERO_STAND_Y);

		// The damage is dealt with the hero as the current entity, and the previous one is put
		// back afterwards.
		Entity *previous = swapSelf(hero);
		hero->applyDamage(100);
		restoreSelf(previous);

		// Steps until the hero is flagged as gone, for 200 frames at most.
		for (int i = 0; i < 200 && !(hero->flags & EF_GONE); i++)
		{
			step();
		}

		ASSERT_TRUE(hero->flags & EF_GONE);

		int chunks = 0;

		for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
		{
			if (e->type == ET_DECORATION)
			{
				chunks++;

				// Thrown from about his centre (they have had one frame's
				// move).
				EXPECT_NEAR(e->x, hero->x + HERO_W / 2, 20.0f);
				EXPECT_NEAR(e->y, hero->y + HERO_H / 2 - 10, 15.0f);
				// Marked dead so that the next case does not count this chunk again.
				e->alive = ALIVE_DEAD;
			}
		}

		EXPECT_GE(chunks, c.least);
		EXPECT_LE(chunks, c.most);

		// Back to life for the next case.
		hero->alive = ALIVE_ALIVE;
		hero->health = hero->healthMax = 10;
		// Left set, this flag would end the next case's wait before its first frame.
		hero->flags &= ~EF_GONE;
		step();
	}
}

// ---------------------------------------------------------------- trails

namespace
{

std::vector<Particle *> particles(void)
{
	std::vector<Particle *> list;

	for (Particle *p = world.particleHead.next; p != NULL; p = p->next)
	{
		list.push_back(p);
	}

	return list;
}

} // namespace

TEST_F(EffectsTest, FleshDripsBloodOnlyWhileItBleeds)
{
	addFleshChunk(600, FLOOR_Y - BIT_SIZE);

	Decoration *d = bits()[0];

	// Life outlasts the 25 frames stepped here, so the drops stop because bleedTime runs out and
	// not because the chunk ends.
	d->health = 100;
	d->bleedTime = 3;

	steps(5);

	std::vector<Particle *> drops = particles();

	// Its action runs before its tick: on the frames it starts with 3, 2, 1.
	ASSERT_EQ(drops.size(), 3u);

	for (Particle *p : drops)
	{
		EXPECT_TRUE(p->sprite == getSprite("Blood1") || p->sprite == getSprite("Blood2") || p->sprite == getSprite("Blood3"));
		EXPECT_GE(p->x, d->x);
		EXPECT_LT(p->x, d->x + BIT_SIZE);
	}

	// The count must hold at three: nothing new drips, and the earlier drops are still listed.
	steps(20);
	EXPECT_EQ(particles().size(), 3u);
}

TEST_F(EffectsTest, DebrisTrailsFlameOrSmokeEveryFrameRisingOnceOnTheGround)
{
	for (int effect = DEBRIS_FLAME; effect <= DEBRIS_SMOKE; effect++)
	{
		SCOPED_TRACE("effect " + std::to_string(effect));

		// Eleven particles left from the flame case would make the smoke case count 22.
		destroyParticles();
		WorldTest::TearDown();
		WorldTest::SetUp();
		fillTiles(0, FLOOR_ROW, MAP_WIDTH, MAP_HEIGHT - FLOOR_ROW, 10);
		calculateMapBounds();

		throwDebris(600, FLOOR_Y - BIT_SIZE, 1);

		Decoration *d = bits()[0];

		// Overrides the trail picked at random, so that each kind gets its own pass.
		d->effect = effect;
		d->dx = d->dy = 0;
		d->health = 100;

		steps(1);
		steps(10);

		std::vector<Particle *> trail = particles();

		ASSERT_EQ(trail.size(), 11u) << "one a frame";

		for (size_t i = 0; i < trail.size(); i++)
		{
			EXPECT_EQ(trail[i]->sprite, getSprite(effect == DEBRIS_FLAME ? "Flame" : "Smoke"));

			// The first one came before it had touched the floor.
			if (i > 0)
			{
				EXPECT_LT(trail[i]->dy, 0) << "rising from the ground";
			}
		}
	}
}
