// The game's name and version, as the executable and the store pages show them.
namespace vrinko::game {
const char* productName() { return "Vrinko"; }
const char* productVersion() { return "0.1"; }
}  // namespace vrinko::game
