#include "common.h"

#include "game/game.h"
#include "game/trophies.h"
#include "system/files.h"
#include "system/locale.h"
#include "system/util.h"

static int numTrophies;
static float pages;

[[noreturn]] static void badTrophy(int index, const char *format, const char *detail)
{
	fatalError("'%s', trophy %d: %s%s", TROPHIES_FILE, index + 1, format, detail);
}

static const char *requireText(cJSON *node, const char *name, int index)
{
	cJSON *item = cJSON_GetObjectItem(node, name);

	if (!cJSON_IsString(item))
	{
		badTrophy(index, "no text member ", name);
	}

	return item->valuestring;
}

static void loadTrophy(cJSON *node, int index)
{
	cJSON *item;
	Trophy *t;
	const char *id;
	int value;

	if (!cJSON_IsObject(node))
	{
		badTrophy(index, "not an object", "");
	}

	id = requireText(node, "id", index);

	if (id[0] == '\0' || strlen(id) >= MAX_NAME_LENGTH)
	{
		badTrophy(index, "an id must have 1 to 31 characters: ", id);
	}

	if (findTrophy(id) != NULL)
	{
		badTrophy(index, "the id is used twice: ", id);
	}

	t = (Trophy *)calloc(1, sizeof(Trophy));

	if (t == NULL)
	{
		fatalCritical("Failed to allocate trophy '%s'", id);
	}

	copyText(t->id, id, sizeof(t->id));
	copyText(t->title, getTranslatedString(requireText(node, "title", index)), sizeof(t->title));
	copyText(t->description, getTranslatedString(requireText(node, "description", index)), sizeof(t->description));
	t->stat = -1;

	// Linked before the remaining checks so that a fatal exit leaves nothing unowned.
	game.trophyTail->next = t;
	game.trophyTail = t;

	if (!lookupInFamily("TROPHY_", requireText(node, "value", index), TROPHY_BRONZE, TROPHY_PLATINUM, &value))
	{
		badTrophy(index, "\"value\" is not a trophy tier: ", requireText(node, "value", index));
	}

	t->value = value;

	item = cJSON_GetObjectItem(node, "hidden");

	if (item != NULL)
	{
		if (!cJSON_IsNumber(item))
		{
			badTrophy(index, "\"hidden\" is not a number", "");
		}

		t->hidden = item->valuedouble != 0;
	}

	item = cJSON_GetObjectItem(node, "stat");

	if (item != NULL)
	{
		cJSON *statValue = cJSON_GetObjectItem(node, "statValue");

		if (!cJSON_IsString(item) || !lookupInFamily("STAT_", item->valuestring, 0, STAT_MAX - 1, &value))
		{
			badTrophy(index, "\"stat\" is not a statistic: ", cJSON_IsString(item) ? item->valuestring : "(not a text)");
		}

		t->stat = value;

		if (!cJSON_IsNumber(statValue) || !(statValue->valuedouble >= 0 && statValue->valuedouble <= INT_MAX))
		{
			badTrophy(index, "\"stat\" needs a \"statValue\" from 0 to 2147483647", "");
		}

		t->statValue = (int)statValue->valuedouble;
	}
	else if (cJSON_GetObjectItem(node, "statValue") != NULL)
	{
		LOG_WARN("'%s': trophy '%s' has a \"statValue\" but no \"stat\"; it is ignored", TROPHIES_FILE, t->id);
	}

	numTrophies++;
}

void loadTrophyData(void)
{
	cJSON *root, *node;
	char *text;
	int index;

	LOG_INFO("Loading %s", TROPHIES_FILE);

	text = readFile(TROPHIES_FILE);

	if (text == NULL)
	{
		fatalError("Can't read '%s'", TROPHIES_FILE);
	}

	root = cJSON_Parse(text);
	free(text);

	if (!cJSON_IsArray(root))
	{
		cJSON_Delete(root);
		fatalError("'%s' is not a JSON array of trophies", TROPHIES_FILE);
	}

	numTrophies = 0;
	index = 0;

	cJSON_ArrayForEach(node, root)
	{
		loadTrophy(node, index++);
	}

	cJSON_Delete(root);

	pages = ceilf(numTrophies * 0.25f);
}

int getNumTrophies(void)
{
	return numTrophies;
}

float getTrophyPages(void)
{
	return pages;
}

Trophy *findTrophy(const char *id)
{
	for (Trophy *t = game.trophyHead.next; t != NULL; t = t->next)
	{
		if (strcmp(t->id, id) == 0)
		{
			return t;
		}
	}

	return NULL;
}

Trophy *getTrophy(const char *id)
{
	Trophy *t = findTrophy(id);

	if (t == NULL)
	{
		fatalError("No such trophy '%s'", id);
	}

	return t;
}

// Earns the unearned trophies with the id; tells how many are left unearned.
static int awardPass(const char *id)
{
	int unearned = 0;

	for (Trophy *t = game.trophyHead.next; t != NULL; t = t->next)
	{
		if (t->awardDate == 0 && strcmp(t->id, id) == 0)
		{
			t->awardDate = time(NULL);
			// 0 means "no alert pending", so the alert time is never 0.
			t->notify = MAX(SDL_GetTicks(), (Uint32)1);
			// Two trophies earned in one frame are announced in the order earned.
			SDL_Delay(1);

			LOG_INFO("Awarding trophy '%s'", t->id);
		}

		if (t->awardDate == 0)
		{
			unearned++;
		}
	}

	return unearned;
}

void awardTrophy(const char *id)
{
	if (awardPass(id) == 1)
	{
		awardPass("PLATINUM");
	}
}

void checkStatTrophies(void)
{
	for (Trophy *t = game.trophyHead.next; t != NULL; t = t->next)
	{
		if (t->awardDate == 0 && t->statValue != 0 && t->stat >= 0 && t->stat < STAT_MAX && game.stats[t->stat] >= t->statValue)
		{
			awardTrophy(t->id);
		}
	}
}

// The one place the trophy list is freed: anything that keeps a pointer to a
// trophy (the alert being shown) must let go of it here.
void clearTrophies(void)
{
	Trophy *t;

	while (game.trophyHead.next != NULL)
	{
		t = game.trophyHead.next;
		game.trophyHead.next = t->next;
		free(t);
	}

	game.trophyTail = &game.trophyHead;
	numTrophies = 0;
	pages = 0;
}
