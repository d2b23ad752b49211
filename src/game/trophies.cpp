/*
 * Carries trophies from their definition file to the screen: JSON entries are checked and appended
 * to the list in game, earned directly or through statistics, then announced and shown in pages.
 * Earning only stamps a date and a notify time; doTrophyAlerts later picks the earliest notify
 * time and slides that box in, so awards may come at any point of a frame. Alert and page share
 * the static screen record, whose pictures initTrophies fetches. Loading appends through
 * game.trophyTail, which clearTrophies points back at the list head.
 */
#include "common.h"

#include "game/game.h"
#include "game/trophies.h"
#include "system/atlas.h"
#include "system/draw.h"
#include "system/files.h"
#include "system/input.h"
#include "system/locale.h"
#include "system/sound.h"
#include "system/text.h"
#include "system/textures.h"
#include "system/util.h"
#include "system/widgets.h"

// Positions in app.strings, so they must agree with the order in which the interface strings are
// stored.
#define STR_TROPHIES 7
#define STR_PAGE 8
#define STR_HIDDEN 9

#define ALERT_SLIDE_STEP 24
#define ALERT_MIN_WIDTH 400

static int numTrophies;
// A whole number kept as a float; 0 while no trophies are loaded.
static float pages;

// The trophy page and the alert.
static struct
{
	Texture *atlasTexture;
	AtlasImage *unearnedImage;
	AtlasImage *tierImages[TROPHY_PLATINUM + 1];
	AtlasImage *sparkleImage;
	AtlasImage *alertSphereImage;
	AtlasImage *leftArrowImage;
	AtlasImage *rightArrowImage;
	int alertX, alertY, alertW, alertH;
	float sparkleAngle;
	int page;
	int alertTimer;
	Trophy *alertTrophy;
} screen;

// Refills the timer as well as dropping the pointer, because startAlert relies on finding it full.
static void forgetAlert(void)
{
	screen.alertTrophy = NULL;
	screen.alertTimer = TROPHY_ALERT_FRAMES;
}

// Entries are counted from 1 in the message. Both texts are printed through %s, so a percent sign
// in an id from the file appears as it stands.
[[noreturn]] static void badTrophy(int index, const char *format, const char *detail)
{
	fatalError("'%s', trophy %d: %s%s", TROPHIES_FILE, index + 1, format, detail);
}

// The text returned belongs to the JSON tree and lasts only until loadTrophyData deletes it, so
// loadTrophy copies what it keeps. A missing member gives NULL, which cJSON_IsString rejects like
// a wrong type.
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

	// 31 characters and the terminator fill the 32 bytes of t->id; a longer id would not fit
	// whole.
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
	// 0 is a valid statistic number, so "no statistic" has to be -1.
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

		// The range is tested on the double before the cast, as 3000000000 would not fit an int.
		// The negated form also turns away a NaN, which fails both comparisons. A fraction is cut:
		// 2.5 becomes 2.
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

// The list must be empty beforehand: trophies left from an earlier load of the same file would be
// reported as ids used twice.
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
	// cJSON keeps its own copies of the strings, so the text can go before the tree is used.
	free(text);

	// A parse failure gives NULL, which fails this test too, and cJSON_Delete accepts NULL.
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

	// Rounds up to count a part-filled page: 9 trophies give 2.25, so 3 pages. The factor has to
	// match TROPHIES_PER_PAGE.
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

// trophyHead is only an anchor, so the walk starts at its next. loadTrophy takes NULL to mean that
// an id is still free.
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
		// A trophy already earned keeps its first date and is not announced again.
		if (t->awardDate == 0 && strcmp(t->id, id) == 0)
		{
			t->awardDate = time(NULL);
			// 0 means "no alert pending", so the alert time is never 0.
			t->notify = MAX(SDL_GetTicks(), (Uint32)1);
			// Two trophies earned in one frame are announced in the order earned.
			SDL_Delay(1);

			LOG_INFO("Awarding trophy '%s'", t->id);
		}

		// Tested after the award, so the trophy just earned is not counted.
		if (t->awardDate == 0)
		{
			unearned++;
		}
	}

	return unearned;
}

void awardTrophy(const char *id)
{
	// With A, B and PLATINUM, and A already earned, earning B leaves 1 and the second pass earns
	// PLATINUM. If the one left has another id, that pass changes nothing.
	if (awardPass(id) == 1)
	{
		awardPass("PLATINUM");
	}
}

void checkStatTrophies(void)
{
	for (Trophy *t = game.trophyHead.next; t != NULL; t = t->next)
	{
		// A statValue of 0 is passed over, or a statistic still at 0 would earn it at once. The
		// bounds on stat keep the -1 of trophies without a statistic from indexing game.stats.
		if (t->awardDate == 0 && t->statValue != 0 && t->stat >= 0 && t->stat < STAT_MAX && game.stats[t->stat] >= t->statValue)
		{
			// This may earn PLATINUM too, but an award changes no links, so the walk can go on.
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

	// The next load appends through the tail, so it must not stay on a freed node.
	game.trophyTail = &game.trophyHead;
	numTrophies = 0;
	// The alert pointed into the list just freed.
	forgetAlert();
	pages = 0;
}

// The pictures come from the atlas index, so initAtlas has to run first. Notify times are left
// alone: a trophy still waiting is announced afterwards.
void initTrophies(void)
{
	// The tier number picks the file; the leading NULL fills index 0, as tiers start at 1.
	static const char *const tierFiles[] = {NULL, "gfx/trophies/bronze.png", "gfx/trophies/silver.png", "gfx/trophies/gold.png", "gfx/trophies/platinum.png"};

	screen.atlasTexture = getTexture(ATLAS_TEXTURE);
	screen.unearnedImage = getAtlasImage("gfx/trophies/unearned.png");

	for (int i = TROPHY_BRONZE; i <= TROPHY_PLATINUM; i++)
	{
		screen.tierImages[i] = getAtlasImage(tierFiles[i]);
	}

	screen.sparkleImage = getAtlasImage("gfx/trophies/sparkle.png");
	screen.alertSphereImage = getAtlasImage("gfx/trophies/alertSphere.png");
	screen.leftArrowImage = getAtlasImage("gfx/ui/left.png");
	screen.rightArrowImage = getAtlasImage("gfx/ui/right.png");

	screen.alertX = 0;
	screen.alertY = 10;
	screen.alertW = 0;
	screen.alertH = 90;
	screen.sparkleAngle = 0;
	screen.page = 0;

	forgetAlert();
}

Trophy *getAlertTrophy(void)
{
	return screen.alertTrophy;
}

int getTrophyAlertX(void)
{
	return screen.alertX;
}

int getTrophyAlertTimer(void)
{
	return screen.alertTimer;
}

// An interface string, or nothing before the strings are read.
static const char *interfaceString(int i)
{
	return app.strings[i] != NULL ? app.strings[i] : "";
}

static SDL_Texture *atlas(void)
{
	return screen.atlasTexture != NULL ? screen.atlasTexture->texture : NULL;
}

// NULL for a value outside the tiers; getAtlasRect passes it on and the blit functions then draw
// nothing.
static AtlasImage *tierImage(int value)
{
	return value >= TROPHY_BRONZE && value <= TROPHY_PLATINUM ? screen.tierImages[value] : NULL;
}

// Alerts wait while the player has asked for none in missions (or none at all).
static int alertsShown(void)
{
	// 1 allows alerts everywhere, 2 only outside missions, 0 nowhere.
	return app.config.trophyAlert == 1 || (app.config.trophyAlert == 2 && !app.isInMission);
}

// The list is in file order, not in the order earned, so it is searched for the smallest nonzero
// notify time.
static Trophy *nextTrophyToAnnounce(void)
{
	Trophy *next = NULL;

	for (Trophy *t = game.trophyHead.next; t != NULL; t = t->next)
	{
		if (t->notify != 0 && (next == NULL || t->notify < next->notify))
		{
			next = t;
		}
	}

	return next;
}

static void startAlert(Trophy *t)
{
	int w, h, titleW, descriptionW;

	screen.alertTrophy = t;

	playSound(SND_NOTIFICATION, -1);

	// Sizes 30 and 20 must match those drawTrophyAlert prints with, or the box would not fit its
	// text.
	calcTextDimensions(t->title, 30, &titleW, &h);
	calcTextDimensions(t->description, 20, &descriptionW, &h);

	w = MAX(MAX(titleW, descriptionW), ALERT_MIN_WIDTH);

	// The extra 125 holds the left margin of 15 and the picture at the right. The box starts just
	// outside the left edge: a text width of 400 gives a box of 525 at x -525.
	screen.alertW = w + 125;
	screen.alertX = -screen.alertW;
}

void doTrophyAlerts(void)
{
	// Leaving here freezes a half-shown alert together with its timer, so it resumes once alerts
	// are allowed again.
	if (!alertsShown())
	{
		return;
	}

	if (screen.alertTrophy != NULL)
	{
		// Capping at -25 before adding 24 ends the slide at -1: from -525 the box moves through
		// -501 down to -21, then rests at -1.
		screen.alertX = MIN(screen.alertX, -ALERT_SLIDE_STEP - 1) + ALERT_SLIDE_STEP;

		// The countdown begins while the box is still sliding; from -525 that is the 16th step, at
		// x -141.
		if (screen.alertX >= -149)
		{
			screen.alertTimer--;
		}

		if (screen.alertTimer <= 0)
		{
			// Must come before the pointer is dropped, or the search below would pick the same
			// trophy again.
			screen.alertTrophy->notify = 0;
			forgetAlert();
		}
	}

	// Tested afresh rather than in an else, so the next trophy starts in the call that ended the
	// last one.
	if (screen.alertTrophy == NULL)
	{
		Trophy *t = nextTrophyToAnnounce();

		if (t != NULL)
		{
			startAlert(t);
		}
	}

	screen.sparkleAngle = mod(screen.sparkleAngle + 0.25f, 360);
}

// The colour belongs to the shared atlas texture and tints whatever is drawn from it until
// resetAtlasColour runs. A value outside the tiers leaves the colour as it was.
static void setSparkleColour(int value)
{
	SDL_Texture *texture = atlas();

	if (texture == NULL)
	{
		return;
	}

	switch (value)
	{
		case TROPHY_BRONZE:
			SDL_SetTextureColorMod(texture, 255, 128, 0);
			break;

		case TROPHY_SILVER:
			SDL_SetTextureColorMod(texture, 192, 192, 192);
			break;

		case TROPHY_GOLD:
			SDL_SetTextureColorMod(texture, 255, 255, 0);
			break;

		case TROPHY_PLATINUM:
			SDL_SetTextureColorMod(texture, 0, 128, 255);
			break;

		default:
			break;
	}
}

static void resetAtlasColour(void)
{
	if (atlas() != NULL)
	{
		SDL_SetTextureColorMod(atlas(), 255, 255, 255);
	}
}

static void drawSparkle(int x, int y)
{
	blitRectRotated(atlas(), x, y, getAtlasRect(screen.sparkleImage), screen.sparkleAngle);
	blitRectRotated(atlas(), x, y, getAtlasRect(screen.sparkleImage), -screen.sparkleAngle);
}

void drawTrophyAlert(void)
{
	Trophy *t = screen.alertTrophy;
	int x = screen.alertX, y = screen.alertY, w = screen.alertW, h = screen.alertH;

	if (t == NULL || !alertsShown())
	{
		return;
	}

	drawRect(x, y, w, h, 0, 0, 0, 255);
	drawOutlineRect(x, y, w, h, 255, 255, 255, 255);

	drawPlainText(x + 15, y + 5, 30, TEXT_ALIGN_LEFT, colors.white, t->title);
	drawPlainText(x + 15, y + 45, 20, TEXT_ALIGN_LEFT, colors.white, t->description);

	setSparkleColour(t->value);

	blitRect(atlas(), x + w - 48, y + 44, getAtlasRect(screen.alertSphereImage), 1);
	drawSparkle(x + w - 48, y + 44);

	// Placed 24 pixels up and left of the sphere's centre, so the 48 pixel picture is centred on
	// it.
	blitRectScaled(atlas(), x + w - 72, y + 20, 48, 48, getAtlasRect(tierImage(t->value)), 0);

	resetAtlasColour();
}

int getTrophyPage(void)
{
	return screen.page;
}

void setTrophyPage(int page)
{
	// No trophies at all still leaves one (empty) page.
	screen.page = (int)limit((float)page, 0, MAX(pages - 1, 0.0f));
}

static void turnPage(int control, SDL_Scancode key, int dir)
{
	if (isControl(control) || app.keyboard[key])
	{
		playSound(SND_MENU_CLICK, 0);

		setTrophyPage(screen.page + dir);

		// Both inputs are used up, so one press turns one page instead of one per frame.
		app.keyboard[key] = 0;
		clearControl(control);
	}
}

void doTrophies(void)
{
	turnPage(CONTROL_LEFT, SDL_SCANCODE_LEFT, -1);
	turnPage(CONTROL_RIGHT, SDL_SCANCODE_RIGHT, 1);

	doWidgets();
}

static void drawTrophy(Trophy *t, int y)
{
	if (t->awardDate != 0)
	{
		setSparkleColour(t->value);
		drawSparkle(387, y + 32);
		blitRectScaled(atlas(), 355, y, 64, 64, getAtlasRect(tierImage(t->value)), 0);
		resetAtlasColour();

		// The date is formatted on the first draw and kept; code that changes awardDate must also
		// empty this text.
		if (t->awardDateText[0] == '\0')
		{
			copyText(t->awardDateText, timeToDate(t->awardDate), sizeof(t->awardDateText));
		}

		drawPlainText(440, y - 10, 20, TEXT_ALIGN_LEFT, colors.yellow, t->title);
		drawPlainText(440, y + 20, 18, TEXT_ALIGN_LEFT, colors.white, t->description);
		drawPlainText(440, y + 48, 18, TEXT_ALIGN_LEFT, colors.white, t->awardDateText);
	}
	else if (!t->hidden)
	{
		blitRectScaled(atlas(), 355, y, 64, 64, getAtlasRect(screen.unearnedImage), 0);
		drawPlainText(440, y - 10, 20, TEXT_ALIGN_LEFT, colors.lightGrey, t->title);
		drawPlainText(440, y + 20, 18, TEXT_ALIGN_LEFT, colors.darkGrey, t->description);
		drawPlainText(440, y + 48, 18, TEXT_ALIGN_LEFT, colors.darkGrey, "-");
	}
	else
	{
		blitRectScaled(atlas(), 355, y, 64, 64, getAtlasRect(screen.unearnedImage), 0);
		drawPlainText(440, y + 20, 20, TEXT_ALIGN_LEFT, colors.darkGrey, interfaceString(STR_HIDDEN));
	}
}

void drawTrophies(void)
{
	int first, index, y;

	// The dimming covers the whole window in the target in use; the panel then goes to the UI
	// buffer, which is 1280 by 720 whatever the window size.
	drawRect(0, 0, app.config.winWidth, app.config.winHeight, 0, 0, 0, 128);

	SDL_SetRenderTarget(app.renderer, app.uiBuffer);

	drawRect(340, 50, 600, 650, 0, 0, 0, 192);
	drawOutlineRect(340, 50, 600, 650, 200, 200, 200, 255);

	drawPlainText(640, 60, 28, TEXT_ALIGN_CENTER, colors.white, interfaceString(STR_TROPHIES));
	// The string serves as drawText's format, so it is tested here instead of going through
	// interfaceString.
	if (app.strings[STR_PAGE] != NULL)
	{
		drawText(640, 100, 16, TEXT_ALIGN_CENTER, colors.lightGrey, app.strings[STR_PAGE], screen.page + 1, (int)pages);
	}

	if (screen.page > 0)
	{
		blitRect(atlas(), 540, 110, getAtlasRect(screen.leftArrowImage), 1);
	}

	// With no trophies this compares 0 with -1, so no arrow shows.
	if (screen.page < pages - 1)
	{
		blitRect(atlas(), 740, 110, getAtlasRect(screen.rightArrowImage), 1);
	}

	first = screen.page * TROPHIES_PER_PAGE;
	index = 0;
	y = 160;

	// Earlier pages are counted through without drawing. Page 1 covers indexes 4 to 7, at y 160,
	// 280, 400 and 520.
	for (Trophy *t = game.trophyHead.next; t != NULL && index < first + TROPHIES_PER_PAGE; t = t->next, index++)
	{
		if (index >= first)
		{
			drawTrophy(t, y);
			y += 120;
		}
	}

	resetAtlasColour();

	drawWidgets();

	SDL_SetRenderTarget(app.renderer, app.backBuffer);
}
