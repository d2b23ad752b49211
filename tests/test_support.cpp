/*
 * Gives the tests their file, JSON, fixture and process helpers. Relative paths resolve against
 * the current folder, so a test's files land wherever it was started. The game runs as a forked
 * child that is polled until a deadline, and its output comes back through a log file.
 */
#include "test_support.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

pid_t &scratchOwner(void)
{
	// One variable shared by every file that calls this; it stays 0, which matches no getpid(),
	// until a process id is assigned.
	static pid_t pid = 0;
	return pid;
}

bool writeTestFile(const std::string &path, const std::string &contents)
{
	std::filesystem::path p(path);

	if (p.has_parent_path())
	{
		std::error_code ec;
		std::filesystem::create_directories(p.parent_path(), ec);
	}

	std::ofstream out(path, std::ios::binary);
	out << contents;
	return static_cast<bool>(out);
}

std::string readTestFile(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

cJSON *readTestJson(const std::string &path)
{
	// The temporary string lives until the end of the statement, so its c_str() stays valid for
	// the whole parse.
	return cJSON_Parse(readTestFile(path).c_str());
}

std::string testjson::text(cJSON *object, const char *key)
{
	cJSON *item = cJSON_GetObjectItem(object, key);

	// A missing key gives NULL, which cJSON_IsString turns down, so it ends as "" too.
	return cJSON_IsString(item) ? item->valuestring : "";
}

int testjson::number(cJSON *object, const char *key, int otherwise)
{
	cJSON *item = cJSON_GetObjectItem(object, key);

	return cJSON_IsNumber(item) ? item->valueint : otherwise;
}

void installSourceFile(const std::string &from, const std::string &to)
{
	ASSERT_TRUE(writeTestFile(to, readTestFile(std::string(SOURCE_DIR) + "/" + from))) << from;
}

void copyFolderFiles(const std::string &from, const std::string &to)
{
	std::filesystem::create_directories(to);

	for (const auto &entry : std::filesystem::directory_iterator(from))
	{
		std::filesystem::copy_file(entry.path(), std::filesystem::path(to) / entry.path().filename(), std::filesystem::copy_options::overwrite_existing);
	}
}

void linkSystemFont(void)
{
	std::error_code ec;

	std::filesystem::create_directories("gfx/fonts");
	// create_symlink fails on a name that exists, so an old link goes first; ec keeps a missing
	// one from throwing.
	std::filesystem::remove("gfx/fonts/Roboto-Medium.ttf", ec);
	std::filesystem::create_symlink(SYSTEM_FONT, "gfx/fonts/Roboto-Medium.ttf");
}

void installGameFixture(void)
{
	std::filesystem::copy(FIXTURE_DIR "/game", ".", std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
	linkSystemFont();
}

bool waitForChild(pid_t pid, int *status, double seconds)
{
	// Polls are 10 ms apart: 0.5 seconds makes 50 of them, and anything under 0.01 makes none and
	// returns false at once.
	int steps = (int)(seconds * 100);

	for (int i = 0; i < steps; i++)
	{
		// WNOHANG returns 0 while the child runs. A match also reaps it, so the pid must not be
		// waited for or signalled afterwards.
		if (waitpid(pid, status, WNOHANG) == pid)
		{
			return true;
		}

		usleep(10000);
	}

	return false;
}

RunResult runGameBinary(const std::string &args, double seconds)
{
	RunResult result{-1, false, ""};
	std::string logPath = "game-output.log";
	// With exec the game takes the shell's place and keeps its pid, so the signals below reach the
	// game itself.
	std::string command = std::string("exec ") + GAME_BINARY + " " + args + " >" + logPath + " 2>&1";
	pid_t pid = fork();

	if (pid == 0)
	{
		execl("/bin/sh", "sh", "-c", command.c_str(), (char *)nullptr);
		// _exit skips the atexit handlers and stdio buffers inherited from the test process.
		_exit(127);
	}

	int status = 0;

	if (!waitForChild(pid, &status, seconds))
	{
		result.timedOut = true;
		kill(pid, SIGTERM);

		// The close is handled on the first frame after loading, which can take a
		// while on a busy machine; give it time before giving up.
		if (!waitForChild(pid, &status, 30))
		{
			kill(pid, SIGKILL);
			waitpid(pid, &status, 0);
			// -1 does not count as a normal exit, so result.status keeps its -1.
			status = -1;
		}
	}

	// A game that exits by itself after SIGTERM still reports its exit status here, with timedOut
	// set.
	if (WIFEXITED(status))
	{
		result.status = WEXITSTATUS(status);
	}

	result.output = readTestFile(logPath);

	return result;
}
