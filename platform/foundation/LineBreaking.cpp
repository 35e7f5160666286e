#include "platform/foundation/LineBreaking.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

namespace lx {

namespace {

// Unicode's line break iterator, one per thread: creating one costs far more than using it,
// and an iterator may not be shared between threads.
icu::BreakIterator* line_break_iterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

}  // namespace

std::vector<std::string> LineBreaking::pieces(std::string_view text) {
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    icu::BreakIterator* iterator = line_break_iterator();
    UErrorCode status = U_ZERO_ERROR;
    UText utext = UTEXT_INITIALIZER;
    // Over UTF-8 the iterator's indices are byte offsets.
    utext_openUTF8(&utext, text.data(), static_cast<int64_t>(text.size()), &status);
    if (iterator)
        iterator->setText(&utext, status);
    if (!iterator || U_FAILURE(status)) {
        utext_close(&utext);
        return {std::string(text)};
    }
    std::size_t start = 0;
    for (int32_t b = iterator->next(); b != icu::BreakIterator::DONE; b = iterator->next()) {
        const auto end = std::min(static_cast<std::size_t>(b), text.size());
        if (end <= start)
            continue;
        pieces.emplace_back(text.substr(start, end - start));
        start = end;
    }
    if (start < text.size())
        pieces.emplace_back(text.substr(start));
    utext_close(&utext);
    return pieces;
}

}  // namespace lx
