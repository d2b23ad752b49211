// Sound files for the tests that open the mixer.
#pragma once

#include <string>

// A 16-bit stereo WAV of a sine tone, the same on both sides.
std::string makeWav(double seconds, double frequency = 440, int rate = 44100);

// Closes the mixer a test opened, as if it had never been open: the sounds
// and the music loaded into it are freed (the next test would find them), and
// the channel count goes back to 0, since the mixer keeps it when it is closed
// and pausing or resuming every channel afterwards would walk channels that
// are gone.
void closeTestMixer(void);

// Writes every file of the sound table as a tone of that length.
void writeAllSounds(double seconds);
