/*
 * Picks the host for a run: unless the options call for headless, it tries a window first; when
 * the window cannot open, --window makes that an exit code of 1, and otherwise the reason goes to
 * out and the run carries on headless, launching the delegate before running.
 */
#include "platform/host/Host.h"

#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowHost.h"

namespace lx {

int Host::run(const HostOptions& options,
              std::shared_ptr<ApplicationDelegate> delegate,
              std::ostream& out,
              std::ostream& err) {
    if (!options.wants_headless()) {
        WindowHost host(options);
        std::string reason;
        if (host.open(&reason))
            return host.run(std::move(delegate), err);
        // --window means a window or nothing, so a missing display is an error here rather than a
        // fallback.
        if (options.window) {
            err << "lingxi: no display (" << reason << ")\n";
            return 1;
        }
        out << "lingxi: no display (" << reason << "), running without a window\n";
    }
    return run_headless(options, std::move(delegate), out, err);
}

int Host::run_headless(const HostOptions& options,
                       std::shared_ptr<ApplicationDelegate> delegate,
                       std::ostream& out,
                       std::ostream& err) {
    HeadlessHost host(options);
    std::string error;
    if (!host.launch(std::move(delegate), &error)) {
        err << "lingxi: " << error << "\n";
        return 1;
    }
    return host.run(out, err);
}

}  // namespace lx
