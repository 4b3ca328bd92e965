#pragma once
// A sprite: a picture (SVG or PNG file, or a flat colour), the rectangle of it that is shown, its
// pivot and how many pixels make one world unit. SVG sprites are rasterised by the renderer at
// the size they are drawn, so they stay crisp at any screen resolution.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "vrinko/core/math.h"

namespace vrinko {

// A sprite's decoded picture, read like a pointer (get(), a test for null). An SVG whose root
// states its size in pixels is given as a file and parsed only the first time the picture is
// asked for, so a scene loads without parsing every drawing it may show some time.
class DecodedPicture {
 public:
  DecodedPicture() = default;
  DecodedPicture(std::shared_ptr<void> picture) : picture_(std::move(picture)) {}  // NOLINT: a picture in hand
  DecodedPicture& operator=(std::shared_ptr<void> picture) {
    picture_ = std::move(picture);
    svgFile_.clear();
    return *this;
  }
  // An SVG document to parse when first asked for.
  static DecodedPicture svgFile(std::filesystem::path file);

  // The picture, parsing the SVG now if it has not been yet; null (and one log line, once) when
  // the file cannot be read.
  void* get() const;
  explicit operator bool() const { return get() != nullptr; }
  // True once the picture is in memory (a lazy SVG that has been parsed).
  bool parsed() const { return picture_ != nullptr; }

 private:
  mutable std::shared_ptr<void> picture_;
  mutable std::filesystem::path svgFile_;  // cleared once parsed or failed
};

class Sprite {
 public:
  static constexpr const char* kAssetKind = "sprite";
  enum class Source { Svg, Png, Solid };

  // Reads the picture's intrinsic size; nullptr (and a log line) when the file cannot be read.
  // The asset path is kept as the sprite's name (its file stem).
  static std::shared_ptr<Sprite> load(const std::filesystem::path& file, const std::string& assetPath = {});
  // Decodes a PNG or JPEG picture held in memory (a download). Its stated size is read from the
  // header first, so a picture larger than maxSide pixels on a side is refused before anything is
  // allocated for it. Null, with the reason in *error, when the bytes are not such a picture, are
  // cut short or are too large. The sprite's file is a name of its own ("decoded:N:name"), which
  // the renderer's cache keys on; nothing is read from it.
  static std::shared_ptr<Sprite> decode(std::string_view bytes, int maxSide, std::string* error,
                                        std::string name = "Downloaded");
  // A flat-coloured rectangle of the given pixel size (tests, plain panels).
  static std::shared_ptr<Sprite> solid(Color color, Vec2 pixelSize, std::string name = "Solid");

  std::string name;
  std::filesystem::path file;
  Source source = Source::Solid;
  Color solidColor = Color::white();
  // The whole picture's size in pixels (an SVG's intrinsic size).
  Vec2 textureSize;
  // The part of the picture this sprite shows, in pixels from the picture's top left.
  Rect rect;
  // Relative to rect, from its lower left: (0.5, 0.5) is the centre.
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
  // The decoded picture the renderer rasterises from (an SVG document or a PNG surface).
  DecodedPicture decoded;

  Vec2 size() const { return {rect.width, rect.height}; }
  // The sprite's size in world units.
  Vec2 worldSize() const { return size() / pixelsPerUnit; }
};

}  // namespace vrinko
