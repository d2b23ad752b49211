#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "common.h"
#include "system/files.h"
#include "test_support.h"

namespace fs = std::filesystem;

// The compressed container: two little-endian lengths, then a zlib stream.
static std::string makeContainer(const std::string &payload, uint32_t headerLength, uint32_t headerCompressed, bool truncate = false)
{
	uLongf capacity = compressBound(payload.size());
	std::vector<unsigned char> stream(capacity);
	compress2(stream.data(), &capacity, (const Bytef *)payload.data(), payload.size(), 9);
	stream.resize(capacity);

	if (headerCompressed == 0)
	{
		headerCompressed = (uint32_t)stream.size();
	}

	std::string out;
	for (uint32_t v : {headerLength, headerCompressed})
	{
		for (int i = 0; i < 4; i++)
		{
			out += (char)((v >> (8 * i)) & 0xff);
		}
	}

	out.append((const char *)stream.data(), truncate ? stream.size() / 2 : stream.size());
	return out;
}

TEST(Files, PathResolutionPrefersTheNameAsPassed)
{
	writeTestFile("data/only/here.txt", "data");
	writeTestFile("both.txt", "root");
	writeTestFile("data/both.txt", "data");

	EXPECT_STREQ(getFileLocation("both.txt"), "both.txt");

	const char *first = getFileLocation("only/here.txt");
	EXPECT_STREQ(first, "data/only/here.txt");

	// the "data/" form lives in one shared buffer, rewritten by the next resolution
	writeTestFile("data/other.txt", "x");
	getFileLocation("other.txt");
	EXPECT_STREQ(first, "data/other.txt");

	char *text = readFile("only/here.txt");
	ASSERT_NE(text, nullptr);
	EXPECT_STREQ(text, "data");
	free(text);
}

TEST(FilesDeathTest, MissingDataFileIsFatal)
{
	EXPECT_EXIT(readFile("nowhere.json"), testing::ExitedWithCode(1), "No such file 'data/nowhere.json'");
	EXPECT_EXIT(getFiles("noFolder", nullptr), testing::ExitedWithCode(1), "No such file 'data/noFolder'");

	// A name that points into the data folder already is named as it stands
	// (a missing world was once reported as 'data/data/maps/<id>.json').
	EXPECT_EXIT(readFile("data/maps/nowhere.json"), testing::ExitedWithCode(1), "No such file 'data/maps/nowhere.json'");
}

TEST(Files, ReadFileRefusesWhatIsNotAPlainFile)
{
	fs::create_directories("aFolder");
	EXPECT_EQ(readFile("aFolder"), nullptr);
	EXPECT_EQ(readCompressedFile("aFolder"), nullptr);

	writeTestFile("empty.txt", "");
	char *text = readFile("empty.txt");
	ASSERT_NE(text, nullptr);
	EXPECT_STREQ(text, "");
	free(text);
}

TEST(Files, GetFilesSortsAndSkipsHiddenEntries)
{
	fs::create_directories("hidden");
	writeTestFile("hidden/.secret", "");
	int count = -1;
	EXPECT_EQ(getFiles("hidden", &count), nullptr);
	EXPECT_EQ(count, 0);

	writeTestFile("defs/b.json", "");
	writeTestFile("defs/a.json", "");
	writeTestFile("defs/Z.json", "");
	writeTestFile("defs/.b.json.swp", "");
	fs::create_directories("defs/sub");

	char **files = getFiles("defs", &count);
	ASSERT_EQ(count, 4);
	std::vector<std::string> names(files, files + count);
	EXPECT_EQ(names, (std::vector<std::string>{"Z.json", "a.json", "b.json", "sub"}));
	freeFiles(files, count);
}

TEST(Files, WriteFileWritesTextAndNewline)
{
	EXPECT_EQ(writeFile("out.txt", "abc"), 1);
	EXPECT_EQ(readTestFile("out.txt"), "abc\n");

	// replacing leaves no temporary file behind
	EXPECT_EQ(writeFile("out.txt", "second"), 1);
	EXPECT_EQ(readTestFile("out.txt"), "second\n");
	EXPECT_FALSE(fs::exists("out.txt.new"));
}

TEST(Files, WriteFileReportsFailure)
{
	// a full disk: the write is buffered, so only the flush can tell
	EXPECT_EQ(writeFile("/dev/full", "abc"), 0);

	// a folder that does not exist
	EXPECT_EQ(writeFile("missing/folder/x.json", "abc"), 0);
}

TEST(Files, FailedWriteKeepsTheOldFile)
{
	writeTestFile("keep/game.json", "old\n");
	// the new text can't be written beside the old file
	fs::create_directories("keep/game.json.new/blocker");

	EXPECT_EQ(writeFile("keep/game.json", "new"), 0);
	EXPECT_EQ(readTestFile("keep/game.json"), "old\n");
}

// A link planted where the temporary file goes was once written through,
// overwriting its target, and the saved file became that link.
TEST(Files, WritingNeverGoesThroughALink)
{
	writeTestFile("victim.txt", "precious\n");
	writeTestFile("links/game.json", "old\n");

	fs::create_symlink(fs::absolute("victim.txt"), "links/game.json.new");

	EXPECT_EQ(writeFile("links/game.json", "new"), 1);

	EXPECT_EQ(readTestFile("victim.txt"), "precious\n");
	EXPECT_FALSE(fs::is_symlink("links/game.json"));
	EXPECT_EQ(readTestFile("links/game.json"), "new\n");
	EXPECT_FALSE(fs::exists(fs::symlink_status("links/game.json.new")));

	// A link in the place of the file itself is replaced, not followed.
	fs::create_symlink(fs::absolute("victim.txt"), "links/config.json");

	EXPECT_EQ(writeFile("links/config.json", "settings"), 1);

	EXPECT_EQ(readTestFile("victim.txt"), "precious\n");
	EXPECT_FALSE(fs::is_symlink("links/config.json"));
	EXPECT_EQ(readTestFile("links/config.json"), "settings\n");

	// A leftover temporary file of an earlier failure is made anew.
	writeTestFile("links/game.json.new", "half a save");

	EXPECT_EQ(writeFile("links/game.json", "newer"), 1);
	EXPECT_EQ(readTestFile("links/game.json"), "newer\n");
	EXPECT_FALSE(fs::exists("links/game.json.new"));
}

TEST(Files, DeleteAndRename)
{
	EXPECT_EQ(deleteFile("not-there"), 1);

	writeTestFile("a.txt", "A");
	EXPECT_EQ(deleteFile("a.txt"), 1);
	EXPECT_FALSE(fs::exists("a.txt"));

	// onto a missing destination: a plain rename
	writeTestFile("src.txt", "S");
	EXPECT_EQ(renameFile("src.txt", "dst.txt"), 1);
	EXPECT_EQ(readTestFile("dst.txt"), "S");
	EXPECT_FALSE(fs::exists("src.txt"));

	// onto an existing destination: replaced
	writeTestFile("src.txt", "T");
	EXPECT_EQ(renameFile("src.txt", "dst.txt"), 1);
	EXPECT_EQ(readTestFile("dst.txt"), "T");

	// a missing source must not cost the destination (it may be the last good save)
	EXPECT_EQ(renameFile("src.txt", "dst.txt"), 0);
	EXPECT_EQ(readTestFile("dst.txt"), "T");
}

TEST(Files, ExistsAndModTime)
{
	EXPECT_EQ(fileExists("nope"), 0);
	writeTestFile("yes.txt", "1");
	EXPECT_EQ(fileExists("yes.txt"), 1);
	fs::create_directories("dir");
	EXPECT_EQ(fileExists("dir"), 1);
	EXPECT_GT(getFileModTime("yes.txt"), 1600000000);
}

TEST(Files, CompressedRoundTrip)
{
	std::string payload(40000, ' ');
	for (size_t i = 0; i < payload.size(); i++)
	{
		payload[i] = (char)('0' + (i * 7) % 10);
	}

	writeTestFile("map.raw.z", makeContainer(payload, 40000, 0));
	char *text = readCompressedFile("map.raw.z");
	ASSERT_NE(text, nullptr);
	EXPECT_EQ(strlen(text), 40000u);
	EXPECT_EQ(std::string(text), payload);
	free(text);
}

TEST(Files, DamagedCompressedFilesAreRefused)
{
	std::string payload(5000, 'x');

	struct Case
	{
		const char *name;
		std::string contents;
	} cases[] = {
		{"short header", std::string("\x10\x00", 2)},
		{"truncated stream", makeContainer(payload, 5000, 0, true)},
		{"stream shorter than header says", makeContainer(payload, 6000, 0)},
		{"stream longer than header says", makeContainer(payload, 4000, 0)},
		{"compressed length past the end", makeContainer(payload, 5000, 100000)},
		{"absurd length", makeContainer(payload, 0xFFFFFFFFu, 0)},
		{"not zlib", std::string("\x05\x00\x00\x00\x05\x00\x00\x00hello", 13)},
	};

	for (const Case &c : cases)
	{
		writeTestFile("bad.raw.z", c.contents);
		EXPECT_EQ(readCompressedFile("bad.raw.z"), nullptr) << c.name;
	}
}

TEST(Files, SaveFoldersAreCreated)
{
	createSaveFolders();

	EXPECT_STREQ(app.saveDir, "saves");
	for (int i = 0; i < NUM_SAVE_SLOTS; i++)
	{
		EXPECT_TRUE(fs::is_directory("saves/" + std::to_string(i)));
	}

	// a missing slot folder alone is made again; the rest are left as they are
	writeTestFile("saves/0/game.json", "{}");
	fs::remove("saves/2");
	createSaveFolders();
	EXPECT_TRUE(fs::is_directory("saves/2"));
	EXPECT_EQ(readTestFile("saves/0/game.json"), "{}");
}

TEST(FilesDeathTest, UncreatableSaveFolderIsFatal)
{
	writeTestFile("saves", "a file in the way");
	EXPECT_EXIT(createSaveFolders(), testing::ExitedWithCode(1), "Failed to create save dir 'saves/0'.");
}

TEST(Files, OnlyAFolderOfOurOwnServesAsTheTemporaryFolder)
{
	fs::create_directories("own");
	fs::create_directory_symlink("own", "link");
	writeTestFile("plain", "x");
	fs::create_directories("theirs");

	EXPECT_EQ(isOwnFolder("own"), 1);
	EXPECT_EQ(isOwnFolder("link"), 0);
	EXPECT_EQ(isOwnFolder("plain"), 0);
	EXPECT_EQ(isOwnFolder("missing"), 0);

	// only a privileged run can give a folder to somebody else
	if (geteuid() == 0 && chown("theirs", 65534, 65534) == 0)
	{
		EXPECT_EQ(isOwnFolder("theirs"), 0);
	}
}

TEST(Files, NestedSaveFolderPath)
{
	createSaveFolderPath("deep/er/path");
	EXPECT_TRUE(fs::is_directory("deep/er/path"));
}
