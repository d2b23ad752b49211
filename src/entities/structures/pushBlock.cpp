/*
 * Sets up a solid crate that remembers a home position and returns to it when switched on. The
 * home comes from the world file or, failing that, from where the crate stands at init, and saving
 * writes it back so that it outlives a reload.
 */
#include "common.h"

#include "entities/structures/pushBlock.h"
#include "entities/structures/structure.h"
#include "system/sound.h"
#include "system/util.h"
#include "world/particles.h"

#define NUM_CRATES 4

Entity *initPushBlock(void)
{
	Structure *s = createStructure();

	s->type = ET_PUSHBLOCK;
	s->flags = EF_METAL | EF_ALWAYS_PROCESS;
	s->isSolid = 1;
	s->startX = s->startY = -1;

	copyText(s->spriteName, "Crate1", sizeof(s->spriteName));
	setStructureSprite(s, s->spriteName);

	s->init = pushBlockInit;
	s->activate = pushBlockActivate;
	s->load = pushBlockLoad;
	s->save = pushBlockSave;

	return s;
}

void pushBlockInit(void)
{
	Structure *s = (Structure *)self;

	formatText(s->spriteName, sizeof(s->spriteName), "Crate%d", rrnd(1, NUM_CRATES));
	setStructureSprite(s, s->spriteName);

	// Only the pair -1, -1 means that no home is known; a home already set is kept, even if the
	// crate has since been pushed elsewhere.
	if (s->startX == -1 && s->startY == -1)
	{
		s->startX = (int)s->x;
		s->startY = (int)s->y;
	}
}

void pushBlockActivate(int on)
{
	Structure *s = (Structure *)self;

	if (!on)
	{
		return;
	}

	// Called once before the move and once after it, so the stars mark both the place left and the
	// place reached.
	addTeleportStars(s);

	s->x = (float)s->startX;
	s->y = (float)s->startY;
	s->dx = s->dy = 0;

	addTeleportStars(s);

	playBattleSound(SND_TELEPORT, s->uniqueId & 63, (int)s->x, (int)s->y);
}

void pushBlockLoad(cJSON *root)
{
	Structure *s = (Structure *)self;

	copyText(s->spriteName, readStructureString(root, "spriteName"), sizeof(s->spriteName));

	s->startX = readStructureInt(root, "startX");
	s->startY = readStructureInt(root, "startY");
}

void pushBlockSave(cJSON *root)
{
	Structure *s = (Structure *)self;

	cJSON_AddStringToObject(root, "type", "PushBlock");
	cJSON_AddStringToObject(root, "spriteName", s->spriteName);
	cJSON_AddNumberToObject(root, "startX", s->startX);
	cJSON_AddNumberToObject(root, "startY", s->startY);
}
