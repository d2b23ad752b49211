// Test entry point: headless SDL drivers and a scratch working folder per
// test process, so that saves and generated files never touch the source tree.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"

static std::string scratchDir;

static void removeScratch(void)
{
	if (!scratchDir.empty() && getpid() == scratchOwner())
	{
		std::error_code ec;
		std::filesystem::current_path("/", ec);
		std::filesystem::remove_all(scratchDir, ec);
	}
}

int main(int argc, char **argv)
{
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	setenv("SDL_RENDER_DRIVER", "software", 1);

	char tmpl[] = "/tmp/gameTests.XXXXXX";

	if (mkdtemp(tmpl) == nullptr || chdir(tmpl) != 0)
	{
		perror("scratch folder");
		return 1;
	}

	scratchDir = tmpl;
	scratchOwner() = getpid();
	atexit(removeScratch);

	testing::GTEST_FLAG(death_test_style) = "threadsafe";
	testing::InitGoogleTest(&argc, argv);

	return RUN_ALL_TESTS();
}
