/*
 * Checks how a command line becomes a first screen and developer switches, how frame budgets and
 * waits come out, and how the real game binary starts and ends. The command-line tests go through
 * scan, which resets dev and the log priority before each parse, so no case depends on the one
 * before. The Game tests install a fixture, run the binary as a child process and judge it by its
 * exit status, output and files. The lost-display test also starts an X server of its own and is
 * skipped when there is none.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common.h"
#include "system/init.h"
#include "test_support.h"

namespace fs = std::filesystem;

// Parses args as if they followed the program's name. They are taken by value because argv needs
// writable characters. No NULL closes the array, so the parse has to go by the count.
static CommandLine scan(std::vector<std::string> args)
{
	std::vector<char *> argv;
	static std::string program = "smerptuvikQuembly";

	argv.push_back(program.data());
	for (std::string &a : args)
	{
		argv.push_back(a.data());
	}

	memset(&dev, 0, sizeof(dev));
	SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN);

	return readCommandLine((int)argv.size(), argv.data());
}

TEST(CommandLine, ChoosesTheFirstScreen)
{
	// The rows fix the precedence: "-ending" and "-credits" end the scan, so a "-debug" after
	// "-ending" stays off while one before "-credits" counts. Of two worlds the last wins, and
	// switches are case-sensitive.
	struct Case
	{
		std::vector<std::string> args;
		FirstScreen screen;
		const char *worldId;
		int debug;
	} cases[] = {
		{{}, FIRST_SCREEN_TITLE, "", 0},
		{{"-info"}, FIRST_SCREEN_TITLE, "", 0},
		{{"-world", "beachApproach", "-debug"}, FIRST_SCREEN_WORLD, "beachApproach", 1},
		{{"-world", "beachApproach", "-ending"}, FIRST_SCREEN_ENDING, "", 0},
		{{"-ending", "-debug"}, FIRST_SCREEN_ENDING, "", 0},
		{{"-debug", "-credits", "-world", "x"}, FIRST_SCREEN_CREDITS, "", 1},
		{{"-world"}, FIRST_SCREEN_TITLE, "", 0},
		{{"-world", "a", "-world", "b"}, FIRST_SCREEN_WORLD, "b", 0},
		{{"-language", "de", "-world", "w1"}, FIRST_SCREEN_WORLD, "w1", 0},
		{{"unknown", "-WORLD", "x"}, FIRST_SCREEN_TITLE, "", 0},
		// the argument after "-world" is its id, never a switch
		{{"-world", "-ending"}, FIRST_SCREEN_WORLD, "-ending", 0},
		{{"-world", "-credits", "-debug"}, FIRST_SCREEN_WORLD, "-credits", 1},
	};

	for (Case &c : cases)
	{
		CommandLine cl = scan(c.args);
		std::string joined;
		for (auto &a : c.args)
		{
			joined += a + " ";
		}

		EXPECT_EQ(cl.screen, c.screen) << joined;
		EXPECT_STREQ(cl.worldId, c.worldId) << joined;
		EXPECT_EQ(dev.debug, c.debug) << joined;
	}
}

TEST(CommandLine, SetsDeveloperSwitchesAndLogLevel)
{
	scan({"-blind", "-noenemies", "-keys", "-power", "-health", "-levels"});
	EXPECT_EQ(dev.blind, 1);
	EXPECT_EQ(dev.noEnemies, 1);
	EXPECT_EQ(dev.allKeys, 1);
	EXPECT_EQ(dev.infinitePower, 1);
	EXPECT_EQ(dev.infiniteHealth, 1);
	EXPECT_EQ(dev.allLevels, 1);
	EXPECT_EQ(dev.debug, 0);
	EXPECT_EQ(dev.takeScreenshots, 0);

	scan({"-info"});
	EXPECT_EQ(SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION), SDL_LOG_PRIORITY_INFO);

	// a later switch overrides the priority of an earlier one
	scan({"-debug", "-info"});
	EXPECT_EQ(SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION), SDL_LOG_PRIORITY_INFO);
	scan({"-info", "-debug"});
	EXPECT_EQ(SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION), SDL_LOG_PRIORITY_DEBUG);
	// scan zeroed dev just before this parse, so the folder is set even without "-screenshots".
	EXPECT_STREQ(dev.screenshotFolder, "/tmp/smerptuvikQuembly");

	scan({"-screenshots"});
	EXPECT_EQ(dev.takeScreenshots, 1);
}

TEST(CommandLine, RefusesWorldIdsThatAreNotPlainNames)
{
	// The long id has 34 characters and is refused, while the longest good one below has 31. The
	// last is UTF-8 text outside ASCII.
	const char *bad[] = {"../x", "a/b", "", "with space", "dot.json", "0123456789012345678901234567890123", "\xc3\xa9t\xc3\xa9"};

	for (const char *id : bad)
	{
		CommandLine cl = scan({"-world", id});
		EXPECT_EQ(cl.screen, FIRST_SCREEN_TITLE) << id;
		EXPECT_EQ(isValidWorldId(id), 0) << id;
	}

	const char *good[] = {"beachApproach", "outpost_2", "boss-1", "0123456789012345678901234567890"};

	for (const char *id : good)
	{
		EXPECT_EQ(isValidWorldId(id), 1) << id;
	}
}

TEST(FrameLoop, BudgetsAddUpTo999MillisecondsASecond)
{
	// The same carry goes into every call, so the pattern of 16 and 17 runs on from frame to
	// frame.
	float carry = 0;
	int expected[] = {16, 16, 17, 17, 16, 17, 17, 16};
	int total = 0;

	for (int i = 0; i < 60; i++)
	{
		int budget = nextFrameBudget(&carry);

		if (i < 8)
		{
			EXPECT_EQ(budget, expected[i]) << "frame " << i;
		}

		total += budget;
	}

	EXPECT_EQ(total, 999);

	// over a long run two frames in three take 17 ms
	int seventeens = 0;
	// Counts on from the carry left above. 2000 frames of 17 ms and 1000 of 16 ms make 50000 ms,
	// which is 3000 frames at 60 a second.
	for (int i = 0; i < 3000; i++)
	{
		seventeens += nextFrameBudget(&carry) == 17;
	}
	EXPECT_NEAR(seventeens, 2000, 10);
}

TEST(FrameLoop, LateFramesSleepOneMillisecond)
{
	// 4 ms over the budget still waits 1 ms, a frame exactly on budget waits 0, and 17 less 5
	// leaves 12.
	EXPECT_EQ(frameWait(16, 20), 1);
	EXPECT_EQ(frameWait(16, 16), 0);
	EXPECT_EQ(frameWait(17, 5), 12);
}

TEST(Game, StartsHeadlessCreatesSaveFoldersAndRunsUntilClosed)
{
	// SIGTERM is turned into a window-close event, which ends the game with status 0
	installGameFixture();

	RunResult r = runGameBinary("-info", 3.0);

	// Running out of time is the success here: the game had to be stopped, so it hadn't quit or
	// crashed by itself.
	EXPECT_TRUE(r.timedOut) << r.output;
	EXPECT_EQ(r.status, 0) << r.output;
	EXPECT_NE(r.output.find("Cleaning up"), std::string::npos) << r.output;

	for (int i = 0; i < NUM_SAVE_SLOTS; i++)
	{
		EXPECT_TRUE(fs::is_directory("saves/" + std::to_string(i))) << i;
	}
}

TEST(Game, RefusesAWorldIdThatIsAPath)
{
	installGameFixture();

	RunResult r = runGameBinary("-world ../x", 2.0);

	EXPECT_NE(r.output.find("'../x' is not a world id"), std::string::npos) << r.output;
	EXPECT_FALSE(fs::exists("../x.json"));
}

// Starts a virtual X server on a display number it chooses itself; its pid,
// or -1 when there is none to start.
static pid_t startVirtualDisplay(std::string *display)
{
	// The server writes its display number into fds[1] and this process reads it from fds[0].
	int fds[2];
	char number[32] = "";
	pid_t pid;

	if (system("command -v Xvfb >/dev/null 2>&1") != 0 || pipe(fds) != 0)
	{
		return -1;
	}

	pid = fork();

	if (pid == 0)
	{
		close(fds[0]);
		// The descriptor stays open across exec, so its number can be handed to the server as an
		// argument.
		std::string fd = std::to_string(fds[1]);
		int devnull = open("/dev/null", O_WRONLY);
		dup2(devnull, 1);
		dup2(devnull, 2);
		execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", (char *)nullptr);
		// Reached when exec fails. _exit leaves without running the exit handlers copied from the
		// test process.
		_exit(127);
	}

	// While this end stayed open, the read below would never see the end of the pipe if the server
	// died without writing.
	close(fds[1]);

	ssize_t n = read(fds[0], number, sizeof(number) - 1);
	close(fds[0]);

	if (n <= 0)
	{
		kill(pid, SIGKILL);
		waitpid(pid, NULL, 0);
		return -1;
	}

	// read adds no terminator, which is why it was given one byte less than the buffer. atoi then
	// drops the line break: "99\n" becomes ":99".
	number[n] = '\0';
	*display = ":" + std::to_string(atoi(number));

	// Until its socket is there to connect to.
	std::string socket = "/tmp/.X11-unix/X" + std::to_string(atoi(number));

	// Waits at most 500 times 10 ms, about five seconds.
	for (int i = 0; i < 500 && !fs::exists(socket); i++)
	{
		usleep(10000);
	}

	return pid;
}

// Full screen under a virtual X server that goes away: the clean-up at exit
// once asked the dead display to restore its mode and waited for ever (or
// crashed in the C library). The game ends at once, with status 1.
TEST(Game, ALostDisplayEndsAFullScreenGame)
{
	std::string display;
	pid_t server = startVirtualDisplay(&display);

	if (server < 0)
	{
		GTEST_SKIP() << "no virtual X server to start";
	}

	installGameFixture();
	ASSERT_TRUE(writeTestFile("saves/config.json", "{\"fullscreen\": 1}\n"));

	pid_t game = fork();

	if (game == 0)
	{
		// These changes stay in the child. They replace whatever display and drivers the test run
		// itself was using.
		setenv("DISPLAY", display.c_str(), 1);
		setenv("SDL_VIDEODRIVER", "x11", 1);
		unsetenv("SDL_RENDER_DRIVER");
		// exec puts the game in the shell's place, so the pid and the exit status below are the
		// game's own.
		std::string command = std::string("exec ") + GAME_BINARY + " >game-output.log 2>&1";
		execl("/bin/sh", "sh", "-c", command.c_str(), (char *)nullptr);
		_exit(127);
	}

	// Until the title is up, then the server ends.
	sleep(3);
	kill(server, SIGTERM);
	// Reaping the server makes sure it is gone before the game's ten seconds start.
	waitpid(server, NULL, 0);

	int status = 0;
	bool ended = waitForChild(game, &status, 10);

	// A game that hangs has to be killed here, or it would outlive the test.
	if (!ended)
	{
		kill(game, SIGKILL);
		waitpid(game, &status, 0);
	}

	std::string output = readTestFile("game-output.log");

	if (ended && output.find("x11 not available") != std::string::npos)
	{
		GTEST_SKIP() << "the virtual X server took no clients\n" << output;
	}

	ASSERT_TRUE(ended) << "the game ran on without its display\n" << output;
	// Tells a normal exit from death by a signal. The exit status means something for a normal
	// exit alone.
	EXPECT_TRUE(WIFEXITED(status)) << output;
	EXPECT_EQ(WEXITSTATUS(status), 1) << output;
	EXPECT_NE(output.find("The connection to the display is lost"), std::string::npos) << output;
}
