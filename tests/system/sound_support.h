// Sound files for the tests that open the mixer.
#pragma once

#include <string>

// A 16-bit stereo WAV of a sine tone, the same on both sides.
std::string makeWav(double seconds, double frequency = 440, int rate = 44100);

// Closes the mixer a test opened. The mixer keeps its channel count when it is
// closed, and pausing or resuming every channel afterwards would walk channels
// that are gone, so the count goes back to 0 first, as in a fresh process.
void closeTestMixer(void);

// Writes every file of the sound table as a tone of that length.
void writeAllSounds(double seconds);
