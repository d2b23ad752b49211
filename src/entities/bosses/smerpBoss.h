// The Smerp bosses Blaze and Frost: they run and jump about, fire volleys of
// aimed shots, teleport away when hurt or at random and come back near where
// the hero has lately stood. Each has one liquid that stuns and burns it:
// Blaze water, Frost lava.
#pragma once

struct Entity;

#define SMERP_BOSS_HEALTH 250
// Frames of stun in its own liquid, and the health it loses each of them.
#define SMERP_BOSS_STUN_FRAMES 90
#define SMERP_BOSS_BURN 2

// The creators of the definitions "Blaze" and "Frost".
Entity *initBlaze(void);
Entity *initFrost(void);

// The shared body of both: a boss with the Smerp bosses' slots.
Entity *createSmerpBoss(void);

// Their operations; they act on self.
void smerpBossWalk(void);
void smerpBossThink(void);
void smerpBossMove(void);
void smerpBossAttack(void);
void smerpBossReappear(void);
void smerpBossTick(void);
void smerpBossChangeEnvironment(void);
void smerpBossApplyDamage(int amount);
void smerpBossDie(void);
void smerpBossDying(void);
void smerpBossAnimate(void);
void smerpBossActivate(int on);
struct AtlasImage *smerpBossGetCurrentSprite(void);
