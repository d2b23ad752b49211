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

struct cJSON;

// A whole JSON file parsed (the caller deletes it); NULL when it can't be read or parsed.
cJSON *readTestJson(const std::string &path);

// A member of a JSON object as text or a whole number; "" or the fallback when
// it is missing or of another kind.
namespace testjson
{
std::string text(cJSON *object, const char *key);
int number(cJSON *object, const char *key, int otherwise);
} // namespace testjson

// Copies a file of the source tree (its path below the tree's top) to the
// path given in the current folder.
void installSourceFile(const std::string &from, const std::string &to);
// Copies every file of a folder into another (made when missing), over any
// of the same name.
void copyFolderFiles(const std::string &from, const std::string &to);

// The system's copy of the game's font.
#define SYSTEM_FONT "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf"

// Links the font into gfx/fonts, where the game looks for it.
void linkSystemFont(void);

// Puts the smallest data set the game starts with into the current folder:
// tests/fixtures/game (add to it what a new start-up step needs) and a link
// to the system's copy of the font.
void installGameFixture(void);

// Waits up to seconds for the child process to end (its wait status in
// status); whether it ended.
bool waitForChild(pid_t pid, int *status, double seconds);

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
