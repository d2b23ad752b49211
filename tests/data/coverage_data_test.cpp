// What the shipped worlds make possible: every trophy of the trophies file
// can be earned with them, and every kind of the entity factory stands in one
// of them. Only the worlds of the hub's missions count (no other world can be
// played). Each test lists what is missing, by name.
#include <gtest/gtest.h>

#include "common.h"
#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/full_game.h"
#include "system/files.h"
#include "world/entityFactory.h"
#include "world/map.h"

namespace fs = std::filesystem;

namespace
{

using testjson::number;
using testjson::text;

// The tail must be shorter than the text, so "PistolSmerp" ends with "Smerp", but "Smerp" alone
// doesn't: a bare family name is no kind.
bool endsWith(const std::string &s, const std::string &tail)
{
	return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Whole pieces are compared, so "door1" isn't found in "door10|door2".
bool splitHas(const std::string &list, const std::string &name)
{
	std::stringstream in(list);
	std::string part;

	while (std::getline(in, part, '|'))
	{
		if (part == name)
		{
			return true;
		}
	}

	return false;
}

// The name a boss answers to: its own, or its kind's.
std::string bossName(cJSON *e)
{
	// The default can differ from the type by a space, and it is this name that triggers and
	// objectives must use. at throws for any other type without a name of its own; the callers
	// only ask for the four kinds listed here.
	static const std::map<std::string, std::string> defaults = {
		{"Blaze", "Blaze"}, {"Frost", "Frost"}, {"EyeDroidCommander", "EyeDroid Commander"}, {"TankCommander", "Tank Commander"}};
	std::string own = text(e, "name");

	return !own.empty() ? own : defaults.at(text(e, "type"));
}

// One shipped world of a hub mission.
struct World
{
	std::string id;
	// Owned by this object. The pointers handed out by entitiesOf lead into it and end with it.
	cJSON *root = nullptr;
	// A multiset, so that three entities of one kind count as three.
	std::multiset<std::string> types;
	std::set<int> tiles;

	World(const std::string &data, const std::string &id) : id(id), root(readTestJson(data + "/maps/" + id + ".json"))
	{
		cJSON *e;

		cJSON_ArrayForEach(e, cJSON_GetObjectItem(root, "entities"))
		{
			types.insert(text(e, "type"));
		}

		// The hero stands outside "entities" in the file, so he is added by hand; otherwise his
		// kind would seem to be in no world.
		if (cJSON_GetObjectItem(root, "jorl") != NULL)
		{
			types.insert("Jorl");
		}

		char *map = readCompressedFile((data + "/maps/raw/" + id + ".raw.z").c_str());
		// The unpacked map is a text of numbers parted by white space. A map that can't be read
		// becomes an empty text and leaves tiles empty, so tests for water or lava then fail for
		// this world.
		std::stringstream values(map != NULL ? map : "");
		int v;

		while (values >> v)
		{
			tiles.insert(v);
		}

		free(map);
	}

	~World() { cJSON_Delete(root); }
	// A copy would share root, and both destructors would delete it.
	World(const World &) = delete;
	World &operator=(const World &) = delete;

	// rfind from position 0 can only match at the start, so this asks whether the id begins with
	// "boss", as getWorldType does.
	bool isBossWorld(void) const { return id.rfind("boss", 0) == 0; }

	int count(const std::string &type) const { return (int)types.count(type); }

	// Duplicates are visited one by one, so this counts entities, not different kinds.
	int countIf(bool (*test)(const std::string &)) const
	{
		int n = 0;

		for (const std::string &t : types)
		{
			n += test(t);
		}

		return n;
	}

	// The loader ties spawning to the same two values: a minimum time above 0 and at least one
	// stem.
	bool spawns(void) const { return number(root, "minEnemySpawnTime", 0) > 0 && !text(root, "enemyTypes").empty(); }

	// What a trigger or a switch of the world switches on by that name.
	bool isCalled(const std::string &name) const
	{
		cJSON *e;

		cJSON_ArrayForEach(e, cJSON_GetObjectItem(root, "triggers"))
		{
			if (splitHas(text(e, "targetNames"), name))
			{
				return true;
			}
		}

		cJSON_ArrayForEach(e, cJSON_GetObjectItem(root, "entities"))
		{
			if (splitHas(text(e, "targetNames"), name))
			{
				return true;
			}
		}

		return false;
	}

	// The name must match in full; unlike "targetNames", an objective's target isn't split at
	// bars.
	bool hasObjective(const std::string &targetName) const
	{
		cJSON *o;

		cJSON_ArrayForEach(o, cJSON_GetObjectItem(root, "objectives"))
		{
			if (text(o, "targetName") == targetName)
			{
				return true;
			}
		}

		return false;
	}

	std::vector<cJSON *> entitiesOf(const std::string &type) const
	{
		std::vector<cJSON *> found;
		cJSON *e;

		cJSON_ArrayForEach(e, cJSON_GetObjectItem(root, "entities"))
		{
			if (text(e, "type") == type)
			{
				found.push_back(e);
			}
		}

		return found;
	}
};

// Generic enemies match too, as "GenericEvilSmerp" ends with "Smerp". "EyeDroidCommander" doesn't
// end with "EyeDroid", so that boss isn't counted among the enemies.
bool isEnemyKind(const std::string &type)
{
	return endsWith(type, "Smerp") || endsWith(type, "EyeDroid");
}

bool isEyeDroidKind(const std::string &type)
{
	return endsWith(type, "EyeDroid");
}

// Bosses aren't listed here, so a caller that wants them has to ask isBossWorld as well.
bool isHazard(const std::string &type)
{
	return isEnemyKind(type) || type == "Cannon" || type == "LaserTrap" || type == "HorizontalLaserTrap";
}

// The hub's missions and the worlds of those that have shipped.
struct Shipped
{
	std::string data = gameDataFolder();
	// ids holds each listed mission in the hub's order; each of them also goes either into missing
	// or, loaded, into worlds.
	std::vector<std::string> ids;
	std::vector<std::string> missing;
	std::vector<World *> worlds;

	Shipped(void)
	{
		cJSON *root = readTestJson(data + "/hub/missions.json");
		cJSON *m;

		cJSON_ArrayForEach(m, cJSON_GetObjectItem(root, "missions"))
		{
			std::string id = text(m, "id");

			ids.push_back(id);

			// Only the JSON file decides whether a mission counts as shipped, not its tile map.
			if (fs::exists(data + "/maps/" + id + ".json"))
			{
				// World can't be copied, so the vector holds pointers, and the destructor deletes
				// them.
				worlds.push_back(new World(data, id));
			}
			else
			{
				missing.push_back(id);
			}
		}

		cJSON_Delete(root);
	}

	~Shipped()
	{
		for (World *w : worlds)
		{
			delete w;
		}
	}

	Shipped(const Shipped &) = delete;
	Shipped &operator=(const Shipped &) = delete;

	// The tests ask this first and skip themselves when it is false, so a checkout without the
	// built data doesn't fail.
	bool built(void) const { return fs::exists(data + "/hub/missions.json") && fs::exists(data + "/misc/trophies.json"); }

	const World *find(const std::string &id) const
	{
		for (const World *w : worlds)
		{
			if (w->id == id)
			{
				return w;
			}
		}

		return nullptr;
	}

	// False when no world has shipped, so a rule built on it then reports its trophy as out of
	// reach.
	bool any(const std::function<bool(const World &)> &test) const
	{
		for (const World *w : worlds)
		{
			if (test(*w))
			{
				return true;
			}
		}

		return false;
	}

	// Joins the ids that pass the test, as in "a, b". An empty result means that nothing the test
	// picks is missing, and callers use it as their yes.
	std::string missingText(const std::function<bool(const std::string &)> &test) const
	{
		std::string list;

		for (const std::string &id : missing)
		{
			if (test(id))
			{
				list += (list.empty() ? "" : ", ") + id;
			}
		}

		return list;
	}
};

// Why the trophy can't be earned with the shipped worlds; empty when it can.
std::string whyNotEarned(const Shipped &s, const std::string &id, const std::string &stat, int statValue)
{
	// Trophies with a rule of their own are decided by id first; the rest go by their statistic
	// further down. The order matters, since a trophy caught by its id never reaches the rules for
	// statistics.
	static const std::map<std::string, std::string> regions = {
		{"BEACH", "beach"}, {"GREENLANDS", "greenlands"}, {"UNDERGROUND", "underground"}, {"OUTPOST", "outpost"}};
	static const std::map<std::string, std::vector<std::string>> bosses = {
		{"BLAZE_FROST", {"Blaze", "Frost"}}, {"EYEDROID_COMMANDER", {"EyeDroidCommander"}}, {"TANK_COMMANDER", {"TankCommander"}}};

	// Spawning counts as having enemies, even when none is placed in the world.
	auto anyEnemy = [&](const World &w) { return w.countIf(isEnemyKind) > 0 || w.spawns(); };

	if (regions.count(id))
	{
		const std::string &word = regions.at(id);
		bool listed = false;

		// a mission belongs to the first region whose word its id holds
		for (const std::string &m : s.ids)
		{
			listed |= m.find(word) != std::string::npos;
		}

		// Without this, a region with no mission at all would have nothing missing and would pass.
		if (!listed)
		{
			return "the hub lists no " + word + " mission";
		}

		std::string left = s.missingText([&](const std::string &m) { return m.find(word) != std::string::npos; });

		return left.empty() ? "" : "needs the worlds of " + left;
	}

	if (id == "CLEAN")
	{
		return s.worlds.size() >= 2 ? "" : "needs two missions that can be completed";
	}

	if (id == "FULLY_CLEAN")
	{
		// The final mission is left out of the demand, so its absence alone doesn't fail the
		// trophy. At least two listed missions are still needed.
		std::string left = s.missingText([](const std::string &m) { return m != "teeka"; });

		return s.ids.size() >= 2 && left.empty() ? "" : "needs every mission but the final one; not shipped: " + left;
	}

	if (id == "HEY_BUDDY")
	{
		const World *w = s.find("teeka");

		if (w == nullptr)
		{
			return "needs the final mission \"teeka\"";
		}

		// Exactly one Teeka is asked for, but there may be several keycards.
		return w->count("Teeka") == 1 && w->count("WhiteKeycard") >= 1 ? "" : "needs Teeka and the White Keycard in \"teeka\"";
	}

	if (bosses.count(id))
	{
		const std::vector<std::string> &kinds = bosses.at(id);

		// one boss world that holds them all, each called by what the player
		// does and each the name of an objective (the last death ends it)
		bool found = s.any([&](const World &w) {
			// Starts from the kind of world and can only turn false from here on, so all the
			// bosses must stand in the same world.
			bool all = w.isBossWorld();

			for (const std::string &kind : kinds)
			{
				std::vector<cJSON *> ents = w.entitiesOf(kind);

				// Needed because the loop below doesn't run for a kind that is absent and would
				// leave the result true.
				all &= !ents.empty();

				for (cJSON *e : ents)
				{
					all &= w.isCalled(bossName(e)) && w.hasObjective(bossName(e));
				}
			}

			return all;
		});

		std::string list;

		for (const std::string &kind : kinds)
		{
			list += (list.empty() ? "" : " and ") + kind;
		}

		return found ? "" : "needs a boss world with " + list + ", called by a trigger or switch and named by an objective";
	}

	if (id == "GRENADE_COMBO")
	{
		// twelve kills of one combo: a world with that many enemies (grenade
		// pickups drop from enemies and cannons)
		return s.any([](const World &w) { return w.countIf(isEnemyKind) >= 12; }) ? "" : "needs a world with 12 or more placed enemies";
	}

	if (id == "PLATINUM")
	{
		// Returns empty for now; the test itself adds the trophy to the failures when another one
		// can't be earned.
		return stat.empty() ? "" : "the last trophy is earned by the others, not by a statistic";
	}

	// Everything below goes by the statistic, so a trophy with neither a rule above nor a
	// statistic has nothing that could award it.
	if (stat.empty())
	{
		return "no part of the game awards it";
	}

	if (stat == "STAT_SHOTS_FIRED" || stat == "STAT_FLY_TIME" || stat == "STAT_TIME_PLAYED" || stat == "STAT_MISSIONS_PLAYED")
	{
		return s.worlds.empty() ? "needs a mission" : "";
	}

	if (stat == "STAT_SHOTS_HIT" || stat == "STAT_SHOT_ACCURACY")
	{
		// A boss world counts even without enemies or destructible things, as the boss is
		// something to hit.
		return s.any([&](const World &w) { return anyEnemy(w) || w.count("Destructable") > 0 || w.isBossWorld(); }) ? "" : "needs something to shoot";
	}

	if (stat == "STAT_ENEMIES_KILLED" || stat == "STAT_CHERRIES_PICKED_UP" || stat == "STAT_BATTERIES_PICKED_UP")
	{
		// enemies drop cherries and batteries; the boss worlds drop them too
		return s.any([&](const World &w) { return anyEnemy(w) || (w.isBossWorld() && stat != "STAT_ENEMIES_KILLED"); }) ? "" : "needs enemies";
	}

	if (stat == "STAT_WEAPONS_PICKED_UP")
	{
		return s.any([&](const World &w) { return anyEnemy(w) || w.count("Cannon") > 0 || w.count("WeaponPickup") > 0; }) ? "" : "needs weapon pickups or enemies";
	}

	// Spawning meets both halves of the condition. Otherwise two placed enemies are needed,
	// because the droid itself is one of them: a lone EyeDroid gives a count of 1.
	if (stat == "STAT_EYE_DROID_EXPLOSION_KILLS")
	{
		// a droid's wreck blowing up beside another enemy
		return s.any([](const World &w) { return (w.countIf(isEyeDroidKind) > 0 || w.spawns()) && (w.countIf(isEnemyKind) >= 2 || w.spawns()); })
				   ? ""
				   : "needs an EyeDroid among other enemies";
	}

	if (stat == "STAT_GRENADE_COMBO")
	{
		// Placed enemies only; spawned ones aren't counted, as their number isn't in the file.
		return s.any([&](const World &w) { return w.countIf(isEnemyKind) >= statValue; }) ? "" : "needs a world with that many enemies";
	}

	if (stat == "STAT_SWIM_TIME")
	{
		return s.any([](const World &w) { return w.tiles.count(MAP_TILE_WATER) > 0; }) ? "" : "needs water in a world";
	}

	if (stat == "STAT_DEATHS")
	{
		return s.any([](const World &w) {
			// The tutorial world doesn't count for deaths. Any one danger in another world is
			// enough: a hazard, spawning, a boss, slime or lava.
			return w.id != "beachApproach" && (w.countIf(isHazard) > 0 || w.spawns() || w.isBossWorld() || w.tiles.count(MAP_TILE_SLIME) || w.tiles.count(MAP_TILE_LAVA));
		})
				   ? ""
				   : "needs something that can kill the hero";
	}

	if (stat == "STAT_MISSIONS_COMPLETE")
	{
		// Goes by the worlds that have shipped, not by the hub's list, so missions still missing
		// don't help.
		return (int)s.worlds.size() >= statValue ? "" : "needs that many missions";
	}

	if (stat == "STAT_PERCENT_COMPLETE")
	{
		return statValue <= 100 ? "" : "more than the whole game";
	}

	// The collections: replaying a mission finds its things again.
	static const std::map<std::string, std::pair<bool (*)(const std::string &), const char *>> collections = {
		{"STAT_KEYS_FOUND", {[](const std::string &t) { return endsWith(t, "Key") || endsWith(t, "Keycard"); }, "keys"}},
		{"STAT_CELLS_FOUND", {[](const std::string &t) { return t == "Cell"; }, "cells"}},
		{"STAT_HEARTS_FOUND", {[](const std::string &t) { return t == "Heart"; }, "hearts"}},
		{"STAT_MIAS_RESCUED", {[](const std::string &t) { return t == "MIA"; }, "MIAs"}},
		{"STAT_TARGETS_DEFEATED", {[](const std::string &t) { return isEnemyKind(t) || t == "Blaze" || t == "Frost" || t.find("Commander") != std::string::npos; }, "targets"}},
	};

	// Each entry pairs a test for the kind with the word for the message. One matching entity in
	// one world is enough, whatever the trophy's statValue is.
	if (collections.count(stat))
	{
		auto test = collections.at(stat).first;

		return s.any([test](const World &w) { return w.countIf(test) > 0; }) ? "" : std::string("needs ") + collections.at(stat).second;
	}

	// A statistic without a rule fails the trophy instead of passing unnoticed, so a new one needs
	// a rule above.
	return "no rule says what earns a trophy on " + stat;
}

} // namespace

// Gathers a reason for each trophy before it judges, so one run names all that can't be earned.
TEST(ShippedData, EveryTrophyCanBeEarned)
{
	Shipped s;

	if (!s.built())
	{
		GTEST_SKIP() << "the game's data set has not been built";
	}

	cJSON *trophies = readTestJson(s.data + "/misc/trophies.json");
	std::vector<std::string> unearnable;
	bool platinum = false;
	cJSON *t;

	// Stops the test when the file isn't a list; the loop would otherwise find no trophies and let
	// it pass.
	ASSERT_TRUE(cJSON_IsArray(trophies));

	cJSON_ArrayForEach(t, trophies)
	{
		std::string id = text(t, "id");
		std::string why = whyNotEarned(s, id, text(t, "stat"), number(t, "statValue", 0));

		// Only noted here, since whether it can be earned is known once the loop has seen all the
		// others.
		platinum |= id == "PLATINUM";

		if (!why.empty())
		{
			unearnable.push_back(id + ": " + why);
		}
	}

	cJSON_Delete(trophies);

	// the platinum trophy comes with the last of the others
	if (platinum && !unearnable.empty())
	{
		unearnable.push_back("PLATINUM: needs every other trophy");
	}

	std::string list;

	for (const std::string &line : unearnable)
	{
		list += "\n  " + line;
	}

	EXPECT_TRUE(unearnable.empty()) << "trophies the shipped worlds can't earn:" << list;
}

// Goes through the factory's table, so a kind added there fails this test until a shipped world
// holds it.
TEST(ShippedData, EveryEntityKindStandsInAWorld)
{
	Shipped s;

	if (!s.built())
	{
		GTEST_SKIP() << "the game's data set has not been built";
	}

	std::vector<std::string> unused;

	for (const EntityDefinitionEntry &d : entityDefinitionTable)
	{
		// The name has to match in full: a generic enemy doesn't stand in for the kinds it can
		// turn into.
		if (!s.any([&](const World &w) { return w.count(d.name) > 0; }))
		{
			unused.push_back(d.name);
		}
	}

	std::string list;

	for (const std::string &name : unused)
	{
		list += (list.empty() ? "" : ", ") + name;
	}

	// The missions that haven't shipped are named as well, because an unused kind may belong in
	// one of them.
	EXPECT_TRUE(unused.empty()) << "kinds that stand in no shipped world: " << list << (s.missing.empty() ? "" : "\n(not shipped yet: " + s.missingText([](const std::string &) { return true; }) + ")");
}
