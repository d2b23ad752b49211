#include "world/world_test_support.h"

#include <zlib.h>

#include "test_support.h"
#include "system/files.h"
#include "system/util.h"
#include "world/entityMove.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/quadtree.h"

void WorldTest::SetUp(void)
{
	clearWorldRecord();

	app.config.winWidth = 1280;
	app.config.winHeight = 720;
	app.config.blood = 1;

	initQuadtree(&world.quadtree);

	clearTouched();
	resetContactWarnings();

	self = NULL;
}

void WorldTest::TearDown(void)
{
	Entity *e, *next;

	destroyQuadtree(&world.quadtree);

	for (e = world.entityHead.next; e != NULL; e = next)
	{
		next = e->next;
		free(e);
	}

	world.entityHead.next = NULL;
	world.entityTail = &world.entityHead;

	destroyParticles();

	self = NULL;
}

void addTestDefinition(EntityDefinition *def, const char *name, EntityCreator creator)
{
	EntityDefinition *last = getEntityDefinitions();

	memset(def, 0, sizeof(EntityDefinition));
	copyText(def->name, name, sizeof(def->name));
	def->init = creator;

	if (last == NULL)
	{
		ADD_FAILURE() << "the factory is not built";
		return;
	}

	while (last->next != NULL)
	{
		last = last->next;
	}

	last->next = def;
}

Entity *addEntity(float x, float y, int w, int h, int type)
{
	Entity *e = makeEntity(x, y, w, h, type);

	addToQuadtree(e, &world.quadtree);

	return e;
}

void fillTiles(int x, int y, int w, int h, int v)
{
	for (int i = x; i < x + w; i++)
	{
		for (int j = y; j < y + h; j++)
		{
			world.map.data[i][j] = v;
		}
	}
}

std::string mapText(void)
{
	std::string text;

	text.reserve(MAP_WIDTH * MAP_HEIGHT * 3);

	for (int y = 0; y < MAP_HEIGHT; y++)
	{
		for (int x = 0; x < MAP_WIDTH; x++)
		{
			text += std::to_string(world.map.data[x][y]);
			text += ' ';
		}

		text += '\n';
	}

	return text;
}

static void putUint32LE(std::string &out, uint32_t v)
{
	for (int i = 0; i < 4; i++)
	{
		out += (char)((v >> (8 * i)) & 0xFF);
	}
}

std::string compressText(const std::string &text)
{
	uLongf size = compressBound((uLong)text.size());
	std::string packed(size, '\0');
	std::string out;

	EXPECT_EQ(compress2((Bytef *)packed.data(), &size, (const Bytef *)text.data(), (uLong)text.size(), 9), Z_OK);

	packed.resize(size);

	putUint32LE(out, (uint32_t)text.size());
	putUint32LE(out, (uint32_t)packed.size());

	return out + packed;
}

void writeMapFile(const std::string &id, const std::string &text)
{
	ASSERT_TRUE(writeTestFile("data/maps/raw/" + id + ".raw.z", compressText(text)));
}

bool writeParticleSprites(const std::string &picture)
{
	std::string star;

	for (int i = 0; i < 12; i++)
	{
		star += std::string(i ? "," : "") + "{\"time\": 3, \"content\": \"" + picture + "\"}";
	}

	const std::string frame = "{\"time\": -1, \"content\": \"" + picture + "\"}";
	const std::string twoFrames = "{\"time\": 5, \"content\": \"" + picture + "\"}, " + frame;

	// The particles fetch the atlas texture; without a renderer a plain file
	// stands in for it.
	if (!fileExists("gfx/atlas/atlas.png") && !writeTestFile("gfx/atlas/atlas.png", "not read without a renderer"))
	{
		return false;
	}

	return writeTestFile("data/sprites/particles.json",
		"[{\"name\": \"Blood1\", \"frame\": [" + frame + "]}," +
		"{\"name\": \"Blood2\", \"frame\": [" + frame + "]}," +
		"{\"name\": \"Blood3\", \"frame\": [" + frame + "]}," +
		"{\"name\": \"Explosion1\", \"frame\": [{\"time\": 5, \"content\": \"" + picture + "\"}, {\"time\": 5, \"content\": \"" + picture + "\"}]}," +
		"{\"name\": \"Explosion2\", \"frame\": [{\"time\": 5, \"content\": \"" + picture + "\"}, {\"time\": 5, \"content\": \"" + picture + "\"}]}," +
		"{\"name\": \"Flame\", \"frame\": [" + twoFrames + "]}," +
		"{\"name\": \"Smoke\", \"frame\": [" + twoFrames + "]}," +
		"{\"name\": \"TeleportStar\", \"frame\": [" + star + "]}]");
}
