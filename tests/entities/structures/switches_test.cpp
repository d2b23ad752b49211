/*
 * Checks the switches a hero works by touch: card readers, pressure plates and item pads. A
 * fixture's place helper makes a switch, fills its fields and starts it; steps then lets the world
 * find the contacts, and Counters, the sound log and the message show the result. Contact is
 * usually broken and made again by moving the switch, not the hero. Each kind's load and save are
 * checked too, with load before start, since the picture shown is picked from the loaded state at
 * the start.
 */
#include "entities/structures/structure_test_support.h"

#include "entities/items/item.h"
#include "entities/structures/cardReader.h"
#include "entities/structures/itemPad.h"
#include "entities/structures/pressurePlate.h"
#include "game/game.h"
#include "system/sound.h"
#include "system/sound_support.h"
#include "system/sprites.h"
#include "world/entities.h"
#include "world/world.h"

// The hero stands on the floor at x 640 (40 pixels wide); the switches stand
// on the floor under him, and "away" is out of his reach but near enough to
// the view to be processed.
#define AWAY_X 1500

static bool usesSprite(Entity *e, const char *name)
{
	// Compares pointers in all three slots, so a switch that changed the sprite for one facing
	// alone would not pass.
	Sprite *s = getSprite(name);

	return e->sprite[0] == s && e->sprite[1] == s && e->sprite[2] == s;
}

// ---------------------------------------------------------------- card readers

class CardReaderTest : public StructureTest
{
  protected:
	Structure *placeReader(float x, const char *card, const char *targets)
	{
		Structure *r = make("CardReader", x, FLOOR_Y - 48, 32, 48);

		copyText(r->name, "reader", sizeof(r->name));
		copyText(r->requiredItem, card, sizeof(r->requiredItem));
		copyText(r->targetNames, targets, sizeof(r->targetNames));

		start(r);

		return r;
	}
};

TEST_F(CardReaderTest, ItIsCreatedIdleWaitingForTheBlackKeycard)
{
	Structure *r = (Structure *)createEntity("CardReader");

	EXPECT_EQ(r->type, ET_CARD_READER);
	// One bit, 0x40000, more than the 0x292 of plates and pads.
	EXPECT_EQ(r->flags, 0x40292u);
	EXPECT_STREQ(r->requiredItem, "Black Keycard");
	EXPECT_EQ(r->isStatic, 1);
	EXPECT_EQ(r->isSolid, 0);
	EXPECT_EQ(r->active, 0);
}

TEST_F(CardReaderTest, WithoutTheCardItWarnsOncePerContact)
{
	SoundLog sounds;
	Counter *hatch = addCounter("hatch");
	Structure *r = placeReader(640, "Red Keycard", "hatch");

	EXPECT_TRUE(usesSprite(r, "CardReaderIdle"));

	steps(10);
	EXPECT_EQ(message(), "Red Keycard required");
	EXPECT_EQ(sounds.count(SND_ERROR), 1) << "standing at it warns once";
	EXPECT_EQ(hatch->activations, 0);
	EXPECT_EQ(r->active, 0);

	// Away for a while and back: a new contact warns again.
	r->x = AWAY_X;
	// Frames must pass while it is away, as contacts are found only when the world steps; without
	// them the reader would never be seen as left.
	steps(3);
	r->x = 640;
	steps(3);
	EXPECT_EQ(sounds.count(SND_ERROR), 2);
}

TEST_F(CardReaderTest, TheCardSwitchesItsTargetsOnAndIsUsedUp)
{
	SoundLog sounds;
	Counter *hatch = addCounter("hatch");
	Counter *lift = addCounter("lift1");

	giveKey("Red Keycard", 1);

	// The bar separates the two names, and each target gets one activation though the contact
	// lasts ten frames.
	Structure *r = placeReader(640, "Red Keycard", "hatch|lift1");

	steps(10);
	EXPECT_EQ(hatch->activations, 1);
	EXPECT_EQ(hatch->lastOn, 1);
	EXPECT_EQ(lift->activations, 1);
	EXPECT_EQ(message(), "Red Keycard removed");
	EXPECT_FALSE(hasItem("Red Keycard"));
	EXPECT_EQ(sounds.count(SND_CARD_LOCK), 1);
	EXPECT_EQ(sounds.count(SND_ERROR), 0);
	EXPECT_EQ(r->active, 1);
	EXPECT_TRUE(usesSprite(r, "CardReader"));

	// Used up: it neither switches again nor warns.
	r->x = AWAY_X;
	steps(3);
	r->x = 640;
	steps(3);
	EXPECT_EQ(hatch->activations, 1);
	EXPECT_EQ(sounds.count(SND_ERROR), 0);
}

TEST_F(CardReaderTest, TheKeysSwitchLetsTheHeroThroughWithoutACard)
{
	Counter *hatch = addCounter("hatch");

	dev.allKeys = 1;
	placeReader(640, "Blue Keycard", "hatch");

	steps(2);
	EXPECT_EQ(hatch->activations, 1);
}

TEST_F(CardReaderTest, ActivatedItIsUsedUpWithoutSwitchingItsTargets)
{
	Counter *hatch = addCounter("hatch");
	Structure *r = placeReader(AWAY_X, "Red Keycard", "hatch");

	// Called with 0, yet the reader ends up with active at 1: being activated marks it used, even
	// by an off.
	activateEntities("reader", 0);
	EXPECT_EQ(r->active, 1);
	EXPECT_TRUE(usesSprite(r, "CardReader"));
	EXPECT_EQ(hatch->activations, 0);

	// The hero with the card gets nothing from it now; he keeps his card.
	giveKey("Red Keycard", 1);
	r->x = 640;
	steps(5);
	EXPECT_EQ(hatch->activations, 0);
	EXPECT_TRUE(hasItem("Red Keycard"));
}

TEST_F(CardReaderTest, ItsStateGoesWithTheWorldFile)
{
	Structure *r = make("CardReader", AWAY_X, FLOOR_Y - 48, 32, 48);

	// The file's key is requiredCard, but the field is requiredItem, which the item pad also uses.
	load(r, R"({"requiredCard": "Green Keycard", "targetNames": "a|b"})");
	EXPECT_EQ(r->active, 0) << "\"active\" may be left out";
	EXPECT_STREQ(r->requiredItem, "Green Keycard");
	EXPECT_STREQ(r->targetNames, "a|b");

	load(r, R"({"active": 1, "requiredCard": "Green Keycard", "targetNames": "a|b"})");
	start(r);
	EXPECT_TRUE(usesSprite(r, "CardReader")) << "a used reader loads used";

	cJSON *saved = save(r);
	char *text = cJSON_PrintUnformatted(saved);
	EXPECT_STREQ(text, R"({"type":"CardReader","active":1,"requiredCard":"Green Keycard","targetNames":"a|b"})");
	// cJSON_PrintUnformatted hands over a buffer of its own, separate from the object; both must
	// be released.
	free(text);
	cJSON_Delete(saved);
}

// ---------------------------------------------------------------- pressure plates

class PressurePlateTest : public StructureTest
{
  protected:
	Structure *placePlate(float x, int weighted, const char *targets)
	{
		Structure *p = make("PressurePlate", x, FLOOR_Y - 16, 64, 16);

		copyText(p->name, "plate", sizeof(p->name));
		p->isWeighted = weighted;
		copyText(p->targetNames, targets, sizeof(p->targetNames));

		start(p);

		return p;
	}

	Structure *placeBlock(float x)
	{
		// Same x and width as a plate at x, so the block covers it whole; the block's lowest 16
		// pixels overlap the plate.
		Structure *b = make("PushBlock", x, FLOOR_Y - 64, 64, 64);

		start(b);

		return b;
	}
};

TEST_F(PressurePlateTest, ItIsCreatedUpInFrontOfTheTiles)
{
	Structure *p = (Structure *)createEntity("PressurePlate");

	EXPECT_EQ(p->type, ET_PRESSURE_PLATE);
	EXPECT_EQ(p->flags, 0x292u);
	EXPECT_EQ(p->layer, 1);
	EXPECT_EQ(p->isStatic, 1);
	EXPECT_EQ(p->isSolid, 0);
	EXPECT_TRUE(usesSprite(p, "PressurePlate"));
}

TEST_F(PressurePlateTest, AWeightedPlateUnderABlockStaysDownAndSpringsUpFiveFramesAfterIt)
{
	SoundLog sounds;
	Counter *laser = addCounter("laser1");
	// At 1800 the hero at 640 is nowhere near, so the block alone holds the plate down.
	Structure *p = placePlate(1800, 1, "laser1");
	Structure *b = placeBlock(1800);

	steps(30);
	EXPECT_EQ(p->active, 1);
	EXPECT_EQ(p->spriteFrame, 1);
	EXPECT_EQ(laser->activations, 1) << "held down, it switches once";
	EXPECT_EQ(laser->lastOn, 1);
	EXPECT_EQ(sounds.count(SND_LOCKED_DOOR), 1);

	// The block is gone from it: the targets hear of it in the fifth frame.
	b->x = 2100;
	// Fits a timer of 5 that counts down without a touch: after four frames 1 is left and the
	// plate is still down, the fifth brings 0 and the release.
	steps(4);
	EXPECT_EQ(p->active, 1);
	EXPECT_EQ(laser->activations, 1);
	step();
	EXPECT_EQ(p->active, 0);
	EXPECT_EQ(p->spriteFrame, 0);
	EXPECT_EQ(laser->activations, 2);
	EXPECT_EQ(laser->lastOn, 0);

	steps(20);
	EXPECT_EQ(laser->activations, 2) << "released once";

	// The hero stepping on switches them on again, with the sound.
	p->x = 640;
	// Three activations now: on, off, on. The sound count goes from 1 to 2, so the release made
	// none.
	steps(2);
	EXPECT_EQ(laser->activations, 3);
	EXPECT_EQ(laser->lastOn, 1);
	EXPECT_EQ(sounds.count(SND_LOCKED_DOOR), 2);
}

TEST_F(PressurePlateTest, TheHeroPushingTheBlockOffReleasesIt)
{
	Counter *laser = addCounter("laser1");
	Structure *p = placePlate(720, 1, "laser1");

	placeBlock(720);

	steps(5);
	// ASSERT, because an unpressed plate would end the loop below before a single step.
	ASSERT_EQ(p->active, 1);

	hold(CONTROL_RIGHT);

	// At most 600 frames, so a plate that never springs up fails the test and does not hang it.
	for (int i = 0; i < 600 && p->active; i++)
	{
		step();
	}

	EXPECT_EQ(p->active, 0);
	EXPECT_EQ(laser->lastOn, 0);
	EXPECT_EQ(laser->activations, 2) << "the hero who pushes it walks over the plate after the block";
}

TEST_F(PressurePlateTest, AnUnweightedPlateSwitchesItsTargetsOnce)
{
	Counter *door = addCounter("door");
	Structure *p = placePlate(640, 0, "door");

	for (int i = 0; i < 3; i++)
	{
		// Ten frames away are twice the five a weighted plate needs to spring up, so a plate that
		// released would switch again on the next round.
		steps(5);
		p->x = AWAY_X;
		steps(10);
		p->x = 640;
	}

	EXPECT_EQ(door->activations, 1);
	EXPECT_EQ(p->active, 1);
	EXPECT_EQ(p->spriteFrame, 1);
}

TEST_F(PressurePlateTest, OnlyTheHeroAndPushBlocksPressIt)
{
	Counter *door = addCounter("door");
	Structure *p = placePlate(AWAY_X, 0, "door");

	for (int type : {ET_ENEMY, ET_ITEM, ET_DOOR, ET_MIA})
	{
		Entity *other = makeEntity(0, 0, 8, 8, type);

		touch(p, other);
		other->alive = ALIVE_DEAD;
	}

	// A touch can name no entity; the plate must check for NULL before it looks at the type.
	touch(p, NULL);
	EXPECT_EQ(door->activations, 0);
	EXPECT_EQ(p->active, 0);
}

TEST_F(PressurePlateTest, APressedPlateLoadsPressed)
{
	Counter *door = addCounter("door");
	Structure *p = make("PressurePlate", AWAY_X, FLOOR_Y - 16, 64, 16);

	load(p, R"({"active": 1, "isWeighted": 1, "targetNames": "door"})");
	start(p);
	// The file holds neither frame nor timer: starting derives them from active, the pressed frame
	// held by a time of -1 and the timer full.
	EXPECT_EQ(p->spriteFrame, 1);
	EXPECT_EQ(p->spriteTime, -1);
	EXPECT_EQ(p->weightTimer, 5);

	cJSON *saved = save(p);
	char *text = cJSON_PrintUnformatted(saved);
	EXPECT_STREQ(text, R"({"type":"PressurePlate","active":1,"isWeighted":1,"targetNames":"door"})");
	free(text);
	cJSON_Delete(saved);

	// Nothing holds it down after the reload: it springs up.
	steps(5);
	// The timer runs from 5 to 0 in these five frames. The one activation is the off; loading
	// pressed did not send an on first.
	EXPECT_EQ(p->active, 0);
	EXPECT_EQ(door->activations, 1);
	EXPECT_EQ(door->lastOn, 0);
}

// ---------------------------------------------------------------- item pads

class ItemPadTest : public StructureTest
{
  protected:
	Structure *placePad(float x, const char *item)
	{
		Structure *p = make("ItemPad", x, FLOOR_Y - 20, 64, 20);

		copyText(p->name, "pad1", sizeof(p->name));
		copyText(p->requiredItem, item, sizeof(p->requiredItem));

		start(p);

		return p;
	}

	Item *carriedItem(const char *name)
	{
		Item *item = (Item *)createEntity("Item");

		copyText(item->name, name, sizeof(item->name));
		item->canBeCarried = 1;
		item->x = AWAY_X;
		item->y = FLOOR_Y - 24;
		item->w = item->h = 24;
		// A carried item is out of the world; |= keeps the flags the kind was created with.
		item->flags |= EF_GONE;

		EXPECT_TRUE(addItem(item, 1));

		return item;
	}
};

TEST_F(ItemPadTest, ItIsCreatedWaitingInFrontOfTheTiles)
{
	Structure *p = (Structure *)createEntity("ItemPad");

	EXPECT_EQ(p->type, ET_ITEM_PAD);
	EXPECT_EQ(p->flags, 0x292u);
	EXPECT_EQ(p->layer, 1);
	EXPECT_EQ(p->isStatic, 1);

	p->x = 100;
	p->y = 200;
	p->w = 64;
	p->h = 20;

	// getBounds reads self, so the pad is made current for the call and the former entity put back
	// afterwards.
	Entity *saved = swapSelf(p);
	SDL_Rect r = p->getBounds();
	restoreSelf(saved);

	EXPECT_EQ(r.x, 100);
	// The box is moved, not grown: it spans 196 to 216 for a pad that spans 200 to 220, so an
	// entity resting on top overlaps it.
	EXPECT_EQ(r.y, 196) << "4 pixels above the pad";
	EXPECT_EQ(r.w, 64);
	EXPECT_EQ(r.h, 20);
}

TEST_F(ItemPadTest, TheItemIsPlacedOnThePadForGoodAndCounted)
{
	SoundLog sounds;
	// The objective bears the pad's name, not the item's; the pad counts toward it under its own
	// name.
	Objective *o = addObjective("pad1", 1, 1);
	Item *disk = carriedItem("Data Disk");
	Structure *p = placePad(630, "Data Disk");

	EXPECT_TRUE(usesSprite(p, "ItemPadInactive"));

	steps(3);
	EXPECT_EQ(p->active, 1);
	EXPECT_TRUE(usesSprite(p, "ItemPadActive"));
	EXPECT_FALSE(hasItem("Data Disk"));
	EXPECT_FALSE(disk->flags & EF_GONE) << "shown again";
	// Pad left edge 630, plus half the pad's 64, minus half the item's 24, makes 650.
	EXPECT_FLOAT_EQ(disk->x, 630 + 32 - 12) << "centred on the pad";
	EXPECT_EQ(disk->isMissionTarget, 0);
	EXPECT_EQ(disk->canBePickedUp, 0);
	EXPECT_EQ(disk->canBeCarried, 0);
	EXPECT_EQ(o->currentValue, 1);
	EXPECT_EQ(sounds.count(SND_RATCHET), 1);

	// It stays there though the hero stands on it.
	steps(30);
	// With canBePickedUp cleared above, thirty frames of contact with the hero do not bring the
	// item back.
	EXPECT_FALSE(hasItem("Data Disk"));
	EXPECT_EQ(disk->alive, ALIVE_ALIVE);
	EXPECT_NEAR(disk->x, 630 + 32 - 12, 0.01);
	EXPECT_NEAR(disk->y + disk->h, FLOOR_Y - 20, 1);
	EXPECT_EQ(o->currentValue, 1);
	EXPECT_EQ(sounds.count(SND_RATCHET), 1);
}

TEST_F(ItemPadTest, WithoutTheItemItOnlySaysSoOncePerContact)
{
	SoundLog sounds;
	Objective *o = addObjective("pad1", 1, 1);
	Structure *p = placePad(630, "Data Disk");

	steps(10);
	EXPECT_EQ(message(), "Data Disk required");
	EXPECT_TRUE(sounds.sounds().empty()) << "no sound";
	EXPECT_EQ(p->active, 0);
	EXPECT_EQ(o->currentValue, 0);

	clearMessage();
	steps(10);
	EXPECT_EQ(message(), "") << "once per contact";

	p->x = AWAY_X;
	steps(3);
	p->x = 630;
	steps(2);
	EXPECT_EQ(message(), "Data Disk required");
}

TEST_F(ItemPadTest, AKeyIsNeverAPadsItem)
{
	// EXPECT_EXIT runs the block in a child process: load ends that child with code 1, and the pad
	// made there does not exist here. The pattern is matched against its stderr.
	EXPECT_EXIT(
		{
			Structure *p = make("ItemPad", AWAY_X, FLOOR_Y - 20, 64, 20);

			copyText(p->name, "pad1", sizeof(p->name));
			load(p, R"({"requiredItem": "Red Keycard"})");
		},
		testing::ExitedWithCode(1), "Item pad 'pad1'.*'Red Keycard' is a key");

	// A key renamed after a mission item, in a file, is not taken either.
	Entity *key = giveKey("Data Disk", 1);
	Structure *p = placePad(630, "Data Disk");

	// The name matches, but the entity is an ET_KEY, and the type decides.
	steps(3);
	EXPECT_EQ(p->active, 0);
	EXPECT_TRUE(hasItem("Data Disk"));
	EXPECT_EQ(key->alive, ALIVE_ALIVE);
	EXPECT_EQ(message(), "Data Disk required");
}

TEST_F(ItemPadTest, ItsStateGoesWithTheWorldFile)
{
	Structure *p = make("ItemPad", AWAY_X, FLOOR_Y - 20, 64, 20);

	load(p, R"({"requiredItem": "Data Disk"})");
	EXPECT_EQ(p->active, 0);

	load(p, R"({"active": 1, "requiredItem": "Data Disk"})");
	start(p);
	EXPECT_TRUE(usesSprite(p, "ItemPadActive"));

	cJSON *saved = save(p);
	char *text = cJSON_PrintUnformatted(saved);
	EXPECT_STREQ(text, R"({"type":"ItemPad","active":1,"requiredItem":"Data Disk"})");
	free(text);
	cJSON_Delete(saved);
}
