// The local game server under load: 50 keep-alive players doing login, getAll and
// setElements, first alone and then while one more player uploads 15 MB objects in a loop
// (its peer run); and the cost of getElements and setElements against their size.
//
// Counters of ServerLoad: p50_ms, p99_ms and rps of the 50 players alone; the same with
// "_upload" while the large uploader runs; p50_ratio = p50_upload / p50 (goal: under 2);
// uploads = the large objects stored meanwhile. Goal for p99: under 50 ms. HostileBrackets: the
// memory one hostile body takes.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <unistd.h>

#include "bench/LocalServer.h"
#include "tests/server/RawClient.h"

namespace {

using gs_test::RawClient;
using gs_test::url_escape;
using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 50;
constexpr auto kPhase = std::chrono::seconds(4);
constexpr int kMaxRounds = 5000; // a bound on each player's loop besides the time

/// The server in this process, over a fresh database file.
struct LocalServer : bench_support::LocalServer {
    LocalServer() : bench_support::LocalServer("game_server_bench") {}
};

bool ok(const RawClient::Reply& r) {
    return r.http == 200 && r.body.find("\"status\":\"1\"") != std::string::npos;
}

std::string login(RawClient& c, const std::string& id) {
    RawClient::Reply r = c.post("/drovel/auth/login", "authType=guest&deviceId=" + id + "&authId=" + id);
    auto j = nlohmann::json::parse(r.body, nullptr, false);
    if (!j.is_object() || !j.contains("result")) return "";
    return j["result"].value("ACCESSTOKEN", "");
}

/// An object of about `bytes`, in members of 1 KiB.
std::string large_object(std::size_t bytes, const std::string& tag) {
    std::string out = "{";
    const std::string value(1000, 'v');
    for (std::size_t i = 0; out.size() < bytes; ++i) {
        if (i) out += ',';
        out += "\"Key" + std::to_string(i) + "\":\"" + tag + value + "\"";
    }
    return out + "}";
}

struct Figures {
    double p50_ms = 0, p99_ms = 0, rps = 0;
    int failures = 0;
};

/// Runs the players for one phase (and the uploader when asked); their latencies.
Figures run_phase(int port, const char* phase, bool with_uploader, int* uploads) {
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::vector<double>> latencies(kPlayers);
    std::vector<std::thread> players;
    const auto start = Clock::now();
    for (int p = 0; p < kPlayers; ++p) {
        players.emplace_back([&, p] {
            RawClient c;
            // One address per player, as real players have.
            if (!c.connect(port, "127.0.1." + std::to_string(p + 1))) {
                ++failures;
                return;
            }
            const std::string id = std::string(phase) + "-player-" + std::to_string(p);
            auto timed = [&](auto&& request) {
                const auto t0 = Clock::now();
                bool good = request();
                latencies[p].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                if (!good) ++failures;
            };
            std::string token;
            for (int round = 0; round < kMaxRounds && !stop; ++round) {
                timed([&] {
                    token = login(c, id);
                    return !token.empty();
                });
                timed([&] {
                    RawClient::Reply r = c.post("/drovel/userdata/getAll", "", token);
                    return r.http == 200;
                });
                timed([&] {
                    const std::string elements = "{\"Gold\":\"" + std::to_string(round * 10) +
                                                 "\",\"Round\":\"" + std::to_string(round) + "\"}";
                    return ok(
                        c.post("/drovel/userdata/setElements", "elements=" + url_escape(elements), token));
                });
            }
        });
    }
    std::thread uploader;
    std::atomic<int> stored{0};
    if (with_uploader) {
        uploader = std::thread([&] {
            RawClient c;
            if (!c.connect(port, "127.0.2.1")) return;
            const std::string token = login(c, std::string(phase) + "-uploader");
            for (int i = 0; i < 1000 && !stop; ++i) {
                const std::string body =
                    "elements=" + url_escape(large_object(15'000'000, std::to_string(i)));
                if (ok(c.post("/drovel/userdata/setElements", body, token, std::chrono::seconds(60))))
                    ++stored;
            }
        });
    }
    std::this_thread::sleep_for(kPhase);
    stop = true;
    for (std::thread& t : players)
        t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (uploader.joinable()) uploader.join();
    if (uploads) *uploads = stored;

    std::vector<double> all;
    for (const auto& l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    Figures f;
    f.failures = failures;
    if (all.empty()) return f;
    std::sort(all.begin(), all.end());
    f.p50_ms = all[all.size() / 2];
    f.p99_ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    f.rps = static_cast<double>(all.size()) / seconds;
    return f;
}

void ServerLoad(benchmark::State& state) {
    LocalServer server;
    for (auto _ : state) {
        Figures alone = run_phase(server.port(), "alone", false, nullptr);
        int uploads = 0;
        Figures loaded = run_phase(server.port(), "loaded", true, &uploads);
        state.counters["p50_ms"] = alone.p50_ms;
        state.counters["p99_ms"] = alone.p99_ms;
        state.counters["rps"] = alone.rps;
        state.counters["p50_upload_ms"] = loaded.p50_ms;
        state.counters["p99_upload_ms"] = loaded.p99_ms;
        state.counters["rps_upload"] = loaded.rps;
        state.counters["p50_ratio"] = alone.p50_ms > 0 ? loaded.p50_ms / alone.p50_ms : 0;
        state.counters["uploads"] = uploads;
        state.counters["failures"] = alone.failures + loaded.failures;
    }
}
BENCHMARK(ServerLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One getElements asking for every key of an object of n keys, and one setElements of n
// keys over it: the time per request should grow about linearly with n.
void ElementsBySize(benchmark::State& state) {
    static LocalServer server;
    const int n = static_cast<int>(state.range(0));
    RawClient c;
    c.connect(server.port());
    const std::string token = login(c, "size-" + std::to_string(n));
    std::string object = "{", keys = "[";
    for (int i = 0; i < n; ++i) {
        object += (i ? ",\"K" : "\"K") + std::to_string(i) + "\":\"" + std::to_string(i) + "\"";
        keys += (i ? ",\"K" : "\"K") + std::to_string(i) + "\"";
    }
    object += "}";
    keys += "]";
    const std::string set_body = "elements=" + url_escape(object);
    const std::string get_body = "elementKeys=" + url_escape(keys);
    if (!ok(c.post("/drovel/userdata/setElements", set_body, token)))
        state.SkipWithError("setElements failed");
    for (auto _ : state) {
        if (!ok(c.post("/drovel/userdata/getElements", get_body, token, std::chrono::seconds(60))))
            state.SkipWithError("getElements failed");
        if (!ok(c.post("/drovel/userdata/setElements", set_body, token, std::chrono::seconds(60))))
            state.SkipWithError("setElements failed");
    }
    state.SetComplexityN(n);
}
BENCHMARK(ElementsBySize)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

// One player asking again and again on one kept-alive connection: a round trip must not
// wait for delayed acknowledgements.
void KeepAliveRoundTrip(benchmark::State& state) {
    static LocalServer server;
    RawClient c;
    c.connect(server.port());
    const std::string token = login(c, "round-trip");
    c.post("/drovel/userdata/setElements", "elements=" + url_escape(R"({"Gold":"1"})"), token);
    for (auto _ : state)
        if (c.post("/drovel/userdata/getAll", "", token).http != 200) state.SkipWithError("getAll failed");
}
BENCHMARK(KeepAliveRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

/// This process's resident memory (VmRSS) or its peak since the last reset (VmHWM), in MiB.
double memory_mb(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) / 1024.0;
    return -1;
}

// A hostile body: getElements with 16 MiB of "[" as its key list, from a guest's free token, five
// times in a row. peak_mb: the largest rise of this process's resident memory during one (goal:
// under 100); rss_after_mb: what stays resident after the five, over what was before them.
void HostileBrackets(benchmark::State& state) {
    static LocalServer server;
    RawClient c;
    c.connect(server.port());
    const std::string token = login(c, "brackets");
    c.post("/drovel/userdata/setElements", "elements=" + url_escape(R"({"Gold":"1"})"), token);
    const std::string body = "elementKeys=" + std::string(16u << 20, '[');
    const double before = memory_mb("VmRSS:");
    double peak = 0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from now
        const double base = memory_mb("VmRSS:");
        const RawClient::Reply r =
            c.post("/drovel/userdata/getElements", body, token, std::chrono::seconds(120));
        if (r.http == 0) state.SkipWithError("no answer");
        peak = std::max(peak, memory_mb("VmHWM:") - base);
    }
    state.counters["peak_mb"] = peak;
    state.counters["rss_after_mb"] = memory_mb("VmRSS:") - before;
}
BENCHMARK(HostileBrackets)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
