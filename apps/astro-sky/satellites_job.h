// astro-sky satellites: Earth satellites from an element-set file (TLE or OMM), at one
// instant, as an ephemeris, or their passes over the observer.
#pragma once

#include "apps/astro-sky/settings.h"
#include <skyview/output.h>

#include <CLI/CLI.hpp>

#include <string>

namespace Astro {

// The satellites command and its options, added to the program's app; the common options
// (observer, --at, --format) come from the program's settings.
class satellites_command {
public:
    explicit satellites_command(CLI::App& app);
    bool parsed() const { return command_->parsed(); }
    // The arguments none of its options took (for the program's check).
    std::vector<const CLI::App*> apps() const { return {command_, passes_, ephemeris_}; }
    // Reads the element sets and writes the records; throws usage_error.
    void run(const settings& common, output& out) const;

private:
    CLI::App* command_;
    CLI::App* passes_;
    CLI::App* ephemeris_;
    std::string tle_, omm_, name_, norad_, from_, to_, step_, min_altitude_;
    bool visible_ = false;
};

} // namespace Astro
