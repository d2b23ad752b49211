// What the process holds in memory, for the benchmark's report and the
// soak's check that a long session does not grow.
#pragma once

#include <stddef.h>

struct MemorySample
{
	size_t heap;	  // bytes malloc has handed out and not had back
	size_t worldHeap; // of which the world's entities and particles hold
	size_t resident;  // resident set of the process
	int entities;
	int particles;
};

MemorySample sampleMemory(void);

// The heap not held by the world's entities and particles: what a leak
// makes grow, whatever the number of things alive at the moment.
size_t otherHeap(const MemorySample &m);

// The largest resident set the process has had.
size_t peakResident(void);

double toMB(size_t bytes);
