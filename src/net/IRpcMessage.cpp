/*
 * Supplies the default debug dump, a script node; defining it here lets the header get by with a
 * forward declaration of DumpNode.
 */
#include "net/IRpcMessage.h"

#include "app/BXDebug.h"

namespace bx {

std::shared_ptr<DumpNode> IRpcMessage::Dump() const { return DumpNode::Script(); }

}  // namespace bx
