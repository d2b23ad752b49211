// What the fuzz targets share: the libFuzzer entry points, a scratch folder
// laid out like the game's working folder, and each case run in a child
// process of its own.
//
// A target defines fuzzTarget. Its setUp runs once in the fuzzer's process,
// in the folder that holds the built data/, and loads what the loader stands
// on; then the process moves into a scratch folder whose data/ links to the
// real data but for the target's own folders, which are empty and where each
// case writes the file the loader reads. run takes one case there.
//
// A loader that ends the program on bad data does so by design, so each case
// of such a target runs in a child process (forked from the set-up state) and
// a clean end of the program counts as a pass. A crash, a sanitizer report, a
// case that runs longer than FUZZ_CASE_SECONDS or grows beyond FUZZ_CASE_MB is
// a failure: the fuzzer's process then aborts, and libFuzzer keeps the input.
// The child's coverage is handed back to the fuzzer, so it is guided as if the
// case had run in its own process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#define FUZZ_CASE_SECONDS 2
#define FUZZ_CASE_MB 512

struct FuzzTarget
{
	const char *name;
	// Folders of data/ that start empty in the scratch folder (NULL-ended).
	const char *const *ownFolders;
	// 1: the loader never ends the program, so cases run in the fuzzer's
	// process (faster); an unexpected exit is then a failure.
	int inProcess;
	void (*setUp)(void);
	void (*run)(const uint8_t *data, size_t size);
	// Writes the target's seed corpus into the folder and appends its names
	// to the dictionary (run with FUZZ_MAKE_SEEDS=<folder>, after setUp, in
	// the folder that holds data/). The regression inputs of the target kept
	// by the tests (tests/fixtures/fuzz/<name>/) are added to the seeds too.
	void (*makeSeeds)(const std::string &folder, FILE *dictionary);
};

extern const FuzzTarget fuzzTarget;

// The case's bytes as a file of the scratch folder (folders are made).
void fuzzWriteFile(const std::string &path, const uint8_t *data, size_t size);
void fuzzWriteFile(const std::string &path, const std::string &text);

// Opens SDL headless (dummy video, no audio device, the software renderer) at
// 1280 by 720, as the game's start-up would.
void fuzzOpenHeadless(void);
// The game's start-up initialisers up to and including the one named ("atlas",
// "widgets", "game", "sprites", "factory", "trophies": all of them), after
// fuzzOpenHeadless; the lookup table and the catalogue come first. With
// standIns, the texture cache holds small stand-ins for every picture
// (fuzzStandInPictures) before anything asks for one.
void fuzzInitGameUpTo(const char *last, int standIns = 1);

// Caches a small stand-in picture under the name of every picture of data/gfx,
// so that the texture cache never loads the real ones: drawing then costs
// little and the fuzzer's process stays small (each case copies it).
void fuzzStandInPictures(void);

// The folder that holds the real data/ (the scratch folder links into it).
const std::string &fuzzRootDir(void);

// The reproducing inputs the tests keep (tests/fixtures/hostile) whose names
// begin with prefix; their text.
std::vector<std::string> fuzzHostileInputs(const std::string &prefix);

// The whole of a file of the real data ("" when it can't be read).
std::string fuzzReadFile(const std::string &path);
// A dictionary entry, quoted as libFuzzer reads them.
void fuzzDictionaryEntry(FILE *dictionary, const std::string &text);
// The entries of JSON's own syntax, for the targets that read JSON.
void fuzzJsonDictionary(FILE *dictionary);

// A byte of the case's head, for targets whose first bytes choose a mode.
inline int fuzzTakeByte(const uint8_t **data, size_t *size)
{
	int b = 0;

	if (*size > 0)
	{
		b = **data;
		(*data)++;
		(*size)--;
	}

	return b;
}
