/*
 * Takes structures through whole missions: a world is compiled from JSON and a text grid, started,
 * then changed by hand or played with held controls. The saving tests read the temporary save as
 * JSON, rename it to the real save, destroy the world and start it again, so that the second start
 * loads what the first one left. The mirror tests expect a left edge x to become 12800 - x -
 * width. The remaining tests cover worlds that are refused at the start, and missions played
 * through an exit or a rescue to the post-mission screen. Flags in the global game must be set
 * before startWorld to have their effect.
 */
#include "world/worldFixture.h"

#include "entities/items/item.h"
#include "entities/structures/structure.h"
#include "game/game.h"
#include "game/postMission.h"
#include "system/files.h"
#include "system/sound.h"
#include "system/sound_support.h"
#include "system/sprites.h"
#include "system/util.h"
#include "test_support.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/world.h"
#include "world/worldLoader.h"

// The structures in a whole mission: loaded from a compiled world file,
// saved back with the world, and placed in a mirrored world.
class StructureWorld : public WorldFixture
{
  public:
	void SetUp() override
	{
		// Each sprite with its number of frames (every frame held, but the
		// lasers', which play as the game's do).
		const struct
		{
			const char *name;
			int frames;
		} structureSprites[] = {
			{"Door", 1}, {"BronzeDoor", 1}, {"SilverDoor", 1}, {"GoldDoor", 1}, {"HorizontalDoor", 1}, {"Lift", 1},
			{"Crate1", 1}, {"Crate2", 1}, {"Crate3", 1}, {"Crate4", 1}, {"TeleporterActive", 1}, {"TeleporterInactive", 1},
			{"CardReader", 2}, {"CardReaderIdle", 1}, {"PressurePlate", 2}, {"ItemPadActive", 1}, {"ItemPadInactive", 1},
			{"PowerPoint", 4}, {"PowerPool", 7}, {"LaserTrap", 9}, {"HorizontalLaserTrap", 9}, {"Exit", 2}, {"InfoPoint", 1}, {"MIA", 2},
		};
		std::string sprites = "[";
		int n = 0;

		for (const auto &sprite : structureSprites)
		{
			bool laser = strstr(sprite.name, "Laser") != NULL;
			std::string frames;

			for (int i = 0; i < sprite.frames; i++)
			{
				// Of a laser's nine frames only 4 and 8 are held, with a time of -1; the others
				// last 3. Its animation therefore runs on to one resting frame and then on to the
				// other, where other sprites stay on the frame they are given.
				std::string time = laser && i != 4 && i != 8 ? "3" : "-1";

				frames += std::string(i ? "," : "") + "{\"time\": " + time + ", \"content\": \"gfx/test/block.png\"}";
			}

			sprites += std::string(n++ ? "," : "") + "{\"name\": \"" + sprite.name + "\", \"frame\": [" + frames + "]}";
		}

		// Written before the base SetUp runs, so the file is already there when the fixture sets
		// up the game.
		ASSERT_TRUE(writeTestFile("data/sprites/structures.json", sprites + "]"));

		WorldFixture::SetUp();
	}

	void TearDown() override
	{
		// The flags live in the global game, so a mirrored or doorless test would otherwise change
		// the worlds of the tests after it.
		game.plusFlags = 0;

		WorldFixture::TearDown();
	}

	// A startX and startY of -1 mean not set yet: once loaded, the lift is expected to have 3000
	// and the block 4000, their own x. The door has no closed position here at all and gets it the
	// same way, from where it stands.
	static const char *entities(void)
	{
		return R"({"entities": [
			{"type": "BronzeDoor", "name": "door", "x": 2000, "y": 1152, "isLocked": 1, "requiredKey": "Bronze Key", "tx": 2000, "ty": 1024, "speed": 2, "state": "DOOR_CLOSED"},
			{"type": "Lift", "name": "lift", "x": 3000, "y": 1000, "active": 1, "tx": 3400, "ty": 1000, "speed": 2, "state": "LIFT_GOTO_FINISH", "startX": -1, "startY": -1, "waitTime": 2},
			{"type": "PushBlock", "name": "block", "x": 4000, "y": 1216, "spriteName": "Crate1", "startX": -1, "startY": -1},
			{"type": "Teleporter", "name": "pad", "x": 5000, "y": 1264, "active": 0, "tx": 6000, "ty": 1000}]})";
	}

	// Gives the first saved entity with that name, or NULL. Entries without a name are passed
	// over. The result points into root, so it is good only until root is deleted.
	static cJSON *savedEntity(cJSON *root, const char *name)
	{
		cJSON *e;

		cJSON_ArrayForEach(e, cJSON_GetObjectItem(root, "entities"))
		{
			cJSON *n = cJSON_GetObjectItem(e, "name");

			if (cJSON_IsString(n) && strcmp(n->valuestring, name) == 0)
			{
				return e;
			}
		}

		return NULL;
	}

	// A missing key fails the test but still returns a value, -999, so the checks after it go on
	// and report too.
	static int intOf(cJSON *o, const char *key)
	{
		cJSON *v = cJSON_GetObjectItem(o, key);

		EXPECT_TRUE(cJSON_IsNumber(v)) << key;

		return v != NULL ? v->valueint : -999;
	}

	// Returns a copy, which outlives the tree. A missing key gives "" as well, so for a text
	// expected to be empty it is the check inside that tells a missing key from an empty one.
	static std::string textOf(cJSON *o, const char *key)
	{
		cJSON *v = cJSON_GetObjectItem(o, key);

		EXPECT_TRUE(cJSON_IsString(v)) << key;

		return cJSON_IsString(v) ? v->valuestring : "";
	}
};

TEST_F(StructureWorld, TheirKeysGoWithTheWorldFileAndComeBack)
{
	compileWorld("structs", worldJson("structs", entities()), defaultGrid());
	startWorld("structs");

	Structure *door = (Structure *)findEntity("door");
	Structure *lift = (Structure *)findEntity("lift");
	Structure *pad = (Structure *)findEntity("pad");

	ASSERT_NE(door, nullptr);
	ASSERT_NE(lift, nullptr);
	ASSERT_NE(pad, nullptr);
	EXPECT_EQ(door->closedX, 2000);
	EXPECT_EQ(lift->startX, 3000);
	EXPECT_EQ(pad->active, 0);

	// What the mission changed: the door unlocked and open, the lift on its
	// way back, the pad switched on.
	door->isLocked = 0;
	// A door's requiredItem is saved under the key requiredKey, which is why an empty requiredKey
	// is looked for below.
	door->requiredItem[0] = '\0';
	door->state = DOOR_OPEN;
	lift->state = LIFT_GOTO_START;
	pad->active = 1;

	saveWorld();

	// saveWorld leaves its result under the .tmp name; it becomes the save that is loaded only
	// when renamed.
	std::string text = readTestFile("saves/0/structs.json.tmp");
	cJSON *root = cJSON_Parse(text.c_str());
	ASSERT_NE(root, nullptr) << text;

	cJSON *d = savedEntity(root, "door");
	ASSERT_NE(d, nullptr);
	EXPECT_EQ(textOf(d, "type"), "BronzeDoor");
	EXPECT_EQ(intOf(d, "isLocked"), 0);
	EXPECT_EQ(textOf(d, "requiredKey"), "");
	EXPECT_EQ(textOf(d, "state"), "DOOR_OPEN");
	// Not in the world file: this is the spot the door took as closed when it was first loaded. It
	// has to be saved, since an open door's own x and y may no longer tell.
	EXPECT_EQ(intOf(d, "closedX"), 2000);
	EXPECT_EQ(intOf(d, "closedY"), 1152);

	cJSON *l = savedEntity(root, "lift");
	ASSERT_NE(l, nullptr);
	EXPECT_EQ(textOf(l, "type"), "Lift");
	EXPECT_EQ(textOf(l, "state"), "LIFT_GOTO_START");
	EXPECT_EQ(intOf(l, "startX"), 3000);

	cJSON *b = savedEntity(root, "block");
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(textOf(b, "type"), "PushBlock");
	EXPECT_EQ(intOf(b, "startX"), 4000);

	cJSON *t = savedEntity(root, "pad");
	ASSERT_NE(t, nullptr);
	EXPECT_EQ(textOf(t, "type"), "Teleporter");
	EXPECT_EQ(intOf(t, "active"), 1);
	EXPECT_EQ(intOf(t, "tx"), 6000);

	cJSON_Delete(root);

	// The saved world loads back as it was left.
	ASSERT_TRUE(renameFile("saves/0/structs.json.tmp", "saves/0/structs.json"));
	// The old world goes before the new one starts, and the rename has to come first, because it
	// is the save and not the compiled world that holds the opened door.
	destroyWorld();
	startWorld("structs");

	// The earlier pointers belong to the destroyed world, so the entities are looked up again.
	door = (Structure *)findEntity("door");
	ASSERT_NE(door, nullptr);
	EXPECT_EQ(door->isLocked, 0);
	EXPECT_STREQ(door->requiredItem, "");
	EXPECT_EQ(door->state, DOOR_OPEN);
	EXPECT_EQ(((Structure *)findEntity("lift"))->state, LIFT_GOTO_START);
	EXPECT_EQ(findEntity("pad")->active, 1);
}

TEST_F(StructureWorld, AMirroredWorldPlacesThemByTheirLeftEdges)
{
	compileWorld("mirrored", worldJson("mirrored", entities()), defaultGrid());

	// Set before the start, because positions are mirrored as the world is loaded.
	game.plusFlags = PLUS_MIRROR_WORLD;
	startWorld("mirrored");

	Structure *door = (Structure *)findEntity("door");
	Structure *lift = (Structure *)findEntity("lift");
	Structure *block = (Structure *)findEntity("block");
	Structure *pad = (Structure *)findEntity("pad");

	ASSERT_NE(door, nullptr);
	// The world is 200 columns of 64 pixels, 12800 wide. Taking off the door's own width as well
	// gives its left edge again: 12800 - 2000 - 64 = 10736. Without the 64 it would stand one
	// column too far right.
	EXPECT_FLOAT_EQ(door->x, 12800 - 2000 - 64);
	EXPECT_EQ(door->closedX, 12800 - 2000 - 64);
	EXPECT_EQ(door->tx, 12800 - 2000 - 64);

	ASSERT_NE(lift, nullptr);
	EXPECT_FLOAT_EQ(lift->x, 12800 - 3000 - 64);
	EXPECT_EQ(lift->startX, 12800 - 3000 - 64);
	// The target is mirrored with the lift's width too. The lift starts at 9736 and heads for
	// 9336, so the trip of 400 pixels keeps its length and now runs left.
	EXPECT_EQ(lift->tx, 12800 - 3400 - 64);

	ASSERT_NE(block, nullptr);
	EXPECT_FLOAT_EQ(block->x, 12800 - 4000 - 64);
	EXPECT_EQ(block->startX, 12800 - 4000 - 64);

	ASSERT_NE(pad, nullptr);
	EXPECT_FLOAT_EQ(pad->x, 12800 - 5000 - 64);
	EXPECT_EQ(pad->tx, 12800 - 6000 - 64);
}

TEST_F(StructureWorld, WithNoDoorsTheMissionHasNoDoors)
{
	compileWorld("noDoors", worldJson("noDoors", entities()), defaultGrid());

	game.plusFlags = PLUS_NO_DOORS;
	startWorld("noDoors");
	runFrames(2);

	EXPECT_EQ(findEntity("door"), nullptr);
	// The lift is still there, so the flag took the door and not the structures in general.
	EXPECT_NE(findEntity("lift"), nullptr);
}

// A floor along row 21 with the hero's start "J" on it at column 10, where
// he can walk; things standing on the floor (64 pixels high here) stand at y
// 1280.
static std::string walkingGrid(void)
{
	std::string row(200, '.');

	// Column 10 at 64 pixels puts the hero at x 640.
	row[10] = 'J';

	// The grid begins at row 20, so the row with the J is row 20 and the solid one is row 21,
	// whose top is at 21 * 64 = 1344. Something 64 high at y 1280 ends exactly there.
	return "legend . 0\nlegend # 4\ngrid 0 20\n" + row + "\n" + std::string(200, '#') + "\nend\n";
}

// The switches, hazards, exits, signs and MIAs of a mission, out of the
// hero's reach but near enough to the view to be processed.
static const char *everyKind(void)
{
	// Things are tied together by name: plate1 switches laser1, which is in this list, while
	// hatch, lift1, lift2 and door2 name nothing in this world. The disk starts loose at the pad's
	// x, and the pad asks for it by the name "Data Disk", so the two strings must stay the same.
	return R"({"entities": [
		{"type": "Item", "name": "Data Disk", "x": 1100, "y": 1260, "isMissionTarget": 1, "canBeCarried": 1, "canBePickedUp": 1, "spriteName": "DataCard", "startX": 1100, "startY": 1260},
		{"type": "CardReader", "name": "reader1", "x": 900, "y": 1280, "requiredCard": "Red Keycard", "targetNames": "hatch|lift1"},
		{"type": "PressurePlate", "name": "plate1", "x": 1000, "y": 1280, "isWeighted": 0, "targetNames": "laser1"},
		{"type": "ItemPad", "name": "pad1", "x": 1100, "y": 1280, "requiredItem": "Data Disk"},
		{"type": "PowerPoint", "name": "pp1", "x": 1200, "y": 1280, "requiredPower": 3, "targetNames": "lift2"},
		{"type": "PowerPool", "name": "pool1", "x": 1300, "y": 1280},
		{"type": "LaserTrap", "name": "laser1", "x": 1400, "y": 1280, "active": 1, "onTime": 60, "offTime": 0},
		{"type": "HorizontalLaserTrap", "name": "laser2", "x": 1500, "y": 1100, "onTime": 60, "offTime": 120},
		{"type": "Destructable", "name": "crate1", "x": 1600, "y": 1280, "health": 10, "healthMax": 10, "spriteName": "Crate2", "targetNames": "door2"},
		{"type": "Exit", "name": "exit", "x": 1700, "y": 1280, "active": 0},
		{"type": "InfoPoint", "name": "info1", "x": 1760, "y": 1200, "message": "Test hint"},
		{"type": "MIA", "name": "Private Ash", "x": 1820, "y": 1280, "isMissionTarget": 1},
		{"type": "MIA", "name": "Private Birch", "x": 1880, "y": 1280, "isMissionTarget": 0}]})";
}

TEST_F(StructureWorld, EveryKindIsSavedWithTheWorldAndLoadsBackAsItWasLeft)
{
	compileWorld("kinds", worldJson("kinds", everyKind()), walkingGrid());
	startWorld("kinds");
	runFrames(2);

	Structure *reader = (Structure *)findEntity("reader1");
	Structure *plate = (Structure *)findEntity("plate1");
	Structure *pad = (Structure *)findEntity("pad1");
	Structure *point = (Structure *)findEntity("pp1");
	Entity *laser = findEntity("laser1");
	Structure *crate = (Structure *)findEntity("crate1");
	Structure *exit = (Structure *)findEntity("exit");
	Structure *info = (Structure *)findEntity("info1");
	Item *disk = (Item *)findEntity("Data Disk");

	ASSERT_NE(reader, nullptr);
	ASSERT_NE(plate, nullptr);
	ASSERT_NE(pad, nullptr);
	ASSERT_NE(point, nullptr);
	ASSERT_NE(laser, nullptr);
	ASSERT_NE(crate, nullptr);
	ASSERT_NE(exit, nullptr);
	ASSERT_NE(info, nullptr);
	ASSERT_NE(disk, nullptr);
	EXPECT_STREQ(info->message, "Test hint");
	EXPECT_EQ(findEntity("Private Birch")->isMissionTarget, 0);

	// What the mission did: the card used, the plate stepped on (which
	// switched the beam off), the disk put on its pad, the point charged,
	// the crate hit, the exit opened.
	activateEntities("reader1", 1);
	plate->active = 1;
	// The 1 does not mean switched on: the laser starts with active 1 and is expected to be saved
	// with 0, so the call turns it over.
	activateEntities("laser1", 1);
	// The disk is put in the state of a delivered item by hand: no longer to be picked up, carried
	// or counted as a target.
	disk->canBePickedUp = disk->canBeCarried = disk->isMissionTarget = 0;
	// Centred on the pad, half the pad's width in and half the disk's width back, with its bottom
	// edge on the pad's top. The check after loading relies on that edge.
	disk->x = pad->x + pad->w / 2 - disk->w / 2;
	disk->y = pad->y - disk->h;
	disk->flags |= EF_WEIGHTLESS;
	pad->active = 1;
	// This is the value that lasts: a point's save has no active key, so the table below checks
	// requiredPower for it instead.
	point->requiredPower = 0;
	point->active = 1;
	crate->health = 4;
	exit->active = 1;

	saveWorld();

	std::string text = readTestFile("saves/0/kinds.json.tmp");
	cJSON *root = cJSON_Parse(text.c_str());
	ASSERT_NE(root, nullptr) << text;

	// Each row checks the saved type and one number, either something changed above, such as the
	// crate's health of 4, or something that must come through as the world file gave it, such as
	// the offTime of 120.
	struct
	{
		const char *name, *type, *key;
		int value;
	} ints[] = {
		{"reader1", "CardReader", "active", 1}, {"plate1", "PressurePlate", "active", 1}, {"pad1", "ItemPad", "active", 1},
		{"pp1", "PowerPoint", "requiredPower", 0}, {"laser1", "LaserTrap", "active", 0}, {"laser2", "HorizontalLaserTrap", "offTime", 120},
		{"crate1", "Destructable", "health", 4}, {"exit", "Exit", "active", 1}, {"Private Ash", "MIA", "isMissionTarget", 1},
		{"Private Birch", "MIA", "isMissionTarget", 0},
	};

	for (auto c : ints)
	{
		cJSON *e = savedEntity(root, c.name);

		ASSERT_NE(e, nullptr) << c.name;
		EXPECT_EQ(textOf(e, "type"), c.type) << c.name;
		EXPECT_EQ(intOf(e, c.key), c.value) << c.name;
	}

	EXPECT_EQ(textOf(savedEntity(root, "pool1"), "type"), "PowerPool");
	EXPECT_EQ(textOf(savedEntity(root, "info1"), "message"), "Test hint");
	EXPECT_EQ(textOf(savedEntity(root, "crate1"), "targetNames"), "door2");
	EXPECT_EQ(textOf(savedEntity(root, "reader1"), "requiredCard"), "Red Keycard");

	cJSON_Delete(root);

	ASSERT_TRUE(renameFile("saves/0/kinds.json.tmp", "saves/0/kinds.json"));
	destroyWorld();
	startWorld("kinds");
	// Run some frames before looking, so that sprites, frames and the pool's filling reflect the
	// loaded state and not just the values read from the file.
	runFrames(30);

	// Everything found before belonged to the destroyed world; using those pointers here would
	// read freed entities.
	reader = (Structure *)findEntity("reader1");
	plate = (Structure *)findEntity("plate1");
	pad = (Structure *)findEntity("pad1");
	point = (Structure *)findEntity("pp1");
	laser = findEntity("laser1");
	crate = (Structure *)findEntity("crate1");
	exit = (Structure *)findEntity("exit");
	disk = (Item *)findEntity("Data Disk");

	EXPECT_EQ(reader->sprite[0], getSprite("CardReader"));
	EXPECT_EQ(plate->spriteFrame, 1);
	EXPECT_EQ(pad->sprite[0], getSprite("ItemPadActive"));
	// A pointer cannot be kept in a save, so the pad has to find its item again, and it must be
	// the disk of the new world.
	EXPECT_EQ(pad->carriedItem, disk);
	EXPECT_FLOAT_EQ(disk->y + disk->h, pad->y) << "the disk stands on its pad";
	EXPECT_EQ(point->active, 1);
	// Worked out from the saved requiredPower of 0, as the frame of a fully charged point.
	EXPECT_EQ(point->spriteFrame, 3);
	// A beam that is off is marked EF_GONE while its entity stays in the world, so it can still be
	// found by name.
	EXPECT_TRUE(laser->flags & EF_GONE);
	EXPECT_EQ(crate->health, 4);
	EXPECT_EQ(crate->sprite[0], getSprite("Crate2"));
	EXPECT_EQ(exit->spriteFrame, 1);
	EXPECT_EQ(findEntity("pool1")->active, 1);
	EXPECT_EQ(findEntity("Private Ash")->isMissionTarget, 1);
}

TEST_F(StructureWorld, AMirroredMIAShiversAtItsOwnSpot)
{
	compileWorld("mirroredMIA", worldJson("mirroredMIA", R"({"entities": [{"type": "MIA", "name": "Private Ash", "x": 3000, "y": 1216, "isMissionTarget": 1}]})"), defaultGrid());

	game.plusFlags = PLUS_MIRROR_WORLD;
	startWorld("mirroredMIA");

	Entity *m = findEntity("Private Ash");

	ASSERT_NE(m, nullptr);
	// The MIA's tx keeps the spot it shivers around, so it has to be mirrored along with x. Left
	// at 3000, it would pull the MIA back to the unmirrored side.
	EXPECT_EQ(m->tx, 12800 - 3000 - 64);

	for (int i = 0; i < 20; i++)
	{
		runFrames(1);
		// Looked at after each frame, as one look at the end could miss a jump: x may only move
		// between 9736 and 9739.
		EXPECT_GE(m->x, 12800 - 3000 - 64);
		EXPECT_LE(m->x, 12800 - 3000 - 64 + 3);
	}
}

TEST_F(StructureWorld, TheAllysWorldHasNoExit)
{
	compileWorld("teeka", worldJson("teeka", R"({"entities": [{"type": "Exit", "name": "exit", "x": 3800, "y": 1216, "active": 0}]})"), defaultGrid());

	// startWorld ends the process here, so the check runs it in a child process and matches the
	// text against its error output. The test's own process never gets a started world and can go
	// on.
	EXPECT_EXIT(startWorld("teeka"), testing::ExitedWithCode(1), "World 'teeka' can't hold an exit");

	// Compiled again under the same name, now with no exit entity, so that the start gets past the
	// first refusal and reaches the one about the objective.
	compileWorld("teeka", worldJson("teeka", R"({"objectives": [{"id": "o1", "targetName": "EXIT", "description": "Leave", "totalValue": 1, "targetValue": 1, "currentValue": 0, "required": 1}]})"), defaultGrid());

	EXPECT_EXIT(startWorld("teeka"), testing::ExitedWithCode(1), "world 'teeka' can't have an \"EXIT\" objective");
}

TEST_F(StructureWorld, AnItemPadAskingForAKeyIsRefused)
{
	compileWorld("keyPad", worldJson("keyPad", R"({"entities": [{"type": "ItemPad", "name": "pad9", "x": 2500, "y": 1216, "requiredItem": "Gold Key"}]})"), defaultGrid());

	// The world compiles without complaint; the refusal comes when it is started. The .* lets the
	// wording between the pad's name and the key's name change.
	EXPECT_EXIT(startWorld("keyPad"), testing::ExitedWithCode(1), "Item pad 'pad9'.*'Gold Key' is a key");
}

class ExitWorld : public StructureWorld
{
  public:
	void SetUp() override
	{
		// The base comes first, since the world is compiled into what it sets up. Of the
		// objectives below, the disk is already met at 1 of 1, the gizmo is unmet but optional,
		// and EXIT is met by leaving. Nothing required is left but the exit itself, so it opens
		// although the file gives it active 0.
		StructureWorld::SetUp();

		// The exit's doorway is 64 pixels in, at x 964: the hero at 640
		// walks into it.
		compileWorld("exitWorld", worldJson("exitWorld", R"({
			"music": "music/exit.wav",
			"entities": [{"type": "Exit", "name": "exit", "x": 900, "y": 1280, "active": 0},
				{"type": "InfoPoint", "name": "info1", "x": 1600, "y": 1200, "message": "Test hint"}],
			"objectives": [
				{"id": "o1", "targetName": "Data Disk", "description": "Disk", "totalValue": 1, "targetValue": 1, "currentValue": 1, "required": 1},
				{"id": "o2", "targetName": "Gizmo", "description": "Gizmo", "totalValue": 1, "targetValue": 1, "currentValue": 0, "required": 0},
				{"id": "o3", "targetName": "EXIT", "description": "Leave", "totalValue": 1, "targetValue": 1, "currentValue": 0, "required": 1}]})"),
			walkingGrid());

		ASSERT_TRUE(writeTestFile("music/exit.wav", makeWav(5.0)));
	}

	// The head of the list is only an anchor, so the walk starts at its next. An unknown name
	// gives NULL, and the callers use the result directly, so ask only for names listed in SetUp.
	static Objective *objective(const char *targetName)
	{
		for (Objective *o = world.objectiveHead.next; o != NULL; o = o->next)
		{
			if (strcmp(o->targetName, targetName) == 0)
			{
				return o;
			}
		}

		return NULL;
	}
};

TEST_F(ExitWorld, WalkingOutThroughTheOpenExitCompletesTheMission)
{
	// The mixer has to be open before the world starts, or its music could not play and the checks
	// on it would mean nothing.
	ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
	ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
	startWorld("exitWorld");
	acceptIntro();

	EXPECT_TRUE(isMusicPlaying());
	EXPECT_EQ(findEntity("exit")->active, 1) << "an optional objective holds nothing";

	holdControl(CONTROL_RIGHT, true);

	// Stops on the frame the state changes; the limit of 120 keeps a hero who never reaches the
	// doorway from hanging the test.
	for (int i = 0; i < 120 && world.state == WS_PLAYING; i++)
	{
		runFrames(1);
	}

	holdControl(CONTROL_RIGHT, false);

	EXPECT_EQ(world.state, WS_COMPLETE);
	EXPECT_EQ(objective("EXIT")->currentValue, 1);
	EXPECT_TRUE(world.player->flags & EF_GONE);
	EXPECT_FALSE(isMusicPlaying());

	// Completing the mission and leaving it are two steps: doWorld goes on running for a while in
	// the complete state before the post-mission logic takes over.
	for (int i = 0; i < 200 && app.delegate.logic == doWorld; i++)
	{
		runFrames(1);
	}

	EXPECT_EQ(app.delegate.logic, doPostMission);

	// Closed in the reverse order of opening. The loaded sounds must be freed while the mixer is
	// still open.
	Mix_HaltMusic();
	destroySounds();
	Mix_CloseAudio();
	SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(ExitWorld, OnAReturnVisitTheExitLetsTheHeroThrough)
{
	GameMission *m = (GameMission *)calloc(1, sizeof(GameMission));

	copyText(m->id, "exitWorld", sizeof(m->id));
	// A record of this mission with the status MS_PARTIAL is what makes the next start a return
	// visit, so it must be in the list before startWorld.
	m->status = MS_PARTIAL;
	// Both links are needed: the old tail has to point to the new record, and the tail has to move
	// to it, or the next one added would cut it off.
	game.missionTail->next = m;
	game.missionTail = m;

	startWorld("exitWorld");
	acceptIntro();

	ASSERT_EQ(world.isReturnVisit, 1);
	EXPECT_EQ(objective("EXIT")->currentValue, 1) << "the inert exit stands as met";

	holdControl(CONTROL_RIGHT, true);
	runFrames(90);
	holdControl(CONTROL_RIGHT, false);

	// Past the doorway at 964 with the mission still being played, so the exit neither stopped him
	// nor ended anything.
	EXPECT_GT(world.player->x, 1000) << "he walked through it";
	EXPECT_EQ(world.state, WS_PLAYING);
	EXPECT_EQ(objective("EXIT")->currentValue, 1);
}

TEST_F(ExitWorld, FreePlayHasNoInfoPoints)
{
	startWorld("exitWorld");
	runFrames(2);
	EXPECT_NE(findEntity("info1"), nullptr);

	// Started a second time from the same file, so the only difference is isComplete; the first
	// start proved that the info point is there otherwise.
	destroyWorld();
	game.isComplete = 1;
	startWorld("exitWorld");
	runFrames(2);
	EXPECT_EQ(findEntity("info1"), nullptr);

	// Put back by hand, so that a finished game does not carry over into a later test.
	game.isComplete = 0;
}

TEST_F(StructureWorld, TheMissionEndsSixtyFramesAfterTheLastMIAIsGone)
{
	compileWorld("rescue", worldJson("rescue", R"({
		"entities": [{"type": "MIA", "name": "Private Ash", "x": 650, "y": 1280, "isMissionTarget": 1}],
		"objectives": [{"id": "o1", "targetName": "MIA", "description": "Rescue", "totalValue": 0, "targetValue": 1, "currentValue": 0, "required": 1}]})"),
		walkingGrid());
	startWorld("rescue");

	holdControl(CONTROL_FIRE, true);
	runFrames(1);
	holdControl(CONTROL_FIRE, false);

	// Each holds the index of the first frame its event was seen, and -1 until then. The tests on
	// < 0 keep later frames from overwriting it, so the differences below are true spans of
	// frames.
	int touched = -1, gone = -1, ended = -1;

	// Runs until the post-mission logic takes over. The rescue needs about 180 + 60 frames, so 600
	// is ample, and a mission that never ends leaves ended at -1 and fails the check on it.
	for (int i = 0; i < 600 && ended < 0; i++)
	{
		runFrames(1);

		if (touched < 0 && game.stats[STAT_MIAS_RESCUED] == 1)
		{
			touched = i;
		}

		if (gone < 0 && findEntity("Private Ash") == NULL)
		{
			gone = i;
		}

		if (app.delegate.logic != doWorld)
		{
			ended = i;
		}
	}

	ASSERT_GE(touched, 0);
	EXPECT_EQ(game.stats[STAT_MIAS_RESCUED], 1) << "counted once";
	EXPECT_NEAR(gone - touched, 181, 2) << "beamed away 180 frames after the touch";
	EXPECT_NEAR(ended - gone, 60, 2);
	EXPECT_EQ(app.delegate.logic, doPostMission);
}
