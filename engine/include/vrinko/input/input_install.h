#pragma once
// Installs Input, EventSystem and Haptics with their frame systems (render::install calls this;
// a game test without a renderer may call it alone).
namespace vrinko {
class World;
}
namespace vrinko::input {
void install(World& world);
}
