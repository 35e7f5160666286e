#pragma once

#include <iostream>
#include <memory>

#include "platform/host/HostOptions.h"

namespace lx {

class ApplicationDelegate;

// The `lingxi` entry: runs the application the delegate starts with the host the options ask
// for. Screenshots, tree dumps, scripts and --headless run headless; otherwise a window opens,
// and where there is no display the run falls back to headless and writes the settled first
// screen to lingxi-screen.png in the current folder. Answers the process's exit code.
class Host {
public:
    static int run(const HostOptions& options,
                   std::shared_ptr<ApplicationDelegate> delegate,
                   std::ostream& out = std::cout,
                   std::ostream& err = std::cerr);

private:
    static int run_headless(const HostOptions& options,
                            std::shared_ptr<ApplicationDelegate> delegate,
                            std::ostream& out,
                            std::ostream& err);
};

}  // namespace lx
