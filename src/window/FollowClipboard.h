// Where the Follow and All Media choices are kept; the folding of changes
// into pastes is the paste session's.
#pragma once

class TCustomIniFile;

// The Follow toggle, in a section of its own; off unless the file says 1.
bool ReadFollowSetting(TCustomIniFile& settings);
void WriteFollowSetting(TCustomIniFile& settings, bool following);

// The All Media toggle, in [AllMedia] Enabled the same way.
bool ReadAllMediaSetting(TCustomIniFile& settings);
void WriteAllMediaSetting(TCustomIniFile& settings, bool allMedia);
