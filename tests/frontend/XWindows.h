#pragma once
// What the X server itself knows about the top-level windows: the stacking order, which
// are on screen, their titles and owners. Asked over the probe's own connection, so it
// sees windows of every toolkit in the process, not just those of the host's Qt.

#include <string>
#include <vector>

namespace KelvoraProbe {

struct XTopLevel {
    unsigned long id = 0;
    std::string name;
    bool viewable = false;
    unsigned long transientFor = 0;
    int width = 0;
    int height = 0;
};

// The children of the root window, bottom of the stack first; empty without a display.
std::vector<XTopLevel> xTopLevels();

} // namespace KelvoraProbe
