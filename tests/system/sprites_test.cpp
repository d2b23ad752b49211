/*
 * Writes small sprite definitions under data/sprites, loads them with initSprites() and checks the
 * sprites found, their animation and the definitions that end the program. The fixture writes and
 * loads the atlas first, because a sprite's frames point at atlas images. The current frame is
 * kept in the Sprite itself, so animateSprites() moves it for everyone who holds that sprite.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "common.h"
#include "system/atlas.h"
#include "system/draw.h"
#include "system/graphics_support.h"
#include "system/sprites.h"
#include "system/textures.h"
#include "test_support.h"

namespace fs = std::filesystem;

class Sprites : public GraphicsTest
{
public:
	void SetUp() override
	{
		GraphicsTest::SetUp();
		openWindow(1280, 720);
		writeTestAtlas();
		initAtlas();
	}
};

TEST_F(Sprites, EveryFileIsReadInNameOrderFirstNameWinning)
{
	// Written first although its name sorts last, so the winner of the duplicate names can't come
	// from the order of writing.
	writeTestFile("data/sprites/b.json", R"([
		{"name": "Light", "frame": [{"time": 5, "content": "gfx/test/blue.png"}]},
		{"name": "Jorl", "frame": [{"time": 5, "content": "gfx/test/blue.png"}]}
	])");
	writeTestFile("data/sprites/a.data", R"([
		{"name": "Jorl", "frame": [{"time": 5, "content": "gfx/test/red.png"}, {"time": 9, "content": "gfx/test/green.png"}]},
		{"NAME": "Light", "FRAME": [{"TIME": -1, "CONTENT": "gfx/test/white.png"}]},
		{"name": "A name of more than thirty-one characters", "frame": [{"time": 1, "content": "gfx/test/red.png"}]}
	])");
	// This isn't JSON, so reading it would be fatal. The folder made next checks that directories
	// are passed over too.
	writeTestFile("data/sprites/.hidden.json", "this is never read");
	fs::create_directories("data/sprites/folder");

	initSprites();

	Sprite *jorl = getSprite("Jorl");
	ASSERT_EQ(jorl->numFrames, 2);
	EXPECT_EQ(jorl->frames[0], getAtlasImage("gfx/test/red.png")) << "the file whose name sorts first wins";
	EXPECT_EQ(jorl->frames[1], getAtlasImage("gfx/test/green.png"));
	EXPECT_EQ(jorl->times[0], 5);
	EXPECT_EQ(jorl->times[1], 9);
	EXPECT_EQ(jorl->w, 16);
	EXPECT_EQ(jorl->h, 16);
	EXPECT_EQ(jorl->currentFrame, 0);
	EXPECT_EQ(jorl->currentTime, 0);

	Sprite *light = getSprite("Light");
	EXPECT_EQ(light->frames[0], getAtlasImage("gfx/test/white.png")) << "keys match whatever their case";
	EXPECT_EQ(light->times[0], -1);

	// Names are cut to 31 characters, so the sprite is found by its cut form, trailing space
	// included.
	Sprite *cut = getSprite("A name of more than thirty-one ");
	EXPECT_EQ(strlen(cut->name), 31u);

	EXPECT_EXIT(getSprite("Nobody"), testing::ExitedWithCode(1), "No such sprite 'Nobody'");
}

TEST_F(Sprites, SharedAnimationStepsAndHolds)
{
	writeTestFile("data/sprites/s.json", R"([
		{"name": "Three", "frame": [
			{"time": 5, "content": "gfx/test/red.png"},
			{"time": 5, "content": "gfx/test/green.png"},
			{"time": 5, "content": "gfx/test/blue.png"}]},
		{"name": "Held", "frame": [{"time": -1, "content": "gfx/test/white.png"}]},
		{"name": "HoldsSecond", "frame": [{"time": 2, "content": "gfx/test/white.png"}, {"time": -1, "content": "gfx/test/red.png"}]}
	])");

	initSprites();

	Sprite *three = getSprite("Three");
	Sprite *held = getSprite("Held");
	Sprite *holdsSecond = getSprite("HoldsSecond");

	// the first step already moves on; then five steps a frame, round and round
	std::vector<int> frames;
	for (int i = 0; i < 17; i++)
	{
		animateSprites();
		frames.push_back(three->currentFrame);
	}
	// The time left starts at 0, so step 1 leaves frame 0 at once. Steps 1 to 5 show frame 1, 6 to
	// 10 frame 2, 11 to 15 frame 0, and 16 and 17 frame 1 again.
	std::vector<int> expected = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 1, 1};
	EXPECT_EQ(frames, expected);
	EXPECT_EQ(getCurrentFrameRect(three), &getAtlasImage("gfx/test/green.png")->rect);

	EXPECT_EQ(held->currentFrame, 0);
	EXPECT_EQ(held->currentTime, -1);

	// Step 1 leaves the first frame, so its time of 2 is never used. The -1 of the second then
	// lasts through the other 16 steps.
	EXPECT_EQ(holdsSecond->currentFrame, 1) << "a frame time of -1 holds the animation there";
	EXPECT_EQ(holdsSecond->currentTime, -1);
	EXPECT_EQ(getCurrentFrameRect(holdsSecond), &getAtlasImage("gfx/test/red.png")->rect);
}

TEST_F(Sprites, AFrameWithoutPictureIsNotDrawn)
{
	writeTestFile("data/sprites/s.json", R"([
		{"name": "Patchy", "frame": [{"time": 1, "content": "gfx/test/red.png"}, {"time": 1, "content": "gfx/test/lost.png"}]}
	])");

	initSprites();

	Sprite *patchy = getSprite("Patchy");
	animateSprites();
	ASSERT_EQ(patchy->currentFrame, 1);
	// A picture missing from the atlas is allowed in a later frame and kept as null. In the first
	// frame it is fatal, as the Ghost case below shows.
	EXPECT_EQ(patchy->frames[1], nullptr);
	EXPECT_EQ(getCurrentFrameRect(patchy), nullptr);

	prepareScene();
	blitRect(getTexture(ATLAS_TEXTURE)->texture, 0, 0, getCurrentFrameRect(patchy), 0);
	// No red means the null rectangle drew nothing. One more step returns to frame 0, and the same
	// blit then gives 255.
	EXPECT_EQ(readPixel(0, 0).r, 0);

	animateSprites();
	blitRect(getTexture(ATLAS_TEXTURE)->texture, 0, 0, getCurrentFrameRect(patchy), 0);
	EXPECT_EQ(readPixel(0, 0).r, 255);
}

TEST_F(Sprites, BadDefinitionsAreFatalNamingTheSprite)
{
	struct
	{
		const char *json;
		// Used as a regular expression that may match part of the output, so the dots around
		// "held" accept any character and a message may stop short.
		const char *message;
	} cases[] = {
		{R"([{"name": "Ghost", "frame": [{"time": 1, "content": "gfx/test/lost.png"}]}])", "Sprite 'Ghost' has no picture for its first frame: 'gfx/test/lost.png' is not in the atlas"},
		{R"([{"name": "Empty", "frame": []}])", "Sprite 'Empty' in 'data/sprites/s.json' has no \"frame\" list"},
		{R"([{"name": "NoFrames"}])", "Sprite 'NoFrames' in 'data/sprites/s.json' has no \"frame\" list"},
		{R"([{"frame": [{"time": 1, "content": "gfx/test/red.png"}]}])", "A sprite in 'data/sprites/s.json' has no \"name\""},
		{R"([{"name": "Timeless", "frame": [{"content": "gfx/test/red.png"}]}])", "Frame 0 of sprite 'Timeless' has no \"time\""},
		{R"([{"name": "Blank", "frame": [{"time": 1, "content": "gfx/test/red.png"}, {"time": 1}]}])", "Frame 1 of sprite 'Blank' has no \"content\""},
		{R"([{"name": "Broken", )", "'data/sprites/s.json' is not a JSON array of sprites"},
		{R"([{"name": "Slow", "frame": [{"time": -2, "content": "gfx/test/red.png"}]}])", "Frame 0 of sprite 'Slow' has a \"time\" of -2: it must be -1 .held. or 0 to 216000 frames"},
		{R"([{"name": "Slow", "frame": [{"time": 1, "content": "gfx/test/red.png"}, {"time": 216001, "content": "gfx/test/red.png"}]}])", "Frame 1 of sprite 'Slow' has a \"time\" of 216001"},
	};

	for (auto &c : cases)
	{
		writeTestFile("data/sprites/s.json", c.json);
		// The load runs in a child process, so its exit leaves the loop going and the next case
		// can overwrite the same file.
		EXPECT_EXIT(initSprites(), testing::ExitedWithCode(1), c.message) << c.json;
	}

	// A time beyond an int once overflowed its conversion.
	writeTestFile("data/sprites/s.json", readTestFile(std::string(FIXTURE_DIR) + "/hostile/sprites_min.json"));
	// The doubled backslash reaches the expression as an escaped plus, so it matches the text
	// 1e+10.
	EXPECT_EXIT(initSprites(), testing::ExitedWithCode(1), "Frame 0 of sprite 's' has a \"time\" of 1e\\+10");
}
