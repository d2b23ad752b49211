// Diagnostics through SDL's logger, in the application category.
#pragma once

#include <SDL2/SDL_log.h>

#define LOG_DEBUG(...) SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, __VA_ARGS__)
#define LOG_INFO(...) SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, __VA_ARGS__)
#define LOG_WARN(...) SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, __VA_ARGS__)
#define LOG_ERROR(...) SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, __VA_ARGS__)
#define LOG_CRITICAL(...) SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, __VA_ARGS__)

// Logs at ERROR and ends the program with status 1.
[[noreturn]] void fatalError(const char *format, ...) SDL_PRINTF_VARARG_FUNC(1);
// Logs at CRITICAL and ends the program with status 1.
[[noreturn]] void fatalCritical(const char *format, ...) SDL_PRINTF_VARARG_FUNC(1);
