#include "common.h"

#include "game/game.h"
#include "game/trophies.h"
#include "system/files.h"
#include "system/lookup.h"

Game game;

static const char *keyTypes[] = {
	"BronzeKey",
	"SilverKey",
	"GoldKey",
	"RedKeycard",
	"BlueKeycard",
	"GreenKeycard",
	"YellowKeycard",
	"WhiteKeycard",
};

int isKeyType(const char *type)
{
	for (const char *keyType : keyTypes)
	{
		if (strcmp(type, keyType) == 0)
		{
			return 1;
		}
	}

	return 0;
}

int lookupInFamily(const char *prefix, const char *name, int lo, int hi, int *value)
{
	if (strncmp(name, prefix, strlen(prefix)) != 0)
	{
		return 0;
	}

	for (int v = lo; v <= hi; v++)
	{
		if (strcmp(getLookupName(prefix, v), name) == 0)
		{
			*value = v;
			return 1;
		}
	}

	return 0;
}

static int readTotal(cJSON *root, const char *name)
{
	cJSON *item = cJSON_GetObjectItem(root, name);
	double v;

	if (!cJSON_IsNumber(item))
	{
		fatalError("'%s' has no number \"%s\"", META_FILE, name);
	}

	v = item->valuedouble;

	if (!(v >= 0 && v <= INT_MAX))
	{
		fatalError("'%s': \"%s\" is out of range (%g)", META_FILE, name, v);
	}

	return (int)v;
}

static void loadMeta(void)
{
	char *text = readFile(META_FILE);
	cJSON *root;

	if (text == NULL)
	{
		fatalError("Can't read '%s'", META_FILE);
	}

	root = cJSON_Parse(text);
	free(text);

	if (!cJSON_IsObject(root))
	{
		cJSON_Delete(root);
		fatalError("'%s' is not a JSON object", META_FILE);
	}

	game.totalKeys = readTotal(root, "totalKeys");
	game.totalTargets = readTotal(root, "totalTargets");
	game.totalMIAs = readTotal(root, "totalMIAs");
	game.totalHearts = readTotal(root, "totalHearts");
	game.totalCells = readTotal(root, "totalCells");

	cJSON_Delete(root);

	LOG_DEBUG("Meta [keys=%d, targets=%d, mias=%d, hearts=%d, cells=%d]", game.totalKeys, game.totalTargets, game.totalMIAs, game.totalHearts, game.totalCells);
}

void initGame(void)
{
	memset(&game, 0, sizeof(Game));

	game.cells = 5;
	game.hearts = 10;

	game.missionTail = &game.missionHead;
	game.trophyTail = &game.trophyHead;

	loadMeta();

	loadTrophyData();
}

static void clearStash(void)
{
	memset(game.keys, 0, sizeof(game.keys));
}

static void clearMissions(void)
{
	GameMission *m;

	while (game.missionHead.next != NULL)
	{
		m = game.missionHead.next;
		game.missionHead.next = m->next;
		free(m);
	}

	game.missionTail = &game.missionHead;
}

void destroyGame(void)
{
	clearStash();

	clearMissions();

	clearTrophies();
}

void resetGame(void)
{
	destroyGame();

	initGame();
}

int getMissionStatus(const char *id)
{
	for (GameMission *m = game.missionHead.next; m != NULL; m = m->next)
	{
		if (strcmp(m->id, id) == 0)
		{
			return m->status;
		}
	}

	return MS_LOCKED;
}
