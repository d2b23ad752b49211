// Short-lived visual effects of a running world: blood drops, sparks, smoke
// and flame puffs, explosion clouds and teleport stars. They move without
// gravity or collision and are drawn in two layers around the map tiles.
#pragma once

struct Entity;
struct Sprite;

enum
{
	PT_LINE,
	PT_DOT,
	PT_SPRITE
};

struct Particle
{
	int type;
	int layer; // 0 before the map tiles, 1 after
	float life; // frames left
	float x, y;
	float dx, dy;
	int r, g, b;
	Sprite *sprite;
	float spriteTime; // frames left on this frame; -1 holds it
	int spriteFrame;
	int destroyAfterAnim;
	int onScreen;
	Particle *next;
};

// At each world start: the particle sprites and the atlas texture.
void initParticles(void);
// One frame of every particle: animation, age, movement and removal.
void doParticles(void);
// Draws the particles of one layer that are near the view.
void drawParticles(int layer);
// Frees every particle and leaves the list empty.
void destroyParticles(void);

void addBloodParticle(float x, float y);
void addSparkParticles(float x, float y);
void addSmokeParticle(float x, float y, int rising);
void addFlameParticle(float x, float y, int rising);
void addExplosionParticles(int count, float x, float y, float radius);
void addSmokePuff(float x, float y);
void addTeleportStar(float x, float y);
// 32 stars at e's centre.
void addTeleportStars(Entity *e);
void addRisingStar(float x, float y);
void addTeleporterSparkle(float x, float y);
