// The whole game in the test process: the real start-up sequence on the data
// set the build made (data/ of the source tree, linked into the scratch
// folder), and a player's hands on it: held keys and controls, one frame of
// the loop at a time, menus worked with up, down and Fire.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common.h"

// The data set played: the build's data/ folder, or the folder named by the
// environment variable GAME_DATA (to try a data set of one's own).
std::string gameDataFolder(void);

class FullGame : public testing::Test
{
  protected:
	void SetUp() override;
	void TearDown() override;

	// One frame of the frame loop without its wait: the screen's logic, the
	// trophy alert, and the drawing when asked; every sixtieth frame the
	// loop's once-a-second work (time played, statistic trophies).
	void frame(bool draw = false);
	void frames(int n, bool draw = false);

	// A key held for one frame and let go the next.
	void press(int scancode, bool draw = false);
	void pressControl(int control, bool draw = false);
	void holdKey(int scancode, bool held);
	void holdControl(int control, bool held);

	// Moves the selection of the shown menu to the widget of that name with
	// the down key, then chooses it with Fire. False when no visible widget
	// of the name can be selected.
	bool chooseWidget(const char *name);

	// The error and critical lines the game has logged since the start.
	std::vector<std::string> errors;

	long frameCount = 0;
};

// What the hub's counters count, as the statistics gather it: keys, MIAs
// rescued, targets defeated, hearts and cells.
struct Tally
{
	int keys = 0, mias = 0, targets = 0, hearts = 0, cells = 0;

	Tally &operator+=(const Tally &o);
	bool operator==(const Tally &o) const;
};

std::ostream &operator<<(std::ostream &out, const Tally &t);

// What the loaded world holds for them, by the game's own records: the keys
// lying in it (not those the hero brought along), the MIAs still to rescue,
// the hearts, the cells, and the targets whose defeat the statistics count
// (enemies and bosses marked as targets; a cannon counts nothing).
Tally countWorld(void);
