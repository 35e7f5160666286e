#include <benchmark/benchmark.h>

#include "platform/foundation/OpenSsl.h"
#include "platform/host/ProcessExit.h"

// Every benchmark program starts here, as the application does: OpenSSL first, before any
// benchmark or library calls it directly.
int main(int argc, char** argv) {
    lx::OpenSsl::start();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return lx::ProcessExit::finish(0);
}
