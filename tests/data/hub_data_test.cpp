// The shipped hub and its totals, on the real game: the missions open one
// after another in the hub's order, the final one only when every other is
// complete, and the totals of data/meta/meta.json are what the shipped worlds
// hold when the game loads them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/full_game.h"

#include "game/game.h"
#include "game/hub.h"
#include "system/lookup.h"
#include "system/util.h"
#include "system/widgets.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace
{

const char *const FINAL_MISSION = "teeka";

std::string statusName(int status)
{
	return getLookupName("MS_", status);
}

} // namespace

class ShippedHub : public FullGame
{
  protected:
	void SetUp() override
	{
		FullGame::SetUp();

		if (IsSkipped())
		{
			return;
		}

		destroyGame();
		resetGame();

		enterHub();

		for (HubMission *m = hub.missionHead.next; m != NULL; m = m->next)
		{
			ids.push_back(m->id);
		}
	}

	void enterHub(void)
	{
		clearHubMissions();
		initHub();
	}

	static void setStatus(const std::string &id, int status)
	{
		unlockMission(id.c_str());

		for (GameMission *m = game.missionHead.next; m != NULL; m = m->next)
		{
			if (id == m->id)
			{
				m->status = status;
			}
		}
	}

	static int hubStatus(const std::string &id)
	{
		for (HubMission *m = hub.missionHead.next; m != NULL; m = m->next)
		{
			if (id == m->id)
			{
				return m->status;
			}
		}

		return -1;
	}

	std::vector<std::string> ids;
};

TEST_F(ShippedHub, OpensItsMissionsOneAfterAnotherAndTheFinalOneLast)
{
	ASSERT_GE(ids.size(), 2u);
	EXPECT_EQ(ids.back(), FINAL_MISSION) << "the final mission ends the list";

	for (size_t done = 0; done < ids.size(); done++)
	{
		enterHub();

		for (size_t i = 0; i < ids.size(); i++)
		{
			const char *expected = i < done ? "MS_COMPLETE" : (i == done ? "MS_INCOMPLETE" : "MS_LOCKED");

			EXPECT_EQ(statusName(hubStatus(ids[i])), expected) << ids[i] << " with " << done << " missions complete";
		}

		EXPECT_EQ(game.isComplete, 0);

		setStatus(ids[done], MS_COMPLETE);
	}

	enterHub();

	EXPECT_EQ(game.isComplete, 1) << "with the final mission complete the game is";
}

TEST_F(ShippedHub, OpensTheFinalMissionOnlyWhenEveryOtherIsComplete)
{
	ASSERT_NE(hubStatus(FINAL_MISSION), -1) << "the hub lists the final mission";

	for (const std::string &id : ids)
	{
		setStatus(id, id == FINAL_MISSION ? MS_LOCKED : MS_COMPLETE);
	}

	// One mission only partly done (which would open a mission that
	// requires it) keeps the final one shut, whichever it is.
	for (const std::string &left : ids)
	{
		if (left == FINAL_MISSION)
		{
			continue;
		}

		setStatus(left, MS_PARTIAL);

		enterHub();

		EXPECT_EQ(statusName(hubStatus(FINAL_MISSION)), "MS_LOCKED") << "with " << left << " partly done";

		setStatus(left, MS_COMPLETE);
	}

	enterHub();

	EXPECT_EQ(statusName(hubStatus(FINAL_MISSION)), "MS_INCOMPLETE") << "every other mission is complete";
	EXPECT_NE(findTrophy("FULLY_CLEAN"), nullptr);
	EXPECT_NE(findTrophy("FULLY_CLEAN")->awardDate, 0);
}

TEST_F(ShippedHub, KeepsTheFinalMissionShutWithEveryLevelOpen)
{
	dev.allLevels = 1;

	enterHub();

	for (const std::string &id : ids)
	{
		EXPECT_EQ(statusName(hubStatus(id)), id == FINAL_MISSION ? "MS_LOCKED" : "MS_INCOMPLETE") << id << " with -levels";
	}
}

// The totals are counted by the game itself: each shipped world of the hub
// is loaded as a mission and what it holds is added up.
TEST_F(ShippedHub, CountsTheTotalsTheShippedWorldsHold)
{
	Tally held;
	std::vector<std::string> loaded;
	std::string others;

	for (const std::string &id : ids)
	{
		if (!fs::exists("data/maps/" + id + ".json"))
		{
			continue;
		}

		clearHubMissions();
		copyText(game.worldId, id.c_str(), sizeof(game.worldId));
		initWorld();

		ASSERT_EQ(std::string(world.id), id);

		held += countWorld();
		loaded.push_back(id);

		destroyWorld();
	}

	// A world no hub mission names would be counted by the totals but can
	// never be played.
	for (const auto &entry : fs::directory_iterator("data/maps"))
	{
		std::string name = entry.path().filename().string();

		if (entry.is_regular_file() && name.size() > 5 && name.substr(name.size() - 5) == ".json" &&
			std::find(ids.begin(), ids.end(), name.substr(0, name.size() - 5)) == ids.end())
		{
			others += (others.empty() ? "" : ", ") + name;
		}
	}

	EXPECT_EQ(others, "") << "worlds that no hub mission plays";

	std::ifstream in("data/meta/meta.json", std::ios::binary);
	std::stringstream ss;

	ss << in.rdbuf();

	cJSON *meta = cJSON_Parse(ss.str().c_str());

	ASSERT_NE(meta, nullptr) << "data/meta/meta.json";

	Tally totals;

	totals.keys = cJSON_GetObjectItem(meta, "totalKeys")->valueint;
	totals.targets = cJSON_GetObjectItem(meta, "totalTargets")->valueint;
	totals.mias = cJSON_GetObjectItem(meta, "totalMIAs")->valueint;
	totals.hearts = cJSON_GetObjectItem(meta, "totalHearts")->valueint;
	totals.cells = cJSON_GetObjectItem(meta, "totalCells")->valueint;

	cJSON_Delete(meta);

	EXPECT_TRUE(held == totals) << "the worlds hold " << held << "; meta.json says " << totals << " (" << loaded.size() << " worlds loaded)";
	EXPECT_TRUE((Tally{game.totalKeys, game.totalMIAs, game.totalTargets, game.totalHearts, game.totalCells}) == totals) << "the game reads its totals";

	EXPECT_TRUE(errors.empty());
}
