/*
 * Builds small game worlds in the global records and reads back what they hold, so that tests can
 * run entity, map and particle code without a full game. SetUp prepares world, app and game and
 * TearDown releases the entities, tree and particles, so helpers that touch world belong between
 * the two. Sprite files have to be on disk before the loaders run, and operations on one entity go
 * through runAs, which swaps the global self for the length of the call.
 */
#include "world/world_test_support.h"

#include <cjson/cJSON.h>
#include <zlib.h>

#include "game/game.h"
#include "game/hud.h"
#include "system/atlas.h"
#include "system/files.h"
#include "system/graphics_support.h"
#include "system/sprites.h"
#include "system/textures.h"
#include "system/util.h"
#include "test_support.h"
#include "world/entities.h"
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

	// A finished game (free play) changes what some kinds do at their start.
	game.isComplete = 0;

	initQuadtree(&world.quadtree);

	clearTouched();
	resetContactWarnings();

	self = NULL;
}

void WorldTest::TearDown(void)
{
	Entity *e, *next;

	// The tree goes before the entities it refers to are freed, so it is never torn down over
	// dangling pointers.
	destroyQuadtree(&world.quadtree);

	for (e = world.entityHead.next; e != NULL; e = next)
	{
		next = e->next;
		free(e);
	}

	world.entityHead.next = NULL;
	// With the list empty, the tail has to point back at the head, or the next append would write
	// through a freed entity.
	world.entityTail = &world.entityHead;

	destroyParticles();

	self = NULL;
}

void addTestDefinition(EntityDefinition *def, const char *name, EntityCreator creator)
{
	EntityDefinition *last = getEntityDefinitions();

	// Zeroing also sets next to NULL, which ends the list once def is linked. Add a def once per
	// list: if it were already the tail, the walk below would stop at def and link it to itself.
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

void layFloor(int row)
{
	// The height is what remains below row: with 200 rows, row 190 fills rows 190 to 199. The
	// bounds are worked out last because they depend on the finished tiles.
	fillTiles(0, row, MAP_WIDTH, MAP_HEIGHT - row, 10);
	fillTiles(0, 0, 1, 1, 10);
	fillTiles(MAP_WIDTH - 1, 0, 1, 1, 10);
	calculateMapBounds();
}

void playNormalWorld(void)
{
	memset(game.stats, 0, sizeof(game.stats));
	game.plusFlags = 0;

	world.state = WS_PLAYING;
	world.worldType = WORLD_TYPE_NORMAL;
}

// The rectangle is not clipped, so it must lie inside the map; a zero width or height changes
// nothing.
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
			// The array is indexed column first, while the text runs row by row, so x is the inner
			// loop here.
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
		// Lowest byte first: 300 (0x12C) becomes 2C 01 00 00.
		out += (char)((v >> (8 * i)) & 0xFF);
	}
}

std::string compressText(const std::string &text)
{
	// size goes into compress2 as the buffer's capacity and comes back as the length really
	// written. The resize must therefore come before the header, which records that length.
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
		// The comma precedes every frame but the first, keeping the array valid JSON. The picture
		// name is inserted unescaped, so it must hold no quotes or backslashes.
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

void loadTestSprites(const std::string &particlePicture)
{
	ASSERT_TRUE(writeParticleSprites(particlePicture));

	initTextures();
	initAtlas();
	initSprites();
	initParticles();
}

void loadParticleSprites(const std::string &picture)
{
	// The atlas description has to be written first, since loadTestSprites loads the atlas
	// straight away.
	ASSERT_TRUE(writeTestFile("data/atlas/atlas.json", jsonList({atlasEntry(picture, 0, 0, 8, 8)})));
	loadTestSprites(picture);
}

// The header's extern declaration gives this const array external linkage; without it, other
// sources could not link to it.
const char *const effectBitSprites[6] = {"FleshChunk1", "FleshChunk2", "FleshChunk3", "Debris1", "Debris2", "Debris3"};

void resetControls(const int keys[CONTROL_MAX])
{
	memset(app.keyboard, 0, sizeof(app.keyboard));
	memset(app.joypadButton, 0, sizeof(app.joypadButton));
	memset(app.joypadAxis, 0, sizeof(app.joypadAxis));

	for (int c = 0; c < CONTROL_MAX; c++)
	{
		app.config.keyControls[c] = keys[c];
		app.config.joypadControls[c] = -1;
	}
}

void placeEntity(Entity *e, float x, float y)
{
	// The entity leaves the tree while it still has its old coordinates, and is added again only
	// after the new ones are set, so it is filed by where it now stands.
	removeFromQuadtree(e, &world.quadtree);

	e->x = x;
	e->y = y;

	if (!(e->flags & EF_GONE))
	{
		addToQuadtree(e, &world.quadtree);
	}
}

void stepEntities(int n)
{
	for (int i = 0; i < n; i++)
	{
		// The counter moves before the update, so a first step from 0 runs as frame 1, and 599
		// wraps to 0.
		world.frameCounter = (world.frameCounter + 1) % 600;
		doEntities();
	}
}

void loadEntity(Entity *e, const std::string &json)
{
	cJSON *root = cJSON_Parse(json.c_str());

	ASSERT_NE(root, nullptr) << json;

	// The parsed tree is deleted right after this call, so load must copy whatever it keeps. If
	// parsing fails, the assertion returns before load runs.
	runAs(e, [e, root] { e->load(root); });

	cJSON_Delete(root);
}

cJSON *saveEntity(Entity *e)
{
	cJSON *root = cJSON_CreateObject();

	runAs(e, [e, root] { e->save(root); });

	return root;
}

std::string jsonKeys(const cJSON *node)
{
	std::string keys;

	for (const cJSON *c = node->child; c != NULL; c = c->next)
	{
		// Only direct children are listed: {"a": 1, "b": {"c": 2}} gives "a,b,". The node must be
		// an object, as array items have no key to read.
		keys += std::string(c->string) + ",";
	}

	return keys;
}

bool inEntityList(Entity *e)
{
	for (Entity *o = world.entityHead.next; o != NULL; o = o->next)
	{
		// Only addresses are compared and e is never read, so the question can be asked of an
		// entity that an update may have removed.
		if (o == e)
		{
			return true;
		}
	}

	return false;
}

int countEntities(int type)
{
	int n = 0;

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		n += e->type == type;
	}

	return n;
}

int countLiving(int type)
{
	int n = 0;

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		// Any state other than ALIVE_DEAD counts as living.
		n += e->type == type && e->alive != ALIVE_DEAD;
	}

	return n;
}

int particleCount(void)
{
	int n = 0;

	for (Particle *p = world.particleHead.next; p != NULL; p = p->next)
	{
		n++;
	}

	return n;
}

int particleCount(const char *spriteName)
{
	Sprite *s = getSprite(spriteName);
	int n = 0;

	for (Particle *p = world.particleHead.next; p != NULL; p = p->next)
	{
		n += p->sprite == s;
	}

	return n;
}

Objective *addTestObjective(void)
{
	// calloc leaves next NULL, so the new tail ends the list.
	Objective *o = (Objective *)calloc(1, sizeof(Objective));

	world.objectiveTail->next = o;
	world.objectiveTail = o;
	world.numObjectives++;

	return o;
}

void clearHudMessage(void)
{
	hud.messageText[0] = '\0';
	hud.messageType = MSG_STANDARD;
	hud.messageFrames = 0;
}
