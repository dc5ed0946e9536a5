// The local game server's small writes: 16 keep-alive players each sending battle records
// (`rank/userResult`) one after another for a few seconds, every answer taken only once the
// record is durable.
//
// Counters of RecordCalls: rps (answered record calls a second, all players together), p50_ms and
// p99_ms of one call, failures. Goals: rps 5,000 or more with p99 under 20 ms.
//
// LargeSave: one player saving a whole object of about 2.3 MB (`userdata/setAll`) over the one it
// saved before, alone on the server; the time of one answered save. Goal: under 25 ms. Counter
// cpu_ms_a_save: the processor time of the whole process a save (the client's sending, and the
// old pieces' removal after the answer, included).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include "bench/LocalServer.h"
#include "tests/server/RawClient.h"

namespace {

using gs_test::RawClient;
using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 16;
constexpr auto kPhase = std::chrono::seconds(3);

std::string Login(RawClient& c, const std::string& id) {
    RawClient::Reply r = c.post("/drovel/auth/login", "authType=guest&deviceId=" + id + "&authId=" + id);
    auto j = nlohmann::json::parse(r.body, nullptr, false);
    if (!j.is_object() || !j.contains("result")) return "";
    return j["result"].value("ACCESSTOKEN", "");
}

void BM_RecordCalls(benchmark::State& state) {
    bench_support::LocalServer server("record_bench");
    std::vector<double> all;
    int failures = 0;
    double seconds = 0;
    for (auto _ : state) {
        std::atomic<int> failed{0};
        std::vector<std::vector<double>> latencies(kPlayers);
        std::vector<std::thread> players;
        const auto start = Clock::now();
        for (int p = 0; p < kPlayers; ++p)
            players.emplace_back([&, p] {
                RawClient c;
                if (!c.connect(server.port(), "127.0.2." + std::to_string(p + 1))) {
                    ++failed;
                    return;
                }
                const std::string token = Login(c, "record-player-" + std::to_string(p));
                if (token.empty()) {
                    ++failed;
                    return;
                }
                for (int round = 0; Clock::now() - start < kPhase; ++round) {
                    const auto t0 = Clock::now();
                    RawClient::Reply r = c.post("/drovel/rank/userResult",
                                                "rankGb=Tower&rankFloor=" + std::to_string(round % 500 + 1) +
                                                    "&rankTime=" + std::to_string(round % 900 + 60),
                                                token);
                    latencies[static_cast<std::size_t>(p)].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                    if (r.http != 200 || r.body.find("\"status\":\"1\"") == std::string::npos) ++failed;
                }
            });
        for (auto& t : players)
            t.join();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        for (auto& l : latencies)
            all.insert(all.end(), l.begin(), l.end());
        failures += failed;
    }
    std::sort(all.begin(), all.end());
    auto at = [&](double q) { return all.empty() ? 0 : all[static_cast<std::size_t>(q * (all.size() - 1))]; };
    state.counters["rps"] = seconds > 0 ? static_cast<double>(all.size()) / seconds : 0;
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["failures"] = failures;
}
BENCHMARK(BM_RecordCalls)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A save of about `bytes` shaped like a player's: many small members and a few long lists.
std::string PlayerObject(std::size_t bytes, int tag) {
    std::string out = "{";
    for (int i = 0; out.size() < bytes / 2; ++i)
        out += (i ? ",\"Key" : "\"Key") + std::to_string(i) + "\":\"" + std::to_string(i * 7 + tag) + "\"";
    for (int list = 0; out.size() < bytes; ++list) {
        out += ",\"List" + std::to_string(list) + "\":[";
        for (int i = 0; i < 2000 && out.size() < bytes; ++i)
            out += (i ? ",{\"No\":" : "{\"No\":") + std::to_string(i) + ",\"Lv\":" + std::to_string(tag) +
                   ",\"Name\":\"item\\u00e9\"}";
        out += "]";
    }
    return out + "}";
}

/// Processor time of the whole process (server and client threads), in milliseconds.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

void BM_LargeSave(benchmark::State& state) {
    bench_support::LocalServer server("large_save_bench");
    RawClient c;
    if (!c.connect(server.port())) return state.SkipWithError("no connection");
    const std::string token = Login(c, "large-save-player");
    std::vector<std::string> bodies;
    for (int tag = 0; tag < 2; ++tag)
        bodies.push_back("userdata=" + gs_test::url_escape(gs_test::url_escape(PlayerObject(2300000, tag))));
    auto save = [&](int n) {
        RawClient::Reply r = c.post("/drovel/userdata/setAll", bodies[static_cast<std::size_t>(n % 2)], token,
                                    std::chrono::seconds(60));
        if (r.http != 200 || r.body.find("\"status\":\"1\"") == std::string::npos)
            state.SkipWithError("setAll failed");
    };
    save(1);
    int n = 0;
    const double cpu_before = ProcessCpuMs();
    for (auto _ : state) {
        save(n++);
        // The old pieces go after the answer; the next save is measured alone.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        state.ResumeTiming();
    }
    // Told apart from the wall time, which a loaded machine stretches.
    if (n) state.counters["cpu_ms_a_save"] = (ProcessCpuMs() - cpu_before) / n;
}
BENCHMARK(BM_LargeSave)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
