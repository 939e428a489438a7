#pragma once
// A process-wide pool of text builders. Get hands out a free builder, or a
// new empty one; Release empties a builder and takes it back. Releasing a
// builder that is already free logs "Internal error. Trying to destroy object
// that is already released to pool." and keeps only one copy, so one builder
// never reaches two users. Not locked: main thread only.
#include <memory>
#include <string>

namespace bx {

class StringBuilderPool {
public:
    using Builder = std::shared_ptr<std::string>;

    static Builder Get();
    // A null builder throws NullReferenceException.
    static void Release(const Builder& toRelease);
    static int FreeCount();
};

}  // namespace bx
