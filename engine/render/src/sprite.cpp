#include "vrinko/render/sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <librsvg/rsvg.h>

#include "vrinko/core/log.h"

namespace vrinko {

namespace {
std::string lowerExtension(const std::filesystem::path& p) {
  std::string e = p.extension().string();
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}
}  // namespace

std::shared_ptr<Sprite> Sprite::load(const std::filesystem::path& file, const std::string& assetPath) {
  auto s = std::make_shared<Sprite>();
  s->file = file;
  s->name = std::filesystem::path(assetPath.empty() ? file : std::filesystem::path(assetPath)).stem().string();
  const std::string ext = lowerExtension(file);
  if (ext == ".svg") {
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_file(file.c_str(), &err);
    if (!h) {
      Log::error("Cannot read the picture " + file.string() + ": " + (err ? err->message : "unknown error"));
      if (err) g_error_free(err);
      return nullptr;
    }
    gdouble w = 0, hgt = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hgt)) {
      // No width and height in the document: a square of the default icon size.
      Log::warning("The picture " + file.string() + " states no size; drawn as 128x128");
      w = hgt = 128;
    }
    s->source = Source::Svg;
    s->textureSize = {static_cast<float>(w), static_cast<float>(hgt)};
    s->decoded = std::shared_ptr<void>(h, [](void* p) { g_object_unref(p); });
  } else {
    SDL_Surface* surf = IMG_Load(file.c_str());
    if (!surf) {
      Log::error("Cannot read the picture " + file.string() + ": " + IMG_GetError());
      return nullptr;
    }
    s->source = Source::Png;
    s->textureSize = {static_cast<float>(surf->w), static_cast<float>(surf->h)};
    s->decoded = std::shared_ptr<void>(surf, [](void* p) { SDL_FreeSurface(static_cast<SDL_Surface*>(p)); });
  }
  s->rect = {0, 0, s->textureSize.x, s->textureSize.y};
  return s;
}

std::shared_ptr<Sprite> Sprite::solid(Color color, Vec2 pixelSize, std::string name) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->source = Source::Solid;
  s->solidColor = color;
  s->textureSize = pixelSize;
  s->rect = {0, 0, pixelSize.x, pixelSize.y};
  return s;
}

}  // namespace vrinko
