/*
 * Keeps a linked list of names and values and searches it from the front in both directions.
 * initLookups fills it from a fixed table and must run before the first search, since a search
 * that finds nothing ends the program. The list keeps the order of the table, which decides the
 * name getLookupName returns when several fit.
 */
#include "common.h"

#include "system/lookup.h"
#include "system/util.h"

// A sentinel: its name and value are never read, only next.
static Lookup head;
// NULL until destroyLookups points it at the sentinel, so addLookup can't be used before that.
static Lookup *tail;

static void addLookup(const char *name, int value)
{
	// Zeroed memory leaves next NULL, which ends the list.
	Lookup *l = (Lookup *)calloc(1, sizeof(Lookup));

	if (l == NULL)
	{
		fatalCritical("Failed to allocate lookup '%s'", name);
	}

	copyText(l->name, name, sizeof(l->name));
	l->value = value;

	tail->next = l;
	tail = l;
}

void initLookups(void)
{
	static const struct
	{
		const char *name;
		int value;
	} table[] = {
		{"FACING_LEFT", 1},
		{"FACING_RIGHT", 0},

		{"LIFT_GOTO_FINISH", 0},
		{"LIFT_GOTO_START", 1},

		{"DOOR_OPEN", 0},
		{"DOOR_CLOSED", 1},

		{"WPN_PLASMA", 1},
		{"WPN_SPREAD", 2},

		{"CONTROL_LEFT", 0},
		{"CONTROL_RIGHT", 1},
		{"CONTROL_UP", 2},
		{"CONTROL_DOWN", 3},
		{"CONTROL_FIRE", 4},
		{"CONTROL_JUMP", 5},
		{"CONTROL_JETPACK", 6},
		{"CONTROL_PAUSE", 7},
		{"CONTROL_MAP", 8},

		{"WT_BUTTON", 0},
		{"WT_SPINNER", 2},
		{"WT_SLIDER", 1},
		{"WT_INPUT", 3},

		{"MS_LOCKED", 0},
		{"MS_INCOMPLETE", 1},
		{"MS_PARTIAL", 2},
		{"MS_MISSING_HEART_CELL", 3},
		{"MS_COMPLETE", 4},

		{"TROPHY_BRONZE", 1},
		{"TROPHY_SILVER", 2},
		{"TROPHY_GOLD", 3},
		{"TROPHY_PLATINUM", 4},

		{"STAT_MISSIONS_COMPLETE", 0},
		{"STAT_KEYS_FOUND", 1},
		{"STAT_CELLS_FOUND", 2},
		{"STAT_HEARTS_FOUND", 3},
		{"STAT_TARGETS_DEFEATED", 4},
		{"STAT_MIAS_RESCUED", 5},
		{"STAT_DEATHS", 6},
		{"STAT_SHOTS_FIRED", 7},
		{"STAT_SHOTS_HIT", 8},
		{"STAT_EYE_DROID_EXPLOSION_KILLS", 10},
		{"STAT_GRENADE_COMBO", 11},
		{"STAT_FLY_TIME", 12},
		{"STAT_SWIM_TIME", 13},
		{"STAT_CHERRIES_PICKED_UP", 14},
		{"STAT_BATTERIES_PICKED_UP", 15},
		{"STAT_WEAPONS_PICKED_UP", 16},
		{"STAT_ENEMIES_KILLED", 17},
		{"STAT_MISSIONS_PLAYED", 18},
		{"STAT_SHOT_ACCURACY", 9},
		{"STAT_PERCENT_COMPLETE", 19},
		{"STAT_TIME_PLAYED", 20},
	};

	// Sets the tail for addLookup, and keeps a second call from listing each name twice.
	destroyLookups();

	for (const auto &entry : table)
	{
		addLookup(entry.name, entry.value);
	}
}

void destroyLookups(void)
{
	Lookup *l;

	while (head.next != NULL)
	{
		l = head.next;
		head.next = l->next;
		free(l);
	}

	tail = &head;
}

int lookup(const char *name)
{
	Lookup *l;

	for (l = head.next; l != NULL; l = l->next)
	{
		if (strcmp(l->name, name) == 0)
		{
			return l->value;
		}
	}

	fatalError("No such lookup value '%s'", name);
}

// Values repeat between groups, so the prefix selects the group: 1 with "DOOR_" gives
// "DOOR_CLOSED", though "FACING_LEFT" also has 1 and comes earlier. The result points into the
// list and dies with destroyLookups.
const char *getLookupName(const char *prefix, long value)
{
	Lookup *l;
	size_t prefixLength = strlen(prefix);

	for (l = head.next; l != NULL; l = l->next)
	{
		if (l->value == value && strncmp(prefix, l->name, prefixLength) == 0)
		{
			return l->name;
		}
	}

	fatalError("No such lookup value %ld, prefix=%s", value, prefix);
}
