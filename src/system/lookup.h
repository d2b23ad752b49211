// The table that converts enumerations stored by name in files to and from
// their values.
#pragma once

#include "system/defs.h"

struct Lookup
{
	char name[MAX_NAME_LENGTH];
	int value;
	Lookup *next;
};

void initLookups(void);
void destroyLookups(void);
// The value of the name; a name not in the table ends the program.
int lookup(const char *name);
// The first name with the prefix and the value; no such name ends the program.
const char *getLookupName(const char *prefix, long value);
