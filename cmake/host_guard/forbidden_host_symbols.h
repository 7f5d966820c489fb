// Forced first into every source of the game (framework, forms, app, modules, menus, menus_earlier): the host's
// C library and OS services become compile errors there, so that everything the game needs from the system goes
// through the handheld API of platform/ and every layer runs headless and deterministic in the tests.
//
// It works in three steps. The prelude includes every standard header the game may use, once, while the headers
// of headers/ (which stand before the system's on the include path) still let the host headers through that the
// standard library includes itself. After it, an include of a host header stops with an #error, and the host
// calls and classes below are renamed to names that say what to use instead, which fail to compile.
#pragma once

#define MINDSPRINT_HOST_PRELUDE 1

// The standard library the game may use. A game file that needs another standard header adds it here, where
// the build rule can see it.
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// Named exception: the framework decodes PNG images with libpng and unpacks archive entries with zlib; their
// headers bring the C library's stdio and time headers with them.
#if __has_include(<png.h>)
#include <png.h>
#endif
#if __has_include(<zlib.h>)
#include <zlib.h>
#endif

#undef MINDSPRINT_HOST_PRELUDE

// Host calls: a function-like macro only takes a name followed by "(", so fields and locals named open, clock or
// write stay usable; "::time(0)" and "std::rand()" fail like "time(0)".
#define rand(...)          HOST_CALL_FORBIDDEN_use_Rand_of_platform_crt(__VA_ARGS__)
#define srand(...)         HOST_CALL_FORBIDDEN_use_SRand_of_platform_crt(__VA_ARGS__)
#define random(...)        HOST_CALL_FORBIDDEN_use_Rand_of_platform_crt(__VA_ARGS__)
#define time(...)          HOST_CALL_FORBIDDEN_use_GetTickCount_or_GetLocalTime(__VA_ARGS__)
#define clock(...)         HOST_CALL_FORBIDDEN_use_GetTickCount(__VA_ARGS__)
#define clock_gettime(...) HOST_CALL_FORBIDDEN_use_GetTickCount(__VA_ARGS__)
#define gettimeofday(...)  HOST_CALL_FORBIDDEN_use_GetTickCount(__VA_ARGS__)
#define localtime(...)     HOST_CALL_FORBIDDEN_use_GetLocalTime(__VA_ARGS__)
#define localtime_r(...)   HOST_CALL_FORBIDDEN_use_GetLocalTime(__VA_ARGS__)
#define gmtime(...)        HOST_CALL_FORBIDDEN_use_GetLocalTime(__VA_ARGS__)
#define mktime(...)        HOST_CALL_FORBIDDEN_use_GetLocalTime(__VA_ARGS__)
#define sleep(...)         HOST_CALL_FORBIDDEN_use_Sleep(__VA_ARGS__)
#define usleep(...)        HOST_CALL_FORBIDDEN_use_Sleep(__VA_ARGS__)
#define nanosleep(...)     HOST_CALL_FORBIDDEN_use_Sleep(__VA_ARGS__)
#define getenv(...)        HOST_CALL_FORBIDDEN_the_game_reads_no_environment(__VA_ARGS__)
#define secure_getenv(...) HOST_CALL_FORBIDDEN_the_game_reads_no_environment(__VA_ARGS__)
#define setenv(...)        HOST_CALL_FORBIDDEN_the_game_reads_no_environment(__VA_ARGS__)
#define putenv(...)        HOST_CALL_FORBIDDEN_the_game_reads_no_environment(__VA_ARGS__)
#define fopen(...)         HOST_CALL_FORBIDDEN_use_CreateFileW(__VA_ARGS__)
#define freopen(...)       HOST_CALL_FORBIDDEN_use_CreateFileW(__VA_ARGS__)
#define fclose(...)        HOST_CALL_FORBIDDEN_use_CloseHandle(__VA_ARGS__)
#define fread(...)         HOST_CALL_FORBIDDEN_use_ReadFile(__VA_ARGS__)
#define fwrite(...)        HOST_CALL_FORBIDDEN_use_WriteFile(__VA_ARGS__)
#define fseek(...)         HOST_CALL_FORBIDDEN_use_SetFilePointer(__VA_ARGS__)
#define ftell(...)         HOST_CALL_FORBIDDEN_use_SetFilePointer(__VA_ARGS__)
#define fgets(...)         HOST_CALL_FORBIDDEN_use_ReadFile(__VA_ARGS__)
#define fputs(...)         HOST_CALL_FORBIDDEN_use_WriteFile(__VA_ARGS__)
#define fprintf(...)       HOST_CALL_FORBIDDEN_use_WSPrintf_or_OutputDebugStringW(__VA_ARGS__)
#define printf(...)        HOST_CALL_FORBIDDEN_use_WSPrintf_or_OutputDebugStringW(__VA_ARGS__)
#define vprintf(...)       HOST_CALL_FORBIDDEN_use_WSPrintf_or_OutputDebugStringW(__VA_ARGS__)
#define vfprintf(...)      HOST_CALL_FORBIDDEN_use_WSPrintf_or_OutputDebugStringW(__VA_ARGS__)
#define puts(...)          HOST_CALL_FORBIDDEN_use_OutputDebugStringW(__VA_ARGS__)
#define perror(...)        HOST_CALL_FORBIDDEN_use_OutputDebugStringW(__VA_ARGS__)
// This also takes the algorithm std::remove: the game erases with std::erase and std::erase_if instead.
#define remove(...)         HOST_CALL_FORBIDDEN_use_DeleteFileW(__VA_ARGS__)
#define rename(...)         HOST_CALL_FORBIDDEN_use_MoveFileW(__VA_ARGS__)
#define tmpfile(...)        HOST_CALL_FORBIDDEN_use_CreateFileW(__VA_ARGS__)
#define system(...)         HOST_CALL_FORBIDDEN_the_game_starts_no_process(__VA_ARGS__)
#define popen(...)          HOST_CALL_FORBIDDEN_the_game_starts_no_process(__VA_ARGS__)
#define fork(...)           HOST_CALL_FORBIDDEN_the_game_starts_no_process(__VA_ARGS__)
#define execv(...)          HOST_CALL_FORBIDDEN_the_game_starts_no_process(__VA_ARGS__)
#define execvp(...)         HOST_CALL_FORBIDDEN_the_game_starts_no_process(__VA_ARGS__)
#define execl(...)          HOST_CALL_FORBIDDEN_the_game_starts_no_process(__VA_ARGS__)
#define execlp(...)         HOST_CALL_FORBIDDEN_the_game_starts_no_process(__VA_ARGS__)
#define getpid(...)         HOST_CALL_FORBIDDEN_the_game_starts_no_process(__VA_ARGS__)
#define kill(...)           HOST_CALL_FORBIDDEN_the_game_starts_no_process(__VA_ARGS__)
#define exit(...)           HOST_CALL_FORBIDDEN_use_GameApplication_Quit(__VA_ARGS__)
#define _Exit(...)          HOST_CALL_FORBIDDEN_use_GameApplication_Quit(__VA_ARGS__)
#define quick_exit(...)     HOST_CALL_FORBIDDEN_use_GameApplication_Quit(__VA_ARGS__)
#define abort(...)          HOST_CALL_FORBIDDEN_report_through_a_result(__VA_ARGS__)
#define atexit(...)         HOST_CALL_FORBIDDEN_release_in_the_exit_hook(__VA_ARGS__)
#define at_quick_exit(...)  HOST_CALL_FORBIDDEN_release_in_the_exit_hook(__VA_ARGS__)
#define signal(...)         HOST_CALL_FORBIDDEN_the_game_handles_no_signal(__VA_ARGS__)
#define raise(...)          HOST_CALL_FORBIDDEN_the_game_handles_no_signal(__VA_ARGS__)
#define open(...)           HOST_CALL_FORBIDDEN_use_CreateFileW(__VA_ARGS__)
#define close(...)          HOST_CALL_FORBIDDEN_use_CloseHandle(__VA_ARGS__)
#define read(...)           HOST_CALL_FORBIDDEN_use_ReadFile(__VA_ARGS__)
#define write(...)          HOST_CALL_FORBIDDEN_use_WriteFile(__VA_ARGS__)
#define stat(...)           HOST_CALL_FORBIDDEN_use_GetFileAttributesW(__VA_ARGS__)
#define mmap(...)           HOST_CALL_FORBIDDEN_use_CreateFileMappingW(__VA_ARGS__)
#define munmap(...)         HOST_CALL_FORBIDDEN_use_UnmapViewOfFile(__VA_ARGS__)
#define dlopen(...)         HOST_CALL_FORBIDDEN_use_LoadLibraryW(__VA_ARGS__)
#define dlsym(...)          HOST_CALL_FORBIDDEN_use_GetProcAddressW(__VA_ARGS__)
#define socket(...)         HOST_CALL_FORBIDDEN_the_game_uses_no_network(__VA_ARGS__)
#define connect(...)        HOST_CALL_FORBIDDEN_the_game_uses_no_network(__VA_ARGS__)
#define bind(...)           HOST_CALL_FORBIDDEN_the_game_uses_no_network(__VA_ARGS__)
#define listen(...)         HOST_CALL_FORBIDDEN_the_game_uses_no_network(__VA_ARGS__)
#define accept(...)         HOST_CALL_FORBIDDEN_the_game_uses_no_network(__VA_ARGS__)
#define pthread_create(...) HOST_CALL_FORBIDDEN_the_game_runs_on_one_thread(__VA_ARGS__)

// Host services of the C++ library: clocks, threads, locks, futures, streams and random engines.
#define chrono                HOST_SERVICE_FORBIDDEN_use_GetTickCount
#define this_thread           HOST_SERVICE_FORBIDDEN_the_game_runs_on_one_thread
#define thread                HOST_SERVICE_FORBIDDEN_the_game_runs_on_one_thread
#define jthread               HOST_SERVICE_FORBIDDEN_the_game_runs_on_one_thread
#define mutex                 HOST_SERVICE_FORBIDDEN_the_game_runs_on_one_thread
#define async                 HOST_SERVICE_FORBIDDEN_the_game_runs_on_one_thread
#define future                HOST_SERVICE_FORBIDDEN_the_game_runs_on_one_thread
#define cout                  HOST_SERVICE_FORBIDDEN_use_OutputDebugStringW
#define cerr                  HOST_SERVICE_FORBIDDEN_use_OutputDebugStringW
#define clog                  HOST_SERVICE_FORBIDDEN_use_OutputDebugStringW
#define wcout                 HOST_SERVICE_FORBIDDEN_use_OutputDebugStringW
#define wcerr                 HOST_SERVICE_FORBIDDEN_use_OutputDebugStringW
#define random_device         HOST_SERVICE_FORBIDDEN_use_Rand_of_platform_crt
#define mt19937               HOST_SERVICE_FORBIDDEN_use_Rand_of_platform_crt
#define default_random_engine HOST_SERVICE_FORBIDDEN_use_Rand_of_platform_crt
