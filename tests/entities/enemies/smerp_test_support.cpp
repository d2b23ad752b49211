/*
 * Builds the small world in which the enemy tests run. SetUp takes the plain world of WorldTest,
 * lays a floor, writes a tiny atlas and the sprite lists to disk, loads them, and then adds a hero
 * to the quadtree. The order matters: the files must exist before they are loaded, and the sprites
 * come before the entity factory. The helpers then create enemies with 1 health, move the hero and
 * run frames, mostly by passing on to the shared world helpers.
 */
#include "entities/enemies/smerp_test_support.h"

#include <vector>

#include "entities/hero/hero_test_support.h"
#include "entities/weapons/weapon_test_support.h"
#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "system/atlas.h"
#include "system/graphics_support.h"
#include "system/locale.h"
#include "system/sprites.h"
#include "system/textures.h"
#include "test_support.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/quadtree.h"

const char *const smerpStems[8] = {"Pistol", "MachineGun", "Grenade", "Shotgun", "Laser", "SpreadGun", "Plasma", "Aqua"};
const char *const eyeDroidStems[7] = {"Pistol", "MachineGun", "Grenade", "Shotgun", "Laser", "SpreadGun", "Plasma"};

std::string enemySpritesJson(const std::string &first, const std::string &second, const std::string &cannon)
{
	const std::string frames = "[{\"time\": 5, \"content\": \"" + first + "\"}, {\"time\": 5, \"content\": \"" + second + "\"}]";
	std::string list = "[";
	bool more = false;

	// Appends one sprite entry. The flag puts a comma before each entry but the first, since JSON
	// allows none at the end.
	auto add = [&](const std::string &name, const std::string &frameList) {
		list += std::string(more ? "," : "") + "{\"name\": \"" + name + "\", \"frame\": " + frameList + "}";
		more = true;
	};

	for (const char *stem : smerpStems)
	{
		for (const char *way : {"Right", "Left", "Spin"})
		{
			add(std::string(stem) + "Smerp" + way, frames);
		}
	}

	for (const char *stem : eyeDroidStems)
	{
		for (const char *way : {"Right", "Left", "Die"})
		{
			add(std::string(stem) + "Droid" + way, frames);
		}
	}

	for (const char *way : {"Right", "Left"})
	{
		add(std::string("Cannon") + way, "[{\"time\": -1, \"content\": \"" + cannon + "\"}]");
	}

	return list + "]";
}

namespace
{

void writeSprites(void)
{
	std::vector<std::string> sprites;

	for (const ShotSprite &s : shotSprites)
	{
		sprites.push_back(spriteEntry(s.name, "gfx/p.png"));
	}

	for (const char *name : effectBitSprites)
	{
		sprites.push_back(spriteEntry(name, "gfx/p.png"));
	}

	for (const char *name : {"Cherry", "DualCherry", "CherryBunch"})
	{
		sprites.push_back(spriteEntry(name, "gfx/p.png"));
	}

	// The weapon pickup and the battery show one frame for each weapon or
	// charge.
	for (const char *name : {"Weapon", "Battery"})
	{
		sprites.push_back(spriteEntry(name, "gfx/p.png", std::vector<int>(5, -1)));
	}

	// The pictures are packed without overlap: the small one takes rows 0 to 7, the two 48 pixel
	// frames rows 8 to 55, and the cannon starts at 56.
	ASSERT_TRUE(writeTestFile("data/atlas/atlas.json", R"([
		{"filename": "gfx/p.png", "x": 0, "y": 0, "w": 8, "h": 8},
		{"filename": "gfx/s/a.png", "x": 0, "y": 8, "w": 48, "h": 48},
		{"filename": "gfx/s/b.png", "x": 48, "y": 8, "w": 48, "h": 48},
		{"filename": "gfx/s/cannon.png", "x": 0, "y": 56, "w": 96, "h": 64}
	])"));
	ASSERT_TRUE(writeTestFile("data/sprites/smerps.json", jsonList(sprites)));
	ASSERT_TRUE(writeTestFile("data/sprites/enemies.json", enemySpritesJson("gfx/s/a.png", "gfx/s/b.png", "gfx/s/cannon.png")));

	// Reads the files written above, so it can't move up; effects and weapons are set up once the
	// sprites are loaded.
	loadTestSprites("gfx/p.png");
	initEffects();
	initWeapons();
}

} // namespace

void SmerpTest::SetUp(void)
{
	WorldTest::SetUp();

	// The Smerps roll for nearly everything they do.
	srand(1);

	playNormalWorld();
	dev.blind = 0;
	dev.noEnemies = 0;
	world.frameCounter = 0;
	camera.x = camera.y = 0;

	layFloor(SMERP_FLOOR_ROW);

	writeSprites();
	initEntityFactory();
	// The names of dropped batteries and cherries.
	initStrings();

	hero = makeHeroRecord(900, SMERP_FLOOR_Y - HERO_H);
	// The tests fire many volleys in his direction; these flags keep him from being worn down by
	// them.
	hero->flags |= EF_IGNORE_BULLETS | EF_IMMUNE;

	// Line of sight looks for the hero among the quadtree's entities.
	addToQuadtree(hero, &world.quadtree);
}

void SmerpTest::TearDown(void)
{
	// Cleared so that no pointer to this test's hero outlasts it.
	world.player = NULL;

	WorldTest::TearDown();
}

// The size is fixed here rather than left to the sprites, and 1 health makes one point of damage
// deadly. The caller places it, so it may just as well hang in the air.
Unit *SmerpTest::makeSmerp(const char *definition, float x, float y)
{
	Unit *u = static_cast<Unit *>(createEntity(definition));

	copyText(u->name, "Grunt", sizeof(u->name));
	u->x = x;
	u->y = y;
	u->w = SMERP_SIZE;
	u->h = SMERP_SIZE;
	u->health = u->healthMax = 1;

	return u;
}

void SmerpTest::expectFiringRule(Unit *u, float fireHeight)
{
	u->y = 1000;

	// Each limit is tried at its last firing height and one pixel beyond, 128 and 129, then 320
	// and 321; 2000 stands for "at any height".
	for (float offset : {0.0f, 128.0f, 129.0f, 320.0f, 321.0f, 2000.0f})
	{
		for (float sign : {-1.0f, 1.0f})
		{
			hero->y = u->y + sign * offset;

			// With a fireHeight of 128, an offset of 128 expects 1 and 129 expects 0. A negative
			// fireHeight expects 1 throughout.
			int expected = fireHeight < 0 || offset <= fireHeight;
			int answer = 0;

			// The rule runs with u as the current entity, and its result comes out through the
			// captured variable.
			as(u, [&] { answer = u->canFire(hero); });

			EXPECT_EQ(answer, expected) << "height " << sign * offset;
		}
	}
}

void SmerpTest::moveHero(float x, float y)
{
	placeEntity(hero, x, y);
}

void SmerpTest::steps(int n)
{
	stepEntities(n);
}

int SmerpTest::count(int type)
{
	return countLiving(type);
}

bool SmerpTest::isInWorld(Entity *e)
{
	return inEntityList(e);
}
