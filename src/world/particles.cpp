/*
 * Creates short-lived visual effects, moves and ages them, and draws them one layer at a time. All
 * of them live in one singly linked list in the world, whose head is a placeholder node and whose
 * tail points at the last particle, or at the head when the list is empty. The add functions
 * append to it, doParticles advances and frees, and drawParticles shows what doParticles marked as
 * on screen, so a new particle stays invisible until its first update. initParticles must come
 * first, because the sprite effects use the pictures it fetches.
 */
#include "common.h"

#include "system/atlas.h"
#include "system/draw.h"
#include "system/sprites.h"
#include "system/textures.h"
#include "system/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/particles.h"
#include "world/world.h"

#define NUM_STAR_FRAMES 12
#define TELEPORT_STARS 32
#define SMOKE_PUFF_PARTICLES 12
#define SMOKE_PUFF_RADIUS 12
#define RISING_STAR_LIFE 180

static Sprite *bloodSprites[3];
static Sprite *explosionSprites[2];
static Sprite *flameSprite;
static Sprite *smokeSprite;
static Sprite *teleportStarSprite;
static SDL_Texture *atlasTexture;

void initParticles(void)
{
	bloodSprites[0] = getSprite("Blood1");
	bloodSprites[1] = getSprite("Blood2");
	bloodSprites[2] = getSprite("Blood3");
	explosionSprites[0] = getSprite("Explosion1");
	explosionSprites[1] = getSprite("Explosion2");
	flameSprite = getSprite("Flame");
	smokeSprite = getSprite("Smoke");
	teleportStarSprite = getSprite("TeleportStar");

	// Too few frames is no more than a warning, since randomStarFrame wraps its choice to the
	// frames there are.
	if (teleportStarSprite->numFrames < NUM_STAR_FRAMES)
	{
		LOG_WARN("Sprite 'TeleportStar' has %d frames, fewer than %d", teleportStarSprite->numFrames, NUM_STAR_FRAMES);
	}

	atlasTexture = getTexture(ATLAS_TEXTURE)->texture;
}

// A zeroed particle appended at the tail of the world's list.
static Particle *spawnParticle(int type, int layer, float x, float y)
{
	Particle *p = (Particle *)calloc(1, sizeof(Particle));

	if (p == NULL)
	{
		fatalError("Out of memory for a particle");
	}

	// A world whose tail was not yet set starts at the placeholder head, so the first particle
	// needs no special case.
	if (world.particleTail == NULL)
	{
		world.particleTail = &world.particleHead;
	}

	world.particleTail->next = p;
	world.particleTail = p;

	p->type = type;
	p->layer = layer;
	p->x = x;
	p->y = y;

	return p;
}

// A spriteTime of -1 holds the given frame for the particle's whole life; any other value is the
// number of updates before the next frame.
static Particle *spawnSpriteParticle(int layer, float x, float y, Sprite *sprite, int frame, float spriteTime)
{
	Particle *p = spawnParticle(PT_SPRITE, layer, x, y);

	p->sprite = sprite;
	p->spriteFrame = frame;
	p->spriteTime = spriteTime;

	return p;
}

// Spread between -k and k, most often near 0.
static float spread(float k)
{
	return (float)(randF() - randF()) * k;
}

// One of the star's twelve frames; a sprite with fewer frames wraps.
static int randomStarFrame(void)
{
	int frame = rand() % NUM_STAR_FRAMES;

	if (frame >= teleportStarSprite->numFrames)
	{
		frame %= teleportStarSprite->numFrames;
	}

	return frame;
}

static Particle *spawnStar(int layer, float x, float y)
{
	Particle *p = spawnSpriteParticle(layer, x, y, teleportStarSprite, randomStarFrame(), -1);

	p->r = p->g = p->b = 255;

	return p;
}

void addBloodParticle(float x, float y)
{
	Particle *p = spawnSpriteParticle(0, x, y, bloodSprites[rand() % 3], 0, -1);

	// There is no gravity here: the drop sinks one pixel per update for its 5 to 30 updates.
	p->dy = 1;
	p->life = (float)rrnd(5, 30);
}

void addSparkParticles(float x, float y)
{
	Particle *p;

	for (int i = 0; i < 3; i++)
	{
		p = spawnParticle(PT_LINE, 0, x, y);

		// For a line, dx and dy are both its speed and the length drawParticles gives it, so
		// faster sparks look longer.
		p->dx = spread(3);
		p->dy = spread(3);
		p->life = (float)rrnd(5, 30);
		p->r = p->g = p->b = rrnd(128, 255);
	}
}

static void addRisingPuff(float x, float y, int rising, Sprite *sprite)
{
	Particle *p = spawnSpriteParticle(0, x, y, sprite, 0, 5);

	p->dy = rising ? (float)rrnd(-5, -1) : 0;
	p->life = (float)rrnd(5, 30);
	// Ends the puff early if its animation reaches a frame whose time is -1, even with life left.
	p->destroyAfterAnim = 1;
}

void addSmokeParticle(float x, float y, int rising)
{
	addRisingPuff(x, y, rising, smokeSprite);
}

void addFlameParticle(float x, float y, int rising)
{
	addRisingPuff(x, y, rising, flameSprite);
}

// The reach sets the speed: a radius of 100 gives up to 20 pixels per update on each axis. The two
// explosion sprites alternate.
void addExplosionParticles(int count, float x, float y, float radius)
{
	Particle *p;

	for (int i = 0; i < count; i++)
	{
		p = spawnSpriteParticle(0, x, y, explosionSprites[i % 2], 0, 5);

		p->dx = spread(radius / 5);
		p->dy = spread(radius / 5);
		p->life = (float)rrnd(15, 60);
	}
}

void addSmokePuff(float x, float y)
{
	Particle *p;

	for (int i = 0; i < SMOKE_PUFF_PARTICLES; i++)
	{
		p = spawnSpriteParticle(0, x, y, smokeSprite, 0, -1);

		// The float divisor keeps the fraction, 2.4 rather than 2.
		p->dx = spread(SMOKE_PUFF_RADIUS / 5.0f);
		p->dy = spread(SMOKE_PUFF_RADIUS / 5.0f);
		p->life = (float)rrnd(15, 60);
	}
}

void addTeleportStar(float x, float y)
{
	Particle *p = spawnStar(1, x, y);

	p->dx = spread(4);
	p->dy = spread(4);
	p->life = (float)rrnd(15, 60);
}

void addTeleportStars(Entity *e)
{
	int x, y;

	if (e == NULL)
	{
		return;
	}

	x = (int)(e->x + e->w / 2);
	y = (int)(e->y + e->h / 2);

	// Every star starts at the entity's centre; their own random speeds pull them apart.
	for (int i = 0; i < TELEPORT_STARS; i++)
	{
		addTeleportStar((float)x, (float)y);
	}
}

void addRisingStar(float x, float y)
{
	Particle *p = spawnStar(1, x, y);

	// Rises 1 to 4 pixels per update, so about 180 to 720 pixels over its life.
	p->dy = (float)(-1 - (rand() % 4));
	p->life = RISING_STAR_LIFE;
}

void addTeleporterSparkle(float x, float y)
{
	Particle *p = spawnStar(0, x, y);

	p->dy = (float)(-(2 * randF()));
	p->life = (float)rrnd(15, 60);
}

// Counts the current frame down and loads the next frame's time from the sprite, going back to
// frame 0 after the last. A loaded time of -1 stops the animation there, which doParticles takes
// as the end for particles with destroyAfterAnim.
static void animateParticle(Particle *p)
{
	Sprite *s = p->sprite;

	if (p->spriteTime == -1 || s == NULL)
	{
		return;
	}

	p->spriteTime--;

	if (p->spriteTime <= 0)
	{
		p->spriteFrame++;

		if (p->spriteFrame >= s->numFrames || p->spriteFrame < 0)
		{
			p->spriteFrame = 0;
		}

		p->spriteTime = (float)s->times[p->spriteFrame];
	}
}

void doParticles(void)
{
	Particle *p, *prev;
	int cx, cy;

	cx = camera.x + app.config.winWidth / 2;
	cy = camera.y + app.config.winHeight / 2;

	if (world.particleTail == NULL)
	{
		world.particleTail = &world.particleHead;
	}

	// Starting from the placeholder head lets the first particle be unlinked like any other.
	prev = &world.particleHead;

	for (p = world.particleHead.next; p != NULL; p = prev->next)
	{
		animateParticle(p);

		p->life--;
		p->x += p->dx;
		p->y += p->dy;
		p->onScreen = 0;

		if (p->life <= 0 || (p->destroyAfterAnim && p->spriteTime == -1))
		{
			// Without this the tail would point at freed memory and the next spawn would write to
			// it.
			if (p == world.particleTail)
			{
				world.particleTail = prev;
			}

			prev->next = p->next;

			free(p);

			// prev stays where it is, so the loop goes on with the particle after the freed one.
			continue;
		}

		// A rough test, within one window width of the view's centre, so some marked particles may
		// lie just outside the window.
		p->onScreen = isCloserThan(cx, cy, (int)p->x, (int)p->y, app.config.winWidth);

		prev = p;
	}
}

void drawParticles(int layer)
{
	int sx, sy;

	for (Particle *p = world.particleHead.next; p != NULL; p = p->next)
	{
		if (!p->onScreen || p->layer != layer)
		{
			continue;
		}

		sx = (int)(p->x - camera.x);
		sy = (int)(p->y - camera.y);

		switch (p->type)
		{
			case PT_DOT:
				drawRect(sx, sy, 2, 2, p->r, p->g, p->b, 255);
				break;

			case PT_SPRITE:
				// Guards the frames array against a frame number the sprite does not have.
				if (p->sprite != NULL && p->spriteFrame >= 0 && p->spriteFrame < p->sprite->numFrames)
				{
					blitRect(atlasTexture, sx, sy, getAtlasRect(p->sprite->frames[p->spriteFrame]), 1);
				}
				break;

			case PT_LINE:
				drawLine(sx, sy, (int)(sx + p->dx), (int)(sy + p->dy), p->r, p->g, p->b, 255);
				break;

			default:
				break;
		}
	}
}

void destroyParticles(void)
{
	Particle *p, *next;

	for (p = world.particleHead.next; p != NULL; p = next)
	{
		// The link has to be read before its particle is freed.
		next = p->next;
		free(p);
	}

	world.particleHead.next = NULL;
	// Back to the placeholder head, so that later spawns start a new list.
	world.particleTail = &world.particleHead;
}
