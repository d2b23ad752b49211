#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common.h"
#include "system/sound.h"
#include "world/world.h"
#include "system/sound_support.h"
#include "test_support.h"

namespace
{

// The mixer opened for real, as start-up opens it.
class SoundTest : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(openTestMixer());

		// Nothing loaded yet, whatever a screen test before left.
		destroySounds();
	}

	void TearDown() override
	{
		world.player = NULL;
		destroySounds();
		closeTestMixer();
		SDL_QuitSubSystem(SDL_INIT_AUDIO);
		std::filesystem::remove_all("sound");
		std::filesystem::remove_all("music");
	}
};

} // namespace

TEST_F(SoundTest, EverySoundLoadsAndPlaysOnItsChannel)
{
	writeAllSounds(2.0);

	initSounds();

	for (int i = 0; i < SND_MAX; i++)
	{
		int channel = i % MAX_SND_CHANNELS;
		playSound(i, channel);
		EXPECT_TRUE(Mix_Playing(channel)) << soundFiles[i];
	}

	// indexes outside the table, and channels the mixer doesn't have, play nothing
	Mix_HaltChannel(-1);
	playSound(-1, 0);
	playSound(SND_MAX, 0);
	playSound(SND_POP, -2);
	playSound(SND_POP, MAX_SND_CHANNELS);
	EXPECT_EQ(playPositionedSound(SND_POP, -7, 10, 10, 0, 0, NULL, NULL), -1);
	EXPECT_EQ(playPositionedSound(SND_POP, 64, 10, 10, 0, 0, NULL, NULL), -1);
	EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SoundTest, AnUndecodableSoundStaysSilent)
{
	writeAllSounds(1.0);
	ASSERT_TRUE(writeTestFile(soundFiles[SND_EXPLOSION], "OggS but not really"));

	initSounds();

	playSound(SND_EXPLOSION, 5);
	EXPECT_FALSE(Mix_Playing(5));
	playSound(SND_POP, 6);
	EXPECT_TRUE(Mix_Playing(6));
}

TEST_F(SoundTest, AMissingSoundFileIsFatal)
{
	writeAllSounds(0.1);
	std::filesystem::remove(soundFiles[SND_TELEPORT]);

	EXPECT_EXIT(initSounds(), testing::ExitedWithCode(1), "No such file 'data/sound/teleport.ogg'");
}

TEST_F(SoundTest, SoundsAreFoundUnderTheDataFolder)
{
	std::string wav = makeWav(0.5);

	for (int i = 0; i < SND_MAX; i++)
	{
		ASSERT_TRUE(writeTestFile(std::string("data/") + soundFiles[i], wav));
	}

	initSounds();
	playSound(SND_MENU_SELECT, 0);
	EXPECT_TRUE(Mix_Playing(0));

	std::filesystem::remove_all("data");
}

TEST_F(SoundTest, BattleSoundsFadeWithDistanceAndPanByDirection)
{
	writeAllSounds(2.0);
	initSounds();

	const struct
	{
		int dx, dy;
		int distance; // -1: not played
		int angle;    // -1: not panned
	} cases[] = {
		{0, 0, 0, -1},
		{511, 0, 50, -1},
		{512, 0, 51, 90},
		{-1000, 0, 99, 270},
		{0, -2000, 199, 180},
		{0, 2560, 255, 360},
		{2560, 0, 255, 90},
		{2561, 0, -1, -1},
		{-1811, -1811, -1, -1},
	};

	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
		Mix_HaltChannel(-1);

		int distance = -1, angle = -1;
		int channel = playPositionedSound(SND_EXPLOSION, 7, 1000 + c.dx, 3000 + c.dy, 1000, 3000, &distance, &angle);

		if (c.distance < 0)
		{
			EXPECT_EQ(channel, -1);
			EXPECT_EQ(Mix_Playing(-1), 0);
			continue;
		}

		EXPECT_EQ(channel, 7);
		EXPECT_TRUE(Mix_Playing(7));
		EXPECT_EQ(distance, c.distance);
		EXPECT_EQ(angle, c.angle);
	}

	// with any free channel, the one the mixer chose is worked on
	Mix_HaltChannel(-1);
	playSound(SND_POP, 0);
	int channel = playPositionedSound(SND_TELEPORT, -1, 600, 0, 0, 0, NULL, NULL);
	EXPECT_GT(channel, 0);
	EXPECT_TRUE(Mix_Playing(channel));
}

TEST_F(SoundTest, BattleSoundsAreHeardFromTheHero)
{
	writeAllSounds(2.0);
	initSounds();

	// no world: played like any sound
	playBattleSound(SND_PISTOL, 3, 12000, 0);
	EXPECT_TRUE(Mix_Playing(3));

	Mix_HaltChannel(-1);
	Entity hero;
	memset(&hero, 0, sizeof(hero));
	hero.x = 12000.7f;
	hero.y = 50;
	world.player = &hero;
	playBattleSound(SND_PISTOL, 3, 0, 0);
	EXPECT_FALSE(Mix_Playing(3));
	playBattleSound(SND_PISTOL, 3, 12000 - 2000, 50);
	EXPECT_TRUE(Mix_Playing(3));
}

TEST_F(SoundTest, PausingStopsTheChannelsButNotTheMusic)
{
	writeAllSounds(2.0);
	ASSERT_TRUE(writeTestFile("music/tune.wav", makeWav(2.0, 220)));
	initSounds();

	loadMusic("music/tune.wav");
	playMusic(1);
	playSound(SND_WELDER, 0);
	playSound(SND_RATCHET, 12);

	pauseSound(1);
	EXPECT_EQ(Mix_Paused(-1), 2);
	EXPECT_TRUE(Mix_Paused(12));
	EXPECT_TRUE(isMusicPlaying());
	EXPECT_FALSE(Mix_PausedMusic());

	pauseSound(0);
	EXPECT_EQ(Mix_Paused(-1), 0);
	EXPECT_TRUE(Mix_Playing(12));
}

TEST_F(SoundTest, MusicPlaysOnceOrLoopsAndIsReplaced)
{
	ASSERT_TRUE(writeTestFile("music/short.wav", makeWav(0.2, 330)));
	ASSERT_TRUE(writeTestFile("music/broken.wav", "not music at all, just words"));

	// nothing loaded: nothing to play
	playMusic(1);
	EXPECT_FALSE(isMusicPlaying());

	loadMusic("music/short.wav");
	EXPECT_FALSE(isMusicPlaying());
	playMusic(0);
	EXPECT_TRUE(isMusicPlaying());
	SDL_Delay(700);
	EXPECT_FALSE(isMusicPlaying());

	playMusic(1);
	SDL_Delay(700);
	EXPECT_TRUE(isMusicPlaying());

	// loading another track stops the one playing
	loadMusic("music/short.wav");
	EXPECT_FALSE(isMusicPlaying());

	playMusic(1);
	stopMusic();
	EXPECT_FALSE(isMusicPlaying());

	playMusic(1);
	fadeOutMusic(100);
	SDL_Delay(400);
	EXPECT_FALSE(isMusicPlaying());

	// a track that doesn't decode leaves nothing to play
	loadMusic("music/broken.wav");
	playMusic(1);
	EXPECT_FALSE(isMusicPlaying());
}

TEST_F(SoundTest, AMissingTrackIsFatal)
{
	EXPECT_EXIT(loadMusic("music/missing.ogg"), testing::ExitedWithCode(1), "No such file 'data/music/missing.ogg'");
}

namespace
{

struct Levels
{
	double left, right;
};

// Mean absolute sample of each side of a 16-bit stereo stream, over the
// frames from..to counted within the part that is not silent (the driver
// writes silence before and after the sound).
Levels measure(const std::string &pcm, long from = 0, long to = -1)
{
	Levels l{0, 0};
	const int16_t *s = (const int16_t *)pcm.data();
	long frames = (long)(pcm.size() / 4), first = -1, last = -1;

	for (long i = 0; i < frames; i++)
	{
		if (std::abs(s[2 * i]) > 50 || std::abs(s[2 * i + 1]) > 50)
		{
			first = first < 0 ? i : first;
			last = i;
		}
	}

	if (first < 0)
	{
		return l;
	}

	long start = from >= 0 ? first + from : last + 1 + from;
	long end = to >= 0 ? first + to : last + 1 + to + 1;
	start = std::max(start, first);
	end = std::min(end, last + 1);

	for (long i = start; i < end; i++)
	{
		l.left += std::abs(s[2 * i]);
		l.right += std::abs(s[2 * i + 1]);
	}

	if (end > start)
	{
		l.left /= (double)(end - start);
		l.right /= (double)(end - start);
	}

	return l;
}

// Plays one positioned sound into a file through SDL's disk audio driver
// and returns what was mixed.
template <typename Play> std::string record(Play play)
{
	setenv("SDL_AUDIODRIVER", "disk", 1);
	setenv("SDL_DISKAUDIOFILE", "mix.raw", 1);
	setenv("SDL_DISKAUDIODELAY", "1", 1);

	EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
	EXPECT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
	Mix_AllocateChannels(MAX_SND_CHANNELS);

	initSounds();
	play();

	while (Mix_Playing(4))
	{
		SDL_Delay(1);
	}

	destroySounds();
	closeTestMixer();
	SDL_QuitSubSystem(SDL_INIT_AUDIO);
	setenv("SDL_AUDIODRIVER", "dummy", 1);

	return readTestFile("mix.raw");
}

} // namespace

TEST(SoundOutput, PositionedSoundsArePannedAndAttenuated)
{
	writeAllSounds(0.3);

	auto at = [](int dx) { return [dx] { playPositionedSound(SND_EXPLOSION, 4, dx, 0, 0, 0, NULL, NULL); }; };

	std::string near = record(at(0));
	std::string right = record(at(1500));
	std::string left = record(at(-1500));
	// a plain sound that cuts off a panned one on the same channel is not panned
	std::string after = record([] {
		playPositionedSound(SND_EXPLOSION, 4, 2000, 0, 0, 0, NULL, NULL);
		SDL_Delay(50);
		playSound(SND_EXPLOSION, 4);
	});

	ASSERT_GT(near.size(), 44100u);

	Levels n = measure(near);
	Levels r = measure(right);
	Levels l = measure(left);

	// next to the hero: loud on both sides
	EXPECT_GT(n.left, 1000);
	EXPECT_NEAR(n.left, n.right, n.left * 0.05);

	// far to the right: quieter, and mostly on the right
	EXPECT_LT(r.left + r.right, n.left + n.right);
	EXPECT_GT(r.right, 2 * r.left);
	EXPECT_GT(l.left, 2 * l.right);

	// from its very first samples on
	Levels start = measure(right, 0, 512);
	EXPECT_GT(start.right, 2 * start.left);
	EXPECT_LT(start.left + start.right, n.left + n.right);

	// the last 0.1 s: the plain sound alone
	Levels a = measure(after, -4410, -1);
	EXPECT_GT(a.left, 1000);
	EXPECT_NEAR(a.left, a.right, a.left * 0.05);

	std::filesystem::remove_all("sound");
}

TEST_F(SoundTest, OggVorbisSoundsAndMusicDecode)
{
	if (system("command -v sox >/dev/null 2>&1") != 0)
	{
		GTEST_SKIP() << "sox is needed to make an Ogg Vorbis file";
	}

	ASSERT_EQ(system("mkdir -p music && sox -q -n -r 44100 -c 2 music/tone.ogg synth 1.0 sine 440"), 0);

	writeAllSounds(0.1);
	std::filesystem::copy_file("music/tone.ogg", soundFiles[SND_GOT_ITEM], std::filesystem::copy_options::overwrite_existing);

	initSounds();
	playSound(SND_GOT_ITEM, 9);
	EXPECT_TRUE(Mix_Playing(9));

	loadMusic("music/tone.ogg");
	playMusic(0);
	EXPECT_TRUE(isMusicPlaying());
}
