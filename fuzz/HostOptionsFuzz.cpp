/*
 * Splits the input at NUL bytes into an argument list and parses it, aborting when success and an
 * empty error text disagree or a parsed scale is not positive.
 */
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/host/HostOptions.h"

// The `lingxi` command line: the input's NUL-separated pieces are the arguments.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lx::fuzz::FuzzInput input(data, size);
    std::vector<std::string> args;
    // Stops once nothing is left, so a trailing NUL adds no empty last argument, while two NULs in
    // a row give an empty one, and an empty input gives none.
    while (!input.rest().empty())
        args.emplace_back(input.piece('\0'));
    std::string error;
    auto options = lx::HostOptions::parse(args, &error);
    LX_FUZZ_CHECK(options.has_value() == error.empty());
    if (options)
        LX_FUZZ_CHECK(options->scale > 0);
    return 0;
}
