// Web requests against a real server on 127.0.0.1: success, error statuses, refused connections,
// a server slower than the time-out, bodies over the size cap, pictures as bytes, local files,
// and completions that routines wait for on the main thread.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "net/local_http_server.h"
#include "store/temp_dir.h"
#include "vrinko/core/world.h"
#include "vrinko/core/world_engine.h"
#include "vrinko/net/web_requests.h"

using namespace vrinko;

namespace {

// A port on 127.0.0.1 where nothing listens.
int closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

WebRequests::Options testOptions(std::vector<std::filesystem::path> roots = {}) {
  WebRequests::Options o;
  o.timeoutSeconds = 0.4;
  o.connectTimeoutSeconds = 2;
  o.maxBytes = 100000;
  o.fileRoots = std::move(roots);
  return o;
}

// Delivers on this thread until the request is done (the world's system does this per frame).
bool waitDone(WebRequests& web, const std::shared_ptr<WebRequest>& r, double seconds = 5) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!r->done() && std::chrono::steady_clock::now() < until) {
    web.deliver();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return r->done();
}

struct HttpCase {
  const char* name;
  const char* path;  // nullptr: a port where nothing listens
  long status;       // what the server answered, if it did
  const char* body;
  const char* error;  // "" for success; otherwise the error must start with this
};

const HttpCase kHttpCases[] = {
    {"Success", "/hello", 200, "hello, stage", ""},
    {"QueryKey", "/config.php?v=22", 200, "v=22", ""},
    {"NotFound", "/nothing", 404, "", "HTTP 404"},
    {"ConnectionRefused", nullptr, 0, "", "Failed to connect to 127.0.0.1 port"},
    {"SlowerThanTheTimeOut", "/slow", 0, "", "timed out after 0.4 s"},
    {"OverTheSizeCap", "/big", 200, "", "the response is larger than the limit of 100000 bytes"},
    {"OverTheSizeCapWithoutALength", "/big-chunked", 200, "", "the response is larger than the limit of 100000 bytes"},
};

class HttpRequests : public ::testing::TestWithParam<HttpCase> {
 protected:
  nettest::LocalHttpServer server;
  WebRequests web{testOptions()};
};

TEST_P(HttpRequests, EndAsExpected) {
  const HttpCase& c = GetParam();
  const std::string url = c.path ? server.url(c.path) : "http://127.0.0.1:" + std::to_string(closedPort()) + "/x";
  auto r = web.getText(url);
  EXPECT_FALSE(r->done());  // never delivered before the main thread asks
  ASSERT_TRUE(waitDone(web, r));
  EXPECT_EQ(r->status(), c.status);
  const std::string expectedError = c.error;
  EXPECT_EQ(r->error().substr(0, expectedError.size()), expectedError) << r->error();
  EXPECT_EQ(r->succeeded(), expectedError.empty());
  if (expectedError.empty()) {
    EXPECT_EQ(r->text(), c.body);
    EXPECT_FLOAT_EQ(r->progress(), 1.0f);
  }
  EXPECT_EQ(web.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Server, HttpRequests, ::testing::ValuesIn(kHttpCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(WebRequestsBytes, PicturesArriveAsExactBytes) {
  nettest::LocalHttpServer server;
  WebRequests web(testOptions());
  auto r = web.getPicture(server.url("/picture.png"));
  ASSERT_TRUE(waitDone(web, r));
  ASSERT_TRUE(r->succeeded()) << r->error();
  EXPECT_EQ(r->bytes(), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  EXPECT_EQ(r->contentType(), "image/png");
  EXPECT_EQ(r->bytesReceived(), 16u);
}

TEST(WebRequestsBytes, LocalFilesOnlyFromInsideTheDataFolder) {
  storetest::TempDir dir;
  std::ofstream(dir.path() / "take one.wav", std::ios::binary) << std::string("RIFF\0\0\0\0WAVE", 12);
  std::ofstream(dir.path() / "huge.wav", std::ios::binary) << std::string(100001, 'z');
  WebRequests web(testOptions({dir.path()}));
  auto ok = web.getAudio("file://" + (dir.path() / "take%20one.wav").string());
  auto outside = web.getAudio("file:///etc/hostname");
  auto sneaky = web.getAudio("file://" + dir.path().string() + "/../../etc/hostname");
  auto huge = web.getAudio("file://" + (dir.path() / "huge.wav").string());
  auto absent = web.getAudio("file://" + (dir.path() / "none.wav").string());
  for (auto* r : {&ok, &outside, &sneaky, &huge, &absent}) ASSERT_TRUE(waitDone(web, *r));
  ASSERT_TRUE(ok->succeeded()) << ok->error();
  EXPECT_EQ(ok->bytes(), std::string("RIFF\0\0\0\0WAVE", 12));
  EXPECT_EQ(outside->error(), "file addresses must point inside the data folder: file:///etc/hostname");
  EXPECT_FALSE(sneaky->succeeded());
  EXPECT_EQ(huge->error(), "the response is larger than the limit of 100000 bytes");
  EXPECT_EQ(absent->error(), "cannot read " + (dir.path() / "none.wav").string());
}

// Headless sessions read local files on the asking thread: the very next delivery has them,
// however busy the machine is, so a session runs the same way every time.
TEST(WebRequestsBytes, InlineLocalFilesAreDeliveredByTheNextDelivery) {
  storetest::TempDir dir;
  std::ofstream(dir.path() / "take.wav", std::ios::binary) << "RIFF";
  auto o = testOptions({dir.path()});
  o.localFilesInline = true;
  WebRequests web(o);
  auto ok = web.getAudio("file://" + (dir.path() / "take.wav").string());
  auto outside = web.getAudio("file:///etc/hostname");
  EXPECT_EQ(web.deliver(), 2u);
  EXPECT_TRUE(ok->succeeded());
  EXPECT_EQ(ok->bytes(), "RIFF");
  EXPECT_FALSE(outside->succeeded());
}

TEST(WebRequestsBytes, ACancelledRequestEndsWithCancelled) {
  nettest::LocalHttpServer server;
  auto o = testOptions();
  o.timeoutSeconds = 10;
  WebRequests web(o);
  auto r = web.getText(server.url("/slow"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  r->cancel();
  ASSERT_TRUE(waitDone(web, r, 3));
  EXPECT_EQ(r->error(), "cancelled");
}

// A component that fetches in a routine, the way the game's remote configuration does.
class Fetcher : public Component {
 public:
  std::string url;
  std::vector<std::string> log;
  void start() override { startRoutine(fetch()); }
  Routine fetch() {
    auto r = world().services().get<WebRequests>()->getText(url);
    r->onDone([this](const WebRequest& done) { log.push_back("callback " + std::string(done.text())); });
    co_await r->untilDone();
    log.push_back("routine " + std::string(r->text()) + " at frame " + std::to_string(world().time().frameCount));
    frameDelivered = world().time().frameCount;
  }
  std::uint64_t frameDelivered = 0;
};

TEST(WebRequestsInAWorld, ARoutineResumesOnTheMainThreadAndSurvivesASceneChange) {
  nettest::LocalHttpServer server;
  World world;
  WebRequests::install(world, testOptions());
  Object* keeper = world.createObject("Show");
  world.dontDestroyOnLoad(keeper);
  auto* f = keeper->addComponent<Fetcher>();
  f->url = server.url("/hello");
  world.step();  // start: the request goes out
  world.engine().changeSceneNow(SceneChange{"next", "", -1, {}, {}, {}, {}});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (f->log.size() < 2 && std::chrono::steady_clock::now() < until) {
    world.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(f->log.size(), 2u);
  EXPECT_EQ(f->log[0], "callback hello, stage");
  EXPECT_EQ(f->log[1], "routine hello, stage at frame " + std::to_string(f->frameDelivered));
}

}  // namespace
