#include "common.h"

#include "world/world.h"

World world;

void clearWorldRecord(void)
{
	memset(&world, 0, sizeof(World));

	world.entityTail = &world.entityHead;
}
