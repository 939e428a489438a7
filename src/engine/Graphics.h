#pragma once
// Drawing between textures, as records: blits (a texture drawn into a render
// texture, or onto the screen, through a material pass or as a plain copy),
// the pool of temporary render textures, and whether the platform runs image
// effects. The stand-in engine draws nothing; tests read the blit records
// and the pool's counts.
//
// Temporary render textures: GetTemporary hands out a texture of the asked
// size, depth buffer and format, reusing a released one that matches;
// ReleaseTemporary gives it back. A texture given back and not taken again
// for a few frames is destroyed (handles to it then test dead). Both belong
// to the running engine. Main thread only.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "engine/Asset.h"

namespace engine {

namespace Graphics {

// One blit as it was made.
struct BlitRecord {
    int sourceId = 0;  // instance ids; 0 for none (the destination: the screen)
    int sourceWidth = 0, sourceHeight = 0;
    int destinationId = 0;
    int destinationWidth = 0, destinationHeight = 0;
    std::string material;  // the material's name; "" for a plain copy
    int pass = -1;         // -1: every pass
    // The material's properties when the blit was made; null for a plain copy.
    std::shared_ptr<const Material> state;
};

// Copies `source` into `destination` (null: the screen).
void Blit(Texture* source, RenderTexture* destination);
// Draws `source` into `destination` through pass `pass` of `material` (-1:
// every pass). Throws NullReferenceException without a source or a material.
void Blit(Texture* source, RenderTexture* destination, Material* material, int pass = -1);

// The last blits of the running engine, oldest first (at most 1024), and
// how many were made in all.
const std::deque<BlitRecord>& Blits();
size_t BlitCount();
void ClearBlits();

}  // namespace Graphics

namespace TemporaryTextures {
// Temporary textures handed out and not given back.
int OutstandingCount();
// Given back and kept for reuse.
int PooledCount();
}  // namespace TemporaryTextures

namespace SystemInfo {
// Whether the platform runs image effects (true unless overridden).
bool supportsImageEffects();
// Replaces the answer for this engine run (tests).
void OverrideSupportsImageEffects(bool supported);
}  // namespace SystemInfo

}  // namespace engine
