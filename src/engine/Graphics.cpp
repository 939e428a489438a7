/*
 * Keeps two things in one state of the running engine: a bounded log of blits and a pool of
 * temporary render textures. A blit checks its arguments and becomes a record; no pixels move. A
 * temporary texture comes from the pool or is made on demand, is marked free on release, and is
 * destroyed by a frame system once it has lain unused long enough. The first GetTemporary
 * registers that system.
 */
#include "engine/Graphics.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/EnginePrivate.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {
constexpr size_t kBlitsKept = 1024;
// Frames a released temporary texture is kept for reuse.
constexpr int64_t kPoolFrames = 15;

struct Pooled {
    // The pool owns the texture; callers get a raw pointer, which a later sweep can leave dead
    // once the texture is released.
    std::shared_ptr<RenderTexture> texture;
    int64_t releasedAt = 0;  // frame of the release; in use while `taken`
    bool taken = false;
};

struct GraphicsState {
    std::deque<Graphics::BlitRecord> blits;
    // Goes on counting past the records that are dropped from `blits` or cleared.
    size_t blitCount = 0;
    std::vector<Pooled> pool;
    int made = 0;
    bool sweeping = false;
    bool supportsImageEffects = true;
};

GraphicsState& G() { return detail::Facility<GraphicsState>(); }

// Destroys the textures given back longer ago than the pool keeps them.
void Sweep() {
    auto& g = G();
    int64_t now = Time::frameCount();
    // A texture released in frame 100 survives a sweep in frame 115 and goes in frame 116. One in
    // use does not age.
    auto stale = [now](const Pooled& p) { return !p.taken && now - p.releasedAt > kPoolFrames; };
    // Destroyed while the pool still owns them; the erase then drops the same entries, as both
    // steps use one `now`.
    for (auto& p : g.pool)
        if (stale(p)) Object::DestroyImmediate(p.texture.get());
    g.pool.erase(std::remove_if(g.pool.begin(), g.pool.end(), stale), g.pool.end());
}

void StartSweeping() {
    auto& g = G();
    // Registering again would add another sweep to each frame.
    if (g.sweeping) return;
    g.sweeping = true;
    Engine::Current().AddFrameSystem([] {
        if (Engine::TryCurrent()) Sweep();
    });
}

// Requests for Default and for ARGB32 can so reuse each other's textures.
RenderTextureFormat Resolved(RenderTextureFormat format) {
    return format == RenderTextureFormat::Default ? RenderTextureFormat::ARGB32 : format;
}

void Record(Texture* source, RenderTexture* destination, Material* material, int pass) {
    auto& g = G();
    Graphics::BlitRecord r;
    r.sourceId = source->GetInstanceID();
    r.sourceWidth = source->width;
    r.sourceHeight = source->height;
    if (destination) {
        r.destinationId = destination->GetInstanceID();
        r.destinationWidth = destination->width;
        r.destinationHeight = destination->height;
    }
    if (material) {
        r.material = material->name();
        // A copy, so later changes to the material leave the record as it was.
        r.state = std::make_shared<Material>(*material);
    }
    r.pass = pass;
    // Blit 1025 pushes out the first record, while blitCount goes on to 1025.
    if (g.blits.size() == kBlitsKept) g.blits.pop_front();
    g.blits.push_back(std::move(r));
    ++g.blitCount;
}
}  // namespace

// ---- [SECTION] temporary render textures ------------------------------------------------

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format) {
    if (width <= 0 || height <= 0)
        throw ArgumentException(FormatText("RenderTexture.GetTemporary: the size {0} x {1} is not positive", width, height));
    auto& g = G();
    StartSweeping();
    // Resolved before the search, because pooled textures store the resolved format.
    format = Resolved(format);
    for (auto& p : g.pool) {
        auto& t = *p.texture;
        // Size, depth and format must match exactly; a larger free texture is passed over. Nothing
        // on a reused texture is reset here.
        if (!p.taken && t.width == width && t.height == height && t.depth == depthBuffer && t.format == format) {
            p.taken = true;
            return &t;
        }
    }
    auto texture = std::make_shared<RenderTexture>();
    texture->set_name(FormatText("TempBuffer {0} {1}x{2}", ++g.made, width, height));
    texture->width = width;
    texture->height = height;
    texture->depth = depthBuffer;
    texture->format = format;
    // The release frame 0 is not read while the entry is taken.
    g.pool.push_back({texture, 0, true});
    return texture.get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    if (!texture) return;
    auto& g = G();
    auto it = std::find_if(g.pool.begin(), g.pool.end(), [texture](const Pooled& p) { return p.texture.get() == texture; });
    // A second release ends here too, so it cannot restart the time the texture is kept.
    if (it == g.pool.end() || !it->taken) {
        Debug::LogError("RenderTexture.ReleaseTemporary: " + texture->name() + " is not a temporary texture in use");
        return;
    }
    it->taken = false;
    it->releasedAt = Time::frameCount();
}

namespace TemporaryTextures {
int OutstandingCount() {
    auto& pool = G().pool;
    return static_cast<int>(std::count_if(pool.begin(), pool.end(), [](const Pooled& p) { return p.taken; }));
}
int PooledCount() { return static_cast<int>(G().pool.size()) - OutstandingCount(); }
}  // namespace TemporaryTextures

// ---- [SECTION] blits --------------------------------------------------------------------------

namespace Graphics {
void Blit(Texture* source, RenderTexture* destination) {
    if (!source) throw NullReferenceException("Graphics.Blit: the source texture is null");
    Record(source, destination, nullptr, -1);
}

void Blit(Texture* source, RenderTexture* destination, Material* material, int pass) {
    if (!source) throw NullReferenceException("Graphics.Blit: the source texture is null");
    if (!material) throw NullReferenceException("Graphics.Blit: the material is null");
    Record(source, destination, material, pass);
}

const std::deque<BlitRecord>& Blits() { return G().blits; }
size_t BlitCount() { return G().blitCount; }
void ClearBlits() { G().blits.clear(); }
}  // namespace Graphics

namespace SystemInfo {
bool supportsImageEffects() { return G().supportsImageEffects; }
void OverrideSupportsImageEffects(bool supported) { G().supportsImageEffects = supported; }
}  // namespace SystemInfo

}  // namespace engine
