/*
 * Drives doors through creation, touch, activation, movement, loading and saving. Most tests place
 * a door with its name, lock and target filled in before it is started, then either walk the hero
 * into it with held controls or call touch directly and leave out the walking. A touch or
 * activation changes the state at once, while y follows over later frames, so checks of the final
 * place come after the door has settled. Outcomes are read from the door's fields, the hero's
 * position and the last message, which is cleared before a test looks for a new one or for none.
 */
#include "entities/structures/structure_test_support.h"

#include "entities/items/item.h"
#include "entities/structures/door.h"
#include "game/game.h"
#include "log_capture.h"
#include "system/sprites.h"
#include "world/entities.h"
#include "world/world.h"

#define DOOR_X 720
#define DOOR_W 32
#define DOOR_H 128
#define DOOR_Y (FLOOR_Y - DOOR_H)
// One door height above the closed place, so a full trip is 128 pixels: 16 frames at speed 8, 64
// frames at speed 2.
#define DOOR_OPEN_Y (DOOR_Y - DOOR_H)

class DoorTest : public StructureTest
{
  protected:
	// A door on the floor to the hero's right that slides up to open.
	Structure *placeDoor(const char *type, int locked, const char *name = "door")
	{
		Structure *d = make(type, DOOR_X, DOOR_Y, DOOR_W, DOOR_H);

		copyText(d->name, name, sizeof(d->name));
		d->isLocked = locked;
		// The same x as the closed place, so the trip is purely vertical.
		d->tx = DOOR_X;
		d->ty = DOOR_OPEN_Y;

		// Must come after the fields are set and the position is final: the closed place is taken
		// from the position here.
		start(d);

		return d;
	}

	// Walks the hero right for n frames.
	void walkRight(int n)
	{
		hold(CONTROL_RIGHT);
		steps(n);
		// Released again so that later steps in the same test don't keep moving him.
		hold(CONTROL_RIGHT, false);
	}

	void walkLeft(int n)
	{
		hold(CONTROL_LEFT);
		steps(n);
		hold(CONTROL_LEFT, false);
	}

	// Steps until the door rests, at most n frames.
	void settle(Structure *d, int n = 200)
	{
		// Gives up silently after n frames, so callers check the position themselves. The step
		// comes before the test, which gives a door that was just switched at least one frame to
		// start moving.
		for (int i = 0; i < n; i++)
		{
			step();

			// Rest needs both the static flag and the y of the end that the state names. y is a
			// float and the ends are integers, hence the casts.
			if (d->isStatic && (d->state == DOOR_OPEN ? (int)d->y == d->ty : (int)d->y == d->closedY))
			{
				return;
			}
		}
	}
};

TEST_F(DoorTest, TheFiveDoorsAreCreatedClosedLockedAndStatic)
{
	struct Case
	{
		const char *type;
		int speed;
		const char *key;
	};
	const Case cases[] = {
		{"Door", 8, ""}, {"BronzeDoor", 2, "Bronze Key"}, {"SilverDoor", 2, "Silver Key"}, {"GoldDoor", 2, "Gold Key"}, {"HorizontalDoor", 8, ""},
	};

	for (const Case &c : cases)
	{
		// Created but not started, which is why the closed place below is still -1, the mark for
		// "not taken yet".
		Structure *d = (Structure *)createEntity(c.type);

		EXPECT_EQ(d->type, ET_DOOR) << c.type;
		EXPECT_EQ(d->flags, 0x40192u) << c.type;
		EXPECT_EQ(d->isSolid, 1) << c.type;
		EXPECT_EQ(d->isStatic, 1) << c.type;
		EXPECT_EQ(d->isLocked, 1) << c.type;
		EXPECT_EQ(d->state, DOOR_CLOSED) << c.type;
		EXPECT_EQ(d->closedX, -1) << c.type;
		EXPECT_EQ(d->closedY, -1) << c.type;
		EXPECT_EQ(d->speed, c.speed) << c.type;
		EXPECT_STREQ(d->requiredItem, c.key) << c.type;
		EXPECT_EQ(d->sprite[0], getSprite(c.type)) << c.type;
		EXPECT_EQ(d->sprite[1], d->sprite[0]) << c.type;
		EXPECT_EQ(d->sprite[2], d->sprite[0]) << c.type;
		EXPECT_EQ(d->touch, doorTouch) << c.type;
		EXPECT_EQ(d->tick, doorTick) << c.type;
	}
}

TEST_F(DoorTest, TheHerosKeyOpensAKeyDoorForGood)
{
	Item *key = (Item *)giveKey("Bronze Key", 3);
	Structure *d = placeDoor("BronzeDoor", 1);

	EXPECT_EQ(d->closedX, DOOR_X) << "init takes the closed place from the position";
	EXPECT_EQ(d->closedY, DOOR_Y);

	// Sixty frames reach the door but can't finish its trip: even if touched in the first frame it
	// has risen at most 60 * 2 = 120 of its 128 pixels, so the next step still finds it moving.
	walkRight(60);

	EXPECT_EQ(key->value, 2) << "one key of the three is used";
	EXPECT_TRUE(hasItem("Bronze Key"));
	EXPECT_EQ(message(), "Bronze Key removed");
	EXPECT_EQ(d->isLocked, 0);
	EXPECT_STREQ(d->requiredItem, "");
	EXPECT_EQ(d->state, DOOR_OPEN);

	// It slides up at 2 pixels a frame while it opens.
	float y = d->y;
	step();
	EXPECT_FLOAT_EQ(d->y, y - 2);
	EXPECT_EQ(d->isStatic, 0);

	settle(d);
	EXPECT_EQ((int)d->y, DOOR_OPEN_Y);
	EXPECT_EQ(d->isStatic, 1);

	// The hero walks through, and later touches change nothing.
	clearMessage();
	// The door no longer asks for a key, so a second touch must neither lower the count from 2 nor
	// show a message.
	walkRight(60);
	EXPECT_GT(hero->x, DOOR_X + DOOR_W);
	EXPECT_EQ(key->value, 2);
	EXPECT_EQ(message(), "");
	EXPECT_EQ(d->state, DOOR_OPEN);
}

TEST_F(DoorTest, WithoutTheKeyTheDoorStaysShutAndSaysSoOncePerContact)
{
	Structure *d = placeDoor("SilverDoor", 1);

	walkRight(60);

	EXPECT_EQ(message(), "Silver Key required");
	EXPECT_EQ(d->state, DOOR_CLOSED);
	EXPECT_FLOAT_EQ(d->y, DOOR_Y);
	// His right edge may meet the door's left edge but not pass it.
	EXPECT_LE(hero->x + HERO_W, DOOR_X) << "the closed door stops him";

	// Still pushing against it: no new warning.
	clearMessage();
	walkRight(30);
	EXPECT_EQ(message(), "");

	// A new contact warns again.
	walkLeft(10);
	// Together with the walk back, these idle frames pass without a touch, which ends the contact
	// and lets the warning appear again.
	steps(5);
	walkRight(30);
	EXPECT_EQ(message(), "Silver Key required");
}

TEST_F(DoorTest, ALockedPlainDoorOpensOnlyByActivationAndStaysLocked)
{
	Structure *d = placeDoor("Door", 1, "gate");

	// With no required item set, the refusal is worded differently from that of a door wanting a
	// key.
	walkRight(60);
	EXPECT_EQ(message(), "Door is locked");
	EXPECT_EQ(d->state, DOOR_CLOSED);
	EXPECT_LE(hero->x + HERO_W, DOOR_X);

	clearMessage();
	// Finds the door by the name given to placeDoor and opens it in spite of the lock.
	activateEntities("gate", 1);
	EXPECT_EQ(d->state, DOOR_OPEN);
	EXPECT_EQ(message(), "") << "the door is on screen: no message";

	settle(d);
	EXPECT_EQ((int)d->y, DOOR_OPEN_Y);

	walkRight(60);
	EXPECT_GT(hero->x, DOOR_X + DOOR_W) << "the hero passes the open door";
	EXPECT_EQ(d->isLocked, 1) << "activation leaves the lock";
}

TEST_F(DoorTest, ActivationTogglesAndTellsOfDoorsOffScreenOnlyWhenSwitchedOn)
{
	// Built by hand because placeDoor's x is fixed near the hero, and this door has to be far
	// outside the view.
	Structure *d = make("Door", 8000, DOOR_Y, DOOR_W, DOOR_H);

	copyText(d->name, "far", sizeof(d->name));
	d->tx = 8000;
	d->ty = DOOR_OPEN_Y;
	start(d);

	// The three calls take the door from closed to open, closed and open again; the two made with
	// 1 raise the message and the one made with 0 stays silent.
	activate(d, 1);
	EXPECT_EQ(d->state, DOOR_OPEN);
	EXPECT_EQ(message(), "Door opened ...");
	EXPECT_EQ(world.entitiesToObserve[0], d) << "queued for the observation camera";

	clearMessage();
	activate(d, 0);
	EXPECT_EQ(d->state, DOOR_CLOSED) << "two activations return it to its first state";
	EXPECT_EQ(message(), "");

	activate(d, 1);
	EXPECT_EQ(d->state, DOOR_OPEN);
	EXPECT_EQ(message(), "Door opened ...") << "whatever direction it moves";
}

TEST_F(DoorTest, OnlyTheHeroAndEnemiesOpenDoorsAndEnemiesOnlyUnlockedOnes)
{
	struct Case
	{
		int type;
		int locked;
		int opens;
	};
	const Case cases[] = {
		{ET_ENEMY, 0, 1}, {ET_ENEMY, 1, 0}, {ET_JORL, 0, 1}, {ET_ITEM, 0, 0}, {ET_BULLET, 0, 0}, {ET_PUSHBLOCK, 0, 0},
	};

	for (const Case &c : cases)
	{
		Structure *d = placeDoor("Door", c.locked);
		// The hero's row uses the fixture's own hero. The others are small entities at the origin,
		// far from the door, which doesn't matter because touch is called directly.
		Entity *other = c.type == ET_JORL ? (Entity *)hero : makeEntity(0, 0, 8, 8, c.type);

		touch(d, other);
		EXPECT_EQ(d->state, c.opens ? DOOR_OPEN : DOOR_CLOSED) << "type " << c.type << " locked " << c.locked;

		touch(d, NULL);
		EXPECT_EQ(d->state, c.opens ? DOOR_OPEN : DOOR_CLOSED) << "the map touching changes nothing";

		// Every case places its door on the same spot, so the old one is retired before the next.
		d->alive = ALIVE_DEAD;
	}
}

TEST_F(DoorTest, ALockedDoorSlidingShutIgnoresTheHeroUntilItIsClosed)
{
	Item *key = (Item *)giveKey("Gold Key", 1);
	Structure *d = placeDoor("GoldDoor", 1);

	// Set after start, so the closed place stays DOOR_Y. A closed state with y 20 pixels above
	// that place means the door is still sliding shut.
	d->y = DOOR_Y - 20;

	touch(d, hero);
	EXPECT_EQ(d->state, DOOR_CLOSED);
	EXPECT_EQ(d->isLocked, 1);
	EXPECT_EQ(key->value, 1) << "the key is not used yet";
	EXPECT_EQ(message(), "");

	d->y = DOOR_Y;
	touch(d, hero);
	EXPECT_EQ(d->state, DOOR_OPEN);
	EXPECT_EQ(d->isLocked, 0);
	EXPECT_FALSE(hasItem("Gold Key")) << "the last key leaves the inventory";
}

TEST_F(DoorTest, TheKeysSwitchOpensLockedDoorsWithoutUsingAKey)
{
	Item *key = (Item *)giveKey("Bronze Key", 2);
	Structure *d = placeDoor("BronzeDoor", 1);

	// The door opens but keeps its lock, its required item and both keys, unlike an opening with a
	// key, which clears the first two and uses one key.
	dev.allKeys = 1;

	touch(d, hero);
	EXPECT_EQ(d->state, DOOR_OPEN);
	EXPECT_EQ(d->isLocked, 1);
	EXPECT_STREQ(d->requiredItem, "Bronze Key");
	EXPECT_EQ(key->value, 2);
}

TEST_F(DoorTest, ADoorCloseToItsTargetIsPlacedOnItAndStopsOnce)
{
	Structure *d = placeDoor("Door", 0);

	// Only 5 pixels to go at speed 8: a full step would overshoot by 3, so the door has to be put
	// on the target instead.
	d->ty = DOOR_Y - 5;
	d->state = DOOR_OPEN;

	// Kept far from the hero so nothing else touches it.
	step();
	EXPECT_FLOAT_EQ(d->y, DOOR_Y - 5);
	EXPECT_FLOAT_EQ(d->dy, 0);
	EXPECT_EQ(d->isStatic, 1);

	// A second frame shows that it doesn't leave the target again.
	step();
	EXPECT_FLOAT_EQ(d->y, DOOR_Y - 5);
	EXPECT_EQ(d->isStatic, 1);
}

TEST_F(DoorTest, WithNoDoorsNoDoorOfAnyKindIsPresent)
{
	// Set before the doors are placed, so that it is in force when each one starts.
	game.plusFlags = PLUS_NO_DOORS;

	for (const char *type : {"Door", "BronzeDoor", "SilverDoor", "GoldDoor", "HorizontalDoor"})
	{
		// The type doubles as the name, so a failure below tells which door was left.
		placeDoor(type, 1, type);
	}

	step();

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		EXPECT_NE(e->type, ET_DOOR) << e->name;
	}
}

TEST_F(DoorTest, LoadReadsTheKeysAndSaveWritesThemBack)
{
	Structure *d = make("BronzeDoor", 300, 400, DOOR_W, DOOR_H);

	// Loaded before start, so an empty key replaces the bronze one, and the closed place, being
	// left out, comes from the position 300, 400.
	load(d, R"({"isLocked": 0, "requiredKey": "", "tx": 300, "ty": 200, "speed": 4, "state": "DOOR_OPEN"})");
	start(d);

	EXPECT_EQ(d->isLocked, 0);
	// Follows the lock: 0 here for an unlocked door, 1 below for a locked one.
	EXPECT_EQ(d->active, 0);
	EXPECT_STREQ(d->requiredItem, "");
	EXPECT_EQ(d->tx, 300);
	EXPECT_EQ(d->ty, 200);
	EXPECT_EQ(d->speed, 4);
	EXPECT_EQ(d->state, DOOR_OPEN);
	EXPECT_EQ(d->closedX, 300);
	EXPECT_EQ(d->closedY, 400);

	// Both the tree and the printed text belong to the test and are released separately.
	cJSON *root = save(d);
	char *text = cJSON_PrintUnformatted(root);

	EXPECT_STREQ(text, R"({"type":"BronzeDoor","isLocked":0,"tx":300,"ty":200,"closedX":300,"closedY":400,"speed":4,"state":"DOOR_OPEN","requiredKey":""})")
		<< "an unlocked door stays unlocked and an open one open";

	free(text);
	cJSON_Delete(root);

	// A given closed place is kept; a key left out keeps the kind's own.
	Structure *e = make("GoldDoor", 10, 20, DOOR_W, DOOR_H);

	// closedY 99 differs from the y of 20, so the check can tell a value that was read from one
	// taken from the position.
	load(e, R"({"isLocked": 1, "tx": 10, "ty": 0, "speed": 2, "state": "DOOR_CLOSED", "closedX": 10, "closedY": 99})");
	start(e);

	EXPECT_STREQ(e->requiredItem, "Gold Key");
	EXPECT_EQ(e->active, 1);
	EXPECT_EQ(e->closedX, 10);
	EXPECT_EQ(e->closedY, 99);
}

TEST_F(DoorTest, ABadDoorObjectIsFatal)
{
	struct Case
	{
		const char *json;
		const char *message;
	};
	// Each row leaves out or spoils one key. The last shows that the closed place may be absent as
	// a whole, but closedX alone makes closedY required. LIFT_GOTO_START is a real state name, but
	// of another kind.
	const Case cases[] = {
		{R"({"tx": 1, "ty": 1, "speed": 2, "state": "DOOR_OPEN"})", "\"isLocked\" is missing"},
		{R"({"isLocked": 1, "ty": 1, "speed": 2, "state": "DOOR_OPEN"})", "\"tx\" is missing"},
		{R"({"isLocked": 1, "tx": 1, "ty": 1, "speed": "fast", "state": "DOOR_OPEN"})", "\"speed\" is not a number"},
		{R"({"isLocked": 1, "tx": 1, "ty": 1, "speed": 2})", "\"state\" is missing"},
		{R"({"isLocked": 1, "tx": 1, "ty": 1, "speed": 2, "state": "DOOR_AJAR"})", "'DOOR_AJAR' is not a DOOR_ name"},
		{R"({"isLocked": 1, "tx": 1, "ty": 1, "speed": 2, "state": "LIFT_GOTO_START"})", "'LIFT_GOTO_START' is not a DOOR_ name"},
		{R"({"isLocked": 1, "tx": 1, "ty": 1, "speed": 2, "state": "DOOR_OPEN", "closedX": 5})", "\"closedY\" is missing"},
	};

	for (const Case &c : cases)
	{
		// The statement runs in a child process, so the exit with code 1 doesn't end the test run.
		// The expected message is matched against what the child writes to standard error.
		EXPECT_EXIT(
			{
				Structure *d = make("Door", 0, 0, DOOR_W, DOOR_H);
				load(d, c.json);
			},
			testing::ExitedWithCode(1), c.message)
			<< c.json;
	}
}
