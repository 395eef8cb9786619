#pragma once

// How a long job reports its progress, whatever shows it.

#include <functional>

namespace platform {

// done of total steps; a total of 0: busy, no steps known. May be empty: nothing shows.
using Progress = std::function<void(int done, int total)>;

// A job that also counts the parts of the step under way (the files of a folder, the days of a
// range); a window may hide the part's bar when the overall progress moves on.
struct ProgressWithParts {
    Progress overall;
    Progress part;
};

// Reports through progress when there is one.
inline void report(const Progress &progress, int done, int total)
{
    if (progress)
        progress(done, total);
}

}  // namespace platform
