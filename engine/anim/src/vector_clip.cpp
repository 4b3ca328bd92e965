/*
 * Builds vector clips from JSON text or files, fetching a sprite for each drawing. Frames come
 * either as a plain list or as numbered drawings that hold until the next one, and both forms end
 * up as one entry per frame, where null means nothing is drawn.
 */
#include "vrinko/anim/vector_clip.h"

#include <stdexcept>

#include "anim_json.h"

namespace vrinko {

using nlohmann::json;

namespace {

std::shared_ptr<VectorClip> vectorClipFromJson(const json& j, const std::string& name, const AssetFetch& fetchIn) {
  if (!j.is_object()) throw std::runtime_error("a vector clip must be a JSON object");
  const AssetFetch fetch = anim::detail::fetchOrDefault(fetchIn);
  auto clip = std::make_shared<VectorClip>();
  clip->name = anim::detail::valueOr<std::string>(j, "name", name);
  clip->frameRate = anim::detail::valueOr<float>(j, "frameRate", 24.0f);
  if (clip->frameRate <= 0) throw std::runtime_error("the frame rate must be positive");
  if (!j.contains("frames") || !j["frames"].is_array()) throw std::runtime_error("a vector clip needs \"frames\"");
  const json& frames = j["frames"];
  const int count = anim::detail::valueOr<int>(j, "frameCount", 0);
  // The first element decides the form for the whole array; an element of the other form makes the
  // JSON access throw.
  if (!frames.empty() && frames[0].is_object()) {
    // Numbered frames: each drawing holds until the next numbered frame.
    std::vector<std::pair<int, std::shared_ptr<void>>> numbered;
    int last = -1;
    for (const json& f : frames) {
      const int n = f.at("frame").get<int>();
      // As last starts at -1, this rejects negative numbers as well as repeated ones.
      if (n <= last) throw std::runtime_error("frame numbers must increase");
      last = n;
      numbered.emplace_back(n, fetch("sprite", f.at("sprite").get<std::string>()));
    }
    // "frameCount" can lengthen the clip but not cut it. Drawings at 0 and 5 with a count of 8
    // give 8 frames: 0 to 4 show the first, 5 to 7 the second. With a count of 3 the total is
    // still 6.
    const int total = std::max(count, last + 1);
    clip->frames.resize(static_cast<std::size_t>(total));
    std::size_t k = 0;
    for (int i = 0; i < total; ++i) {
      while (k + 1 < numbered.size() && numbered[k + 1].first <= i) ++k;
      // Frames before the first numbered one stay empty: if it is 2, frames 0 and 1 are null.
      clip->frames[static_cast<std::size_t>(i)] = numbered[k].first <= i ? numbered[k].second : nullptr;
    }
  } else {
    for (const json& f : frames) clip->frames.push_back(f.is_null() ? nullptr : fetch("sprite", f.get<std::string>()));
    // Extra frames hold the last drawing.
    while (static_cast<int>(clip->frames.size()) < count) clip->frames.push_back(clip->frames.empty() ? nullptr : clip->frames.back());
  }
  return clip;
}

}  // namespace

std::shared_ptr<VectorClip> VectorClip::loadFile(const std::filesystem::path& file, const AssetFetch& fetch) {
  const json j = anim::detail::readJsonFile(file);
  try {
    return vectorClipFromJson(j, file.stem().string(), fetch);
  } catch (const std::exception& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

std::shared_ptr<VectorClip> VectorClip::parse(const std::string& text, const std::string& name, const AssetFetch& fetch) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("vector clip: ") + e.what());
  }
  return vectorClipFromJson(j, name, fetch);
}

}  // namespace vrinko
