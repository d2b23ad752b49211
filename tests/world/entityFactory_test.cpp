/*
 * Checks how the factory turns a definition name into an entity, both for exact names and for
 * generic kinds that pick one of the world's enemy stems and join it with a suffix. SetUp builds
 * the definition list afresh; tests then append definitions of their own and replace the world's
 * stems with setStems. Successful creations are followed through the captured log, while names
 * that cannot be resolved end the program and are therefore tested in a child process.
 */
#include "world/world_test_support.h"

#include <map>
#include <set>

#include "system/util.h"
#include "world/entityFactory.h"

class EntityFactoryTest : public WorldTest
{
  protected:
	void SetUp(void) override
	{
		WorldTest::SetUp();

		initEntityFactory();
		created.clear();
	}

	void TearDown(void) override
	{
		// Frees the stems and leaves an empty list before the base class takes the world down.
		setStems({});
		WorldTest::TearDown();
	}

	// Kinds built for the test, appended behind the registered definitions.
	void addTestDefinition(EntityDefinition *def, const char *name)
	{
		::addTestDefinition(def, name, createTestKind);
	}

	// Replaces the whole stem list. The old strings and the array are owned by the world and freed
	// here, so numEntityTypes has to match the array at all times. New ones come from calloc and
	// strdup so that free fits them; an empty list is a NULL pointer with a count of 0.
	void setStems(std::vector<std::string> stems)
	{
		for (int i = 0; i < world.numEntityTypes; i++)
		{
			free(world.entityTypes[i]);
		}

		free(world.entityTypes);

		world.numEntityTypes = (int)stems.size();
		world.entityTypes = stems.empty() ? NULL : (char **)calloc(stems.size(), sizeof(char *));

		for (size_t i = 0; i < stems.size(); i++)
		{
			world.entityTypes[i] = strdup(stems[i].c_str());
		}
	}

	static std::vector<std::string> created;

	static Entity *createTestKind(void)
	{
		Entity *e = allocEntity<Entity>();

		// Links the new entity into the world's list, which is why it shows up as entityTail after
		// creation.
		initEntity(e);
		e->type = ET_DOOR;

		return e;
	}
};

std::vector<std::string> EntityFactoryTest::created;

TEST_F(EntityFactoryTest, TheTableHoldsTheFiftyFiveDefinitionsInOrder)
{
	std::set<std::string> names;

	EXPECT_STREQ(entityDefinitionTable[0].name, "AquaSmerp");
	EXPECT_STREQ(entityDefinitionTable[3].name, "GenericEvilSmerp");
	EXPECT_STREQ(entityDefinitionTable[4].name, "GenericEyeDroid");
	EXPECT_STREQ(entityDefinitionTable[22].name, "Jorl");
	EXPECT_STREQ(entityDefinitionTable[45].name, "Door");
	EXPECT_STREQ(entityDefinitionTable[54].name, "ItemPad");

	for (const EntityDefinitionEntry &entry : entityDefinitionTable)
	{
		// Strictly less, because a name buffer of that size also has to hold the terminating zero.
		EXPECT_LT(strlen(entry.name), (size_t)MAX_NAME_LENGTH);
		names.insert(entry.name);
	}

	EXPECT_EQ(names.size(), 55u);

	// Only definitions whose kind exists are registered, in table order.
	int i = 0;

	for (EntityDefinition *def = getEntityDefinitions(); def != NULL; def = def->next)
	{
		// i only moves forward, so a definition registered out of table order runs to the end of
		// the table and fails the assertion. A repeated name would match the same entry again and
		// pass here; the count further down catches that.
		while (i < NUM_ENTITY_DEFINITIONS && strcmp(entityDefinitionTable[i].name, def->name) != 0)
		{
			i++;
		}

		ASSERT_LT(i, NUM_ENTITY_DEFINITIONS) << def->name << " is out of order";
		EXPECT_EQ(def->init, entityDefinitionTable[i].init);
		EXPECT_NE(def->init, nullptr);
	}

	// Building the factory again does not duplicate it.
	int count = 0;
	initEntityFactory();

	for (EntityDefinition *def = getEntityDefinitions(); def != NULL; def = def->next)
	{
		count++;
	}

	int expected = 0;

	for (const EntityDefinitionEntry &entry : entityDefinitionTable)
	{
		expected += entry.init != NULL;
	}

	EXPECT_EQ(count, expected);
}

TEST_F(EntityFactoryTest, NamesMatchExactly)
{
	// Static because the definition is linked into the factory's list by address; a local would
	// leave the list pointing at a dead stack frame.
	static EntityDefinition door;
	addTestDefinition(&door, "TestDoor");

	world.entityCounter = 7;

	{
		LogCapture log;
		Entity *e = createEntity("TestDoor");

		ASSERT_NE(e, nullptr);
		EXPECT_EQ(e->type, ET_DOOR);
		EXPECT_EQ(e->uniqueId, 7);
		EXPECT_EQ(world.entityTail, e);
		EXPECT_TRUE(log.contains("Creating 'TestDoor'"));
	}

	// EXPECT_EXIT runs the call in a child process, so the exit does not end the test run, and
	// matches the text against the child's error output. Letter case and a trailing space both
	// count as part of the name.
	EXPECT_EXIT(createEntity("testdoor"), testing::ExitedWithCode(1), "No such entity definition 'testdoor'");
	EXPECT_EXIT(createEntity("TestDoor "), testing::ExitedWithCode(1), "No such entity definition 'TestDoor '");
	EXPECT_EXIT(createEntity(""), testing::ExitedWithCode(1), "No such entity definition ''");
}

TEST_F(EntityFactoryTest, EveryDefinitionHasACreator)
{
	for (const EntityDefinitionEntry &entry : entityDefinitionTable)
	{
		EXPECT_NE(entry.init, nullptr) << entry.name;
	}
}

TEST_F(EntityFactoryTest, GenericEnemiesPickAStemAtRandom)
{
	// Stems of test kinds of their own, so the pick is all that is tried.
	static EntityDefinition pistol, grenade;
	addTestDefinition(&pistol, "AlphaEyeDroid");
	addTestDefinition(&grenade, "BetaEyeDroid");

	setStems({"Alpha", "Beta"});

	LogCapture log;
	// A fixed seed keeps the picks the same from run to run.
	srand(5);

	for (int i = 0; i < 400; i++)
	{
		ASSERT_NE(createEntity("GenericEyeDroid"), nullptr);
	}

	int pistols = log.count("Creating 'AlphaEyeDroid'");
	int grenades = log.count("Creating 'BetaEyeDroid'");

	// A generic creation logs two lines, one for the generic name and one for the concrete kind it
	// became, so both counts reach 400.
	EXPECT_EQ(log.count("Creating 'GenericEyeDroid'"), 400);
	EXPECT_EQ(pistols + grenades, 400);
	// With an even chance 200 are expected, with a standard deviation of sqrt(400 / 4) = 10. The
	// bound of 150 is five deviations away, yet would catch a pick that favours one stem strongly.
	EXPECT_GT(pistols, 150);
	EXPECT_GT(grenades, 150);
}

TEST_F(EntityFactoryTest, GenericEnemiesWithoutAKindOfThatStemAreFatal)
{
	struct Case
	{
		std::vector<std::string> stems;
		const char *definition;
		const char *message;
	} cases[] = {
		{{"Aqua"}, "GenericEyeDroid", "No such entity definition 'AquaEyeDroid'"},
		{{"Tank"}, "GenericEvilSmerp", "No such entity definition 'TankSmerp'"},
		{{"AVeryLongStemThatMakesTheNameTooLong"}, "GenericEvilSmerp", "No such entity definition 'AVeryLongStemThatMakesTheNameTooLongSmerp'"},
		{{}, "GenericEvilSmerp", "Can't create a 'Smerp': world 'stemless' names no enemy types"},
		{{}, "GenericEyeDroid", "Can't create a 'EyeDroid': world 'stemless' names no enemy types"},
	};

	// The message for a world without stems quotes the world's id.
	copyText(world.id, "stemless", sizeof(world.id));

	for (const Case &c : cases)
	{
		// At most one stem, so the random pick has a single outcome and the message can be spelled
		// out: "Tank" and "Smerp" give "TankSmerp".
		setStems(c.stems);

		EXPECT_EXIT(createEntity(c.definition), testing::ExitedWithCode(1), c.message);
	}
}

// A stem that makes a generic kind again would send the generic creator (or
// the spawner) round for ever: it ends the program instead.
TEST_F(EntityFactoryTest, AStemThatMakesAGenericKindIsRefusedNotFollowed)
{
	struct Case
	{
		const char *stem;
		const char *definition;
		const char *message;
	} cases[] = {
		{"GenericEvil", "GenericEvilSmerp", "Can't create a 'GenericEvilSmerp' from the enemy stem 'GenericEvil': it makes no concrete kind"},
		{"Generic", "GenericEyeDroid", "Can't create a 'GenericEyeDroid' from the enemy stem 'Generic': it makes no concrete kind"},
	};

	for (const Case &c : cases)
	{
		setStems({c.stem});

		EXPECT_EXIT(createEntity(c.definition), testing::ExitedWithCode(1), c.message);
		// The same refusal has to come when the stem is used directly, without passing through the
		// generic creator.
		EXPECT_EXIT(createEntityFromStem(c.stem, strstr(c.definition, "Smerp") ? "Smerp" : "EyeDroid"), testing::ExitedWithCode(1), c.message);
	}
}

TEST_F(EntityFactoryTest, AStemMayNeverMakeAGenericKind)
{
	// NULL means that the stem is usable. Otherwise the text starts with a verb, so that a caller
	// can put the subject in front of it.
	EXPECT_EQ(getEnemyStemProblem("Pistol"), nullptr);
	EXPECT_EQ(getEnemyStemProblem("Aqua"), nullptr);

	EXPECT_STREQ(getEnemyStemProblem("GenericEvil"), "has the stem 'GenericEvil', which makes the generic kind 'GenericEvilSmerp' instead of a concrete one");
	// "Generic" makes a generic kind only with "EyeDroid", and "GenericEvil" only with "Smerp", so
	// a stem has to be tried with both suffixes.
	EXPECT_STREQ(getEnemyStemProblem("Generic"), "has the stem 'Generic', which makes the generic kind 'GenericEyeDroid' instead of a concrete one");
}
