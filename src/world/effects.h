// Flesh chunks and debris: small bits thrown by hits and deaths. They are
// entities that fall, bounce, slide to a stop and trail particles; the blood
// option decides whether flesh is shown and how long all of them last.
#pragma once

#include "world/entity.h"

// Trails of debris.
enum
{
	DEBRIS_FLAME,
	DEBRIS_SMOKE
};

struct Decoration : Entity
{
	int effect;
	int bleedTime;
};

// What the fields above mean:
// effect: the debris' trail, DEBRIS_FLAME or DEBRIS_SMOKE.
// bleedTime: frames a flesh chunk keeps dripping blood.
// The entity's health is its remaining life in frames.

// Looks up the flesh and debris sprites; called at each world start.
void initEffects(void);

// One flesh chunk at rest where something hit flesh (none with blood off).
void addFleshChunk(float x, float y);
// n chunks thrown up from (x, y) for each step of the blood option: none
// with it off, twice as many with extra blood.
void throwFleshChunks(float x, float y, int n);
// n pieces of debris thrown up from (x, y), whatever the blood option.
void throwDebris(float x, float y, int n);
