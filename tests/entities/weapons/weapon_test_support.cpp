#include "entities/weapons/weapon_test_support.h"

#include <string>

#include "entities/weapons/weapons.h"
#include "game/game.h"
#include "system/atlas.h"
#include "system/locale.h"
#include "system/lookup.h"
#include "system/sprites.h"
#include "test_support.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/entities.h"
#include "world/entityFactory.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/quadtree.h"

namespace
{

struct ShotSprite
{
	const char *name;
	int w, h;
};

const ShotSprite shotSprites[] = {
	{"BulletRight", 16, 6}, {"BulletLeft", 14, 6}, {"PlasmaRight", 20, 8}, {"PlasmaLeft", 18, 8},
	{"AimedShot", 8, 8}, {"SpreadShot", 10, 10}, {"AlienSpreadShot", 12, 12}, {"Laser", 32, 4},
	{"AlienLaser", 36, 4}, {"Grenade", 10, 10}, {"AlienGrenade", 12, 12}, {"ShotgunPellet", 4, 4},
	{"MissileRight", 24, 8}, {"MissileLeft", 22, 8},
};

const int fireKey = SDL_SCANCODE_J;

void writeSprites(void)
{
	const char *heroNames[] = {"JorlRight", "JorlLeft", "JorlSpin", "JorlJPRight", "JorlJPLeft", "JorlAquaRight", "JorlAquaLeft", "JorlAquaSpin"};
	std::string atlas = "[", sprites = "[";
	int n = 0;

	auto add = [&](const std::string &name, int w, int h) {
		std::string file = "gfx/sprites/" + name + ".png";

		atlas += std::string(n ? "," : "") + "{\"filename\": \"" + file + "\", \"x\": 0, \"y\": 0, \"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) + "}";
		sprites += std::string(n ? "," : "") + "{\"name\": \"" + name + "\", \"frame\": [{\"time\": -1, \"content\": \"" + file + "\"}]}";
		n++;
	};

	for (const char *name : heroNames)
	{
		add(name, SHOT_HERO_W, SHOT_HERO_H);
	}

	for (const ShotSprite &s : shotSprites)
	{
		add(s.name, s.w, s.h);
	}

	add("TestTarget", 48, 48);

	for (const char *bit : {"FleshChunk1", "FleshChunk2", "FleshChunk3", "Debris1", "Debris2", "Debris3"})
	{
		add(bit, 8, 8);
	}

	ASSERT_TRUE(writeTestFile("data/atlas/atlas.json", atlas + "]"));
	ASSERT_TRUE(writeTestFile("data/sprites/shots.json", sprites + "]"));
}

void targetDamage(int amount)
{
	Target *t = (Target *)self;

	if (t->damageCalls == 0)
	{
		t->firstDamage = amount;
	}

	t->damageTaken += amount;
	t->damageCalls++;
	t->health -= amount;
}

void targetNoInit(void)
{
}

} // namespace

int shotSpriteWidth(const char *name)
{
	for (const ShotSprite &s : shotSprites)
	{
		if (strcmp(s.name, name) == 0)
		{
			return s.w;
		}
	}

	return -1;
}

void WeaponTest::SetUp(void)
{
	WorldTest::SetUp();

	memset(&dev, 0, sizeof(Dev));
	memset(app.keyboard, 0, sizeof(app.keyboard));
	memset(app.joypadButton, 0, sizeof(app.joypadButton));
	memset(app.joypadAxis, 0, sizeof(app.joypadAxis));

	for (int c = 0; c < CONTROL_MAX; c++)
	{
		app.config.keyControls[c] = SDL_SCANCODE_F1 + c;
		app.config.joypadControls[c] = -1;
	}

	app.config.keyControls[CONTROL_FIRE] = fireKey;

	initLookups();
	initStrings();

	writeSprites();
	ASSERT_TRUE(writeParticleSprites("gfx/sprites/TestTarget.png"));
	initAtlas();
	initSprites();
	initParticles();
	initEffects();
	resetCombo();
	initEntityFactory();
	initWeapons();

	memset(game.stats, 0, sizeof(game.stats));
	game.hearts = 10;
	game.cells = 5;
	game.plusFlags = 0;

	world.state = WS_PLAYING;
	world.worldType = WORLD_TYPE_NORMAL;

	fillTiles(0, SHOT_FLOOR_ROW, MAP_WIDTH, MAP_HEIGHT - SHOT_FLOOR_ROW, 10);
	fillTiles(0, 0, 1, 1, 10);
	fillTiles(MAP_WIDTH - 1, 0, 1, 1, 10);
	calculateMapBounds();

	hero = static_cast<Jorl *>(createEntity("Jorl"));
	world.player = hero;

	Entity *previous = swapSelf(hero);

	hero->x = SHOT_HERO_X;
	hero->y = SHOT_HERO_Y;
	hero->w = SHOT_HERO_W;
	hero->h = SHOT_HERO_H;
	hero->facing = FACING_RIGHT;
	hero->init();

	restoreSelf(previous);

	addToQuadtree(hero, &world.quadtree);

	cameraTrack(hero);
}

void WeaponTest::TearDown(void)
{
	memset(app.keyboard, 0, sizeof(app.keyboard));
	world.player = NULL;

	destroyParticles();

	WorldTest::TearDown();
}

void WeaponTest::step(void)
{
	cameraTrack(hero);
	doJorl();
	doEntities();
}

void WeaponTest::steps(int n)
{
	for (int i = 0; i < n; i++)
	{
		step();
	}
}

void WeaponTest::hold(int control, bool held)
{
	app.keyboard[app.config.keyControls[control]] = held ? 1 : 0;
}

Target *WeaponTest::addTarget(int type, float x, float y, int w, int h)
{
	Target *t = allocEntity<Target>();
	Sprite *s = getSprite("TestTarget");

	initEntity(t);

	t->type = type;
	t->x = x;
	t->y = y;
	t->w = w;
	t->h = h;
	t->health = t->healthMax = 100;
	t->flags |= EF_WEIGHTLESS;
	t->sprite[0] = t->sprite[1] = t->sprite[2] = s;
	t->spriteFrame = 0;
	t->init = targetNoInit;
	t->applyDamage = targetDamage;

	addToQuadtree(t, &world.quadtree);

	return t;
}

std::vector<Bullet *> WeaponTest::shots(void)
{
	std::vector<Bullet *> list;

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (e->type == ET_BULLET)
		{
			list.push_back((Bullet *)e);
		}
	}

	return list;
}

void WeaponTest::asSelf(Entity *e, void (*f)(void))
{
	Entity *previous = swapSelf(e);

	f();

	restoreSelf(previous);
}
