// The frame benchmark: plays a world headless on the software renderer for
// thousands of frames and reports the time of each frame's logic (doWorld)
// and drawing (drawWorld with the frame's clear and present) apart, as the
// median and the 99th percentile, and the peak memory of the process.
//
//	worldBench [-world <id>] [-frames <n>] [-size <w>x<h>] [-crowd <n>] [-seed <n>]
//
// Run it from the repository root after a build (it reads data/). Without
// -world it takes the largest world file there is. -crowd adds that many
// extra walkers, flyers, lifts with riders and items around the hero's start
// (400 unless given), so that the update, the quadtree and the drawing have
// a realistic load whatever the world holds. The hero's input is scripted:
// he runs right and left with fire held and jumps now and then.
#include "common.h"

#include <algorithm>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "entities/items/item.h"
#include "entities/unit.h"
#include "game/game.h"
#include "system/draw.h"
#include "system/files.h"
#include "system/init.h"
#include "system/lookup.h"
#include "system/sprites.h"
#include "system/util.h"
#include "world/entity.h"
#include "world/map.h"
#include "world/quadtree.h"
#include "world/world.h"

struct Options
{
	std::string worldId;
	int frames = 2000;
	int width = 1280;
	int height = 720;
	int crowd = 400;
	unsigned int seed = 1;
};

static void usage(void)
{
	fprintf(stderr, "usage: worldBench [-world <id>] [-frames <n>] [-size <w>x<h>] [-crowd <n>] [-seed <n>]\n");
	exit(2);
}

static Options readOptions(int argc, char *argv[])
{
	Options o;

	for (int i = 1; i < argc; i++)
	{
		std::string a = argv[i];

		if (i + 1 >= argc)
		{
			usage();
		}

		if (a == "-world")
		{
			o.worldId = argv[++i];
		}
		else if (a == "-frames")
		{
			o.frames = std::max(1, atoi(argv[++i]));
		}
		else if (a == "-size")
		{
			if (sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2)
			{
				usage();
			}

			o.width = (int)limit((float)o.width, MIN_WINDOW_WIDTH, MAX_WINDOW_WIDTH);
			o.height = (int)limit((float)o.height, MIN_WINDOW_HEIGHT, MAX_WINDOW_HEIGHT);
		}
		else if (a == "-crowd")
		{
			o.crowd = std::max(0, atoi(argv[++i]));
		}
		else if (a == "-seed")
		{
			o.seed = (unsigned int)strtoul(argv[++i], NULL, 10);
		}
		else
		{
			usage();
		}
	}

	return o;
}

// The world file with the most bytes in data/maps.
static std::string findLargestWorld(void)
{
	std::string best;
	long bestSize = -1;
	int count = 0;
	char **files = getFiles("data/maps", &count);

	for (int i = 0; i < count; i++)
	{
		std::string name = files[i];
		std::string path = "data/maps/" + name;
		FILE *fp;
		long size;

		if (name.size() < 6 || name.compare(name.size() - 5, 5, ".json") != 0 || (fp = fopen(path.c_str(), "rb")) == NULL)
		{
			continue;
		}

		fseek(fp, 0, SEEK_END);
		size = ftell(fp);
		fclose(fp);

		if (size > bestSize)
		{
			bestSize = size;
			best = name.substr(0, name.size() - 5);
		}
	}

	freeFiles(files, count);

	if (best.empty())
	{
		fprintf(stderr, "worldBench: no world files in data/maps (build the data first)\n");
		exit(1);
	}

	return best;
}

static void openHeadless(const Options &o)
{
	setenv("SDL_VIDEODRIVER", "dummy", 0);
	setenv("SDL_AUDIODRIVER", "dummy", 0);
	setenv("SDL_RENDER_DRIVER", "software", 0);

	app.saveDir = "saves";

	app.config.winWidth = o.width;
	app.config.winHeight = o.height;
	app.config.blood = 1;
	app.config.inventory = 1;

	const int keys[CONTROL_MAX] = {SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_J,
								   SDL_SCANCODE_I, SDL_SCANCODE_L, SDL_SCANCODE_P, SDL_SCANCODE_TAB};

	for (int i = 0; i < CONTROL_MAX; i++)
	{
		app.config.keyControls[i] = keys[i];
		app.config.joypadControls[i] = -1;
	}

	if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == -1)
	{
		fprintf(stderr, "worldBench: can't open SDL: %s\n", SDL_GetError());
		exit(1);
	}

	Mix_AllocateChannels(MAX_SND_CHANNELS);
	Mix_Volume(-1, 0);
	Mix_VolumeMusic(0);

	app.window = SDL_CreateWindow("worldBench", 0, 0, o.width, o.height, 0);
	app.renderer = app.window != NULL ? SDL_CreateRenderer(app.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE) : NULL;

	if (app.renderer == NULL)
	{
		fprintf(stderr, "worldBench: can't open a software renderer: %s\n", SDL_GetError());
		exit(1);
	}

	IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
	TTF_Init();

	app.uiOffset.x = o.width / 2 - SCREEN_WIDTH / 2;
	app.uiOffset.y = o.height / 2 - SCREEN_HEIGHT / 2;
}

// The crowd: plain records of the kinds' shapes, with simple behaviour.

static void crowdWalk(void)
{
	self->dx = -self->dx;
	self->facing = self->dx < 0 ? FACING_LEFT : FACING_RIGHT;
}

static void crowdWalkerThink(void)
{
	if (self->dx == 0)
	{
		self->dx = rand() % 2 ? 2 : -2;
	}

	if (rand() % 4 == 0)
	{
		self->dy = -8;
	}

	self->thinkTime = rrnd(30, 60);
}

static void crowdFlyerThink(void)
{
	self->dx = (float)rrnd(-3, 3);
	self->dy = (float)rrnd(-3, 3);
	self->thinkTime = rrnd(30, 60);
}

static void crowdLiftMove(void)
{
	self->dx = 0;
	self->dy = (world.frameCounter / 120) % 2 ? 2.0f : -2.0f;
}

static void setCrowdSprite(Entity *e, const char *right, const char *left)
{
	e->sprite[FACING_RIGHT] = getSprite(right);
	e->sprite[FACING_LEFT] = getSprite(left);
	e->sprite[FACING_DIE] = e->sprite[FACING_RIGHT];
	e->spriteFrame = 0;
	e->w = e->sprite[0]->w;
	e->h = e->sprite[0]->h;
}

// A spot in open air near (cx, cy), or the centre itself.
static void placeNear(Entity *e, int cx, int cy, int radius)
{
	for (int tries = 0; tries < 50; tries++)
	{
		int x = cx + rrnd(-radius, radius);
		int y = cy + rrnd(-radius / 2, radius / 4);

		if (getTile(x / TILE_SIZE, y / TILE_SIZE) == 0 && getTile((x + e->w) / TILE_SIZE, (y + e->h) / TILE_SIZE) == 0)
		{
			e->x = (float)x;
			e->y = (float)y;
			return;
		}
	}

	e->x = (float)cx;
	e->y = (float)cy;
}

static void addCrowd(int n)
{
	int cx = world.player != NULL ? (int)world.player->x : MAP_PIXEL_WIDTH / 2;
	int cy = world.player != NULL ? (int)world.player->y : MAP_PIXEL_HEIGHT / 2;
	Entity *e;

	for (int i = 0; i < n; i++)
	{
		int kind = i % 20;

		if (kind < 8)
		{
			Unit *u = allocEntity<Unit>();

			initEntity(u);
			u->type = ET_ENEMY;
			u->flags |= EF_HALT_AT_EDGE;
			u->action = crowdWalkerThink;
			u->walk = crowdWalk;
			u->health = u->healthMax = 10;
			u->isMissionTarget = i % 5 == 0;
			setCrowdSprite(u, "PistolSmerpRight", "PistolSmerpLeft");
			e = u;
		}
		else if (kind < 12)
		{
			Unit *u = allocEntity<Unit>();

			initEntity(u);
			u->type = ET_ENEMY;
			u->flags |= EF_WEIGHTLESS;
			u->action = crowdFlyerThink;
			u->health = u->healthMax = 10;
			setCrowdSprite(u, "PistolDroidRight", "PistolDroidLeft");
			e = u;
		}
		else if (kind == 12)
		{
			e = allocEntity<Entity>();

			initEntity(e);
			e->type = ET_LIFT;
			e->flags |= EF_WEIGHTLESS | EF_NO_ENVIRONMENT | EF_NO_CLIP | EF_ALWAYS_PROCESS;
			e->action = crowdLiftMove;
			e->layer = 1;
			setCrowdSprite(e, "Lift", "Lift");
		}
		else
		{
			Item *item = allocEntity<Item>();

			initEntity(item);
			item->type = ET_ITEM;
			item->isMissionTarget = i % 7 == 0;
			setCrowdSprite(item, i % 2 ? "Heart" : "Battery", i % 2 ? "Heart" : "Battery");
			e = item;
		}

		placeNear(e, cx, cy, 1500);

		addToQuadtree(e, &world.quadtree);
	}
}

static void hold(int control, int held)
{
	app.keyboard[app.config.keyControls[control]] = held;
}

// Runs right and left with fire held; jumps every second and a half.
static void scriptInput(int frame)
{
	int right = (frame / 600) % 2 == 0;

	hold(CONTROL_RIGHT, right);
	hold(CONTROL_LEFT, !right);
	hold(CONTROL_FIRE, 1);
	hold(CONTROL_JUMP, frame % 90 < 10);
}

static double percentile(std::vector<double> v, double p)
{
	size_t i;

	std::sort(v.begin(), v.end());

	i = (size_t)(p * (double)(v.size() - 1) + 0.5);

	return v[std::min(i, v.size() - 1)];
}

static int countEntities(void)
{
	int n = 0;

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		n++;
	}

	return n;
}

int main(int argc, char *argv[])
{
	Options o = readOptions(argc, argv);
	std::vector<double> logic, drawing;
	double toMs;
	Uint64 t0, t1, t2;
	struct rusage usage;

	srand(o.seed);

	SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR);

	openHeadless(o);

	initLookups();
	initGameSystems();

	if (o.worldId.empty())
	{
		o.worldId = findLargestWorld();
	}

	copyText(game.worldId, o.worldId.c_str(), sizeof(game.worldId));

	initWorld();

	addCrowd(o.crowd);

	// Past the intro and its freeze.
	app.keyboard[SDL_SCANCODE_RETURN] = 1;
	doWorld();
	app.keyboard[SDL_SCANCODE_RETURN] = 0;

	while (world.freezeFrames > 0)
	{
		doWorld();
	}

	toMs = 1000.0 / (double)SDL_GetPerformanceFrequency();

	logic.reserve((size_t)o.frames);
	drawing.reserve((size_t)o.frames);

	for (int i = 0; i < o.frames; i++)
	{
		scriptInput(i);

		t0 = SDL_GetPerformanceCounter();

		doWorld();

		t1 = SDL_GetPerformanceCounter();

		prepareScene();
		drawWorld();
		presentScene();

		t2 = SDL_GetPerformanceCounter();

		logic.push_back((double)(t1 - t0) * toMs);
		drawing.push_back((double)(t2 - t1) * toMs);
	}

	getrusage(RUSAGE_SELF, &usage);

	printf("world %s, window %dx%d, %d frames, %d entities at the end\n", world.id, o.width, o.height, o.frames, countEntities());
	printf("logic:   median %.3f ms, 99th percentile %.3f ms\n", percentile(logic, 0.5), percentile(logic, 0.99));
	printf("drawing: median %.3f ms, 99th percentile %.3f ms\n", percentile(drawing, 0.5), percentile(drawing, 0.99));
	printf("peak memory: %.1f MB\n", (double)usage.ru_maxrss / 1024.0);

	fflush(stdout);

	// The game's own clean-up is not wanted here; leave at once.
	_exit(0);
}
