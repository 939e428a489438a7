#include "ui/Lang.h"

namespace bx {

std::string Lang::Get(const std::string& text) { return text; }

}  // namespace bx
