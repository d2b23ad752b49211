// The whole game on the shipped data, in the test process: a new game from
// the title screen, every mission of the hub in its order played to the end,
// the bosses, the final mission's ending and the credits, back to the title,
// "continue" into free play and one mission replayed with a mission-plus
// option. After each step the save slot must say what the player did.
//
// The screens are worked as a player works them: menus with up, down and
// Fire, the hub's cursor with the arrow keys. In a mission the hero is put
// beside each thing that counts (the world checker proves he can walk there)
// and does what the thing asks: he touches keys, items, hearts, cells, MIAs,
// pads and exits, he walks through every trigger and onto what calls a boss,
// and what has to be destroyed takes its damage through its own damage
// operation. So every
// objective, statistic and trophy moves by the game's own code, and the
// missions end by their objectives, not by the developer key.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "game/full_game.h"

#include "entities/bosses/boss.h"
#include "entities/hero/jorl.h"
#include "entities/structures/structure.h"
#include "entities/unit.h"
#include "game/credits.h"
#include "game/ending.h"
#include "game/game.h"
#include "game/hub.h"
#include "game/postMission.h"
#include "game/stats.h"
#include "game/title.h"
#include "system/lookup.h"
#include "system/widgets.h"
#include "world/entities.h"
#include "world/world.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace
{

const int SLOT = 1;
const unsigned int SEED = 16;

// Frames a thing is given to be taken, to fall and to be counted.
const int TOUCH_FRAMES = 120;
const int DEFEAT_FRAMES = 1200;
// Frames a mission is given to end once nothing is left to do.
const int END_FRAMES = 60 * 60;

std::string listText(const std::vector<std::string> &list)
{
	std::string text;

	for (const std::string &v : list)
	{
		text += (text.empty() ? "" : ", ") + v;
	}

	return text.empty() ? "(none)" : text;
}

std::string listText(const std::set<std::string> &set)
{
	return listText(std::vector<std::string>(set.begin(), set.end()));
}

std::string statusName(int status)
{
	return getLookupName("MS_", status);
}

bool isBossWorld(const std::string &id)
{
	return id.rfind("boss", 0) == 0;
}

// The hub's missions in their order.
std::vector<std::string> hubMissionIds(void)
{
	std::vector<std::string> ids;
	cJSON *root = readTestJson("data/hub/missions.json");
	cJSON *m;

	cJSON_ArrayForEach(m, cJSON_GetObjectItem(root, "missions"))
	{
		ids.push_back(cJSON_GetObjectItem(m, "id")->valuestring);
	}

	cJSON_Delete(root);

	return ids;
}

bool hasEnemyObjective(const std::string &id)
{
	cJSON *root = readTestJson("data/maps/" + id + ".json");
	bool found = false;
	cJSON *o;

	cJSON_ArrayForEach(o, cJSON_GetObjectItem(root, "objectives"))
	{
		found |= strcmp(cJSON_GetObjectItem(o, "targetName")->valuestring, "ENEMY") == 0;
	}

	cJSON_Delete(root);

	return found;
}

// The slot's game file as the player leaves it on disk.
struct SlotFile
{
	cJSON *root;

	SlotFile(void) : root(readTestJson("saves/" + std::to_string(SLOT) + "/game.json")) {}
	~SlotFile() { cJSON_Delete(root); }
	SlotFile(const SlotFile &) = delete;
	SlotFile &operator=(const SlotFile &) = delete;

	std::string status(const std::string &id) const
	{
		cJSON *m;

		cJSON_ArrayForEach(m, cJSON_GetObjectItem(root, "missions"))
		{
			if (id == cJSON_GetObjectItem(m, "id")->valuestring)
			{
				return cJSON_GetObjectItem(m, "status")->valuestring;
			}
		}

		return "(none)";
	}

	int stat(const char *name) const { return (int)cJSON_GetObjectItem(cJSON_GetObjectItem(root, "stats"), name)->valuedouble; }

	int number(const char *name) const { return cJSON_GetObjectItem(root, name)->valueint; }

	std::set<std::string> trophies(void) const
	{
		std::set<std::string> earned;
		cJSON *t;

		cJSON_ArrayForEach(t, cJSON_GetObjectItem(root, "trophies"))
		{
			if (cJSON_GetObjectItem(t, "awardDate")->valuedouble != 0)
			{
				earned.insert(cJSON_GetObjectItem(t, "id")->valuestring);
			}
		}

		return earned;
	}

	Tally tally(void) const
	{
		Tally t;

		t.keys = stat("STAT_KEYS_FOUND");
		t.mias = stat("STAT_MIAS_RESCUED");
		t.targets = stat("STAT_TARGETS_DEFEATED");
		t.hearts = stat("STAT_HEARTS_FOUND");
		t.cells = stat("STAT_CELLS_FOUND");

		return t;
	}
};

Entity *findEntityById(int id)
{
	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (e->uniqueId == id)
		{
			return e;
		}
	}

	return NULL;
}

bool isCarried(const Entity *e)
{
	Jorl *j = getJorl();

	for (int i = 0; j != NULL && i < MAX_INVENTORY_ITEMS; i++)
	{
		if (j->items[i] == e)
		{
			return true;
		}
	}

	return false;
}

// The enemy that carries e, or NULL.
Entity *carrierOf(const Entity *e)
{
	Entity **slot;

	for (Entity *u = world.entityHead.next; u != NULL; u = u->next)
	{
		if (u->type == ET_ENEMY && (slot = getCarriedItemSlot(u)) != NULL && *slot == e)
		{
			return u;
		}
	}

	return NULL;
}

bool namesTarget(const char *targetNames, const char *name)
{
	std::stringstream list(targetNames);
	std::string part;

	while (std::getline(list, part, '|'))
	{
		if (part == name)
		{
			return true;
		}
	}

	return false;
}

bool isStructure(const Entity *e)
{
	return e->type >= ET_DOOR && e->type <= ET_INFO_POINT;
}

// The kinds of the bosses the loaded world holds.
std::set<std::string> bossKinds(void)
{
	std::set<std::string> kinds;

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (e->type == ET_BOSS && e->isMissionTarget && static_cast<Unit *>(e)->typeName != NULL)
		{
			kinds.insert(static_cast<Unit *>(e)->typeName);
		}
	}

	return kinds;
}

std::string objectivesText(void)
{
	std::string text;

	for (Objective *o = world.objectiveHead.next; o != NULL; o = o->next)
	{
		text += std::string(text.empty() ? "" : "; ") + o->targetName + " " + std::to_string(o->currentValue) + " of " + std::to_string(o->totalValue) +
				(o->required ? "" : " (optional)");
	}

	return text;
}

Objective *objectiveFor(const Entity *e)
{
	for (Objective *o = world.objectiveHead.next; o != NULL; o = o->next)
	{
		const char *t = o->targetName;

		if (strcmp(t, e->name) == 0 || (e->type == ET_MIA && strcmp(t, "MIA") == 0) || (e->type == ET_KEY && strcmp(t, "KEY") == 0) ||
			(e->type == ET_ENEMY && strcmp(t, "ENEMY") == 0) || (e->type == ET_EXIT && strcmp(t, "EXIT") == 0))
		{
			return o;
		}
	}

	return NULL;
}

Entity *findLooseItem(const char *name)
{
	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		if (e->type == ET_ITEM && e->alive == ALIVE_ALIVE && strcmp(e->name, name) == 0 && !isCarried(e))
		{
			return e;
		}
	}

	return NULL;
}

// What the player does with a thing.
enum Act
{
	CALL,
	TOUCH,
	DEFEAT
};

struct Task
{
	int rank;
	Act act;
	Entity *e;

	// Each thing is tried once for each act.
	int key(void) const { return act == CALL ? -e->uniqueId : e->uniqueId; }
};

// What the player goes for next, the most urgent first: a boss to call, a
// heart or a cell, what the totals count and no objective asks for, then
// what the optional and at last the required objectives ask for (the last
// of those ends the mission), and an exit after all. Things already tried
// are passed over.
bool nextTask(Task *task, const std::set<int> &tried)
{
	std::vector<Task> tasks;

	auto add = [&](int rank, Act act, Entity *e) {
		Task t = {rank, act, e};

		if (!tried.count(t.key()))
		{
			tasks.push_back(t);
		}
	};

	// an item lying about, or the enemy who carries it
	auto take = [&](int rank, Entity *e) {
		Entity *u;

		if (!(e->flags & EF_GONE))
		{
			add(rank, TOUCH, e);
		}
		else if (!isCarried(e) && (u = carrierOf(e)) != NULL)
		{
			add(rank, DEFEAT, u);
		}
	};

	for (Entity *e = world.entityHead.next; e != NULL; e = e->next)
	{
		Objective *o = objectiveFor(e);
		// a required objective with room above its target first: reaching
		// the target of the last one ends the mission
		int rank = o == NULL ? 2 : !o->required ? 3 : o->targetValue < o->totalValue ? 4 : 5;
		bool wanted = o != NULL && o->currentValue < o->totalValue;
		Structure *s = static_cast<Structure *>(e);
		Entity *item;

		if (e->alive != ALIVE_ALIVE)
		{
			continue;
		}

		switch (e->type)
		{
			case ET_BOSS:
				if (!e->isMissionTarget || static_cast<Boss *>(e)->defeated)
				{
					break;
				}

				if (e->flags & EF_GONE)
				{
					add(0, CALL, e);
				}
				else
				{
					add(rank, DEFEAT, e);
				}
				break;

			case ET_HEART:
			case ET_CELL:
				take(1, e);
				break;

			case ET_KEY:
				if (!isCarried(e) && (o == NULL || wanted))
				{
					take(rank, e);
				}
				break;

			case ET_ITEM:
				if (!isCarried(e) && wanted)
				{
					take(rank, e);
				}
				break;

			case ET_MIA:
				if (e->isMissionTarget && (o == NULL || wanted))
				{
					add(rank, TOUCH, e);
				}
				break;

			case ET_ENEMY:
				if (!(e->flags & EF_GONE) && ((e->isMissionTarget && o == NULL) || wanted))
				{
					add(rank, DEFEAT, e);
				}
				break;

			case ET_DESTRUCTABLE:
				if (wanted && e->health > 0)
				{
					add(rank, DEFEAT, e);
				}
				break;

			case ET_ITEM_PAD:
				// the pad's item first
				if (wanted && !e->active)
				{
					if (hasItem(s->requiredItem))
					{
						add(rank, TOUCH, e);
					}
					else if ((item = findLooseItem(s->requiredItem)) != NULL)
					{
						take(rank - 1, item);
					}
				}
				break;

			default:
				// an exit and any other switch an objective names: after
				// everything else
				if (wanted)
				{
					add(6, TOUCH, e);
				}
				break;
		}
	}

	if (tasks.empty())
	{
		return false;
	}

	*task = *std::min_element(tasks.begin(), tasks.end(), [](const Task &a, const Task &b) { return a.rank < b.rank; });

	return true;
}

} // namespace

class Progression : public FullGame
{
  protected:
	void SetUp() override
	{
		FullGame::SetUp();

		srand(SEED);

		// The hero is put down among the enemies: the -health switch keeps
		// him standing, as a tester plays with it.
		dev.infiniteHealth = 1;
	}

	// The hub.

	static HubMission *hubMission(const std::string &id)
	{
		for (HubMission *m = hub.missionHead.next; m != NULL; m = m->next)
		{
			if (id == m->id)
			{
				return m;
			}
		}

		return NULL;
	}

	// Steers the hub's cursor with the arrow keys until it stands within a
	// step of the point (window pixels).
	void moveCursorTo(int x, int y)
	{
		static const int arrows[] = {SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN, SDL_SCANCODE_UP};

		for (int i = 0; i < 1000; i++)
		{
			int dx = x - (int)hub.cursorX, dy = y - (int)hub.cursorY;

			if (abs(dx) < HUB_CURSOR_SPEED && abs(dy) < HUB_CURSOR_SPEED)
			{
				break;
			}

			holdKey(SDL_SCANCODE_RIGHT, dx >= HUB_CURSOR_SPEED);
			holdKey(SDL_SCANCODE_LEFT, dx <= -HUB_CURSOR_SPEED);
			holdKey(SDL_SCANCODE_DOWN, dy >= HUB_CURSOR_SPEED);
			holdKey(SDL_SCANCODE_UP, dy <= -HUB_CURSOR_SPEED);

			frame();
		}

		for (int key : arrows)
		{
			holdKey(key, false);
		}
	}

	// Points at the mission's blip and presses Fire: its panel opens.
	void chooseBlip(const std::string &id)
	{
		HubMission *m = hubMission(id);

		ASSERT_NE(m, nullptr) << id;

		moveCursorTo((int)(m->x * app.config.winWidth / (double)HUB_MAP_WIDTH), (int)(m->y * app.config.winHeight / (double)HUB_MAP_HEIGHT));
		pressControl(CONTROL_FIRE);

		ASSERT_NE(hub.selectedMission, nullptr) << "Fire on the blip of " << id << " chose nothing";
		ASSERT_EQ(std::string(hub.selectedMission->id), id);
	}

	// Points at a widget of the open panel and presses Fire.
	void clickWidget(const char *name, const char *group)
	{
		Widget *w = getWidget(name, group);

		ASSERT_TRUE(w->visible) << name << " of " << group;

		moveCursorTo(w->x + w->w / 2 + app.uiOffset.x, w->y + w->h / 2 + app.uiOffset.y);
		pressControl(CONTROL_FIRE);
	}

	// The map before the (done + 1)-th mission: the missions played are
	// complete and have no blip, the next one is open, the rest locked.
	void expectMap(const std::vector<std::string> &ids, size_t done)
	{
		for (size_t i = 0; i < ids.size(); i++)
		{
			HubMission *m = hubMission(ids[i]);
			const char *expected = i < done ? "MS_COMPLETE" : (i == done ? "MS_INCOMPLETE" : "MS_LOCKED");

			ASSERT_NE(m, nullptr) << ids[i];
			EXPECT_EQ(statusName(m->status), expected) << ids[i] << " on the map before " << ids[done];
		}
	}

	// In a mission.

	static void placeHero(float x, float y)
	{
		Jorl *j = getJorl();

		j->x = x;
		j->y = y;
		j->dx = j->dy = 0;
		j->riding = NULL;
	}

	// Standing on the same ground as e, over its middle.
	static void placeHeroAt(const Entity *e)
	{
		Jorl *j = getJorl();

		placeHero(e->x + e->w / 2.0f - j->w / 2.0f, e->y + e->h - j->h);
	}

	// Waits out the observation camera and the freeze after it: true while
	// the mission is being played.
	bool playing(void)
	{
		for (int i = 0; i < 3000 && app.delegate.logic == doWorld && (world.state == WS_OBSERVING || world.freezeFrames > 0); i++)
		{
			frame();
		}

		return app.delegate.logic == doWorld && world.state == WS_PLAYING && getJorl() != NULL;
	}

	// Stays by the entity, doing what act says each frame, until done says
	// it is done (done gets NULL once the entity is gone).
	bool stayWith(int id, int frames, const std::function<void(Entity *)> &act, const std::function<bool(Entity *)> &done)
	{
		Entity *e;

		for (int i = 0; i < frames; i++)
		{
			e = findEntityById(id);

			if (e == NULL || done(e) || !playing())
			{
				return done(findEntityById(id));
			}

			placeHeroAt(e);
			act(e);
			frame();
		}

		return done(findEntityById(id));
	}

	bool touch(Entity *e)
	{
		int type = e->type;

		return stayWith(e->uniqueId, TOUCH_FRAMES, [](Entity *) {}, [type](Entity *x) {
			if (x == NULL || x->alive != ALIVE_ALIVE)
			{
				return true;
			}

			switch (type)
			{
				case ET_MIA:
					return !x->isMissionTarget;
				case ET_ITEM_PAD:
					return x->active != 0;
				case ET_EXIT:
					return world.state != WS_PLAYING;
				default:
					// taken into the inventory
					return (x->flags & EF_GONE) != 0;
			}
		});
	}

	// Damage through the thing's own operation until it falls, then stays
	// by it until its dying is over (that is when most kinds count).
	bool defeat(Entity *e)
	{
		auto hit = [](Entity *x) {
			if (x->alive == ALIVE_ALIVE && x->health > 0 && !(x->flags & EF_GONE))
			{
				Entity *saved = swapSelf(x);

				x->applyDamage(MAX(x->health, 1));

				restoreSelf(saved);
			}
		};

		return stayWith(e->uniqueId, DEFEAT_FRAMES, hit,
						[](Entity *x) { return x == NULL || x->alive == ALIVE_DEAD || (x->type == ET_BOSS && static_cast<Boss *>(x)->defeated); });
	}

	// A hidden boss comes when the player does what calls it: he walks into
	// the trigger, or onto the switch, that names it.
	bool callBoss(Entity *boss)
	{
		int id = boss->uniqueId;
		auto shown = [id](Entity *) {
			Entity *b = findEntityById(id);

			return b == NULL || !(b->flags & EF_GONE);
		};

		for (Trigger *t = world.triggerHead.next; t != NULL && !shown(NULL); t = t->next)
		{
			if (namesTarget(t->targetNames, boss->name))
			{
				placeHero((float)(t->x + t->w / 2 - getJorl()->w / 2), (float)(t->y + t->h / 2 - getJorl()->h / 2));
				frames(2);
			}
		}

		for (Entity *e = world.entityHead.next; e != NULL && !shown(NULL); e = e->next)
		{
			if (e->type == ET_DESTRUCTABLE && namesTarget(static_cast<Structure *>(e)->targetNames, boss->name))
			{
				defeat(e);
			}
			else if (isStructure(e) && namesTarget(static_cast<Structure *>(e)->targetNames, boss->name))
			{
				stayWith(e->uniqueId, TOUCH_FRAMES, [](Entity *) {}, shown);
			}
		}

		return shown(NULL);
	}

	// On his way through the world the player passes every trigger: what
	// they show, open or call is there before he goes for anything.
	void walkThroughTriggers(void)
	{
		std::vector<SDL_Rect> places;

		for (Trigger *t = world.triggerHead.next; t != NULL; t = t->next)
		{
			places.push_back({t->x, t->y, t->w, t->h});
		}

		for (const SDL_Rect &r : places)
		{
			if (playing())
			{
				placeHero((float)(r.x + r.w / 2 - getJorl()->w / 2), (float)(r.y + r.h / 2 - getJorl()->h / 2));
				frames(2);
			}
		}
	}

	// Plays the started mission until the world hands over (to the
	// post-mission logic, which shows its screen or starts the ending).
	// What could not be done is reported. The state the world ended in is
	// returned.
	int playMission(void)
	{
		std::set<int> tried;
		std::vector<std::string> failed;
		int state = world.state;
		Task task;

		for (int n = 0; n < 600 && app.delegate.logic == doWorld && world.state == WS_INTRO; n++)
		{
			pressControl(CONTROL_FIRE);
		}

		walkThroughTriggers();

		while (playing() && nextTask(&task, tried))
		{
			bool done = false;
			std::string what = std::string(task.e->name) + " at " + std::to_string((int)task.e->x) + "," + std::to_string((int)task.e->y);

			tried.insert(task.key());

			switch (task.act)
			{
				case CALL:
					done = callBoss(task.e);
					break;

				case TOUCH:
					done = touch(task.e);
					break;

				case DEFEAT:
					done = defeat(task.e);
					break;
			}

			if (!done)
			{
				failed.push_back((task.act == CALL ? "calling " : task.act == TOUCH ? "reaching " : "defeating ") + what);
			}
		}

		for (int n = 0; n < END_FRAMES && app.delegate.logic == doWorld; n++)
		{
			state = world.state;
			frame();
		}

		EXPECT_TRUE(failed.empty()) << world.id << ": " << listText(failed);

		if (app.delegate.logic == doWorld)
		{
			ADD_FAILURE() << world.id << " did not end: " << objectivesText();
		}

		return state;
	}

	// The post-mission screen: every objective line shown, then Fire.
	void continueFromPostMission(const std::string &id)
	{
		ASSERT_EQ(app.delegate.logic, doPostMission) << id << " did not show the post-mission screen";

		// The lines are revealed by the screen's logic; the drawing that
		// shows the last one lets the player go on.
		for (int i = 0; i < 600 && !postMission.canContinue; i++)
		{
			frame(postMission.titleY <= 50 && postMission.revealed >= world.numObjectives);
		}

		ASSERT_TRUE(postMission.canContinue) << id;

		pressControl(CONTROL_FIRE);

		ASSERT_EQ(app.delegate.logic, doHub) << "Fire after " << id;
	}

	// A return visit to a mission that ended with something left: its blip
	// is yellow, and this time every objective asks for its total.
	void replayPartMission(const std::string &id)
	{
		SCOPED_TRACE("return visit (" + statusName(getMissionStatus(id.c_str())) + ")");

		chooseBlip(id);
		clickWidget("startMission", "mission");

		ASSERT_EQ(app.delegate.logic, doWorld) << id << " did not start again";
		ASSERT_EQ(world.isReturnVisit, 1);

		EXPECT_EQ(playMission(), WS_COMPLETE);
		ASSERT_NE(app.delegate.logic, doWorld);

		continueFromPostMission(id);
	}

	// The trophies the slot should hold once the mission of index i, with
	// the kinds of boss it held, is complete and the hub entered again: the
	// bosses', the regions that are whole, the cleaning ones.
	static void addEarnedTrophies(const std::vector<std::string> &ids, size_t i, const std::set<std::string> &bosses, std::set<std::string> &trophies)
	{
		static const std::pair<const char *, const char *> bossTrophies[] = {
			{"Blaze", "BLAZE_FROST"}, {"Frost", "BLAZE_FROST"}, {"EyeDroidCommander", "EYEDROID_COMMANDER"}, {"TankCommander", "TANK_COMMANDER"}};
		static const std::pair<const char *, const char *> regions[] = {
			{"beach", "BEACH"}, {"greenlands", "GREENLANDS"}, {"underground", "UNDERGROUND"}, {"outpost", "OUTPOST"}};

		for (const auto &b : bossTrophies)
		{
			if (bosses.count(b.first))
			{
				trophies.insert(b.second);
			}
		}

		if (ids[i] == "teeka")
		{
			trophies.insert("HEY_BUDDY");
		}

		for (const auto &r : regions)
		{
			bool whole = true;

			for (size_t k = i + 1; k < ids.size(); k++)
			{
				whole &= ids[k].find(r.first) == std::string::npos;
			}

			if (whole)
			{
				trophies.insert(r.second);
			}
		}

		if (i == 1)
		{
			trophies.insert("CLEAN");
		}

		if (i + 2 == ids.size())
		{
			trophies.insert("FULLY_CLEAN");
		}
	}

	// The slot after the mission of index i: every mission so far complete,
	// its world committed, the statistics holding all the worlds held.
	void expectSlotAfter(const std::vector<std::string> &ids, size_t i, const Tally &gathered)
	{
		SlotFile slot;

		ASSERT_NE(slot.root, nullptr) << "saves/" << SLOT << "/game.json";

		for (size_t k = 0; k <= i; k++)
		{
			EXPECT_EQ(slot.status(ids[k]), "MS_COMPLETE") << ids[k];
		}

		EXPECT_TRUE(fs::exists("saves/1/" + ids[i] + ".json")) << "the world was not committed";
		EXPECT_FALSE(fs::exists("saves/1/game.json.tmp"));
		EXPECT_FALSE(fs::exists("saves/1/" + ids[i] + ".json.tmp"));

		EXPECT_TRUE(slot.tally() == gathered) << "the slot counts " << slot.tally() << "; the worlds so far held " << gathered;
		EXPECT_EQ(slot.number("hearts"), 10 + gathered.hearts);
		EXPECT_EQ(slot.number("cells"), 5 + gathered.cells);
	}

	// The slot's trophies: those expected and any a statistic earned.
	void expectTrophies(const std::set<std::string> &expected)
	{
		SlotFile slot;
		std::set<std::string> earned = slot.trophies();
		std::set<std::string> wanted = expected;

		for (Trophy *t = game.trophyHead.next; t != NULL; t = t->next)
		{
			if (t->stat >= 0 && earned.count(t->id))
			{
				wanted.insert(t->id);
			}
		}

		EXPECT_EQ(listText(earned), listText(wanted));
	}
};

TEST_F(Progression, PlaysFromANewGameThroughEveryMissionToTheCreditsAndOnIntoFreePlay)
{
	const std::vector<std::string> ids = hubMissionIds();
	std::vector<std::string> missing;
	std::set<std::string> trophies;
	Tally gathered;

	for (const std::string &id : ids)
	{
		if (!fs::exists("data/maps/" + id + ".json"))
		{
			missing.push_back(id);
		}
	}

	ASSERT_TRUE(missing.empty()) << "the hub lists missions whose worlds have not shipped: " << listText(missing);
	ASSERT_GE(ids.size(), 2u);
	ASSERT_EQ(ids.back(), "teeka") << "the final mission ends the hub's list";

	// A new game from the title, in the second slot.
	initTitle();
	frame(true);

	ASSERT_EQ(app.delegate.logic, doTitle);
	EXPECT_TRUE(getWidget("continue", "title")->disabled) << "no game to continue yet";

	ASSERT_TRUE(chooseWidget("new"));
	ASSERT_EQ(getTitleSubState(), TITLE_NEW_GAME_SLOTS);
	ASSERT_TRUE(chooseWidget("save1"));
	ASSERT_EQ(app.delegate.logic, doHub);

	{
		SlotFile slot;

		ASSERT_NE(slot.root, nullptr) << "a new game is saved at once";
		EXPECT_EQ(slot.number("cells"), 5);
		EXPECT_EQ(slot.number("hearts"), 10);
		EXPECT_EQ(slot.trophies(), trophies);
	}

	// Every mission in the hub's order.
	for (size_t i = 0; i < ids.size(); i++)
	{
		const std::string &id = ids[i];
		std::set<std::string> bosses;
		Tally here;
		int state;

		SCOPED_TRACE(id);

		expectMap(ids, i);

		chooseBlip(id);
		clickWidget("startMission", "mission");

		ASSERT_EQ(app.delegate.logic, doWorld) << id << " did not start";
		ASSERT_EQ(std::string(world.id), id);
		ASSERT_EQ(game.plusFlags, 0);

		here = countWorld();
		bosses = bossKinds();

		state = playMission();

		if (app.delegate.logic == doWorld)
		{
			return;
		}

		gathered += here;

		if (id == "teeka")
		{
			EXPECT_EQ(state, WS_ALLY_EXIT) << "the final mission ends with Teeka's exit";
			ASSERT_EQ(app.delegate.logic, doEnding) << "Teeka's exit leads into the ending";
		}
		else
		{
			EXPECT_EQ(state, WS_COMPLETE);

			continueFromPostMission(id);

			if (HasFatalFailure())
			{
				return;
			}

			// A mission whose target lies below its total can end with
			// something left: the player comes back for it.
			if (game.missionHead.next != NULL && getMissionStatus(id.c_str()) != MS_COMPLETE)
			{
				replayPartMission(id);

				if (HasFatalFailure())
				{
					return;
				}
			}
		}

		expectSlotAfter(ids, i, gathered);

		addEarnedTrophies(ids, i, bosses, trophies);

		if (id != "teeka")
		{
			// written by the hub entry that awarded them
			expectTrophies(trophies);
		}
	}

	// Everything the hub's counters count has been found.
	EXPECT_TRUE(gathered == (Tally{game.totalKeys, game.totalMIAs, game.totalTargets, game.totalHearts, game.totalCells}))
		<< "the worlds held " << gathered << "; the totals say keys " << game.totalKeys << ", MIAs " << game.totalMIAs << ", targets " << game.totalTargets
		<< ", hearts " << game.totalHearts << ", cells " << game.totalCells;

	expectTrophies(trophies);

	// The ending, then the credits that follow it, then the title.
	for (int n = 0; n < 60 * 60 && app.delegate.logic == doEnding; n++)
	{
		frame(n % 60 == 0);
	}

	ASSERT_EQ(app.delegate.logic, doCredits) << "the ending leads into the credits";
	EXPECT_EQ(getCredits()->afterEnding, 1);

	for (int n = 0; n < CREDITS_TIME_AFTER_ENDING + 60 && app.delegate.logic == doCredits; n++)
	{
		frame(n % 600 == 0);
	}

	ASSERT_EQ(app.delegate.logic, doTitle) << "the credits end at the title screen";

	// The slot shows the whole game found; "continue" takes it into the
	// hub, now in free play.
	frame(true);

	EXPECT_EQ(std::string(getWidget("save1", "saveSlot")->label).rfind("100% - ", 0), 0u) << getWidget("save1", "saveSlot")->label;
	ASSERT_FALSE(getWidget("continue", "title")->disabled);
	EXPECT_EQ(getWidget("continue", "title")->value2, SLOT);

	ASSERT_TRUE(chooseWidget("continue"));
	ASSERT_EQ(app.delegate.logic, doHub);
	EXPECT_EQ(game.saveSlot, SLOT);
	EXPECT_EQ(game.isComplete, 1) << "the final mission is complete: free play";

	updateDerivedStats();
	EXPECT_EQ(game.stats[STAT_PERCENT_COMPLETE], 100);
	EXPECT_EQ(game.stats[STAT_MISSIONS_COMPLETE], (int)ids.size());

	for (const std::string &id : ids)
	{
		HubMission *m = hubMission(id);
		bool hidden = id == "teeka" || id == "beachApproach";

		ASSERT_NE(m, nullptr);
		EXPECT_EQ(statusName(m->status), hidden ? "MS_COMPLETE" : "MS_INCOMPLETE") << id << " in free play";
	}

	// One mission again, with an option of the mission-plus panel: every
	// enemy must fall. Its saved world stays as the first visit left it.
	std::string replay;

	for (const std::string &id : ids)
	{
		if (replay.empty() && id != "teeka" && id != "beachApproach" && !isBossWorld(id) && !hasEnemyObjective(id))
		{
			replay = id;
		}
	}

	ASSERT_FALSE(replay.empty()) << "no mission to replay with \"defeatAllEnemies\"";

	SCOPED_TRACE("free play: " + replay);

	std::string savedWorld = readTestFile("saves/1/" + replay + ".json");

	chooseBlip(replay);
	clickWidget("startMission", "mission");

	ASSERT_EQ(app.delegate.logic, doHub) << "free play opens the mission-plus panel first";
	ASSERT_EQ(hub.showMissionPlus, 1);

	clickWidget("defeatAllEnemies", "missionPlus");
	EXPECT_NE(getWidget("defeatAllEnemies", "missionPlus")->value, 0);
	clickWidget("startMission", "missionPlus");

	ASSERT_EQ(app.delegate.logic, doWorld) << replay << " did not start";
	EXPECT_EQ(game.plusFlags, PLUS_DEFEAT_ALL_ENEMIES);

	bool defeatAll = false;

	for (Objective *o = world.objectiveHead.next; o != NULL; o = o->next)
	{
		defeatAll |= strcmp(o->targetName, "ENEMY") == 0;
		EXPECT_TRUE(o->required) << o->targetName << ": in mission-plus every objective is required";
	}

	EXPECT_TRUE(defeatAll) << "defeating the enemies became an objective";
	EXPECT_EQ(countWorld().hearts + countWorld().cells, 0) << "mission-plus takes the hearts and cells away";

	EXPECT_EQ(playMission(), WS_COMPLETE);

	if (HasFailure())
	{
		return;
	}

	continueFromPostMission(replay);

	{
		SlotFile slot;

		EXPECT_EQ(slot.status(replay), "MS_COMPLETE");
		EXPECT_EQ(readTestFile("saves/1/" + replay + ".json"), savedWorld) << "a mission-plus commit leaves the saved world as it was";
		EXPECT_FALSE(fs::exists("saves/1/" + replay + ".json.tmp"));
	}

	EXPECT_EQ(statusName(hubMission(replay)->status), "MS_INCOMPLETE") << "free play opens it again";

	EXPECT_TRUE(errors.empty()) << listText(errors);
}

// The tutorial can be skipped from its pause menu: quitting it completes it,
// and the game goes on with the next mission.
TEST_F(Progression, SkippingTheTutorialCompletesItAndOpensTheNextMission)
{
	const std::vector<std::string> ids = hubMissionIds();

	ASSERT_GE(ids.size(), 2u);
	ASSERT_EQ(ids[0], "beachApproach") << "the tutorial opens the game";

	if (!fs::exists("data/maps/beachApproach.json"))
	{
		GTEST_SKIP() << "the tutorial has not been built";
	}

	initTitle();

	ASSERT_TRUE(chooseWidget("new"));
	ASSERT_TRUE(chooseWidget("save1"));
	ASSERT_EQ(app.delegate.logic, doHub);

	chooseBlip(ids[0]);
	clickWidget("startMission", "mission");

	ASSERT_EQ(app.delegate.logic, doWorld);

	pressControl(CONTROL_FIRE);

	ASSERT_TRUE(playing());

	Tally held = countWorld();

	press(SDL_SCANCODE_ESCAPE);
	ASSERT_EQ(pauseState, PAUSE_MENU);
	ASSERT_TRUE(chooseWidget("quit"));
	ASSERT_EQ(pauseState, PAUSE_QUIT);
	ASSERT_TRUE(chooseWidget("ok"));

	EXPECT_EQ(world.state, WS_COMPLETE) << "quitting the tutorial completes it";

	for (int n = 0; n < END_FRAMES && app.delegate.logic == doWorld; n++)
	{
		frame();
	}

	EXPECT_EQ(postMission.status, MS_COMPLETE);

	continueFromPostMission(ids[0]);

	SlotFile slot;

	EXPECT_EQ(slot.status(ids[0]), "MS_COMPLETE");
	EXPECT_TRUE(fs::exists("saves/1/beachApproach.json"));
	EXPECT_EQ(slot.stat("STAT_KEYS_FOUND"), held.keys) << "its keys count as found";
	EXPECT_EQ(slot.stat("STAT_MIAS_RESCUED"), held.mias) << "its MIAs count as rescued";

	EXPECT_EQ(statusName(hubMission(ids[0])->status), "MS_COMPLETE");
	EXPECT_EQ(statusName(hubMission(ids[1])->status), "MS_INCOMPLETE") << ids[1] << " opens after the skipped tutorial";

	EXPECT_TRUE(errors.empty()) << listText(errors);
}
