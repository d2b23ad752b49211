/*
 * Checks exits, which end the mission when the hero enters them, and info points, which show him a
 * text. Both react to contact with a hero who stands still, so the tests start or end a contact by
 * assigning the structure's x instead of walking him. An exit's opening depends on the objectives,
 * which are set up before it is placed and then changed while frames pass. An info point's text
 * goes to the hud together with a frame count that runs out once he is no longer touching it.
 */
#include "entities/structures/structure_test_support.h"

#include <cmath>

#include "entities/structures/exit.h"
#include "entities/structures/infoPoint.h"
#include "game/game.h"
#include "game/hud.h"
#include "system/locale.h"
#include "system/sprites.h"
#include "test_support.h"
#include "world/objectives.h"
#include "world/world.h"

// Out of the hero's reach, near enough to the view to be processed.
#define AWAY_X 1500

// ---------------------------------------------------------------- exits

class ExitTest : public StructureTest
{
  protected:
	// An exit whose doorway (64 pixels in) is where the hero stands at x 640.
	Structure *placeExit(float x, int active = 0)
	{
		Structure *e = make("Exit", x, FLOOR_Y - 128, 128, 128);

		// Set before start, which picks the open or closed picture from it.
		e->active = active;

		start(e);

		return e;
	}

	// The touchable strip begins at 600 + 64 = 664, which is 24 pixels to the right of the hero's
	// left edge at 640.
	static constexpr float DOORWAY_X = 640 - 40;
};

TEST_F(ExitTest, ItIsCreatedClosedWithItsDoorwayInTheMiddle)
{
	Structure *e = (Structure *)createEntity("Exit");

	EXPECT_EQ(e->type, ET_EXIT);
	EXPECT_EQ(e->flags, 0x292u);
	EXPECT_EQ(e->isStatic, 1);
	EXPECT_EQ(e->active, 0);
	EXPECT_EQ(e->spriteTime, -1);

	// The fraction shows the rounding: 100.7 + 64 = 164.7, cut to 164. The strip is 2 pixels wide
	// whatever the exit's width.
	e->x = 100.7f;
	e->y = 200;
	e->w = 128;
	e->h = 128;

	// getBounds works on the current self, so the exit has to take that place for the call and
	// hand it back afterwards.
	Entity *saved = swapSelf(e);
	SDL_Rect r = e->getBounds();
	restoreSelf(saved);

	EXPECT_EQ(r.x, 164);
	EXPECT_EQ(r.y, 200);
	EXPECT_EQ(r.w, 2);
	EXPECT_EQ(r.h, 128);
}

TEST_F(ExitTest, ItOpensOnceTheRequiredObjectivesAreMet)
{
	// opens serves twice below, as the expected active value and as the expected sprite frame.
	struct
	{
		const char *what;
		int required, current, target;
		int opens;
	} cases[] = {
		{"a met required objective", 1, 1, 1, 1},
		{"an unmet required objective", 1, 0, 1, 0},
		{"an unmet optional objective", 0, 0, 1, 1},
	};

	for (auto c : cases)
	{
		SCOPED_TRACE(c.what);

		// Clears the previous case's objectives, whose disk would otherwise count in this one.
		destroyObjectives();
		// This objective stays at 0 of 1 in each case and yet doesn't hold the exit shut; if it
		// did, no exit could open, since it is met by leaving.
		addObjective("EXIT", 1, 1);
		addObjective("Data Disk", 1, c.target, c.required)->currentValue = c.current;

		Structure *e = placeExit(AWAY_X);

		steps(60);
		EXPECT_EQ(e->active, c.opens);
		EXPECT_EQ(e->spriteFrame, c.opens);

		e->alive = ALIVE_DEAD;
	}
}

TEST_F(ExitTest, AClosedExitSaysSoOncePerContact)
{
	addObjective("EXIT", 1, 1);
	addObjective("Data Disk", 1, 1);

	Structure *e = placeExit(DOORWAY_X);

	steps(10);
	EXPECT_EQ(message(), "Can't exit yet - required objectives not met");
	EXPECT_EQ(world.state, WS_PLAYING);

	clearMessage();
	steps(10);
	EXPECT_EQ(message(), "") << "once per contact";

	// Three frames with the exit elsewhere end the contact, so its return counts as a new one.
	e->x = AWAY_X;
	steps(3);
	e->x = DOORWAY_X;
	steps(2);
	EXPECT_EQ(message(), "Can't exit yet - required objectives not met");
}

TEST_F(ExitTest, WalkingIntoTheOpenExitEndsTheMission)
{
	Objective *exit = addObjective("EXIT", 1, 1);

	// Zeroed first, so the 90 found later must come from the exit.
	world.missionCompleteTimer = 0;

	Structure *e = placeExit(DOORWAY_X, 1);

	EXPECT_EQ(e->spriteFrame, 1) << "a loaded open exit is open at once";

	steps(2);
	EXPECT_EQ(exit->currentValue, 1);
	EXPECT_EQ(world.state, WS_COMPLETE);
	EXPECT_EQ(world.missionCompleteTimer, 90);
	EXPECT_EQ(hero->flags & (EF_GONE | EF_IMMUNE), EF_GONE | EF_IMMUNE);

	steps(5);
	EXPECT_EQ(exit->currentValue, 1) << "counted once";
}

TEST_F(ExitTest, OpenItStaysOpenAndOnAReturnVisitItDoesNothing)
{
	Objective *disk = addObjective("Data Disk", 1, 1);
	Objective *exit = addObjective("EXIT", 1, 1);

	// Met before the exit is placed, so it opens within the first two frames.
	disk->currentValue = 1;

	Structure *e = placeExit(AWAY_X);

	steps(2);
	ASSERT_EQ(e->active, 1);

	// The requirement is unmet again, and 120 frames would be ample for another check to shut the
	// exit.
	disk->currentValue = 0;
	steps(120);
	EXPECT_EQ(e->active, 1) << "no more checks";

	// On a return visit even an open exit with the hero in its doorway must not end the mission,
	// count the objective or show a message.
	world.isReturnVisit = 1;
	e->x = DOORWAY_X;
	steps(10);
	EXPECT_EQ(world.state, WS_PLAYING);
	EXPECT_EQ(exit->currentValue, 0);
	EXPECT_FALSE(hero->flags & EF_GONE);
	EXPECT_EQ(message(), "");
}

TEST_F(ExitTest, TheHeroInTheDoorwayAsItOpensGoesOutThrough)
{
	Objective *disk = addObjective("Data Disk", 1, 1);
	Objective *exit = addObjective("EXIT", 1, 1);

	Structure *e = placeExit(DOORWAY_X);

	// By now the closed exit has been touching him for many frames. The contact that had only
	// warned him must let him out once the exit opens, without his stepping away first.
	steps(30);
	ASSERT_EQ(e->active, 0);

	// He finishes the last objective standing in the doorway.
	disk->currentValue = 1;
	steps(40);
	EXPECT_EQ(e->active, 1);
	EXPECT_EQ(world.state, WS_COMPLETE);
	EXPECT_EQ(exit->currentValue, 1);
}

TEST_F(ExitTest, ItsStateGoesWithTheWorldFile)
{
	Structure *e = make("Exit", AWAY_X, FLOOR_Y - 128, 128, 128);

	load(e, R"({"active": 1})");
	start(e);
	EXPECT_EQ(e->spriteFrame, 1);

	cJSON *saved = save(e);
	char *text = cJSON_PrintUnformatted(saved);
	EXPECT_STREQ(text, R"({"type":"Exit","active":1})");
	free(text);
	cJSON_Delete(saved);
}

// ---------------------------------------------------------------- info points

class InfoPointTest : public StructureTest
{
  protected:
	Structure *placePoint(float x, float y, const char *text)
	{
		Structure *p = make("InfoPoint", x, y, 32, 32);

		copyText(p->message, text, sizeof(p->message));

		start(p);

		return p;
	}
};

TEST_F(InfoPointTest, ItIsCreatedFloating)
{
	Structure *p = (Structure *)createEntity("InfoPoint");

	EXPECT_EQ(p->type, ET_INFO_POINT);
	EXPECT_EQ(p->flags, 0x292u);
	EXPECT_EQ(p->isStatic, 0);
	EXPECT_EQ(p->isSolid, 0);
	EXPECT_EQ(p->sprite[0], getSprite("InfoPoint"));
}

TEST_F(InfoPointTest, ItBobsAboutFourPixelsUpAndBack)
{
	Structure *p = placePoint(AWAY_X, 1000, "Test hint");
	float top = p->y;

	for (int i = 0; i < 126; i++)
	{
		// y grows downward, so the smallest y seen is the highest point of the bob.
		step();
		top = fminf(top, p->y);
	}

	EXPECT_NEAR(top, 1000 - 4, 0.1);
	EXPECT_NEAR(p->y, 1000, 0.1) << "back after a cycle";
}

TEST_F(InfoPointTest, TheHeroStandingInItReadsItsText)
{
	// The 32 pixel square lies within the space where the hero stands at x 640, so contact begins
	// at once.
	Structure *p = placePoint(645, HERO_STAND_Y + 10, "Test hint");

	steps(3);
	EXPECT_STREQ(hud.infoText, "Test hint");
	EXPECT_EQ(hud.infoFrames, HUD_INFO_FRAMES);

	// It stays a quarter of a second after he has gone.
	p->x = AWAY_X;
	// Still counting after 14 frames without contact and finished after 16, which brackets the
	// quarter of a second.
	steps(14);
	EXPECT_GT(hud.infoFrames, 0);
	steps(2);
	EXPECT_EQ(hud.infoFrames, 0);
}

TEST_F(InfoPointTest, ItsTextIsTranslatedAsItLoads)
{
	// The catalogue has to be in place before the language is initialised, as that is when it is
	// read.
	ASSERT_TRUE(writeTestFile("locale/de/LC_MESSAGES/" GAME_NAME ".mo", readTestFile(std::string(MO_FIXTURE_DIR) + "/de-little.mo")));
	initLanguage(GAME_NAME, "de");

	Structure *p = make("InfoPoint", AWAY_X, 1000, 32, 32);

	load(p, R"({"message": "Trophies"})");
	// Switched back before the checks: the German text that remains was stored in the point by
	// load, and it is also what save writes.
	initLanguage(GAME_NAME, "none");

	EXPECT_STREQ(p->message, "Trophäen");

	cJSON *saved = save(p);
	char *text = cJSON_PrintUnformatted(saved);
	EXPECT_STREQ(text, R"({"type":"InfoPoint","message":"Trophäen"})");
	free(text);
	cJSON_Delete(saved);
}

TEST_F(InfoPointTest, FreePlayHasNone)
{
	// Has to be set before the point is placed, because start itself marks it dead and no frame is
	// run.
	game.isComplete = 1;

	Structure *p = placePoint(AWAY_X, 1000, "Test hint");

	EXPECT_EQ(p->alive, ALIVE_DEAD);

	// The game state is global, so it is put back for the tests that follow.
	game.isComplete = 0;
}
