// A small world for shots: a long floor, the hero with his fire control
// bound to a key, the projectile sprites (each of its own width), and
// targets that keep count of the damage they take.
#pragma once

#include <vector>

#include "entities/hero/jorl.h"
#include "entities/weapons/bullet.h"
#include "world/world_test_support.h"

#define SHOT_FLOOR_ROW 20
#define SHOT_HERO_W 40
#define SHOT_HERO_H 56
#define SHOT_HERO_X 640
#define SHOT_HERO_Y (SHOT_FLOOR_ROW * TILE_SIZE - SHOT_HERO_H)

// A unit that takes damage from its health and remembers each amount.
struct Target : Unit
{
	int damageTaken;
	int damageCalls;
	int firstDamage;
};

class WeaponTest : public WorldTest
{
  protected:
	void SetUp(void) override;
	void TearDown(void) override;

	// One playing frame for the hero: the camera, his controls, the update.
	void step(void);
	void steps(int n);

	void hold(int control, bool held = true);

	// A target of the given type with 100 health, in the quadtree; floating
	// (weightless) so it stays where it is put.
	Target *addTarget(int type, float x, float y, int w = 48, int h = 48);

	// The projectiles in the world's list, in creation order.
	static std::vector<Bullet *> shots(void);

	// Runs a fire routine as the world's frame would, with owner current.
	static void asSelf(Entity *e, void (*f)(void));

	Jorl *hero;
};

// The projectiles' sprites, each on a picture of its own size here.
struct ShotSprite
{
	const char *name;
	int w, h;
};
extern const ShotSprite shotSprites[14];

// The width of each projectile sprite in these tests.
int shotSpriteWidth(const char *name);
