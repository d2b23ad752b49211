/*
 * Builds a playable arena world on disk for the boss tests and gives them short calls to reach
 * into it. Set-up runs in a fixed order: stale files go, the base fixture starts, the extra
 * pictures and sprites are written as JSON, and the atlas and sprites are then loaded from them.
 * After that a test calls startArena, which draws the floor with arenaGrid, compiles the world and
 * starts it. The other helpers act on the running world, so pointers they return belong to the
 * world started last.
 */
#include "entities/bosses/boss_test_support.h"

#include <filesystem>
#include <vector>

#include "game/game.h"
#include "game/trophies.h"
#include "system/atlas.h"
#include "system/graphics_support.h"
#include "system/sprites.h"
#include "system/util.h"
#include "test_support.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/quadtree.h"
#include "world/world.h"
#include "world/world_test_support.h"

namespace
{

struct TestPicture
{
	const char *file;
	int w, h;
};

const TestPicture pictures[] = {
	{"gfx/test/smerpBoss.png", TEST_SMERP_BOSS_W, TEST_SMERP_BOSS_H},
	{"gfx/test/commander.png", TEST_COMMANDER_W, TEST_COMMANDER_H},
	{"gfx/test/turret.png", TEST_TURRET_W, TEST_TURRET_H},
	{"gfx/test/track.png", TEST_TRACK_W, TEST_TRACK_H},
	{"gfx/test/plate.png", 64, 16},
};

struct TestSprite
{
	const char *name;
	const char *file;
	int frames;
};

// hero.png and enemy.png are not in the picture list above, so they must already be in the atlas
// that addPictures extends.
const TestSprite sprites[] = {
	{"Boss", "gfx/test/smerpBoss.png", 1},
	{"BlazeRight", "gfx/test/smerpBoss.png", 2},
	{"BlazeLeft", "gfx/test/smerpBoss.png", 2},
	{"BlazeSpin", "gfx/test/smerpBoss.png", 2},
	{"FrostRight", "gfx/test/smerpBoss.png", 2},
	{"FrostLeft", "gfx/test/smerpBoss.png", 2},
	{"FrostSpin", "gfx/test/smerpBoss.png", 2},
	{"DroidCommanderRight", "gfx/test/commander.png", 2},
	{"DroidCommanderLeft", "gfx/test/commander.png", 2},
	{"DroidCommanderDie", "gfx/test/commander.png", 2},
	{"TankCommanderRight", "gfx/test/turret.png", 1},
	{"TankCommanderLeft", "gfx/test/turret.png", 1},
	{"TankCommanderDie", "gfx/test/turret.png", 2},
	{"TankTrackRight", "gfx/test/track.png", 2},
	{"TankTrackLeft", "gfx/test/track.png", 2},
	{"TeekaRight", "gfx/test/hero.png", 2},
	{"TeekaLeft", "gfx/test/hero.png", 2},
	{"PistolSmerpRight", "gfx/test/enemy.png", 2},
	{"PistolSmerpLeft", "gfx/test/enemy.png", 2},
	{"PistolSmerpSpin", "gfx/test/enemy.png", 2},
	{"PressurePlate", "gfx/test/plate.png", 2},
};

// Extends the atlas file that is already there, so it runs after the base set-up and before
// initAtlas. The pictures lie side by side at y 0: the Smerp boss at x 0, the commander at 80, the
// turret at 232, the track at 470 and the plate at 758.
void addPictures(void)
{
	std::string text = readTestFile("data/atlas/atlas.json");
	cJSON *atlas = cJSON_Parse(text.c_str());
	char *printed;
	int x = 0;

	ASSERT_TRUE(cJSON_IsArray(atlas)) << text;

	for (const TestPicture &p : pictures)
	{
		cJSON *entry = cJSON_CreateObject();

		cJSON_AddStringToObject(entry, "filename", p.file);
		cJSON_AddNumberToObject(entry, "x", x);
		cJSON_AddNumberToObject(entry, "y", 0);
		cJSON_AddNumberToObject(entry, "w", p.w);
		cJSON_AddNumberToObject(entry, "h", p.h);
		// The array owns the entry from here on; the one cJSON_Delete below frees it with the
		// rest.
		cJSON_AddItemToArray(atlas, entry);

		x += p.w;
	}

	printed = cJSON_Print(atlas);
	ASSERT_TRUE(writeTestFile("data/atlas/atlas.json", printed));

	free(printed);
	cJSON_Delete(atlas);
}

void addSprites(void)
{
	std::vector<std::string> list;

	for (const TestSprite &s : sprites)
	{
		// A sprite of two frames gets the times {5, 5}, one of a single frame gets {-1}.
		list.push_back(spriteEntry(s.name, s.file, std::vector<int>(s.frames, s.frames > 1 ? 5 : -1)));
	}

	ASSERT_TRUE(writeTestFile("data/sprites/bosses.json", jsonList(list)));
}

} // namespace

void BossWorld::SetUp()
{
	// A set left by an earlier test would be read before its pictures are
	// in the atlas.
	std::filesystem::remove("data/sprites/bosses.json");
	// A world an earlier test committed would be loaded in place of its
	// arena.
	std::filesystem::remove_all("saves");

	WorldFixture::SetUp();

	// The pictures at the bosses' own sizes join the fixture's atlas.
	addPictures();
	addSprites();
	// Sprites name their pictures by file, so the atlas is loaded before them.
	initAtlas();
	initSprites();

	// The game's own trophies, so the bosses' ones are there to be earned.
	useGameTrophies();

	// Tests compare these counters with absolute numbers, so they start from zero.
	memset(game.stats, 0, sizeof(game.stats));
	game.plusFlags = 0;
	dev.blind = 0;
	dev.noEnemies = 0;
	dev.infiniteHealth = 0;

	// A fixed seed makes the random choices repeat from run to run.
	srand(13);
}

void BossWorld::TearDown()
{
	WorldFixture::TearDown();

	// Other tests of this process build their sprites without these
	// pictures.
	std::filesystem::remove("data/sprites/bosses.json");
	std::filesystem::remove_all("saves");
}

std::string BossWorld::arenaGrid(const std::string &pools)
{
	std::string grid = "legend # 4\nlegend ~ 1\nlegend ^ 3\n";
	std::string row18 = std::string(200, '='), row19 = std::string(200, '='), row20 = std::string(200, '#');
	std::string row21 = row20;

	// Character i lands in column 30 + i; whatever would pass column 199 is dropped.
	for (size_t i = 0; i < pools.size() && 30 + i < 200; i++)
	{
		size_t c = 30 + i;

		switch (pools[i])
		{
			case '~':
			case '^':
				// Rows 20 and 21 stay solid, so the liquid has a bottom to stand on.
				row18[c] = row19[c] = pools[i];
				break;

			case ' ':
				row20[c] = row21[c] = '=';
				break;

			case '#':
				row18[c] = row19[c] = '#';
				break;

			default:
				break;
		}
	}

	row19[10] = 'J';

	// '=' is open air: a symbol the legend does not hold would be a marker.
	grid += "legend = 0\n";
	grid += "grid 0 18\n" + row18 + "\n" + row19 + "\n" + row20 + "\n" + row21 + "\nend\n";

	return grid;
}

// The extra text is pasted in as further JSON members, so it needs its own key and no leading
// comma.
void BossWorld::startArena(const std::string &name, const std::string &entities, const std::string &objectives,
						   const std::string &triggers, const std::string &pools, const std::string &extra)
{
	std::string id = "boss" + name;
	std::string overrides = "{\"entities\": " + entities + ", \"objectives\": " + objectives + ", \"triggers\": " + triggers;

	if (!extra.empty())
	{
		overrides += ", " + extra;
	}

	overrides += "}";

	compileWorld(id, worldJson(id, overrides), arenaGrid(pools));
	startWorld(id);
}

Boss *BossWorld::findBoss(const char *name)
{
	// A missing name and an entity of another type both give NULL, so the cast is made on bosses
	// alone.
	Entity *e = findEntity(name);

	return e != NULL && e->type == ET_BOSS ? static_cast<Boss *>(e) : NULL;
}

Jorl *BossWorld::hero(void)
{
	return getJorl();
}

void BossWorld::place(Entity *e, float x, float y)
{
	placeEntity(e, x, y);
}

int BossWorld::count(int type)
{
	return countLiving(type);
}

int BossWorld::countBlastParticles(void)
{
	return particleCount("Explosion1") + particleCount("Explosion2");
}

void BossWorld::clearParticles(void)
{
	destroyParticles();
}

bool BossWorld::isInWorld(Entity *e)
{
	return inEntityList(e);
}

int BossWorld::trophyEarned(const char *id)
{
	// An unknown id reads as not earned.
	Trophy *t = findTrophy(id);

	return t != NULL && t->awardDate != 0;
}
