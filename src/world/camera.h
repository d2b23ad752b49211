// The camera (the top-left corner of the world view, in world pixels), the
// on-screen test and line of sight.
#pragma once

struct Entity;

struct Camera
{
	int x;
	int y;
};

extern Camera camera;

// Centres the view on e, within the map's bounds.
void cameraTrack(Entity *e);
// Moves the view a step of at most maxStep toward e's top-left corner less
// half the window; returns the larger distance on one axis before the step.
float cameraChase(Entity *e, int maxStep);
// Keeps the view within the map's bounds.
void clipCamera(void);
int isEntityOnScreen(Entity *e);

// 1 when e can see target: a probe marched from e's centre toward target's
// centre meets the target before a wall or a solid entity.
int hasLineOfSight(Entity *e, Entity *target);
int canSeeJorl(Entity *e);
