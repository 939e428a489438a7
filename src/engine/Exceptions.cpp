/*
 * Turns an exception into text of class name, message and wrapped causes; the two private
 * overloads call each other to step from a pointer to its object and on to the inner pointer.
 */
#include "engine/Exceptions.h"

namespace engine {

const char* ExceptionClassName(const std::exception& e) noexcept {
    if (auto* own = dynamic_cast<const Exception*>(&e)) return own->ClassName();
    if (dynamic_cast<const std::out_of_range*>(&e)) return "IndexOutOfRangeException";
    if (dynamic_cast<const std::invalid_argument*>(&e)) return "ArgumentException";
    if (dynamic_cast<const std::bad_alloc*>(&e)) return "OutOfMemoryException";
    return "Exception";
}

namespace {
std::string Describe(const std::exception& e, int depth);

std::string Describe(const std::exception_ptr& e, int depth) {
    if (!e) return "null";
    try {
        // A pointer's exception can only be examined by throwing it again and catching it.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return Describe(ex, depth);
    } catch (...) {
        return "unknown exception";
    }
}

std::string Describe(const std::exception& e, int depth) {
    std::string text = std::string(ExceptionClassName(e)) + ": " + e.what();
    auto* own = dynamic_cast<const Exception*>(&e);
    // Depth starts at 0 and must be below 16 to go on, so at most 17 exceptions are listed.
    if (own && own->Inner() && depth < 16) text += " ---> " + Describe(own->Inner(), depth + 1);
    return text;
}
}  // namespace

std::string DescribeException(const std::exception& e) { return Describe(e, 0); }
std::string DescribeException(const std::exception_ptr& e) { return Describe(e, 0); }

}  // namespace engine
