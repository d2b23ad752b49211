// The Tank Commander: a gun turret that rolls after the hero on a track of
// its own. The turret fires aimed shots at a hero above or below it and
// missiles at one on its level; the track crushes enemies, throws and hurts
// the hero and cannot be damaged. Destroyed, the turret blows up in a chain
// of blasts and vanishes with its track.
#pragma once

#include <SDL2/SDL_rect.h>

struct Entity;

#define TANK_COMMANDER_HEALTH 400

// The turret's collision box: the body without the barrel, which reaches out
// on the side it faces.
#define TANK_BODY_W 140
#define TANK_BODY_H 66
#define TANK_BARREL_LENGTH 98

// Where the track sits under the turret, by facing, and its insets.
#define TANK_TRACK_LEFT_OFFSET 10
#define TANK_TRACK_RIGHT_OFFSET -60
#define TANK_TRACK_INSET 16

// Frames of the death sequence, and a blast every this many.
#define TANK_DYING_FRAMES 100
#define TANK_BLAST_EVERY 3

// Damage the track does to the hero it runs into.
#define TANK_TRACK_DAMAGE 3

// The creator of the definition "TankCommander"; it makes the track too.
Entity *initTankCommander(void);
// The track of a turret, appended to the world after it.
Entity *createTankTrack(Entity *commander);

// The turret's operations; they act on self.
void tankCommanderWalk(void);
void tankCommanderThink(void);
void tankCommanderAttack(void);
void tankCommanderTick(void);
void tankCommanderApplyDamage(int amount);
void tankCommanderDie(void);
void tankCommanderDying(void);
void tankCommanderActivate(int on);
SDL_Rect tankCommanderGetBounds(void);

// The track's operations.
void tankTrackTick(void);
void tankTrackTouch(Entity *other);
void tankTrackAnimate(void);
void tankTrackApplyDamage(int amount);
SDL_Rect tankTrackGetBounds(void);

// The turret's track and its frames of braking (one tank at a time), for
// the tests.
Entity *getTankTrack(void);
int getTankCommanderBrake(void);
void setTankCommanderBrake(int frames);
