// How long a read waits for each entry: [Read] PatienceSeconds.
#pragma once

#include <chrono>

class TCustomIniFile;

// Windows gives an owner 30 s to render a delayed entry; on X11 and Wayland
// a silent peer is common, so 5 s of silence is enough there.
#ifdef _WIN32
inline constexpr std::chrono::seconds kDefaultReadPatience{30};
#else
inline constexpr std::chrono::seconds kDefaultReadPatience{5};
#endif
// Past this a stuck owner would keep a read open for most of an hour.
inline constexpr std::chrono::seconds kMostReadPatience{600};

// The platform's default when absent, below 1 or past kMostReadPatience;
// the file keeps whatever it holds.
std::chrono::milliseconds ReadPatienceSetting(TCustomIniFile& settings);
// The same from the settings file, for a command line that opens no window:
// the file is read, never created nor written.
std::chrono::milliseconds SavedReadPatience();
