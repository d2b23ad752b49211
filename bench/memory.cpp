/*
 * Measures the process's heap and resident memory, and walks the world's lists to tell entity and
 * particle blocks from the rest.
 */
#include "common.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include "memory.h"
#include "world/entity.h"
#include "world/particles.h"
#include "world/world.h"

static size_t residentBytes(void)
{
	long pages = 0, resident = 0;
	FILE *fp = fopen("/proc/self/statm", "r");

	if (fp == NULL)
	{
		return 0;
	}

	if (fscanf(fp, "%ld %ld", &pages, &resident) != 2)
	{
		resident = 0;
	}

	fclose(fp);

	// statm counts pages, so 1000 pages of 4096 bytes give 4096000.
	return (size_t)resident * (size_t)sysconf(_SC_PAGESIZE);
}

MemorySample sampleMemory(void)
{
	struct mallinfo2 info = mallinfo2();
	MemorySample m;

	memset(&m, 0, sizeof(m));

	// Blocks that malloc maps directly are counted only in hblkhd.
	m.heap = info.uordblks + info.hblkhd;
	m.resident = residentBytes();

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		m.worldHeap += malloc_usable_size(e);
		m.entities++;
	}

	for (Particle *p = world.particleHead.next; p != NULL; p = p->next)
	{
		m.worldHeap += malloc_usable_size(p);
		m.particles++;
	}

	return m;
}

size_t otherHeap(const MemorySample &m)
{
	// The sizes are unsigned, so a plain subtraction could wrap to a huge value.
	return m.heap > m.worldHeap ? m.heap - m.worldHeap : 0;
}

size_t peakResident(void)
{
	struct rusage usage;

	getrusage(RUSAGE_SELF, &usage);

	// Linux gives ru_maxrss in kilobytes.
	return (size_t)usage.ru_maxrss * 1024;
}

double toMB(size_t bytes)
{
	return (double)bytes / (1024.0 * 1024.0);
}
