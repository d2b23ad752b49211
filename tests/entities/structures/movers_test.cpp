/*
 * Tests the structures that move or move others: lifts, push blocks and teleporters, and then how
 * positions are turned round in a mirrored world. The fixtures fill in names and targets first and
 * start the structure last, because starting takes the home position from where it stands.
 * Movement is checked by counting frames, as a lift covers a fixed number of pixels in each, while
 * blocks and pads are tried with a walking or standing hero. Switches go through activateEntities
 * by name, or directly through activate. Sound and particle counts are compared before and after
 * an event.
 */
#include "entities/structures/structure_test_support.h"

#include <set>

#include "entities/items/item.h"
#include "entities/structures/lift.h"
#include "entities/structures/pushBlock.h"
#include "entities/structures/teleporter.h"
#include "game/game.h"
#include "system/sound.h"
#include "system/sound_support.h"
#include "system/sprites.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/world.h"

// ---------------------------------------------------------------- lifts

class LiftTest : public StructureTest
{
  protected:
	Structure *placeLift(float x, float y, int tx, int ty, const char *name = "lift")
	{
		Structure *l = make("Lift", x, y, 128, 16);

		copyText(l->name, name, sizeof(l->name));
		l->tx = tx;
		l->ty = ty;

		// Takes the present position as the start of the trip, so x, y, tx and ty have to be set
		// by now.
		start(l);

		return l;
	}
};

TEST_F(LiftTest, TheLiftIsCreatedRunningTowardItsFinish)
{
	Structure *l = (Structure *)createEntity("Lift");

	EXPECT_EQ(l->type, ET_LIFT);
	EXPECT_EQ(l->flags, 0x60192u);
	EXPECT_EQ(l->state, LIFT_GOTO_FINISH);
	EXPECT_EQ(l->speed, 2);
	// Seconds, not frames: the pause in the shuttle test is 120 frames long.
	EXPECT_EQ(l->waitTime, 2);
	// -1 marks a start that hasn't been taken from the position yet.
	EXPECT_EQ(l->startX, -1);
	EXPECT_EQ(l->startY, -1);
	EXPECT_EQ(l->active, 1);
	EXPECT_EQ(l->isSolid, 0);
	EXPECT_EQ(l->isStatic, 0);
	EXPECT_EQ(l->sprite[0], getSprite("Lift"));
	EXPECT_EQ(l->action, liftMove);
}

TEST_F(LiftTest, ItShuttlesBetweenStartAndFinishWithAPauseAtEachEnd)
{
	// Far from the hero: lifts are always processed.
	Structure *l = placeLift(5000, 100, 5000, 300);

	EXPECT_EQ(l->startX, 5000);
	EXPECT_EQ(l->startY, 100);

	// 200 pixels at 2 a frame take exactly 100 frames. The lift is on its finish by then but
	// notices it a frame later, so the direction is still the old one.
	steps(100);
	EXPECT_FLOAT_EQ(l->y, 300) << "2 pixels a frame for 100 frames";
	EXPECT_EQ(l->state, LIFT_GOTO_FINISH);

	step();
	EXPECT_FLOAT_EQ(l->y, 300);
	EXPECT_EQ(l->state, LIFT_GOTO_START) << "placed on its finish in the next frame";
	EXPECT_EQ(l->thinkTime, 120);

	// One frame short of the 120 frame pause, so it must not have moved; the next frame takes the
	// first 2 pixels.
	steps(119);
	EXPECT_FLOAT_EQ(l->y, 300) << "waiting two seconds";

	step();
	EXPECT_FLOAT_EQ(l->y, 298) << "and back the same way";

	// From 298, another 99 frames of 2 pixels lead to 100. As at the finish, the direction turns
	// one frame after that.
	steps(99);
	EXPECT_FLOAT_EQ(l->y, 100);
	step();
	EXPECT_EQ(l->state, LIFT_GOTO_FINISH);
}

TEST_F(LiftTest, ALiftWhoseEndsMeetSwitchesDirectionWithoutMoving)
{
	Structure *l = placeLift(5000, 100, 5000, 100);

	// With no distance to cover it has arrived in the first frame. It then waits its 120 frames
	// before it turns round again, rather than flipping every frame.
	step();
	EXPECT_EQ(l->state, LIFT_GOTO_START);
	steps(120);
	EXPECT_EQ(l->state, LIFT_GOTO_FINISH);
	EXPECT_FLOAT_EQ(l->x, 5000);
	EXPECT_FLOAT_EQ(l->y, 100);
}

TEST_F(LiftTest, SwitchedOffItStopsWhereItIsAndSwitchedOnItGoesOn)
{
	Structure *l = placeLift(5000, 100, 5000, 300, "platform");

	// 20 frames of 2 pixels take it from 100 to 140.
	steps(20);
	EXPECT_FLOAT_EQ(l->y, 140);

	activateEntities("platform", 0);
	steps(30);
	EXPECT_FLOAT_EQ(l->y, 140);
	EXPECT_EQ(l->active, 0);
	EXPECT_EQ(message(), "");

	activateEntities("platform", 1);
	EXPECT_EQ(message(), "Platform activated ...") << "it is off screen";
	// The trip resumes from 140 and not from the start: 10 more frames give 160.
	steps(10);
	EXPECT_FLOAT_EQ(l->y, 160);
	EXPECT_EQ(l->state, LIFT_GOTO_FINISH);
}

TEST_F(LiftTest, ItCarriesTheHeroStandingOnIt)
{
	Structure *l = placeLift(600, FLOOR_Y - 200, 600, FLOOR_Y - 400);

	// His feet are level with the lift's top; a few frames let him settle on it before anything is
	// measured.
	placeHero(640, FLOOR_Y - 200 - HERO_H);
	steps(5);

	// After 55 frames the lift has risen 110 of its 200 pixels, so it is still under way when
	// checked.
	steps(50);
	EXPECT_LT(l->y, FLOOR_Y - 280);
	EXPECT_NEAR(hero->y + HERO_H, l->y, 2) << "he stays on top of it";
	EXPECT_EQ(hero->riding, l);

	// Sideways too.
	Structure *side = placeLift(3000, FLOOR_Y - 200, 3400, FLOOR_Y - 200);
	placeHero(3040, FLOOR_Y - 200 - HERO_H);
	steps(5);
	// Measured once he rides, so that his landing doesn't count. 55 frames carry the lift to 3110,
	// past the 3100 checked for.
	float gap = hero->x - side->x;
	steps(50);
	EXPECT_GT(side->x, 3100);
	EXPECT_NEAR(hero->x - side->x, gap, 2);
}

TEST_F(LiftTest, LoadAndSaveKeepTheTripAndItsDirection)
{
	Structure *l = make("Lift", 50, 60, 128, 16);

	// startY 10 differs from the y of 60, which shows that a given start isn't overwritten when
	// the lift is started.
	load(l, R"({"active": 0, "tx": 50, "ty": 600, "speed": 3, "state": "LIFT_GOTO_START", "startX": 50, "startY": 10, "waitTime": 5})");
	start(l);

	EXPECT_EQ(l->active, 0);
	EXPECT_EQ(l->speed, 3);
	EXPECT_EQ(l->state, LIFT_GOTO_START);
	EXPECT_EQ(l->startY, 10) << "a given start is kept";
	EXPECT_EQ(l->waitTime, 5);

	cJSON *root = save(l);
	char *text = cJSON_PrintUnformatted(root);

	EXPECT_STREQ(text, R"({"type":"Lift","active":0,"tx":50,"ty":600,"speed":3,"state":"LIFT_GOTO_START","startX":50,"startY":10,"waitTime":5})");

	free(text);
	cJSON_Delete(root);

	// The lift is made inside the statement, so it exists just in the child process that is
	// expected to exit.
	EXPECT_EXIT(load(make("Lift", 0, 0, 8, 8), R"({"active": 1, "tx": 0, "ty": 0, "speed": 2, "state": "UP", "startX": -1, "startY": -1, "waitTime": 2})"),
				testing::ExitedWithCode(1), "'UP' is not a LIFT_ name");
	EXPECT_EXIT(load(make("Lift", 0, 0, 8, 8), R"({"active": 1, "tx": 0, "ty": 0, "speed": 2, "state": "LIFT_GOTO_START", "startX": -1, "startY": -1})"),
				testing::ExitedWithCode(1), "\"waitTime\" is missing");
}

// ---------------------------------------------------------------- push blocks

class PushBlockTest : public StructureTest
{
  protected:
	Structure *placeBlock(float x, float y)
	{
		Structure *b = make("PushBlock", x, y, 64, 64);

		// The name that activateEntities looks for when a test resets the block.
		copyText(b->name, "block", sizeof(b->name));
		start(b);

		return b;
	}
};

TEST_F(PushBlockTest, TheBlockIsSolidFallsAndTakesARandomCrate)
{
	std::set<std::string> crates;

	for (int i = 0; i < 60; i++)
	{
		Structure *b = make("PushBlock", 100, 100, 64, 64);

		// The values from creation are checked once, before load and start replace them.
		if (i == 0)
		{
			EXPECT_EQ(b->type, ET_PUSHBLOCK);
			EXPECT_EQ(b->flags, 0x20100u);
			EXPECT_EQ(b->isSolid, 1);
			EXPECT_EQ(b->isStatic, 0);
			EXPECT_STREQ(b->spriteName, "Crate1");
		}

		load(b, R"({"spriteName": "Crate4", "startX": -1, "startY": -1})");
		start(b);

		// The set drops repeats. With four equally likely crates, the chance that 60 draws miss
		// one is about 4 * 0.75^60, roughly one in ten million.
		crates.insert(b->spriteName);
		EXPECT_EQ(b->sprite[0], getSprite(b->spriteName));
		EXPECT_EQ(b->sprite[2], b->sprite[0]);
		b->alive = ALIVE_DEAD;
	}

	EXPECT_EQ(crates, (std::set<std::string>{"Crate1", "Crate2", "Crate3", "Crate4"})) << "chosen again whatever the file says";
}

TEST_F(PushBlockTest, TheHeroPushesItUntilAWallStopsIt)
{
	// A wall two tiles high at column 14.
	fillTiles(14, HERO_FLOOR_ROW - 2, 1, 2, 10);

	// Placed to the right of the hero and left of the wall, so that holding right brings him to
	// the block and then the block to the wall.
	Structure *b = placeBlock(700, FLOOR_Y - 64);

	hold(CONTROL_RIGHT);
	steps(20);
	EXPECT_GT(b->x, 700) << "he shoves it along";
	// One pixel of overlap is allowed, since the push works by contact.
	EXPECT_LE(hero->x + HERO_W, b->x + 1);

	// Long enough for the block to reach the wall and for him to go on pushing, so a block driven
	// into the tiles would show up here.
	steps(300);
	hold(CONTROL_RIGHT, false);

	EXPECT_FLOAT_EQ(b->x + 64, 14 * TILE_SIZE) << "it stops at the wall";
	EXPECT_FLOAT_EQ(b->y, FLOOR_Y - 64);
	EXPECT_LE(hero->x + HERO_W, b->x + 1) << "and stops him";
}

TEST_F(PushBlockTest, SwitchedOnItJumpsBackToItsStart)
{
	Structure *b = placeBlock(700, FLOOR_Y - 64);

	EXPECT_EQ(b->startX, 700);
	EXPECT_EQ(b->startY, FLOOR_Y - 64);

	// Moved away and given a speed by hand, so the reset has both to undo.
	b->x = 900;
	b->dx = 3;

	activateEntities("block", 0);
	EXPECT_FLOAT_EQ(b->x, 900) << "switching off leaves it";

	// Read just before the switch, so that stars left from earlier aren't counted as new.
	int particles = particleCount();
	SoundLog sounds;

	activateEntities("block", 1);
	ASSERT_EQ(sounds.sounds().size(), 1u);
	EXPECT_EQ(sounds.sounds()[0].index, SND_TELEPORT);
	// The mask maps the id to a channel from 0 to 63; an id of 70, for example, gives 6.
	EXPECT_EQ(sounds.sounds()[0].channel, b->uniqueId & 63);
	EXPECT_EQ(sounds.sounds()[0].x, 700) << "heard where it arrives";
	EXPECT_FLOAT_EQ(b->x, 700);
	EXPECT_FLOAT_EQ(b->y, FLOOR_Y - 64);
	EXPECT_FLOAT_EQ(b->dx, 0);
	EXPECT_GT(particleCount(), particles) << "teleport stars";

	cJSON *root = save(b);
	char *text = cJSON_PrintUnformatted(root);

	// The crate was drawn at random when the block started, so the expected text has to be built
	// from the block itself.
	EXPECT_EQ(std::string(text), std::string(R"({"type":"PushBlock","spriteName":")") + b->spriteName + R"(","startX":700,"startY":)" + std::to_string(FLOOR_Y - 64) + "}");

	free(text);
	cJSON_Delete(root);
}

// ---------------------------------------------------------------- teleporters

class TeleporterTest : public StructureTest
{
  protected:
	// A pad on the floor under the hero, sending to x 3000.
	Structure *placePad(int active)
	{
		// The part that reacts runs from 616 to 680, so it takes in the hero's left edge at 640
		// and he touches it without moving.
		Structure *t = make("Teleporter", 600, FLOOR_Y - 16, 128, 16);

		copyText(t->name, "pad", sizeof(t->name));
		t->active = active;
		t->tx = 3000;
		// The destination is the top left corner of his box, so this sets his feet on the floor.
		t->ty = FLOOR_Y - HERO_H;

		start(t);

		return t;
	}
};

TEST_F(TeleporterTest, TheTeleporterIsAStaticPadOnTheFrontLayer)
{
	Structure *t = (Structure *)createEntity("Teleporter");

	EXPECT_EQ(t->type, ET_TELEPORTER);
	EXPECT_EQ(t->flags, 0x40282u);
	EXPECT_EQ(t->layer, 1);
	EXPECT_EQ(t->isStatic, 1);
	EXPECT_EQ(t->isSolid, 0);
	EXPECT_EQ(t->active, 1);

	t->x = 100;
	t->y = 200;
	t->h = 16;

	// The pad reacts in a smaller area than it covers: 16 pixels in from the left, 64 wide, and 4
	// higher than its top, so 100, 200 becomes 116, 196.
	Entity *saved = swapSelf(t);
	SDL_Rect r = t->getBounds();
	restoreSelf(saved);

	EXPECT_EQ(r.x, 116);
	EXPECT_EQ(r.y, 196);
	EXPECT_EQ(r.w, 64);
	EXPECT_EQ(r.h, 16);
}

TEST_F(TeleporterTest, AnActivePadSendsTheHeroToItsDestination)
{
	SoundLog sounds;
	Structure *t = placePad(1);

	// One frame starts the journey and plays the first sound; he hasn't arrived yet.
	step();
	EXPECT_TRUE(hero->flags & EF_TELEPORTING);
	EXPECT_EQ(hero->tx, 3000);

	// The item-respawn sound at the pad as he goes, and again where he lands.
	ASSERT_EQ(sounds.count(SND_ITEM_RESPAWN), 1);
	EXPECT_EQ(sounds.count(SND_TELEPORT), 0);
	EXPECT_EQ(sounds.sounds().back().channel, t->uniqueId & 63);
	EXPECT_EQ(sounds.sounds().back().x, 600);

	// Long enough for the whole journey, which ends with the flag cleared and a second sound.
	steps(150);
	EXPECT_FALSE(hero->flags & EF_TELEPORTING);
	EXPECT_FLOAT_EQ(hero->x, 3000);
	EXPECT_FLOAT_EQ(hero->y, FLOOR_Y - HERO_H);
	EXPECT_EQ(sounds.count(SND_ITEM_RESPAWN), 2);
}

TEST_F(TeleporterTest, AnInactivePadIsDarkAndInertUntilSwitchedOn)
{
	Structure *t = placePad(0);

	EXPECT_EQ(t->sprite[0], getSprite("TeleporterInactive"));

	// The count must stay equal over ten frames, which shows that a dark pad gives off nothing.
	int particles = particleCount();
	steps(10);
	EXPECT_FALSE(hero->flags & EF_TELEPORTING);
	EXPECT_FLOAT_EQ(hero->x, 640);
	EXPECT_EQ(particleCount(), particles) << "no sparkles";

	activateEntities("pad", 1);
	EXPECT_EQ(t->active, 1);
	EXPECT_EQ(t->sprite[0], getSprite("TeleporterActive"));
	EXPECT_EQ(message(), "") << "it is on screen";

	// He has stood on the pad all along, so switching it on sends him without a new step onto it.
	step();
	EXPECT_TRUE(hero->flags & EF_TELEPORTING);

	activate(t, 0);
	EXPECT_EQ(t->sprite[0], getSprite("TeleporterInactive"));
}

TEST_F(TeleporterTest, OnlyKindsThatMayTeleportAreSent)
{
	struct Case
	{
		const char *type;
		bool sent;
	};
	const Case cases[] = {
		{"Door", false}, {"Lift", false}, {"Teleporter", false}, {"PushBlock", true},
	};
	Structure *t = placePad(1);

	for (const Case &c : cases)
	{
		Entity *e = createEntity(c.type);

		// Called directly, so it doesn't matter that the entity was created without being placed
		// or started.
		touch(t, e);
		EXPECT_EQ((e->flags & EF_TELEPORTING) != 0, c.sent) << c.type;
	}

	Entity *item = makeEntity<Item>(0, 0, 8, 8, ET_ITEM);
	touch(t, item);
	EXPECT_TRUE(item->flags & EF_TELEPORTING);

	Entity *shot = makeEntity(0, 0, 8, 8, ET_BULLET);
	// The flag bars this one entity, whatever its type would allow.
	shot->flags |= EF_NO_TELEPORT;
	touch(t, shot);
	EXPECT_FALSE(shot->flags & EF_TELEPORTING);

	// Neither the pad itself nor the map, passed as NULL, may set it travelling.
	touch(t, t);
	touch(t, NULL);
	EXPECT_FALSE(t->flags & EF_TELEPORTING);

	// Already on its way: not sent again.
	item->tx = 1;
	// The 1 serves as a marker: sending the item a second time would overwrite it with the pad's
	// 3000.
	touch(t, item);
	EXPECT_EQ(item->tx, 1);
}

TEST_F(TeleporterTest, LoadAndSave)
{
	Structure *t = make("Teleporter", 10, 20, 128, 16);

	// Loaded before start, so the picture is chosen for an inactive pad.
	load(t, R"({"active": 0, "tx": 500, "ty": 600})");
	start(t);

	EXPECT_EQ(t->active, 0);
	EXPECT_EQ(t->sprite[0], getSprite("TeleporterInactive"));

	cJSON *root = save(t);
	char *text = cJSON_PrintUnformatted(root);

	EXPECT_STREQ(text, R"({"type":"Teleporter","active":0,"tx":500,"ty":600})");

	free(text);
	cJSON_Delete(root);
}

// ---------------------------------------------------------------- mirrored worlds

// The loader's steps for one entity of a mirrored world: position, load,
// the right edge, init; then the width becomes known.
class MirroredStructures : public StructureTest
{
  protected:
	// x and the values in the json are given as in the unmirrored world; the turning round happens
	// in here.
	Structure *loadMirrored(const char *type, int x, int y, int w, const std::string &json)
	{
		Structure *s = make(type, (float)x, (float)y, 0, 0);

		load(s, json);

		// Marks x as the right edge for now, because the left edge can't be worked out before the
		// width is known.
		s->flags |= EF_RIGHT_ANCHORED;
		s->x = (float)(MAP_PIXEL_WIDTH - x);

		Entity *saved = swapSelf(s);
		// Runs while x is still the right edge, so a start or closed place taken here is off by
		// the width until the anchor is applied.
		s->init();
		s->w = w;
		s->h = 16;
		// Has to follow the width: it moves x, and the places kept with it, left by w. For the
		// door at 1000 the right edge is 11800, and less 32 that is 11768.
		applyRightAnchor();
		restoreSelf(saved);

		EXPECT_FALSE(s->flags & EF_RIGHT_ANCHORED);

		return s;
	}
};

TEST_F(MirroredStructures, StartsAndTargetsFollowTheMirroredLeftEdge)
{
	// Set before anything is loaded, so that the targets in the json are mirrored too.
	game.plusFlags = PLUS_MIRROR_WORLD;

	Structure *d = loadMirrored("Door", 1000, 500, 32, R"({"isLocked": 0, "tx": 1000, "ty": 372, "speed": 8, "state": "DOOR_CLOSED"})");
	EXPECT_FLOAT_EQ(d->x, 12800 - 1000 - 32);
	EXPECT_EQ(d->closedX, 12800 - 1000 - 32);
	EXPECT_EQ(d->closedY, 500);
	EXPECT_EQ(d->tx, 12800 - 1000 - 32) << "it still opens straight up";

	// The lift stands at 10672 and its finish is at 10272. The trip is 400 pixels as before, but
	// now runs to the left.
	Structure *l = loadMirrored("Lift", 2000, 500, 128, R"({"active": 1, "tx": 2400, "ty": 500, "speed": 2, "state": "LIFT_GOTO_FINISH", "startX": -1, "startY": -1, "waitTime": 2})");
	EXPECT_FLOAT_EQ(l->x, 12800 - 2000 - 128);
	EXPECT_EQ(l->startX, 12800 - 2000 - 128);
	EXPECT_EQ(l->tx, 12800 - 2400 - 128) << "its finish lies to the left now";

	Structure *t = loadMirrored("Teleporter", 3000, 500, 128, R"({"active": 1, "tx": 5000, "ty": 300})");
	EXPECT_FLOAT_EQ(t->x, 12800 - 3000 - 128);
	EXPECT_EQ(t->tx, 12800 - 5000 - 128);
	EXPECT_EQ(t->ty, 300);

	// A start left at -1 and one given outright must both end at 12800 - 4000 - 64 = 8736.
	for (const char *json : {R"({"spriteName": "Crate1", "startX": -1, "startY": -1})", R"({"spriteName": "Crate1", "startX": 4000, "startY": 500})"})
	{
		Structure *b = loadMirrored("PushBlock", 4000, 500, 64, json);
		EXPECT_FLOAT_EQ(b->x, 12800 - 4000 - 64) << json;
		EXPECT_EQ(b->startX, 12800 - 4000 - 64) << "a reset sends it back where it stood: " << json;
		EXPECT_EQ(b->startY, 500) << json;
	}
}
