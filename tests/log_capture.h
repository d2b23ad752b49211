// Collects the game's log lines while a test looks at them.
#pragma once

#include <string>
#include <vector>

#include <SDL2/SDL_log.h>

// While it lives, every line the game logs at debug level or above is kept
// in lines; those the log level in force before would have shown still show
// (so a death test still sees the message it waits for). Captures nest.
class LogCapture
{
  public:
	LogCapture(void);
	~LogCapture(void);

	LogCapture(const LogCapture &) = delete;
	LogCapture &operator=(const LogCapture &) = delete;

	bool contains(const std::string &text) const;
	// The number of lines that hold text.
	int count(const std::string &text) const;

	std::vector<std::string> lines;

  private:
	static void capture(void *data, int category, SDL_LogPriority priority, const char *message);

	SDL_LogOutputFunction previousOutput;
	void *previousData;
	SDL_LogPriority previousPriority;
};
