#include "entities/enemies/smerp_test_support.h"

#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "system/atlas.h"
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

const char *const stillSpriteNames[] = {
	"BulletRight", "BulletLeft", "PlasmaRight", "PlasmaLeft", "AimedShot", "SpreadShot", "AlienSpreadShot", "Laser",
	"AlienLaser", "Grenade", "AlienGrenade", "ShotgunPellet", "MissileRight", "MissileLeft", "FleshChunk1", "FleshChunk2",
	"FleshChunk3", "Debris1", "Debris2", "Debris3", "Cherry", "DualCherry", "CherryBunch",
};

void writeSprites(void)
{
	std::string sprites = "[";

	for (const char *name : stillSpriteNames)
	{
		sprites += std::string(sprites.size() > 1 ? "," : "") + "{\"name\": \"" + name + "\", \"frame\": [{\"time\": -1, \"content\": \"gfx/p.png\"}]}";
	}

	// The weapon pickup and the battery show one frame for each weapon or
	// charge.
	for (const char *name : {"Weapon", "Battery"})
	{
		sprites += std::string(",{\"name\": \"") + name + "\", \"frame\": [";

		for (int i = 0; i < 5; i++)
		{
			sprites += std::string(i ? "," : "") + "{\"time\": -1, \"content\": \"gfx/p.png\"}";
		}

		sprites += "]}";
	}

	ASSERT_TRUE(writeTestFile("data/atlas/atlas.json", R"([
		{"filename": "gfx/p.png", "x": 0, "y": 0, "w": 8, "h": 8},
		{"filename": "gfx/s/a.png", "x": 0, "y": 8, "w": 48, "h": 48},
		{"filename": "gfx/s/b.png", "x": 48, "y": 8, "w": 48, "h": 48},
		{"filename": "gfx/s/cannon.png", "x": 0, "y": 56, "w": 96, "h": 64}
	])"));
	ASSERT_TRUE(writeTestFile("data/sprites/smerps.json", sprites + "]"));
	ASSERT_TRUE(writeTestFile("data/sprites/enemies.json", enemySpritesJson("gfx/s/a.png", "gfx/s/b.png", "gfx/s/cannon.png")));
	ASSERT_TRUE(writeParticleSprites("gfx/p.png"));

	initTextures();
	initAtlas();
	initSprites();
	initParticles();
	initEffects();
	initWeapons();
}

} // namespace

void SmerpTest::SetUp(void)
{
	WorldTest::SetUp();

	// The Smerps roll for nearly everything they do.
	srand(1);

	memset(game.stats, 0, sizeof(game.stats));
	game.plusFlags = 0;
	dev.blind = 0;
	dev.noEnemies = 0;
	world.state = WS_PLAYING;
	world.worldType = WORLD_TYPE_NORMAL;
	world.frameCounter = 0;
	camera.x = camera.y = 0;

	fillTiles(0, SMERP_FLOOR_ROW, MAP_WIDTH, MAP_HEIGHT - SMERP_FLOOR_ROW, 10);
	fillTiles(0, 0, 1, 1, 10);
	fillTiles(MAP_WIDTH - 1, 0, 1, 1, 10);
	calculateMapBounds();

	writeSprites();
	initEntityFactory();
	// The names of dropped batteries and cherries.
	initStrings();

	hero = allocEntity<Jorl>();
	initEntity(hero);
	hero->type = ET_JORL;
	hero->w = 40;
	hero->h = 56;
	hero->x = 900;
	hero->y = SMERP_FLOOR_Y - hero->h;
	hero->flags |= EF_IGNORE_BULLETS | EF_IMMUNE;
	world.player = hero;

	// Line of sight looks for the hero among the quadtree's entities.
	addToQuadtree(hero, &world.quadtree);
}

void SmerpTest::TearDown(void)
{
	world.player = NULL;

	WorldTest::TearDown();
}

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

void SmerpTest::moveHero(float x, float y)
{
	removeFromQuadtree(hero, &world.quadtree);

	hero->x = x;
	hero->y = y;

	addToQuadtree(hero, &world.quadtree);
}

void SmerpTest::steps(int n)
{
	for (int i = 0; i < n; i++)
	{
		world.frameCounter = (world.frameCounter + 1) % 600;
		doEntities();
	}
}

int SmerpTest::count(int type)
{
	int n = 0;

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		n += e->type == type && e->alive != ALIVE_DEAD;
	}

	return n;
}

bool SmerpTest::isInWorld(Entity *e)
{
	for (Entity *o = world.entityHead.next; o != NULL; o = o->next)
	{
		if (o == e)
		{
			return true;
		}
	}

	return false;
}
