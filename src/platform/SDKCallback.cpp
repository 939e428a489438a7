#include "platform/SDKCallback.h"

namespace bx {

void SDKCallback::Clear() {}

}  // namespace bx
