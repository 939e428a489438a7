// Texture2D's texels and uploads (its type and bundle reader are in Asset.cpp).
#include <algorithm>
#include <string>

#include "engine/Asset.h"
#include "engine/Exceptions.h"

namespace engine {

// Negative sizes are refused before the product below, where the cast to size_t would turn them
// into huge counts. A side of zero is allowed and leaves no texels.
Texture2D::Texture2D(int w, int h, TextureFormat f, bool mipChain) : format(f) {
    if (w < 0 || h < 0)
        throw ArgumentException("Texture2D size cannot be negative (" + std::to_string(w) + " x " + std::to_string(h) + ")");
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    // Adds one level for each halving of the longer side down to 1: 8 x 2 goes 8, 4, 2 and adds
    // three.
    if (mipChain)
        for (int side = std::max(w, h); side > 1; side /= 2) ++mipmapCount;
}

size_t Texture2D::TexelOffset(int x, int y) const {
    if (!_readable) throw InvalidOperationException("Texture '" + name() + "' is not readable");
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw ArgumentOutOfRangeException("Texel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                                          std::to_string(width) + " x " + std::to_string(height) + " texture '" + name() + "'");
    // Row by row, four channels to a texel: at width 10, texel (3, 2) starts at (2 * 10 + 3) * 4 =
    // 92.
    const size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    // SetPixel and GetPixel index four channels from here unchecked, so the buffer's real length
    // is tested too.
    if (offset + 4 > pixels.size()) throw InvalidOperationException("Texture '" + name() + "' has fewer texels than its size");
    return offset;
}

void Texture2D::SetPixel(int x, int y, Color color) {
    const size_t at = TexelOffset(x, y);
    const Color32 c(color);
    pixels[at] = c.r;
    pixels[at + 1] = c.g;
    pixels[at + 2] = c.b;
    pixels[at + 3] = c.a;
}

Color Texture2D::GetPixel(int x, int y) const {
    const size_t at = TexelOffset(x, y);
    return Color32(pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
    if (!_readable) throw InvalidOperationException("Texture '" + name() + "' is not readable");
    ++_uploads;
    if (makeNoLongerReadable) {
        _readable = false;
        // clear() alone would keep the capacity. From here on TexelOffset and a further Apply
        // throw.
        pixels.clear();
        pixels.shrink_to_fit();
    }
}

}  // namespace engine
