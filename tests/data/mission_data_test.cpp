// Checks of the shipped worlds against the rules of the mission plan
// (tools/maps/missions.md): the tutorial's rules, the final mission's, the
// boss worlds', and what every world must keep so that free play and the
// enemy spawner work with it.
#include <gtest/gtest.h>

#include "common.h"

#include <filesystem>
#include <fstream>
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

// The stems the spawner can turn into both a Smerp and an EyeDroid.
const std::set<std::string> stems = {"Pistol", "MachineGun", "Grenade", "Shotgun", "Laser", "SpreadGun", "Plasma"};

struct World
{
	std::string id;
	cJSON *root = nullptr;

	explicit World(const std::string &file) : id(file.substr(0, file.size() - 5))
	{
		std::ifstream in(mapsDir + file, std::ios::binary);
		std::stringstream ss;
		ss << in.rdbuf();
		root = cJSON_Parse(ss.str().c_str());
	}

	~World() { cJSON_Delete(root); }
	World(const World &) = delete;
	World &operator=(const World &) = delete;

	cJSON *entities(void) const { return cJSON_GetObjectItem(root, "entities"); }
	cJSON *objectives(void) const { return cJSON_GetObjectItem(root, "objectives"); }
};

std::string text(cJSON *object, const char *key)
{
	cJSON *item = cJSON_GetObjectItem(object, key);

	return cJSON_IsString(item) ? item->valuestring : "";
}

int number(cJSON *object, const char *key, int otherwise)
{
	cJSON *item = cJSON_GetObjectItem(object, key);

	return cJSON_IsNumber(item) ? item->valueint : otherwise;
}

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

		n += text(e, "name") == target || (target == "MIA" && type == "MIA") || (target == "KEY" && keyKinds.count(type))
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

		cJSON_ArrayForEach(o, w.objectives())
		{
			std::string target = text(o, "targetName");

			EXPECT_GT(number(o, "totalValue", 0), 0) << w.id << ": " << target << " needs an explicit total";
			EXPECT_GT(number(o, "targetValue", 0), 0) << w.id << ": " << target << " needs an explicit target";

			// on a return visit and in free play the exit does nothing, so an
			// exit objective could never be met there
			if (w.id != "beachApproach")
			{
				EXPECT_NE(target, "EXIT") << w.id;
			}

			if (w.id == "teeka")
			{
				EXPECT_EQ(number(o, "targetValue", 0), number(o, "totalValue", 0)) << w.id << ": " << target;
			}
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
