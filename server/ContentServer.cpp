#include "server/ContentServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "server/ConnectionThreads.h"
#include "server/GuardedHttpServer.h"
#include "server/SafePath.h"
#include "server/SiteFiles.h"

namespace content_server {
namespace fs = std::filesystem;

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
// A stalled answer gives up by itself eventually, so a forgotten server cannot pin a thread for ever.
constexpr double kLongestStallSeconds = 300.0;
// Connections served at once; each idle or slow one costs a thread until its time-outs end it.
constexpr size_t kMaxConnectionThreads = 512;
constexpr int kListenBacklog = 1024;

const char* contentTypeFor(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".json") return kJsonType;
    if (ext == ".txt") return "text/plain; charset=utf-8";
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".png") return "image/png";
    if (ext == ".css") return "text/css; charset=utf-8";
    if (ext == ".svg") return "image/svg+xml";
    return "application/octet-stream";
}

bool readFile(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = std::move(buffer).str();
    return static_cast<bool>(in) || in.eof();
}

}  // namespace

struct ContentServer::Impl {
    explicit Impl(Options from) : options(std::move(from)), server(options.limits), faults(options.faults) {}

    Options options;
    fs::path root;
    fs::path site;
    SiteFiles siteFiles;
    GuardedHttpServer server;
    std::thread thread;
    std::atomic<bool> running{false};
    int port = 0;

    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    Faults faults;

    // True when stop() cut the wait short.
    bool waitUnlessStopped(double seconds) {
        std::unique_lock lock(mutex);
        return wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
    }

    Faults currentFaults() {
        std::lock_guard lock(mutex);
        return faults;
    }

    int64_t now() const { return options.now ? options.now() : engine::clock().now(); }

    // The browser game. Its page is isolated (a secure origin then gets SharedArrayBuffer; the game
    // needs none) and every file may only be used by the page itself.
    void handleSite(const httplib::Request& request, httplib::Response& response) {
        response.set_header("Cross-Origin-Opener-Policy", "same-origin");
        response.set_header("Cross-Origin-Embedder-Policy", "require-corp");
        response.set_header("Cross-Origin-Resource-Policy", "same-origin");
        response.set_header("X-Content-Type-Options", "nosniff");
        std::string path = request.path.substr(std::string_view(ContentServer::kSitePath).size() - 1);
        // A folder's page is its index.html ("/play/", "/play/bench/").
        if (path.back() == '/') path += "index.html";
        const ResolvedPath resolved = resolveUnderRoot(site, path);
        if (resolved.check != PathCheck::Ok) {
            response.status = resolved.check == PathCheck::Forbidden ? 403 : 404;
            response.set_content(response.status == 403 ? "forbidden" : "not found", "text/plain; charset=utf-8");
            return;
        }
        const std::string encodings = request.get_header_value("Accept-Encoding");
        SiteFiles::Answer answer = siteFiles.answer(resolved.file, encodings.find("gzip") != std::string::npos,
                                                    request.get_header_value("If-None-Match"));
        response.status = answer.status;
        if (!answer.etag.empty()) response.set_header("ETag", answer.etag);
        if (!answer.cacheControl.empty()) response.set_header("Cache-Control", answer.cacheControl);
        response.set_header("Vary", "Accept-Encoding");
        if (answer.gzipped) response.set_header("Content-Encoding", "gzip");
        if (answer.status == 304) return;
        response.set_content(std::move(answer.body), answer.type);
    }

    bool servesSite(const std::string& path) const {
        return !site.empty() && path.rfind(ContentServer::kSitePath, 0) == 0;
    }

    void handle(const httplib::Request& request, httplib::Response& response) {
        if (!site.empty() && (request.path == "/" || request.path + "/" == ContentServer::kSitePath)) {
            response.set_redirect(ContentServer::kSitePath);
            return;
        }
        if (servesSite(request.path)) {
            handleSite(request, response);
            return;
        }
        const Faults f = currentFaults();
        if (f.delaySeconds > 0.0 && waitUnlessStopped(f.delaySeconds)) {
            response.status = 503;
            return;
        }

        int status = 200;
        std::string body;
        const char* type = kJsonType;
        if (request.path == kTimeServicePath) {
            body = "{\"st\":" + std::to_string(now()) + "}";
        } else {
            const ResolvedPath resolved = resolveUnderRoot(root, request.path);
            if (resolved.check == PathCheck::Forbidden) {
                // The target as sent: the decoded path of "/x.json%00.png" would read like a real file.
                engine::logf("content server: refused path %s", request.target.c_str());
                status = 403;
                body = "{\"error\":\"forbidden\"}";
            } else if (resolved.check == PathCheck::NotFound || !readFile(resolved.file, body)) {
                status = 404;
                body = "{\"error\":\"not found\"}";
            } else {
                type = contentTypeFor(resolved.file);
            }
        }

        if (f.status != 0) status = f.status;
        response.status = status;
        switch (f.body) {
            case Faults::Body::Normal:
                response.set_content(body, type);
                break;
            case Faults::Body::Empty:
                response.set_content("", type);
                break;
            case Faults::Body::Garbage:
                response.set_content("<html>}{ not json", type);
                break;
            case Faults::Body::Stall:
                response.set_chunked_content_provider(type, [this](size_t offset, httplib::DataSink& sink) {
                    if (offset == 0) {
                        sink.write("{", 1);
                        return true;
                    }
                    waitUnlessStopped(kLongestStallSeconds);
                    return false;
                });
                break;
        }
    }
};

ContentServer::ContentServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

ContentServer::~ContentServer() {
    stop();
}

bool ContentServer::start() {
    Impl& s = *impl_;
    if (s.running) return true;
    std::error_code error;
    s.root = fs::canonical(s.options.root, error);
    if (error || !fs::is_directory(s.root)) {
        engine::logf("content server: %s is not a folder", s.options.root.c_str());
        return false;
    }
    if (!s.options.site.empty()) {
        s.site = fs::canonical(s.options.site, error);
        if (error || !fs::is_directory(s.site)) {
            engine::logf("content server: the site %s is not a folder", s.options.site.c_str());
            return false;
        }
    }

    // The server owns and deletes the queue it is handed.
    s.server.new_task_queue = [] { return new ConnectionThreads(kMaxConnectionThreads); };
    // The library listens with a backlog of 5: a burst of connections would have the kernel drop a
    // player's connection attempt (retried only a second later, then 3 s, 7 s...). The listening
    // socket is remembered here and given a real backlog once bound.
    int listening = -1;
    s.server.set_socket_options([&listening](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = sock;
    });
    // Only documents are served: any other request is answered before its body is read, so that no
    // client can make the server take in a body of any size.
    s.server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (request.method == "GET" || request.method == "HEAD")
            return httplib::Server::HandlerResponse::Unhandled;
        response.status = 405;
        response.set_header("Allow", "GET, HEAD");
        return httplib::Server::HandlerResponse::Handled;
    });
    s.server.Get(".*", [&s](const httplib::Request& request, httplib::Response& response) {
        s.handle(request, response);
    });

    const int bound = s.options.port == 0
                          ? s.server.bind_to_any_port(s.options.host)
                          : (s.server.bind_to_port(s.options.host, s.options.port) ? s.options.port : -1);
    if (bound <= 0) {
        engine::logf("content server: cannot listen on %s:%d", s.options.host.c_str(), s.options.port);
        return false;
    }
    s.port = bound;
    if (listening >= 0) ::listen(listening, kListenBacklog);
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    // stop() only reaches a server whose accept loop has begun.
    for (int i = 0; i < 5000 && !s.server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s.running = true;
    return true;
}

void ContentServer::stop() {
    Impl& s = *impl_;
    if (!s.running) return;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    s.wake.notify_all();
    s.server.stop();
    s.server.closeConnections();
    if (s.thread.joinable()) s.thread.join();
    s.running = false;
}

bool ContentServer::isRunning() const {
    return impl_->running;
}

int ContentServer::port() const {
    return impl_->port;
}

std::string ContentServer::baseUrl() const {
    return "http://" + impl_->options.host + ":" + std::to_string(impl_->port);
}

void ContentServer::setFaults(const Faults& faults) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults = faults;
}

}  // namespace content_server
