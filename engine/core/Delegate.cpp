#include "engine/core/Delegate.h"

#include <atomic>

namespace engine {

uint64_t CallbackKey::NextToken() {
    static std::atomic<uint64_t> next{1};   // identities only; never reset
    return next.fetch_add(1);
}

}  // namespace engine
