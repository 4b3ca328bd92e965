#pragma once
// Recognises an SVG document that is one flat colour from edge to edge (a full-screen dim, a
// plain panel) from its text, so it is drawn as a fill at any size without being rasterised:
// rasterising a 16-pixel white square at 1920x1080 only to find every pixel the same cost a
// frame tens of milliseconds. The test is strict on purpose: exactly one rectangle covering the
// whole view box with a solid hex fill and nothing else (no stroke, opacity, transform, style,
// filter, clip, rounded corners, other element, entity, comment or unknown attribute). Anything
// it is not sure of is rasterised as before, so what it accepts is drawn with the very pixels
// the raster would have had (cairo covers every pixel of such a rectangle fully).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace vrinko::render {

// The premultiplied 0xAARRGGBB colour every pixel of the document has at any raster size, or
// nothing when the document is not plainly one opaque colour.
std::optional<std::uint32_t> flatSvgColour(std::string_view document);
// The same for a file; nothing when it cannot be read or is larger than a flat document can be.
std::optional<std::uint32_t> flatSvgFileColour(const std::filesystem::path& file);

}  // namespace vrinko::render
