#include "vrinko/runtime/object_dump.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "vrinko/core/object.h"
#include "vrinko/core/world.h"
#include "vrinko/runtime/session_host.h"

namespace vrinko {

namespace {

// The path is built along the walk: asking each object for its own would walk up to the root
// every time, quadratic in a deep tree.
void dumpTree(const Object& o, const std::string* parentPath, SessionHost& host, nlohmann::ordered_json& out) {
  if (o.destroyRequested()) return;
  const std::string path = parentPath ? *parentPath + "/" + o.name() : o.name();
  nlohmann::ordered_json entry;
  entry["path"] = path;
  entry["activeSelf"] = o.activeSelf();
  entry["active"] = o.activeInHierarchy();
  nlohmann::ordered_json types = nlohmann::ordered_json::array();
  for (const auto& c : o.components()) types.push_back(c->typeName());
  entry["components"] = std::move(types);
  if (const auto r = host.screenRect(o)) entry["rect"] = {r->x, r->y, r->width, r->height};
  else entry["rect"] = nullptr;
  out.push_back(std::move(entry));
  for (const Object* ch : o.children()) dumpTree(*ch, &path, host, out);
}

}  // namespace

std::string dumpObjects(const World& world, SessionHost& host) {
  nlohmann::ordered_json doc;
  doc["frame"] = world.time().frameCount;
  doc["time"] = world.time().time;
  doc["scene"] = world.activeScene().name;
  nlohmann::ordered_json objects = nlohmann::ordered_json::array();
  for (const Object* root : world.rootsInOrder()) dumpTree(*root, nullptr, host, objects);
  doc["objects"] = std::move(objects);
  // Names come from files and from players: bytes that are not UTF-8 are written as U+FFFD
  // rather than refusing the whole dump.
  return doc.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vrinko
