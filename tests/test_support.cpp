#include "test_support.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

pid_t &scratchOwner(void)
{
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

void installGameFixture(void)
{
	std::error_code ec;

	std::filesystem::copy(FIXTURE_DIR "/game", ".", std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
	std::filesystem::create_directories("gfx/fonts");
	std::filesystem::remove("gfx/fonts/Roboto-Medium.ttf", ec);
	std::filesystem::create_symlink("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf", "gfx/fonts/Roboto-Medium.ttf");
}

RunResult runGameBinary(const std::string &args, double seconds)
{
	RunResult result{-1, false, ""};
	std::string logPath = "game-output.log";
	std::string command = std::string("exec ") + GAME_BINARY + " " + args + " >" + logPath + " 2>&1";
	pid_t pid = fork();

	if (pid == 0)
	{
		execl("/bin/sh", "sh", "-c", command.c_str(), (char *)nullptr);
		_exit(127);
	}

	int status = 0;
	int waited = 0;
	int steps = (int)(seconds * 100);

	for (int i = 0; i < steps; i++)
	{
		waited = waitpid(pid, &status, WNOHANG);

		if (waited == pid)
		{
			break;
		}

		usleep(10000);
	}

	if (waited != pid)
	{
		result.timedOut = true;
		kill(pid, SIGTERM);

		// The close is handled on the first frame after loading, which can take a
		// while on a busy machine; give it time before giving up.
		bool exited = false;

		for (int i = 0; i < 3000 && !exited; i++)
		{
			exited = waitpid(pid, &status, WNOHANG) == pid;

			if (!exited)
			{
				usleep(10000);
			}
		}

		if (!exited)
		{
			kill(pid, SIGKILL);
			waitpid(pid, &status, 0);
			status = -1;
		}
	}

	if (WIFEXITED(status))
	{
		result.status = WEXITSTATUS(status);
	}

	result.output = readTestFile(logPath);

	return result;
}
