#include "common.h"

#include <string>

#include "entities/items/item.h"
#include "entities/unit.h"
#include "system/sound.h"
#include "system/util.h"
#include "world/entityFactory.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/spawner.h"
#include "world/world.h"

#define SPAWN_RANGE_TILES 5
#define SPAWN_GROUND_ROWS 10
#define BURST_MIN_TRIES 3
#define BURST_EXTRA_TRIES 3
#define BURST_MIN_DELAY 15
#define BURST_MAX_DELAY 30
#define DROP_MIN_SECONDS 3
#define DROP_MAX_SECONDS 5

static void startSpawnTimer(void)
{
	world.enemySpawnTimer = rrnd(world.minEnemySpawnTime, world.maxEnemySpawnTime) * FPS;
}

// Whether e may stand at tile (mx, my): not inside a wall, in a liquid only
// when it breathes there, and a walker needs a floor below without liquid on
// the way.
static int canPlaceAt(Entity *e, int mx, int my)
{
	if (isSolidTile(mx, my))
	{
		return 0;
	}

	if (isLiquidTile(mx, my) && !(e->flags & EF_AQUALUNG))
	{
		return 0;
	}

	if (e->flags & EF_WEIGHTLESS)
	{
		return 1;
	}

	for (int row = my; row < my + SPAWN_GROUND_ROWS; row++)
	{
		if (isLiquidTile(mx, row))
		{
			return 0;
		}

		if (isBlockingTile(mx, row))
		{
			return 1;
		}
	}

	return 0;
}

static void trySpawn(void)
{
	Entity *hero = world.player;
	MapBounds *b = &world.map.bounds;
	Entity *e, *saved;
	const char *family;
	double a, b1, c, d;
	int r, x, y, mx, my;

	r = rand();
	a = randF();
	b1 = randF();
	c = randF();
	d = randF();

	// A world without stems or hero has nothing to send or nobody to send
	// it at: the try is spent.
	if (hero == NULL || world.numEntityTypes <= 0 || world.entityTypes == NULL)
	{
		return;
	}

	x = (int)((a - b1) * SPAWN_RANGE_TILES * TILE_SIZE + (int)hero->x);
	y = (int)((c - d) * SPAWN_RANGE_TILES * TILE_SIZE + (int)hero->y);

	if (x < b->minX || x >= b->maxX + app.config.winWidth - TILE_SIZE || y < b->minY || y >= b->maxY + app.config.winHeight - TILE_SIZE)
	{
		return;
	}

	family = (rand() & 1) ? "Smerp" : "EyeDroid";

	mx = x / TILE_SIZE;
	my = y / TILE_SIZE;

	e = createEntityFromStem(world.entityTypes[r % world.numEntityTypes], family);

	saved = swapSelf(e);

	e->animate();

	if (canPlaceAt(e, mx, my))
	{
		Unit *u = static_cast<Unit *>(e);

		u->x = mx * TILE_SIZE;
		u->y = my * TILE_SIZE;
		u->spawnedIn = 1;
		u->canCarryItem = 0;

		addTeleportStars(u);

		playBattleSound(SND_TELEPORT, u->uniqueId & 63, (int)u->x, (int)u->y);
	}
	else
	{
		e->alive = ALIVE_DEAD;
	}

	restoreSelf(saved);
}

void doEnemySpawner(void)
{
	if (world.minEnemySpawnTime <= 0 || dev.noEnemies)
	{
		return;
	}

	if (world.spawnBurstCount == 0)
	{
		if (--world.enemySpawnTimer <= 0)
		{
			world.spawnBurstCount = rand() % BURST_EXTRA_TRIES + BURST_MIN_TRIES;
			world.spawnBurstDelay = 0;
		}

		return;
	}

	if (--world.spawnBurstDelay > 0)
	{
		return;
	}

	trySpawn();

	world.spawnBurstDelay = rrnd(BURST_MIN_DELAY, BURST_MAX_DELAY);

	if (--world.spawnBurstCount <= 0)
	{
		world.spawnBurstCount = 0;

		startSpawnTimer();
	}
}

void doItemDrops(void)
{
	MapBounds *b = &world.map.bounds;
	int w, h, x, y;

	if (world.worldType != WORLD_TYPE_BOSS)
	{
		return;
	}

	if (--world.itemDropTimer > 0)
	{
		return;
	}

	w = b->maxX - b->minX;
	h = b->maxY - b->minY;

	// A map whose bounds have no width or height has nowhere to drop.
	if (w > 0 && h > 0)
	{
		x = rand() % w + b->minX;
		y = b->minY + 1;

		if (getTile(x / TILE_SIZE, y / TILE_SIZE) == 0)
		{
			dropCherry(x, y);
		}

		x = rand() % w + b->minX;
		y = rand() % h + b->minY;

		if (getTile(x / TILE_SIZE, y / TILE_SIZE) == 0)
		{
			dropWeaponPickup(x, y);
		}
	}

	world.itemDropTimer = rrnd(DROP_MIN_SECONDS, DROP_MAX_SECONDS) * FPS;
}
