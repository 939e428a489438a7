/*
 * Registers the component that holds the UI list, under its name, at static initialisation.
 */
#include "ui/BXStandardUiHolder.h"

#include "engine/ComponentRegistry.h"

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::BXStandardUiHolder>("BXStandardUiHolder");
    return true;
}();
}  // namespace
