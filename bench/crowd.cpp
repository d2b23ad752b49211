#include "common.h"

#include "crowd.h"
#include "entities/enemies/cannon.h"
#include "entities/items/item.h"
#include "entities/structures/structure.h"
#include "entities/unit.h"
#include "entities/weapons/weapons.h"
#include "system/sound.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/entity.h"
#include "world/entityFactory.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/quadtree.h"
#include "world/world.h"

// How far around the hero's start the crowd stands, in pixels.
#define CROWD_RADIUS 3000
#define PLACE_TRIES 60
#define GROUND_ROWS 10
#define LIFT_MIN_RISE 3
#define LIFT_MAX_RISE 6
#define RIDER_ROOM 96

// Reinforcements come one at a time, this many frames apart, somewhere
// between the two distances from the hero (inside the processed area).
#define REINFORCE_INTERVAL 20
#define REINFORCE_NEAR 256
#define REINFORCE_FAR 1000

static const char *const smerpKinds[] = {"PistolSmerp", "MachineGunSmerp", "GrenadeSmerp", "ShotgunSmerp", "LaserSmerp", "SpreadGunSmerp", "PlasmaSmerp", "AquaSmerp"};

static const char *const eyeDroidKinds[] = {"PistolEyeDroid",	 "MachineGunEyeDroid", "GrenadeEyeDroid", "ShotgunEyeDroid",
											"LaserEyeDroid", "SpreadGunEyeDroid",  "PlasmaEyeDroid"};

static const char *const itemKinds[] = {"Heart", "Cell", "BronzeKey", "SilverKey", "GoldKey", "RedKeycard", "BlueKeycard", "WeaponPickup", "WeaponPickup"};

#define NUM_SMERP_KINDS (int)(sizeof(smerpKinds) / sizeof(smerpKinds[0]))
#define NUM_EYE_DROID_KINDS (int)(sizeof(eyeDroidKinds) / sizeof(eyeDroidKinds[0]))
#define NUM_ITEM_KINDS (int)(sizeof(itemKinds) / sizeof(itemKinds[0]))

// Where an entity may stand.
enum
{
	PLACE_GROUND, // open air with a floor within ten rows below, no liquid on the way
	PLACE_AIR,	  // open air
	PLACE_WATER	  // inside water
};

static int reinforceTimer;

static int isOpenTile(int mx, int my)
{
	return isWithinMap(mx, my) && !isSolidTile(mx, my) && !isLiquidTile(mx, my);
}

static int hasFloorBelow(int mx, int my)
{
	for (int row = my; row < my + GROUND_ROWS; row++)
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

// Every tile under the rectangle is open (or, in water, liquid).
static int fits(int x, int y, int w, int h, int place)
{
	for (int my = y / TILE_SIZE; my <= (y + h - 1) / TILE_SIZE; my++)
	{
		for (int mx = x / TILE_SIZE; mx <= (x + w - 1) / TILE_SIZE; mx++)
		{
			if (place == PLACE_WATER ? !isLiquidTile(mx, my) : !isOpenTile(mx, my))
			{
				return 0;
			}
		}
	}

	return place != PLACE_GROUND || hasFloorBelow((x + w / 2) / TILE_SIZE, (y + h - 1) / TILE_SIZE + 1);
}

static void takeSize(Entity *e)
{
	Sprite *s = e->sprite[e->facing >= FACING_RIGHT && e->facing <= FACING_DIE ? e->facing : 0];

	if (s == NULL || s->numFrames <= 0)
	{
		s = e->sprite[0];
	}

	if (s != NULL && s->numFrames > 0 && s->frames[0] != NULL)
	{
		e->w = s->frames[0]->rect.w;
		e->h = s->frames[0]->rect.h;
	}
}

// A place for e around (cx, cy) between the two distances; 0 when none was
// found.
static int findPlace(Entity *e, int cx, int cy, int nearest, int farthest, int place, int *px, int *py)
{
	int x, y;

	for (int i = 0; i < PLACE_TRIES; i++)
	{
		x = cx + rrnd(-farthest, farthest);
		y = cy + rrnd(-farthest / 2, farthest / 4);

		if (abs(x - cx) < nearest || x < 0 || y < 0 || x + e->w >= MAP_PIXEL_WIDTH || y + e->h >= MAP_PIXEL_HEIGHT)
		{
			continue;
		}

		if (fits(x, y, e->w, e->h, place))
		{
			*px = x;
			*py = y;
			return 1;
		}
	}

	return 0;
}

// Places e as the world loader would have (position, then init) and puts it
// into the tree, as the world's start does for the entities it loads.
static int settle(Entity *e, int x, int y)
{
	Entity *saved = swapSelf(e);

	e->x = (float)x;
	e->y = (float)y;

	e->init();
	e->animate();

	restoreSelf(saved);

	addToQuadtree(e, &world.quadtree);

	return 1;
}

static void discard(Entity *e)
{
	e->alive = ALIVE_DEAD;
	e->flags |= EF_GONE;
}

static Entity *createEnemy(const char *kind, int health, int isTarget)
{
	Unit *u = static_cast<Unit *>(createEntity(kind));

	u->health = u->healthMax = health;
	u->isMissionTarget = isTarget;

	takeSize(u);

	return u;
}

static int placeEnemy(Entity *e, int cx, int cy, int nearest, int farthest)
{
	int place = (e->flags & EF_WEIGHTLESS) ? PLACE_AIR : PLACE_GROUND;
	int x, y;

	// A swimmer is put into water when there is some about, else on land.
	if ((e->flags & EF_SWIMS) && findPlace(e, cx, cy, nearest, farthest, PLACE_WATER, &x, &y))
	{
		return settle(e, x, y);
	}

	if (findPlace(e, cx, cy, nearest, farthest, place, &x, &y))
	{
		return settle(e, x, y);
	}

	discard(e);

	return 0;
}

static Entity *createItemKind(int i)
{
	const char *kind = itemKinds[i % NUM_ITEM_KINDS];
	Entity *e = createEntity(kind);

	if (strcmp(kind, "WeaponPickup") == 0)
	{
		((Item *)e)->weaponType = rrnd(WPN_PLASMA, WPN_GRENADES);
	}

	takeSize(e);

	return e;
}

static int placeItem(Entity *e, int cx, int cy)
{
	int x, y;

	if (!findPlace(e, cx, cy, 0, CROWD_RADIUS, PLACE_GROUND, &x, &y))
	{
		discard(e);
		return 0;
	}

	((Item *)e)->startX = x;
	((Item *)e)->startY = y;

	return settle(e, x, y);
}

// A lift that rises a few tiles and comes down again, with something
// standing on it.
static int addLift(int cx, int cy, int i, CrowdCounts *counts)
{
	Structure *lift = (Structure *)createEntity("Lift");
	Entity *rider;
	int x, y;

	takeSize(lift);

	// Open air for the lift and for its rider above it.
	lift->h += RIDER_ROOM;

	if (!findPlace(lift, cx, cy, 0, CROWD_RADIUS, PLACE_AIR, &x, &y))
	{
		discard(lift);
		return 0;
	}

	lift->h -= RIDER_ROOM;
	y += RIDER_ROOM;

	lift->tx = x;
	lift->ty = MAX(0, y - rrnd(LIFT_MIN_RISE, LIFT_MAX_RISE) * TILE_SIZE);

	settle(lift, x, y);

	counts->lifts++;

	if (i % 2 == 0)
	{
		rider = createEnemy(smerpKinds[(i / 2) % (NUM_SMERP_KINDS - 1)], rrnd(3, 10), 0);
	}
	else
	{
		rider = createItemKind(i);
	}

	settle(rider, (int)lift->x + (lift->w - rider->w) / 2, (int)lift->y - rider->h);

	if (rider->type == ET_KEY || rider->type == ET_ITEM)
	{
		((Item *)rider)->startX = (int)rider->x;
		((Item *)rider)->startY = (int)rider->y;
	}

	counts->riders++;

	return 1;
}

CrowdCounts addCrowd(int n)
{
	CrowdCounts counts;
	int cx = world.player != NULL ? (int)world.player->x : MAP_PIXEL_WIDTH / 2;
	int cy = world.player != NULL ? (int)world.player->y : MAP_PIXEL_HEIGHT / 2;
	int smerp = 0, droid = 0;

	memset(&counts, 0, sizeof(counts));

	reinforceTimer = 0;

	// In every twenty: six Smerps, five EyeDroids, a cannon, a lift with its
	// rider and seven items.
	for (int i = 0; i < n; i++)
	{
		int slot = i % 20;
		int health = rrnd(3, 10);
		int isTarget = i % 7 == 0;

		if (slot < 6)
		{
			counts.smerps += placeEnemy(createEnemy(smerpKinds[smerp++ % NUM_SMERP_KINDS], health, isTarget), cx, cy, 0, CROWD_RADIUS);
		}
		else if (slot < 11)
		{
			counts.eyeDroids += placeEnemy(createEnemy(eyeDroidKinds[droid++ % NUM_EYE_DROID_KINDS], health, isTarget), cx, cy, 0, CROWD_RADIUS);
		}
		else if (slot == 11)
		{
			counts.cannons += placeEnemy(createEnemy("Cannon", CANNON_HEALTH, 0), cx, cy, 0, CROWD_RADIUS);
		}
		else if (slot == 12)
		{
			addLift(cx, cy, i, &counts);
		}
		else
		{
			counts.items += placeItem(createItemKind(i), cx, cy);
		}
	}

	return counts;
}

int countLivingEnemies(void)
{
	int n = 0;

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (e->type == ET_ENEMY && e->alive == ALIVE_ALIVE)
		{
			n++;
		}
	}

	return n;
}

int reinforceCrowd(int target)
{
	Entity *hero = world.player;
	Unit *u;
	const char *kind;

	if (hero == NULL || world.state != WS_PLAYING || ++reinforceTimer < REINFORCE_INTERVAL)
	{
		return 0;
	}

	reinforceTimer = 0;

	if (countLivingEnemies() >= target)
	{
		return 0;
	}

	kind = rand() % 2 ? smerpKinds[rand() % NUM_SMERP_KINDS] : eyeDroidKinds[rand() % NUM_EYE_DROID_KINDS];

	u = static_cast<Unit *>(createEnemy(kind, rrnd(3, 10), rand() % 7 == 0));

	if (!placeEnemy(u, (int)hero->x, (int)hero->y, REINFORCE_NEAR, REINFORCE_FAR))
	{
		return 0;
	}

	// Like the spawner's: it vanishes once the hero has left it behind.
	u->spawnedIn = 1;
	u->canCarryItem = 0;

	addTeleportStars(u);

	playBattleSound(SND_TELEPORT, u->uniqueId & 63, (int)u->x, (int)u->y);

	return 1;
}
