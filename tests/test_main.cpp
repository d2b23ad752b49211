// Test entry point: headless SDL drivers and a scratch working folder per
// test process, so that saves and generated files never touch the source tree.
// Inside it every test starts in an empty folder of its own, so that files one
// test writes are never read by the next when many run in one process.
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

class TestFolders : public testing::EmptyTestEventListener
{
  public:
	void OnTestStart(const testing::TestInfo &) override
	{
		std::error_code ec;

		folder = scratchDir + "/" + std::to_string(++count);

		std::filesystem::create_directories(folder, ec);

		if (ec || chdir(folder.c_str()) != 0)
		{
			perror("test folder");
			exit(1);
		}
	}

	void OnTestEnd(const testing::TestInfo &) override
	{
		std::error_code ec;

		if (chdir(scratchDir.c_str()) == 0)
		{
			std::filesystem::remove_all(folder, ec);
		}
	}

  private:
	std::string folder;
	int count = 0;
};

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
	testing::UnitTest::GetInstance()->listeners().Append(new TestFolders);

	return RUN_ALL_TESTS();
}
