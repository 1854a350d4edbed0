// The browser's transport of HttpClient: XMLHttpRequest, answered by the browser between frames.
// Curl does not exist in a tab, and a page may only reach its own origin without the server's consent,
// which is where the game's documents and time service are.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <unordered_map>

#include "engine/net/HttpClient.h"
#include "engine/net/HttpTransfer.h"

namespace {

bool answerWhileSending = false;

// Requests in flight by the number the page knows them by, so that an answer for a transfer that was
// cancelled, or whose client is gone, is dropped.
struct InFlight {
    engine::HttpClient::Transfer* transfer = nullptr;
};
std::unordered_map<int, InFlight>& inFlight() {
    static std::unordered_map<int, InFlight> requests;
    return requests;
}
int nextTicket = 1;

}  // namespace

// Starts the request; the answer comes to lh_http_answer (for a synchronous one before this returns).
EM_JS(void, lh_http_start, (int ticket, const char* url, const char* headers, int timeoutMs, int sync), {
    var xhr = new XMLHttpRequest();
    var answered = false;
    function answer(status, error) {
        if (answered) return;
        answered = true;
        var bytes = new Uint8Array(0);
        if (status > 0) {
            if (sync) {
                // A synchronous request cannot ask for an ArrayBuffer; the bytes come as a binary string.
                var text = xhr.responseText || "";
                bytes = new Uint8Array(text.length);
                for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
            } else if (xhr.response) {
                bytes = new Uint8Array(xhr.response);
            }
        }
        var body = _malloc(bytes.length + 1);
        HEAPU8.set(bytes, body);
        var type = stringToNewUTF8((status > 0 && xhr.getResponseHeader("Content-Type")) || "");
        var message = stringToNewUTF8(error || "");
        _lh_http_answer(ticket, status, body, bytes.length, type, message);
        _free(body);
        _free(type);
        _free(message);
    }
    try {
        xhr.open("GET", UTF8ToString(url), !sync);
        if (sync) {
            xhr.overrideMimeType("text/plain; charset=x-user-defined");
        } else {
            xhr.responseType = "arraybuffer";
            xhr.timeout = timeoutMs;
        }
        var lines = UTF8ToString(headers).split("\n");
        for (var j = 0; j < lines.length; ++j) {
            var colon = lines[j].indexOf(":");
            if (colon > 0) xhr.setRequestHeader(lines[j].slice(0, colon).trim(), lines[j].slice(colon + 1).trim());
        }
        xhr.onload = function() { answer(xhr.status, ""); };
        xhr.onerror = function() { answer(-1, "network error"); };
        xhr.ontimeout = function() { answer(-1, "timed out"); };
        xhr.onabort = function() { answer(-1, "aborted"); };
        xhr.send();
        if (sync) answer(xhr.status || -1, xhr.status ? "" : "network error");
    } catch (e) {
        answer(-1, String(e));
    }
});

extern "C" EMSCRIPTEN_KEEPALIVE void lh_http_answer(int ticket, int status, const char* body, int size,
                                                    const char* contentType, const char* error) {
    auto& requests = inFlight();
    auto it = requests.find(ticket);
    if (it == requests.end()) return;  // cancelled, or its client is gone
    engine::HttpClient::Transfer& transfer = *it->second.transfer;
    requests.erase(it);
    transfer.answered = true;
    transfer.handle = nullptr;
    // A refused or cut-off request reports status 0: no answer at all.
    transfer.status = status > 0 ? status : -1;
    transfer.contentType = contentType;
    if (status <= 0)
        std::snprintf(transfer.error.data(), transfer.error.size(), "%s", *error ? error : "no answer");
    else if (static_cast<size_t>(size) > transfer.maxBody)
        transfer.tooLarge = true;
    else
        transfer.body.assign(body, static_cast<size_t>(size));
}

namespace engine {

HttpClient::Transfer::~Transfer() = default;

void HttpClient::setAnswerWhileSending(bool enabled) {
    answerWhileSending = enabled;
}

void HttpClient::openTransport() {}

void HttpClient::closeTransport() {}

std::string HttpClient::startTransfer(Transfer& transfer, const HttpTimeouts& timeouts) {
    const int ticket = nextTicket++;
    inFlight()[ticket] = {&transfer};
    transfer.handle = reinterpret_cast<void*>(static_cast<intptr_t>(ticket));
    std::string headers;
    for (const std::string& header : transfer.request.headers) headers += header + "\n";
    const double totalMs = timeouts.totalSeconds * 1000.0;
    lh_http_start(ticket, transfer.request.url.c_str(), headers.c_str(), totalMs < 1 ? 1 : int(totalMs),
                  answerWhileSending ? 1 : 0);
    return {};
}

void HttpClient::advanceTransfers() {
    std::vector<HttpRequestId> done;
    for (auto& [id, transfer] : active_) {
        if (transfer->answered) done.push_back(id);
    }
    for (HttpRequestId id : done) {
        Transfer& transfer = *active_.at(id);
        HttpResponse response;
        response.contentType = transfer.contentType;
        if (transfer.status > 0 && !transfer.tooLarge) {
            response.responseCode = transfer.status;
            response.succeed = transfer.status >= 200 && transfer.status < 300;
            response.body = std::move(transfer.body);
            if (!response.succeed) response.errorBuffer = "HTTP status " + std::to_string(transfer.status);
        } else if (transfer.tooLarge) {
            response.errorBuffer = "response larger than " + std::to_string(transfer.maxBody) + " bytes";
        } else {
            response.errorBuffer = transfer.error.data();
        }
        queueAnswer(transfer, std::move(response));
        active_.erase(id);
    }
}

void HttpClient::abortTransfer(Transfer& transfer) {
    // The browser finishes the request; its answer finds no ticket and is dropped.
    if (transfer.handle) inFlight().erase(static_cast<int>(reinterpret_cast<intptr_t>(transfer.handle)));
    transfer.handle = nullptr;
}

}  // namespace engine
