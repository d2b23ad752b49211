// Sound files for the tests that open the mixer, and a log of the sounds asked for.
#pragma once

#include <string>
#include <vector>

// A 16-bit stereo WAV of a sine tone, the same on both sides.
std::string makeWav(double seconds, double frequency = 440, int rate = 44100);

// Opens the audio subsystem and the mixer (44.1 kHz, 16-bit stereo) with
// the game's channels.
void openTestMixer(void);

// Closes the mixer a test opened, as if it had never been open: the sounds
// and the music loaded into it are freed (the next test would find them), and
// the channel count goes back to 0, since the mixer keeps it when it is closed
// and pausing or resuming every channel afterwards would walk channels that
// are gone.
void closeTestMixer(void);

// Writes every file of the sound table as a tone of that length.
void writeAllSounds(double seconds);

// The sound effects the game asks for while a SoundLog lives (it listens
// through soundListener): index, channel and the event's place, -1, -1 for a
// plain sound.
struct PlayedSound
{
	int index, channel, x, y;
};

class SoundLog
{
  public:
	SoundLog(void);
	~SoundLog(void);

	// How often that sound was asked for since the log began (or was cleared).
	int count(int index) const;
	const std::vector<PlayedSound> &sounds(void) const;
	void clear(void);
};
