// Helpers shared by the tests.
#pragma once

#include <string>

#include <sys/types.h>

// The process that made the scratch folder (death-test children must not remove it).
pid_t &scratchOwner(void);

// Writes a file (creating its folders); returns false on failure.
bool writeTestFile(const std::string &path, const std::string &contents);
// Reads a whole file; empty when it can't be read.
std::string readTestFile(const std::string &path);

// Puts the smallest data set the game starts with into the current folder:
// tests/fixtures/game (add to it what a new start-up step needs) and a link
// to the system's copy of the font.
void installGameFixture(void);

// Runs the game binary with the arguments in the current folder with the headless
// drivers, for at most seconds; the exit status, or -1 when it was still running
// (it is then stopped with SIGTERM, which the game takes as closing the window).
struct RunResult
{
	int status;
	bool timedOut;
	std::string output;
};
RunResult runGameBinary(const std::string &args, double seconds);
