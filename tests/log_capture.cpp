/*
 * Diverts SDL's log output into a list for as long as an object lives, then puts back the function
 * and priority it found. Nested captures must therefore end in reverse order of creation.
 */
#include "log_capture.h"

LogCapture::LogCapture(void)
{
	SDL_LogGetOutputFunction(&previousOutput, &previousData);
	previousPriority = SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION);

	SDL_LogSetOutputFunction(capture, this);
	SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
}

LogCapture::~LogCapture(void)
{
	SDL_LogSetOutputFunction(previousOutput, previousData);
	SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, previousPriority);
}

void LogCapture::capture(void *data, int category, SDL_LogPriority priority, const char *message)
{
	LogCapture *log = static_cast<LogCapture *>(data);

	log->lines.push_back(message);

	if (log->previousOutput != nullptr && priority >= log->previousPriority)
	{
		log->previousOutput(log->previousData, category, priority, message);
	}
}

bool LogCapture::contains(const std::string &text) const
{
	return count(text) > 0;
}

int LogCapture::count(const std::string &text) const
{
	int n = 0;

	for (const std::string &line : lines)
	{
		// Adds one per matching line, however often text occurs in it; an empty text matches every
		// line.
		n += line.find(text) != std::string::npos;
	}

	return n;
}
