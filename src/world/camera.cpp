#include "common.h"

#include <vector>

#include "system/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/map.h"
#include "world/quadtree.h"
#include "world/world.h"

#define LOS_STEP 8
#define LOS_PROBE_SIZE 8

Camera camera;

// What can end a ray: a solid entity or the target, with its rectangle. The
// others the probe meets change nothing, so the march looks only at these.
struct SightBlocker
{
	int x, y, w, h;
	int isSolid;
};

// Kept from call to call, so sight lines allocate nothing once it has grown.
static std::vector<SightBlocker> blockers;

void clipCamera(void)
{
	const MapBounds *b = &world.map.bounds;

	camera.x = (int)limit((float)camera.x, (float)b->minX, (float)b->maxX);
	camera.y = (int)limit((float)camera.y, (float)b->minY, (float)b->maxY);
}

void cameraTrack(Entity *e)
{
	if (e == NULL)
	{
		return;
	}

	camera.x = (int)e->x + e->w / 2 - app.config.winWidth / 2;
	camera.y = (int)e->y + e->h / 2 - app.config.winHeight / 2;

	clipCamera();
}

static float stepToward(float from, float to, int maxStep)
{
	float step = limit(fabsf(to - from) / 20, 0, (float)maxStep);

	if (from > to)
	{
		return from - step;
	}

	if (from < to)
	{
		return from + step;
	}

	return from;
}

float cameraChase(Entity *e, int maxStep)
{
	float tx, ty, dx, dy;

	if (e == NULL)
	{
		return 0;
	}

	tx = e->x - app.config.winWidth / 2;
	ty = e->y - app.config.winHeight / 2;
	dx = tx - camera.x;
	dy = ty - camera.y;

	camera.x = (int)stepToward((float)camera.x, tx, maxStep);
	camera.y = (int)stepToward((float)camera.y, ty, maxStep);

	clipCamera();

	return MAX(fabsf(dx), fabsf(dy));
}

int isEntityOnScreen(Entity *e)
{
	int sx = (int)(e->x - camera.x);
	int sy = (int)(e->y - camera.y);

	return sx >= 0 && sy >= 0 && sx - e->w < app.config.winWidth && sy - e->h < app.config.winHeight;
}

int hasLineOfSight(Entity *e, Entity *target)
{
	float px, py, ax, ay, sx, sy;
	int x, y, w, h;

	if (e == NULL || target == NULL)
	{
		return 0;
	}

	px = e->x + e->w / 2;
	py = e->y + e->h / 2;
	ax = target->x + target->w / 2;
	ay = target->y + target->h / 2;

	x = (int)MIN(e->x, target->x);
	y = (int)MIN(e->y, target->y);
	w = (int)(MAX(e->x, target->x) - x);
	h = (int)(MAX(e->y, target->y) - y);

	blockers.clear();

	for (Entity *c : getAllEntsWithin(x, y, w, h))
	{
		if (c != e && (c->isSolid || c == target))
		{
			blockers.push_back({(int)c->x, (int)c->y, c->w, c->h, c->isSolid});
		}
	}

	getSlope((int)px, (int)py, (int)ax, (int)ay, &sx, &sy);

	// Both centres in one place: the probe cannot move, so it looks only there.
	if (sx == 0 && sy == 0)
	{
		return !isSolidTile((int)(px / TILE_SIZE), (int)(py / TILE_SIZE)) && !target->isSolid;
	}

	sx *= LOS_STEP;
	sy *= LOS_STEP;

	while (1)
	{
		px -= sx;
		py -= sy;

		// Off the map is solid, so every ray ends.
		if (isSolidTile((int)(px / TILE_SIZE), (int)(py / TILE_SIZE)))
		{
			return 0;
		}

		// The first one the probe overlaps decides: a solid one blocks (a
		// solid target too), else it is the target, seen.
		for (const SightBlocker &b : blockers)
		{
			if (collision((int)px, (int)py, LOS_PROBE_SIZE, LOS_PROBE_SIZE, b.x, b.y, b.w, b.h))
			{
				return !b.isSolid;
			}
		}
	}
}

int canSeeJorl(Entity *e)
{
	return hasLineOfSight(e, world.player);
}
