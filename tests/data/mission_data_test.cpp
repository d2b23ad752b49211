// Checks of the shipped worlds against the rules of the mission plan
// (tools/maps/missions.md): the tutorial's rules, the final mission's, the
// boss worlds', and what every world must keep so that free play and the
// enemy spawner work with it.
#include <gtest/gtest.h>

#include "common.h"

#include <filesystem>
#include <map>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;

namespace
{

const std::string mapsDir = std::string(SOURCE_DIR) + "/data/maps/";

const std::set<std::string> keyKinds = {"BronzeKey",   "SilverKey",    "GoldKey",       "RedKeycard",
										"BlueKeycard", "GreenKeycard", "YellowKeycard", "WhiteKeycard"};

// The name a key has when the world file gives it none (its kind's creator sets it).
std::string keyName(const std::string &type)
{
	static const std::map<std::string, std::string> names = {
		{"BronzeKey", "Bronze Key"},     {"SilverKey", "Silver Key"},       {"GoldKey", "Gold Key"},
		{"RedKeycard", "Red Keycard"},   {"BlueKeycard", "Blue Keycard"},   {"GreenKeycard", "Green Keycard"},
		{"YellowKeycard", "Yellow Keycard"}, {"WhiteKeycard", "White Keycard"}};

	return names.at(type);
}

// The stems the spawner can turn into both a Smerp and an EyeDroid.
const std::set<std::string> stems = {"Pistol", "MachineGun", "Grenade", "Shotgun", "Laser", "SpreadGun", "Plasma"};

struct World
{
	std::string id;
	cJSON *root = nullptr;

	explicit World(const std::string &file) : id(file.substr(0, file.size() - 5)), root(readTestJson(mapsDir + file)) {}

	~World() { cJSON_Delete(root); }
	World(const World &) = delete;
	World &operator=(const World &) = delete;

	cJSON *entities(void) const { return cJSON_GetObjectItem(root, "entities"); }
	cJSON *objectives(void) const { return cJSON_GetObjectItem(root, "objectives"); }
};

using testjson::number;
using testjson::text;

bool isEnemy(const std::string &type)
{
	auto endsWith = [&](const std::string &tail) {
		return type.size() > tail.size() && type.compare(type.size() - tail.size(), tail.size(), tail) == 0;
	};

	return endsWith("Smerp") || endsWith("EyeDroid") || type == "Cannon";
}

// How many entities of the world count for an objective's target.
int countFor(const World &w, const std::string &target)
{
	int n = 0;
	cJSON *e;

	cJSON_ArrayForEach(e, w.entities())
	{
		std::string type = text(e, "type");
		std::string name = cJSON_GetObjectItem(e, "name") == nullptr && keyKinds.count(type) ? keyName(type) : text(e, "name");

		n += name == target || (target == "MIA" && type == "MIA") || (target == "KEY" && keyKinds.count(type))
			 || (target == "ENEMY" && isEnemy(type)) || (target == "EXIT" && type == "Exit");
	}

	return n;
}

int countOf(const World &w, const std::string &type)
{
	int n = 0;
	cJSON *e;

	cJSON_ArrayForEach(e, w.entities())
	{
		n += text(e, "type") == type;
	}

	return n;
}

std::vector<std::string> worldFiles(void)
{
	std::vector<std::string> files;

	if (fs::is_directory(mapsDir))
	{
		for (const auto &entry : fs::directory_iterator(mapsDir))
		{
			std::string name = entry.path().filename().string();

			if (entry.is_regular_file() && name.size() > 5 && name.substr(name.size() - 5) == ".json")
			{
				files.push_back(name);
			}
		}
	}

	return files;
}

} // namespace

TEST(MissionData, TheTutorialKeepsItsRules)
{
	if (!fs::exists(mapsDir + "beachApproach.json"))
	{
		GTEST_SKIP() << "the game's data set has not been built";
	}

	World w("beachApproach.json");
	ASSERT_NE(w.root, nullptr);

	// a Heart or Cell left behind would record the skipped tutorial as
	// missing one, which opens nothing after it
	EXPECT_EQ(countOf(w, "Heart") + countOf(w, "Cell"), 0);
	EXPECT_EQ(number(w.root, "minEnemySpawnTime", -1), 0) << "nothing spawns on the training beach";
	EXPECT_GE(countOf(w, "InfoPoint"), 8) << "the signs teach the controls";
	EXPECT_EQ(countOf(w, "MIA"), 1);
	EXPECT_EQ(countOf(w, "Exit"), 1);

	bool exit = false;
	cJSON *o;

	cJSON_ArrayForEach(o, w.objectives())
	{
		std::string target = text(o, "targetName");
		int total = number(o, "totalValue", 0);

		// quitting completes every objective to its target: a target below the
		// total would leave the tutorial partly complete and open to replay
		EXPECT_GT(total, 0) << target;
		EXPECT_EQ(number(o, "targetValue", 0), total) << target;
		EXPECT_EQ(number(o, "required", 0), 1) << target;
		EXPECT_EQ(countFor(w, target), total) << target;

		exit |= target == "EXIT";
	}

	EXPECT_TRUE(exit) << "the tutorial ends at its exit";
}

TEST(MissionData, ShippedWorldsKeepThePlansRules)
{
	std::vector<std::string> files = worldFiles();

	if (files.empty())
	{
		GTEST_SKIP() << "the game's data set has not been built";
	}

	for (const std::string &file : files)
	{
		World w(file);
		ASSERT_NE(w.root, nullptr) << file;

		bool boss = w.id.rfind("boss", 0) == 0;
		int objectives = cJSON_GetArraySize(w.objectives());

		// every piece of the stem list makes a Smerp and an EyeDroid
		std::stringstream list(text(w.root, "enemyTypes"));
		std::string stem;

		while (std::getline(list, stem, '|'))
		{
			EXPECT_TRUE(stem.empty() || stems.count(stem)) << w.id << ": no such stem '" << stem << "'";
		}

		EXPECT_GE(objectives, 1) << w.id;
		EXPECT_LE(objectives, 8) << w.id;

		cJSON *o;
		bool exitRequired = false;

		cJSON_ArrayForEach(o, w.objectives())
		{
			std::string target = text(o, "targetName");

			EXPECT_GT(number(o, "totalValue", 0), 0) << w.id << ": " << target << " needs an explicit total";
			EXPECT_GT(number(o, "targetValue", 0), 0) << w.id << ": " << target << " needs an explicit target";

			// the exit is counted once, when the hero walks out through it
			if (target == "EXIT")
			{
				EXPECT_EQ(number(o, "totalValue", 0), 1) << w.id;
				EXPECT_EQ(number(o, "targetValue", 0), 1) << w.id;
			}

			if (w.id == "teeka")
			{
				EXPECT_EQ(number(o, "targetValue", 0), number(o, "totalValue", 0)) << w.id << ": " << target;
			}

			exitRequired |= target == "EXIT" && number(o, "required", 0) != 0;
		}

		// a mission with an exit is left through it: without a required exit
		// objective it would end where the last objective was met
		if (countOf(w, "Exit") > 0)
		{
			EXPECT_TRUE(exitRequired) << w.id << " has an exit but no required EXIT objective";
		}

		cJSON *e;

		cJSON_ArrayForEach(e, w.entities())
		{
			std::string type = text(e, "type");

			// stashed keys come back with their default name, which doors and
			// readers ask for
			if (keyKinds.count(type))
			{
				EXPECT_EQ(cJSON_GetObjectItem(e, "name"), nullptr) << w.id << ": a " << type << " with a name of its own";
				EXPECT_EQ(number(e, "isMissionTarget", 1), 0) << w.id << ": " << type;
				EXPECT_EQ(text(e, "spriteName"), type) << w.id;
			}
		}

		if (boss || w.id == "teeka" || w.id == "beachApproach")
		{
			EXPECT_EQ(countOf(w, "Heart") + countOf(w, "Cell"), 0) << w.id;
		}

		if (w.id == "teeka")
		{
			EXPECT_EQ(countOf(w, "Teeka"), 1);
			EXPECT_EQ(countOf(w, "WhiteKeycard"), 1);
			EXPECT_EQ(countOf(w, "Exit"), 0) << "the final mission ends with Teeka's exit";
			EXPECT_EQ(countFor(w, "White Keycard"), 1);
		}
	}
}

// A boss world's boss comes when the player does something - walks into a
// trigger, steps onto a plate - never at the start: whatever names a boss
// fires by touch and lies clear of the hero's start, in the world and in its
// mirror (where the hero keeps his left edge, so his box moves by his width);
// and each boss has a required objective of its own, 1 of 1.
TEST(MissionData, BossWorldsWaitForThePlayerToCallTheBoss)
{
	const std::map<std::string, std::string> bossNames = {
		{"Blaze", "Blaze"}, {"Frost", "Frost"}, {"EyeDroidCommander", "EyeDroid Commander"}, {"TankCommander", "Tank Commander"}};
	const int heroW = 40, heroH = 56;

	std::vector<std::string> files = worldFiles();

	if (files.empty())
	{
		GTEST_SKIP() << "the game's data set has not been built";
	}

	for (const std::string &file : files)
	{
		World w(file);
		ASSERT_NE(w.root, nullptr) << file;

		if (w.id.rfind("boss", 0) != 0)
		{
			continue;
		}

		cJSON *jorl = cJSON_GetObjectItem(w.root, "jorl");
		SDL_Rect start = {number(jorl, "x", 0) - heroW, number(jorl, "y", 0), heroW * 2, heroH};

		auto names = [](const std::string &list) {
			std::set<std::string> out;
			std::stringstream in(list);
			std::string name;

			while (std::getline(in, name, '|'))
			{
				out.insert(name);
			}

			return out;
		};

		std::set<std::string> called;
		cJSON *t;

		cJSON_ArrayForEach(t, cJSON_GetObjectItem(w.root, "triggers"))
		{
			std::set<std::string> targets = names(text(t, "targetNames"));
			SDL_Rect r = {number(t, "x", 0), number(t, "y", 0), number(t, "w", 0), number(t, "h", 0)};

			called.insert(targets.begin(), targets.end());

			EXPECT_TRUE(r.w > 0 && r.h > 0) << w.id << ": trigger '" << text(t, "name") << "' fires only by name";
			EXPECT_FALSE(SDL_HasIntersection(&r, &start)) << w.id << ": trigger '" << text(t, "name") << "' fires at the start";
		}

		cJSON *e;

		cJSON_ArrayForEach(e, w.entities())
		{
			if (text(e, "type") == "PressurePlate")
			{
				std::set<std::string> targets = names(text(e, "targetNames"));
				SDL_Rect r = {number(e, "x", 0), number(e, "y", 0), 64, 16};

				called.insert(targets.begin(), targets.end());

				EXPECT_FALSE(SDL_HasIntersection(&r, &start)) << w.id << ": plate '" << text(e, "name") << "' lies under the hero's start";
			}
		}

		int bosses = 0;

		cJSON_ArrayForEach(e, w.entities())
		{
			auto kind = bossNames.find(text(e, "type"));

			if (kind != bossNames.end())
			{
				std::string name = cJSON_GetObjectItem(e, "name") ? text(e, "name") : kind->second;

				bosses++;
				EXPECT_TRUE(called.count(name)) << w.id << ": nothing the player touches calls '" << name << "'";

				// its objective is required and counts the one boss
				bool objective = false;
				cJSON *o;

				cJSON_ArrayForEach(o, w.objectives())
				{
					objective |= text(o, "targetName") == name && number(o, "totalValue", 0) == 1 && number(o, "targetValue", 0) == 1
								 && number(o, "required", 0) == 1;
				}

				EXPECT_TRUE(objective) << w.id << ": no required objective 1 / 1 on '" << name << "'";
			}
		}

		EXPECT_GT(bosses, 0) << w.id;
	}
}
