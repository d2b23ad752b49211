/*
 * Gives tests generated WAV data, a real mixer and a record of requested sounds. A SoundLog points
 * the global soundListener at recordSound(), which appends to one list shared by the whole file,
 * so only one log should live at a time.
 */
#include "system/sound_support.h"

#include <cmath>
#include <cstdint>

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include "common.h"
#include "system/sound.h"
#include "test_support.h"

std::string makeWav(double seconds, double frequency, int rate)
{
	int frames = (int)(seconds * rate);
	std::string pcm;

	for (int i = 0; i < frames; i++)
	{
		int16_t v = (int16_t)(12000 * sin(2 * M_PI * frequency * i / rate));

		for (int c = 0; c < 2; c++)
		{
			pcm += (char)(v & 0xFF);
			pcm += (char)((v >> 8) & 0xFF);
		}
	}

	auto u32 = [](uint32_t v) { return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)}; };
	auto u16 = [](uint16_t v) { return std::string{(char)v, (char)(v >> 8)}; };

	// The RIFF size leaves out its own first 8 bytes, hence 36 plus the samples. A frame is 2
	// channels * 2 bytes = 4, so 44100 Hz gives 176400 bytes a second.
	return "RIFF" + u32(36 + (uint32_t)pcm.size()) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(2) + u32(rate) + u32(rate * 4) + u16(4) + u16(16) + "data" + u32((uint32_t)pcm.size()) + pcm;
}

void openTestMixer(void)
{
	ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
	ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
	Mix_AllocateChannels(MAX_SND_CHANNELS);
}

void closeTestMixer(void)
{
	// Sounds are freed while the mixer is still open, before Mix_CloseAudio().
	destroySounds();
	Mix_AllocateChannels(0);
	Mix_CloseAudio();
}

void writeAllSounds(double seconds)
{
	std::string wav = makeWav(seconds);

	for (int i = 0; i < SND_MAX; i++)
	{
		ASSERT_TRUE(writeTestFile(soundFiles[i], wav)) << soundFiles[i];
	}
}

static std::vector<PlayedSound> playedSounds;

static void recordSound(int index, int channel, int x, int y)
{
	playedSounds.push_back({index, channel, x, y});
}

SoundLog::SoundLog(void)
{
	playedSounds.clear();
	soundListener = recordSound;
}

SoundLog::~SoundLog(void)
{
	soundListener = NULL;
	playedSounds.clear();
}

int SoundLog::count(int index) const
{
	int n = 0;

	for (const PlayedSound &s : playedSounds)
	{
		n += s.index == index;
	}

	return n;
}

const std::vector<PlayedSound> &SoundLog::sounds(void) const
{
	return playedSounds;
}

void SoundLog::clear(void)
{
	playedSounds.clear();
}
