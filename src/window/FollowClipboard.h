// Following the clipboard: re-inspecting whenever it changes, without ever
// queueing pastes, and where the choice is kept.
#pragma once

class TCustomIniFile;

// Changes that come while a paste runs fold into one more paste after it:
// a burst of changes costs at most two pastes, and a paste never starts
// inside another (OLE's calls can dispatch messages while they wait).
class TChangeCoalescer {
public:
    // A change was seen; true when a paste should start now.
    bool Changed();
    // The paste ended; true when another should start at once, because the
    // clipboard changed meanwhile.
    bool Finished();
    bool Busy() const { return FBusy; }

private:
    bool FBusy = false;
    bool FPending = false;
};

// The Follow toggle, in a section of its own; off unless the file says 1.
bool ReadFollowSetting(TCustomIniFile& settings);
void WriteFollowSetting(TCustomIniFile& settings, bool following);
