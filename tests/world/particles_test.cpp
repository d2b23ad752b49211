/*
 * Checks how particles are created, stepped, hidden, drawn and removed. The world keeps them in a
 * linked list behind world.particleHead, and new ones are appended at world.particleTail;
 * doParticles then moves and ages them, advances their sprites and takes out the finished ones.
 * The Particles tests call doParticles directly, one call per frame, while the ParticleDrawing
 * tests check pixels and the frames of a running world. Many start values are random, so the tests
 * check them as ranges and then overwrite life or speed before they count frames.
 */
#include "world/world_test_support.h"

#include "system/atlas.h"
#include "system/draw.h"
#include "system/sprites.h"
#include "system/textures.h"
#include "test_support.h"
#include "world/camera.h"
#include "world/particles.h"
#include "world/worldFixture.h"

// Particles stepped on an empty world whose view sits at (0, 0) of a 1280 by
// 720 window, so the view's centre is (640, 360).
class Particles : public WorldTest
{
  protected:
	void SetUp(void) override
	{
		WorldTest::SetUp();

		// A fatal assertion inside a helper only returns from that helper. The macro makes it end
		// SetUp as well.
		ASSERT_NO_FATAL_FAILURE(loadParticleSprites("gfx/p.png"));

		camera.x = camera.y = 0;
	}

	// Walks the list from the entry after the head, which is a fixed anchor and not a particle.
	// The result is a snapshot: it does not shrink when doParticles removes a particle, so tests
	// call this again to count and must not read an old pointer whose particle has gone.
	static std::vector<Particle *> particles(void)
	{
		std::vector<Particle *> list;

		for (Particle *p = world.particleHead.next; p != NULL; p = p->next)
		{
			list.push_back(p);
		}

		return list;
	}
};

TEST_F(Particles, SparkOfLifeFiveIsShownOnFourFramesAndGoneOnTheFifth)
{
	addSparkParticles(640, 360);

	std::vector<Particle *> list = particles();
	ASSERT_EQ(list.size(), 3u);

	for (Particle *p : list)
	{
		EXPECT_EQ(p->type, PT_LINE);
		EXPECT_EQ(p->layer, 0);
		EXPECT_GE(p->life, 5);
		EXPECT_LE(p->life, 30);
		EXPECT_EQ(p->r, p->g);
		EXPECT_EQ(p->g, p->b);
		EXPECT_GE(p->r, 128);
		EXPECT_LE(fabsf(p->dx), 3);
		EXPECT_LE(fabsf(p->dy), 3);
	}

	// Only the first one keeps its short life.
	list[0]->life = 5;
	// A life of 100 outlasts the five steps below, so a shorter list can only mean that the first
	// spark went.
	list[1]->life = list[2]->life = 100;

	// Each step takes 1 from life: 5 becomes 1 after four steps, and the fifth brings it to 0 and
	// removes the spark.
	for (int frame = 1; frame <= 4; frame++)
	{
		doParticles();
		ASSERT_EQ(particles().size(), 3u) << "frame " << frame;
		EXPECT_EQ(particles()[0]->onScreen, 1);
	}

	doParticles();
	EXPECT_EQ(particles().size(), 2u);
	EXPECT_EQ(world.particleHead.next, list[1]);
}

TEST_F(Particles, SmokeWhoseSecondFrameHoldsGoesAfterFiveFramesWhateverItsLife)
{
	addSmokeParticle(100, 100, 0);
	addFlameParticle(100, 100, 1);

	std::vector<Particle *> list = particles();
	ASSERT_EQ(list.size(), 2u);

	EXPECT_EQ(list[0]->sprite, getSprite("Smoke"));
	EXPECT_EQ(list[1]->sprite, getSprite("Flame"));

	for (Particle *p : list)
	{
		EXPECT_EQ(p->type, PT_SPRITE);
		EXPECT_EQ(p->spriteTime, 5);
		EXPECT_EQ(p->destroyAfterAnim, 1);
		// With a life of 1000, only the end of the animation can remove these within five steps.
		p->life = 1000;
	}

	EXPECT_EQ(list[0]->dy, 0);
	EXPECT_GE(list[1]->dy, -5);
	EXPECT_LE(list[1]->dy, -1) << "rising";

	// A spriteTime of 5 keeps frame 0 up for four steps. The fifth ends it, and destroyAfterAnim
	// takes the particle out although its life is still far from used up.
	for (int frame = 1; frame <= 4; frame++)
	{
		doParticles();
		ASSERT_EQ(particles().size(), 2u) << "frame " << frame;
		EXPECT_EQ(list[0]->spriteFrame, 0);
	}

	doParticles();
	EXPECT_TRUE(particles().empty());
	// An empty list must have its tail back on the head. A tail left on a removed particle would
	// hang the next one where no walk from the head reaches it.
	EXPECT_EQ(world.particleTail, &world.particleHead);

	// The list takes new particles at its tail again.
	addBloodParticle(10, 10);
	ASSERT_EQ(particles().size(), 1u);
	EXPECT_EQ(world.particleTail, world.particleHead.next);
}

TEST_F(Particles, ExplosionCloudsAlternateTheirSpritesAndSpreadByRadius)
{
	addExplosionParticles(0, 500, 500, 50);
	EXPECT_TRUE(particles().empty());

	addExplosionParticles(4, 500, 500, 0);

	std::vector<Particle *> list = particles();
	ASSERT_EQ(list.size(), 4u);

	for (size_t i = 0; i < list.size(); i++)
	{
		EXPECT_EQ(list[i]->sprite, getSprite(i % 2 ? "Explosion2" : "Explosion1"));
		EXPECT_GE(list[i]->life, 15);
		EXPECT_LE(list[i]->life, 60);
		EXPECT_EQ(list[i]->destroyAfterAnim, 0);
		list[i]->life = 100;
	}

	// Frames of five loop frames each: the animation loops through both.
	for (int frame = 0; frame < 12; frame++)
	{
		// Step 5 moves to frame 1 and step 10 back to frame 0, so step 12 is two steps into the
		// second round.
		doParticles();
	}

	for (Particle *p : particles())
	{
		EXPECT_FLOAT_EQ(p->x, 500) << "radius 0 stays in place";
		EXPECT_FLOAT_EQ(p->y, 500);
		EXPECT_EQ(p->spriteFrame, 0) << "two frames of five: back to the first after ten";
	}

	// Without this count, the loop above would also pass on an empty list.
	ASSERT_EQ(particles().size(), 4u);

	// Two hundred clouds give the random speeds room to reach their limits. For a radius of 50 the
	// limit is 10 on each axis; the four clouds of radius 0 are still listed and meet it too.
	addExplosionParticles(200, 0, 0, 50);

	for (Particle *p : particles())
	{
		EXPECT_LE(fabsf(p->dx), 10);
		EXPECT_LE(fabsf(p->dy), 10);
	}
}

TEST_F(Particles, FarParticlesAreNotShownButKeepMovingAndAgeing)
{
	// Distance counts from the view's centre and the limit is the window's width of 1280: 1300 to
	// the right is hidden, 1279 is still shown.
	addBloodParticle(640 + 1300, 360);
	addBloodParticle(640 + 1279, 360);

	std::vector<Particle *> list = particles();
	ASSERT_EQ(list.size(), 2u);

	for (Particle *p : list)
	{
		p->life = 50;
		EXPECT_EQ(p->dx, 0);
		EXPECT_EQ(p->dy, 1);
	}

	doParticles();

	EXPECT_EQ(list[0]->onScreen, 0);
	EXPECT_EQ(list[1]->onScreen, 1);
	EXPECT_FLOAT_EQ(list[0]->y, 361);
	EXPECT_FLOAT_EQ(list[0]->life, 49);

	// The window's width counts upward too, not its height.
	camera.y = 1000;
	// The centre is now at y 1360 and the particle near y 362, about 998 above it and 1279 to the
	// side. Neither distance alone passes 1280, but together they make about 1622.
	doParticles();
	EXPECT_EQ(list[1]->onScreen, 0);
}

TEST_F(Particles, StarsAndTheirKinds)
{
	Entity *e = makeEntity(100, 200, 40, 57);

	addTeleportStars(e);

	std::vector<Particle *> list = particles();
	ASSERT_EQ(list.size(), 32u);

	for (Particle *p : list)
	{
		EXPECT_EQ(p->layer, 1);
		EXPECT_EQ(p->x, 120);
		// The stars start at the entity's centre in whole pixels: 200 + 57 / 2 is 228, with the
		// half dropped.
		EXPECT_EQ(p->y, 228);
		EXPECT_GE(p->spriteFrame, 0);
		EXPECT_LT(p->spriteFrame, 12);
		EXPECT_EQ(p->spriteTime, -1);
		EXPECT_EQ(p->r + p->g + p->b, 3 * 255);
		EXPECT_LE(fabsf(p->dx), 4);
		EXPECT_GE(p->life, 15);
		EXPECT_LE(p->life, 60);
	}

	destroyParticles();
	EXPECT_TRUE(particles().empty());
	EXPECT_EQ(world.particleTail, &world.particleHead);

	addTeleporterSparkle(10, 10);
	ASSERT_EQ(particles().size(), 1u);
	EXPECT_EQ(world.particleTail->layer, 0);
	EXPECT_EQ(world.particleTail->dx, 0);
	// Y grows downward, so a dy from -2 to 0 rises or stands still.
	EXPECT_LE(world.particleTail->dy, 0);
	EXPECT_GE(world.particleTail->dy, -2);

	destroyParticles();

	// A rising star lives exactly 180 frames and climbs 1 to 4 pixels a frame.
	for (int i = 0; i < 20; i++)
	{
		addRisingStar(640, 360);
	}

	for (Particle *p : particles())
	{
		EXPECT_EQ(p->dx, 0);
		EXPECT_LE(p->dy, -1);
		EXPECT_GE(p->dy, -4);
		EXPECT_EQ(p->life, 180);
	}

	// 179 steps bring a life of 180 down to 1, and the one after the loop removes all twenty stars
	// together.
	for (int frame = 0; frame < 179; frame++)
	{
		doParticles();
	}

	EXPECT_EQ(particles().size(), 20u);
	doParticles();
	EXPECT_TRUE(particles().empty());
}

TEST_F(Particles, SmokePuffIsTwelveStillSprites)
{
	addSmokePuff(300, 300);

	std::vector<Particle *> list = particles();
	ASSERT_EQ(list.size(), 12u);

	for (Particle *p : list)
	{
		EXPECT_EQ(p->sprite, getSprite("Smoke"));
		// Smoke from addSmokeParticle has a spriteTime of 5 and goes with its animation; the smoke
		// of a puff has neither trait.
		EXPECT_EQ(p->spriteTime, -1);
		EXPECT_EQ(p->destroyAfterAnim, 0);
		// The small margin allows for float rounding at the limit of 2.4.
		EXPECT_LE(fabsf(p->dx), 2.4f + 1e-4f);
		EXPECT_LE(fabsf(p->dy), 2.4f + 1e-4f);
	}
}

// Drawing on the software renderer: a star of layer 1 and a dot of layer 0.
class ParticleDrawing : public WorldFixture
{
};

TEST_F(ParticleDrawing, EachLayerDrawsOnlyItsOwnParticlesInTheView)
{
	initParticles();

	// A camera away from (0, 0) shows that drawing subtracts it: the world point (1400, 2400) must
	// land on pixel (400, 400).
	camera.x = 1000;
	camera.y = 2000;

	addTeleportStar(1000 + 200, 2000 + 200);
	// The star was added last, so it is the tail. Its random speed and frame are pinned to make
	// the pixels below predictable.
	world.particleTail->dx = world.particleTail->dy = 0;
	world.particleTail->spriteFrame = 0;
	world.particleTail->life = 10;

	addSparkParticles(1000 + 400, 2000 + 400);

	// One spark becomes a blue dot, one a long magenta streak; the third is
	// left far away.
	Particle *dot = world.particleHead.next->next;
	// New particles go to the end, so the list holds the star and then the three sparks.
	Particle *line = dot->next;
	Particle *far = line->next;

	dot->type = PT_DOT;
	dot->dx = dot->dy = 0;
	dot->r = dot->g = 0;
	dot->b = 255;
	dot->life = 10;

	line->x = 1000 + 600;
	line->y = 2000 + 100;
	line->dx = 10;
	line->dy = 0;
	line->r = line->b = 255;
	line->g = 0;
	line->life = 10;

	far->x = 1000 + 640 + 1300;
	far->dx = far->dy = 0;
	far->r = far->g = 0;
	far->b = 255;
	far->type = PT_DOT;
	far->life = 10;

	doParticles();

	// Drawing goes to a back buffer cleared to black, so a pixel that nothing has touched reads 0.
	SDL_SetRenderTarget(app.renderer, app.backBuffer);
	SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 255);
	SDL_RenderClear(app.renderer);

	drawParticles(0);

	Pixel p = readPixel(400, 400);
	EXPECT_EQ(p.b, 255);
	EXPECT_EQ(p.r, 0);

	// The streak runs one frame's movement on from where it moved to.
	EXPECT_EQ(readPixel(605, 100).r, 0);
	// The step moved the line from 600 to 610 on screen, and a dx of 10 draws it on to 620. So 615
	// lies on the streak, while 605 lies behind it.
	p = readPixel(615, 100);
	EXPECT_EQ(p.r, 255);
	EXPECT_EQ(p.b, 255);
	EXPECT_EQ(p.g, 0);

	// The star waits for layer 1.
	p = readPixel(196, 196);
	EXPECT_EQ(p.r, 0);

	drawParticles(1);

	// The marker picture (red in its top-left) centred on the point.
	p = readPixel(196, 196);
	EXPECT_EQ(p.r, 255);
	EXPECT_EQ(p.g, 0);

	EXPECT_EQ(far->onScreen, 0);
}

TEST_F(ParticleDrawing, ParticlesMoveWithThePlayingWorldOnlyAndGoWithIt)
{
	compileWorld("sparks", worldJson("sparks", ""), defaultGrid());
	startWorld("sparks");

	holdControl(CONTROL_FIRE, true);
	runFrames(1);
	holdControl(CONTROL_FIRE, false);

	// The hero's arrival stars wait out the freeze where they are.
	ASSERT_NE(world.particleHead.next, nullptr);
	Particle *star = world.particleHead.next;
	const float life = star->life;

	// With the frame of the button press this makes 30 frames, and one frame of the freeze is
	// still left.
	runFrames(29);
	EXPECT_EQ(world.freezeFrames, 1);
	EXPECT_EQ(star->life, life);

	destroyParticles();
	// This frame uses up the freeze. Without it, the three frames below would move the new
	// particle only twice.
	runFrames(1);

	addBloodParticle(100, 100);
	Particle *p = world.particleHead.next;
	p->life = 100;

	runFrames(3);
	EXPECT_FLOAT_EQ(p->y, 103);
	EXPECT_FLOAT_EQ(p->life, 97);

	holdControl(CONTROL_PAUSE, true);
	runFrames(1);
	holdControl(CONTROL_PAUSE, false);
	ASSERT_EQ(world.state, WS_PAUSED);

	// The frame of the press still played.
	runFrames(10);
	EXPECT_FLOAT_EQ(p->y, 104) << "still while paused";
	EXPECT_FLOAT_EQ(p->life, 96);

	holdControl(CONTROL_PAUSE, true);
	runFrames(1);
	holdControl(CONTROL_PAUSE, false);
	ASSERT_EQ(world.state, WS_PLAYING);

	// The frame that ends the pause does not step particles yet; the next one does.
	EXPECT_FLOAT_EQ(p->y, 104);
	runFrames(1);
	EXPECT_FLOAT_EQ(p->y, 105);

	// Drawn in both layers of the world's picture.
	drawWorld();

	destroyWorld();
	EXPECT_EQ(world.particleHead.next, nullptr);
	EXPECT_EQ(world.particleTail, &world.particleHead);
}

TEST_F(Particles, AStarSpriteWithFewerThanTwelveFramesIsWarnedOfAndStaysWithinThem)
{
	Sprite *star = getSprite("TeleportStar");
	const int frames = star->numFrames;

	star->numFrames = 3;

	{
		// The log lives only for this block, so it covers just the check that initParticles makes
		// of the sprite.
		WorldLog log;

		initParticles();
		EXPECT_TRUE(log.contains("Sprite 'TeleportStar' has 3 frames, fewer than 12"));
	}

	// This makes 300 random picks. If they still ran from 0 to 11, three in four would land
	// outside the three frames left.
	for (int i = 0; i < 100; i++)
	{
		addTeleportStar(0, 0);
		addRisingStar(0, 0);
		addTeleporterSparkle(0, 0);
	}

	for (Particle *p : particles())
	{
		EXPECT_GE(p->spriteFrame, 0);
		EXPECT_LT(p->spriteFrame, 3);
	}

	// getSprite hands out a pointer to the sprite itself, so the changed count has to be put back
	// for whatever uses it next.
	star->numFrames = frames;
}
